// The catalog window's two threads: searches (snapshots, replaced searches, items deleted
// meanwhile, clearing) and thumbnails (made off the main thread, a queue that holds an item
// once and empties with the category, pictures that cannot be made remembered); and pictures
// of the window to look at.
#include "IXMCMediaWindowTestSupport.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaLibrary/IXMCSearcher.h"
#include "MediaLibrary/IXMCThumbnailLoader.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

namespace {

class CatalogThreadsTest : public MediaWindowTest {
protected:
    void search(const QString& text)
    {
        controller->searchField()->setText(text);
        controller->onSearch();
    }
    bool searchEnds()
    {
        return waitFor([this] { return !controller->isSearching(); });
    }
    QStringList found() const { return names(store->searchFolder()->subitems()); }
};

TEST_F(CatalogThreadsTest, ASearchFindsNamesAndKeywordsInOrderAndEnds)
{
    search(QStringLiteral("  PET\n"));
    EXPECT_TRUE(controller->isSearching());
    EXPECT_FALSE(controller->progressIndicator()->isHidden()) << "the spinner runs";
    EXPECT_EQ(controller->firstActiveCategory().get(), store->searchFolder()) << "the Search folder is shown";
    ASSERT_TRUE(searchEnds());
    EXPECT_TRUE(controller->progressIndicator()->isHidden());
    EXPECT_EQ(found(), (QStringList {"Cat", "Dog"}));
    EXPECT_EQ(shown(), (QStringList {"Cat", "Dog"}));

    // A new search starts again from the first item; a link's hit is its target, once.
    const auto mine = userCategory();
    static_cast<IXMCFolder&>(*mine).addSubitem(store->addLinkToItem(*item("FERN")));
    search(QStringLiteral("green"));
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(found(), (QStringList {"Fern", "Moss"}));

    // Clearing stops the spinner and leaves Search empty.
    search(QStringLiteral("o"));
    search(QString());
    EXPECT_FALSE(controller->isSearching());
    EXPECT_TRUE(controller->progressIndicator()->isHidden());
    ASSERT_FALSE(waitFor([this] { return !found().isEmpty(); }, 300)) << "nothing of the dropped search arrives";
    // Nothing matches: the search ends.
    search(QStringLiteral("zebra"));
    ASSERT_TRUE(searchEnds());
    EXPECT_TRUE(found().isEmpty());
}

TEST_F(CatalogThreadsTest, AReplacedSearchsHitsAndEndAreDropped)
{
    // The first search's results are queued before the second starts; none of them may land.
    search(QStringLiteral("pet"));
    QThread::msleep(50);
    search(QStringLiteral("farm"));
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(found(), QStringList {"Cow"});

    // A hit deleted before it arrives is skipped.
    const auto mine = userCategory();
    QList<std::shared_ptr<IXMCItem>> made;
    for (int number = 0; number < 3; ++number) {
        auto picture = std::make_shared<IXMCImage>(
            IXMCStorage::uniqueId(), QVariantMap {{QStringLiteral("Name"), QStringLiteral("Kite %1").arg(number)}},
            QString(), nullptr);
        picture->setUserItem(true);
        store->addItem(picture);
        static_cast<IXMCFolder&>(*mine).addSubitem(picture);
        made += picture;
    }
    search(QStringLiteral("kite"));
    store->removeItem(made[1]);
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(found(), (QStringList {"Kite 0", "Kite 2"}));
}

// Searches started one after another while the main thread adds, renames and deletes 1,000
// items: the threads touch no item (run under the sanitizers and ThreadSanitizer).
TEST_F(CatalogThreadsTest, SearchesRunWhileTheCatalogChanges)
{
    const auto mine = userCategory();
    QList<std::shared_ptr<IXMCItem>> made;
    for (int round = 0; round < 10; ++round) {
        search(QStringLiteral("item %1").arg(round));
        for (int number = 0; number < 100; ++number) {
            auto picture = std::make_shared<IXMCImage>(
                IXMCStorage::uniqueId(),
                QVariantMap {{QStringLiteral("Name"), QStringLiteral("Item %1").arg(round * 100 + number)}}, QString(),
                nullptr);
            picture->setUserItem(true);
            store->addItem(picture);
            static_cast<IXMCFolder&>(*mine).addSubitem(picture);
            made += picture;
        }
        for (int number = 0; number < 50; ++number) made[round * 100 + number]->setName(QStringLiteral("Renamed"));
        for (int number = 50; number < 60; ++number) store->removeItem(made[round * 100 + number]);
        QCoreApplication::processEvents();
    }
    search(QStringLiteral("renamed"));
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(found().size(), 500);
}

TEST_F(CatalogThreadsTest, ThumbnailsAreMadeOffTheMainThreadAndFailuresRemembered)
{
    // A damaged picture among good ones.
    const auto mine = userCategory();
    const QString broken = path(QStringLiteral("files/broken.png"));
    writeFile(broken, "\x89PNG\r\n\x1a\n truncated");
    const auto bad = store->addLinkToFile(broken);
    static_cast<IXMCFolder&>(*mine).addSubitem(bad);
    choose(item("ANIMALS"));
    controller->window()->show();
    controller->mediaView()->repaint();
    ASSERT_TRUE(waitFor([this] {
        for (const auto& each : controller->gallery().items())
            if (!each->isThumbnailLoaded()) return false;
        return true;
    }));
    controller->mediaView()->repaint();
    EXPECT_FALSE(controller->mediaView()->grab().isNull());

    choose(mine);
    controller->mediaView()->repaint();
    ASSERT_TRUE(waitFor([&] { return controller->gallery().thumbnailFailed(bad->uniqueId()); }));
    // Remembered: a redraw no longer asks for it.
    controller->mediaView()->repaint();
    EXPECT_EQ(controller->thumbnailLoader().waiting(), 0);
    EXPECT_FALSE(bad->isThumbnailLoaded());
}

TEST(CatalogThumbnailQueue, HoldsAnItemOnceLastInFirstOutAndEmptiesOnRequest)
{
    // A loader whose thread is kept busy by a slow first job, so the queue can be seen.
    QObject receiver;
    QStringList made;
    QTemporaryDir folder;
    QImage large(3000, 3000, QImage::Format_RGB32);
    large.fill(Qt::red);
    const QString slow = folder.filePath(QStringLiteral("slow.png"));
    ASSERT_TRUE(large.save(slow));
    IXMCThumbnailLoader loader(nullptr, &receiver, [&made](const QString& id, bool) { made += id; });
    loader.queue({QStringLiteral("SLOW"), slow, QString()});
    // Taken by the thread, which now decodes it for a while.
    while (loader.waiting() > 0) QThread::msleep(1);
    for (const char* id : {"A", "B", "A", "C"}) loader.queue({QLatin1String(id), QStringLiteral("/none"), QString()});
    EXPECT_EQ(loader.waiting(), 3) << "A once";
    QElapsedTimer clock;
    clock.start();
    while (made.size() < 4 && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(made, (QStringList {"SLOW", "C", "A", "B"})) << "the repeat moved A to the front";
    loader.queue({QStringLiteral("SLOW"), slow, QString()});
    while (loader.waiting() > 0) QThread::msleep(1);
    loader.queue({QStringLiteral("D"), QStringLiteral("/none"), QString()});
    loader.clear();
    EXPECT_EQ(loader.waiting(), 0);
}

TEST_F(CatalogThreadsTest, PicturesOfTheWindow)
{
    const auto mine = userCategory(QStringLiteral("Holidays"));
    static_cast<IXMCFolder&>(*mine).addSubitem(store->addLinkToItem(*item("COW")));
    QWidget* window = controller->window();
    window->show();
    const auto settle = [this] {
        controller->mediaView()->repaint();
        waitFor([this] {
            for (const auto& each : controller->gallery().items())
                if (!each->isThumbnailLoaded()) return false;
            return true;
        });
        QCoreApplication::processEvents();
    };
    choose(item("ANIMALS"));
    settle();
    writeRenders(window, QStringLiteral("catalog-library"));
    choose(mine);
    settle();
    writeRenders(window, QStringLiteral("catalog-user-area"));
    search(QStringLiteral("green"));
    ASSERT_TRUE(searchEnds());
    settle();
    writeRenders(window, QStringLiteral("catalog-search"));
    choose(item("ANIMALS"));
    selectInGrid("Dog");
    controller->propertyCollapser()->setChecked(true);
    settle();
    writeRenders(window, QStringLiteral("catalog-pane"));
}

}  // namespace
