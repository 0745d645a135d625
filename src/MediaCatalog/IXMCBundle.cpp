/*
 * Resolves resource names to existing files inside a bundle folder. fromPath fixes two roots: the
 * folder that resources are looked up in, and the canonical bundle path that each match must lie
 * under. Localized lookups go through the same pathForResource check, once per preferred language
 * until one succeeds. Failures come back as a null pointer or an empty string.
 */
#include "MediaCatalog/IXMCBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

IXMCBundle::IXMCBundle(QString path, QString resources, QString canonical)
    : m_path(std::move(path))
    , m_resources(std::move(resources))
    , m_canonicalRoot(std::move(canonical))
{
}

std::shared_ptr<const IXMCBundle> IXMCBundle::fromPath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isDir()) return nullptr;
    const QString folder = info.absoluteFilePath();
    const QString contents = folder + QStringLiteral("/Contents/Resources");
    const QString resources = QFileInfo(contents).isDir() ? contents : folder;
    const QString canonical = info.canonicalFilePath();
    // An empty root would reduce the prefix test in pathForResource to "/", which every absolute
    // path passes.
    if (canonical.isEmpty()) return nullptr;
    return std::shared_ptr<const IXMCBundle>(new IXMCBundle(folder, resources, canonical));
}

QString IXMCBundle::pathForResource(const QString& relativePath) const
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')) || relativePath.contains(QChar(0)))
        return {};
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    for (const QString& part : parts) {
        // Whole parts are compared, so a name like "a..b" is still accepted.
        if (part == QLatin1String("..") || part == QLatin1String(".")) return {};
    }
    const QString candidate = m_resources + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    const QFileInfo info(candidate);
    if (!info.isFile()) return {};
    // A link inside the package may lead anywhere: only what ends inside it counts.
    const QString canonical = info.canonicalFilePath();
    // The added slash keeps a sibling out: "/x/Foo2/a" does not match the root "/x/Foo".
    if (!canonical.startsWith(m_canonicalRoot + QLatin1Char('/'))) return {};
    return candidate;
}

QString IXMCBundle::pathForLocalizedResource(const QString& name) const
{
    for (const QString& localization : preferredLocalizations()) {
        const QString found = pathForResource(localization + QStringLiteral(".lproj/") + name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

QStringList IXMCBundle::preferredLocalizations()
{
    QStringList names;
    const auto add = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name)) names += name;
    };
    for (QString language : QLocale().uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        add(language);
        // "de-AT" adds "de_AT" and then "de", so the regional folder is tried before the plain
        // language.
        add(language.section(QLatin1Char('_'), 0, 0));
    }
    // English is the last resort, unless the user's languages already placed it earlier.
    add(QStringLiteral("en"));
    return names;
}
