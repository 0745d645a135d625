/*
 * Holds pictures in a hash for lookup and their keys in a queue in the order of saving. One mutex
 * guards both, and saving changes them together, so a stored key stands in the queue exactly once.
 */
#include "MediaCatalog/IXMCCache.h"

#include "Platform/Core/PLWorkers.h"

#include <algorithm>

QString IXMCCache::thumbnailKey(const QString& idOrMediaType)
{
    return idOrMediaType + QStringLiteral("_Thumbnail");
}

quint32 IXMCCache::defaultLimit()
{
    return PLWorkers::cores() < 2 ? 3000 : 1000;
}

IXMCCache::IXMCCache(const QString& path, quint32 limit)
    : m_path(path)
    , m_limit(limit)
{
}

void IXMCCache::saveInCacheObject(const QImage& picture, const QString& key, int)
{
    if (picture.isNull() || key.isEmpty()) return;
    QMutexLocker locker(&m_lock);
    if (m_pictures.contains(key)) {
        // Saving a key again moves it to the young end; this search is linear in the number of
        // entries.
        m_order.erase(std::find(m_order.begin(), m_order.end(), key));
        m_pictures.remove(key);
    } else if (quint64(m_pictures.size()) > m_limit) {
        // The size is tested before the insert: with a limit of 1000, the 1002nd key evicts the
        // oldest and 1001 remain.
        m_pictures.remove(m_order.front());
        m_order.pop_front();
    }
    m_order.push_back(key);
    m_pictures.insert(key, picture);
}

QImage IXMCCache::cachedObjectForKey(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    // A null picture means a miss, since null pictures are not saved.
    return m_pictures.value(key);
}

bool IXMCCache::contains(const QString& key) const
{
    QMutexLocker locker(&m_lock);
    return m_pictures.contains(key);
}

qsizetype IXMCCache::count() const
{
    QMutexLocker locker(&m_lock);
    return m_pictures.size();
}

void IXMCCache::close()
{
    QMutexLocker locker(&m_lock);
    m_pictures.clear();
    m_order.clear();
}
