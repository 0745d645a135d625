#pragma once

#include "HTMLExport/IXEHTPlacement.h"

#include <QWidget>

#include <memory>

class IXBranchNode;
class QMenu;

// The placement editor of the HTML export: the cells of one branch's objects in rows, as the
// placement model lays them out for the view's width. A cell is dragged to a gap between rows
// or within a row, or onto a placeholder; a width handle between two cells shares their width;
// a cell's menu hides, shows and aligns it, or deletes a placeholder. Drags of ids without a
// cell here are refused before anything is looked up. Holds the branch while it shows it and
// lets it go when destroyed; edits go straight into the document's option set and are
// announced by layoutChanged (after a width drag, once it ends).
class IXEHTPlacementView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* PasteboardType = "IXHTMLExportPlacementItemKey";

    explicit IXEHTPlacementView(QWidget* parent = nullptr);
    ~IXEHTPlacementView() override;

    void setBranchNode(std::shared_ptr<IXBranchNode> branch);
    const std::shared_ptr<IXBranchNode>& branchNode() const { return m_placement.branchNode(); }
    const IXEHTPlacement& placement() const { return m_placement; }
    void clearReview() { m_placement.clearReview(); }
    const QList<IXEHTPlacement::Record>& records() const { return m_records; }

    // The menu of the cell under the point (none elsewhere); its entries act on that cell.
    std::unique_ptr<QMenu> menuForPosition(QPointF position);
    // A dragged id dropped at the point: false when refused (no cell here, no target).
    bool dropId(const QString& id, QPointF position);
    // The record a drag of the id would drop on at the point, or -1.
    int dropTarget(const QString& id, QPointF position) const;

signals:
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void performLayout();
    int recordAt(QPointF position) const;
    QString idAt(int position) const;
    void startDrag(int record);
    void changed();

    IXEHTPlacement m_placement;
    QList<IXEHTPlacement::Record> m_records;
    int m_dropTarget = -1;
    int m_trackedLeft = -1;
    int m_trackedHandle = -1;
};
