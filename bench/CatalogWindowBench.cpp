// The catalog window on a generated catalog of 10,000 pictures in one category: painting the
// window on it, a screen of thumbnails from the package's thumbnails and from 12-megapixel
// photos (the first, then the rate), wheel-scrolling through all of it while thumbnails load
// and a search runs (the longest main-thread task, new rows served first, the peak memory),
// and searches that match 1,000 items or none. Run with taskset to see 2 cores.
#include "BenchFiles.h"
#include "BenchSupport.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaLibrary/IXMCGallerySource.h"
#include "MediaLibrary/IXMCMediaController.h"
#include "MediaLibrary/IXMCPictureGalleryView.h"
#include "Platform/XML/PLPropertyList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// Each benchmark writes its own catalog to disk once, through a function-local static, and opens a
// Window on it that joins a store to a controller. The work is then driven from the main thread:
// select a category or start a search, repaint, and process events by hand until the awaited state
// shows or a time limit ends the wait. Times are set manually from a QElapsedTimer, so building
// catalogs and opening windows stays out of them. The cache folder is removed before a window
// opens wherever thumbnail loading is what counts.
constexpr int kItems = 10000;

using BenchFiles::home;
using BenchFiles::writeFile;

// A shipped package of one category of 10,000 pictures, all drawn from the same files (each
// still decoded for itself, as the cache keys by id); 1,000 of them are named "Match".
IXMCFolders catalog(const QString& name, bool photos)
{
    // The name keeps the benchmarks apart: each passes its own, so no catalog shares its package
    // or cache folder with another.
    const QString root = home().filePath(name);
    const QString resources = root + QStringLiteral("/shipped/Generated.ixmc");
    QImage picture(photos ? QSize(4000, 3000) : QSize(256, 256), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Scales the position to a colour value: at width 256 the last column gives 255 * 255 /
        // 256 = 254. The xor in blue adds fine detail that a plain gradient would lack.
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x * 255 / picture.width(), y * 255 / picture.height(), (x ^ y) & 0xff);
    }
    // QImage::save() creates no folders, so the path has to exist before the first picture is
    // written.
    QDir().mkpath(resources);
    picture.save(resources + (photos ? QStringLiteral("/p.jpg") : QStringLiteral("/p.png")), photos ? "JPEG" : "PNG",
                 90);
    // scaled() ignores the aspect ratio by default, so a 4000 x 3000 photo also becomes a 128 x
    // 128 square. The file is written for both kinds, but only the package's items refer to it.
    picture.scaled(128, 128).save(resources + QStringLiteral("/t.png"));
    QVariantMap content {
        {QStringLiteral("ROOT"),
         QVariantMap {{QStringLiteral("Type"), QStringLiteral("Section")},
                      {QStringLiteral("Attributes"), QVariantMap {{QStringLiteral("Name"), QStringLiteral("All")}}}}}};
    for (int number = 0; number < kItems; ++number) {
        // The remainder 3 picks 3, 13, 23 up to 9993, which makes 1,000 of the 10,000 items.
        // BM_Search depends on this share.
        QVariantMap attributes {
            {QStringLiteral("Name"),
             (number % 10 == 3 ? QStringLiteral("Match %1") : QStringLiteral("Picture %1")).arg(number)},
            {QStringLiteral("Order"), number},
            {QStringLiteral("Keywords"), QStringLiteral("generated")},
            {QStringLiteral("FileName"), photos ? QStringLiteral("p.jpg") : QStringLiteral("p.png")}};
        // Items of the photo catalog carry no thumbnail of their own, only the name of the large
        // JPEG.
        if (!photos) attributes.insert(QStringLiteral("Thumbnail"), QStringLiteral("t.png"));
        // The number is padded to six digits, 42 giving "P000042", so the ids sort in the same
        // order as the numbers in the map.
        content.insert(QStringLiteral("P%1").arg(number, 6, 10, QLatin1Char('0')),
                       QVariantMap {{QStringLiteral("Type"), QStringLiteral("Image")},
                                    {QStringLiteral("Parent"), QStringLiteral("ROOT")},
                                    {QStringLiteral("Attributes"), attributes}});
    }
    writeFile(resources + QStringLiteral("/content.plist"), PLPropertyList::write(content));
    IXMCFolders folders;
    folders.user = root + QStringLiteral("/user");
    folders.shipped = root + QStringLiteral("/shipped");
    folders.cache = root + QStringLiteral("/cache");
    // These two lists come from the source resources; only the package, user and cache folders lie
    // under the generated root.
    folders.shippedRoot = BenchSupport::resourceFolder() + QStringLiteral("/ixmcroot.plist");
    folders.fileTypes = BenchSupport::resourceFolder() + QStringLiteral("/RefFileTypes.plist");
    return folders;
}

struct Window {
    explicit Window(const IXMCFolders& folders)
        : store(folders)
        , controller(store)
    {
        // The data is loaded before the window is first shown, and the events of showing it are
        // processed here, so neither falls into a caller's clock.
        store.loadData();
        controller.window()->resize(1024, 768);
        controller.window()->show();
        QCoreApplication::processEvents();
    }
    std::shared_ptr<IXMCItem> category() { return store.catalogItemForId(QStringLiteral("ROOT")); }
    // True as soon as no item in sight lacks its thumbnail, so also when nothing is in sight. An
    // index without an item is passed over and does not hold up the answer.
    bool allVisibleLoaded()
    {
        IXMCPictureGalleryView* grid = controller.mediaView();
        // The bounding rectangle asks the grid for candidates; the intersects() test below then
        // drops those whose own cell lies outside it.
        const QRectF visible = grid->visibleRegion().boundingRect();
        for (const int index : grid->visibleItemIndexes(visible)) {
            const auto item = controller.gallery().itemAtIndex(index);
            if (item && visible.intersects(grid->rectAtItemIndex(index)) && !item->isThumbnailLoaded()) return false;
        }
        return true;
    }
    // The store must stay declared before the controller, which is constructed from it. Members
    // are destroyed in reverse order, so the controller goes first.
    IXMCStorage store;
    IXMCMediaController controller;
};

double milliseconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The main thread's own processor time: on a loaded machine a task's wall time also holds the
// time its thread waited for a core.
double threadMilliseconds()
{
    // Seconds and nanoseconds are joined into milliseconds: 1 s and 500,000,000 ns give 1500. Only
    // differences between two calls on the same thread mean anything.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Choosing the category and painting the window.
void BM_WindowOn10000ItemsPainted(benchmark::State& state)
{
    static const IXMCFolders folders = catalog(QStringLiteral("paint"), false);
    for (auto _ : state) {
        Window window(folders);
        QElapsedTimer clock;
        clock.start();
        window.controller.selectCategory(window.category().get());
        // repaint() paints before it returns, whereas update() would only post the painting and
        // leave it out of the measured time.
        window.controller.window()->repaint();
        state.SetIterationTime(milliseconds(clock) / 1000);
    }
}
BENCHMARK(BM_WindowOn10000ItemsPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the category chosen until every item in sight shows its thumbnail.
void BM_ScreenOfThumbnails(benchmark::State& state)
{
    const bool photos = state.range(0) != 0;
    // Both catalogs are built on the first call whichever argument it has, so that call also pays
    // for writing the large photo, outside the manual time.
    static const IXMCFolders package = catalog(QStringLiteral("thumbs"), false);
    static const IXMCFolders photo = catalog(QStringLiteral("photos"), true);
    double first = 0;
    double perSecond = 0;
    for (auto _ : state) {
        // Must come before the Window is made, so that it starts without thumbnails cached by an
        // earlier run.
        QDir(photos ? photo.cache : package.cache).removeRecursively();
        Window window(photos ? photo : package);
        QElapsedTimer clock;
        clock.start();
        window.controller.selectCategory(window.category().get());
        window.controller.window()->repaint();
        const int visible = int(window.controller.mediaView()->visibleItemIndexes().size());
        int loaded = 0;
        // Ends when the screen is complete or after 60 s; in the second case the time up to the
        // limit is what gets reported.
        while (!window.allVisibleLoaded() && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            int now = 0;
            for (const int index : window.controller.mediaView()->visibleItemIndexes())
                now += window.controller.gallery().itemAtIndex(index)->isThumbnailLoaded();
            // Taken on the first turn that finds a loaded item, while the previous count is still
            // 0. Later turns leave it alone.
            if (loaded == 0 && now > 0) first = milliseconds(clock);
            loaded = now;
        }
        const double all = milliseconds(clock);
        // The first thumbnail is left out of both the count and the time. With 21 visible, the
        // first at 100 ms and all at 600 ms, this is 20 / 0.5 = 40 per second.
        perSecond = visible > 1 ? (visible - 1) / ((all - first) / 1000) : 0;
        state.SetIterationTime(all / 1000);
        state.counters["visible"] = visible;
    }
    state.counters["first_ms"] = first;
    state.counters["per_second"] = perSecond;
}
BENCHMARK(BM_ScreenOfThumbnails)
    ->ArgName("photos")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Reads the highest resident memory of the whole process so far, so benchmarks that ran earlier in
// the same process count too. A line "VmHWM: 204800 kB" yields 204800, which the caller turns into
// 200 MB. Returns 0 if the file or the line is missing.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Wheel-scrolling through all 10,000 while thumbnails load and a search runs: the longest
// main-thread turn (an event and what it posts), and the peak memory.
void BM_WheelScrollThroughAll(benchmark::State& state)
{
    static const IXMCFolders folders = catalog(QStringLiteral("scroll"), false);
    for (auto _ : state) {
        QDir(folders.cache).removeRecursively();
        Window window(folders);
        window.controller.selectCategory(window.category().get());
        window.controller.searchField()->setText(QStringLiteral("picture"));
        window.controller.onSearch();
        // Selected again after the search starts, so that the category is the last choice made and
        // the scrolling runs on it.
        window.controller.selectCategory(window.category().get());
        // The grid lays itself out when first painted: only then has the scroll bar its range.
        window.controller.window()->repaint();
        QCoreApplication::processEvents();
        QScrollArea* area = window.controller.mediaView()->enclosingScrollArea();
        QWidget* viewport = area->viewport();
        // Without a scroll range the loop below would end at once and report a meaningless time,
        // so the run is marked as skipped and left.
        if (area->verticalScrollBar()->maximum() <= 0) {
            state.SkipWithError("the grid has nothing to scroll");
            break;
        }
        double longest = 0;
        double longestProcessor = 0;
        int turns = 0;
        QElapsedTimer total;
        total.start();
        while (area->verticalScrollBar()->value() < area->verticalScrollBar()->maximum() && total.elapsed() < 120000) {
            QElapsedTimer clock;
            clock.start();
            double processor = threadMilliseconds();
            // An angle of -120 is one wheel notch downwards. sendEvent() calls the handler
            // directly, so its work falls inside the clock started above.
            QWheelEvent wheel(QPointF(200, 200), viewport->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            window.controller.mediaView()->repaint();
            // The two maxima are kept separately and may come from different turns.
            longest = std::max(longest, milliseconds(clock));
            longestProcessor = std::max(longestProcessor, threadMilliseconds() - processor);
            // The other work of the turn, each event timed on its own by the longest wait.
            for (int other = 0; other < 3; ++other) {
                clock.restart();
                processor = threadMilliseconds();
                // The 1 ms limit does not interrupt a handler that is already running, so a long
                // one is measured to its end.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                longest = std::max(longest, milliseconds(clock));
                longestProcessor = std::max(longestProcessor, threadMilliseconds() - processor);
            }
            ++turns;
        }
        state.SetIterationTime(milliseconds(total) / 1000);
        state.counters["longest_task_ms"] = longest;
        state.counters["longest_task_cpu_ms"] = longestProcessor;
        state.counters["turns"] = turns;
        // Asked straight after the last turn with no further waiting: 1 means the rows where
        // scrolling stopped already had their thumbnails.
        state.counters["new_rows_first"] = window.allVisibleLoaded() ? 1 : 0;
    }
    state.counters["peak_MB"] = double(peakKilobytes()) / 1024;
}
BENCHMARK(BM_WheelScrollThroughAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A search matching 1,000 items (first hit, all) or none (its end).
void BM_Search(benchmark::State& state)
{
    static const IXMCFolders folders = catalog(QStringLiteral("search"), false);
    const bool matches = state.range(0) != 0;
    // One window serves all iterations; each sets the text and starts the search anew.
    Window window(folders);
    double first = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.controller.searchField()->setText(matches ? QStringLiteral("match") : QStringLiteral("nothing"));
        window.controller.onSearch();
        // Reset for each iteration, so the counter holds the last iteration's first hit. It stays
        // 0 when nothing matches.
        first = 0;
        // Results are looked for after each short turn, so the first hit is timed to the end of
        // the turn that brought it. The wait gives up after 10 s.
        while (window.controller.isSearching() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (first == 0 && !window.store.searchFolder()->subitems().isEmpty()) first = milliseconds(clock);
        }
        state.SetIterationTime(milliseconds(clock) / 1000);
        state.counters["hits"] = double(window.store.searchFolder()->subitems().size());
    }
    state.counters["first_hit_ms"] = first;
}
BENCHMARK(BM_Search)
    ->ArgName("matching_1000")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Settings are redirected to the temporary home before the application starts, so the user's
    // own neither affect the run nor are changed by it.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home().filePath(QStringLiteral("config")));
    qputenv("XDG_CONFIG_HOME", home().filePath(QStringLiteral("config")).toUtf8());
    return BenchSupport::runInApplication<QApplication>(argc, argv);
}
