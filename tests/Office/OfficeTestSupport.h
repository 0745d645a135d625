#pragma once

#include "Utilities/UTZipArchive.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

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
