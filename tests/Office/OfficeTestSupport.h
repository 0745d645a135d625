#pragma once

#include "Utilities/UTZipArchive.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

// The bytes of a document another program made, in tests/Office/data (see its README).
inline QByteArray dataFile(const char* name)
{
    QFile file(QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Zip bytes of the given entries, in order, for packages built by a test.
inline QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries)
{
    UTZipArchive archive;
    for (const auto& [name, bytes] : entries) archive.setDataForFilePath(bytes, name);
    return archive.getZipData();
}

inline const QByteArray ContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";

inline QByteArray contentTypes(const QByteArray& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types xmlns=\"" + ContentTypesNamespace
        + "\">" + children + "</Types>";
}

// The package with each entry as edit leaves its name and bytes (an empty name drops it), in
// order: how other producers name and type the parts of a package we wrote.
inline QByteArray rewritten(const QByteArray& zip, const std::function<void(QString& name, QByteArray& bytes)>& edit)
{
    QList<QPair<QString, QByteArray>> entries;
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(zip);
    if (!archive) return QByteArray();
    for (const UTZipArchiveItem& item : archive->items()) {
        QString name = item.name();
        QByteArray bytes = archive->dataByPath(name).value_or(QByteArray());
        edit(name, bytes);
        if (!name.isEmpty()) entries.append({name, bytes});
    }
    return zipOf(entries);
}

// Where another producer puts a package's main part: its entry (its relationships entry
// beside it), the name its Override gives it (none: typed by the Default of its extension),
// the package relationship's target, and that relationship's type in the strict form.
struct MainPartPlace {
    QString entry;
    QByteArray partName;
    QByteArray target;
    bool strict = false;
};

// The package with its main part, at the entry oldEntry, placed so.
inline QByteArray withMainPart(const QByteArray& zip, const QString& oldEntry, const MainPartPlace& place)
{
    const auto relationshipsEntry = [](const QString& entry) {
        const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
        return entry.left(slash + 1) + QStringLiteral("_rels/") + entry.mid(slash + 1) + QStringLiteral(".rels");
    };
    const QByteArray oldName = "/" + oldEntry.toUtf8();
    return rewritten(zip, [&](QString& name, QByteArray& bytes) {
        if (name == oldEntry) {
            name = place.entry;
        } else if (name == relationshipsEntry(oldEntry)) {
            name = relationshipsEntry(place.entry);
        } else if (name == QLatin1String("[Content_Types].xml")) {
            const qsizetype at = bytes.indexOf("<Override PartName=\"" + oldName + "\"");
            if (at >= 0 && place.partName.isEmpty())
                bytes.remove(at, bytes.indexOf("/>", at) + 2 - at);
            else
                bytes.replace("PartName=\"" + oldName + "\"", "PartName=\"" + place.partName + "\"");
        } else if (name == QLatin1String("_rels/.rels")) {
            bytes.replace("Target=\"" + oldEntry.toUtf8() + "\"", "Target=\"" + place.target + "\"");
            if (place.strict)
                bytes.replace("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                              "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument");
        }
    });
}
