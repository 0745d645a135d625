#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// Writes the files a Windows project embeds beside the project file, into its folder: under
// the last component of the stored name, cleaned (no separators or control characters; never
// empty, "." or ".."), never over an existing file (a free "name 2.ext" instead) and never
// outside the folder. Each file is written whole or not at all (QSaveFile).
class IXWINEmbeddedFiles {
public:
    explicit IXWINEmbeddedFiles(QString folder)
        : m_folder(std::move(folder))
    {
    }

    // The path of the written copy; where the copy was to be when writing failed; a null
    // string without a folder (a project read from bytes alone).
    QString write(const QByteArray& data, const QString& storedName);
    // A relative path of the project (pack-and-go writes files beside it) as a path from the
    // project's folder; other paths, and any path without a folder, as they are.
    QString resolved(const QString& path) const;
    // The name a stored name is written under before numbering.
    static QString cleanedName(const QString& storedName);

private:
    QString m_folder;
};
