// The files the export panel writes itself, on maps of about 10,000 and 100,000 branches (one
// root; 10 main branches of 100 sub-branches): the RTF of the root with numbering until 3 and
// 1,000 connections (half of them forward, filled at the end), to bytes; and the whole map as
// a PNG and as a PDF at full size, within the picture caps. The map picture inside the RTF is
// left out here: it is the PNG's work. "added_rss_mb" is the resident size the run adds. With
// IX_BENCH_PICTURE_DIR set, the PNG and PDF are written there as map.png and map.pdf.
#include "BenchSupport.h"
#include "LargeExportMap.h"

#include "DocumentModel/IXConnectionNode.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXMapPreview.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXRTFExport.h"
#include "Office/IXRTFExportOptions.h"
#include "Office/IXWordRTFConverter.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 1,000 connections between branches spread over the map, forward and backward.
void connect(const std::shared_ptr<IXBranchNode>& root)
{
    std::vector<std::shared_ptr<IXBranchNode>> branches;
    std::vector<std::shared_ptr<IXBranchNode>> stack {root};
    while (!stack.empty()) {
        auto next = stack.back();
        stack.pop_back();
        branches.push_back(next);
        for (const auto& child : next->branches()) stack.push_back(child);
    }
    const std::size_t count = branches.size();
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::size_t from = (i * 7919) % count;
        const std::size_t to = (from + (i % 2 ? count / 3 : count - count / 3)) % count;
        branches[from]->addConnection()->setTargetNode(branches[to]);
    }
}

void BM_RTFExport(benchmark::State& state)
{
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(int(state.range(0)), true, &root);
    connect(root);
    QVariantMap& options = IXRTFExportOptions::optionsForDocument(*document);
    options.insert(IXRTFExportOptions::NumberingUntil.name, 3);
    options.insert(IXRTFExportOptions::ExportMapView.name, false);
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    qsizetype bytes = 0;
    for (auto _ : state) {
        PLError error;
        const auto text = IXRTFExport::attributedString(*document, root, {}, {}, &error);
        if (!text) {
            state.SkipWithError(qPrintable(error.failureReason()));
            break;
        }
        bytes = IXWordRTFConverter::wordRTFFromRange(*text, PLRange(0, text->length())).size();
    }
    state.counters["rtf_mb"] = double(bytes) / (1 << 20);
    state.counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state.SetComplexityN(1011 + 1000 * state.range(0));
}
BENCHMARK(BM_RTFExport)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);

void picture(benchmark::State& state, int format)
{
    IXStartupServices::install();
    std::shared_ptr<IXBranchNode> root;
    auto document = LargeExportMap::buildMap(int(state.range(0)), false, &root);
    IXDocumentOnlyController controller(document);
    const IXMapPreview preview(controller.documentNode(), nullptr);
    QVariantMap set = IXPictureExportOptionSet::pictureExportOptions();
    set.insert(IXPictureExportOptionSet::PictureFormat.name, format);
    LargeExportMap::resetPeakResident();
    const double before = LargeExportMap::residentMegabytes("VmRSS:");
    std::optional<QByteArray> data;
    for (auto _ : state) {
        data = preview.pictureData(IXPictureExportOptionSet::options(set), PLSize());
        if (!data) {
            state.SkipWithError("no picture");
            break;
        }
    }
    state.counters["added_rss_mb"] = LargeExportMap::residentMegabytes("VmHWM:") - before;
    state.counters["file_mb"] = data ? double(data->size()) / (1 << 20) : 0;
    if (data && format == IXPictureExportOptions::PNG) {
        const QSize size = QImage::fromData(*data).size();
        state.counters["width"] = size.width();
        state.counters["height"] = size.height();
    }
    // To look at, or to compare pixel by pixel with another build's.
    const QString folder = qEnvironmentVariable("IX_BENCH_PICTURE_DIR");
    if (data && !folder.isEmpty()) {
        QFile file(QDir(folder).filePath(format == IXPictureExportOptions::PNG ? QStringLiteral("map.png")
                                                                                 : QStringLiteral("map.pdf")));
        if (file.open(QIODevice::WriteOnly)) file.write(*data);
    }
}

void BM_PNGPicture(benchmark::State& state)
{
    picture(state, IXPictureExportOptions::PNG);
}
BENCHMARK(BM_PNGPicture)->Arg(99)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PDFPicture(benchmark::State& state)
{
    picture(state, IXPictureExportOptions::PDF);
}
BENCHMARK(BM_PDFPicture)->Arg(99)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
