// The picture pane's live preview on the map of about 100,000 branches (one root; 10 main
// branches of 100 sub-branches of 99 leaves), as the user changes it: opening the pane (its
// first preview), picking another format, switching an include box, and a quality-slider
// drag of 17 steps in one turn of the event loop. Each iteration is one change and the turns
// of the event loop until its preview is shown. "redraws" is how many previews a change drew.
#include "BenchSupport.h"
#include "LargeExportMap.h"

#include "ExportPanels/IXPictureExportViewController.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXPictureExportOptionSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Set = IXPictureExportOptionSet;

struct Fixture {
    Fixture()
    {
        IXStartupServices::install();
        std::shared_ptr<IXBranchNode> root;
        controller.setDocumentNode(LargeExportMap::buildMap(99, false, &root));
        options = Set::pictureExportOptions();
    }
    IXDocumentOnlyController controller;
    QVariantMap options;
};

// Made on first use, released before the application goes.
std::unique_ptr<Fixture> shared;

Fixture& fixture()
{
    if (!shared) shared = std::make_unique<Fixture>();
    return *shared;
}

// Turns of the event loop until the pane drew more than count previews.
void waitForPreview(const IXPictureExportViewController& pane, int count)
{
    while (pane.previewCount() <= count) QCoreApplication::processEvents();
}

void BM_PaneOpens(benchmark::State& state)
{
    Fixture& data = fixture();
    for (auto _ : state) {
        const auto pane = IXPictureExportViewController::make(data.options, &data.controller);
        benchmark::DoNotOptimize(pane->previewData().size());
    }
}
BENCHMARK(BM_PaneOpens)->Unit(benchmark::kMillisecond)->Iterations(3);

enum Change { Format, IncludeBox, QualityDrag };

void BM_PaneChange(benchmark::State& state)
{
    Fixture& data = fixture();
    const auto pane = IXPictureExportViewController::make(data.options, &data.controller);
    pane->exportView()->show();
    QComboBox* popUp = pane->formatPopUp();
    QCheckBox* box = pane->exportView()->findChild<QCheckBox*>();
    int flip = 0;
    int redraws = 0;
    for (auto _ : state) {
        const int before = pane->previewCount();
        ++flip;
        switch (Change(state.range(0))) {
        case Format: {
            const int index = popUp->findData(flip % 2 ? IXPictureExportOptions::PNG : IXPictureExportOptions::JPEG);
            popUp->setCurrentIndex(index);
            emit popUp->activated(index);
            break;
        }
        case IncludeBox:
            box->click();
            break;
        case QualityDrag:
            for (int step = 0; step <= 16; ++step) pane->qualitySlider()->setValue(flip % 2 ? 10 + 5 * step : 90 - 5 * step);
            break;
        }
        waitForPreview(*pane, before);
        // Further turns show whether one change drew more than once.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        redraws = pane->previewCount() - before;
    }
    state.counters["redraws"] = redraws;
}
BENCHMARK(BM_PaneChange)
    ->ArgName("change")
    ->Arg(Format)
    ->Arg(IncludeBox)
    ->Arg(QualityDrag)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QApplication>(
        argc, argv, [] {}, [] { shared.reset(); });
}
