// The PowerPoint export of a map of about 100,000 branches (and of 10,000 to show the
// growth) with the map slide drawn from its layout, then the import of that presentation.
// Notes on every 10th branch and comments on every 20th. The resident size each run adds is
// reported as "added_rss_mb" (the peak over the run less the size before it).
#include "BenchSupport.h"
#include "LargeExportMap.h"
#include "ProgressGaps.h"

#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Office/IXPowerPointExport.h"
#include "Office/IXPowerPointExportOptions.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

std::optional<QByteArray> exported(int leaves, benchmark::State* state)
{
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(leaves, true, &root);
    IXDocumentOnlyController controller(document);
    const IXMapPreview preview(&controller, nullptr);
    const IXPowerPointExport::MapPicture picture = [&preview](const std::shared_ptr<IXBranchNode>& branch, PLSize max,
                                                                  const std::function<bool()>& goOn) {
        return preview.mapImageForRootBranch(branch, max, goOn);
    };
    QVariantMap options = IXPowerPointExportOptions::shippedDefaults();
    options.insert(IXPowerPointExportOptions::ExportMapView, true);
    PLError error;
    std::optional<QByteArray> bytes;
    if (!state) return IXPowerPointExport::exportToPowerPoint(*document, root, options, picture, {}, &error);
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    ProgressGaps gaps;
    for (auto _ : *state) {
        gaps.start();
        bytes = IXPowerPointExport::exportToPowerPoint(*document, root, options, picture, gaps.callback(), &error);
        gaps.finish();
        if (!bytes) state->SkipWithError(qPrintable(error.failureReason()));
    }
    gaps.report(*state);
    state->counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state->counters["pptx_mb"] = bytes ? double(bytes->size()) / (1 << 20) : 0;
    return bytes;
}

void BM_PowerPointExport(benchmark::State& state)
{
    exported(int(state.range(0)), &state);
    state.SetComplexityN(1010 + 1000 * state.range(0));
}
BENCHMARK(BM_PowerPointExport)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);

void BM_PowerPointImport(benchmark::State& state)
{
    const std::optional<QByteArray> bytes = exported(int(state.range(0)), nullptr);
    if (!bytes) {
        state.SkipWithError("the export failed");
        return;
    }
    QTemporaryDir documents;
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    size_t roots = 0;
    for (auto _ : state) {
        PLError error;
        auto importer = IXPPTDocumentImporter::fromData(*bytes, &error);
        if (importer) importer->setDocumentsFolder(documents.path());
        const auto document = importer ? importer->getMacDocumentNode(&error) : nullptr;
        if (!document) state.SkipWithError(qPrintable(error.failureReason()));
        roots = document ? size_t(document->rootBranches().size()) : 0;
    }
    state.counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state.counters["roots"] = double(roots);
    state.SetComplexityN(1010 + 1000 * state.range(0));
}
BENCHMARK(BM_PowerPointImport)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
