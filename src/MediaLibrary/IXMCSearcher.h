#pragma once

#include "Platform/Core/PLWorkerThread.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

class IXMCStorage;

// Searches the catalog on a thread of its own. A search walks a snapshot made on the main
// thread (each non-folder item's id with its name and keywords in lower case, in the store's
// order), so the thread never touches an item or the store. Each turn scans for a few
// milliseconds and hands every hit found, in order, to the main thread in one queued call on
// the receiver (which outlives the searcher), then rests 0.1 s; the last call says the search
// ended. Every call carries its search's number, so the receiver drops what a replaced search
// still sends. The destructor wakes and joins the thread.
class IXMCSearcher {
public:
    struct Entry {
        QString uniqueId;
        QString name;
        QString keywords;
    };
    using Snapshot = std::vector<Entry>;
    // Called on the receiver's thread: the search's number, its hits' ids, and whether it ended.
    using Result = std::function<void(quint64 search, const QStringList& hits, bool ended)>;

    static constexpr int TurnMilliseconds = 100;
    static constexpr int ScanMilliseconds = 4;

    IXMCSearcher(QObject* receiver, Result result);
    ~IXMCSearcher();
    IXMCSearcher(const IXMCSearcher&) = delete;
    IXMCSearcher& operator=(const IXMCSearcher&) = delete;

    // The store's searchable items now (main thread).
    static std::shared_ptr<const Snapshot> snapshotOf(IXMCStorage& store);

    // Replaces the running search; an empty keyword searches nothing (its end is still sent).
    // Returns the new search's number.
    quint64 start(const QString& keyword, std::shared_ptr<const Snapshot> snapshot);
    // Stops the running search without an end.
    void stop();
    bool isRunning() const;

private:
    void run();

    QObject* m_receiver;
    Result m_result;
    mutable QMutex m_lock;
    QWaitCondition m_wake;
    quint64 m_search = 0;
    QString m_keyword;
    std::shared_ptr<const Snapshot> m_snapshot;
    size_t m_next = 0;
    bool m_active = false;
    bool m_quit = false;
    PLWorkerThread m_thread;
};
