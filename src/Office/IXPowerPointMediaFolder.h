#pragma once

#include <QHash>
#include <QString>

#include <optional>

class QByteArray;

// Where an import saves the media a presentation embeds: "Ideaflux/PowerPointImport/<title>"
// below a documents folder, the title made a safe file name ("", "." and ".." become
// "Document"). Files are written only inside that folder, atomically, never over a file that
// is there (" 2", " 3"... before the extension), and each package part once however many
// shapes use it.
class IXPowerPointMediaFolder {
public:
    IXPowerPointMediaFolder(QString documentsFolder, const QString& title);

    // The folder's name for a title.
    static QString safeName(const QString& title);
    const QString& path() const { return m_path; }

    // The saved file of the part (saved now, or before for the same part name); nothing when
    // the folder or the file cannot be written.
    std::optional<QString> save(const QString& partName, const QByteArray& data);

private:
    QString m_path;
    QHash<QString, QString> m_saved;
};
