// The HTML export pane: opening it with the shipped templates (extracted already, as at every
// opening after the first; and the first opening, which extracts them), and a preview refresh
// on a map of about 100,000 branches, from an option's change to the page loaded in the
// preview view (offscreen there is no web engine: the page written and handed to the view).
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

#include <benchmark/benchmark.h>

namespace {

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
    pane->showTab(QStringLiteral("preview"));
    while (pane->previewCount() == 0) QCoreApplication::processEvents();
    int shade = 0;
    for (auto _ : state) {
        const int loaded = pane->loadedCount();
        pane->optionControls().chooseColor(QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor"),
                                           PLColor::rgb(float(++shade % 100) / 100.0f, 0.5f, 0.5f));
        while (pane->loadedCount() == loaded) QCoreApplication::processEvents();
    }
    if (!pane->previewError().isEmpty()) state.SkipWithError(qPrintable(pane->previewError()));
    state.counters["branches"] = double(10 + 1000 + 1000 * state.range(0) + 1);
}

}  // namespace

BENCHMARK(BM_OpenPane)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreviewRefresh)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    TemporaryHome::use();
    return BenchSupport::runInApplication<QApplication>(
        argc, argv, [] { IXStartupServices::install(); }, [] {});
}
