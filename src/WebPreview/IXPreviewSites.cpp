#include "WebPreview/IXPreviewSites.h"

#include <QFileInfo>

IXPreviewSites& IXPreviewSites::shared()
{
    // Never destroyed: the engine's threads may still ask it while the process exits.
    static auto* sites = new IXPreviewSites;
    return *sites;
}

QString IXPreviewSites::hold(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir()) return {};
    const std::lock_guard lock(m_mutex);
    ++m_folders[canonical];
    return canonical;
}

void IXPreviewSites::release(const QString& canonicalFolder)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_folders.find(canonicalFolder);
    if (found == m_folders.end()) return;
    if (--found.value() <= 0) m_folders.erase(found);
}

bool IXPreviewSites::allows(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return true;
    if (scheme != QLatin1String("file") || !url.host().isEmpty()) return false;
    // Where the file really is: links and ".." resolved. A file that is not there is refused
    // too; the site has all its files when it is shown.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty()) return false;
    const std::lock_guard lock(m_mutex);
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
        const QString& folder = it.key();
        if (path == folder) return true;
        const QString inside = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (path.startsWith(inside)) return true;
    }
    return false;
}
