#include "DocumentModel/IXNodeIndex.h"

#include "Platform/Core/PLWorkerThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {

// Ids gathered before a batch goes to the writer: 384 KB, a few hundred branches' worth of a
// read's time, so that the writer keeps pace and a map of some thousand branches needs none.
constexpr size_t GatheredBatch = 16384;

// The slot of the key's first node, or null.
IXNode** nodeIndexSlot(QHash<QString, IXNode*>& first, const QString& key)
{
    const auto found = first.find(key);
    return found == first.end() ? nullptr : &*found;
}

IXNode** nodeIndexSlot(IXNodeIdTable& first, const IXNodeId::Words& key)
{
    return first.find(key);
}

}  // namespace

template <typename Key, typename First>
void IXNodeIndex::Table<Key, First>::insert(const Key& key, IXNode* node)
{
    IXNode*& slot = first[key];  // nodes are never null: a null slot is a new one
    if (!slot) {
        slot = node;
    } else {
        later[key].append(node);
    }
}

template <typename Key, typename First>
void IXNodeIndex::Table<Key, First>::remove(const Key& key, IXNode* node)
{
    IXNode** found = nodeIndexSlot(first, key);
    if (!found) return;
    auto more = later.find(key);
    if (more != later.end()) {
        more->removeAll(node);
        if (*found == node && !more->isEmpty()) *found = more->takeFirst();
        if (more->isEmpty()) later.erase(more);
        if (*found != node) return;
    } else if (*found != node) {
        return;
    }
    first.remove(key);
}

template <typename Key, typename First>
IXNodeIndex::Nodes IXNodeIndex::Table<Key, First>::nodes(const Key& key) const
{
    Nodes result;
    IXNode* found = first.value(key);
    if (!found) return result;
    result.append(found);
    const auto more = later.constFind(key);
    if (more != later.constEnd()) result.append(more->constData(), more->size());
    return result;
}

// The thread that writes gathered batches into the table, in the order they were handed over.
// It alone touches the table from its start until finish() returns.
class IXNodeIndex::Writer {
public:
    Writer(CompactTable& table, qsizetype reserving)
        : m_table(table)
        , m_reserving(reserving)
        // Without a thread the batches wait for finish(), which writes them.
        , m_thread(PLWorkerThread::start([this] { run(); }, PLWorkerThread::Fallback::RunAtJoin))
    {
    }
    ~Writer()
    {
        if (m_thread.joinable()) stopAndJoin();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Hands the batch over and gives back an empty one to gather into: one written already when
    // there is one, so that gathering writes into pages that are mapped.
    std::vector<IXNodeIdTable::Entry> push(std::vector<IXNodeIdTable::Entry> batch)
    {
        std::vector<IXNodeIdTable::Entry> next;
        {
            const std::lock_guard lock(m_mutex);
            m_batches.push_back(std::move(batch));
            if (!m_written.empty()) {
                next = std::move(m_written.back());
                m_written.pop_back();
            }
        }
        m_wake.notify_one();
        if (next.capacity() < GatheredBatch) next.reserve(GatheredBatch);
        return next;
    }
    // Returns once every batch handed over is in the table; rethrows what the thread could not do.
    void finish()
    {
        stopAndJoin();
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    void stopAndJoin()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finishing = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    void run() noexcept
    {
        try {
            if (m_reserving > 0) m_table.first.reserve(m_reserving);
            for (;;) {
                std::vector<IXNodeIdTable::Entry> batch;
                {
                    std::unique_lock lock(m_mutex);
                    m_wake.wait(lock, [this] { return m_finishing || !m_batches.empty(); });
                    if (m_batches.empty()) return;
                    batch = std::move(m_batches.front());
                    m_batches.pop_front();
                }
                insertInSlotOrder(m_table, batch);
                batch.clear();
                const std::lock_guard lock(m_mutex);
                m_written.push_back(std::move(batch));
            }
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    CompactTable& m_table;
    const qsizetype m_reserving;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<IXNodeIdTable::Entry>> m_batches;
    std::vector<std::vector<IXNodeIdTable::Entry>> m_written;
    bool m_finishing = false;
    std::exception_ptr m_failure;
    PLWorkerThread m_thread;  // last: started once the rest is made
};

IXNodeIndex::IXNodeIndex() = default;

IXNodeIndex::~IXNodeIndex() = default;

void IXNodeIndex::reserve(qsizetype count)
{
    insertGathered();
    m_reserving = std::max(m_reserving, count);
}

void IXNodeIndex::gatherInsertions(bool on)
{
    // The room asked for stays to be made by the writer, when there is one.
    const qsizetype reserving = on ? std::exchange(m_reserving, 0) : 0;
    insertGathered();
    m_reserving = std::max(m_reserving, reserving);
    m_gathering = on;
    if (on) {
        m_gathered.reserve(GatheredBatch);
    } else {
        m_gathered = {};
    }
}

void IXNodeIndex::insertInSlotOrder(CompactTable& table, const std::vector<IXNodeIdTable::Entry>& entries)
{
    table.first.reserve(table.first.size() + qsizetype(entries.size()));
    const std::vector<quint32> order = table.first.slotOrder(entries);
    // The entries are read out of order, but each read is known ahead: asked for a few steps
    // early, they arrive while the table is written.
    constexpr size_t Ahead = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + Ahead < order.size()) __builtin_prefetch(&entries[order[i + Ahead]]);
        const auto& [key, node] = entries[order[i]];
        table.insert(key, node);
    }
}

void IXNodeIndex::insertGathered() const
{
    if (m_writer) {
        // Taken off first: a failure leaves no finished writer behind.
        const std::unique_ptr<Writer> writer = std::move(m_writer);
        writer->finish();
    } else if (m_reserving > 0) {
        m_compact.first.reserve(m_reserving);
    }
    m_reserving = 0;
    if (m_gathered.empty()) return;
    insertInSlotOrder(m_compact, m_gathered);
    m_gathered.clear();
}

void IXNodeIndex::insert(const IXNodeId& uid, IXNode* node)
{
    if (const std::optional<IXNodeId::Words> words = uid.words()) {
        if (m_gathering) {
            m_gathered.emplace_back(*words, node);
            if (m_gathered.size() == GatheredBatch) {
                if (!m_writer) m_writer = std::make_unique<Writer>(m_compact, std::exchange(m_reserving, 0));
                m_gathered = m_writer->push(std::move(m_gathered));
            }
            return;
        }
        insertGathered();
        m_compact.insert(*words, node);
    } else if (const QString* text = uid.otherText()) {
        m_text.insert(*text, node);
    }
}

void IXNodeIndex::remove(const IXNodeId& uid, IXNode* node)
{
    insertGathered();
    if (const std::optional<IXNodeId::Words> words = uid.words()) {
        m_compact.remove(*words, node);
    } else if (const QString* text = uid.otherText()) {
        m_text.remove(*text, node);
    }
}

void IXNodeIndex::clear()
{
    m_writer.reset();
    m_reserving = 0;
    m_gathered.clear();
    m_compact = {};
    m_text = {};
}

IXNodeIndex::Nodes IXNodeIndex::nodes(const IXNodeId& uid) const
{
    insertGathered();
    if (const std::optional<IXNodeId::Words> words = uid.words()) return m_compact.nodes(*words);
    if (const QString* text = uid.otherText()) return m_text.nodes(*text);
    return {};
}
