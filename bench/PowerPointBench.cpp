// The PowerPoint export of a map of about 100,000 branches (and of 10,000 to show the
// growth) with the map slide drawn from its layout, written to a file, then the import of
// that presentation.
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
#include "Platform/XML/PLXMLDocument.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

double callingThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::optional<QByteArray> exported(int leaves, benchmark::State* state)
{
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(leaves, true, &root);
    IXDocumentOnlyController controller(document);
    const IXMapPreview preview(controller.documentNode(), nullptr);
    const IXPowerPointExport::MapPicture picture = [&preview](const std::shared_ptr<IXBranchNode>& branch, PLSize max,
                                                                  const std::function<bool()>& goOn) {
        return preview.mapImageForRootBranch(branch, max, goOn);
    };
    QVariantMap options = IXPowerPointExportOptions::shippedDefaults();
    options.insert(IXPowerPointExportOptions::ExportMapView.name, true);
    PLError error;
    if (!state) return IXPowerPointExport::exportToPowerPoint(*document, root, options, picture, {}, &error);
    // Written to a file as the export panel writes it, the archive never whole in memory.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.pptx"));
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    ProgressGaps gaps;
    for (auto _ : *state) {
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        gaps.start();
        const bool written
            = IXPowerPointExport::exportToPowerPoint(*document, root, options, picture, file, gaps.callback(), &error);
        gaps.finish();
        if (!written || !file.commit()) state->SkipWithError(qPrintable(error.failureReason()));
    }
    gaps.report(*state);
    state->counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state->counters["pptx_mb"] = double(QFileInfo(path).size()) / (1 << 20);
    return std::nullopt;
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
    const auto imported = [&bytes, &documents](PLError* error) {
        auto importer = IXPPTDocumentImporter::fromData(*bytes, error);
        if (importer) importer->setDocumentsFolder(documents.path());
        return importer ? importer->getMacDocumentNode(error) : nullptr;
    };
    // Once untimed: the first import of the process sets up the parser, starts threads for
    // the first time and takes fresh pages, which would weigh on the small map's time alone.
    PLError warmUp;
    if (!imported(&warmUp)) {
        state.SkipWithError(qPrintable(warmUp.failureReason()));
        return;
    }
    // The importer's package is freed in the background: not while a run is timed.
    PLXMLDocument::waitForBackgroundRelease();
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    size_t roots = 0;
    double callerSeconds = 0;
    for (auto _ : state) {
        PLError error;
        const double start = callingThreadCpuSeconds();
        auto document = imported(&error);
        callerSeconds += callingThreadCpuSeconds() - start;
        if (!document) state.SkipWithError(qPrintable(error.failureReason()));
        roots = document ? size_t(document->rootBranches().size()) : 0;
        // Closing the map is no part of opening it: freed untimed, as is the package the
        // importer leaves to the background.
        state.PauseTiming();
        document.reset();
        PLXMLDocument::waitForBackgroundRelease();
        state.ResumeTiming();
    }
    state.counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state.counters["roots"] = double(roots);
    // "CPU" is the whole process's (the slides are read on worker threads); this the caller's.
    state.counters["caller_cpu_ms"] = 1000 * callerSeconds / double(state.iterations());
}
// Each size timed over several imports, so that neither time is the noise of one run on a
// shared machine: the small map over 3 s at least, the large one twice.
BENCHMARK(BM_PowerPointImport)->Arg(9)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3);
BENCHMARK(BM_PowerPointImport)->Arg(99)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
