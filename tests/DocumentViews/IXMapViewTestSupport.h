/*
 * Builds a predictable map for tests: boxes of known size and colour, at positions that can be
 * worked out by hand. A MapTestCellFactory installs itself as the cell factory for as long as it
 * lives. A group's reloadBranches builds the tree of cells from the nodes and hands each level its
 * layout type; its layout then lays out the children and places them around the box. Coordinates
 * grow upwards, so lower branches have smaller y. The two free functions make the nodes such a map
 * is built from.
 */
#pragma once

// Small cells that place branches by layout type, for the map view's tests and benchmark.
//
// Groups: a branch box of 100 x 20 at the group's origin; sub-branches stacked top to bottom
// 30 to the right of the box (type 2), to the left (type 3), side by side below it (type 4);
// a mind-map root (type 1) puts the first half of its sub-branches on the right, the rest on
// the left.

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXConnectionCell.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTimelineCell.h"
#include "Platform/Drawing/PLBezierPath.h"
#include "Platform/Drawing/PLGraphicsContext.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <memory>

// A leaf of a fixed frame, drawn as a filled box with its node's title.
template <typename Base>
class MapTestLeaf : public Base {
public:
    MapTestLeaf(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node, PLRect frame, PLColor fill)
        : Base(context, parent, node), m_initialFrame(frame), m_fill(fill)
    {
    }
    // Each layout puts back the frame given at construction, so a leaf stays where it was made.
    void layout() override { this->setFrame(m_initialFrame); }
    bool hitTest(PLPoint point) override { return this->bounds().containsPoint(point); }
    void draw(PLGraphicsContext& graphics) override
    {
        const PLRect box = this->bounds();
        // The selection shows only in the fill. TheViewShowsTheMapOnItsPage compares pixels with
        // these colours, so a change here has to be made there too.
        const bool selected = this->isSelected();
        graphics.setColor(selected ? PLColor::rgb(1.0f, 0.85f, 0.3f) : m_fill);
        graphics.fillRect(box);
        graphics.setColor(PLColor::rgb(0.2f, 0.3f, 0.6f));
        // A stroke runs along both sides of its path; the inset of half a unit keeps a line one
        // unit wide within the box.
        graphics.strokePath(PLBezierPath::bezierPathWithRect(box.insetBy(0.5f, 0.5f)));
        if (IXNode* node = this->node()) {
            QFont font(QStringLiteral("Helvetica"));
            font.setPixelSize(11);
            graphics.drawText(node->title(), box.insetBy(4, 3), font, PLColor::black());
        }
    }

private:
    PLRect m_initialFrame;
    PLColor m_fill;
};

inline constexpr float MapTestBoxWidth = 100, MapTestBoxHeight = 20;

class MapTestBranchCell : public MapTestLeaf<IXBranchCell> {
public:
    using MapTestLeaf::MapTestLeaf;
    IXTextCell* titleCell() const override { return nullptr; }
    PLRect boxFrame() const override { return PLRect(0, 0, MapTestBoxWidth, MapTestBoxHeight); }
    // The view's own routing is under test: presses pass through to the tools.
    bool acceptsMouseMoves(const PLMouseEvent&) override { return false; }
    bool trackMouse(const PLMouseEvent&) override { return false; }
};

class MapTestGroupCell : public IXBranchGroupCell {
public:
    using IXBranchGroupCell::IXBranchGroupCell;
    // Gap lies between a box and its sub-branches, Spacing between siblings. For type 4 the gap is
    // therefore vertical and the spacing horizontal, for types 2 and 3 the other way round.
    static constexpr float BoxWidth = MapTestBoxWidth, BoxHeight = MapTestBoxHeight, Gap = 30, Spacing = 6;

    void setLayoutType(int type) override { m_type = type; }
    int layoutType() override { return m_type; }
    void reloadBranches() override
    {
        // The groups are held twice, as subcells and in m_children. Both lists have to be emptied,
        // or layout would go on placing groups of the previous load.
        removeAllCells();
        m_children.clear();
        m_box = std::make_shared<MapTestBranchCell>(context(), this, node(), PLRect(0, 0, BoxWidth, BoxHeight),
                                                    PLColor::rgb(0.85f, 0.92f, 1.0f));
        addCell(m_box);
        auto* branch = dynamic_cast<IXBranchNode*>(node());
        // A collapsed branch, or a node that is no branch, keeps its box alone; m_children stays
        // empty and layout has nothing to place.
        if (!branch || isCollapsed()) return;
        const auto& branches = branch->branches();
        // Rounded up, so the right side takes the odd one: 4 sub-branches split 2 and 2, 5 split 3
        // and 2.
        const qsizetype rightCount = (branches.size() + 1) / 2;
        for (qsizetype i = 0; i < branches.size(); ++i) {
            auto group = std::make_shared<MapTestGroupCell>(context(), this, branches[i].get());
            // Only type 1 deals out sides; other types pass down unchanged, so a branch left of a
            // root grows left too. The type has to be set before the child's reloadBranches, which
            // passes it on again.
            group->setLayoutType(m_type == 1 ? (i < rightCount ? 2 : 3) : m_type);
            addCell(group);
            m_children.push_back(group);
            context()->cells().setCellForNode(group, branches[i].get());
            group->reloadBranches();
        }
    }
    void layout() override
    {
        // The next free top edge on the right and on the left, and the next free left edge below.
        // Both sides start level with the top of the box.
        float rightTop = BoxHeight, leftTop = BoxHeight, downLeft = 0;
        for (const auto& child : m_children) {
            // The child's size is known only after its own layout.
            child->performLayoutIfNeeded();
            const PLSize size = child->frame().size;
            // The child's type decides its place, not this group's: a mind-map root has children
            // of both type 2 and type 3.
            if (child->m_type == 4) {
                // Children of 100 x 20 go to (0, -50) and (106, -50): their tops are 30 below the
                // box.
                child->setOrigin(PLPoint(downLeft, -Gap - size.height));
                downLeft += size.width + Spacing;
            } else if (child->m_type == 3) {
                child->setOrigin(PLPoint(-Gap - size.width, leftTop - size.height));
                leftTop -= size.height + Spacing;
            } else {
                // Children of 100 x 20 go to (130, 0) and (130, -26).
                child->setOrigin(PLPoint(BoxWidth + Gap, rightTop - size.height));
                rightTop -= size.height + Spacing;
            }
        }
        IXBranchGroupCell::layout();
    }
    IXBranchCell* branchCell() const override { return m_box.get(); }
    IXLayoutCell* boundaryCell() const override { return nullptr; }
    bool hasBoundary() override { return false; }
    // A group without a style counts as expanded.
    bool isCollapsed() override { return style() && style()->value(IXStyle::BranchCollapsed); }
    IXBranchCell* parentForBranchCell(IXBranchCell*, PLPoint, int* parentIndex) override
    {
        *parentIndex = -1;
        return nullptr;
    }

private:
    int m_type = 0;
    std::shared_ptr<MapTestBranchCell> m_box;
    std::vector<std::shared_ptr<MapTestGroupCell>> m_children;
};

class MapTestTimelineCell : public IXTimelineCell {
public:
    using IXTimelineCell::IXTimelineCell;
    void reloadBranches() override {}
    void layout() override { setFrame(PLRect(0, 0, 400, 100)); }
    IXCellList rulerCells() const override { return {}; }
    IXCellList bandsCells() const override { return {}; }
    std::vector<std::shared_ptr<IXBranchGroupCell>> branchGroupCells() const override { return {}; }
    IXBranchGroupCell* rootBranchCell() const override { return nullptr; }
};

// Root groups stand 200 apart downwards; floating pictures and comments are 60 x 40 at their
// target offset.
class MapTestCellFactory : public IXLayoutCellFactory {
public:
    // The newest factory takes over from the one before; the destructor leaves none installed,
    // whichever it was.
    MapTestCellFactory() { install(this); }
    ~MapTestCellFactory() override { install(nullptr); }

    std::shared_ptr<IXBranchGroupCell> makeBranchGroupCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                           IXNode* branch) override
    {
        auto group = std::make_shared<MapTestGroupCell>(context, parent, branch);
        const auto& roots = context->documentNode()->rootBranches();
        const auto found = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == branch; });
        // Root number 0 stands at y 0, number 1 at -400. A branch that is not among the roots
        // would get the place after the last one.
        group->setOrigin(PLPoint(0, -400.0f * float(found - roots.begin())));
        return group;
    }
    std::shared_ptr<IXTimelineCell> makeTimelineCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                     IXNode* document) override
    {
        return std::make_shared<MapTestTimelineCell>(context, parent, document);
    }
    std::shared_ptr<IXPictureCell> makePictureCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                   IXNode* picture) override
    {
        return std::make_shared<MapTestLeaf<IXPictureCell>>(context, parent, picture, floatingFrame(context, picture),
                                                            PLColor::rgb(0.85f, 1.0f, 0.85f));
    }
    std::shared_ptr<IXTextCell> makeTextCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* comment) override
    {
        return std::make_shared<MapTestLeaf<IXTextCell>>(context, parent, comment, floatingFrame(context, comment),
                                                         PLColor::rgb(1.0f, 1.0f, 0.8f));
    }
    std::shared_ptr<IXConnectionCell> makeConnectionCell(IXLayoutContext*, IXLayoutCell*, IXNode*) override
    {
        return nullptr;
    }
    std::shared_ptr<IXLayoutCell> makeSelectionCell(IXLayoutContext*, IXLayoutCell*, IXNode*) override
    {
        return nullptr;
    }

private:
    static PLRect floatingFrame(IXLayoutContext* context, IXNode* node)
    {
        // Read once, when the cell is made: a later change of the offset shows in the style but
        // does not move an existing leaf.
        return PLRect(context->styleForNode(node)->value(IXStyle::FloatingTargetOffset), PLSize(60, 40));
    }
};

// A branch titled with each name, appended to the parent.
inline void addBranches(const std::shared_ptr<IXBranchNode>& parent, const QStringList& titles)
{
    for (const QString& title : titles) {
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(title);
        parent->insertBranch(branch, -1);
    }
}

inline std::shared_ptr<IXBranchNode> addRootBranch(IXDocumentNode& document, const QString& title)
{
    auto branch = std::make_shared<IXBranchNode>();
    branch->setTitle(title);
    document.addRootBranch(branch);
    return branch;
}
