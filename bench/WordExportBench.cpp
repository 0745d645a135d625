// The Word export of a map of about 100,000 branches (one root; 10 main branches of 100
// sub-branches of 99 leaves) with every option on and the map picture drawn from its layout: plain, then with a note
// on every 10th branch and a comment on every 20th. Several sizes show the growth (doubling
// the map about doubles the time). The resident size the export adds is reported as
// "added_rss_mb" (from /proc: the peak over the run less the size before it).
#include "BenchSupport.h"
#include "LargeExportMap.h"
#include "ProgressGaps.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXWordExport.h"
#include "Office/IXWordExportOptions.h"

#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void exportMap(benchmark::State& state, bool decorated)
{
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(int(state.range(0)), decorated, &root);
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    // The map picture as MapConvert draws it: laid out whole, drawn at most twice the box.
    IXDocumentOnlyController controller(document);
    const IXMapPreview preview(controller.documentNode(), nullptr);
    QSize drawn;
    const IXWordExport::MapPicture picture = [&preview, &drawn](const std::shared_ptr<IXBranchNode>& branch,
                                                                PLSize max, const std::function<bool()>& goOn) {
        QImage image = preview.mapImageForRootBranch(branch, max, goOn);
        drawn = image.size();
        return image;
    };
    qsizetype bytes = 0;
    ProgressGaps gaps;
    for (auto _ : state) {
        PLError error;
        gaps.start();
        const auto word = IXWordExport::exportToWord(*document, root, IXWordExportOptions::wordExportOptions(), picture,
                                                     gaps.callback(), &error);
        gaps.finish();
        if (!word) state.SkipWithError(qPrintable(error.failureReason()));
        bytes = word ? word->size() : 0;
    }
    gaps.report(state);
    state.counters["picture_width"] = drawn.width();
    state.counters["picture_height"] = drawn.height();
    state.counters["docx_mb"] = double(bytes) / (1 << 20);
    state.counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state.SetComplexityN(1010 + 1000 * state.range(0));
}

void BM_WordExport(benchmark::State& state)
{
    exportMap(state, false);
}
BENCHMARK(BM_WordExport)->Arg(9)->Arg(24)->Arg(49)->Arg(99)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);

void BM_WordExportNotesAndComments(benchmark::State& state)
{
    exportMap(state, true);
}
BENCHMARK(BM_WordExportNotesAndComments)
    ->Arg(9)
    ->Arg(49)
    ->Arg(99)
    ->Unit(benchmark::kMillisecond)
    ->Complexity()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
