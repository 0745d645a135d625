/*
 * Builds the category list from disk and owns the items behind it. load() reads the packs and then
 * the user's folder; each template file becomes an item keyed by its path, while the categories
 * hold paths and look the items up again through the store. The items are owned by the path map
 * alone, so a pointer handed out is valid only until its path is removed or added again, or load()
 * runs. updateDynamicItems() later rescans the directories of the user's category and posts a
 * notification once the lists are changed.
 */
#include "DocumentWindow/Templates/IXTemplateStorage.h"

#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Templates/IXTemplateFolder.h"
#include "DocumentWindow/Templates/IXTemplateItem.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLResources.h"
#include "Platform/XML/PLPropertyList.h"
#include "Utilities/UTZipArchive.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

const QString IXTemplateStorage::StateDidChangeNotification
    = QStringLiteral("IXTemplateStorageStateDidChangeNotification");
const QString IXTemplateStorage::CategoriesKey = QStringLiteral("Categories");
const QString IXTemplateStorage::ItemsKey = QStringLiteral("Templates");
const QString IXTemplateStorage::UserTemplatesFolderKey = QStringLiteral("IXUserTemplatesFolder");

namespace {

IXTemplateStorage* s_shared = nullptr;

// Lists and pictures beyond these sizes are no template pack's.
constexpr qint64 MaximumListSize = 4 << 20;
constexpr qint64 MaximumPreviewSize = 32 << 20;

// A file that cannot be opened and one over the limit both give an empty array, just as an empty
// file does; a file of exactly the limit is still read.
QByteArray readFile(const QString& path, qint64 maximumSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumSize) return {};
    return file.readAll();
}

// The ratio tells Qt how many pixels make one logical unit: a 256-pixel-wide "@2x" picture with
// ratio 2 is laid out 128 wide.
QImage pictureFile(const QString& path, double ratio)
{
    if (!QFileInfo(path).isFile()) return {};
    QImage image = PLImage::decodedImage(readFile(path, MaximumPreviewSize));
    if (!image.isNull()) image.setDevicePixelRatio(ratio);
    return image;
}

QVariantMap userItemAttributes(const QString& path)
{
    // completeBaseName cuts only the last suffix, so "Plan.v2.ixd" gets the title "Plan.v2".
    const QFileInfo info(path);
    return {{IXTemplateItem::FileNameKey, info.fileName()}, {IXTemplateItem::TitleKey, info.completeBaseName()}};
}

}  // namespace

IXTemplateStorage::IXTemplateStorage(const QString& resourcesDirectory)
    : m_resources(resourcesDirectory.isEmpty() ? PLResources::directory() : resourcesDirectory)
{
}

IXTemplateStorage::~IXTemplateStorage()
{
    // Both globals are cleared only if they point at this store, so destroying a separate store
    // leaves the shared one installed.
    if (IXTemplateStoring::shared() == this) IXTemplateStoring::install(nullptr);
    if (s_shared == this) s_shared = nullptr;
}

IXTemplateStorage& IXTemplateStorage::sharedStorage()
{
    if (!s_shared) {
        s_shared = new IXTemplateStorage;
        // Loading comes before installing, so whoever reaches the store through IXTemplateStoring
        // finds its categories filled.
        s_shared->load();
        IXTemplateStoring::install(s_shared);
    }
    return *s_shared;
}

bool IXTemplateStorage::isSupportedType(const QString& path)
{
    // Only the text after the last dot counts: "Map.IXD" passes, "Map.ixd.bak" does not.
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("ixp") || extension == QLatin1String("ixd");
}

QString IXTemplateStorage::userTemplatesFolderPath()
{
    const QString stored = IXPreferences::value(UserTemplatesFolderKey).toString();
    if (!stored.isEmpty()) return stored;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Ideaflux/User Templates");
}

void IXTemplateStorage::load()
{
    // Clearing the map destroys the items, so pointers obtained before a reload must not be used
    // after it.
    m_items.clear();
    m_categories.clear();
    m_dynamics.clear();
    for (const QString& pack : {QStringLiteral("Default.pack"), QStringLiteral("Templates.pack")}) {
        const QString path = QDir(m_resources).filePath(pack);
        if (QFileInfo(path).isDir()) loadFromPath(path);
    }
    const QString userFolder = userTemplatesFolderPath();
    if (QFileInfo(userFolder).isDir()) loadUserTemplates(userFolder);

    // Gathers the paths for "All" in order of first appearance: categories [p, q] and [q, r] give
    // [p, q, r]. Separators have no paths and add nothing. This must run before "All" itself is
    // inserted.
    QStringList all;
    QSet<QString> listed;
    for (const auto& folder : std::as_const(m_categories))
        for (const QString& path : folder->pathes())
            if (!listed.contains(path)) {
                listed.insert(path);
                all.append(path);
            }
    // With pack categories A and B, the two inserts turn [A, B] into [All, separator, A, B]; index
    // 3 is then B, and the check below puts a separator before it. With A and a user category,
    // index 3 already holds the separator that loadUserTemplates added.
    m_categories.insert(
        0, std::make_shared<IXTemplateFolder>(this, PLLocalizedStrings::string(QStringLiteral("All")), all));
    m_categories.insert(1, IXTemplateFolder::separatorFolder(this));
    // Between the first category and the others; never two in a row or one at the end.
    if (m_categories.size() > 3 && !m_categories[3]->isSeparator())
        m_categories.insert(3, IXTemplateFolder::separatorFolder(this));
}

void IXTemplateStorage::loadFromPath(const QString& packPath)
{
    const QDir pack(packPath);
    const QVariant list
        = PLPropertyList::read(readFile(pack.filePath(QStringLiteral("templates.plist")), MaximumListSize));
    // A missing key or a value of another type converts to an empty map, so a bad list just leaves
    // the loops below with nothing to do.
    const QVariantMap templates = list.toMap().value(ItemsKey).toMap();
    const QVariantMap categories = list.toMap().value(CategoriesKey).toMap();

    // Maps the list's template keys to file paths for this pack only, so a category can name only
    // templates of its own pack. Entries skipped below never get in, which is how categories drop
    // them too.
    QHash<QString, QString> pathForKey;
    for (auto entry = templates.begin(); entry != templates.end(); ++entry) {
        QVariantMap attributes = entry.value().toMap();
        const QString fileName = attributes.value(IXTemplateItem::FileNameKey).toString();
        // Only a file of the pack itself.
        if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.startsWith(QLatin1Char('.')))
            continue;
        const QString path = pack.filePath(fileName);
        if (!QFileInfo(path).isFile()) continue;
        attributes.insert(IXTemplateItem::AbsolutePathKey, path);
        // The item exists even if no category names it, but then it is in no folder and so not in
        // "All" either.
        addItem(path, attributes);
        pathForKey.insert(entry.key(), path);
    }

    QStringList keys = categories.keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Keys, not titles, decide the order. Keys that compare equal, such as "a" and "A", stay in
    // the order the map gave them. Digits compare one by one, so "10" sorts before "2".
    std::stable_sort(keys.begin(), keys.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& key : keys) {
        const QVariantMap category = categories.value(key).toMap();
        QStringList paths;
        for (const QVariant& templateKey : category.value(ItemsKey).toList())
            if (const QString path = pathForKey.value(templateKey.toString()); !path.isEmpty()) paths.append(path);
        m_categories.append(
            std::make_shared<IXTemplateFolder>(this, category.value(IXTemplateItem::TitleKey).toString(), paths));
    }
}

void IXTemplateStorage::loadUserTemplates(const QString& folder)
{
    QStringList paths;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        if (isSupportedType(entry.fileName())) paths.append(userItemPath(entry.absoluteFilePath()));
    // Returning before the separator is appended keeps a separator from ending the list when the
    // folder has no templates.
    if (paths.isEmpty()) return;
    m_categories.append(IXTemplateFolder::separatorFolder(this));
    auto user
        = std::make_shared<IXTemplateFolder>(this, PLLocalizedStrings::string(QStringLiteral("User templates")), paths);
    // Both lists share the same folder object, so new paths set through m_dynamics show in
    // m_categories, and isDynamicFolder can compare addresses.
    m_categories.append(user);
    m_dynamics.append(user);
}

IXTemplateItem* IXTemplateStorage::addItem(const QString& path, const QVariantMap& attributes)
{
    auto item = std::make_shared<IXTemplateItem>(this, attributes);
    item->setFilePath(path);
    item->setName(attributes.value(IXTemplateItem::TitleKey).toString());
    // An item already stored under this path is replaced and destroyed. Lookups match the path
    // text exactly, so a path must be spelled the same way here and in the folders.
    m_items.insert(path, item);
    return item.get();
}

// Registers the item as a side effect and hands the path back, so callers can append it to a
// folder's list in the same expression.
QString IXTemplateStorage::userItemPath(const QString& path)
{
    addItem(path, userItemAttributes(path))->setUserItem(true);
    return path;
}

IXTemplateItem* IXTemplateStorage::itemAtPath(const QString& path) const
{
    const auto found = m_items.constFind(path);
    return found == m_items.constEnd() ? nullptr : found->get();
}

QList<IXTemplateItem*> IXTemplateStorage::itemsForCategoryIndexes(const QList<int>& indexes) const
{
    // Indexes [3, 1, 1] become [1, 3]. Selecting "All" together with another category adds nothing
    // twice, because items are also filtered by pointer below.
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<IXTemplateItem*> items;
    QSet<const IXTemplateItem*> listed;
    for (const int index : sorted) {
        if (index < 0 || index >= m_categories.size()) continue;
        for (IXTemplateItem* item : m_categories[index]->items())
            if (!listed.contains(item)) {
                listed.insert(item);
                items.append(item);
            }
    }
    return items;
}

IXTemplateItem* IXTemplateStorage::defaultTemplateItem() const
{
    // The first category is "All", so this is the first template of the earliest category that has
    // one, with Default.pack read first.
    return m_categories.isEmpty() ? nullptr : m_categories.first()->itemAtIndex(0);
}

QImage IXTemplateStorage::previewImageForPath(const QString& path) const
{
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName());
    QImage image = pictureFile(base + QStringLiteral("@2x.jpg"), 2);
    if (image.isNull()) image = pictureFile(base + QStringLiteral(".jpg"), 1);
    if (image.isNull() && info.isFile())
        if (const auto archive = UTZipArchive::fromFilePath(path))
            if (const auto thumbnail = archive->dataByName(QStringLiteral("thumbnail")))
                image = PLImage::decodedImage(*thumbnail);
    if (image.isNull()) image = PLNamedImages::imageNamed(QStringLiteral("ix_ixd"));
    return image;
}

bool IXTemplateStorage::isDynamicFolder(const IXTemplateFolder& folder) const
{
    // Compares identity, not content: a copy of a dynamic folder is not dynamic.
    return std::any_of(m_dynamics.begin(), m_dynamics.end(),
                       [&folder](const auto& dynamic) { return dynamic.get() == &folder; });
}

QString IXTemplateStorage::templateUsersFolder()
{
    // A missing folder is created with its parents; an empty result means that failed, so callers
    // must check for it.
    const QString folder = userTemplatesFolderPath();
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return folder;
    return {};
}

void IXTemplateStorage::updateDynamicItems()
{
    if (m_dynamics.isEmpty()) return;
    for (const auto& folder : std::as_const(m_dynamics)) {
        if (folder->pathes().isEmpty()) continue;
        QStringList paths;
        QStringList parents;
        for (const QString& path : folder->pathes()) {
            const QString parent = QFileInfo(path).absolutePath();
            // The directory is noted before the file is checked, so deleting a template does not
            // stop its directory from being scanned.
            if (!parents.contains(parent)) parents.append(parent);
            if (QFileInfo(path).isFile())
                paths.append(path);
            else
                m_items.remove(path);
        }
        // Surviving paths keep their order and their items, with any preview already kept; new
        // files go after them by name. With a.ixd and c.ixd listed, adding b.ixd gives a, c, b.
        // The contains test keeps listed files from being registered again, which would replace
        // their items.
        for (const QString& parent : std::as_const(parents)) {
            const QFileInfoList entries = QDir(parent).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& entry : entries) {
                const QString path = entry.absoluteFilePath();
                if (isSupportedType(path) && !paths.contains(path)) paths.append(userItemPath(path));
            }
        }
        // Storing an empty list would leave the next update no directory to scan, since
        // directories come from the listed paths.
        if (!paths.isEmpty()) folder->setPathes(paths);
    }
    // Posted once, after every dynamic folder is done, and also when the scan found no change.
    PLNotificationCenter::defaultCenter().post(StateDidChangeNotification, this);
}
