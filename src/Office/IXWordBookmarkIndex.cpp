/*
 * Finds the bookmarks around an element by numbering the tree's elements in document order and
 * comparing positions. The constructor does the work in two walks that share one numbering: the
 * first learns where each subtree and each bookmark id ends, the second keeps the starts it has
 * passed and decides an element on entering it. The results lie in hashes keyed by node pointer,
 * so a query is a look-up, with a climb to the body's child for blocks hidden as a whole. Both
 * walks must meet the same elements in the same order, as the second reads the first's subtree
 * ends by position.
 */
#include "Office/IXWordBookmarkIndex.h"

#include "Platform/XML/PLXMLNode.h"

#include <QVarLengthArray>

#include <functional>
#include <queue>
#include <vector>

namespace {
// The node's pointer stands for its identity, so a key holds only as long as the tree it was taken
// from.
const void* key(const PLXMLElement& element)
{
    return PLXMLNode(element).rawNode();
}

// Walks the tree below root (root included) in document order, without recursion.
template <typename Enter, typename Leave>
void walk(const PLXMLElement& root, Enter enter, Leave leave)
{
    PLXMLElement at = root;
    while (at) {
        enter(at);
        if (const PLXMLElement child = at.firstChildElement()) {
            at = child;
            continue;
        }
        // A leaf is left at once, then each ancestor that has no further sibling, so enter and
        // leave nest like brackets and the callers can keep stacks.
        while (true) {
            leave(at);
            // Tested before the sibling step, so a root inside a larger tree does not lead on to
            // its neighbours.
            if (at == root) return;
            if (const PLXMLElement next = at.nextSiblingElement()) {
                at = next;
                break;
            }
            at = at.parent();
        }
    }
}

struct Start {
    int position;
    int lastEnd;
    int index;  // into the names
    // Turns the priority queue around: with std::greater the earliest start is on top.
    bool operator>(const Start& other) const { return position > other.position; }
};
using StartHeap = std::priority_queue<Start, std::vector<Start>, std::greater<>>;

// What an element is to its children: Body is the "w:body" directly below the root, Text a
// paragraph or hyperlink.
enum Kind : char { Other, Body, Text };
}  // namespace

IXWordBookmarkIndex::IXWordBookmarkIndex(const PLXMLElement& documentRoot, QStringList prefixes, QString hidingPrefix)
    : m_prefixes(std::move(prefixes))
{
    // 1. Element positions in document order, where each subtree ends, and the last end of
    // each bookmark id.
    std::vector<int> subtreeEnd;
    std::vector<int> open;
    QHash<QString, int> lastEnd;
    int counter = 0;
    walk(
        documentRoot,
        [&](const PLXMLElement& element) {
            open.push_back(counter);
            subtreeEnd.push_back(0);
            // Later ends overwrite earlier ones, so the id keeps its last.
            if (element.hasNamespacedName("w:bookmarkEnd")) lastEnd.insert(element.namespacedAttribute("w:id"), counter);
            ++counter;
        },
        [&](const PLXMLElement&) {
            // The newest number handed out belongs to the last element below this one, or to
            // itself: a paragraph at 2 with a run at 3 and its text at 4 gets 4.
            subtreeEnd[size_t(open.back())] = counter - 1;
            open.pop_back();
        });

    // 2. The same walk, the starts passed so far kept by position (dropped once their last end
    // is behind the element asked about: that only moves forward).
    const qsizetype prefixCount = m_prefixes.size();
    QStringList names;
    StartHeap all;
    auto withPrefix = std::vector<StartHeap>(size_t(prefixCount));
    QHash<QString, int> firstStartOfId;  // id -> name index
    auto firstStartOfIdWithPrefix = std::vector<QHash<QString, int>>(size_t(prefixCount));
    QSet<QString> hidingIds;
    int hidingReach = -1;  // the furthest last end of a hiding start passed
    std::vector<char> kinds;
    bool inHiddenBlock = false;  // below a child of the body wholly inside a hiding bookmark
    // An id without an end gives -1, which lies before every position, so its start is around
    // nothing.
    const auto endOf = [&lastEnd](const QString& id) { return lastEnd.value(id, -1); };
    counter = 0;
    walk(
        documentRoot,
        [&](const PLXMLElement& element) {
            const int position = counter++;
            const int end = subtreeEnd[size_t(position)];
            const char parentKind = kinds.empty() ? char(Other) : kinds.back();
            const bool textElement = element.hasNamespacedName("w:t");
            if (parentKind == Body) {
                // The furthest end is enough, as the starts counted in it stand before this child:
                // with a reach of 40, a child spanning 6 to 12 is hidden, one spanning 38 to 41 is
                // not.
                inHiddenBlock = hidingReach > end;
                if (inHiddenBlock) m_hiddenBlocks.insert(key(element));
            }
            if (parentKind == Body || ((parentKind == Text || textElement) && !inHiddenBlock)) {
                QVarLengthArray<QString, 4> childEnds;
                QVarLengthArray<PLXMLElement, 4> childStarts;
                for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
                    if (child.hasNamespacedName("w:bookmarkEnd"))
                        childEnds.append(child.namespacedAttribute("w:id"));
                    else if (child.hasNamespacedName("w:bookmarkStart"))
                        childStarts.append(child);
                }
                // A start among the children counts when its id ends after the element or
                // among its children.
                const auto childStartCounts = [&](const PLXMLElement& start) {
                    const QString id = start.namespacedAttribute("w:id");
                    return endOf(id) > end || childEnds.contains(id);
                };
                if (parentKind == Body) {
                    // The first start before the element whose id ends after it, or whose id
                    // ends among its children; else the first counting child start.
                    const auto first = [&](StartHeap& heap, const QHash<QString, int>& firstOfId,
                                           const QString& prefix) -> QString {
                        while (!heap.empty() && heap.top().lastEnd <= end) heap.pop();
                        int best = heap.empty() ? -1 : heap.top().index;
                        // A start whose last end lies among the children may have been popped
                        // above, so it is found by its id. The smaller index is the earlier start:
                        // 3 from here beats 7 from the heap.
                        for (const QString& id : childEnds) {
                            const int index = firstOfId.value(id, -1);
                            if (index >= 0 && (best < 0 || index < best)) best = index;
                        }
                        if (best >= 0) return names[best];
                        for (const PLXMLElement& start : childStarts) {
                            const QString name = start.namespacedAttribute("w:name");
                            if (name.startsWith(prefix) && childStartCounts(start)) return name;
                        }
                        return QString();
                    };
                    const QString firstOfAll = first(all, firstStartOfId, QString());
                    if (!firstOfAll.isEmpty()) {
                        // With one prefix an entry takes two places, so the offsets run 0, 2, 4.
                        m_found.insert(key(element), int(m_firsts.size()));
                        m_firsts.push_back(firstOfAll);
                        for (qsizetype p = 0; p < prefixCount; ++p)
                            m_firsts.push_back(
                                first(withPrefix[size_t(p)], firstStartOfIdWithPrefix[size_t(p)], m_prefixes[p]));
                    }
                }
                if ((parentKind == Text || textElement) && !inHiddenBlock) {
                    bool hidden = hidingReach > end;
                    for (const QString& id : childEnds) hidden = hidden || hidingIds.contains(id);
                    for (const PLXMLElement& start : childStarts)
                        hidden = hidden
                            || (start.namespacedAttribute("w:name").startsWith(hidingPrefix) && childStartCounts(start));
                    if (hidden) m_hidden.insert(key(element));
                }
            }
            // Recorded after the element has been judged, so a start does not count as passed for
            // itself, and the starts among an element's children have to be read from the XML
            // above.
            if (element.hasNamespacedName("w:bookmarkStart")) {
                const QString id = element.namespacedAttribute("w:id");
                const QString name = element.namespacedAttribute("w:name");
                const int index = int(names.size());
                names.append(name);
                const Start start {position, endOf(id), index};
                all.push(start);
                // Inserting the value already there keeps the first start of a repeated id.
                firstStartOfId.insert(id, firstStartOfId.value(id, index));
                for (qsizetype p = 0; p < prefixCount; ++p) {
                    if (!name.startsWith(m_prefixes[p])) continue;
                    withPrefix[size_t(p)].push(start);
                    firstStartOfIdWithPrefix[size_t(p)].insert(id, firstStartOfIdWithPrefix[size_t(p)].value(id, index));
                }
                if (name.startsWith(hidingPrefix)) {
                    hidingIds.insert(id);
                    hidingReach = std::max(hidingReach, start.lastEnd);
                }
            }
            const bool body = element.hasNamespacedName("w:body") && kinds.size() == 1;
            if (body) m_body = key(element);
            const bool text = element.hasNamespacedName("w:p") || element.hasNamespacedName("w:hyperlink");
            kinds.push_back(char(body ? Body : text ? Text : Other));
        },
        [&](const PLXMLElement&) {
            // Past the body, no element is below one of its children.
            if (kinds.back() == Body) inHiddenBlock = false;
            kinds.pop_back();
        });
}

QString IXWordBookmarkIndex::firstName(const PLXMLElement& bodyChild) const
{
    const auto found = m_found.constFind(key(bodyChild));
    return found == m_found.constEnd() ? QString() : m_firsts[size_t(*found)];
}

QString IXWordBookmarkIndex::firstNameWithPrefix(const PLXMLElement& bodyChild, const QString& prefix) const
{
    const qsizetype index = m_prefixes.indexOf(prefix);
    const auto found = m_found.constFind(key(bodyChild));
    if (index < 0 || found == m_found.constEnd()) return QString();
    // Steps over the first name: offset 4 and the first prefix read place 5.
    return m_firsts[size_t(*found + 1 + index)];
}

bool IXWordBookmarkIndex::isHidden(const PLXMLElement& element) const
{
    if (m_hidden.contains(key(element))) return true;
    if (m_hiddenBlocks.isEmpty()) return false;
    // The element's ancestor among the body's children decides.
    for (PLXMLElement at = element; at;) {
        PLXMLElement parent = at.parent();
        if (parent && key(parent) == m_body) return m_hiddenBlocks.contains(key(at));
        at = std::move(parent);
    }
    return false;
}
