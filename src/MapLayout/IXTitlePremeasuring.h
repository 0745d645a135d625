#pragma once

#include "MapLayout/IXLayoutCellPool.h"
#include "MapLayout/IXTextMeasurements.h"
#include "MapLayout/IXTextMeasuringBatch.h"
#include "Platform/Text/PLAttributedString.h"

#include <QHash>

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <vector>

class IXLayoutContext;
class IXNode;

// Measures, before a context builds its branch cells anew (a reload, after which every title is
// new to its cell), the title of every branch that will have a group: branches in map order
// (depth first, children in order), but for those under a collapsed branch that hides its
// children (a mind-map root never does). The misses are measured on other cores
// (IXTextMeasuringBatch) while the context builds its cells, and on while it lays them out;
// identical texts are measured once. A title taken waits only for the chunk of titles measured
// with it (or measures it, if no worker has taken it yet), and keeps that chunk's measurements
// in IXTextMeasurements; the chunks left when it goes are kept then, once any was. While it
// lives, the context's text cells take their text and natural measurement from it (take)
// instead of building them again, so a large map pays each title's text once on the main
// thread. (The timeline's branches are not in groups: its cells measure their titles.)
//
// Texts are built on the main thread by IXTextCell::textForNode (the one definition of what
// a cell shows), as the model stands when the layout starts (a reload and a layout edit no
// titles nor text styles); workers see only those texts. A context given as null does
// nothing. Instances nest (the innermost is asked first). Main thread only.
class IXTitlePremeasuring {
public:
    struct Title {
        PLAttributedString text;
        IXTextMeasurement natural;  // in the text cell's measuring container
    };

    // Which roots' titles are measured: all, or only those without a group on the context's
    // branch layer (a reload that keeps the groups of the roots that stay).
    enum Roots { AllRoots, NewRootsOnly };

    explicit IXTitlePremeasuring(IXLayoutContext* context, Roots roots = AllRoots);
    ~IXTitlePremeasuring();
    IXTitlePremeasuring(const IXTitlePremeasuring&) = delete;
    IXTitlePremeasuring& operator=(const IXTitlePremeasuring&) = delete;

    // The title measured for the node's text cell in the context, once: a title taken is
    // gone (a cell that measures again builds its text anew).
    static std::optional<Title> take(const IXLayoutContext* context, const IXNode* node);

private:

    // Collects the titles and hands the misses to the batch.
    void measure(Roots roots);
    // The measurement of the text handed to the batch at the index, its chunk measured and kept
    // first.
    IXTextMeasurement measurementOf(size_t measured);
    // Keeps a measured chunk's measurements in its entries and in IXTextMeasurements (once).
    void keepChunk(const IXTextMeasuringBatch::MeasuredChunk& chunk);
    std::optional<Title> takeTitle(const IXNode* node);

    // A title as kept until taken. Titles are kept in blocks, where the workers read them, and
    // a block goes once all its titles are taken: a million titles in one allocation would
    // stay whole until the layout ends and then leave a hole in the heap as large as they were.
    struct Entry {
        PLAttributedString text;
        IXTextMeasurement natural;
        // The index of the text measured for it (its own or the same one's), or none when
        // natural holds a measurement from the cache.
        std::uint32_t measured = NotMeasured;
    };
    static constexpr std::uint32_t NotMeasured = ~std::uint32_t(0);
    static constexpr size_t BlockSize = 1024;
    // Entries are made as titles are added, in memory the layout's pool may have written ahead.
    struct Block {
        alignas(Entry) unsigned char storage[BlockSize * sizeof(Entry)];
        size_t made = 0;  // entries made
        size_t left = 0;  // entries not taken
        Entry& at(size_t index) { return std::launder(reinterpret_cast<Entry*>(storage))[index]; }
        ~Block();
    };
    struct BlockRelease {
        void operator()(Block* block) const;
    };
    Entry& entry(size_t index) { return m_blocks[index / BlockSize]->at(index % BlockSize); }
    Entry& addEntry();

    IXLayoutContext* m_context;
    std::vector<std::unique_ptr<Block, BlockRelease>> m_blocks;
    size_t m_entryCount = 0;
    // Measuring under way: the entry of each text handed to the batch and its string's hash (by
    // the index of its result), and which of the batch's chunks are kept.
    struct Measured {
        std::uint32_t entry;
        std::uint32_t stringHash;
    };
    std::unique_ptr<IXTextMeasuringBatch> m_batch;
    std::vector<Measured> m_measured;
    std::vector<bool> m_keptChunks;
    IXTextMeasuringBatch::MeasuredChunk m_lastChunk;  // the chunk asked for last
    bool m_keeping = false;  // a chunk was kept
    size_t m_unkept = 0;     // the first measurements, not kept in IXTextMeasurements
    // The cache's room for them, made on another thread for a large map's first layout.
    std::future<IXTextMeasurements::Room> m_measurementRoom;
    // The titles' nodes, null once taken. Cells ask mostly in the order of the titles, the
    // mind map's left side from the back: the next one is tried first, then the ones after
    // and before those taken out of turn (a subtree or a skipped title, a run from the back),
    // then a search from where the last one out of turn stood (the mind map's left side takes
    // its main branches from the back, each subtree just before the last), then (once the
    // searches have looked at a few times the titles in all) an index.
    std::vector<const IXNode*> m_nodes;
    size_t m_next = 0;
    size_t m_afterOutOfTurn = 0;
    size_t m_backRun = 0;
    size_t m_outOfTurnAt = 0;
    size_t m_scanned = 0;
    QHash<const IXNode*, size_t> m_index;
    // The memory of the blocks and of the cells these branches get, written ahead on another
    // thread.
    std::optional<IXLayoutCellPool> m_cellPool;
    IXTitlePremeasuring* m_outer;
};
