// How long an export goes without a progress report (where its panel could neither repaint
// nor answer Cancel) on the map of about 100,000 branches of LargeExportMap: the HTML site
// with the first shipped template, and pack-and-go (the map, its Windows project file, the
// archive). Each is run once; ProgressGaps puts the longest span and where it ends on the
// benchmark.
#include "BenchSupport.h"
#include "LargeExportMap.h"
#include "ProgressGaps.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "WindowsProject/PackAndGo/IXPackAndGoConverter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_HTMLSiteProgress(benchmark::State& state)
{
    IXStartupServices::install();
    std::shared_ptr<IXBranchNode> root;
    const auto document = LargeExportMap::buildMap(int(state.range(0)), false, &root);
    const auto records = IXHTMLTemplateLibrary::predefinedTemplates();
    if (records.isEmpty()) return state.SkipWithError("no template");
    ProgressGaps gaps;
    for (auto _ : state) {
        auto loaded = IXHTMLTemplateLibrary::load(records.first());
        QTemporaryDir folder;
        IXHTMLExport site;
        site.setPageGenerator(loaded->generator);
        IXHTMLSiteWriter writer(folder.filePath(QStringLiteral("site")));
        PLError error;
        gaps.start();
        const bool written = site.exportToHTML(nullptr, root, writer, false, gaps.callback(), &error);
        gaps.finish();
        if (!written) state.SkipWithError(qPrintable(error.failureReason()));
    }
    gaps.report(state);
}
BENCHMARK(BM_HTMLSiteProgress)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PackAndGoProgress(benchmark::State& state)
{
    IXStartupServices::install();
    std::shared_ptr<IXBranchNode> root;
    const auto document = LargeExportMap::buildMap(int(state.range(0)), false, &root);
    ProgressGaps gaps;
    for (auto _ : state) {
        QTemporaryDir folder;
        IXDocumentOnlyController controller(document);
        IXLayoutContext context(&controller, document->layoutForName(IXLayoutMindMapName).get());
        PLError error;
        gaps.start();
        const bool written = IXPackAndGoConverter::savePackAndGoFile(
            *document, folder.filePath(QStringLiteral("Large.zip")), &context, gaps.callback(), &error);
        gaps.finish();
        context.invalidate();
        if (!written) state.SkipWithError(qPrintable(error.failureReason()));
    }
    gaps.report(state);
}
BENCHMARK(BM_PackAndGoProgress)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
