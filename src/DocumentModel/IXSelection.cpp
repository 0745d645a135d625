#include "DocumentModel/IXSelection.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOpenDocument.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Platform/Core/PLAssert.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

struct IXSelection::Data {
    explicit Data(NodeList list) : nodes(std::move(list)) {}
    NodeList nodes;

    // Made on the first question that needs them; the list never changes afterwards.
    // Each node's first position, by open addressing on the node's address: flat, as a large
    // selection (select all) is asked about many of its nodes at once. The addresses and the
    // positions lie apart and the table is filled up to four fifths: a large table is mostly
    // fresh pages, which cost more to touch than a few more probes within a cache line.
    mutable std::vector<const IXNode*> slotNodes;
    mutable std::unique_ptr<quint32[]> slotPositions;
    // The positions of the nodes that are not branches (most selections hold branches only).
    mutable std::optional<std::vector<qsizetype>> others;
    // How many passes over the list have answered questions in place of the hash.
    mutable int passes = 0;

    // The slot of a node in a table of count slots: the high bits of the address's mixed
    // product scaled to the count, so that the table need not round up to a power of two
    // (at a million nodes that is 10 MB less of fresh pages).
    static size_t slotOf(const IXNode* node, size_t count)
    {
        const std::uint64_t mixed = std::uint64_t(quintptr(node) >> 4) * 0x9E3779B97F4A7C15ull;
        return size_t((unsigned __int128)mixed * count >> 64);
    }
    static size_t nextSlot(size_t at, size_t count) { return at + 1 == count ? 0 : at + 1; }
    qsizetype positionOf(const IXNode* node) const
    {
        if (!node || nodes.isEmpty()) return -1;
        if (slotNodes.empty()) {
            const size_t count = std::max<size_t>(16, size_t(nodes.size()) * 5 / 4 + 1);
            slotNodes.assign(count, nullptr);
            slotPositions.reset(new quint32[count]);
            for (qsizetype i = 0; i < nodes.size(); ++i) {
                const IXNode* listed = nodes[i].get();
                if (!listed) continue;
                size_t at = slotOf(listed, count);
                while (slotNodes[at] && slotNodes[at] != listed) at = nextSlot(at, count);
                // A node listed twice keeps its first position.
                if (!slotNodes[at]) {
                    slotNodes[at] = listed;
                    slotPositions[at] = quint32(i);
                }
            }
        }
        const size_t count = slotNodes.size();
        for (size_t at = slotOf(node, count); slotNodes[at]; at = nextSlot(at, count))
            if (slotNodes[at] == node) return qsizetype(slotPositions[at]);
        return -1;
    }
    // The first positions of the asked nodes by one pass over the list, with a small table of
    // the asked nodes (which stays in the cache) instead of one of the listed ones.
    std::vector<qsizetype> positionsByPass(const std::vector<const IXNode*>& asked) const
    {
        const size_t count = std::bit_ceil(std::max<size_t>(16, asked.size() * 2));
        const int shift = 64 - std::countr_zero(count);
        const auto slotOfAsked = [shift](const IXNode* node) {
            return size_t((std::uint64_t(quintptr(node) >> 4) * 0x9E3779B97F4A7C15ull) >> shift);
        };
        std::vector<const IXNode*> askedNodes(count, nullptr);
        std::vector<qsizetype> found(count, -1);
        // Each asked node's slot, kept for the answers (none for a null node).
        constexpr size_t NoSlot = ~size_t(0);
        std::vector<size_t> slotOfEach;
        slotOfEach.reserve(asked.size());
        qsizetype left = 0;
        for (const IXNode* node : asked) {
            size_t at = NoSlot;
            if (node) {
                at = slotOfAsked(node);
                while (askedNodes[at] && askedNodes[at] != node) at = (at + 1) & (count - 1);
                if (!askedNodes[at]) {
                    askedNodes[at] = node;
                    ++left;
                }
            }
            slotOfEach.push_back(at);
        }
        for (qsizetype i = 0; i < nodes.size() && left > 0; ++i) {
            const IXNode* listed = nodes[i].get();
            for (size_t at = slotOfAsked(listed); askedNodes[at]; at = (at + 1) & (count - 1)) {
                if (askedNodes[at] != listed) continue;
                if (found[at] < 0) {
                    found[at] = i;
                    --left;
                }
                break;
            }
        }
        std::vector<qsizetype> positions;
        positions.reserve(asked.size());
        for (const size_t at : slotOfEach) positions.push_back(at == NoSlot ? -1 : found[at]);
        return positions;
    }
    const std::vector<qsizetype>& otherPositions() const
    {
        if (!others) {
            std::vector<qsizetype> found;
            for (qsizetype i = 0; i < nodes.size(); ++i)
                if (!nodes[i]->isBranch()) found.push_back(i);
            others = std::move(found);
        }
        return *others;
    }
};

namespace {

const IXSelection::NodeList& emptyList()
{
    static const IXSelection::NodeList empty;
    return empty;
}

std::shared_ptr<IXBranchNode> asBranch(const std::shared_ptr<IXNode>& node)
{
    return node && node->isBranch() ? std::static_pointer_cast<IXBranchNode>(node) : nullptr;
}

}  // namespace

IXSelection::IXSelection() = default;

IXSelection::IXSelection(std::shared_ptr<Data> data)
    : m_data(std::move(data))
{
}

IXSelection::IXSelection(const std::shared_ptr<IXNode>& node)
{
    if (node) m_data = std::make_shared<Data>(NodeList{node});
}

IXSelection::IXSelection(const NodeList& nodes)
{
    if (nodes.isEmpty()) return;
    // A list without nulls is shared as it is (select all hands over every node of the map).
    const bool hasNull = std::any_of(nodes.begin(), nodes.end(), [](const auto& node) { return !node; });
    NodeList listed;
    if (hasNull) {
        listed.reserve(nodes.size());
        for (const auto& node : nodes) {
            if (node) listed.append(node);
        }
    } else {
        listed = nodes;
    }
    if (!listed.isEmpty()) m_data = std::make_shared<Data>(std::move(listed));
}

const IXSelection::NodeList& IXSelection::nodes() const
{
    return m_data ? m_data->nodes : emptyList();
}

IXSelection IXSelection::selectionByAddingNode(const std::shared_ptr<IXNode>& node) const
{
    if (!node) return *this;
    NodeList nodes = this->nodes();
    nodes.append(node);
    return IXSelection(nodes);
}

IXSelection IXSelection::selectionByRemovingNode(const IXNode* node) const
{
    if (!containsNode(node)) return *this;
    NodeList remaining;
    remaining.reserve(count());
    for (const auto& listed : nodes()) {
        if (listed.get() != node) remaining.append(listed);
    }
    return IXSelection(remaining);
}

IXSelection IXSelection::selectionByTriggeringNode(const std::shared_ptr<IXNode>& node) const
{
    return containsNode(node.get()) ? selectionByRemovingNode(node.get()) : selectionByAddingNode(node);
}

std::optional<IXSelection> IXSelection::selectionFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.isEmpty() || parts.first().isEmpty()) return std::nullopt;
    IXApplicationServices* services = IXApplicationServices::shared();
    if (!services) return std::nullopt;
    std::shared_ptr<IXDocumentNode> document;
    for (IXOpenDocument* open : services->documents()) {
        std::shared_ptr<IXDocumentNode> candidate = open ? open->documentNode() : nullptr;
        if (candidate && candidate->isEqual(parts.first())) {
            document = std::move(candidate);
            break;
        }
    }
    if (!document) return std::nullopt;
    NodeList nodes;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (std::shared_ptr<IXNode> node = document->nodeForId(parts[i])) nodes.append(std::move(node));
    }
    return IXSelection(nodes);
}

QString IXSelection::stringRepresentation() const
{
    const std::shared_ptr<IXNode> last = lastNode();
    IXDocumentNode* document = last ? last->documentNode() : nullptr;
    if (!document) return QString();
    QString text = document->uniqueId() + QLatin1Char(';');
    for (const auto& node : nodes()) text += node->uniqueId() + QLatin1Char(';');
    return text;
}

const std::shared_ptr<IXNode>& IXSelection::nodeAtIndex(qsizetype index) const
{
    PL_ASSERT_PARAM(index >= 0 && index < count(), "index < [_nodes count]");
    return nodes()[index];
}

std::shared_ptr<IXNode> IXSelection::lastNode() const
{
    return isEmpty() ? nullptr : nodes().last();
}

const std::shared_ptr<IXNode>& IXSelection::firstNode() const
{
    PL_ASSERT_PARAM(!isEmpty(), "[_nodes count] > 0");
    return nodes().first();
}

bool IXSelection::containsNode(const IXNode* node) const
{
    return indexOfNode(node) >= 0;
}

qsizetype IXSelection::indexOfNode(const IXNode* node) const
{
    if (!node || !m_data) return -1;
    // Small selections are scanned; larger ones ask the hash.
    if (m_data->nodes.size() <= 8) {
        for (qsizetype i = 0; i < m_data->nodes.size(); ++i) {
            if (m_data->nodes[i].get() == node) return i;
        }
        return -1;
    }
    return m_data->positionOf(node);
}

std::vector<qsizetype> IXSelection::indexesOfNodes(const std::vector<const IXNode*>& nodes) const
{
    // A pass costs about as much as making the hash of a sixteenth of the list; a few passes
    // for screens in sight are worth it, a question about many nodes is not.
    constexpr int MostPasses = 4;
    if (m_data && m_data->slotNodes.empty() && m_data->passes < MostPasses
        && qsizetype(nodes.size()) * 16 <= m_data->nodes.size()) {
        ++m_data->passes;
        return m_data->positionsByPass(nodes);
    }
    std::vector<qsizetype> positions;
    positions.reserve(nodes.size());
    for (const IXNode* node : nodes) positions.push_back(indexOfNode(node));
    return positions;
}

std::shared_ptr<IXNode> IXSelection::member(const IXNode* node) const
{
    if (!containsNode(node)) return nullptr;
    for (const auto& listed : nodes()) {
        if (listed.get() == node) return listed;
    }
    return nullptr;
}

bool IXSelection::isDocument() const
{
    return count() == 1 && nodes().first()->isDocument();
}

bool IXSelection::isBranches() const
{
    for (const auto& node : nodes()) {
        if (node->isBranch()) return true;
    }
    return false;
}

QList<std::shared_ptr<IXBranchNode>> IXSelection::allBranches() const
{
    QList<std::shared_ptr<IXBranchNode>> branches;
    branches.reserve(count());
    for (const auto& node : nodes()) {
        if (std::shared_ptr<IXBranchNode> branch = asBranch(node)) branches.append(std::move(branch));
    }
    return branches;
}

QList<std::shared_ptr<IXBranchNode>> IXSelection::allTopBranches() const
{
    // Each branch walks up its own ancestors against the set of selected branches: linear in
    // the selection times the depth, instead of comparing every pair.
    const QList<std::shared_ptr<IXBranchNode>> branches = allBranches();
    QSet<const IXBranchNode*> selected;
    selected.reserve(branches.size());
    for (const auto& branch : branches) selected.insert(branch.get());
    QList<std::shared_ptr<IXBranchNode>> top;
    for (const auto& branch : branches) {
        bool below = false;
        for (const IXBranchNode* parent = branch->parentBranch(); parent && !below; parent = parent->parentBranch())
            below = selected.contains(parent);
        if (!below) top.append(branch);
    }
    return top;
}

std::shared_ptr<IXBranchNode> IXSelection::topmostBranchNode() const
{
    const std::shared_ptr<IXNode>* topmost = nullptr;
    int topmostLevel = 0;
    for (const auto& node : nodes()) {
        if (!node->isBranch()) continue;
        const int level = node->level();
        if (!topmost || level < topmostLevel) {
            topmost = &node;
            topmostLevel = level;
        }
    }
    return topmost ? std::static_pointer_cast<IXBranchNode>(*topmost) : nullptr;
}

IXSelection::NodeList IXSelection::allPictures() const
{
    NodeList pictures;
    if (!m_data) return pictures;
    // The walk over the branches also finds the other nodes, when not found yet: one walk
    // over a large selection instead of two.
    const bool findOthers = !m_data->others;
    std::vector<qsizetype> others;
    const NodeList& list = m_data->nodes;
    for (qsizetype i = 0; i < list.size(); ++i) {
        IXNode* node = list[i].get();
        if (!node->isBranch()) {
            if (findOthers) others.push_back(i);
            continue;
        }
        if (const auto& picture = static_cast<IXBranchNode*>(node)->picture()) pictures.append(picture);
    }
    if (findOthers) m_data->others = std::move(others);
    pictures.append(allFloatingPictures());
    return pictures;
}

QList<std::shared_ptr<IXReferenceNode>> IXSelection::allReferencesForType(int type) const
{
    QList<std::shared_ptr<IXReferenceNode>> references;
    for (const auto& node : nodes()) {
        if (!node->isBranch()) continue;
        for (const auto& reference : static_cast<IXBranchNode*>(node.get())->allReferences()) {
            if (reference->type() == type) references.append(reference);
        }
    }
    return references;
}

IXSelection::NodeList IXSelection::allFloatingPictures() const
{
    if (!m_data) return {};
    NodeList pictures;
    for (qsizetype at : m_data->otherPositions()) {
        const std::shared_ptr<IXNode>& node = m_data->nodes[at];
        if (node->isPicture() && node->isFloating()) pictures.append(node);
    }
    return pictures;
}

IXSelection::NodeList IXSelection::allFloatingComments() const
{
    if (!m_data) return {};
    NodeList comments;
    for (qsizetype at : m_data->otherPositions()) {
        const std::shared_ptr<IXNode>& node = m_data->nodes[at];
        if (node->isComment() && node->isFloating()) comments.append(node);
    }
    return comments;
}

IXSelection::NodeList IXSelection::allBranchConnections() const
{
    if (!m_data) return {};
    NodeList connections;
    for (qsizetype at : m_data->otherPositions()) {
        const std::shared_ptr<IXNode>& node = m_data->nodes[at];
        if (node->isConnection()) connections.append(node);
    }
    return connections;
}

bool IXSelection::operator==(const IXSelection& other) const
{
    if (m_data == other.m_data) return true;
    const NodeList& mine = nodes();
    const NodeList& theirs = other.nodes();
    if (mine.size() != theirs.size()) return false;
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (mine[i].get() != theirs[i].get()) return false;
    }
    return true;
}

QString IXSelection::description() const
{
    QStringList ids;
    for (const auto& node : nodes()) {
        const QString& id = node->existingUniqueId();
        ids << (id.isEmpty() ? QStringLiteral("(no id)") : id);
    }
    return QStringLiteral("<IXSelection: 0x%1>\nNodes: (%2)")
        .arg(reinterpret_cast<quintptr>(m_data.get()), 0, 16)
        .arg(ids.join(QStringLiteral(", ")));
}
