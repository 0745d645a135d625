#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

// Writes the files an imported document embeds into one folder (beside a Windows project, or
// the Word import's folder): under the last component of the stored name, cleaned (no
// separators or control characters; never empty, "." or "..": the fallback name instead),
// never over an existing file or link (a free "name 2.ext" instead) and never outside the
// folder. Each file is written whole or not at all (PLOutput).
class UTEmbeddedFiles {
public:
    explicit UTEmbeddedFiles(QString folder, QString fallbackName = QStringLiteral("Attachment"))
        : m_folder(std::move(folder))
        , m_fallbackName(std::move(fallbackName))
    {
    }

    // The path of the written copy; where the copy was to be when writing failed (*written
    // false); a null string without a folder (a project read from bytes alone).
    QString write(const QByteArray& data, const QString& storedName, bool* written = nullptr);
    // A relative path of the imported file (pack-and-go writes files beside a project) as a
    // path from the folder; other paths, and any path without a folder, as they are.
    QString resolved(const QString& path) const;
    // The name a stored name is written under before numbering; empty when nothing is left.
    static QString cleanedName(const QString& storedName);

private:
    QString m_folder;
    QString m_fallbackName;
};
