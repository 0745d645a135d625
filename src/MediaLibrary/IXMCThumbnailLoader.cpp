/*
 * Keeps a queue of thumbnail jobs that one worker thread empties, newest first. Two containers
 * under m_lock describe the queue: m_jobs orders the jobs by ticket and m_ticketOf finds the
 * ticket of a picture's id, so an entry has to enter and leave both together. Tickets only grow,
 * which makes the highest one the next job. Results go out as queued calls on the receiver.
 */
#include "MediaLibrary/IXMCThumbnailLoader.h"

#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCLink.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLWorkerThread.h"

IXMCThumbnailLoader::IXMCThumbnailLoader(IXMCCache* cache, QObject* receiver, Result result)
    : m_cache(cache)
    , m_receiver(receiver)
    , m_result(std::move(result))
{
    // Without a thread the loop runs once stopped, at the join, and does nothing.
    m_thread = PLWorkerThread::start([this] { run(); }, PLWorkerThread::Fallback::RunAtJoin);
}

IXMCThumbnailLoader::~IXMCThumbnailLoader()
{
    {
        QMutexLocker locker(&m_lock);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.wakeAll();
    m_thread.join();
}

namespace {

// The picture whose thumbnail an item shows: its own, or a link's target's (kept alive in
// target).
const IXMCImage* pictureOf(const IXMCItem& item, std::shared_ptr<IXMCItem>& target)
{
    // A link without a target leaves a null pointer, which the cast below passes on as null, just
    // as it does for an item that is no picture.
    const IXMCItem* picture = &item;
    if (item.isLink()) {
        target = static_cast<const IXMCLink&>(item).representedItem();
        picture = target.get();
    }
    return dynamic_cast<const IXMCImage*>(picture);
}

}  // namespace

std::optional<IXMCThumbnailLoader::Job> IXMCThumbnailLoader::jobForItem(const IXMCItem& item)
{
    // Must live as long as image is used, since for a link it holds the picture that image points
    // to.
    std::shared_ptr<IXMCItem> target;
    const IXMCImage* image = pictureOf(item, target);
    if (!image) return std::nullopt;
    return Job {image->uniqueId(), image->filePath(), image->thumbnailPath()};
}

QString IXMCThumbnailLoader::pictureIdOfItem(const IXMCItem& item)
{
    std::shared_ptr<IXMCItem> target;
    const IXMCImage* image = pictureOf(item, target);
    return image ? image->uniqueId() : QString();
}

void IXMCThumbnailLoader::queue(Job job)
{
    {
        QMutexLocker locker(&m_lock);
        // A waiting job of the same id is dropped first, so the new one brings its own paths as
        // well as a new place.
        if (const auto old = m_ticketOf.constFind(job.uniqueId); old != m_ticketOf.cend()) m_jobs.erase(*old);
        const quint64 ticket = m_nextTicket++;
        m_ticketOf.insert(job.uniqueId, ticket);
        m_jobs.emplace(ticket, std::move(job));
    }
    m_wake.wakeOne();
}

bool IXMCThumbnailLoader::promote(const QString& uniqueId)
{
    QMutexLocker locker(&m_lock);
    const auto old = m_ticketOf.find(uniqueId);
    if (old == m_ticketOf.end()) return false;
    // A map's key can be changed only on an extracted node. With A, B and C waiting under tickets
    // 0, 1 and 2, promoting A gives it ticket 3, so the order becomes A, C, B.
    auto node = m_jobs.extract(*old);
    node.key() = m_nextTicket++;
    *old = node.key();
    m_jobs.insert(std::move(node));
    return true;
}

void IXMCThumbnailLoader::clear()
{
    QMutexLocker locker(&m_lock);
    m_jobs.clear();
    m_ticketOf.clear();
}

qsizetype IXMCThumbnailLoader::waiting() const
{
    QMutexLocker locker(&m_lock);
    return qsizetype(m_jobs.size());
}

void IXMCThumbnailLoader::run()
{
    for (;;) {
        Job job;
        {
            QMutexLocker locker(&m_lock);
            while (!m_stop && m_jobs.empty()) m_wake.wait(&m_lock);
            if (m_stop) return;
            auto last = std::prev(m_jobs.end());
            job = std::move(last->second);
            m_jobs.erase(last);
            // From here the id no longer counts as waiting: during the work promote() returns
            // false for it, and queue() adds a fresh job.
            m_ticketOf.remove(job.uniqueId);
        }
        // Stays false if making the thumbnail throws, so the receiver still gets an answer for the
        // job.
        bool made = false;
        PLExceptionBoundary::run(QStringLiteral("IXMCThumbnailLoader"), [&] {
            made = !IXMCImage::thumbnailOfFiles(m_cache, job.uniqueId, job.filePath, job.thumbnailPath).isNull();
        });
        QMetaObject::invokeMethod(
            m_receiver, [result = m_result, id = job.uniqueId, made] { result(id, made); }, Qt::QueuedConnection);
    }
}
