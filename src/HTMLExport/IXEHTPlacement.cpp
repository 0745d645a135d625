/*
 * Arranges the objects of one branch in rows of cells for the exported page and keeps that
 * arrangement in the document's options. Setting a branch reads its stored record, reconciles it
 * with the objects the branch has now, then normalises rows and widths and writes the result back.
 * Each successful edit (value, removal, drop, spacer, width drag) changes the same id-keyed map
 * and runs the normalising step again. The layout turns that map into rectangles with positions
 * and flags; drops and width drags take these as input, so they must come from the current
 * arrangement.
 */
#include "HTMLExport/IXEHTPlacement.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

// The set maps a branch's unique id to its arrangement; records already stored are found only
// under this exact name.
const QString IXEHTPlacement::OptionSetName = QStringLiteral("export.html.placement");

namespace {

// Index and review sit beside the cell ids as keys of a branch's map, so neither word can serve as
// an id; the other four are keys inside a cell's own map.
const QString kIndex = QStringLiteral("index");
const QString kRow = QStringLiteral("row");
const QString kWidth = QStringLiteral("width");
const QString kHidden = QStringLiteral("hidden");
const QString kNode = QStringLiteral("node");
const QString kReview = QStringLiteral("review");

// A stored number; anything that is no number (a text, a list, NaN) reads as missing.
std::optional<qint64> number(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return value.toLongLong();
    case QMetaType::ULong:
    // Capped before the cast, as a value above the signed range would come out negative.
    case QMetaType::ULongLong: return qint64(std::min<quint64>(value.toULongLong(), quint64(INT_MAX)));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d)) return std::nullopt;
        // Clamped before the cast because converting a double outside the integer's range is
        // undefined. The fraction is cut: 2.9 reads as 2.
        return qint64(std::clamp(d, double(INT_MIN), double(INT_MAX)));
    }
    default: return std::nullopt;
    }
}

// Half the int range leaves room for adding to a row number without overflow.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2));
}

// References and branches answer with their own flag, other nodes with yes. The answer only seeds
// a cell's hidden value when none is stored.
bool shouldExport(const IXNode& node)
{
    if (const auto* reference = dynamic_cast<const IXReferenceNode*>(&node)) return reference->includeInExport();
    if (const auto* branch = dynamic_cast<const IXBranchNode*>(&node)) return branch->includeInExport();
    return true;
}

}  // namespace

// Groups floating pictures and comments by target in one pass, so that handling many branches need
// not scan the document for each. The keys are bare pointers that own nothing: the index holds
// good only while those nodes live and keep their targets.
IXEHTPlacement::FloatingIndex IXEHTPlacement::floatingIndex(const IXDocumentNode& document)
{
    FloatingIndex index;
    for (const auto* list : {&document.pictures(), &document.comments()})
        for (const auto& floating : *list)
            if (const auto target = floating->floatingTargetNode()) index[target.get()].append(floating);
    return index;
}

// The order matters: objects that have no cell yet are appended to the branch's index in this
// sequence. Without a floating index the document's lists are scanned instead; a branch outside a
// document yields just its own objects.
QList<std::shared_ptr<IXNode>> IXEHTPlacement::objectsOfBranch(IXBranchNode& branch, const FloatingIndex* index)
{
    QList<std::shared_ptr<IXNode>> objects;
    for (const auto& note : branch.textnotes()) objects.append(note);
    for (const auto& attachment : branch.attachments()) objects.append(attachment);
    for (const auto& connection : branch.connections()) objects.append(connection);
    if (branch.comment()) objects.append(branch.comment());
    if (branch.picture()) objects.append(branch.picture());
    if (index) {
        // The index lists pictures before comments, as the document does.
        objects.append(index->value(&branch));
    } else if (IXDocumentNode* document = branch.documentNode()) {
        for (const auto* list : {&document->pictures(), &document->comments()})
            for (const auto& floating : *list)
                if (floating->floatingTargetNode().get() == &branch) objects.append(floating);
    }
    return objects;
}

// Not a pure query: the off-screen pass stores the normalised arrangement in the document and may
// mark it for review. The branch must be owned by a shared pointer.
QVariantMap IXEHTPlacement::placementForNode(IXBranchNode& branch, const FloatingIndex* index)
{
    IXEHTPlacement placement;
    placement.setBranchNode(std::static_pointer_cast<IXBranchNode>(branch.shared_from_this()), false, index);
    return placement.placement();
}

QStringList IXEHTPlacement::index() const
{
    QStringList ids;
    for (const QVariant& id : m_placement.value(kIndex).toList()) ids.append(id.toString());
    return ids;
}

void IXEHTPlacement::setIndex(const QStringList& ids)
{
    m_placement.insert(kIndex, QVariant(ids));
}

bool IXEHTPlacement::hasCell(const QString& id) const
{
    return index().contains(id);
}

// The old state is cleared before the null test, so a null branch leaves an empty placement.
// Collecting comes first because the adjustment needs the index and the object table it fills.
void IXEHTPlacement::setBranchNode(std::shared_ptr<IXBranchNode> branch, bool onScreen, const FloatingIndex* floating)
{
    m_branch = std::move(branch);
    m_objects.clear();
    m_placement.clear();
    if (!m_branch) return;
    collect(onScreen, floating);
    adjustObjectsRowsAndWidths();
}

void IXEHTPlacement::collect(bool onScreen, const FloatingIndex* floating)
{
    IXDocumentNode* document = m_branch->documentNode();
    const QVariantMap stored = document ? document->packageParts().optionsForName(OptionSetName).value(m_branch->uniqueId()).toMap()
                                        : QVariantMap();
    m_placement = stored;
    // No stored record counts as a change, so a branch arranged for the first time off screen is
    // marked for review if it has cells.
    bool changed = stored.isEmpty();
    // Ids listed once, texts only.
    QStringList ids;
    QSet<QString> listed;
    for (const QVariant& entry : stored.value(kIndex).toList()) {
        if (entry.typeId() != QMetaType::QString) {
            changed = true;
            continue;
        }
        const QString id = entry.toString();
        // Ids share the map with the two reserved keys, and a repeated id would give one record
        // two cells; such entries are dropped.
        if (id.isEmpty() || id == kIndex || id == kReview || listed.contains(id)) {
            changed = true;
            continue;
        }
        listed.insert(id);
        ids.append(id);
    }
    for (const auto& object : objectsOfBranch(*m_branch, floating)) {
        const QString id = object->uniqueId();
        m_objects.insert(id, object);
        if (!m_placement.value(id).canConvert<QVariantMap>() || m_placement.value(id).typeId() != QMetaType::QVariantMap) {
            m_placement.insert(id, QVariantMap());
            changed = true;
        }
        // Objects new to the branch go to the end, leaving the stored order of the others alone.
        if (!listed.contains(id)) {
            listed.insert(id);
            ids.append(id);
            changed = true;
        }
    }
    for (const QString& id : std::as_const(ids)) {
        if (m_objects.contains(id)) continue;
        QVariantMap info = m_placement.value(id).toMap();
        // A listed id whose object is gone keeps its cell, with row and width, but loses the node
        // mark. It then acts as a vacant cell that another object can be dropped on.
        if (info.remove(kNode) > 0) {
            m_placement.insert(id, info);
            changed = true;
        }
    }
    setIndex(ids);
    // Only the off-screen pass sets the mark. One already stored survives either way until it is
    // cleared.
    if (changed && !ids.isEmpty() && !onScreen) m_placement.insert(kReview, true);
}

// Edits just the mark in the stored record rather than writing the whole placement back.
void IXEHTPlacement::clearReview()
{
    if (m_placement.remove(kReview) == 0 || !m_branch || !m_branch->documentNode()) return;
    QVariantMap& options = m_branch->documentNode()->packageParts().optionsForName(OptionSetName);
    QVariantMap stored = options.value(m_branch->uniqueId()).toMap();
    if (stored.remove(kReview) > 0) options.insert(m_branch->uniqueId(), stored);
}

void IXEHTPlacement::store()
{
    if (!m_branch) return;
    IXDocumentNode* document = m_branch->documentNode();
    if (!document) return;
    QVariantMap& options = document->packageParts().optionsForName(OptionSetName);
    // A branch without objects that was never arranged keeps no record.
    if (index().isEmpty() && !options.contains(m_branch->uniqueId())) return;
    options.insert(m_branch->uniqueId(), m_placement);
}

// Brings the map to its normal form: rows numbered from 0 without gaps, cells of a row adjacent in
// the index, widths as whole percentages. Stored rows 3, 3, 7, 5 become 0, 0, 1, 1, because a row
// ends only at a number greater than its first cell's.
void IXEHTPlacement::adjustObjectsRowsAndWidths()
{
    if (!m_branch) return;
    const QStringList ids = index();
    const qsizetype n = ids.size();
    QList<QVariantMap> infos;
    infos.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        QVariantMap info = m_placement.value(ids[i]).toMap();
        const auto object = m_objects.value(ids[i]);
        if (object && !info.contains(kNode)) info.insert(kNode, true);
        // A stored number wins, so the node's own export flag counts only the first time.
        if (!number(info.value(kHidden))) info.insert(kHidden, object && !shouldExport(*object) ? 1 : 0);
        // The high number lets a newly hidden object at the end start a row of its own instead of
        // joining the one before; the renumbering below brings it down.
        if (object && number(info.value(kHidden)).value_or(0) != 0 && !number(info.value(kRow)))
            info.insert(kRow, clampedInt(i + 999));
        infos.append(info);
    }
    int row = 0;
    qsizetype i = 0;
    while (i < n) {
        if (!number(infos[i].value(kRow))) infos[i].insert(kRow, row);
        const qint64 firstRow = *number(infos[i].value(kRow));
        qsizetype end = i + 1;
        while (end < n) {
            const auto next = number(infos[end].value(kRow));
            if (!next) {
                // A cell without a row starts the next one, so a branch never arranged gets one
                // object per row.
                infos[end].insert(kRow, clampedInt(firstRow + 1));
                break;
            }
            if (*next > firstRow) break;
            ++end;
        }
        qint64 sum = 0;
        QList<qint64> widths;
        for (qsizetype k = i; k < end; ++k) {
            // Cells before the row's end are renumbered only now, after the comparisons with the
            // old numbers are done.
            infos[k].insert(kRow, row);
            qint64 width = number(infos[k].value(kWidth)).value_or(0);
            if (width <= 0) width = 100;
            // Widths are shares of the row: a bound far above any real one keeps the sum and
            // the share arithmetic inside 64 bits whatever a file holds.
            width = std::min<qint64>(width, 1'000'000'000);
            widths.append(width);
            sum += width;
        }
        qint64 others = 0;
        for (qsizetype k = i; k < end; ++k) {
            qint64 width;
            if (k + 1 < end) {
                // Shares round down and the last cell takes the rest: three cells of 100 give 33,
                // 33 and 34.
                width = std::max<qint64>(1, widths[k - i] * 100 / sum);
                others += width;
            } else {
                // Many cells in a row can leave the last nothing: it keeps 1.
                width = std::max<qint64>(1, 100 - others);
            }
            infos[k].insert(kWidth, int(width));
        }
        ++row;
        i = end;
    }
    for (qsizetype k = 0; k < n; ++k) m_placement.insert(ids[k], infos[k]);
    store();
}

// Each row yields a row slot above it, then an in-row slot before each cell and one after the
// last. A final row slot closes the list, so an empty arrangement still offers one place to drop.
QList<IXEHTPlacement::Record> IXEHTPlacement::layout(double width) const
{
    const double W = width > 0 ? width : 100;
    const QStringList ids = index();
    QList<Record> records;
    const qsizetype n = ids.size();
    qsizetype i = 0;
    int k = 0;
    while (i < n) {
        const int row = m_placement.value(ids[i]).toMap().value(kRow).toInt();
        qsizetype end = i;
        while (end < n && m_placement.value(ids[end]).toMap().value(kRow).toInt() == row) ++end;
        if (end == i) ++end;
        records.append({QRectF(0, 34.0 * k, W, Gap), nullptr, int(i), k, Record::RowSlot});
        const qsizetype count = end - i;
        // Many cells in a narrow view make the unit negative; it stays above zero.
        const double unit = std::max(0.01, (W - double(count + 1) * Gap) / 100);
        double x = 0;
        for (qsizetype e = i; e < end; ++e) {
            const QVariantMap info = m_placement.value(ids[e]).toMap();
            const auto object = m_objects.value(ids[e]);
            const auto previous = e > i ? m_objects.value(ids[e - 1]) : nullptr;
            Record slot {QRectF(x, 34.0 * k + Gap, Gap, RowHeight), nullptr, int(e), k,
                         Record::InRowSlot | Record::HasRightCell | (e > i ? Record::HasLeftCell : 0)
                             | ((object || previous) ? Record::Live : 0)};
            records.append(slot);
            // The last cell runs to one gap short of the right edge, absorbing what rounding left
            // over.
            const double cellWidth = e + 1 == end ? std::max(1.0, W - Gap - (x + Gap))
                                                  : std::max(1.0, info.value(kWidth).toInt() * unit);
            const bool hidden = number(info.value(kHidden)).value_or(0) != 0;
            records.append({QRectF(x + Gap, 34.0 * k + Gap, cellWidth, RowHeight), object, int(e), k,
                            Record::Cell | (hidden ? 0 : Record::Live)});
            x += Gap + cellWidth;
        }
        records.append({QRectF(x, 34.0 * k + Gap, Gap, RowHeight), nullptr, int(end), k,
                        Record::InRowSlot | Record::HasLeftCell | (m_objects.value(ids[end - 1]) ? Record::Live : 0)});
        ++k;
        i = end;
    }
    records.append({QRectF(0, 34.0 * k, W, Gap), nullptr, int(n), k, Record::RowSlot});
    return records;
}

// Widths are shared out anew afterwards, so the value may not stay as given: 100 beside a 50 ends
// as 66 and 34.
bool IXEHTPlacement::setValue(int position, const QString& key, const QVariant& value)
{
    const QStringList ids = index();
    if (position < 0 || position >= ids.size()) return false;
    QVariantMap info = m_placement.value(ids[position]).toMap();
    info.insert(key, value);
    m_placement.insert(ids[position], info);
    adjustObjectsRowsAndWidths();
    return true;
}

bool IXEHTPlacement::removeAt(int position)
{
    QStringList ids = index();
    if (position < 0 || position >= ids.size()) return false;
    ids.removeAt(position);
    setIndex(ids);
    adjustObjectsRowsAndWidths();
    return true;
}

// Moves a cell onto a vacant cell, between rows or into a row. Refusals return before the map is
// touched.
bool IXEHTPlacement::drop(const QString& draggedId, const Record& target)
{
    QStringList ids = index();
    // An id from elsewhere (another document's editor) has no cell: refused before anything.
    const qsizetype from = ids.indexOf(draggedId);
    if (from < 0) return false;
    const qsizetype p = target.position;
    QVariantMap dragged = m_placement.value(draggedId).toMap();
    if (target.flags & Record::Cell) {
        if (p < 0 || p >= ids.size() || p == from || m_objects.contains(ids[p])) return false;
        const QString taken = ids[p];
        QVariantMap info = m_placement.value(taken).toMap();
        if (m_objects.contains(draggedId)) info.insert(kNode, true);
        // The dragged object takes over the vacant cell's row, width and hidden value.
        m_placement.insert(draggedId, info);
        m_placement.remove(taken);
        // Replacing before removing keeps both positions valid; the old entry then goes.
        ids[p] = draggedId;
        ids.removeAt(from);
        setIndex(ids);
        adjustObjectsRowsAndWidths();
        return true;
    }
    if (p < 0 || p > ids.size()) return false;
    if (target.flags & Record::RowSlot) {
        if (p < ids.size()) {
            const int rowAtP = m_placement.value(ids[p]).toMap().value(kRow).toInt();
            // Later cells move down one row to free the number. With rows 0, 0, 1, 2, dropping the
            // last cell on the slot at position 2 pushes the third to row 2 and gives the dragged
            // one row 1.
            for (qsizetype k = p; k < ids.size(); ++k) {
                if (k == from) continue;
                QVariantMap info = m_placement.value(ids[k]).toMap();
                info.insert(kRow, info.value(kRow).toInt() + 1);
                m_placement.insert(ids[k], info);
            }
            dragged.insert(kRow, rowAtP);
        } else {
            dragged.insert(kRow, m_placement.value(ids.last()).toMap().value(kRow).toInt() + 1);
        }
        dragged.insert(kWidth, 100);
    } else if (target.flags & Record::InRowSlot) {
        // The width from the old row is kept and shared anew: 100 dropped at the end of a 50/50
        // row gives 25, 25, 50.
        dragged.insert(kRow, target.row);
    } else {
        return false;
    }
    m_placement.insert(draggedId, dragged);
    ids.removeAt(from);
    // Removal shifts later positions down by one: from 1 to slot 3 means inserting at 2.
    ids.insert(from < p ? p - 1 : p, draggedId);
    setIndex(ids);
    adjustObjectsRowsAndWidths();
    return true;
}

// A spacer is a cell whose id belongs to no object. Its width of 5 is a share like any other: left
// of a lone cell of 100 it becomes 4 and the cell 96. Returns the spacer's position, or -1 for a
// bad one.
int IXEHTPlacement::insertSpacer(int position, bool onTheLeft)
{
    QStringList ids = index();
    if (position < 0 || position >= ids.size()) return -1;
    const QString spacer = IXDocumentNode::newUniqueId();
    const int row = m_placement.value(ids[position]).toMap().value(kRow).toInt();
    const int at = onTheLeft ? position : position + 1;
    ids.insert(at, spacer);
    m_placement.insert(spacer, QVariantMap {{kWidth, 5}, {kRow, row}, {kHidden, 0}});
    setIndex(ids);
    adjustObjectsRowsAndWidths();
    return at;
}

// Moves the border between two neighbours of one row to x, keeping their total so that the other
// cells stay as they are. With a total of 60 over a span of 300, x at 100 from the left edge gives
// 20 and 40.
bool IXEHTPlacement::dragWidth(const QList<Record>& records, int leftPosition, double x)
{
    const Record* left = nullptr;
    const Record* right = nullptr;
    for (const Record& record : records) {
        if (!(record.flags & Record::Cell)) continue;
        if (record.position == leftPosition) left = &record;
        if (record.position == leftPosition + 1) right = &record;
    }
    if (!left || !right || left->row != right->row) return false;
    const QStringList ids = index();
    QVariantMap leftInfo = m_placement.value(ids[leftPosition]).toMap();
    QVariantMap rightInfo = m_placement.value(ids[leftPosition + 1]).toMap();
    const qint64 total = qint64(leftInfo.value(kWidth).toInt()) + rightInfo.value(kWidth).toInt();
    // Both sides must keep at least 5, which a total of 10 or less leaves no room to shift.
    if (total <= 10) return false;
    const double span = right->rect.right() - left->rect.left();
    if (!(span > 0)) return false;
    qint64 leftWidth = std::max<qint64>(5, qint64((x - left->rect.left()) * double(total) / span));
    if (total - leftWidth < 5) leftWidth = total - 5;
    leftInfo.insert(kWidth, int(leftWidth));
    rightInfo.insert(kWidth, int(total - leftWidth));
    m_placement.insert(ids[leftPosition], leftInfo);
    m_placement.insert(ids[leftPosition + 1], rightInfo);
    adjustObjectsRowsAndWidths();
    return true;
}
