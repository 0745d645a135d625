#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

// Reads and writes the catalog's property-list files. A file that exists but cannot be read
// (damaged, of the wrong kind, too large) reads as missing and is remembered: before anything
// is written in its place it is kept aside under a new name, never overwritten. Writes are
// atomic; an empty value deletes the file.
class IXMCPlistFiles {
public:
    // The dictionary or array in the file; an invalid value when it is missing or unreadable
    // (a file read by readKeeping is then remembered as damaged).
    static QVariantMap readDictionary(const QString& path);
    QVariantMap readDictionaryKeeping(const QString& path);
    QVariantList readArrayKeeping(const QString& path);

    // Writes the value, or deletes the file when empty is set; false when nothing could be
    // written (the old file then stays).
    bool write(const QString& path, const QVariant& value, bool empty);
    // Deletes the file (a damaged one is kept aside instead).
    void remove(const QString& path);

    bool isDamaged(const QString& path) const { return m_damaged.contains(path); }

private:
    QVariant readKeeping(const QString& path, QMetaType::Type type);
    bool keepAside(const QString& path);

    QSet<QString> m_damaged;
};
