#include "MediaLibrary/IXMCThumbnailLoader.h"

#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCLink.h"
#include "Platform/Core/PLExceptionBoundary.h"

IXMCThumbnailLoader::IXMCThumbnailLoader(IXMCCache* cache, QObject* receiver, Result result)
    : m_cache(cache)
    , m_receiver(receiver)
    , m_result(std::move(result))
{
    m_thread = QThread::create([this] { run(); });
    m_thread->start(QThread::LowPriority);
}

IXMCThumbnailLoader::~IXMCThumbnailLoader()
{
    {
        QMutexLocker locker(&m_lock);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.wakeAll();
    m_thread->wait();
    delete m_thread;
}

std::optional<IXMCThumbnailLoader::Job> IXMCThumbnailLoader::jobForItem(const IXMCItem& item)
{
    const IXMCItem* picture = &item;
    std::shared_ptr<IXMCItem> target;
    if (item.isLink()) {
        target = static_cast<const IXMCLink&>(item).representedItem();
        picture = target.get();
    }
    const auto* image = dynamic_cast<const IXMCImage*>(picture);
    if (!image) return std::nullopt;
    return Job {image->uniqueId(), image->filePath(), image->thumbnailPath()};
}

void IXMCThumbnailLoader::queue(Job job)
{
    {
        QMutexLocker locker(&m_lock);
        for (qsizetype i = m_jobs.size() - 1; i >= 0; --i)
            if (m_jobs[i].uniqueId == job.uniqueId) {
                m_jobs.remove(i);
                break;
            }
        m_jobs.append(std::move(job));
    }
    m_wake.wakeOne();
}

void IXMCThumbnailLoader::clear()
{
    QMutexLocker locker(&m_lock);
    m_jobs.clear();
}

qsizetype IXMCThumbnailLoader::waiting() const
{
    QMutexLocker locker(&m_lock);
    return m_jobs.size();
}

void IXMCThumbnailLoader::run()
{
    for (;;) {
        Job job;
        {
            QMutexLocker locker(&m_lock);
            while (!m_stop && m_jobs.isEmpty()) m_wake.wait(&m_lock);
            if (m_stop) return;
            job = m_jobs.takeLast();
        }
        bool made = false;
        PLExceptionBoundary::run(QStringLiteral("IXMCThumbnailLoader"), [&] {
            made = !IXMCImage::thumbnailOfFiles(m_cache, job.uniqueId, job.filePath, job.thumbnailPath).isNull();
        });
        QMetaObject::invokeMethod(
            m_receiver, [result = m_result, id = job.uniqueId, made] { result(id, made); }, Qt::QueuedConnection);
    }
}
