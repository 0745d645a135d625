/*
 * Stores embedded data in one folder under names taken from the document. A stored name is first
 * cut down to a bare file name, then numbered until it is free, and only then written. Relative
 * paths are resolved against the same folder.
 */
#include "Utilities/UTEmbeddedFiles.h"

#include "Platform/System/PLOutput.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString UTEmbeddedFiles::cleanedName(const QString& storedName)
{
    // Windows and Unix separators both end a component.
    QString name = storedName;
    // Without a separator both searches give -1, so the whole name is kept; "a/b\c:d.txt" ends as
    // "c_d.txt".
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(separator + 1);
    QString cleaned;
    for (const QChar c : std::as_const(name))
        cleaned.append(c.category() == QChar::Other_Control || c == QLatin1Char(':') ? QLatin1Char('_') : c);
    cleaned = cleaned.trimmed();
    while (cleaned.startsWith(QLatin1Char('.'))) cleaned.remove(0, 1);
    return cleaned;
}

QString UTEmbeddedFiles::write(const QByteArray& data, const QString& storedName, bool* written)
{
    if (written) *written = false;
    if (m_folder.isEmpty()) return QString();
    const QDir folder(m_folder);
    QString name = cleanedName(storedName);
    if (name.isEmpty()) name = m_fallbackName;
    const QFileInfo info(name);
    // Only the last extension is split off: "a.tar.gz" is numbered as "a.tar 2.gz".
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
        ? QString()
        : QStringLiteral(".") + info.suffix();
    QString path = folder.filePath(name);
    // exists() follows links and is false for a dangling one, so links are tested separately;
    // otherwise such a name would count as free.
    for (int number = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++number)
        path = folder.filePath(QStringLiteral("%1 %2%3").arg(base).arg(number).arg(suffix));
    const bool done = PLOutput::write(path, data);
    if (written) *written = done;
    return path;
}

QString UTEmbeddedFiles::resolved(const QString& path) const
{
    if (m_folder.isEmpty() || path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'))
        || (path.size() >= 2 && path.at(1) == QLatin1Char(':')) || path.contains(QLatin1String("://")))
        return path;
    return QDir::cleanPath(QDir(m_folder).filePath(path));
}
