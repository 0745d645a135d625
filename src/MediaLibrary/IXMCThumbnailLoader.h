#pragma once

#include "Platform/Core/PLWorkerThread.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <map>
#include <optional>

class IXMCCache;
class IXMCItem;

// Makes the catalog grid's thumbnails on a thread of its own. Jobs hold what the thread needs
// (the picture's id and files), taken from the item on the main thread, so the thread never
// touches an item or the store. The queue is last in, first out (the items the user looks at
// now come first) and holds an item once: asking again moves it to the front; each of these is
// a hash lookup and a logarithmic step, as a scroll asks for every row in sight. Each result
// goes back to the main thread by a queued call on the receiver (which outlives the loader;
// calls still queued when it goes are dropped); the thread never waits for the main thread.
// The destructor wakes and joins the thread.
class IXMCThumbnailLoader {
public:
    struct Job {
        QString uniqueId;
        QString filePath;
        QString thumbnailPath;
    };
    // Called on the receiver's (main) thread with the id and whether a thumbnail was made.
    using Result = std::function<void(const QString& uniqueId, bool made)>;

    IXMCThumbnailLoader(IXMCCache* cache, QObject* receiver, Result result);
    ~IXMCThumbnailLoader();
    IXMCThumbnailLoader(const IXMCThumbnailLoader&) = delete;
    IXMCThumbnailLoader& operator=(const IXMCThumbnailLoader&) = delete;

    // The job of a picture item (a link: its target's); none for items without a picture file.
    static std::optional<Job> jobForItem(const IXMCItem& item);
    // The id the job of an item would carry, without looking at its files; empty when none.
    static QString pictureIdOfItem(const IXMCItem& item);

    void queue(Job job);
    // Moves the waiting job of that id to the front; false when none waits.
    bool promote(const QString& uniqueId);
    // Drops the waiting jobs; the one being made still finishes.
    void clear();
    qsizetype waiting() const;

private:
    void run();

    IXMCCache* m_cache;
    QObject* m_receiver;
    Result m_result;
    mutable QMutex m_lock;
    QWaitCondition m_wake;
    std::map<quint64, Job> m_jobs;  // by ticket: the next job last
    QHash<QString, quint64> m_ticketOf;
    quint64 m_nextTicket = 0;
    bool m_stop = false;
    PLWorkerThread m_thread;
};
