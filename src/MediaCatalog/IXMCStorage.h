#pragma once

#include "DocumentModel/IXMCStoring.h"
#include "MediaCatalog/IXMCFolders.h"
#include "MediaCatalog/IXMCItemTypes.h"
#include "MediaCatalog/IXMCPlistFiles.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <map>
#include <memory>
#include <optional>

class IXMCBundle;
class IXMCCache;
class IXMCFolder;
class IXMCItem;
class IXMCSmartFolder;

// The multimedia catalog's store: the read-only packages merged with the user's items, the
// smart folders, look-ups (by id, parent, link target, search; in load order), icons and the
// thumbnail cache. Loads on the first look-up; writes the user's part a second after the last
// change and at quit. Damaged entries read as missing; parent cycles and links to links are left
// out. Main thread, except cache() and the items' picture operations.
class IXMCStorage : public IXMCStoring {
public:
    struct SearchContext {
        QString keyword;
        quint64 next = 0;  // the load order to go on from
    };

    explicit IXMCStorage(IXMCFolders folders);
    ~IXMCStorage() override;
    IXMCStorage(const IXMCStorage&) = delete;
    IXMCStorage& operator=(const IXMCStorage&) = delete;

    // The program's store over the standard folders, made on first use.
    static IXMCStorage& sharedInstance();
    // Installs the shared store as the model's IXMCStoring and flushes it when the
    // application is about to quit. The program, its tools and benchmarks call this once.
    static void install();

    // The catalog's names (IXMCItemTypes), here for the store's callers.
    static QString uniqueId() { return IXMCItemTypes::uniqueId(); }
    static std::shared_ptr<IXMCItem> makeItemOfType(const QString& type, const QString& uniqueId,
                                                    const QVariantMap& attributes, const QString& parentId,
                                                    std::shared_ptr<const IXMCBundle> bundle)
    {
        return IXMCItemTypes::makeItemOfType(type, uniqueId, attributes, parentId, std::move(bundle));
    }
    static QString itemTypeForItem(const IXMCItem& item) { return IXMCItemTypes::itemTypeForItem(item); }
    // The extensions of a media type in "RefFileTypes.plist".
    QStringList fileTypesForMediaType(const QString& mediaType);
    static QString extensionsForFileTypes(const QStringList& types)
    {
        return IXMCItemTypes::extensionsForFileTypes(types);
    }
    static QStringList fileTypesForExtensions(const QString& text)
    {
        return IXMCItemTypes::fileTypesForExtensions(text);
    }
    static std::optional<QString> mmcPathFromWindowsPath(const QString& path)
    {
        return IXMCItemTypes::mmcPathFromWindowsPath(path);
    }

    const IXMCFolders& folders() const { return m_folders; }
    void loadData();

    QList<std::shared_ptr<IXMCItem>> rootItems() { return itemsForParent(nullptr); }
    QList<std::shared_ptr<IXMCItem>> allItems();
    QList<std::shared_ptr<IXMCItem>> allLinks();
    QList<std::shared_ptr<IXMCItem>> allLinksForItem(const IXMCItem& item);
    // The user's items that have a parent.
    QList<std::shared_ptr<IXMCItem>> userItems();
    std::shared_ptr<IXMCItem> catalogItemForId(const QString& uniqueId);
    std::shared_ptr<IXMCItem> itemForIdNoLoad(const QString& uniqueId) const { return m_byId.value(uniqueId); }
    // The sub-items of the item (null: the top-level items) in catalog order.
    QList<std::shared_ptr<IXMCItem>> itemsForParent(const IXMCItem* parent);
    qsizetype itemCount() const { return qsizetype(m_items.size()); }

    void addItem(const std::shared_ptr<IXMCItem>& item);
    std::shared_ptr<IXMCFolder> addGroup();
    std::shared_ptr<IXMCItem> addLinkToFolder(const QString& path);
    std::shared_ptr<IXMCItem> addLinkToFile(const QString& path);
    std::shared_ptr<IXMCItem> addLinkToItem(const IXMCItem& item);
    // Removes a user item with its sub-items and the links to it; other items stay.
    void removeItem(const std::shared_ptr<IXMCItem>& item);
    void removeAllLinksToItem(const IXMCItem& item);
    bool hasFolderInItem(IXMCItem* folder);

    IXMCSmartFolder* recentFolder();
    IXMCSmartFolder* favoritesFolder();
    IXMCSmartFolder* searchFolder();
    void addToRecent(const std::shared_ptr<IXMCItem>& item);
    void addToFavorites(const std::shared_ptr<IXMCItem>& item);
    void addToSearchFolder(const std::shared_ptr<IXMCItem>& item);
    // Adds the items (links: their targets) not there yet, with one notice.
    void addToSearchFolder(const QList<std::shared_ptr<IXMCItem>>& items);
    void removeFromRecent(const std::shared_ptr<IXMCItem>& item);
    void removeFromFavorites(const std::shared_ptr<IXMCItem>& item);
    void removeFromSearchFolder(const std::shared_ptr<IXMCItem>& item);
    void cleanSearchFolder();

    static std::optional<SearchContext> searchContextWithKeyword(const QString& keyword);
    // The next item whose name, else keywords, holds the keyword; null at the end.
    std::shared_ptr<IXMCItem> searchNextForContext(SearchContext& context);

    // Pictures of resources/Images by name ("mmcatalog_clipart"); none for names with "/".
    QImage iconForIconKey(const QString& name);
    QImage iconForItem(const IXMCItem& item);

    void resetUserSection();
    void resetStorage();
    void flushStorage();
    void appWillTerminate();
    IXMCCache& cache();
    // The user's overrides of package items' attributes, by id.
    const QVariantMap& userAttributes() const { return m_userAttributes; }

    // IXMCStoring
    std::shared_ptr<IXMCStoredItem> itemForId(const QString& itemId) override;
    void addToRecent(const std::shared_ptr<IXMCStoredItem>& item) override;
    std::optional<QString> mmcTargetForWindowsPath(const QString& path) override;

    // Called by the items.
    void notifiedOfItemChangeParent(IXMCItem& item, IXMCItem* oldParent, IXMCItem* newParent);
    void notifiedOfItemPropertyChange(IXMCItem& item, const QString& key, const QVariant& value);
    void reindexParent(IXMCItem& item, const QString& oldParentId);
    void linkChanged(IXMCItem& link, const QString& oldTarget);
    qsizetype subitemCount(const IXMCItem& folder);
    bool folderHoldsLinkTo(const IXMCItem& folder, const QString& targetId);
    void dropSortedLists(const QString& parentKey);

private:
    void ensureLoaded();
    void clearItems();
    void insertIndexed(const std::shared_ptr<IXMCItem>& item);
    // Takes the item out of every index and list, whoever owns it.
    void eraseItem(const std::shared_ptr<IXMCItem>& item);
    void dropListsAround(const IXMCItem* item);
    void dropDamagedItems();
    void postSmartFoldersChanged();
    // Recent and Favorites are stored; the Search folder is not.
    void addToSmartFolder(IXMCSmartFolder* folder, const std::shared_ptr<IXMCItem>& item, bool stored);
    void removeFromSmartFolder(IXMCSmartFolder* folder, const std::shared_ptr<IXMCItem>& item, bool stored);
    void scheduleSave();
    QString userFile(const QString& name) const;
    IXMCSmartFolder* smartFolderForId(const QString& id);
    void fillSmartFolder(IXMCSmartFolder* folder, const QVariantList& ids);
    QVariantList idsOf(IXMCSmartFolder* folder);

    IXMCFolders m_folders;
    IXMCPlistFiles m_files;
    bool m_loaded = false;
    quint64 m_nextSequence = 1;
    std::map<quint64, std::shared_ptr<IXMCItem>> m_items;
    QHash<QString, std::shared_ptr<IXMCItem>> m_byId;
    QHash<QString, std::map<quint64, IXMCItem*>> m_byParent;  // "" for top-level items
    QHash<QString, QSet<IXMCItem*>> m_linksByTarget;
    QHash<QString, QList<std::shared_ptr<IXMCItem>>> m_sorted;
    QVariantMap m_userAttributes;
    QHash<QString, QImage> m_icons;
    QHash<QString, QStringList> m_fileTypes;
    bool m_fileTypesRead = false;
    std::unique_ptr<IXMCCache> m_cache;
    QString m_recentId;
    QString m_favoritesId;
    QString m_searchId;
    QTimer m_saveTimer;
};
