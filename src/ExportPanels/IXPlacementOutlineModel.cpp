/*
 * Presents the branch tree of a document as a Qt item model with one column. Each index carries a
 * raw pointer to its node, so titles, counts and children are read from the document itself. Going
 * down, index() picks a child by position; going up, parent() needs a node's position among its
 * siblings, which rowOf() takes from a cache filled parent by parent. Both the pointers and the
 * cache go stale when branches change, and refresh() has to follow such a change.
 */
#include "ExportPanels/IXPlacementOutlineModel.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "HTMLExport/IXEHTPlacement.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

IXPlacementOutlineModel::IXPlacementOutlineModel(std::shared_ptr<IXDocumentNode> document, QObject* parent)
    : QAbstractItemModel(parent)
    , m_document(std::move(document))
{
}

IXNode* IXPlacementOutlineModel::nodeAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<IXNode*>(index.internalPointer()) : nullptr;
}

void IXPlacementOutlineModel::refresh()
{
    // The cache is emptied inside the reset, so views drop their old indexes and cannot ask for a
    // row of the former order in between.
    beginResetModel();
    m_rows.clear();
    m_indexedParents.clear();
    endResetModel();
}

void IXPlacementOutlineModel::rowChanged(const QModelIndex& index)
{
    if (index.isValid()) emit dataChanged(index, index);
}

QList<IXNode*> IXPlacementOutlineModel::childrenOf(IXNode* node) const
{
    QList<IXNode*> children;
    if (!node) {
        if (m_document)
            for (const auto& root : m_document->rootBranches()) children.append(root.get());
    } else if (node->isBranch()) {
        for (const auto& branch : static_cast<IXBranchNode*>(node)->branches()) children.append(branch.get());
    }
    return children;
}

int IXPlacementOutlineModel::rowOf(IXNode* node) const
{
    IXNode* parent = node->parentNode();
    // A missing parent, or one that is no branch, is filed under null, the same null for which
    // childrenOf() lists the root branches.
    IXNode* key = parent && parent->isBranch() ? parent : nullptr;
    if (!m_indexedParents.contains(key)) {
        const QList<IXNode*> siblings = childrenOf(key);
        for (int row = 0; row < siblings.size(); ++row) m_rows.insert(siblings[row], row);
        // The mark lets one pass serve all siblings: once one of 500 branches has been asked for,
        // the other 499 are plain lookups.
        m_indexedParents.insert(key, true);
    }
    // -1 means the node is not among the children listed for its parent; parent() turns it into an
    // invalid index.
    return m_rows.value(node, -1);
}

QModelIndex IXPlacementOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0) return {};
    IXNode* parentNode = nodeAt(parent);
    if (parentNode && !parentNode->isBranch()) return {};
    // Null stays null through the cast and selects the root branches below.
    const auto* branch = static_cast<IXBranchNode*>(parentNode);
    if (!branch) {
        if (!m_document || row >= m_document->rootBranches().size()) return {};
        return createIndex(row, 0, m_document->rootBranches()[row].get());
    }
    if (row >= branch->branches().size()) return {};
    return createIndex(row, 0, branch->branches()[row].get());
}

QModelIndex IXPlacementOutlineModel::parent(const QModelIndex& child) const
{
    IXNode* node = nodeAt(child);
    IXNode* parent = node ? node->parentNode() : nullptr;
    if (!parent || !parent->isBranch()) return {};
    const int row = rowOf(parent);
    return row < 0 ? QModelIndex() : createIndex(row, 0, parent);
}

int IXPlacementOutlineModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children. The invalid index of the top level has column -1, so it passes
    // this test and gets the number of root branches.
    if (parent.column() > 0) return 0;
    IXNode* node = nodeAt(parent);
    if (!node) return m_document ? int(m_document->rootBranches().size()) : 0;
    return node->isBranch() ? int(static_cast<IXBranchNode*>(node)->branches().size()) : 0;
}

int IXPlacementOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool IXPlacementOutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant IXPlacementOutlineModel::data(const QModelIndex& index, int role) const
{
    IXNode* node = nodeAt(index);
    if (!node) return {};
    // Line breaks and runs of spaces become single spaces, which keeps a title on one line.
    if (role == Qt::DisplayRole) return node->title().simplified();
    if (!node->isBranch() || (role != Qt::FontRole && role != Qt::ForegroundRole)) return {};
    // The model keeps no copy of the arrangement, so after an edit rowChanged() is enough to have
    // the font and colour asked for again.
    const QVariantMap placement = IXEHTPlacement::placementForNode(*static_cast<IXBranchNode*>(node));
    const bool review = placement.value(QStringLiteral("review")).toInt() != 0;
    if (role == Qt::FontRole) {
        QFont font = QApplication::font();
        font.setBold(review);
        return font;
    }
    const QPalette palette = QApplication::palette();
    if (review) return palette.color(QPalette::WindowText);
    return placement.value(QStringLiteral("index")).toList().isEmpty() ? palette.color(QPalette::Mid)
                                                                        : palette.color(QPalette::Dark);
}
