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
#include <optional>
#include <thread>
#include <utility>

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

// Around the first queued call on an object: runs one action just before the call is handled
// (a search replaced there has its results queued already, and they arrive after it) and
// another just after, before anything else queued.
class AroundFirstQueuedCall : public QObject {
public:
    AroundFirstQueuedCall(QObject* watched, std::function<void()> before, std::function<void()> after)
        : m_before(std::move(before))
        , m_after(std::move(after))
    {
        watched->installEventFilter(this);
    }
    bool ran() const { return m_ran; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MetaCall || m_ran) return false;
        m_ran = true;
        watched->removeEventFilter(this);
        m_before();
        watched->event(event);
        m_after();
        return true;
    }

private:
    std::function<void()> m_before;
    std::function<void()> m_after;
    bool m_ran = false;
};

// Runs an action once, when a widget is hidden (as it is when it goes while shown).
class WhenHidden : public QObject {
public:
    WhenHidden(QWidget* widget, std::function<void()> action)
        : m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_action) std::exchange(m_action, {})();
        return false;
    }

private:
    std::function<void()> m_action;
};

class CatalogThreadsTest : public MediaWindowTest {
protected:
    void search(const QString& text)
    {
        controller->searchField()->setText(text);
        controller->onSearch();
    }
    // Waits until every picture shown has its thumbnail and the thumbnail thread has sent all
    // it made (a job queued last comes back last), so no thumbnail call is on its way.
    bool thumbnailsSettled()
    {
        controller->mediaView()->repaint();
        IXMCThumbnailLoader& loader = controller->thumbnailLoader();
        const auto shownLoaded = [this] {
            const auto& shown = controller->gallery().items();
            return std::all_of(shown.cbegin(), shown.cend(),
                               [](const auto& each) { return each->isThumbnailLoaded(); });
        };
        if (!waitFor([&] { return shownLoaded() && loader.waiting() == 0; })) return false;
        const QString last = QStringLiteral("LAST-%1").arg(++m_settled);
        loader.queue({last, QStringLiteral("/none"), QString()});
        return waitFor([&] { return controller->gallery().thumbnailFailed(last); });
    }
    // Starts a search and replaces it by another just before its first call from the thread is
    // handled (no thumbnail call comes first: they are settled, and Search shows nothing yet);
    // what Search shows right after that call, none when it never came.
    std::optional<QStringList> foundAfterAReplacedSearchsCall(const QString& first, const QString& second)
    {
        if (!thumbnailsSettled()) return std::nullopt;
        QStringList shown;
        AroundFirstQueuedCall replace(
            controller.get(), [&] { search(second); }, [&] { shown = found(); });
        search(first);
        if (!waitFor([&] { return replace.ran(); })) return std::nullopt;
        return shown;
    }
    bool searchEnds()
    {
        return waitFor([this] { return !controller->isSearching(); });
    }
    QStringList found() const { return names(store->searchFolder()->subitems()); }

private:
    int m_settled = 0;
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
    const auto dropped = foundAfterAReplacedSearchsCall(QStringLiteral("o"), QString());
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->isEmpty()) << "nothing of the dropped search arrives";
    EXPECT_FALSE(controller->isSearching());
    EXPECT_TRUE(controller->progressIndicator()->isHidden());
    // Nothing matches: the search ends. Calls arrive in the order the thread sent them, so by
    // this end anything the dropped search sent has arrived too.
    search(QStringLiteral("zebra"));
    ASSERT_TRUE(searchEnds());
    EXPECT_TRUE(found().isEmpty()) << "nothing of the dropped search arrives";
}

TEST_F(CatalogThreadsTest, AReplacedSearchsHitsAndEndAreDropped)
{
    // The first search's results are queued before the second starts; none of them may land.
    const auto replaced = foundAfterAReplacedSearchsCall(QStringLiteral("pet"), QStringLiteral("farm"));
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(replaced->isEmpty());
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
    ASSERT_TRUE(searcher->isRunning()) << "the third search must still run for the test to show anything";
    searcher.reset();
    receiver.reset();
    // The thread holds the snapshot while its search runs, the searcher too: once joined,
    // only the test does, and nothing more can come.
    EXPECT_EQ(snapshot.use_count(), 1) << "the thread still runs";
    const qsizetype arrived = calls.size();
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
    // Then the thread takes a held picture, with another job waiting behind it. The jobs share
    // their paths with the test's strings, so a path alone again shows that no job holds it.
    IXMCThumbnailLoader& loader = controller->thumbnailLoader();
    HeldPicture held(path(QStringLiteral("files/held.png")));
    ASSERT_TRUE(held.made());
    const QString waitingPath = path(QStringLiteral("files/waiting.png"));
    loader.queue({QStringLiteral("WAITING"), waitingPath, QString()});
    loader.queue({QStringLiteral("HELD"), held.path(), QString()});
    ASSERT_TRUE(waitFor([&] { return !loader.promote(QStringLiteral("HELD")); })) << "the held picture is taken";
    ASSERT_GT(loader.waiting(), 0) << "the thread must still be at work";
    ASSERT_FALSE(waitingPath.isDetached());
    // The held picture is let through only once the release has begun (the waiting job is
    // dropped), so the thread is still at work as the controller goes. Its threads are joined
    // first: by the time its window goes (hidden first), at the end, the thread has let go of
    // the held job. A release that went on without the thread would get there long before a
    // thread let through by this polling helper ends.
    bool releaseBegan = false;
    std::thread letThrough([&] {
        const QDeadlineTimer patience(TestPatience::Milliseconds);
        while (!waitingPath.isDetached() && !patience.hasExpired()) QThread::msleep(1);
        releaseBegan = waitingPath.isDetached();
        held.letThrough();
    });
    std::optional<bool> heldJobEndedAsTheWindowWent;
    WhenHidden windowGoes(controller->window(), [&] { heldJobEndedAsTheWindowWent = held.path().isDetached(); });
    controller.reset();
    letThrough.join();
    EXPECT_TRUE(releaseBegan);
    ASSERT_TRUE(heldJobEndedAsTheWindowWent.has_value());
    EXPECT_TRUE(*heldJobEndedAsTheWindowWent) << "the thumbnail thread still runs";
    EXPECT_TRUE(held.path().isDetached());
    const qsizetype made = store->cache().count();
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
