/*
 * Reads and writes property-list files without losing one that could not be read. The keeping
 * reads note the path of a damaged file in m_damaged; write and remove go through keepAside first,
 * which renames such a file and clears the note. The protection therefore depends on the same
 * object having read the path with a keeping method before it writes there. The static
 * readDictionary notes nothing.
 */
#include "MediaCatalog/IXMCPlistFiles.h"

#include "Platform/Core/PLLog.h"
#include "Platform/System/PLOutput.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The value of the file, or invalid; damaged tells whether it existed but could not be read.
QVariant readFile(const QString& path, QMetaType::Type type, bool* damaged)
{
    *damaged = false;
    const QFileInfo info(path);
    if (!info.exists()) return {};
    QFile file(path);
    // A directory at the path gives an invalid value but does not count as damaged.
    if (!info.isFile() || info.size() > PLPropertyList::MaxDataSize || !file.open(QIODevice::ReadOnly)) {
        *damaged = info.isFile();
        return {};
    }
    const QVariant value = PLPropertyList::read(file.readAll());
    if (value.typeId() != type) {
        *damaged = true;
        return {};
    }
    return value;
}

}  // namespace

QVariantMap IXMCPlistFiles::readDictionary(const QString& path)
{
    bool damaged = false;
    return readFile(path, QMetaType::QVariantMap, &damaged).toMap();
}

QVariant IXMCPlistFiles::readKeeping(const QString& path, QMetaType::Type type)
{
    bool damaged = false;
    const QVariant value = readFile(path, type, &damaged);
    if (damaged) {
        m_damaged.insert(path);
        PLLog::write(QStringLiteral("Catalog file '%1' cannot be read; it is kept as it is.").arg(path));
    }
    return value;
}

QVariantMap IXMCPlistFiles::readDictionaryKeeping(const QString& path)
{
    return readKeeping(path, QMetaType::QVariantMap).toMap();
}

QVariantList IXMCPlistFiles::readArrayKeeping(const QString& path)
{
    return readKeeping(path, QMetaType::QVariantList).toList();
}

bool IXMCPlistFiles::keepAside(const QString& path)
{
    if (!m_damaged.contains(path)) return true;
    // The file has gone since it was read, so there is nothing to keep and the note is dropped.
    if (!QFileInfo::exists(path)) {
        m_damaged.remove(path);
        return true;
    }
    // Takes the first free name: "a.plist.unreadable", then "a.plist.unreadable1", and so on. A
    // failed rename ends the search; the note then stays, and the false result stops the caller
    // from touching the file.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString aside = path + QStringLiteral(".unreadable") + (attempt ? QString::number(attempt) : QString());
        if (QFileInfo::exists(aside)) continue;
        if (!QFile::rename(path, aside)) break;
        m_damaged.remove(path);
        PLLog::write(QStringLiteral("Catalog file '%1' could not be read and was kept as '%2'.").arg(path, aside));
        return true;
    }
    return false;
}

void IXMCPlistFiles::remove(const QString& path)
{
    if (keepAside(path)) QFile::remove(path);
}

bool IXMCPlistFiles::write(const QString& path, const QVariant& value, bool empty)
{
    if (!keepAside(path)) return false;
    // The value is not looked at here, and a file that is already missing counts as success.
    if (empty) return !QFileInfo::exists(path) || QFile::remove(path);
    PLError error;
    const QByteArray bytes = PLPropertyList::write(value, &error);
    if (bytes.isEmpty()) {
        PLLog::write(QStringLiteral("Catalog file '%1' not written: %2").arg(path, error.localizedDescription()));
        return false;
    }
    if (!PLOutput::write(path, bytes, &error)) {
        PLLog::write(
            QStringLiteral("Catalog file '%1' could not be written: %2").arg(path, PLOutput::systemText(error)));
        return false;
    }
    return true;
}
