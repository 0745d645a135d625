// The catalog window's two threads: searches (snapshots, replaced searches, items deleted
// meanwhile, clearing) and thumbnails (made off the main thread, a queue that holds an item
// once and empties with the category, pictures that cannot be made remembered); and pictures
// of the window to look at.
#include "IXMCMediaWindowTestSupport.h"
#include "MediaCatalog/IXMCCache.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaLibrary/IXMCSearcher.h"
#include "MediaLibrary/IXMCThumbnailLoader.h"
#include "TestSupport/TestPatience.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A picture file whose reading waits until the test lets it through (a named pipe): the
// thumbnail thread that takes it stays busy for as long as the test needs, at any pace.
// Let through once the thread has taken it, before the thread is joined.
class HeldPicture {
public:
    explicit HeldPicture(QString path)
        : m_path(std::move(path))
    {
        m_made = mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
    }
    // A reader still held (a test that ended early) is let through.
    ~HeldPicture() { openWritingEnd(); }
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

    bool made() const { return m_made; }
    const QString& path() const { return m_path; }
    // Waits for the thread that took the picture to open it, then ends the file: the thread
    // reads an empty one. Whether a reader came within the tests' patience.
    bool letThrough()
    {
        const QDeadlineTimer patience(TestPatience::Milliseconds);
        while (m_made && !patience.hasExpired()) {
            if (openWritingEnd()) return true;
            QThread::msleep(1);
        }
        return false;
    }

private:
    // Opens and closes the writing end, if a reader has the pipe open now.
    bool openWritingEnd()
    {
        const int end = m_made ? open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK) : -1;
        if (end < 0) return false;
        close(end);
        return true;
    }

    QString m_path;
    bool m_made = false;
};

// Waits until the loader's thread has taken every waiting job.
bool allTaken(const IXMCThumbnailLoader& loader)
{
    const QDeadlineTimer patience(TestPatience::Milliseconds);
    while (loader.waiting() > 0 && !patience.hasExpired()) QThread::msleep(1);
    return loader.waiting() == 0;
}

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

// A search replaced while it runs starts again from the first entry (not where the old one
// stood), and every result carries its search's number. Released while a search rests between
// turns, the searcher wakes its thread and joins it: nothing arrives after.
TEST(CatalogSearcher, ANewSearchStartsAgainFromTheFirstEntryAndReleasingJoins)
{
    // Long names, so a scan of all entries takes several turns.
    constexpr int count = 300000;
    auto snapshot = std::make_shared<IXMCSearcher::Snapshot>();
    snapshot->reserve(count);
    const QString name = QString(2000, QLatin1Char('a')) + QLatin1Char('x');
    for (int number = 0; number < count; ++number) snapshot->push_back({QString::number(number), name, QString()});
    struct Call {
        quint64 search;
        QStringList hits;
        bool ended;
    };
    QList<Call> calls;
    auto receiver = std::make_unique<QObject>();
    auto searcher = std::make_unique<IXMCSearcher>(
        receiver.get(), [&calls](quint64 search, const QStringList& hits, bool ended) {
            calls.append({search, hits, ended});
        });
    const auto waitForCall = [&calls](const std::function<bool(const Call&)>& wanted) {
        QElapsedTimer clock;
        clock.start();
        while (std::none_of(calls.cbegin(), calls.cend(), wanted) && clock.elapsed() < TestPatience::Milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return std::any_of(calls.cbegin(), calls.cend(), wanted);
    };

    const quint64 first = searcher->start(QStringLiteral("x"), snapshot);
    ASSERT_TRUE(waitForCall([first](const Call& call) { return call.search == first; }));
    ASSERT_FALSE(calls.first().ended) << "the first search must still run for the test to show anything";
    const quint64 second = searcher->start(QStringLiteral("X"), snapshot);
    ASSERT_TRUE(waitForCall([second](const Call& call) { return call.search == second && call.ended; }));
    QStringList hits;
    for (const Call& call : calls) {
        if (call.search == second) hits += call.hits;
        EXPECT_TRUE(call.search == second || !call.ended) << "the replaced search never ends";
    }
    ASSERT_EQ(hits.size(), count);
    EXPECT_EQ(hits.first(), QStringLiteral("0"));
    EXPECT_EQ(hits.last(), QString::number(count - 1));
    EXPECT_FALSE(searcher->isRunning());

    // Released while resting between turns, with its receiver, as the catalog window goes.
    const quint64 third = searcher->start(QStringLiteral("x"), snapshot);
    ASSERT_TRUE(waitForCall([third](const Call& call) { return call.search == third; }));
    searcher.reset();
    receiver.reset();
    const qsizetype arrived = calls.size();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.size(), arrived);
}

TEST(CatalogThumbnailQueue, HoldsAnItemOnceLastInFirstOutAndEmptiesOnRequest)
{
    // A loader whose thread is kept busy by a first job held open, so the queue can be seen.
    QObject receiver;
    QStringList made;
    QTemporaryDir folder;
    IXMCThumbnailLoader loader(nullptr, &receiver, [&made](const QString& id, bool) { made += id; });
    HeldPicture slow(folder.filePath(QStringLiteral("slow.png")));
    ASSERT_TRUE(slow.made());
    loader.queue({QStringLiteral("SLOW"), slow.path(), QString()});
    // Taken by the thread, which now waits to read it.
    ASSERT_TRUE(allTaken(loader));
    for (const char* id : {"A", "B", "A", "C"}) loader.queue({QLatin1String(id), QStringLiteral("/none"), QString()});
    EXPECT_EQ(loader.waiting(), 3) << "A once";
    // A waiting job is moved to the front by its id alone; one not waiting is not made up.
    EXPECT_TRUE(loader.promote(QStringLiteral("B")));
    EXPECT_FALSE(loader.promote(QStringLiteral("SLOW")));
    EXPECT_EQ(loader.waiting(), 3);
    ASSERT_TRUE(slow.letThrough());
    QElapsedTimer clock;
    clock.start();
    while (made.size() < 4 && clock.elapsed() < TestPatience::Milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(made, (QStringList {"SLOW", "B", "C", "A"})) << "the repeat moved A, then B to the front";
    loader.queue({QStringLiteral("SLOW"), slow.path(), QString()});
    ASSERT_TRUE(allTaken(loader));
    loader.queue({QStringLiteral("D"), QStringLiteral("/none"), QString()});
    EXPECT_EQ(loader.waiting(), 1);
    loader.clear();
    EXPECT_EQ(loader.waiting(), 0);
    EXPECT_TRUE(slow.letThrough());
}

// Choosing another category drops the thumbnails still waiting (the one being made finishes).
TEST_F(CatalogThreadsTest, ACategoryChangeEmptiesTheQueue)
{
    IXMCThumbnailLoader& loader = controller->thumbnailLoader();
    const QString slow = path(QStringLiteral("files/slow.png"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(slow).absolutePath()));
    HeldPicture held(slow);
    ASSERT_TRUE(held.made());
    loader.queue({QStringLiteral("SLOW"), held.path(), QString()});
    ASSERT_TRUE(allTaken(loader));
    for (const char* id : {"A", "B"}) loader.queue({QLatin1String(id), QStringLiteral("/none"), QString()});
    ASSERT_EQ(loader.waiting(), 2);
    choose(item("PLANTS"));
    EXPECT_EQ(loader.waiting(), 0);
    EXPECT_TRUE(held.letThrough());
}

// Released while its thumbnail thread is at work and a search has run: the controller joins
// both threads, so nothing reaches the cache afterwards, and the store closes its cache after.
TEST_F(CatalogThreadsTest, ReleasingTheControllerJoinsItsThreadsMidWork)
{
    const auto mine = userCategory();
    const QString file = path(QStringLiteral("files/large.png"));
    QImage large(2000, 2000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    ASSERT_TRUE(large.save(file));
    for (int number = 0; number < 30; ++number) static_cast<IXMCFolder&>(*mine).addSubitem(store->addLinkToFile(file));
    search(QStringLiteral("large"));
    choose(mine);
    controller->mediaView()->repaint();
    ASSERT_TRUE(waitFor([this] { return store->cache().count() > 0; }));
    ASSERT_GT(controller->thumbnailLoader().waiting(), 0) << "the thread must still be at work";
    controller.reset();
    const qsizetype made = store->cache().count();
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(store->cache().count(), made) << "no thread still makes thumbnails";
    store->appWillTerminate();
    EXPECT_EQ(store->cache().count(), 0);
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
