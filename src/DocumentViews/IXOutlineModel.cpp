/*
 * Presents a document's branches to Qt's views as a tree of rows, each holding its branch, its
 * parent, its place among its siblings and a cached summary of its marks. The whole tree is built
 * anew when the document or the filter changes; after that the document's notices lead to changes
 * in just the rows concerned. A table finds a row by its branch's address, and each valid model
 * index carries its row's address, so a row has to leave both the table and the views before it is
 * freed. Edits and drops change the branches, not the rows, which follow through the notices; the
 * model therefore has to stay registered as the document's observer.
 */
#include "DocumentViews/IXOutlineModel.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXBranchNumbering.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXWindowControlling.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTDateTimeCell.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

const QString TextMimeType = QStringLiteral("text/plain");

QImage makeColumnImage(int column)
{
    // Small marks drawn here rather than shipped: any 10-by-10 picture will do.
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(80, 80, 80);
    painter.setPen(QPen(ink, 1.0));
    switch (column) {
    case IXOutlineModel::Picture:
        // The half-point offsets put the one-point pen on whole pixels: an edge at 0.5 covers 0 to
        // 1, which keeps it sharp under antialiasing.
        painter.drawRect(QRectF(0.5, 1.5, 9, 7));
        painter.setBrush(ink);
        painter.drawPolygon(QPolygonF({QPointF(1.5, 7.5), QPointF(4.5, 4), QPointF(6.5, 6), QPointF(8.5, 7.5)}));
        break;
    case IXOutlineModel::Comment:
        painter.setBrush(QColor(250, 220, 90));
        painter.drawRect(QRectF(0.5, 0.5, 9, 9));
        painter.drawLine(QPointF(2.5, 3.5), QPointF(7.5, 3.5));
        painter.drawLine(QPointF(2.5, 6.5), QPointF(7.5, 6.5));
        break;
    case IXOutlineModel::Attachment:
        painter.drawEllipse(QRectF(2.5, 0.5, 5, 6));
        painter.drawLine(QPointF(5, 4), QPointF(5, 9.5));
        break;
    default:
        painter.setBrush(QColor(110, 160, 220));
        painter.drawEllipse(QRectF(0.5, 0.5, 9, 9));
        break;
    }
    return image;
}

// The four images are made on the first call and shared from then on. A column outside 0 to 3 is
// clamped, so the lookup cannot leave the array.
const QImage& columnImage(int column)
{
    static const std::array<QImage, 4> images {makeColumnImage(0), makeColumnImage(1), makeColumnImage(2),
                                               makeColumnImage(3)};
    return images[size_t(std::clamp(column, 0, 3))];
}

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromUtf8(key));
}

}  // namespace

// The order has to match the column numbers, by which callers index the list. The words are also
// what the view stores for switched-off columns, so renaming one would lose that choice in
// existing options.
const QStringList& IXOutlineModel::columnIdentifiers()
{
    static const QStringList identifiers {
        QStringLiteral("picture"), QStringLiteral("comment"), QStringLiteral("attachment"), QStringLiteral("icons"),
        QStringLiteral("title"),   QStringLiteral("start"),   QStringLiteral("end")};
    return identifiers;
}

// The title and date columns give 0, which matches no row's flags when the two are combined with a
// bitwise and.
int IXOutlineModel::flagForColumn(int column)
{
    switch (column) {
    case Picture:
        return HasPicture;
    case Comment:
        return HasComment;
    case Attachment:
        return HasAttachment;
    case Icons:
        return HasIcons;
    default:
        return 0;
    }
}

IXOutlineModel::IXOutlineModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

IXOutlineModel::~IXOutlineModel()
{
    // Leaves the observers first, so that the document does not go on notifying a model that is
    // gone.
    if (m_document) m_document->removeFromObservers(this);
}

void IXOutlineModel::setDocumentNode(IXDocumentNode* document)
{
    if (document == m_document) return;
    if (m_document) m_document->removeFromObservers(this);
    m_document = document;
    if (m_document) m_document->addToObservers(this);
    // currentChildren() looks at the filter before the document, so a filter left here would still
    // show its branch with no document set.
    if (!m_document) m_filter.reset();
    rebuild();
}

// The rows keep nothing taken from the context, so none are rebuilt: it is read when a title's
// number is made and when branches dropped as roots are placed.
void IXOutlineModel::setLayoutContext(IXLayoutContext* context)
{
    m_context = context;
}

// The filter branch becomes the single top-level row, with its sub-branches below it; null brings
// the document's roots back.
void IXOutlineModel::setBranchFilter(const std::shared_ptr<IXBranchNode>& filter)
{
    if (filter == m_filter) return;
    m_filter = filter;
    rebuild();
}

// A reset makes the views drop their indexes, and with them what was open or selected, so changes
// within a document go through syncChildren() instead. The table is emptied before the rows it
// points to are freed.
void IXOutlineModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    m_root.children.clear();
    fill(m_root);
    endResetModel();
}

std::vector<std::shared_ptr<IXBranchNode>> IXOutlineModel::currentChildren(const Row& row) const
{
    std::vector<std::shared_ptr<IXBranchNode>> children;
    // The root row has no branch of its own; its children come from the filter or the document.
    // Roots that are not branches get no row.
    if (&row == &m_root) {
        if (m_filter) {
            children.push_back(m_filter);
        } else if (m_document) {
            const IXDocumentNode::NodeList& roots = m_document->rootBranches();
            children.reserve(size_t(roots.size()));
            for (const auto& node : roots) {
                if (auto branch = std::dynamic_pointer_cast<IXBranchNode>(node)) children.push_back(std::move(branch));
            }
        }
        return children;
    }
    const IXBranchNode::BranchList& branches = row.branch->branches();
    children.assign(branches.begin(), branches.end());
    return children;
}

// Expects a row without children, since it appends to what is there. The given row itself is not
// entered in the table: that is left to the caller.
void IXOutlineModel::fill(Row& row)
{
    // Iterative, so that a deep chain of branches cannot exhaust the stack. The rows enter
    // the look-up table once all are made, so that a large map's table is sized once.
    std::vector<Row*> pending {&row};
    std::vector<Row*> made;
    while (!pending.empty()) {
        Row* current = pending.back();
        pending.pop_back();
        std::vector<std::shared_ptr<IXBranchNode>> children = currentChildren(*current);
        current->children.reserve(children.size());
        for (auto& branch : children) {
            auto child = std::make_unique<Row>();
            child->branch = std::move(branch);
            child->parent = current;
            child->index = int(current->children.size());
            child->flags = flagsForBranch(*child->branch);
            child->iconsWidth = (child->flags & HasIcons) ? iconsWidthFor(iconsForBranch(*child->branch)) : 0;
            // Each row is allocated on its own, so this address stays good when the owning pointer
            // moves into the parent's list.
            made.push_back(child.get());
            pending.push_back(child.get());
            current->children.push_back(std::move(child));
        }
    }
    // Adds to the present size because syncChildren() also fills newly inserted subtrees while the
    // other rows are in the table.
    m_rows.reserve(m_rows.size() + made.size());
    for (Row* madeRow : made) m_rows.assign(madeRow->branch.get(), madeRow);
}

// Renumbers the rows from the given place on; those before it have not moved. parent() builds its
// answer from this number, so it must be right before the end of a change is announced to the
// views.
void IXOutlineModel::indexRows(Row& row, int from)
{
    for (size_t i = size_t(std::max(from, 0)); i < row.children.size(); ++i) row.children[i]->index = int(i);
}

int IXOutlineModel::flagsForBranch(const IXBranchNode& branch)
{
    int flags = 0;
    if (branch.picture()) flags |= HasPicture;
    if (branch.comment()) flags |= HasComment;
    if (branch.referencesCount() > 0) flags |= HasAttachment;
    if (!branch.icons().isEmpty()) flags |= HasIcons;
    return flags;
}

// A branch can name icons and still get an empty list here when there is no storage. HasIcons
// therefore tells of names, not of pictures, and the width can be 0 with the flag set.
QList<QImage> IXOutlineModel::iconsForBranch(const IXBranchNode& branch)
{
    if (branch.icons().isEmpty()) return {};
    IXIconsStorage* storage = IXIconsStorage::sharedStorage();
    if (!storage) return {};
    QList<QImage> icons = storage->iconsForNames(branch.icons());
    // Icons show at the row's size, whatever size the library keeps them at.
    for (QImage& icon : icons) {
        // A picture 24 by 16 becomes 12 by 8, and one 16 by 24 becomes 8 by 12. One already 12
        // high is kept, however wide.
        if (icon.height() != 12) icon = icon.scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return icons;
}

int IXOutlineModel::iconsWidthFor(const QList<QImage>& icons)
{
    // The width of UTImageSetCell's row: the pictures one point apart.
    int width = 0;
    // The gap is added before every icon but the first: three icons 12 wide give 12, 25, then 38.
    for (const QImage& icon : icons) width += icon.width() + (width > 0 ? 1 : 0);
    return width;
}

// Has to pick the same branches in the same order as currentChildren(), or syncChildren() would
// find differences in a list that has not changed.
std::vector<IXBranchNode*> IXOutlineModel::currentChildPointers(const Row& row) const
{
    std::vector<IXBranchNode*> children;
    if (&row != &m_root) {
        const IXBranchNode::BranchList& branches = row.branch->branches();
        children.reserve(size_t(branches.size()));
        for (const auto& branch : branches) children.push_back(branch.get());
        return children;
    }
    if (m_filter) {
        children.push_back(m_filter.get());
    } else if (m_document) {
        const IXDocumentNode::NodeList& roots = m_document->rootBranches();
        children.reserve(size_t(roots.size()));
        for (const auto& node : roots) {
            if (auto* branch = dynamic_cast<IXBranchNode*>(node.get())) children.push_back(branch);
        }
    }
    return children;
}

// Brings a row's children in line with the branches by leaving alone what matches at both ends and
// changing the middle. From A B C D to A X C D, the prefix is 1 and the suffix 2, so B is removed
// and X inserted at 1. Untouched rows keep their place in the views, open or selected.
void IXOutlineModel::syncChildren(Row& row)
{
    // By address: shared pointers copied for every change made removing many siblings one by
    // one cost two reference counts per sibling per branch removed.
    const std::vector<IXBranchNode*> now = currentChildPointers(row);
    std::vector<std::unique_ptr<Row>>& old = row.children;
    const size_t oldSize = old.size(), newSize = now.size();
    size_t prefix = 0;
    while (prefix < oldSize && prefix < newSize && old[prefix]->branch.get() == now[prefix]) ++prefix;
    size_t suffix = 0;
    // Stops where the prefix ended, so that no row is counted at both ends and the unsigned sizes
    // of the middles cannot wrap below zero.
    while (suffix < oldSize - prefix && suffix < newSize - prefix
           && old[oldSize - 1 - suffix]->branch.get() == now[newSize - 1 - suffix])
        ++suffix;
    const size_t oldMiddle = oldSize - prefix - suffix, newMiddle = newSize - prefix - suffix;
    if (oldMiddle == 0 && newMiddle == 0) return;
    const QModelIndex parent = indexForRow(&row);
    // A count rather than a flag, so that a nested change does not end the outer one. Done lowers
    // it on each way out, the early return and exceptions included.
    ++m_changingRows;
    struct Done {
        int& count;
        ~Done() { --count; }
    } done {m_changingRows};

    // One branch moved within the same list: a rotation of the middle by one place.
    if (oldMiddle == newMiddle && oldMiddle > 1) {
        const size_t first = prefix, last = prefix + oldMiddle - 1;
        // From B C D, moving B down gives C D B and moving D up gives D B C. When two neighbours
        // change places both tests hold, and the move down is taken.
        bool down = old[first]->branch.get() == now[last], up = old[last]->branch.get() == now[first];
        for (size_t i = 0; down && i + 1 < oldMiddle; ++i) down = old[first + 1 + i]->branch.get() == now[first + i];
        for (size_t i = 0; up && i + 1 < oldMiddle; ++i) up = old[first + i]->branch.get() == now[first + 1 + i];
        if (down || up) {
            if (down) {
                // Qt counts the destination before the move, as the row to land in front of:
                // taking row 1 to place 3 needs 4. A move, unlike a removal and an insertion,
                // keeps the views' indexes, so the branch stays open or selected.
                beginMoveRows(parent, int(first), int(first), parent, int(last + 1));
                std::rotate(old.begin() + long(first), old.begin() + long(first) + 1, old.begin() + long(last) + 1);
            } else {
                beginMoveRows(parent, int(last), int(last), parent, int(first));
                std::rotate(old.begin() + long(first), old.begin() + long(last), old.begin() + long(last) + 1);
            }
            indexRows(row, int(first));
            endMoveRows();
            return;
        }
    }

    if (oldMiddle > 0) {
        beginRemoveRows(parent, int(prefix), int(prefix + oldMiddle - 1));
        // The whole subtree leaves the table, not just the removed rows, since all of these rows
        // are about to be freed.
        std::vector<Row*> gone;
        for (size_t i = prefix; i < prefix + oldMiddle; ++i) gone.push_back(old[i].get());
        while (!gone.empty()) {
            Row* current = gone.back();
            gone.pop_back();
            // A branch moved to another parent may already have a newer row there, which the table
            // now points to; that entry must stay.
            if (m_rows.find(current->branch.get()) == current) m_rows.erase(current->branch.get());
            for (const auto& child : current->children) gone.push_back(child.get());
        }
        // The rows go (and release their branches) only once the view has let go of them.
        std::vector<std::unique_ptr<Row>> removed(std::make_move_iterator(old.begin() + long(prefix)),
                                                  std::make_move_iterator(old.begin() + long(prefix + oldMiddle)));
        old.erase(old.begin() + long(prefix), old.begin() + long(prefix + oldMiddle));
        indexRows(row, int(prefix));
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows(parent, int(prefix), int(prefix + newMiddle - 1));
        std::vector<std::unique_ptr<Row>> added;
        for (size_t i = prefix; i < prefix + newMiddle; ++i) {
            auto child = std::make_unique<Row>();
            // The list holds bare addresses, so the row takes its share of the ownership here. The
            // cast needs no check, as currentChildPointers() passes branches alone.
            child->branch = std::static_pointer_cast<IXBranchNode>(now[i]->shared_from_this());
            child->parent = &row;
            child->flags = flagsForBranch(*child->branch);
            child->iconsWidth = (child->flags & HasIcons) ? iconsWidthFor(iconsForBranch(*child->branch)) : 0;
            // Replaces the entry of an older row for the same branch, if one is still waiting to
            // be removed elsewhere. It is done here because fill() enters only the rows below.
            m_rows.assign(child->branch.get(), child.get());
            fill(*child);
            added.push_back(std::move(child));
        }
        old.insert(old.begin() + long(prefix), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
        // Sets the places of the new rows as well, which were not given one when made.
        indexRows(row, int(prefix));
        endInsertRows();
    }
}

// The callback runs while the row still holds its old values, so that a listener can take out
// exactly what it had counted. The signal follows once the new ones are stored, and is sent even
// when flags and width are unchanged, since a title or date may be what changed.
void IXOutlineModel::refreshRow(Row& row)
{
    const int flags = flagsForBranch(*row.branch);
    const int width = (flags & HasIcons) ? iconsWidthFor(iconsForBranch(*row.branch)) : 0;
    if ((flags != row.flags || width != row.iconsWidth) && m_rowWillChange)
        m_rowWillChange(indexForRow(&row), row.flags, row.iconsWidth, flags, width);
    row.flags = flags;
    row.iconsWidth = width;
    emit dataChanged(indexForRow(&row, 0), indexForRow(&row, ColumnCount - 1));
}

// --- Look-ups ---

QModelIndex IXOutlineModel::indexForRow(const Row* row, int column) const
{
    // The root row is the invalid index to Qt, so the parent of a top-level row comes out invalid,
    // as views expect.
    if (!row || row == &m_root) return {};
    return createIndex(row->index, column, const_cast<Row*>(row));
}

// An invalid index, or one of another model, stands for the root row. That row has no branch, so
// code that needs one should use branchForIndex(), which answers null instead.
const IXOutlineModel::Row* IXOutlineModel::rowForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return &m_root;
    return static_cast<const Row*>(index.internalPointer());
}

IXBranchNode* IXOutlineModel::branchForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return nullptr;
    return static_cast<const Row*>(index.internalPointer())->branch.get();
}

// Looks the branch up by its address. One without a row, such as a branch outside the filter,
// gives an invalid index.
QModelIndex IXOutlineModel::indexForBranch(const IXNode* branch, int column) const
{
    const Row* row = m_rows.find(branch);
    return row ? indexForRow(row, column) : QModelIndex();
}

// --- QAbstractItemModel ---

QModelIndex IXOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0) return {};
    // Children hang from column 0 alone, Qt's custom for trees; rowCount() keeps to the same rule.
    if (parent.isValid() && parent.column() != 0) return {};
    const Row* parentRow = rowForIndex(parent);
    if (size_t(row) >= parentRow->children.size()) return {};
    return createIndex(row, column, parentRow->children[size_t(row)].get());
}

QModelIndex IXOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid()) return {};
    const Row* row = static_cast<const Row*>(child.internalPointer());
    return indexForRow(row->parent);
}

int IXOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0) return 0;
    return int(rowForIndex(parent)->children.size());
}

int IXOutlineModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool IXOutlineModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant IXOutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const Row* row = rowForIndex(index);
    IXBranchNode& branch = *row->branch;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case Title: {
            // An editor must get the bare title, because setData() writes back what it returns and
            // a number would end up in the title. The row being edited also displays without its
            // number.
            if (role == Qt::EditRole || (m_editingIndex.isValid() && m_editingIndex.internalPointer() == row))
                return branch.title();
            QString number;
            if (m_context && m_context->controller()) {
                if (const auto style = m_context->styleForReading(&branch))
                    number = IXBranchNumbering::outlineBranchNumberForNode(*style, &branch);
            }
            return number + branch.title();
        }
        case Start:
            return UTDateTimeCell::variantFromDate(branch.beginDate());
        case End:
            return UTDateTimeCell::variantFromDate(branch.endDate());
        default:
            return {};
        }
    case Qt::DecorationRole:
        // The icons column is left out here: its pictures come as a list through IconsRole.
        if (column >= Picture && column <= Attachment && (row->flags & flagForColumn(column)))
            return columnImage(column);
        return {};
    case IconsRole:
        if (column == Icons && (row->flags & HasIcons)) return QVariant::fromValue(iconsForBranch(branch));
        return {};
    case Qt::FontRole:
        if (column == Title) {
            QFont font = QGuiApplication::font();
            font.setBold(branch.level() <= 1);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (column == Start || column == End) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole: {
        // Root branches and their children stand out as bands.
        const QPalette palette = QGuiApplication::palette();
        const QColor alternate = palette.color(QPalette::AlternateBase);
        if (branch.level() == 0) {
            const QColor tint = palette.color(QPalette::Highlight);
            // Goes three tenths of the way from the alternate colour to the highlight: a red of
            // 0.9 against 0.2 gives 0.69.
            return QColor::fromRgbF(alternate.redF() + (tint.redF() - alternate.redF()) * 0.3f,
                                    alternate.greenF() + (tint.greenF() - alternate.greenF()) * 0.3f,
                                    alternate.blueF() + (tint.blueF() - alternate.blueF()) * 0.3f);
        }
        if (branch.level() == 1) return alternate;
        return {};
    }
    case LevelRole:
        return branch.level();
    default:
        return {};
    }
}

// The mark columns have a picture and no text, the title and dates a text and no picture.
QVariant IXOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DecorationRole && section >= Picture && section <= Icons) return columnImage(section);
    if (role == Qt::DisplayRole) {
        if (section == Title) return localized("Branch Name");
        if (section == Start) return localized("Start Time");
        if (section == End) return localized("End Time");
    }
    if (role == Qt::TextAlignmentRole && (section == Start || section == End))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags IXOutlineModel::flags(const QModelIndex& index) const
{
    // The invalid index is the empty space below the rows, where a drop at the root level may
    // land.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const int column = index.column();
    if (column == Title || column == Start) result |= Qt::ItemIsEditable;
    // An end date needs a begin date to end.
    if (column == End && branchForIndex(index)->beginDate()) result |= Qt::ItemIsEditable;
    return result;
}

// Writes to the branch and sends no dataChanged itself; refreshRow() does that when the branch's
// notice arrives.
bool IXOutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole) return false;
    IXBranchNode* branch = branchForIndex(index);
    if (!branch) return false;
    switch (index.column()) {
    case Title:
        branch->setTitle(value.toString());
        return true;
    case Start:
        branch->setBeginDate(UTDateTimeCell::dateFromVariant(value));
        return true;
    case End: {
        const std::optional<UTDateTime> date = UTDateTimeCell::dateFromVariant(value);
        // An end equal to the begin date is allowed. Without a date there is nothing to compare,
        // and the end date is cleared.
        if (date && branch->beginDate() && branch->beginDate()->compare(date) > 0) {
            emit endDateRefused();
            return false;
        }
        branch->setEndDate(date);
        if (date && m_endDate2ForEndDate) {
            if (const std::optional<UTDateTime> second = m_endDate2ForEndDate(*date)) branch->setEndDate2(second);
        }
        // The callback serves one accepted end date and is then dropped, so that it cannot act on
        // a later edit.
        m_endDate2ForEndDate = nullptr;
        return true;
    }
    default:
        return false;
    }
}

// --- Drags ---

QStringList IXOutlineModel::mimeTypes() const
{
    return {TextMimeType};
}

QMimeData* IXOutlineModel::mimeData(const QModelIndexList& indexes) const
{
    IXSelection::NodeList nodes;
    std::unordered_set<const IXNode*> seen;
    for (const QModelIndex& index : indexes) {
        IXBranchNode* branch = branchForIndex(index);
        // A selected row can come as several indexes, one for each column, but its branch must be
        // listed once.
        if (!branch || !seen.insert(branch).second) continue;
        nodes.append(branch->shared_from_this());
    }
    auto* data = new QMimeData;
    // draggedBranches() reads this text back as parts split at semicolons: the document first,
    // then the branches' ids.
    data->setText(IXSelection::selectionWithArray(nodes).stringRepresentation());
    return data;
}

// Answers with an empty list for text from another document, and passes over ids that are not
// found, are not branches or are repeated. If a and b are dragged and b lies below a, only a is
// returned.
QList<std::shared_ptr<IXBranchNode>> IXOutlineModel::draggedBranches(const QMimeData* data) const
{
    QList<std::shared_ptr<IXBranchNode>> branches;
    if (!data || !m_document || !data->hasText()) return branches;
    const QStringList parts = data->text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || !m_document->isEqual(parts.first())) return branches;
    std::unordered_set<const IXNode*> dragged;
    QList<std::shared_ptr<IXBranchNode>> all;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        auto branch = std::dynamic_pointer_cast<IXBranchNode>(m_document->nodeForId(parts[i]));
        if (branch && dragged.insert(branch.get()).second) all.append(std::move(branch));
    }
    // A row below another dragged row travels with it: only the topmost move.
    for (const auto& branch : all) {
        bool nested = false;
        for (IXNode* above = branch->parentNode(); above && !nested; above = above->parentNode())
            nested = dragged.count(above) > 0;
        if (!nested) branches.append(branch);
    }
    return branches;
}

bool IXOutlineModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                     const QModelIndex& parent) const
{
    // The column is the one under the pointer: a row's branch is the same in every column.
    if (action != Qt::MoveAction) return false;
    const QList<std::shared_ptr<IXBranchNode>> branches = draggedBranches(data);
    if (branches.isEmpty()) return false;
    IXBranchNode* target = branchForIndex(parent);
    // With a filter the document's roots are not shown, so there is no root level to drop on.
    if (!target) return !m_filter;
    for (const auto& branch : branches) {
        // A branch put into itself or its own subtree would be cut off from the document in a
        // loop.
        if (target == branch.get() || target->isSubbranchOf(branch.get())) return false;
    }
    return true;
}

bool IXOutlineModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
try {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    IXBranchNode* target = branchForIndex(parent);
    // Onto a row: its first sub-branches; onto the empty space below the rows: the last roots.
    if (row < 0) row = target ? 0 : rowCount();
    moveBranches(draggedBranches(data), target, row);
    // The model already moved the rows; the view must not remove the dragged ones again.
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

// Works out the wanted order before touching the document. With A B C D and A and C dropped at 1,
// the anchor is B and the wanted order A C B D. A null target means the document's roots.
void IXOutlineModel::moveBranches(const QList<std::shared_ptr<IXBranchNode>>& branches, IXBranchNode* target, int index)
{
    if (!m_document) return;
    auto children = [&] {
        std::vector<IXNode*> list;
        if (target)
            for (const auto& child : target->branches()) list.push_back(child.get());
        else
            for (const auto& root : m_document->rootBranches()) list.push_back(root.get());
        return list;
    };
    std::unordered_set<const IXNode*> moving;
    QList<std::shared_ptr<IXBranchNode>> movable;
    for (const std::shared_ptr<IXBranchNode>& branch : branches) {
        IXNode* parent = branch->parentNode();
        if (!parent || !(parent->isBranch() || parent->isDocument())) continue;
        if (target && (target == branch.get() || target->isSubbranchOf(branch.get()))) continue;
        if (moving.insert(branch.get()).second) movable.append(branch);
    }
    // They land, in order, before the first row from the drop line on that is not moved: that
    // row stays just below them, wherever the moved rows came from.
    const std::vector<IXNode*> before = children();
    IXNode* anchor = nullptr;
    // No anchor is found when all rows from the drop line on are moving, or there are none; the
    // branches then go to the end.
    for (size_t i = size_t(std::max(index, 0)); i < before.size() && !anchor; ++i)
        if (!moving.count(before[i])) anchor = before[i];
    std::vector<IXNode*> wanted;
    for (IXNode* child : before) {
        if (child == anchor)
            for (const auto& branch : movable) wanted.push_back(branch.get());
        if (!moving.count(child)) wanted.push_back(child);
    }
    if (!anchor)
        for (const auto& branch : movable) wanted.push_back(branch.get());
    // A drop that changes nothing ends here, before any branch is taken out and put back.
    if (wanted == before) return;

    QList<std::shared_ptr<IXBranchNode>> newRoots;
    for (const std::shared_ptr<IXBranchNode>& branch : movable) {
        // Read before the removal, which ends the link to the parent. The list of movable branches
        // keeps the branch alive until it is inserted again.
        IXNode* parent = branch->parentNode();
        // Roots that only change their order keep their place on the map; just those coming from
        // under another branch need a new one.
        if (!target && !parent->isDocument()) newRoots.append(branch);
        if (parent->isDocument())
            m_document->removeRootBranch(branch);
        else
            static_cast<IXBranchNode*>(parent)->removeBranch(branch);
        // Read again for each branch, as every move shifts the places. In the example, A goes in
        // at 0, before B; with C then taken out, B stands at 1, so C goes in there and the list is
        // A C B D.
        const std::vector<IXNode*> now = children();
        const auto at = anchor ? std::find(now.begin(), now.end(), anchor) : now.end();
        if (target)
            target->insertBranch(branch, int(at - now.begin()));
        else
            m_document->insertRootBranch(branch, int(at - now.begin()));
    }
    // A branch made a root would otherwise stand where its offset from its old parent puts it:
    // under the first root.
    if (!newRoots.isEmpty() && m_context && m_context->controller())
        m_context->controller()->placeNewRootBranches(newRoots);
}

// --- Notices ---

bool IXOutlineModel::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXBranchNodeDidChangeProperty, IXDocumentNodeDidChangeProperty});
}

void IXOutlineModel::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    Row* found = m_rows.find(branch);
    // A branch without a row, for example outside the filter, is not shown, so its changes need no
    // answer.
    if (!found) return;
    Row& row = *found;
    // Children first, then the row itself. The reference stays good, since syncing replaces rows
    // below this one and not the row.
    if (property == IXProperties::Branches) syncChildren(row);
    refreshRow(row);
}

void IXOutlineModel::notifiedOfDocumentNode(IXDocumentNode* document, const QString& property)
{
    if (document != m_document) return;
    if (property == IXProperties::RootBranches) {
        // Under a filter the one top-level row is the filter branch, whatever the document's roots
        // become.
        if (!m_filter) syncChildren(m_root);
    } else if (property == IXProperties::TimeScaleType) {
        // No row holds the time scale, so the change is passed on as a signal for the date format
        // to follow.
        emit documentPropertyChanged(property);
    }
}
