#pragma once

#include "HTMLExport/IXPageItemDef.h"

#include <QList>

// A group of links or buttons laid out in rows: each new child copies the prototype (a link or
// button, owned), and autoPositionChildItems places the children in rows of one width (items
// per row from the gaps and bounds) or of their own widths, aligned left, centred or right.
// The group grows to hold its rows, never shrinks.
class IXPageItemGroupDef : public IXPageItemDef {
public:
    // No more children than this share a row of items of no width.
    static constexpr int ItemsPerRowWithoutWidth = 999;

    bool extendToRightParentEdge() const { return m_extendToRightParentEdge; }
    void setExtendToRightParentEdge(bool extend) { m_extendToRightParentEdge = extend; }
    // Refuses (NO, nothing changed) a minimum above its maximum.
    bool setChildPosProperties(int gapX, int gapY, int minItemWidth, int maxItemWidth, int minItemHeight,
                               int maxItemHeight, int alignment);
    int childItemGapX() const { return m_gapX; }
    int childItemGapY() const { return m_gapY; }
    int childItemMinWidth() const { return m_minItemWidth; }
    int childItemMaxWidth() const { return m_maxItemWidth; }
    int childItemMinHeight() const { return m_minItemHeight; }
    int childItemMaxHeight() const { return m_maxItemHeight; }
    int childItemAlignment() const { return m_alignment; }
    bool makeAllChildItemsSameWidth() const { return m_makeAllChildItemsSameWidth; }
    void setMakeAllChildItemsSameWidth(bool same) { m_makeAllChildItemsSameWidth = same; }

    // Refuses none; the old prototype loses its owner.
    bool setChildItemDefinitionObject(const std::shared_ptr<IXPageItemDef>& prototype);
    const std::shared_ptr<IXPageItemDef>& childItemDefinitionObject() const { return m_childItemDef; }
    // Appends a copy of the prototype linking to the branch, with the text (extended to fit);
    // NO without a prototype.
    bool createNewChildItem(const QString& linkId, const QString& text);
    void clearChildItems();
    qsizetype childItemCount() const { return m_childItems.size(); }
    std::shared_ptr<IXPageItemDef> childItemAtIndex(qsizetype index) const;
    void autoPositionChildItems() override;

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    // A prototype that is no link or button ends the load with an error.
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXPageItemGroupDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    int clampWidth(double width) const;
    int clampHeight(double height) const;
    // The width of a row's items and the x of its first one.
    double rowStart(double rowWidth) const;
    void layOutSameWidth();
    void layOutOwnWidths();

    bool m_extendToRightParentEdge = false;
    int m_gapX = 0;
    int m_gapY = 0;
    int m_minItemWidth = 0;
    int m_maxItemWidth = 0;
    int m_minItemHeight = 0;
    int m_maxItemHeight = 0;
    bool m_makeAllChildItemsSameWidth = true;
    int m_alignment = 0;
    std::shared_ptr<IXPageItemDef> m_childItemDef;
    QList<std::shared_ptr<IXPageItemDef>> m_childItems;
};
