#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Streams the files of a site into a new folder beside the target (a hidden "<name>.partial-"
// folder in the target's parent), which the caller swaps in: moveTo for a target that is
// absent or an empty folder, or keep to take the folder over. A writer destroyed before that
// (a failure or a cancel) removes its folder. The first failure is kept; later writes do
// nothing.
class IXHTMLSiteWriter {
public:
    explicit IXHTMLSiteWriter(const QString& targetPath);
    ~IXHTMLSiteWriter();

    bool isValid() const { return m_dir && m_dir->isValid() && m_error.isEmpty(); }
    QString folder() const { return m_dir ? m_dir->path() : QString(); }
    const QString& errorString() const { return m_error; }

    // The path is relative to the folder, with "/" between folder and file names.
    bool writeFile(const QString& relativePath, const QByteArray& bytes);
    bool copyFile(const QString& relativePath, const QString& sourcePath);

    // The folder, no longer removed by the writer.
    QString keep();
    // Renames the folder to the target (absent, or an empty folder that is replaced); false
    // with the reason otherwise, the folder then still the writer's.
    bool moveTo(const QString& targetPath, QString* problem);

    // Whether the path names nothing, or an empty folder.
    static bool isAbsentOrEmptyFolder(const QString& path);

private:
    bool prepare(const QString& relativePath, QString* absolutePath);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
};
