#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class IXBranchNode;
class IXDocumentNode;
class IXNode;

// The arrangement of a branch's objects on its exported page, kept in the document's option
// set "export.html.placement" under the branch's uid: "index" (the cells' ids row by row) and
// per id its "row", "width" (per cent of the row), "hidden", "align", "valign" and "node" (the
// object is there). Collecting adds the branch's objects that were never arranged; adjusting
// renumbers rows and rescales each row's widths to 100. Records read from a file are
// untrusted: duplicate ids are dropped, values that are no numbers read as missing, sums are
// taken in 64 bits. The layout gives the cells and slots of a view W wide; an edit that names
// an id without a cell is refused before anything is looked up. Holds the branch.
class IXEHTPlacement {
public:
    static const QString OptionSetName;
    // The floating pictures and comments of a document by the node they are linked to.
    using FloatingIndex = QHash<const IXNode*, QList<std::shared_ptr<IXNode>>>;

    // A laid-out cell or slot, in the view's coordinates (y down, as the widget paints).
    struct Record {
        enum Flag {
            Cell = 1,
            RowSlot = 2,
            InRowSlot = 4,
            HasLeftCell = 8,
            HasRightCell = 16,
            Live = 32,
        };
        QRectF rect;
        std::shared_ptr<IXNode> object;
        int position = 0;
        int row = 0;
        int flags = 0;
        bool isWidthHandle() const { return (flags & InRowSlot) && (flags & Live); }
    };
    static constexpr double Gap = 6;
    static constexpr double RowHeight = 28;

    static FloatingIndex floatingIndex(const IXDocumentNode& document);
    // Text notes, attachments, connections, comment, picture, then the linked floating
    // pictures and comments (looked up in the index when given).
    static QList<std::shared_ptr<IXNode>> objectsOfBranch(IXBranchNode& branch, const FloatingIndex* index = nullptr);

    // The branch's arrangement completed and adjusted, as stored (marked for review when
    // something was added to an arrangement that existed).
    static QVariantMap placementForNode(IXBranchNode& branch, const FloatingIndex* index = nullptr);

    IXEHTPlacement() = default;
    // Collects the branch's objects (none: nothing) and adjusts; onScreen: an editor shows it.
    void setBranchNode(std::shared_ptr<IXBranchNode> branch, bool onScreen, const FloatingIndex* index = nullptr);
    const std::shared_ptr<IXBranchNode>& branchNode() const { return m_branch; }
    bool hasObjects() const { return !m_objects.isEmpty(); }
    QVariantMap placement() const { return m_placement; }
    QStringList index() const;
    QVariantMap info(const QString& id) const { return m_placement.value(id).toMap(); }
    std::shared_ptr<IXNode> object(const QString& id) const { return m_objects.value(id); }

    void adjustObjectsRowsAndWidths();
    // The records of a view W wide (100 when W is not positive).
    QList<Record> layout(double width) const;

    // Edits by position in "index"; each adjusts and stores. False when nothing changed.
    bool setValue(int position, const QString& key, const QVariant& value);
    bool removeAt(int position);
    // Drops the cell of the id on a record; refused for an id without a cell, the cell itself
    // and a live object's cell.
    bool drop(const QString& draggedId, const Record& target);
    // A spacer of width 5 next to the cell at the position (on its left or right), in its row;
    // the spacer's position.
    int insertSpacer(int position, bool onTheLeft);
    // The widths of the cells at left and left + 1 from a drag to x over the layout: the two
    // share their sum T (nothing when T <= 10), neither below 5.
    bool dragWidth(const QList<Record>& records, int leftPosition, double x);

    // Takes the mark for review off the branch's stored arrangement (the user has seen it).
    void clearReview();

    // Whether the id has a cell in "index".
    bool hasCell(const QString& id) const;

private:
    void collect(bool onScreen, const FloatingIndex* index);
    void store();
    void setIndex(const QStringList& index);

    std::shared_ptr<IXBranchNode> m_branch;
    QHash<QString, std::shared_ptr<IXNode>> m_objects;
    QVariantMap m_placement;
};
