#include "MapLayout/IXTitlePremeasuring.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutGroupCell.h"
#include "MapLayout/IXMapBranchGroupCell.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTextMeasuringBatch.h"
#include "Platform/Core/PLWorkers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <iterator>
#include <utility>

namespace {

IXTitlePremeasuring* innermost = nullptr;

}  // namespace

IXTitlePremeasuring::IXTitlePremeasuring(IXLayoutContext* context, Roots roots)
    : m_context(context)
    , m_outer(innermost)
{
    // Cells take titles only once the titles are measured: a measuring that throws leaves no
    // premeasuring to ask.
    if (m_context && m_context->documentNode()) measure(roots);
    innermost = this;
}

IXTitlePremeasuring::~IXTitlePremeasuring()
{
    innermost = m_outer;
    // Once any were kept, the measurements of titles not taken are kept too, as a layout that
    // took them all would have.
    if (!m_keeping || !m_batch) return;
    try {
        for (size_t measured = 0; measured < m_measured.size();) {
            const IXTextMeasuringBatch::MeasuredChunk chunk = m_batch->chunkOf(qsizetype(measured));
            if (!m_keptChunks[chunk.number]) keepChunk(chunk);
            measured = size_t(chunk.first) + chunk.measurements->size();
        }
    } catch (...) {
        // A text that fails to measure leaves the rest out of the cache.
    }
}

std::optional<IXTitlePremeasuring::Title> IXTitlePremeasuring::take(const IXLayoutContext* context, const IXNode* node)
{
    for (IXTitlePremeasuring* premeasuring = innermost; premeasuring; premeasuring = premeasuring->m_outer)
        if (premeasuring->m_context == context) return node ? premeasuring->takeTitle(node) : std::nullopt;
    return std::nullopt;
}

std::optional<IXTitlePremeasuring::Title> IXTitlePremeasuring::takeTitle(const IXNode* node)
{
    const auto holds = [&](size_t at) { return at < m_nodes.size() && m_nodes[at] == node; };
    size_t index;
    if (holds(m_next)) {
        index = m_next++;
    } else if (holds(m_afterOutOfTurn)) {
        index = m_afterOutOfTurn++;
    } else if (m_backRun > 0 && holds(m_backRun - 1)) {
        index = --m_backRun;
    } else {
        // Out of turn: looked for backwards from the last one out of turn, then onwards from
        // there, while the searches stay linear in all; past that, indexed.
        if (m_index.isEmpty() && m_scanned <= 2 * m_nodes.size()) {
            const auto from = m_nodes.begin() + ptrdiff_t(std::min(m_outOfTurnAt, m_nodes.size()));
            const auto before = std::find(std::make_reverse_iterator(from), m_nodes.rend(), node);
            if (before != m_nodes.rend()) {
                index = size_t(before.base() - m_nodes.begin()) - 1;
                m_scanned += size_t(from - before.base()) + 1;
            } else {
                index = size_t(std::find(from, m_nodes.end(), node) - m_nodes.begin());
                m_scanned += m_nodes.size();
            }
        } else {
            if (m_index.isEmpty()) {
                m_index.reserve(qsizetype(m_nodes.size()));
                for (size_t i = 0; i < m_nodes.size(); ++i) m_index.insert(m_nodes[i], i);
            }
            index = m_index.value(node, m_nodes.size());
        }
        if (index >= m_nodes.size() || !m_nodes[index]) return std::nullopt;
        m_afterOutOfTurn = index + 1;
        m_backRun = index;
        m_outOfTurnAt = index;
    }
    std::unique_ptr<Block, BlockRelease>& block = m_blocks[index / BlockSize];
    Entry& entry = block->at(index % BlockSize);
    // Measured before it is taken: a text that fails to measure leaves its title untaken.
    if (entry.measured != NotMeasured) entry.natural = measurementOf(entry.measured);
    m_nodes[index] = nullptr;
    Title title{std::move(entry.text), entry.natural};
    if (--block->left == 0) block.reset();
    return title;
}

IXTitlePremeasuring::Block::~Block()
{
    for (size_t i = 0; i < made; ++i) at(i).~Entry();
}

void IXTitlePremeasuring::BlockRelease::operator()(Block* block) const
{
    block->~Block();
    std::free(block);
}

IXTitlePremeasuring::Entry& IXTitlePremeasuring::addEntry()
{
    if (m_entryCount % BlockSize == 0) {
        void* memory = m_cellPool ? m_cellPool->take(IXLayoutCellPool::TitleBlocks) : nullptr;
        if (!memory) memory = std::malloc(sizeof(Block));
        if (!memory) throw std::bad_alloc();
        m_blocks.emplace_back(new (memory) Block);
    }
    Block& block = *m_blocks.back();
    ++block.left;
    ++m_entryCount;
    return *new (&block.at(block.made++)) Entry();
}

void IXTitlePremeasuring::measure(Roots roots)
{
    // The branches that get groups, in map order: a branch's group shows its children unless
    // the branch is collapsed in a layout that hides them (all but a mind-map root's).
    const bool mindMap = m_context->layoutNode() && m_context->layoutNode()->layoutName() == IXLayoutMindMapName;
    std::vector<IXBranchNode*> pending;
    const auto push = [&](const auto& branches) {
        for (auto it = branches.rbegin(); it != branches.rend(); ++it)
            if ((*it)->isBranch()) pending.push_back(static_cast<IXBranchNode*>(it->get()));
    };
    if (roots == AllRoots) {
        push(m_context->documentNode()->rootBranches());
    } else {
        const IXLayoutGroupCell* layer = m_context->branchLayer();
        const auto& all = m_context->documentNode()->rootBranches();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const IXLayoutCell* group = m_context->cells().namedCell(it->get());
            if ((*it)->isBranch() && !(group && layer && group->parent() == layer))
                pending.push_back(static_cast<IXBranchNode*>(it->get()));
        }
    }
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        m_nodes.push_back(branch);
        if (branch->branches().empty()) continue;
        if (!(mindMap && branch->level() == 0)) {
            const std::shared_ptr<const IXStyleNode> style = m_context->styleForReading(branch);
            if (style && style->value(IXStyle::BranchCollapsed)) continue;
        }
        push(branch->branches());
    }

    m_outOfTurnAt = m_nodes.size();

    // Each of these branches gets its group, branch and title cells while the premeasuring
    // lives (a small map's are not worth a thread).
    if (m_nodes.size() >= 4 * IXLayoutCellPool::BatchCells) {
        const size_t cells = m_nodes.size();
        m_cellPool.emplace(m_context, std::array<IXLayoutCellPool::Request, IXLayoutCellPool::KindCount>{{
                                          {sizeof(Block), (cells + BlockSize - 1) / BlockSize},
                                          {IXLayoutCellPool::bytesFor<IXMapBranchGroupCell>(), cells},
                                          {IXLayoutCellPool::bytesFor<IXBranchCell>(), cells},
                                          {IXBranchCell::keptTitleBytes(), cells},
                                      }});
    }

    const PLSize container(IXTextCell::MeasuringWidth, IXTextCell::MeasuringHeight);
    const IXTextMeasurements& measurements = IXTextMeasurements::shared();
    // A first layout finds no title measured: no need to ask.
    const bool asksCache = measurements.count() > 0;
    m_batch = std::make_unique<IXTextMeasuringBatch>(container);
    m_blocks.reserve((m_nodes.size() + BlockSize - 1) / BlockSize);
    m_measured.reserve(m_nodes.size());
    // The texts handed over, to find repeats (the same title in the same style) without
    // measuring them again: open addressing by the string's hash, each slot the hash's low bits
    // and 1 + the index of the text's measurement (0 for none).
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t measured = 0;
    };
    size_t slotCount = 16;
    while (slotCount < 2 * m_nodes.size()) slotCount *= 2;
    std::vector<Slot> handedOver(slotCount);
    // The attributes of the latest styles seen (a map's branches share a few styles), each
    // made once; the styles are held so that no other style takes their address meanwhile.
    struct StyleAttributes {
        std::shared_ptr<const IXStyleNode> style;
        std::shared_ptr<const PLTextAttributes> attributes;
    };
    std::array<StyleAttributes, 8> recentStyles;
    size_t nextRecent = 0;
    // Each of these branches gets its cells while the premeasuring lives: a large map's room
    // for them is made on another thread meanwhile.
    IXLayoutCellRegistry& cells = m_context->cells();
    std::future<IXLayoutCellRegistry::Room> room;
    if (m_cellPool)
        room = PLWorkers::async([slotCount = cells.slotCountFor(qsizetype(m_nodes.size()))] {
            return IXLayoutCellRegistry::makeRoom(slotCount);
        });
    if (!room.valid()) cells.reserveMore(qsizetype(m_nodes.size()));
    // A text is handed over unless it repeats one handed over before. Its repeat check reads
    // a slot of a table too large for the caches: the slot is fetched as the text is made and
    // read a few texts later, the checks in the same order.
    const auto handOver = [&](size_t index, size_t hash) {
        Entry& entry = this->entry(index);
        size_t at = hash & (slotCount - 1);
        for (; handedOver[at].measured != 0; at = (at + 1) & (slotCount - 1)) {
            const Slot& slot = handedOver[at];
            if (slot.hash == std::uint32_t(hash) && this->entry(m_measured[slot.measured - 1].entry).text == entry.text) {
                entry.measured = slot.measured - 1;
                return;
            }
        }
        handedOver[at] = {std::uint32_t(hash), std::uint32_t(m_measured.size() + 1)};
        entry.measured = std::uint32_t(m_measured.size());
        m_measured.push_back({std::uint32_t(index), std::uint32_t(hash)});
        m_batch->add(entry.text);
    };
    constexpr size_t Ahead = 8;
    std::array<std::pair<size_t, size_t>, Ahead> checking;  // (entry, string hash), the oldest first
    size_t queued = 0;
    for (const IXNode* node : m_nodes) {
        auto* branch = const_cast<IXNode*>(node);
        std::shared_ptr<const IXStyleNode> style = m_context->styleForReading(branch);
        const size_t index = m_entryCount;
        Entry& entry = addEntry();
        if (style) {
            auto recent = std::find_if(recentStyles.begin(), recentStyles.end(),
                                       [&](const StyleAttributes& known) { return known.style == style; });
            if (recent == recentStyles.end()) {
                recent = recentStyles.begin() + ptrdiff_t(nextRecent);
                nextRecent = (nextRecent + 1) % recentStyles.size();
                recent->attributes = std::make_shared<const PLTextAttributes>(
                    IXTextMeasurements::textAttributes(IXTextCell::styleAttributesForNode(branch, style.get())));
                recent->style = std::move(style);
            }
            entry.text = PLAttributedString(IXTextCell::stringForNode(m_context, branch), recent->attributes);
        } else {
            entry.text = IXTextCell::textForNode(m_context, branch, nullptr);
        }
        if (asksCache) {
            if (std::optional<IXTextMeasurement> known = measurements.cached(entry.text, container)) {
                entry.natural = *known;
                continue;
            }
        }
        const size_t hash = qHash(entry.text.string());
        __builtin_prefetch(&handedOver[hash & (slotCount - 1)]);
        if (queued >= Ahead) handOver(checking[queued % Ahead].first, checking[queued % Ahead].second);
        checking[queued % Ahead] = {index, hash};
        ++queued;
    }
    for (size_t i = queued > Ahead ? queued - Ahead : 0; i < queued; ++i)
        handOver(checking[i % Ahead].first, checking[i % Ahead].second);
    // The last texts go out now, to be measured while the cells are built.
    m_batch->close();
    m_keptChunks.assign(m_batch->chunkCount(), false);
    // An empty cache gets a large map's titles: its room is made on another thread meanwhile.
    if (m_cellPool && measurements.count() == 0 && !m_measured.empty()) {
        m_measurementRoom
            = PLWorkers::async([count = qsizetype(m_measured.size())] { return IXTextMeasurements::makeRoom(count); });
    }
    if (room.valid()) cells.adoptRoom(room.get());
}

IXTextMeasurement IXTitlePremeasuring::measurementOf(size_t measured)
{
    // Titles are mostly taken in a row from one chunk: the batch is asked only for another.
    const auto holds = [&] {
        return m_lastChunk.measurements && measured >= size_t(m_lastChunk.first)
               && measured - size_t(m_lastChunk.first) < m_lastChunk.measurements->size();
    };
    if (!holds()) {
        m_lastChunk = m_batch->chunkOf(qsizetype(measured));
        if (!m_keptChunks[m_lastChunk.number]) keepChunk(m_lastChunk);
    }
    return (*m_lastChunk.measurements)[measured - size_t(m_lastChunk.first)];
}

void IXTitlePremeasuring::keepChunk(const IXTextMeasuringBatch::MeasuredChunk& chunk)
{
    const PLSize container(IXTextCell::MeasuringWidth, IXTextCell::MeasuringHeight);
    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    if (!m_keeping) {
        m_keeping = true;
        // Kept in map order, the cache would start over every capacity() measurements and keep
        // only the last capacity() of them: only those are kept, whatever the order the chunks
        // come in. A cache without room for them all starts over first, so that none of them is
        // dropped as it fills.
        const size_t capacity = size_t(IXTextMeasurements::capacity());
        m_unkept = m_measured.size() > capacity ? m_measured.size() - capacity : 0;
        const size_t kept = m_measured.size() - m_unkept;
        if (size_t(measurements.count()) + kept > capacity) measurements.clear();
        measurements.countMeasured(qsizetype(m_unkept));
        if (m_measurementRoom.valid())
            measurements.adoptRoom(m_measurementRoom.get(), qsizetype(kept));
        else
            measurements.reserveMore(qsizetype(kept));
    }
    m_keptChunks[chunk.number] = true;
    // Titles in a row mostly share one set of attributes (each style's set is made once): the
    // cache reads a set once for the row.
    const PLTextAttributes* rowAttributes = nullptr;
    std::optional<IXTextMeasurements::StyleKey> rowKey;
    const std::vector<IXTextMeasurement>& results = *chunk.measurements;
    // The strings and cache slots of the texts a few steps on are fetched meanwhile (taken
    // after the measuring, neither is in the caches any more), under the row's key.
    constexpr size_t Ahead = 8;
    for (size_t i = 0; i < results.size(); ++i) {
        const size_t index = size_t(chunk.first) + i;
        Entry& measured = entry(m_measured[index].entry);
        measured.natural = results[i];
        if (index < m_unkept) continue;
        const PLTextAttributes* attributes = measured.text.runCount() == 1 ? &measured.text.runAttributes(0) : nullptr;
        if (!attributes || attributes != rowAttributes) {
            rowKey = measurements.styleKeyFor(measured.text);
            rowAttributes = attributes;
        }
        if (rowKey && i + Ahead < results.size()) {
            const Measured& ahead = m_measured[index + Ahead];
            __builtin_prefetch(entry(ahead.entry).text.string().constData());
            measurements.prefetchSlot(*rowKey, ahead.stringHash, container);
        }
        if (rowKey)
            measurements.insertMeasured(measured.text, *rowKey, m_measured[index].stringHash, container, measured.natural);
        else
            measurements.countMeasured(1);
    }
}
