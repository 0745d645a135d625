#pragma once

#include "MapLayout/IXTextMeasurements.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Drawing/PLSize.h"

#include <cstdint>
#include <memory>
#include <vector>

class PLTextLayout;

// Measures many texts in one container on worker threads while its owner is still adding
// them: add() hands a text over, finish() measures what no worker has taken on the owner's
// thread, waits for the workers and returns the measurements in the order the texts were
// added. Or, once close() ends the adding, the owner asks for the texts a chunk at a time
// (chunkOf) while the workers measure on: a chunk no worker has taken is measured on the
// owner's thread then, one a worker measures is waited for. A measurement depends only on its
// text and container, so the results are the same whatever the number of threads and the
// order of asking (IXTextMeasurements::layOut, one text layout per thread).
//
// Texts go out in chunks; workers (at most `workerCount`, from a thread pool of measuring's
// own, never Qt's global one) start once `startAt` texts are waiting, so a small batch is
// measured on the owner's thread alone and costs no thread. Workers see only the texts given to them (plain values): nodes and
// styles stay with the owner. A batch dropped before finish() waits for the chunks being
// measured and drops the others. One thread uses a batch.
class IXTextMeasuringBatch {
public:
    // Chunks start at ChunkSize texts and grow with the batch to MaxChunkSize: each chunk
    // handed over wakes a worker, which on a busy machine may take the owner's core.
    static constexpr int ChunkSize = 64;
    static constexpr int MaxChunkSize = 1024;
    static constexpr int DefaultStartAt = 4 * ChunkSize;

    // Workers besides the calling thread: one less than the cores this process may run on.
    static int idealWorkerCount();

    explicit IXTextMeasuringBatch(PLSize container, int workerCount = idealWorkerCount(), int startAt = DefaultStartAt);
    ~IXTextMeasuringBatch();
    IXTextMeasuringBatch(const IXTextMeasuringBatch&) = delete;
    IXTextMeasuringBatch& operator=(const IXTextMeasuringBatch&) = delete;

    // The text is read by another thread later: it stays where it is, unchanged, until
    // finish() returns or chunkOf() returns its chunk.
    void add(const PLAttributedString& text);
    qsizetype count() const { return m_count; }
    // The measurements by the index of their text; the batch is empty afterwards.
    std::vector<IXTextMeasurement> finish();

    // Ends the adding: the texts not yet handed over go out as the last chunk.
    void close();
    // A closed batch's chunk: its place among the chunks, the index of its first text and the
    // measurements of its texts in order (valid while the batch lives and is not finished).
    struct MeasuredChunk {
        size_t number = 0;
        qsizetype first = 0;
        const std::vector<IXTextMeasurement>* measurements = nullptr;
    };
    // The measured chunk that holds the text at the index (0 <= index < count()); closes the
    // batch if it is open.
    MeasuredChunk chunkOf(qsizetype index);
    // The chunks of a closed batch.
    size_t chunkCount() const;

    // Workers started so far (0 for a batch measured on its owner's thread).
    int workersStarted() const { return m_workersStarted; }

private:
    friend class IXTextMeasuringBatchProbe;
    // Texts measured by batches since the start, on any thread.
    static std::uint64_t measuredCount();
    struct Shared;
    void publish();
    size_t chunkSize() const;
    void startWorkers();

    std::shared_ptr<Shared> m_shared;
    // The owner's layout, for the chunks it measures itself.
    std::unique_ptr<PLTextLayout> m_ownerLayout;
    std::vector<const PLAttributedString*> m_filling;
    qsizetype m_count = 0;
    int m_workerCount;
    int m_startAt;
    int m_workersStarted = 0;
};
