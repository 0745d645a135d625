/*
 * Checks the store as a whole: which entry wins when several folders give the same id, what is
 * written back and read again, and how removal, search, Windows paths and connected disk folders
 * work. The fixture writes the root list and a package "Pack"; a test adds its own files and then
 * makes the store, which loads them. Changes live in memory until flushStorage or a delayed write
 * puts them into the plists of the user folder. Several tests therefore make a second store over
 * the same folders to see what lasted.
 */
#include "IXMCTestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCSystemFolder.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/System/PLResources.h"
#include "TestSupport/WaitUntil.h"

namespace {

// Without a file the FileName key is left out altogether, as folders need it, rather than set to
// an empty text.
QVariantMap named(const QString& name, const QString& file = QString())
{
    QVariantMap map {{QStringLiteral("Name"), name}};
    if (!file.isEmpty()) map.insert(QStringLiteral("FileName"), file);
    return map;
}

class CatalogStorageTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        writeRoot();
        // P1 gets its name from the localized attributes, so it loads as "Bright sun" and not
        // "Sun"; P2 has none and stays "Moon". NOPE appears in the localized attributes alone and
        // must not become an item.
        writePackage(QStringLiteral("shipped"), QStringLiteral("Pack"),
                     {{QStringLiteral("CAT"),
                       entry(QStringLiteral("Section"), named(QStringLiteral("Cat")), QStringLiteral("CLIPART"))},
                      {QStringLiteral("P1"),
                       entry(QStringLiteral("Image"), named(QStringLiteral("Sun"), QStringLiteral("p1.png")),
                             QStringLiteral("CAT"))},
                      {QStringLiteral("P2"),
                       entry(QStringLiteral("Image"), named(QStringLiteral("Moon"), QStringLiteral("p2.png")),
                             QStringLiteral("CAT"))}},
                     {{QStringLiteral("P1"),
                       QVariantMap {{QStringLiteral("Name"), QStringLiteral("Bright sun")},
                                    {QStringLiteral("Keywords"), QStringLiteral("weather day")}}},
                      {QStringLiteral("NOPE"), QVariantMap {{QStringLiteral("Name"), QStringLiteral("ignored")}}}},
                     {QStringLiteral("p1.png"), QStringLiteral("p2.png")});
    }

    QString user(const QString& name) const { return path(QStringLiteral("user/") + name); }
};

TEST_F(CatalogStorageTest, LaterPackagesAndUserEntriesWinForAnId)
{
    // Each id is given in more than one place. The application's P2 replaces the shipped one, the
    // user's package takes P3 from the application, and content.plist takes P1 from the shipped
    // package, localized name included.
    writePackage(QStringLiteral("app"), QStringLiteral("Over"),
                 {{QStringLiteral("P2"),
                   entry(QStringLiteral("Image"), named(QStringLiteral("App moon"), QStringLiteral("m.png")),
                         QStringLiteral("CAT"))},
                  {QStringLiteral("P3"),
                   entry(QStringLiteral("Image"), named(QStringLiteral("App star"), QStringLiteral("m.png")),
                         QStringLiteral("CAT"))}},
                 {}, {QStringLiteral("m.png")});
    writePackage(QStringLiteral("user"), QStringLiteral("Mine"),
                 {{QStringLiteral("P3"),
                   entry(QStringLiteral("Image"), named(QStringLiteral("User star"), QStringLiteral("s.png")),
                         QStringLiteral("CAT"))}},
                 {}, {QStringLiteral("s.png")});
    const QString own = path(QStringLiteral("files/own.png"));
    writePicture(own, QSize(8, 8));
    writePlist(
        user(QStringLiteral("content.plist")),
        QVariantMap {{QStringLiteral("P1"),
                      entry(QStringLiteral("Image"), named(QStringLiteral("User sun"), own), QStringLiteral("CAT"))}});
    const auto store = makeStore();
    const auto cat = store->catalogItemForId(QStringLiteral("CAT"));
    // None of the three has an order, so they are listed by name.
    EXPECT_EQ(names(store->itemsForParent(cat.get())), (QStringList {"App moon", "User star", "User sun"}));
    // Coming from content.plist is enough to make an item the user's; the entry itself carries no
    // flag for it.
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("P1"))->isUserItem());
    // The file is looked up in the package whose entry won, not in the one that gave the id first.
    EXPECT_EQ(store->catalogItemForId(QStringLiteral("P3"))->filePath(),
              path(QStringLiteral("user/Mine.ixmc/Contents/Resources/s.png")));
    // Localized attributes apply to the entries of their package only.
    EXPECT_EQ(store->catalogItemForId(QStringLiteral("NOPE")), nullptr);
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("CLIPART"))->isReadOnly());
}

TEST_F(CatalogStorageTest, RecentAndFavoritesLoadCrossedAndFlushShortened)
{
    // The two files are crossed: favorites.plist fills Recent and recent.plist fills Favorites.
    // The unknown id GONE and the number 7 are passed over on loading, so the next flush writes
    // the list without them. Keep the crossing on both sides, or existing lists would change
    // places.
    writePlist(user(QStringLiteral("favorites.plist")), QVariantList {"P2", "GONE", 7, "P1"});
    writePlist(user(QStringLiteral("recent.plist")), QVariantList {"P1"});
    auto store = makeStore();
    EXPECT_EQ(ids(store->recentFolder()->subitems()), (QStringList {"P2", "P1"}));
    EXPECT_EQ(ids(store->favoritesFolder()->subitems()), (QStringList {"P1"}));
    store->flushStorage();
    EXPECT_EQ(readPlist(user(QStringLiteral("favorites.plist"))).toStringList(), (QStringList {"P2", "P1"}));

    // An empty Recent list leaves no file.
    store->removeFromRecent(store->catalogItemForId(QStringLiteral("P2")));
    store->removeFromRecent(store->catalogItemForId(QStringLiteral("P1")));
    store->flushStorage();
    // Recent is now empty, and its file, favorites.plist, is gone. Favorites still holds P1, so
    // recent.plist stays.
    EXPECT_FALSE(QFileInfo::exists(user(QStringLiteral("favorites.plist"))));
    EXPECT_TRUE(QFileInfo::exists(user(QStringLiteral("recent.plist"))));
}

TEST_F(CatalogStorageTest, RenamesAndRecentSurviveANewStoreUntilAReset)
{
    {
        // The block ends this store before the next one reads the same folder, so what the second
        // one knows can only come from disk.
        auto store = makeStore();
        store->catalogItemForId(QStringLiteral("P2"))->setName(QStringLiteral("Full moon"));
        // Recent is filled through the IXMCStoring interface and Favorites through the class
        // itself; both ways have to reach the files.
        static_cast<IXMCStoring&>(*store).addToRecent(
            std::static_pointer_cast<IXMCStoredItem>(store->catalogItemForId(QStringLiteral("P2"))));
        store->addToFavorites(store->catalogItemForId(QStringLiteral("P1")));
        // Written about a second after the last change, without a flush.
        // The write ends with the attributes: once they are there, Recent and Favorites are too.
        EXPECT_TRUE(waitUntil([this] { return QFileInfo::exists(user(QStringLiteral("attributes.plist"))); }));
    }
    auto store = makeStore();
    EXPECT_EQ(store->catalogItemForId(QStringLiteral("P2"))->name(), QStringLiteral("Full moon"));
    EXPECT_EQ(ids(store->recentFolder()->subitems()), (QStringList {"P2"}));
    EXPECT_EQ(ids(store->favoritesFolder()->subitems()), (QStringList {"P1"}));

    // The reset works on the living store: P2 is back at its package's name at once, without
    // loading again.
    store->resetStorage();
    EXPECT_EQ(store->catalogItemForId(QStringLiteral("P2"))->name(), QStringLiteral("Moon"));
    EXPECT_TRUE(store->recentFolder()->subitems().isEmpty());
    // A new store shows that the reset reached the files too and not just the memory of the old
    // one.
    auto fresh = makeStore();
    EXPECT_EQ(fresh->catalogItemForId(QStringLiteral("P2"))->name(), QStringLiteral("Moon"));
}

TEST_F(CatalogStorageTest, UserItemsRoundTripAndVanishedFilesArePruned)
{
    const QString kept = path(QStringLiteral("files/kept.png"));
    const QString lost = path(QStringLiteral("files/lost.png"));
    writePicture(kept, QSize(8, 8));
    writePicture(lost, QSize(8, 8));
    // The ids are kept outside the block because the items of the first store aren't used after
    // it; the second store makes its own items for them.
    QString keptId, groupId;
    {
        auto store = makeStore();
        const auto group = store->addGroup();
        groupId = group->uniqueId();
        group->setUserItem(true);
        std::dynamic_pointer_cast<IXMCFolder>(store->catalogItemForId(QStringLiteral("CLIPART")))->addSubitem(group);
        const auto keptItem = store->addLinkToFile(kept);
        keptId = keptItem->uniqueId();
        group->addSubitem(keptItem);
        group->addSubitem(store->addLinkToFile(lost));
        group->addSubitem(store->addLinkToItem(*store->catalogItemForId(QStringLiteral("P1"))));
        store->flushStorage();
        const QVariantMap content = readPlist(user(QStringLiteral("content.plist"))).toMap();
        // Four entries: the group, the two files and the link. P1 belongs to its package and isn't
        // copied here by being linked to.
        EXPECT_EQ(content.size(), 4);
        // The flag would say nothing new, as an entry read from content.plist is a user item
        // anyway.
        EXPECT_FALSE(content.value(keptId).toMap().contains(QStringLiteral("UserItem")));
    }
    // The file goes while no store is open, so the next one meets an entry whose file is missing
    // and drops it. Of the group's three items two are left.
    QFile::remove(lost);
    auto store = makeStore();
    const auto group = store->catalogItemForId(groupId);
    ASSERT_TRUE(group);
    const auto items = store->itemsForParent(group.get());
    // The checks below reach for items 0 and 1, so a wrong count has to end the test here.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->uniqueId(), keptId);
    EXPECT_EQ(items.at(0)->filePath(), kept);
    EXPECT_EQ(items.at(1)->name(), QStringLiteral("Bright sun"));  // the link shows its target
}

TEST_F(CatalogStorageTest, RemovingAnItemTakesItsLinksAndSubitems)
{
    auto store = makeStore();
    // The picture lies in the group, a link to it lies outside in CLIPART, and Recent lists it
    // too. Removing just the group must reach all three.
    const auto group = store->addGroup();
    group->setUserItem(true);
    const QString file = path(QStringLiteral("files/x.png"));
    writePicture(file, QSize(8, 8));
    const auto picture = store->addLinkToFile(file);
    group->addSubitem(picture);
    const auto link = store->addLinkToItem(*picture);
    std::dynamic_pointer_cast<IXMCFolder>(store->catalogItemForId(QStringLiteral("CLIPART")))->addSubitem(link);
    store->addToRecent(picture);
    int notices = 0;
    // Registered after addToRecent, so the count starts with the removals. Taking out the group,
    // its picture and the link has to give one notice altogether, and the refused removal of P1
    // none.
    PLNotificationCenter::defaultCenter().addObserver(this, QStringLiteral("IXMCSmartFoldersDidChange"), nullptr,
                                                      [&notices](const PLNotification&) { ++notices; });
    // Package items stay.
    store->removeItem(store->catalogItemForId(QStringLiteral("P1")));
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("P1")));
    store->removeItem(group);
    // The callback holds a reference to the local counter, so it must be gone before the test
    // returns. Nothing between adding and removing it may leave the function early.
    PLNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(store->catalogItemForId(picture->uniqueId()), nullptr);
    EXPECT_EQ(store->catalogItemForId(link->uniqueId()), nullptr);
    EXPECT_TRUE(store->recentFolder()->subitems().isEmpty());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(ids(store->itemsForParent(store->catalogItemForId(QStringLiteral("CLIPART")).get())),
              (QStringList {"CAT"}));
}

TEST_F(CatalogStorageTest, SearchFindsOneHitPerCallInLoadOrder)
{
    auto store = makeStore();
    // The capital "O" finds "Moon", so case doesn't matter. P1 has no "o" in either its name
    // "Bright sun" or its keywords "weather day".
    auto context = IXMCStorage::searchContextWithKeyword(QStringLiteral("O"));
    ASSERT_TRUE(context);
    QStringList found;
    while (const auto item = store->searchNextForContext(*context)) found += item->uniqueId();
    EXPECT_EQ(found, (QStringList {"P2"}));  // "Moon"; folders are passed over
    auto keywords = IXMCStorage::searchContextWithKeyword(QStringLiteral("WEATHER"));
    // The hit comes from the keywords of P1, as its name doesn't hold the word. The context
    // remembers the place, so the next call goes on behind P1 and finds nothing more.
    EXPECT_EQ(store->searchNextForContext(*keywords)->uniqueId(), QStringLiteral("P1"));
    EXPECT_EQ(store->searchNextForContext(*keywords), nullptr);
    EXPECT_FALSE(IXMCStorage::searchContextWithKeyword(QString()));
}

TEST(CatalogStorageText, FilterTextsAndWindowsPaths)
{
    // Extensions are put in lower case before repeats are dropped, so "*.PNG" and "*.png" give one
    // entry, in the place of the first.
    EXPECT_EQ(IXMCStorage::fileTypesForExtensions(QStringLiteral("*.PNG  *.jpg *.png")), (QStringList {"png", "jpg"}));
    // Parts without "*." in front ("png", "x") and those with nothing behind it are dropped, and
    // the semicolon doesn't become part of "tif".
    EXPECT_EQ(IXMCStorage::fileTypesForExtensions(QStringLiteral("*. png *.tif; x *.")), (QStringList {"tif"}));
    // The text ends with a space, since one follows each extension, the last included.
    EXPECT_EQ(IXMCStorage::extensionsForFileTypes({QStringLiteral("png"), QStringLiteral("jpg")}),
              QStringLiteral("*.png *.jpg "));
    struct Case {
        const char* path;
        std::optional<QString> expected;
    };
    // Two parts are left of a path that fits: "1.Arrows" loses its number, the backslash becomes a
    // slash, and the picture's name keeps its case. "2.Left" loses its number likewise, while
    // "arrow.PNG" keeps both sides of its dot.
    const Case cases[] = {
        {"single", std::nullopt},
        {"C:\\a.b.c", std::nullopt},
        {"C:\\nodot", std::nullopt},
        {"C:\\x.", std::nullopt},  // would match every file
        {"MMC\\1.Arrows\\arrow.PNG", QStringLiteral("Arrows/arrow.PNG")},
        {"MMC\\1.Arrows\\2.Left", QStringLiteral("Arrows/Left")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IXMCStorage::mmcPathFromWindowsPath(QLatin1String(c.path)), c.expected) << c.path;
}

TEST_F(CatalogStorageTest, WindowsPathsFindThePictureByItsFile)
{
    writePackage(QStringLiteral("shipped"), QStringLiteral("Arrows"),
                 {{QStringLiteral("AR"),
                   entry(QStringLiteral("Image"), named(QStringLiteral("Arrow"), QStringLiteral("Arrows/Arrow.png")),
                         QStringLiteral("CLIPART"))}},
                 {}, {QStringLiteral("Arrows/Arrow.png")});
    auto store = makeStore();
    IXMCStoring& storing = *store;
    // The path comes down to "arrows/arrow.png" and matches the entry's "Arrows/Arrow.png", as
    // case is ignored. The result is "mmc:" followed by the item's id.
    EXPECT_EQ(storing.mmcTargetForWindowsPath(QStringLiteral("MMC\\01.arrows\\arrow.png")), QStringLiteral("mmc:AR"));
    EXPECT_EQ(storing.mmcTargetForWindowsPath(QStringLiteral("MMC\\01.arrows\\other.png")), std::nullopt);
}

TEST_F(CatalogStorageTest, ConnectedFoldersTakeMatchingFilesAndNoLoops)
{
    const QString disk = path(QStringLiteral("files/disk"));
    writePicture(disk + QStringLiteral("/img10.JPG"), QSize(8, 8), "JPG");
    writePicture(disk + QStringLiteral("/img9.jpg"), QSize(8, 8), "JPG");
    writePicture(disk + QStringLiteral("/skip.png"), QSize(8, 8));
    writePicture(disk + QStringLiteral("/sub/deep.jpg"), QSize(8, 8), "JPG");
    // "sub/back" points to the folder above it, so following it would go round without end.
    // "again" points to its neighbour "sub", which closes no loop and may be followed.
    ASSERT_TRUE(QFile::link(disk, disk + QStringLiteral("/sub/back")));
    ASSERT_TRUE(QFile::link(disk + QStringLiteral("/sub"), disk + QStringLiteral("/again")));
    auto store = makeStore();
    const auto connected = std::dynamic_pointer_cast<IXMCSystemFolder>(store->addLinkToFolder(disk));
    // The filter applies to files alone: skip.png is left out below, while the folders "again" and
    // "sub" stay in the list.
    connected->setFilterTypes({QStringLiteral("jpg")});
    connected->setRecursiveLoading(true);
    // In file-manager order, ".JPG" taken by "jpg".
    const auto items = connected->subitems();
    // Numbers within names are compared by value, so img9 comes before img10; compared letter by
    // letter, "1" would sort before "9".
    EXPECT_EQ(names(items), (QStringList {"again", "img9.jpg", "img10.JPG", "sub"}));
    const auto sub = std::dynamic_pointer_cast<IXMCSystemFolder>(items.at(3));
    ASSERT_TRUE(sub);
    EXPECT_EQ(names(sub->subitems()), (QStringList {"deep.jpg"}));  // "back" leads up: not followed
    // A file gone and one new: the reload follows the disk.
    QFile::remove(disk + QStringLiteral("/img9.jpg"));
    writePicture(disk + QStringLiteral("/new.jpg"), QSize(8, 8), "JPG");
    connected->reloadSubitems();
    EXPECT_EQ(names(connected->subitems()), (QStringList {"again", "img10.JPG", "new.jpg", "sub"}));
}

// The desktop's places, in temporary XDG folders: the user's folder under the data home, one
// application folder per $XDG_DATA_DIRS entry but the program's own resources, and the first
// listed of those wins for an id.
TEST_F(CatalogStorageTest, TheDesktopsPlacesComeFromTheXDGFoldersAndTheFirstListedWins)
{
    // The variables belong to the whole process, so they are put back as soon as standard() has
    // read them and before the first check on its result. Otherwise later tests would look in this
    // test's folders.
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QDir().mkpath(path(QStringLiteral("xdg/own")));
    // This entry of the list is the program's own resource folder under another path. It can be
    // recognised only by resolving the link, and without that the shipped catalog would be listed
    // a second time as an application folder.
    ASSERT_TRUE(QFile::link(PLResources::directory(), path(QStringLiteral("xdg/own/ideaflux"))));
    qputenv("XDG_DATA_DIRS",
            (path(QStringLiteral("xdg/first")) + QLatin1Char(':') + path(QStringLiteral("xdg/own")) + QLatin1Char(':')
             + path(QStringLiteral("xdg/second")))
                .toUtf8());
    qputenv("XDG_DATA_HOME", path(QStringLiteral("xdg/home")).toUtf8());
    qputenv("XDG_CACHE_HOME", path(QStringLiteral("xdg/cache")).toUtf8());
    const IXMCFolders standard = IXMCFolders::standard();
    qputenv("XDG_DATA_DIRS", savedDirs);
    qputenv("XDG_DATA_HOME", savedHome);
    qputenv("XDG_CACHE_HOME", savedCache);

    EXPECT_EQ(standard.user, path(QStringLiteral("xdg/home/Ideaflux/Ideaflux/mmc")));
    // "own" is missing between the two, because the shipped folder already covers it; the others
    // keep their order from the variable.
    EXPECT_EQ(standard.application, (QStringList {path(QStringLiteral("xdg/first/ideaflux/mmc")),
                                                  path(QStringLiteral("xdg/second/ideaflux/mmc"))}));
    EXPECT_EQ(standard.shipped, PLResources::directory() + QStringLiteral("/mmc"));
    EXPECT_TRUE(QFileInfo(standard.shippedRoot).isFile());
    EXPECT_TRUE(QFileInfo(standard.fileTypes).isFile());
    EXPECT_TRUE(standard.cache.startsWith(path(QStringLiteral("xdg/cache/"))));

    // Both packages give P2, each with its folder's name as the item's name, so the name tells
    // which one won.
    for (const char* where : {"first", "second"})
        writePackage(QStringLiteral("xdg/%1/ideaflux/mmc").arg(QLatin1String(where)), QLatin1String(where),
                     {{QStringLiteral("P2"),
                       entry(QStringLiteral("Image"), named(QLatin1String(where), QStringLiteral("m.png")),
                             QStringLiteral("CAT"))}},
                     {}, {QStringLiteral("m.png")});
    // Only the application folders come from the desktop's places; the others stay those of the
    // test, with the shipped "Pack" and its own P2.
    IXMCFolders places = folders();
    places.application = standard.application;
    IXMCStorage store(places);
    // Both replace the shipped "Moon", as application folders come later than shipped ones. Among
    // themselves the rule turns round: the first listed wins, as is usual for XDG_DATA_DIRS.
    EXPECT_EQ(store.catalogItemForId(QStringLiteral("P2"))->name(), QStringLiteral("first"));
}

}  // namespace
