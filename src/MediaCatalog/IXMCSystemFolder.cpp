/*
 * Keeps a connected folder's sub-items in step with a directory on disk. The first request for
 * sub-items runs a scan, which drops entries whose file or directory is gone and then adds links
 * for new files and, if asked, new directories. Items are made and removed through the store, and
 * the base class then answers the request. The options and the loaded mark are item attributes;
 * only the guard against a nested scan is a plain field.
 */
#include "MediaCatalog/IXMCSystemFolder.h"

#include "MediaCatalog/IXMCStorage.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Only a real boolean counts: a missing attribute, the number 1 or the text "true" all read as
// false.
bool boolAttribute(const IXMCItem& item, const QString& key)
{
    const QVariant value = item.attribute(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Whether the folder at path is the folder at other or holds it.
bool isSameOrAncestor(const QString& path, const QString& other)
{
    // The slash closes the folder's name, so "/a/b" holds "/a/b/c" but not "/a/bc". The root
    // already ends in one and gets no second.
    return !path.isEmpty()
        && (other == path || other.startsWith(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/')));
}

}  // namespace

QList<std::shared_ptr<IXMCItem>> IXMCSystemFolder::subitems()
{
    if (!isLoaded()) reloadSubitems();
    return IXMCFolder::subitems();
}

bool IXMCSystemFolder::hasFolderInSubitems()
{
    subitems();
    return IXMCFolder::hasFolderInSubitems();
}

QStringList IXMCSystemFolder::filterTypes() const
{
    // Entries that are not strings are skipped. The type check at the end accepts a QVariantList
    // only; any other value, even a QStringList, gives no types.
    QStringList types;
    for (const QVariant& type : attribute(QStringLiteral("FileTypes")).toList()) {
        if (type.typeId() == QMetaType::QString) types += type.toString();
    }
    return attribute(QStringLiteral("FileTypes")).typeId() == QMetaType::QVariantList ? types : QStringList();
}

void IXMCSystemFolder::setFilterTypes(const QStringList& types)
{
    // Stored as a QVariantList, the one form filterTypes() accepts.
    setAttribute(QStringLiteral("FileTypes"), QVariant(types).toList());
}

bool IXMCSystemFolder::isRecursiveLoading() const
{
    return boolAttribute(*this, QStringLiteral("Recursive"));
}

void IXMCSystemFolder::setRecursiveLoading(bool recursive)
{
    setAttribute(QStringLiteral("Recursive"), recursive);
}

bool IXMCSystemFolder::isLoaded() const
{
    return boolAttribute(*this, QStringLiteral("LoadedSubs"));
}

void IXMCSystemFolder::setLoaded(bool loaded)
{
    setAttribute(QStringLiteral("LoadedSubs"), loaded);
}

void IXMCSystemFolder::reloadSubitems()
{
    // The loaded mark is set only at the end, so a call to subitems() during the first scan would
    // start another one without this guard. With no store nothing is scanned and the folder stays
    // unloaded.
    if (m_reloading || !storage()) return;
    m_reloading = true;
    IXMCStorage& store = *storage();
    const bool recursive = isRecursiveLoading();
    QSet<QString> types;
    for (const QString& type : filterTypes()) types.insert(type.toLower());
    const QString folderPath = filePath();
    const QString canonicalFolder = QFileInfo(folderPath).canonicalFilePath();

    // Paths that already have an item; the second pass skips them, so a rescan makes no
    // duplicates.
    QSet<QString> paths;
    // The base class's list is used because this class's own subitems() could ask for a scan
    // again. It is returned by value, so removing items in the loop does not disturb the
    // iteration.
    for (const std::shared_ptr<IXMCItem>& item : IXMCFolder::subitems()) {
        const QString path = item->filePath();
        const QFileInfo info(path);
        // A connected sub-folder stays only while recursion is on and its directory exists; it is
        // then rescanned at once.
        if (item->isSystemFolder()) {
            if (recursive && info.isDir()) {
                static_cast<IXMCSystemFolder&>(*item).reloadSubitems();
                paths.insert(path);
            } else {
                store.removeItem(item);
            }
        } else if (item->isFolder()) {
            paths.insert(path);
        } else if (info.isFile()) {
            paths.insert(path);
        } else {
            store.removeItem(item);
        }
    }

    // In the order a file manager shows them.
    QStringList names
        = QDir(folderPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    // The C locale's collation has no numeric mode: a folder sorts as an English one there.
    QCollator collator;
    if (collator.locale().language() == QLocale::C)
        collator.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Digits compare as numbers: "img2" comes before "img10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Read before setLoaded(true) below. On a first scan new sub-folders wait for their own first
    // use; on a rescan they are scanned straight away.
    const bool loadedBefore = isLoaded();
    const QString base = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    for (const QString& name : names) {
        const QString path = base + name;
        if (paths.contains(path)) continue;
        const QFileInfo info(path);
        if (info.isDir()) {
            if (!recursive) continue;
            const QString canonical = info.canonicalFilePath();
            // Compares resolved paths, so links cannot cause endless descent. In "/a/b", a link to
            // "/a" is skipped as an ancestor, while a link to "/a/c" is followed.
            if (canonical.isEmpty() || isSameOrAncestor(canonical, canonicalFolder)) continue;
            const std::shared_ptr<IXMCItem> added = store.addLinkToFolder(path);
            auto* folder = static_cast<IXMCSystemFolder*>(added.get());
            // The options must be in place before the reloadSubitems() call below, which reads
            // them.
            folder->setReadOnly(true);
            folder->setRecursiveLoading(true);
            folder->setAttribute(QStringLiteral("FileTypes"), attribute(QStringLiteral("FileTypes")));
            folder->setAttribute(QStringLiteral("Icon"), QStringLiteral("mmcatalog_linkedfolder"));
            addSubitem(added);
            paths.insert(path);
            if (loadedBefore) folder->reloadSubitems();
        } else if (info.isFile() && !types.isEmpty() && types.contains(info.suffix().toLower())) {
            if (const std::shared_ptr<IXMCItem> added = store.addLinkToFile(path)) {
                addSubitem(added);
                paths.insert(path);
            }
        }
    }
    setLoaded(true);
    m_reloading = false;
}
