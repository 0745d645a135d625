/*
 * Holds the catalog's items in memory and writes the user's part of them back to property-list
 * files. loadData lays the root file, the packages and the user's files over one another in a map
 * of entries by id, then makes items from it and drops the broken ones. m_items keeps the items by
 * sequence number; m_byId, m_byParent and m_linksByTarget index them, and m_sorted caches sorted
 * child lists that a change has to drop. Changes start a timer that ends in flushStorage. Most
 * look-ups call ensureLoaded, so the first of them loads the catalog.
 */
#include "MediaCatalog/IXMCStorage.h"

#include "MediaCatalog/IXMCBundle.h"
#include "MediaCatalog/IXMCCache.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCLink.h"
#include "MediaCatalog/IXMCMedia.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCSystemFolder.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Drawing/PLNamedImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString SmartFoldersDidChange = QStringLiteral("IXMCSmartFoldersDidChange");

// A value of another type counts as empty and is not converted, so a number in a file does not
// pass for an id.
QString stringValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The package folders ("*ixmc") of a folder, in file-manager order.
QStringList packagesIn(const QString& folder)
{
    if (folder.isEmpty()) return {};
    // The sort order decides which package wins in loadData: where two hold the same id, the later
    // one replaces the entry.
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QStringList paths;
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String("ixmc"))) paths += folder + QLatin1Char('/') + name;
    }
    return paths;
}

// Lays the attributes of each id that the entries hold over the entry's "Attributes".
void mergeAttributes(QVariantMap& entries, const QVariantMap& attributes)
{
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap) continue;
        auto entry = entries.find(it.key());
        // Attributes for an unknown id are ignored; they cannot create an item by themselves.
        if (entry == entries.end() || entry->typeId() != QMetaType::QVariantMap) continue;
        QVariantMap map = entry->toMap();
        QVariant current = map.value(QStringLiteral("Attributes"));
        QVariantMap merged = current.typeId() == QMetaType::QVariantMap ? current.toMap() : QVariantMap();
        const QVariantMap over = it.value().toMap();
        // Merges key by key: {Name: B} laid over {Name: A, Order: 1} gives {Name: B, Order: 1}.
        for (auto value = over.begin(); value != over.end(); ++value) merged.insert(value.key(), value.value());
        map.insert(QStringLiteral("Attributes"), merged);
        *entry = map;
    }
}

}  // namespace

IXMCStorage::IXMCStorage(IXMCFolders folders)
    : m_folders(std::move(folders))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(1000);
    PLExceptionBoundary::connect(&m_saveTimer, &QTimer::timeout, &m_saveTimer, [this] { flushStorage(); });
}

IXMCStorage::~IXMCStorage()
{
    // Uninstalls the store only if it is the installed one, so destroying a second store leaves
    // the shared one in place. Nothing is written here; flushStorage has to run before.
    if (IXMCStoring::sharedInstance() == this) IXMCStoring::install(nullptr);
    clearItems();
}

IXMCStorage& IXMCStorage::sharedInstance()
{
    // Made at the first call and not deleted, so its destructor does not run during static
    // destruction at exit.
    static IXMCStorage* shared = new IXMCStorage(IXMCFolders::standard());
    return *shared;
}

void IXMCStorage::install()
{
    IXMCStorage& store = sharedInstance();
    IXMCStoring::install(&store);
    static bool connected = false;
    // The quit handler is connected once, however often install is called. Without an application
    // object the flag stays false, and a later call can still connect it.
    if (!connected && QCoreApplication::instance()) {
        connected = true;
        PLExceptionBoundary::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                     QCoreApplication::instance(), [&store] { store.appWillTerminate(); });
    }
}

QStringList IXMCStorage::fileTypesForMediaType(const QString& mediaType)
{
    if (!m_fileTypesRead) {
        // Set before reading, so a missing or unreadable table is tried once and then leaves the
        // media types without extensions. The extensions are lowered to match the lowered suffix
        // that addLinkToFile looks for.
        m_fileTypesRead = true;
        const QVariantMap table = IXMCPlistFiles::readDictionary(m_folders.fileTypes);
        for (auto it = table.begin(); it != table.end(); ++it) {
            QStringList types;
            for (const QVariant& type : it.value().toList()) {
                if (type.typeId() == QMetaType::QString) types += type.toString().toLower();
            }
            m_fileTypes.insert(it.key(), types);
        }
    }
    return m_fileTypes.value(mediaType);
}

// --- Loading ---

QString IXMCStorage::userFile(const QString& name) const
{
    return m_folders.user + QLatin1Char('/') + name;
}

void IXMCStorage::ensureLoaded()
{
    if (!m_loaded) loadData();
}

void IXMCStorage::clearItems()
{
    // Callers may still hold shared pointers to the items; without this reset those items would
    // point to a store that no longer lists them or no longer exists.
    for (auto& [sequence, item] : m_items) item->m_storage = nullptr;
    // m_nextSequence is not reset along with the maps, so items loaded afterwards get higher
    // numbers than the ones cleared here.
    m_items.clear();
    m_byId.clear();
    m_byParent.clear();
    m_linksByTarget.clear();
    m_sorted.clear();
    m_recentId.clear();
    m_favoritesId.clear();
    m_searchId.clear();
}

// Builds the catalog anew in layers. An entry replaces an earlier one of the same id as a whole,
// in the order root items, shipped packages, application packages, user packages, the user's
// content file. Only attributes are merged key by key, with the user's on top.
void IXMCStorage::loadData()
{
    clearItems();
    // Set before the work is done: eraseItem and the smart folder look-ups used below call
    // ensureLoaded, which would otherwise start loading again.
    m_loaded = true;
    QVariantMap entries;

    const QString userRoot = userFile(QStringLiteral("ixmcroot.plist"));
    QVariantMap root = QFileInfo(userRoot).isFile() ? m_files.readDictionaryKeeping(userRoot) : QVariantMap();
    // An unreadable root of the user's would leave no smart folders: the shipped one stands in.
    if (root.isEmpty()) root = IXMCPlistFiles::readDictionary(m_folders.shippedRoot);
    const QVariant rootItems = root.value(QStringLiteral("Root Items"));
    if (rootItems.typeId() == QMetaType::QVariantMap) entries = rootItems.toMap();
    const QVariant defaults = root.value(QStringLiteral("Default Roots"));
    const QVariantMap defaultRoots = defaults.typeId() == QMetaType::QVariantMap ? defaults.toMap() : QVariantMap();

    QStringList packages = packagesIn(m_folders.shipped);
    // Walked from last to first, so the earlier folder wins: for folders A, B the packages of B
    // come first and those of A replace their entries.
    for (auto folder = m_folders.application.crbegin(); folder != m_folders.application.crend(); ++folder)
        packages += packagesIn(*folder);
    packages += packagesIn(m_folders.user);
    for (const QString& path : packages) {
        const std::shared_ptr<const IXMCBundle> bundle = IXMCBundle::fromPath(path);
        if (!bundle) continue;
        QVariantMap content = IXMCPlistFiles::readDictionary(bundle->pathForResource(QStringLiteral("content.plist")));
        const QString localized = bundle->pathForLocalizedResource(QStringLiteral("attributes.plist"));
        if (!localized.isEmpty()) mergeAttributes(content, IXMCPlistFiles::readDictionary(localized));
        for (auto it = content.begin(); it != content.end(); ++it) {
            if (it.value().typeId() != QMetaType::QVariantMap) continue;
            QVariantMap entry = it.value().toMap();
            // Where an entry was read decides whose it is, not what the file says: package entries
            // lose a stored "UserItem" mark and get their bundle, and the user's entries below
            // lose a stored "Bundle" and get the mark.
            entry.remove(QStringLiteral("UserItem"));
            entry.insert(QStringLiteral("Bundle"), QVariant::fromValue(bundle));
            entries.insert(it.key(), entry);
        }
    }

    const QVariantMap user = m_files.readDictionaryKeeping(userFile(QStringLiteral("content.plist")));
    for (auto it = user.begin(); it != user.end(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap) continue;
        QVariantMap entry = it.value().toMap();
        entry.remove(QStringLiteral("Bundle"));
        entry.insert(QStringLiteral("UserItem"), true);
        entries.insert(it.key(), entry);
    }

    // A table that already holds something is used as it is, with the changes not yet written; the
    // file is read only into an empty one.
    if (m_userAttributes.isEmpty())
        m_userAttributes = m_files.readDictionaryKeeping(userFile(QStringLiteral("attributes.plist")));
    mergeAttributes(entries, m_userAttributes);

    // The map is walked in key order, so after loading the sequence numbers follow the ids and not
    // the order of the files.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it.key().isEmpty() || it.value().typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap entry = it.value().toMap();
        auto bundle = entry.value(QStringLiteral("Bundle")).value<std::shared_ptr<const IXMCBundle>>();
        if (std::shared_ptr<IXMCItem> item = IXMCItem::itemWithId(it.key(), entry, std::move(bundle))) addItem(item);
    }
    // Has to come before the pruning: removeItem descends through the children of a folder and
    // would not come to an end in a cycle of parents.
    dropDamagedItems();

    // Collected first and removed afterwards, because removeItem erases from m_items while this
    // loop would still be walking it.
    QList<std::shared_ptr<IXMCItem>> pruned;
    for (const auto& [sequence, item] : m_items) {
        if (!item->isUserItem()) {
            if (item->isLink() && !m_byId.contains(item->stringAttribute(QStringLiteral("Target")))) pruned += item;
            continue;
        }
        const QFileInfo info(item->filePath());
        // A user's system folder needs its directory, a link its target, and another item that is
        // no folder its file; an ordinary folder is kept in any case. Links are tested before
        // isFolder, which for a link answers for the target.
        if (item->isSystemFolder()) {
            if (!info.isDir()) pruned += item;
        } else if (item->isLink()) {
            if (!m_byId.contains(item->stringAttribute(QStringLiteral("Target")))) pruned += item;
        } else if (!item->isFolder() && !info.isFile()) {
            pruned += item;
        }
    }
    // An item that already went along with its folder or its target has no store any more, and
    // removeItem returns at once for it.
    for (const std::shared_ptr<IXMCItem>& item : pruned) removeItem(item);

    const auto defaultRoot
        = [&defaultRoots](const char* key) { return stringValue(defaultRoots.value(QLatin1String(key))); };
    // Until these ids are set the three smart folders resolve to null, so the removals above had
    // no lists to update. The lists are filled only now, from the items that are left.
    m_recentId = defaultRoot("RECENT");
    m_favoritesId = defaultRoot("FAVORITES");
    m_searchId = defaultRoot("SEARCH");
    // The crossing of names is that of the stored files: Recent lives in "favorites.plist".
    fillSmartFolder(recentFolder(), m_files.readArrayKeeping(userFile(QStringLiteral("favorites.plist"))));
    fillSmartFolder(favoritesFolder(), m_files.readArrayKeeping(userFile(QStringLiteral("recent.plist"))));

    for (const auto& [sequence, item] : m_items) {
        // Only the top-level items found at loading become read-only. Items added later also start
        // without a parent, but this loop does not reach them.
        if (item->parentId().isEmpty()) item->setReadOnly(true);
    }
}

void IXMCStorage::dropDamagedItems()
{
    // Parent cycles: walk each chain once, remembering where each walk passed.
    QHash<IXMCItem*, int> state;  // 1 on the current walk, 2 done
    QList<std::shared_ptr<IXMCItem>> dropped;
    for (const auto& [sequence, start] : m_items) {
        QList<IXMCItem*> path;
        IXMCItem* current = start.get();
        // A walk ends at a missing parent, at an item finished in an earlier walk (2) or at one
        // passed in this walk (1). Only the last means a cycle.
        while (current && !state.contains(current)) {
            state.insert(current, 1);
            path += current;
            const std::shared_ptr<IXMCItem> parent = m_byId.value(current->parentId());
            current = parent.get();
        }
        // Only the loop is dropped, not the items leading into it: if A's parent is B, B's is C
        // and C's is B, the path is A, B, C, and B and C go while A stays.
        if (current && state.value(current) == 1) {
            for (qsizetype index = path.indexOf(current); index < path.size(); ++index)
                dropped += m_byId.value(path.at(index)->uniqueId());
        }
        for (IXMCItem* walked : path) state.insert(walked, 2);
    }
    for (const auto& [sequence, item] : m_items) {
        if (!item->isLink()) continue;
        const QString target = item->stringAttribute(QStringLiteral("Target"));
        const std::shared_ptr<IXMCItem> represented = m_byId.value(target);
        // Keeps links one level deep. A target that does not exist is not judged here.
        if (target == item->uniqueId() || (represented && represented->isLink())) dropped += item;
    }
    // Uses eraseItem because removeItem would refuse items that are not the user's. An item can be
    // listed twice, as part of a cycle and as a bad link; the second call finds its store cleared
    // and returns.
    for (const std::shared_ptr<IXMCItem>& item : dropped) eraseItem(item);
}

// Ids that are unknown or already listed are skipped, so they disappear from the file at the next
// save. It calls addSubitem directly, which means that filling the list neither starts the save
// timer nor posts a notification.
void IXMCStorage::fillSmartFolder(IXMCSmartFolder* folder, const QVariantList& ids)
{
    if (!folder) return;
    for (const QVariant& id : ids) {
        const std::shared_ptr<IXMCItem> item = m_byId.value(stringValue(id));
        if (item && !folder->contains(*item)) folder->addSubitem(item);
    }
}

// --- Indexes ---

void IXMCStorage::insertIndexed(const std::shared_ptr<IXMCItem>& item)
{
    // Numbers only rise, so m_items and the children in m_byParent stay in the order of insertion.
    // The id must not be in use yet; addItem checks that.
    item->m_sequence = m_nextSequence++;
    item->m_storage = this;
    m_items.emplace(item->m_sequence, item);
    m_byId.insert(item->uniqueId(), item);
    // This index and m_linksByTarget hold bare pointers, while m_items and m_byId share ownership.
    // An item has to leave all of them together, as eraseItem does.
    m_byParent[item->parentId()].emplace(item->m_sequence, item.get());
    if (item->isLink()) m_linksByTarget[item->stringAttribute(QStringLiteral("Target"))].insert(item.get());
}

// Takes a single item out of the maps and the smart folders; its children and the links to it are
// left to removeItem. The item must still have the parent and target it is indexed under, since
// both serve as keys here.
void IXMCStorage::eraseItem(const std::shared_ptr<IXMCItem>& item)
{
    if (!item || item->m_storage != this) return;
    dropListsAround(item.get());
    for (IXMCSmartFolder* folder : {recentFolder(), favoritesFolder(), searchFolder()}) {
        if (folder && folder != item.get()) folder->removeSubitem(item);
    }
    auto siblings = m_byParent.find(item->parentId());
    if (siblings != m_byParent.end()) {
        siblings->erase(item->m_sequence);
        if (siblings->empty()) m_byParent.erase(siblings);
    }
    if (item->isLink()) {
        auto links = m_linksByTarget.find(item->stringAttribute(QStringLiteral("Target")));
        if (links != m_linksByTarget.end()) {
            links->remove(item.get());
            if (links->isEmpty()) m_linksByTarget.erase(links);
        }
    }
    m_sorted.remove(item->uniqueId());
    m_byId.remove(item->uniqueId());
    m_items.erase(item->m_sequence);
    item->m_storage = nullptr;
}

// To be called when the item already has its new parent, with the id of the old one, under which
// it is still filed. The sequence number stays the same, so among new siblings that compare equal
// the older item still comes first.
void IXMCStorage::reindexParent(IXMCItem& item, const QString& oldParentId)
{
    auto old = m_byParent.find(oldParentId);
    if (old != m_byParent.end()) {
        old->erase(item.m_sequence);
        if (old->empty()) m_byParent.erase(old);
    }
    m_byParent[item.parentId()].emplace(item.m_sequence, &item);
}

// To be called after the target has changed: the new one is read from the link, and oldTarget is
// the key it is still filed under.
void IXMCStorage::linkChanged(IXMCItem& link, const QString& oldTarget)
{
    auto links = m_linksByTarget.find(oldTarget);
    if (links != m_linksByTarget.end()) {
        links->remove(&link);
        if (links->isEmpty()) m_linksByTarget.erase(links);
    }
    m_linksByTarget[link.stringAttribute(QStringLiteral("Target"))].insert(&link);
    scheduleSave();
}

void IXMCStorage::dropSortedLists(const QString& parentKey)
{
    m_sorted.remove(parentKey);
}

void IXMCStorage::dropListsAround(const IXMCItem* item)
{
    // A null item stands for the top level, whose list is cached under the empty id. For an item,
    // both the list of its children and the list it appears in are dropped.
    if (!item) {
        m_sorted.remove(QString());
        return;
    }
    m_sorted.remove(item->uniqueId());
    m_sorted.remove(item->parentId());
}

qsizetype IXMCStorage::subitemCount(const IXMCItem& folder)
{
    // Counts the index entries, so the sorted child list need not be built.
    const auto found = m_byParent.constFind(folder.uniqueId());
    return found == m_byParent.constEnd() ? 0 : qsizetype(found->size());
}

bool IXMCStorage::folderHoldsLinkTo(const IXMCItem& folder, const QString& targetId)
{
    for (IXMCItem* link : m_linksByTarget.value(targetId)) {
        if (link->parentId() == folder.uniqueId()) return true;
    }
    return false;
}

// --- Look-ups ---

QList<std::shared_ptr<IXMCItem>> IXMCStorage::allItems()
{
    ensureLoaded();
    QList<std::shared_ptr<IXMCItem>> items;
    items.reserve(qsizetype(m_items.size()));
    for (const auto& [sequence, item] : m_items) items += item;
    return items;
}

QList<std::shared_ptr<IXMCItem>> IXMCStorage::allLinks()
{
    ensureLoaded();
    QList<std::shared_ptr<IXMCItem>> links;
    for (const auto& [sequence, item] : m_items) {
        if (item->isLink()) links += item;
    }
    return links;
}

QList<std::shared_ptr<IXMCItem>> IXMCStorage::allLinksForItem(const IXMCItem& item)
{
    ensureLoaded();
    // The set of links has no order of its own; the map sorts them by sequence number. The result
    // is a separate list of shared pointers, so removeAllLinksToItem can remove links while it
    // walks the list.
    std::map<quint64, std::shared_ptr<IXMCItem>> ordered;
    for (IXMCItem* link : m_linksByTarget.value(item.uniqueId()))
        ordered.emplace(link->m_sequence, m_byId.value(link->uniqueId()));
    QList<std::shared_ptr<IXMCItem>> links;
    for (const auto& [sequence, link] : ordered) links += link;
    return links;
}

QList<std::shared_ptr<IXMCItem>> IXMCStorage::userItems()
{
    ensureLoaded();
    QList<std::shared_ptr<IXMCItem>> items;
    for (const auto& [sequence, item] : m_items) {
        if (item->isUserItem() && !item->parentId().isEmpty()) items += item;
    }
    return items;
}

std::shared_ptr<IXMCItem> IXMCStorage::catalogItemForId(const QString& uniqueId)
{
    ensureLoaded();
    return m_byId.value(uniqueId);
}

std::shared_ptr<IXMCStoredItem> IXMCStorage::itemForId(const QString& itemId)
{
    return catalogItemForId(itemId);
}

QList<std::shared_ptr<IXMCItem>> IXMCStorage::itemsForParent(const IXMCItem* parent)
{
    ensureLoaded();
    const QString key = parent ? parent->uniqueId() : QString();
    // A list is sorted once for each parent and then reused. Code that changes a parent, or
    // something the order depends on, has to drop the list or the old order stays visible.
    auto cached = m_sorted.constFind(key);
    if (cached != m_sorted.constEnd()) return *cached;
    QList<std::shared_ptr<IXMCItem>> items;
    const auto found = m_byParent.constFind(key);
    if (found != m_byParent.constEnd()) {
        items.reserve(qsizetype(found->size()));
        for (const auto& [sequence, item] : *found) items += m_byId.value(item->uniqueId());
    }
    // The stable sort leaves items that compare equal in sequence order.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return IXMCItem::lessThan(*a, *b); });
    m_sorted.insert(key, items);
    return items;
}

bool IXMCStorage::hasFolderInItem(IXMCItem* folder)
{
    if (!folder || !folder->isFolder()) return false;
    const QList<std::shared_ptr<IXMCItem>> items = itemsForParent(folder);
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->isFolder(); });
}

// --- Changes ---

void IXMCStorage::addItem(const std::shared_ptr<IXMCItem>& item)
{
    // If the id is taken, the item already stored keeps it and the new one is ignored; the caller
    // gets no sign of it.
    if (!item || m_byId.contains(item->uniqueId())) return;
    if (item->m_storage && item->m_storage != this) return;
    insertIndexed(item);
    m_sorted.remove(item->parentId());
    // loadData adds its items through here too, so loading the user's items also starts the save
    // timer.
    if (item->isUserItem()) scheduleSave();
}

std::shared_ptr<IXMCFolder> IXMCStorage::addGroup()
{
    ensureLoaded();
    auto folder = std::make_shared<IXMCFolder>(uniqueId(), QVariantMap(), QString(), nullptr);
    addItem(folder);
    return folder;
}

std::shared_ptr<IXMCItem> IXMCStorage::addLinkToFolder(const QString& path)
{
    if (path.isEmpty()) return nullptr;
    ensureLoaded();
    auto folder = std::make_shared<IXMCSystemFolder>(uniqueId(), QVariantMap(), QString(), nullptr);
    // Marked before addItem, which starts the save timer only for a user's item.
    folder->setUserItem(true);
    addItem(folder);
    folder->setFilePath(path);
    folder->setName(QFileInfo(path).fileName());
    return folder;
}

std::shared_ptr<IXMCItem> IXMCStorage::addLinkToFile(const QString& path)
{
    const QFileInfo info(path);
    // The file has to exist, whereas addLinkToFolder takes a path that is not empty without
    // looking at the disk.
    if (path.isEmpty() || !info.isFile()) return nullptr;
    ensureLoaded();
    const QString extension = info.suffix().toLower();
    std::shared_ptr<IXMCItem> item;
    if (fileTypesForMediaType(QStringLiteral("IMAGE")).contains(extension)) {
        item = std::make_shared<IXMCImage>(uniqueId(), QVariantMap(), QString(), nullptr);
    } else {
        QString mediaType = QStringLiteral("OTHER");
        // The first table that lists the extension decides, with images tried before these three;
        // an extension found in none gives "OTHER". For "Clip.AVI" the tables are asked for "avi".
        for (const char* type : {"SOUND", "VIDEO", "FLASH"}) {
            if (fileTypesForMediaType(QLatin1String(type)).contains(extension)) {
                mediaType = QLatin1String(type);
                break;
            }
        }
        item = std::make_shared<IXMCMedia>(uniqueId(), QVariantMap {{QStringLiteral("MediaFileType"), mediaType}},
                                           QString(), nullptr);
    }
    item->setUserItem(true);
    addItem(item);
    item->setFilePath(path);
    item->setName(info.fileName());
    return item;
}

std::shared_ptr<IXMCItem> IXMCStorage::addLinkToItem(const IXMCItem& item)
{
    ensureLoaded();
    const IXMCItem* target = &item;
    std::shared_ptr<IXMCItem> represented;
    // A link to a link is made to point at the final target instead, so links stay one level deep,
    // as loading requires. A link whose target cannot be found gives null.
    if (item.isLink()) {
        represented = static_cast<const IXMCLink&>(item).representedItem();
        if (!represented) return nullptr;
        target = represented.get();
    }
    auto link = std::make_shared<IXMCLink>(uniqueId(), QVariantMap {{QStringLiteral("Target"), target->uniqueId()}},
                                           QString(), nullptr);
    link->setUserItem(true);
    addItem(link);
    return link;
}

void IXMCStorage::removeItem(const std::shared_ptr<IXMCItem>& item)
{
    // Items that are not the user's are refused. For the others the order is children, then links
    // to the item, then the item itself, because the look-ups need the item still indexed.
    if (!item || !item->isUserItem() || item->m_storage != this) return;
    dropListsAround(item->parent().get());
    // A smart folder only lists items that live elsewhere, so they are not removed with it. A link
    // to a folder passes this test as well, but the children asked for are those under the link's
    // own id, so the target's content stays.
    if (item->isFolder() && !item->isSmartFolder()) {
        // Bounded by the items there are: a folder cannot hold itself after loading.
        for (const std::shared_ptr<IXMCItem>& sub : itemsForParent(item.get())) {
            // The loop walks its own copy of the list, so it goes on unharmed when the nested call
            // drops the cached one.
            if (sub != item) removeItem(sub);
        }
    }
    removeAllLinksToItem(*item);
    // Has to be asked before eraseItem, which takes the item out of these folders.
    const bool listed = (recentFolder() && recentFolder()->contains(*item))
        || (favoritesFolder() && favoritesFolder()->contains(*item));
    eraseItem(item);
    if (listed) postSmartFoldersChanged();
    scheduleSave();
}

void IXMCStorage::removeAllLinksToItem(const IXMCItem& item)
{
    for (const std::shared_ptr<IXMCItem>& link : allLinksForItem(item)) removeItem(link);
}

void IXMCStorage::notifiedOfItemChangeParent(IXMCItem& item, IXMCItem* oldParent, IXMCItem* newParent)
{
    // Drops only the cached lists; the entry in m_byParent is moved by reindexParent.
    dropListsAround(&item);
    dropListsAround(oldParent);
    dropListsAround(newParent);
    if (!oldParent) m_sorted.remove(QString());
    scheduleSave();
}

void IXMCStorage::notifiedOfItemPropertyChange(IXMCItem& item, const QString& key, const QVariant& value)
{
    // An item that is not the user's comes from a file that is not written here, so its change is
    // kept by id in m_userAttributes and laid over the entry at the next load. A user's item needs
    // only the save, which writes its attributes with the item.
    if (!item.isUserItem()) {
        QVariantMap attributes = m_userAttributes.value(item.uniqueId()).toMap();
        // An invalid value takes the user's change back: at the next load the attribute has the
        // value of the root file or package again.
        if (value.isValid())
            attributes.insert(key, value);
        else
            attributes.remove(key);
        m_userAttributes.insert(item.uniqueId(), attributes);
    }
    scheduleSave();
}

// --- Smart folders ---

IXMCSmartFolder* IXMCStorage::smartFolderForId(const QString& id)
{
    ensureLoaded();
    const std::shared_ptr<IXMCItem> item = m_byId.value(id);
    // The cast relies on isSmartFolder being true only for IXMCSmartFolder and classes derived
    // from it. An empty or unknown id gives null, which the callers have to expect.
    return item && item->isSmartFolder() ? static_cast<IXMCSmartFolder*>(item.get()) : nullptr;
}

IXMCSmartFolder* IXMCStorage::recentFolder()
{
    return smartFolderForId(m_recentId);
}

IXMCSmartFolder* IXMCStorage::favoritesFolder()
{
    return smartFolderForId(m_favoritesId);
}

IXMCSmartFolder* IXMCStorage::searchFolder()
{
    return smartFolderForId(m_searchId);
}

void IXMCStorage::postSmartFoldersChanged()
{
    PLNotificationCenter::defaultCenter().post(SmartFoldersDidChange, nullptr);
}

void IXMCStorage::addToSmartFolder(IXMCSmartFolder* folder, const std::shared_ptr<IXMCItem>& item, bool stored)
{
    // Accepts only items of this store, and each of them once. The stored flag is false for
    // Search, whose list flushStorage does not write.
    if (!folder || !item || item->storage() != this || folder->contains(*item)) return;
    folder->addSubitem(item);
    if (stored) scheduleSave();
    postSmartFoldersChanged();
}

void IXMCStorage::removeFromSmartFolder(IXMCSmartFolder* folder, const std::shared_ptr<IXMCItem>& item, bool stored)
{
    if (!folder || !item || !folder->contains(*item)) return;
    folder->removeSubitem(item);
    if (stored) scheduleSave();
    postSmartFoldersChanged();
}

namespace {

std::shared_ptr<IXMCItem> representedOrSelf(const std::shared_ptr<IXMCItem>& item)
{
    // A link without a target gives null, and the adding methods then skip it.
    if (!item || !item->isLink()) return item;
    return static_cast<IXMCLink&>(*item).representedItem();
}

}  // namespace

void IXMCStorage::addToRecent(const std::shared_ptr<IXMCItem>& item)
{
    // Recent lists a link as itself, while Favorites and Search list the item it stands for.
    addToSmartFolder(recentFolder(), item, true);
}

void IXMCStorage::addToRecent(const std::shared_ptr<IXMCStoredItem>& item)
{
    addToRecent(std::dynamic_pointer_cast<IXMCItem>(item));
}

void IXMCStorage::addToFavorites(const std::shared_ptr<IXMCItem>& item)
{
    addToSmartFolder(favoritesFolder(), representedOrSelf(item), true);
}

void IXMCStorage::addToSearchFolder(const std::shared_ptr<IXMCItem>& item)
{
    addToSmartFolder(searchFolder(), representedOrSelf(item), false);
}

void IXMCStorage::addToSearchFolder(const QList<std::shared_ptr<IXMCItem>>& items)
{
    IXMCSmartFolder* folder = searchFolder();
    if (!folder) return;
    // Lets the whole batch post one notification, and none if nothing was new.
    bool added = false;
    for (const auto& each : items) {
        const auto item = representedOrSelf(each);
        if (!item || item->storage() != this || folder->contains(*item)) continue;
        folder->addSubitem(item);
        added = true;
    }
    if (added) postSmartFoldersChanged();
}

void IXMCStorage::removeFromRecent(const std::shared_ptr<IXMCItem>& item)
{
    removeFromSmartFolder(recentFolder(), item, true);
}

void IXMCStorage::removeFromFavorites(const std::shared_ptr<IXMCItem>& item)
{
    removeFromSmartFolder(favoritesFolder(), item, true);
}

void IXMCStorage::removeFromSearchFolder(const std::shared_ptr<IXMCItem>& item)
{
    removeFromSmartFolder(searchFolder(), item, false);
}

void IXMCStorage::cleanSearchFolder()
{
    if (IXMCSmartFolder* folder = searchFolder()) folder->removeAllSubitems();
    postSmartFoldersChanged();
}

// --- Search ---

std::optional<IXMCStorage::SearchContext> IXMCStorage::searchContextWithKeyword(const QString& keyword)
{
    if (keyword.isEmpty()) return std::nullopt;
    return SearchContext {keyword, 0};
}

std::shared_ptr<IXMCItem> IXMCStorage::searchNextForContext(SearchContext& context)
{
    ensureLoaded();
    const QString keyword = context.keyword.toLower();
    // context.next is the lowest sequence number not yet looked at: after a hit on item 7 the next
    // call starts at 8. Because it is a number and not an iterator, items may be added or removed
    // between two calls.
    for (auto it = m_items.lower_bound(context.next); it != m_items.end(); ++it) {
        const std::shared_ptr<IXMCItem>& item = it->second;
        // Links to folders are passed over as well, since a link answers isFolder for its target.
        if (item->isFolder()) continue;
        if (item->name().toLower().contains(keyword)
            || item->stringAttribute(QStringLiteral("Keywords")).toLower().contains(keyword)) {
            context.next = it->first + 1;
            return item;
        }
    }
    // This is the number the next new item will get, so calling again after the end finds only
    // items added since.
    context.next = m_nextSequence;
    return nullptr;
}

// --- Icons ---

QImage IXMCStorage::iconForIconKey(const QString& name)
{
    // Only bare names are looked up; a name with a path separator gives an empty image.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return {};
    auto cached = m_icons.constFind(name);
    if (cached != m_icons.constEnd()) return *cached;
    const QImage icon = PLNamedImages::imageNamed(name);
    // A missing picture is not remembered, so it is looked for again each time.
    if (!icon.isNull()) m_icons.insert(name, icon);
    return icon;
}

QImage IXMCStorage::iconForItem(const IXMCItem& item)
{
    if (!item.isFolder()) return {};
    // The nearest ancestor's own icon, walked without recursion and never further than there
    // are items.
    qsizetype steps = itemCount() + 1;
    // The walk starts at the parent, so the folder's own "Icon" attribute is not consulted.
    // Ancestors whose icon is missing are passed by, and the general picture serves when none has
    // one.
    std::shared_ptr<IXMCItem> ancestor = item.parent();
    while (ancestor && steps-- > 0) {
        const QImage icon = iconForIconKey(ancestor->stringAttribute(QStringLiteral("Icon")));
        if (!icon.isNull()) return icon;
        ancestor = ancestor->parent();
    }
    return iconForIconKey(QStringLiteral("mmcatalog_clipart"));
}

// --- Writing ---

void IXMCStorage::scheduleSave()
{
    // Starting a running timer restarts it: changes at 0, 0.4 and 0.8 seconds lead to one write at
    // about 1.8 seconds. Without an application object the timer is not started, and saving takes
    // a direct call of flushStorage.
    if (QCoreApplication::instance()) m_saveTimer.start();
}

QVariantList IXMCStorage::idsOf(IXMCSmartFolder* folder)
{
    QVariantList ids;
    if (folder) {
        for (const std::shared_ptr<IXMCItem>& item : folder->subitems()) ids += item->uniqueId();
    }
    return ids;
}

void IXMCStorage::flushStorage()
{
    m_saveTimer.stop();
    // A store that was not loaded has no changes to save; going on would load the whole catalog
    // through recentFolder just to write it back.
    if (!m_loaded || m_folders.user.isEmpty()) return;
    if (!QDir().mkpath(m_folders.user)) return;
    const QVariantList recent = idsOf(recentFolder());
    // The crossed names match those in loadData; changing them in one place only would swap Recent
    // and Favorites at the next start.
    m_files.write(userFile(QStringLiteral("favorites.plist")), recent, recent.isEmpty());
    const QVariantList favorites = idsOf(favoritesFolder());
    m_files.write(userFile(QStringLiteral("recent.plist")), favorites, favorites.isEmpty());
    m_files.write(userFile(QStringLiteral("attributes.plist")), m_userAttributes, m_userAttributes.isEmpty());
    QVariantMap content;
    for (const auto& [sequence, item] : m_items) {
        // A user's item is written only once it has a parent; until then it exists in memory
        // alone.
        if (!item->isUserItem() || item->parentId().isEmpty()) continue;
        QVariantMap entry {{QStringLiteral("Attributes"), item->attributes()},
                           {QStringLiteral("Parent"), item->parentId()},
                           {QStringLiteral("Type"), itemTypeForItem(*item)}};
        // A link's own attributes only: its target's are stored with the target.
        if (item->isLink()) entry.insert(QStringLiteral("Attributes"), item->IXMCItem::attributes());
        content.insert(item->uniqueId(), entry);
    }
    m_files.write(userFile(QStringLiteral("content.plist")), content, content.isEmpty());
}

void IXMCStorage::resetUserSection()
{
    // Deletes the file only. The items in memory stay until loadData runs, and a flush before that
    // would write the file again.
    m_files.remove(userFile(QStringLiteral("content.plist")));
}

void IXMCStorage::resetStorage()
{
    flushStorage();
    for (const char* name : {"favorites.plist", "recent.plist", "attributes.plist"})
        m_files.remove(userFile(QLatin1String(name)));
    // Loading reads the user's attributes only into an empty table: the old ones must go.
    m_userAttributes.clear();
    // The files have to be gone before loadData, which would otherwise read the old content back
    // in.
    resetUserSection();
    loadData();
}

void IXMCStorage::appWillTerminate()
{
    flushStorage();
    // Tested directly, because cache() would make a cache just to close it.
    if (m_cache) {
        m_cache->optimize();
        m_cache->close();
    }
}

IXMCCache& IXMCStorage::cache()
{
    // Made before any worker thread asks (the store's owner makes it on the main thread).
    static QMutex making;
    // The lock covers the making of the cache, not what callers then do with it.
    QMutexLocker locker(&making);
    if (!m_cache) {
        if (!m_folders.cache.isEmpty() && !QFileInfo(m_folders.cache).isReadable()) QDir().mkpath(m_folders.cache);
        m_cache = std::make_unique<IXMCCache>(m_folders.cache);
    }
    return *m_cache;
}

// --- Windows paths ---

std::optional<QString> IXMCStorage::mmcTargetForWindowsPath(const QString& path)
{
    const std::optional<QString> wanted = mmcPathFromWindowsPath(path);
    if (!wanted) return std::nullopt;
    ensureLoaded();
    for (const auto& [sequence, item] : m_items) {
        // The first match in sequence order wins, and part of the path is enough, in either case.
        // A link to an image can match too, as it answers with its target's path; the result then
        // carries the link's id.
        if (item->isImage() && item->filePath().contains(*wanted, Qt::CaseInsensitive))
            return QStringLiteral("mmc:") + item->uniqueId();
    }
    return std::nullopt;
}
