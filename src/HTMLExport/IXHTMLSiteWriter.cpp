#include "HTMLExport/IXHTMLSiteWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

IXHTMLSiteWriter::IXHTMLSiteWriter(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    const QString parent = target.absolutePath();
    QString name = target.fileName();
    if (name.isEmpty()) name = QStringLiteral("site");
    m_dir = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QLatin1Char('.') + name + QStringLiteral(".partial-XXXXXX")));
    if (!m_dir->isValid()) m_error = QStringLiteral("cannot make a folder in %1: %2").arg(parent, m_dir->errorString());
}

IXHTMLSiteWriter::~IXHTMLSiteWriter() = default;

bool IXHTMLSiteWriter::prepare(const QString& relativePath, QString* absolutePath)
{
    if (!isValid()) return false;
    // Names come from the site's own naming; a path that climbs out is refused all the same.
    const QString clean = QDir::cleanPath(relativePath);
    if (clean.isEmpty() || clean.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(clean)) {
        m_error = QStringLiteral("%1: not a path inside the site").arg(relativePath);
        return false;
    }
    *absolutePath = QDir(m_dir->path()).filePath(clean);
    const QString folder = QFileInfo(*absolutePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    return true;
}

bool IXHTMLSiteWriter::writeFile(const QString& relativePath, const QByteArray& bytes)
{
    QString path;
    if (!prepare(relativePath, &path)) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("%1: %2").arg(relativePath, file.errorString());
        return false;
    }
    return true;
}

bool IXHTMLSiteWriter::copyFile(const QString& relativePath, const QString& sourcePath)
{
    QString path;
    if (!prepare(relativePath, &path)) return false;
    QFile source(sourcePath);
    if (!source.copy(path)) {
        m_error = QStringLiteral("%1: %2").arg(sourcePath, source.errorString());
        return false;
    }
    return true;
}

QString IXHTMLSiteWriter::keep()
{
    if (!m_dir) return QString();
    m_dir->setAutoRemove(false);
    return m_dir->path();
}

bool IXHTMLSiteWriter::isAbsentOrEmptyFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return true;
    return info.isDir() && !info.isSymLink() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool IXHTMLSiteWriter::moveTo(const QString& targetPath, QString* problem)
{
    if (!isValid()) {
        *problem = m_error.isEmpty() ? QStringLiteral("nothing was written") : m_error;
        return false;
    }
    if (!isAbsentOrEmptyFolder(targetPath)) {
        *problem = QStringLiteral("%1 is not empty").arg(targetPath);
        return false;
    }
    if (QFileInfo(targetPath).isDir() && !QDir().rmdir(targetPath)) {
        *problem = QStringLiteral("cannot replace the empty folder %1").arg(targetPath);
        return false;
    }
    if (!QDir().rename(m_dir->path(), targetPath)) {
        *problem = QStringLiteral("cannot move the site to %1").arg(targetPath);
        return false;
    }
    m_dir->setAutoRemove(false);
    return true;
}
