#pragma once

#include "WindowsProject/Writer/IXPSEElement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <set>
#include <utility>

class IXNode;
class IXReferenceNode;

// Fills the "CFileHandle" objects of one project file. Without folders information the file of
// a "file:" reference or of a catalog item ("mmc:", under the name of the item's file), or a
// package picture as PNG, is embedded in the handle. With it (pack-and-go) each file is
// registered in those folders instead, package pictures with their PNG bytes under a folder
// named after their branch (two of one name get a file each), and the handle names the file
// inside the folders. The folders information is the caller's. A catalog item that cannot be
// found or read is named in a warning of its reference.
class IXPSEFileHandleWriter {
public:
    explicit IXPSEFileHandleWriter(QVariantMap* folders)
        : m_folders(folders)
    {
    }

    void fill(IXPSEElement handle, IXReferenceNode& reference);

private:
    QString uniquePicturePath(const QString& path);
    // Names a catalog item that cannot be found (or read) in a warning of the reference.
    void warnOfMissingItem(IXReferenceNode& reference);

    // The pack-and-go folders the files go into; null embeds them.
    QVariantMap* m_folders = nullptr;
    // Package pictures' paths handed out, by path: two pictures of one title (both untitled,
    // say) under one branch get a file each, never one file for both.
    QSet<QString> m_picturePaths;
    QHash<QString, int> m_pictureNumbers;
    // The warnings the document lists, by owner and message, taken at the first missing item.
    std::optional<std::set<std::pair<const IXNode*, QString>>> m_warned;
};
