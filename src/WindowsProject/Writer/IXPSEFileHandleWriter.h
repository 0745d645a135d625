#pragma once

#include "WindowsProject/Writer/IXPSEElement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

class IXReferenceNode;

// Fills the "CFileHandle" objects of one project file. Without folders information the file of
// a "file:" reference, or a package picture as PNG, is embedded in the handle. With it
// (pack-and-go) each file is registered in those folders instead, package pictures with their
// PNG bytes under a folder named after their branch (two of one name get a file each), and the
// handle names the file inside the folders. The folders information is the caller's.
class IXPSEFileHandleWriter {
public:
    explicit IXPSEFileHandleWriter(QVariantMap* folders)
        : m_folders(folders)
    {
    }

    void fill(IXPSEElement handle, IXReferenceNode& reference);

private:
    QString uniquePicturePath(const QString& path);

    // The pack-and-go folders the files go into; null embeds them.
    QVariantMap* m_folders = nullptr;
    // Package pictures' paths handed out, by path: two pictures of one title (both untitled,
    // say) under one branch get a file each, never one file for both.
    QSet<QString> m_picturePaths;
    QHash<QString, int> m_pictureNumbers;
};
