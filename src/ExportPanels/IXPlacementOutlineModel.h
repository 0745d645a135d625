#pragma once

#include <QAbstractItemModel>
#include <QHash>

#include <memory>

class IXDocumentNode;
class IXNode;

// The HTML pane's outline of a document's branches for the placement editor: the root
// branches, and under a branch its sub-branches, each row showing the title. A branch whose
// arrangement is marked for review is bold in the text colour; other branches are plain, in
// the shadow colour without objects, else in the dark shadow colour. Rows are made as they are expanded; a row's place among its siblings is indexed
// once per parent. Holds the document; refresh() after the branches or arrangements changed.
class IXPlacementOutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit IXPlacementOutlineModel(std::shared_ptr<IXDocumentNode> document, QObject* parent = nullptr);

    IXNode* nodeAt(const QModelIndex& index) const;
    void refresh();
    // Tells the views that the row's look may have changed.
    void rowChanged(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

private:
    // The children of the node (null: the root branches).
    QList<IXNode*> childrenOf(IXNode* node) const;
    int rowOf(IXNode* node) const;

    std::shared_ptr<IXDocumentNode> m_document;
    mutable QHash<IXNode*, int> m_rows;
    mutable QHash<IXNode*, bool> m_indexedParents;
};
