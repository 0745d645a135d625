#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <deque>

// The catalog's in-memory thumbnail cache: pictures by key, at most limit + 1 of them, the
// oldest save evicted first (reading does not refresh an entry). Thread-safe.
class IXMCCache {
public:
    // Thumbnails of pictures ("<id>_Thumbnail") and of media types ("SOUND_Thumbnail").
    static QString thumbnailKey(const QString& idOrMediaType);
    // 3000 entries on a single-processor host, else 1000.
    static quint32 defaultLimit();

    explicit IXMCCache(const QString& path, quint32 limit = defaultLimit());

    // The schema (0 read from a file, 1 made by scaling) is accepted and not used. A null
    // picture or an empty key is not saved.
    void saveInCacheObject(const QImage& picture, const QString& key, int schema = 0);
    QImage cachedObjectForKey(const QString& key) const;
    bool contains(const QString& key) const;
    qsizetype count() const;
    quint32 limit() const { return m_limit; }
    QString path() const { return m_path; }
    // Nothing to do for a cache that lives in memory.
    void optimize() { }
    // Forgets every picture.
    void close();

private:
    QString m_path;
    quint32 m_limit;
    mutable QMutex m_lock;
    QHash<QString, QImage> m_pictures;
    std::deque<QString> m_order;
};
