/*
 * Turns package part names into file names and writes each part's bytes into one folder per title.
 * A map from part name to saved path makes repeated requests return the first file, while names
 * already on disk lead to a numbered name.
 */
#include "Office/IXPowerPointMediaFolder.h"

#include "Platform/System/PLOutput.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A name without path separators or characters file systems refuse, at most 120 characters.
QString cleanName(const QString& text)
{
    QString name;
    for (const QChar c : text) {
        // Replaced characters keep their place, so "a/b:c" becomes "a_b_c".
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c == QChar(0x7F))
            name += QLatin1Char('_');
        else
            name += c;
    }
    name = name.trimmed().left(120);
    // "." and ".." would point at a folder instead of naming a file, so they count as no name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return QString();
    return name;
}
}  // namespace

IXPowerPointMediaFolder::IXPowerPointMediaFolder(QString documentsFolder, const QString& title)
    : m_path(QDir(documentsFolder).filePath(QStringLiteral("Ideaflux/PowerPointImport/") + safeName(title)))
{
}

QString IXPowerPointMediaFolder::safeName(const QString& title)
{
    const QString name = cleanName(title);
    return name.isEmpty() ? QStringLiteral("Document") : name;
}

std::optional<QString> IXPowerPointMediaFolder::save(const QString& partName, const QByteArray& data)
{
    // The part name alone decides: data passed with a name saved earlier is ignored.
    if (const auto found = m_saved.constFind(partName); found != m_saved.constEnd()) return *found;
    if (!QDir().mkpath(m_path)) return std::nullopt;
    const QFileInfo part(cleanName(QFileInfo(partName).fileName()).isEmpty() ? QStringLiteral("media")
                                                                             : cleanName(QFileInfo(partName).fileName()));
    // "image1.png" splits into "image1" and ".png", so its second copy is "image1 2.png". A name
    // such as ".png" has no base, so it is used whole, without a suffix.
    const QString base = part.completeBaseName().isEmpty() ? part.fileName() : part.completeBaseName();
    const QString suffix = part.suffix().isEmpty() || part.completeBaseName().isEmpty() ? QString()
                                                                                        : QLatin1Char('.') + part.suffix();
    QString path = QDir(m_path).filePath(base + suffix);
    // exists() follows links and is false for a dangling one, so links are tested separately.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) {
        if (n > 10000) return std::nullopt;
        path = QDir(m_path).filePath(QStringLiteral("%1 %2%3").arg(base).arg(n).arg(suffix));
    }
    if (!PLOutput::write(path, data)) return std::nullopt;
    // Recorded only after a successful write, so a failed part is tried again on the next call.
    m_saved.insert(partName, path);
    return path;
}
