/*
 * Lets tests drive a real layout context with cells of known size and read back what happened as
 * plain strings. A fixture owns the document, controller and factory; the factory installs itself,
 * hands the context test cells, and those cells write their mouse and drawing events to one shared
 * list that each new factory clears. The controller and view record the context's notices in lists
 * of their own. The usual order is to make the fixture, set its branches, frames and boundary
 * titles, open a context, settle it, then check; the context has to be invalidated before the
 * fixture goes.
 */
#pragma once

// Small cells of the tests' own behind the layout context's factory, a view and a window
// controller that record what they are asked, and a document fixture.

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXConnectionCell.h"
#include "MapLayout/IXDocumentViewing.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutContextObserver.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTimelineCell.h"
#include "Platform/Drawing/PLBezierPath.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/System/PLMouseEvent.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>

// Handles the events pending now and returns without asking a context whether more is queued. Use
// settle() when the cells must be up to date afterwards.
inline void endTurn()
{
    QCoreApplication::processEvents();
}

// Runs the event loop until the context has nothing queued (a few turns, or as many as a busy
// machine needs, up to the tests' patience).
inline void settle(IXLayoutContext* context)
{
    // Asked again after every pass, so a layout that a reload posts in its turn is waited for too.
    const auto queued
        = [context] { return context->reloads().isReloadPosted() || context->reloads().isLayoutPosted(); };
    QElapsedTimer timer;
    timer.start();
    // At least one pass runs even when the context has nothing queued, so other pending events are
    // still delivered. Each pass is held to about 5 ms, which lets the time limit be checked
    // often.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (queued() && timer.elapsed() < TestPatience::Milliseconds);
    // A timeout marks the test as failed but doesn't stop it; the caller goes on with cells that
    // may be stale.
    EXPECT_FALSE(queued()) << "the context's reload or layout never ran";
}

// What the test cells did, in order ("enter b", "track b", ...), by their node's title.
inline QStringList& cellEvents()
{
    // One list for the whole test program, shared by all cells and contexts. It is emptied when a
    // TestCellFactory is made; a test that wants only later events clears it itself.
    static QStringList events;
    return events;
}

inline QString titleOf(IXLayoutCell* cell)
{
    // A null cell and a cell without a node both give "-", so a label can be built for either.
    return cell && cell->node() ? cell->node()->title() : QStringLiteral("-");
}

// "group A", "box A", "picture P", "text C", "link <owner>", "sel A", "boundary A".
inline QString labelOf(IXLayoutCell* cell)
{
    // The cell's class decides first. Plain cells fall through to the tests on their place below,
    // and a null cell passes every cast and ends as "boundary -".
    if (dynamic_cast<IXBranchGroupCell*>(cell)) return QStringLiteral("group ") + titleOf(cell);
    if (dynamic_cast<IXBranchCell*>(cell)) return QStringLiteral("box ") + titleOf(cell);
    if (dynamic_cast<IXPictureCell*>(cell)) return QStringLiteral("picture ") + titleOf(cell);
    if (dynamic_cast<IXTextCell*>(cell)) return QStringLiteral("text ") + titleOf(cell);
    if (dynamic_cast<IXConnectionCell*>(cell)) {
        // A connection is named by the node that owns it, not by its own title or its target.
        IXNode* owner = cell->node() ? cell->node()->parentNode() : nullptr;
        return QStringLiteral("link ") + (owner ? owner->title() : QStringLiteral("-"));
    }
    // Selection outlines and boundaries are the same plain TestCell, so only the parent tells them
    // apart: a child of the context's selection layer is an outline.
    if (cell && cell->context() && cell->parent() == cell->context()->selectionLayer())
        return QStringLiteral("sel ") + titleOf(cell);
    if (dynamic_cast<IXTimelineCell*>(cell)) return QStringLiteral("timeline");
    return QStringLiteral("boundary ") + titleOf(cell);
}

inline QStringList labelsOf(const IXCellList& cells)
{
    QStringList labels;
    for (const auto& cell : cells) labels << labelOf(cell.get());
    return labels;
}

// The titles of the branches whose groups draw a boundary.
inline QSet<QString>& boundaryTitles()
{
    // Emptied by the TestCellFactory constructor, so insert titles after the fixture is made and
    // before the groups are asked for a boundary. Branches of the same title share the answer.
    static QSet<QString> titles;
    return titles;
}

// A leaf of a fixed frame that hits inside its bounds and records the mouse.
template <typename Base>
class TestLeafCell : public Base {
public:
    // The frame is only remembered here and is set by layout(), so the cell isn't in place until
    // it has been laid out once.
    TestLeafCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node, PLRect frame)
        : Base(context, parent, node), m_initialFrame(frame)
    {
    }
    bool takesMouse = false;
    bool acceptsMoves = true;
    // Set to false, the cell lets every point through to what lies under it.
    bool hits = true;
    int layouts = 0;
    // Public so that a test can move or resize the cell: the new value takes effect at the next
    // layout(), which sets it again each time.
    PLRect m_initialFrame;

    void layout() override
    {
        ++layouts;
        // The base is a template parameter, so its members are found only through "this"; a bare
        // setFrame would not compile.
        this->setFrame(m_initialFrame);
    }
    bool hitTest(PLPoint point) override { return hits && this->bounds().containsPoint(point); }
    // Records itself and outlines its bounds.
    void draw(PLGraphicsContext& graphics) override
    {
        cellEvents() << QStringLiteral("draw ") + labelOf(this);
        // Half a unit inside the bounds, so a line one unit wide stays within them: for a cell 100
        // wide it runs from 0.5 to 99.5.
        PLBezierPath path = PLBezierPath::bezierPathWithRect(this->bounds().insetBy(0.5f, 0.5f));
        graphics.setColor(PLColor::rgb(0.2f, 0.3f, 0.8f));
        graphics.strokePath(path);
    }
    bool trackMouse(const PLMouseEvent& event) override
    {
        // Written before the answer is given, so a cell that declines the press is listed too and
        // the events show the order in which cells were offered it.
        cellEvents() << QStringLiteral("track ") + labelOf(this);
        return takesMouse;
    }
    bool acceptsMouseMoves(const PLMouseEvent&) override { return acceptsMoves; }
    void mouseMoved(const PLMouseEvent&) override { cellEvents() << QStringLiteral("moved ") + labelOf(this); }
    void mouseEntered(const PLMouseEvent&) override { cellEvents() << QStringLiteral("enter ") + labelOf(this); }
    void mouseExited(const PLMouseEvent&) override { cellEvents() << QStringLiteral("exit ") + labelOf(this); }
};

using TestCell = TestLeafCell<IXLayoutCell>;
using TestTextCell = TestLeafCell<IXTextCell>;
using TestPictureCell = TestLeafCell<IXPictureCell>;
// Shown whatever its ends, which its fixed layout never looks up.
class TestConnectionCell : public TestLeafCell<IXConnectionCell> {
public:
    using TestLeafCell::TestLeafCell;
    bool isVisible() override { return true; }
};

// The title is a member and isn't added to the cell list, so this class has to pass on by hand
// what it must hear, as invalidate() does.
class TestBranchCell : public TestLeafCell<IXBranchCell> {
public:
    TestBranchCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node, PLRect frame)
        : TestLeafCell(context, parent, node, frame),
          m_title(std::make_shared<TestTextCell>(context, this, node, PLRect(2, 2, 96, 16)))
    {
    }
    void invalidate() override
    {
        // The title goes first, while the box that is its parent is still valid.
        m_title->invalidate();
        TestLeafCell::invalidate();
    }
    IXTextCell* titleCell() const override { return m_title.get(); }
    // In the box's own coordinates: the size of the fixed frame at origin zero, wherever that
    // frame lies in the group.
    PLRect boxFrame() const override { return PLRect(PLPoint(), m_initialFrame.size); }

private:
    std::shared_ptr<TestTextCell> m_title;
};

// A branch box of 100 x 20 at the group's origin; sub-branch groups 150 to the right, 40
// apart downwards.
class TestBranchGroupCell : public IXBranchGroupCell {
public:
    using IXBranchGroupCell::IXBranchGroupCell;
    // Stays -1 until the context or a parent sets a type, so a test can tell "not set" from type
    // 0.
    int layoutType = -1;
    int reloads = 0;

    void setLayoutType(int type) override { layoutType = type; }
    // Builds the whole subtree anew: box, then boundary, then one group for each sub-branch, each
    // filled by the same method. Pointers to the earlier box, boundary or sub-groups must not be
    // kept across a call.
    void reloadBranches() override
    {
        ++reloads;
        removeAllCells();
        m_branchCell = std::make_shared<TestBranchCell>(context(), this, node(), PLRect(0, 0, 100, 20));
        addCell(m_branchCell);
        // Five units larger than the box on each side, hence 110 x 30 from (-5, -5). It is made
        // for every group; whether it counts is for hasBoundary() to say.
        m_boundaryCell = std::make_shared<TestCell>(context(), this, node(), PLRect(-5, -5, 110, 30));
        addCell(m_boundaryCell);
        auto* branch = dynamic_cast<IXBranchNode*>(node());
        // A node that isn't a branch keeps its box and boundary and gets no sub-groups.
        if (!branch) return;
        for (const auto& child : branch->branches()) {
            auto group = std::make_shared<TestBranchGroupCell>(context(), this, child.get());
            addCell(group);
            // Registered by the parent, before the sub-group is filled. A group doesn't register
            // itself, so for the topmost one that is left to whoever made it.
            context()->cells().setCellForNode(group, child.get());
            group->reloadBranches();
        }
    }
    bool trackMouse(const PLMouseEvent&) override
    {
        cellEvents() << QStringLiteral("track ") + labelOf(this);
        return false;
    }
    void draw(PLGraphicsContext&) override { cellEvents() << QStringLiteral("draw ") + labelOf(this); }
    IXBranchCell* branchCell() const override { return m_branchCell.get(); }
    IXLayoutCell* boundaryCell() const override { return m_boundaryCell.get(); }
    bool hasBoundary() override { return boundaryTitles().contains(titleOf(this)); }
    // A group without a style counts as expanded.
    bool isCollapsed() override { return style() && style()->value(IXStyle::BranchCollapsed); }
    IXBranchCell* parentForBranchCell(IXBranchCell* cell, PLPoint point, int* parentIndex) override
    {
        // The cell and point are ignored: whichever group is asked offers its own box at index 0,
        // and the event shows which group that was.
        cellEvents() << QStringLiteral("parentFor ") + titleOf(this);
        *parentIndex = 0;
        return m_branchCell.get();
    }
    void layout() override
    {
        // Sub-groups are placed in list order at y 0, -40, -80 and so on, so y grows upwards. Box
        // and boundary are passed over, as their own layout() sets their frames. A deep subtree
        // isn't given more room, so groups of neighbouring branches may overlap.
        float y = 0;
        for (const auto& cell : cells()) {
            if (dynamic_cast<IXBranchGroupCell*>(cell.get())) {
                cell->setOrigin(PLPoint(150, y));
                y -= 40;
            }
        }
        // Called after the origins are set, so the base lays out with the sub-groups already in
        // place.
        IXBranchGroupCell::layout();
    }

private:
    // Null until the first reloadBranches(), and so is what branchCell() and boundaryCell() return
    // until then.
    std::shared_ptr<TestBranchCell> m_branchCell;
    std::shared_ptr<TestCell> m_boundaryCell;
};

class TestTimelineCell : public IXTimelineCell {
public:
    using IXTimelineCell::IXTimelineCell;
    int reloads = 0;
    // Rulers, bands and groups are empty unless a test fills them; reloadBranches() here counts
    // the call and builds nothing.
    IXCellList rulers;
    IXCellList bands;
    std::vector<std::shared_ptr<IXBranchGroupCell>> groups;

    void reloadBranches() override { ++reloads; }
    void layout() override { setFrame(PLRect(0, -32, 500, 100)); }
    IXCellList rulerCells() const override { return rulers; }
    IXCellList bandsCells() const override { return bands; }
    std::vector<std::shared_ptr<IXBranchGroupCell>> branchGroupCells() const override { return groups; }
    IXBranchGroupCell* rootBranchCell() const override { return nullptr; }
    // The three lists are kept apart from the cell's own children, so their cells are invalidated
    // here, before the base.
    void invalidate() override
    {
        for (const auto& cell : rulers) cell->invalidate();
        for (const auto& cell : bands) cell->invalidate();
        for (const auto& cell : groups) cell->invalidate();
        IXTimelineCell::invalidate();
    }
};

// Makes the test cells, placing floating cells and root groups where the test says (by the
// node's title), and counts what it made.
class TestCellFactory : public IXLayoutCellFactory {
public:
    // Looked up when a cell is made, so fill both tables before the context loads. A floating cell
    // not listed gets 50 x 50 at the origin, and a root not listed has its group at (0, 0).
    QHash<QString, PLRect> floatingFrames;
    QHash<QString, PLPoint> rootOrigins;
    // Counts the groups asked of the factory. Sub-branch groups are made directly by their
    // parent's reloadBranches() and aren't included.
    int branchGroupsMade = 0;
    int floatingsMade = 0;
    int connectionsMade = 0;
    int selectionsMade = 0;
    int timelinesMade = 0;

    TestCellFactory()
    {
        // The factory must be installed before a context asks for cells. Clearing the shared lists
        // here keeps one test's events and boundary titles out of the next.
        install(this);
        cellEvents().clear();
        boundaryTitles().clear();
    }
    ~TestCellFactory() override { install(nullptr); }

    std::shared_ptr<IXBranchGroupCell> makeBranchGroupCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                           IXNode* branch) override
    {
        ++branchGroupsMade;
        // The group has no box yet; it gets one when reloadBranches() is called on it.
        auto group = std::make_shared<TestBranchGroupCell>(context, parent, branch);
        group->setOrigin(rootOrigins.value(branch->title()));
        return group;
    }
    std::shared_ptr<IXTimelineCell> makeTimelineCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                     IXNode* document) override
    {
        ++timelinesMade;
        return std::make_shared<TestTimelineCell>(context, parent, document);
    }
    std::shared_ptr<IXPictureCell> makePictureCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                   IXNode* picture) override
    {
        // Pictures and comments share this counter, so a map with one of each counts 2.
        ++floatingsMade;
        return std::make_shared<TestPictureCell>(context, parent, picture, frameFor(picture));
    }
    std::shared_ptr<IXTextCell> makeTextCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* comment) override
    {
        ++floatingsMade;
        return std::make_shared<TestTextCell>(context, parent, comment, frameFor(comment));
    }
    std::shared_ptr<IXConnectionCell> makeConnectionCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                         IXNode* connection) override
    {
        ++connectionsMade;
        return std::make_shared<TestConnectionCell>(context, parent, connection, PLRect(0, 0, 10, 10));
    }
    std::shared_ptr<IXLayoutCell> makeSelectionCell(IXLayoutContext* context, IXLayoutCell* parent,
                                                    IXNode* node) override
    {
        ++selectionsMade;
        // Outlines the target's box, 8 units larger all round, like the real outline.
        PLRect frame(-8, -8, 116, 36);
        // Read at the moment the outline is made: a box of 100 x 20 at (200, 0) gives (192, -8,
        // 116, 36). The cell keeps that frame, even if the box moves later. Without a box for the
        // node, the frame above stands, which is the outline of a box at the origin.
        if (IXBranchCell* target = context->cells().branchCellForNode(node))
            frame = target->convertRectToCell(target->bounds(), nullptr).insetBy(-8, -8);
        auto cell = std::make_shared<TestCell>(context, parent, node, frame);
        // With both switched off, the outline leaves hits and mouse moves to the cells it covers.
        cell->acceptsMoves = false;
        cell->hits = false;
        return cell;
    }

private:
    PLRect frameFor(IXNode* node) const
    {
        return floatingFrames.value(node->title(), PLRect(0, 0, 50, 50));
    }
};

// Every notice of a context, as "<notice> <argument>", and the last selection seen.
class ContextRecorder : public IXLayoutContextObserver {
public:
    QStringList notices;

    // Answers yes by prefix, so each notice of this family is accepted, including one with no
    // override here, which then leaves no entry.
    bool respondsToSelector(std::string_view selector) const override { return selector.starts_with("notifiedOfLayoutContext"); }
    void notifiedOfLayoutContextDidInit(IXLayoutContext*) override { notices << QStringLiteral("didInit"); }
    void notifiedOfLayoutContextWillInvalidate(IXLayoutContext*) override { notices << QStringLiteral("willInvalidate"); }
    void notifiedOfLayoutContextDidLayout(IXLayoutContext*) override { notices << QStringLiteral("didLayout"); }
    void notifiedOfLayoutContextWillChangeSelection(IXLayoutContext*, const IXSelection& s) override
    {
        notices << QStringLiteral("willSelect ") + names(s);
    }
    void notifiedOfLayoutContextDidChangeSelection(IXLayoutContext*, const IXSelection& s) override
    {
        notices << QStringLiteral("didSelect ") + names(s);
    }
    void notifiedOfLayoutContextWillChangeHighlights(IXLayoutContext*, const IXSelection& s) override
    {
        notices << QStringLiteral("willHighlight ") + names(s);
    }
    void notifiedOfLayoutContextDidChangeHighlights(IXLayoutContext*, const IXSelection& s) override
    {
        notices << QStringLiteral("didHighlight ") + names(s);
    }
    void notifiedOfLayoutContextWillChangeFilter(IXLayoutContext*, const std::shared_ptr<IXBranchNode>& f) override
    {
        // A cleared filter is null and is written as "-".
        notices << QStringLiteral("willFilter ") + (f ? f->title() : QStringLiteral("-"));
    }
    void notifiedOfLayoutContextDidChangeFilter(IXLayoutContext*, const std::shared_ptr<IXBranchNode>& f) override
    {
        notices << QStringLiteral("didFilter ") + (f ? f->title() : QStringLiteral("-"));
    }
    // Matches whole entries, argument included: "didSelect A" is counted, while "didSelect" alone
    // finds nothing.
    int count(const QString& notice) const { return int(notices.count(notice)); }

private:
    static QString names(const IXSelection& selection)
    {
        QStringList titles;
        // The document is written as "doc" whatever its title. Other nodes keep the selection's
        // order, as in "didSelect A,B", and an empty selection gives "()".
        for (const auto& node : selection.nodes()) titles << (node->isDocument() ? QStringLiteral("doc") : node->title());
        return titles.isEmpty() ? QStringLiteral("()") : titles.join(QLatin1Char(','));
    }
};

class RecordingController : public FakeWindowController, public ContextRecorder {};

// A map view: scrolled by an offset and zoomed by a factor around the canvas origin.
class TestView : public IXLayoutView, public IXDocumentViewing, public ContextRecorder {
public:
    PLRect visible = PLRect(0, 0, 800, 600);
    PLSize screen = PLSize(1000, 800);
    PLPoint scroll;
    float zoom = 1;
    IXLayoutContext* context = nullptr;
    // Full and partial redisplays are recorded apart, so a test can tell whether a change asked
    // for the whole view or only for some rectangles.
    int fullRedisplays = 0;
    QList<PLRect> redisplayedRects;
    bool keyFocus = false;

    PLRect visibleRect() const override { return visible; }
    void setNeedsDisplay() override { ++fullRedisplays; }
    void setNeedsDisplayInRect(const PLRect& rect) override { redisplayedRects << rect; }
    bool needsToDrawRect(const PLRect& rect) const override { return rect.intersects(visible); }
    bool hasKeyFocus() const override { return keyFocus; }
    // The window lies 10 and 20 units off, and convertRectFromWindow() undoes exactly that. The
    // two offsets differ, so swapped axes or a forgotten conversion show up.
    PLRect convertRectToWindow(const PLRect& rect) const override { return rect.offsetBy(10, 20); }
    PLRect convertRectFromWindow(const PLRect& rect) const override { return rect.offsetBy(-10, -20); }
    PLSize screenSize() const override { return screen; }
    PLAffineTransform documentViewTransform() const override
    {
        // Built from the fields on each call, so a test may change scroll or zoom between two
        // calls.
        PLAffineTransform t;
        t.translateXBy(scroll.x, scroll.y);
        t.scaleBy(zoom);
        return t;
    }
    // Null until the test sets it; the view doesn't own the context, so clear it or drop the view
    // when the context goes.
    IXLayoutContext* layoutContext() const override { return context; }
    void detachFromController() override {}
};

// A document with a controller and the cells of a factory, in a named layout.
template <typename Factory>
struct MapFixtureWith {
    // Members go in reverse order: the factory is uninstalled first, then the controller goes,
    // then this hold on the document. A context uses all three, so it has to be gone before the
    // fixture is.
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    RecordingController controller;
    Factory factory;

    MapFixtureWith() { controller.node = document; }

    std::shared_ptr<IXBranchNode> addRoot(const QString& title)
    {
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(title);
        document->addRootBranch(branch);
        return branch;
    }
    static std::shared_ptr<IXBranchNode> addChild(const std::shared_ptr<IXBranchNode>& parent, const QString& title)
    {
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(title);
        parent->insertBranch(branch, -1);
        return branch;
    }
    // The shared pointer ends with this statement, so the raw pointer is good only as long as the
    // document itself keeps the layout.
    IXLayoutNode* layout(const QString& name) { return document->layoutForName(name).get(); }
};

using MapFixture = MapFixtureWith<TestCellFactory>;

// Owns a context and invalidates it before it goes, as owners must.
struct ContextHolder {
    // Public, so a test may reset it early; the destructor checks for null for that case. Nothing
    // is settled here, so call settle() before looking at cells.
    std::unique_ptr<IXLayoutContext> context;
    ContextHolder(MapFixture& map, const QString& layout, IXLayoutView* view = nullptr)
        : context(std::make_unique<IXLayoutContext>(&map.controller, map.layout(layout), view))
    {
    }
    ~ContextHolder()
    {
        if (context) context->invalidate();
    }
    IXLayoutContext* operator->() const { return context.get(); }
};
