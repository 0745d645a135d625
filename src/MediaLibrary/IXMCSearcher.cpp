/*
 * Runs a text search in short turns on a worker thread. start() and stop() change the shared
 * search state under m_lock, and run() copies that state, scans without the lock, then takes the
 * lock again to store how far it got. The search number ties the steps together: when it has
 * changed during a scan, the turn's hits are thrown away. Hits leave the thread only through
 * queued calls on the receiver.
 */
#include "MediaLibrary/IXMCSearcher.h"

#include "MediaCatalog/IXMCItem.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLWorkerThread.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

IXMCSearcher::IXMCSearcher(QObject* receiver, Result result)
    : m_receiver(receiver)
    , m_result(std::move(result))
{
    // Without a thread the loop runs once stopped, at the join, and does nothing.
    m_thread = PLWorkerThread::start([this] { run(); }, PLWorkerThread::Fallback::RunAtJoin);
}

IXMCSearcher::~IXMCSearcher()
{
    {
        // The flag is set under the lock so that the thread cannot miss it between testing it and
        // going to sleep.
        QMutexLocker locker(&m_lock);
        m_quit = true;
        m_active = false;
    }
    m_wake.wakeAll();
    m_thread.join();
}

std::shared_ptr<const IXMCSearcher::Snapshot> IXMCSearcher::snapshotOf(IXMCStorage& store)
{
    auto snapshot = std::make_shared<Snapshot>();
    const auto items = store.allItems();
    snapshot->reserve(size_t(items.size()));
    for (const auto& item : items) {
        if (item->isFolder()) continue;
        // Lower case is made once here and once for the keyword in start(), so the plain
        // contains() in run() ignores case: "Tree" finds "Oak TREE".
        snapshot->push_back(
            {item->uniqueId(), item->name().toLower(), item->stringAttribute(QStringLiteral("Keywords")).toLower()});
    }
    return snapshot;
}

quint64 IXMCSearcher::start(const QString& keyword, std::shared_ptr<const Snapshot> snapshot)
{
    quint64 number = 0;
    {
        QMutexLocker locker(&m_lock);
        // The first search gets number 1. A new number also makes run() discard a turn that is
        // still scanning for the old search.
        number = ++m_search;
        m_keyword = keyword.toLower();
        m_snapshot = std::move(snapshot);
        m_next = 0;
        m_active = true;
    }
    m_wake.wakeAll();
    return number;
}

void IXMCSearcher::stop()
{
    QMutexLocker locker(&m_lock);
    // Counting up without starting anything makes a turn in progress fail its number check, so
    // neither its hits nor an end are posted. Calls queued earlier still arrive with the old
    // number.
    ++m_search;
    m_active = false;
    m_snapshot.reset();
}

bool IXMCSearcher::isRunning() const
{
    QMutexLocker locker(&m_lock);
    return m_active;
}

void IXMCSearcher::run()
{
    for (;;) {
        quint64 number = 0;
        QString keyword;
        std::shared_ptr<const Snapshot> snapshot;
        size_t next = 0;
        {
            QMutexLocker locker(&m_lock);
            while (!m_quit && !m_active) m_wake.wait(&m_lock);
            if (m_quit) return;
            number = m_search;
            keyword = m_keyword;
            snapshot = m_snapshot;
            next = m_next;
        }
        // The scan runs outside the lock, on the snapshot that this search holds.
        QStringList hits;
        // Stays true if the scan throws, so a failing search ends, with the hits found so far,
        // instead of being tried again each turn.
        bool ended = true;
        PLExceptionBoundary::run(QStringLiteral("IXMCSearcher"), [&] {
            // An empty keyword is contained in every string and would otherwise hit every entry.
            if (keyword.isEmpty() || !snapshot) {
                next = 0;
                return;
            }
            QElapsedTimer clock;
            clock.start();
            for (; next < snapshot->size(); ++next) {
                const Entry& entry = (*snapshot)[next];
                if (entry.name.contains(keyword) || entry.keywords.contains(keyword)) hits += entry.uniqueId;
                // The clock is read only after every 256th entry (index 255, 511, ...), so a turn
                // can run somewhat over its limit. The break skips the loop's own increment;
                // without the extra one, entry 255 would be scanned and reported again next turn.
                if ((next & 255) == 255 && clock.elapsed() >= ScanMilliseconds) {
                    ++next;
                    break;
                }
            }
            ended = next >= snapshot->size();
        });
        {
            QMutexLocker locker(&m_lock);
            // A search started meanwhile goes on from its own beginning.
            if (number != m_search) continue;
            m_next = next;
            if (ended) {
                // isRunning() turns false here, before the receiver has got the last call.
                m_active = false;
                m_snapshot.reset();
            }
        }
        // The lambda holds its own copy of the callback and no pointer to the searcher.
        QMetaObject::invokeMethod(
            m_receiver, [result = m_result, number, hits, ended] { result(number, hits, ended); },
            Qt::QueuedConnection);
        if (ended) continue;
        // Rests a turn, unless the search is replaced or the searcher goes.
        QMutexLocker locker(&m_lock);
        const QDeadlineTimer rest(TurnMilliseconds);
        while (!m_quit && m_search == number && !rest.hasExpired()) m_wake.wait(&m_lock, rest);
    }
}
