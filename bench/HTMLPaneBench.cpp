// The HTML export pane: opening it with the shipped templates (extracted already, as at every
// opening after the first; and the first opening, which extracts them), and a preview refresh
// on a map of about 100,000 branches, from an option's change to the page loaded in the
// preview view (offscreen there is no web engine: the page written and handed to the view).
// On an X display (`QT_QPA_PLATFORM=xcb xvfb-run -a bench/HTMLPaneBench`, the web preview built)
// the preview is the web engine's view, and a refresh is timed until its picture shows the new colour.
#include "BenchSupport.h"
#include "LargeExportMap.h"
#include "TemporaryHome.h"

#include "ExportPanels/IXHTMLExportViewController.h"
#include "ExportPanels/IXHTMLOptionControls.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"
#include "Platform/Drawing/PLColor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <unistd.h>

#ifndef IX_WEB_PREVIEW
#define IX_WEB_PREVIEW 0
#endif
#if IX_WEB_PREVIEW
#include "WebPreview/IXWebEnginePreviewView.h"
#endif

#include <benchmark/benchmark.h>

namespace {

bool usesWebEngine()
{
    return IX_WEB_PREVIEW && QGuiApplication::platformName() == QLatin1String("xcb");
}

// Whether the view's picture is mostly the colour (the content area's background).
bool pictureShows(IXHTMLExportViewController& pane, QColor color)
{
    const QImage picture = pane.previewView().picture();
    if (picture.isNull()) return false;
    qint64 near = 0;
    qint64 all = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4, ++all) {
            const QColor c = picture.pixelColor(x, y);
            near += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                        + std::abs(c.blue() - color.blue()) < 12;
        }
    return all > 0 && near * 10 > all;
}

void BM_OpenPane(benchmark::State& state)
{
    const bool first = state.range(0) != 0;
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(0, false, &root);
    IXDocumentOnlyController controller(document);
    IXHTMLTemplateFolders folders;
    QDir(folders.templatesFolder()).removeRecursively();
    int templates = 0;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            QDir(folders.templatesFolder()).removeRecursively();
            state.ResumeTiming();
        }
        auto pane = IXHTMLExportViewController::make({}, &controller);
        QCoreApplication::processEvents();
        templates = pane->grid() ? int(pane->catalogue().categories().front().templates.size()) : 0;
        benchmark::DoNotOptimize(pane.get());
    }
    state.counters["templates"] = templates;
}

void BM_PreviewRefresh(benchmark::State& state)
{
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(int(state.range(0)), true, &root);
    IXDocumentOnlyController controller(document);
    auto pane = IXHTMLExportViewController::make({}, &controller);
    const bool painted = usesWebEngine();
    if (painted) {
        pane->exportView()->resize(760, 560);
        pane->exportView()->show();
    }
    pane->showTab(QStringLiteral("preview"));
    while (pane->previewCount() == 0 || (painted && pane->loadedCount() == 0)) QCoreApplication::processEvents();
    int shade = 0;
    for (auto _ : state) {
        const int loaded = pane->loadedCount();
        // Hues far apart, so that the last frame never passes for the next.
        const QColor color = QColor::fromHsv((++shade * 97) % 360, 200, 220);
        pane->optionControls().chooseColor(QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor"),
                                           PLColor::fromQColor(color));
        while (pane->loadedCount() == loaded) QCoreApplication::processEvents();
        QElapsedTimer waited;
        waited.start();
        while (painted && !pictureShows(*pane, color)) {
            if (waited.elapsed() > 10000) {
                state.SkipWithError("the new colour was never painted");
                break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    state.counters["web_engine"] = painted ? 1 : 0;
    if (!pane->previewError().isEmpty()) state.SkipWithError(qPrintable(pane->previewError()));
    state.counters["branches"] = double(10 + 1000 + 1000 * state.range(0) + 1);
}

}  // namespace

BENCHMARK(BM_OpenPane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreviewRefresh)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    TemporaryHome::use();
#if IX_WEB_PREVIEW
    // As the program does; no graphics processor on a virtual display; no sandbox as root.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    return BenchSupport::runInApplication<QApplication>(
        argc, argv,
        [] {
            IXStartupServices::install();
#if IX_WEB_PREVIEW
            if (usesWebEngine()) IXWebEnginePreviewView::install();
#endif
        },
        [] {});
}
