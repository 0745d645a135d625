// The HTML site of a generated map (one root; 10 main branches of 100 sub-branches of N
// leaves: 100,000 branches for N = 99, 30,000 for N = 29, 10,000 for N = 9; the middle size
// shows how the time grows) with each shipped template, the site
// map included, written into a temporary folder that is deleted afterwards (not timed). Reported:
// the pages, the largest page in KB (the site map's list of areas, one per page) and the largest
// branch page, the site in MB and the resident size the export adds
// ("added_rss_mb", from /proc: the peak over the run less the size before it).
#include "BenchSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

double residentMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

std::shared_ptr<IXDocumentNode> buildMap(int leaves, std::shared_ptr<IXBranchNode>* rootOut)
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Large map"));
    document->addRootBranch(root);
    int number = 0;
    for (int m = 0; m < 10; ++m) {
        auto main = std::make_shared<IXBranchNode>();
        root->insertBranch(main, -1);
        main->setTitle(QStringLiteral("Branch number %1").arg(++number));
        for (int s = 0; s < 100; ++s) {
            auto sub = std::make_shared<IXBranchNode>();
            main->insertBranch(sub, -1);
            sub->setTitle(QStringLiteral("Branch number %1").arg(++number));
            for (int l = 0; l < leaves; ++l) {
                auto leaf = std::make_shared<IXBranchNode>();
                sub->insertBranch(leaf, -1);
                leaf->setTitle(QStringLiteral("Branch number %1").arg(++number));
            }
        }
    }
    *rootOut = root;
    return document;
}

void BM_HTMLSite(benchmark::State& state)
{
    IXStartupServices::install();
    std::shared_ptr<IXBranchNode> root;
    auto document = buildMap(int(state.range(1)), &root);
    const auto records = IXHTMLTemplateLibrary::predefinedTemplates();
    if (records.size() <= state.range(0)) {
        state.SkipWithError("no such template");
        return;
    }
    IXDocumentOnlyController controller(document);
    resetPeakResident();
    const double before = residentMegabytes("VmRSS:");
    qint64 pages = 0, largest = 0, largestBranchPage = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = IXHTMLTemplateLibrary::load(records[state.range(0)]);
        auto folder = std::make_unique<QTemporaryDir>();
        // IX_KEEP_SITES names a folder where the site is left for a comparison or a look.
        const QString keep = qEnvironmentVariable("IX_KEEP_SITES");
        const QString target = keep.isEmpty() ? folder->filePath(QStringLiteral("site"))
                                              : QDir(keep).filePath(QStringLiteral("site-%1-%2").arg(state.range(0)).arg(state.range(1)));
        state.ResumeTiming();
        IXHTMLExport htmlExport;
        htmlExport.setPageGenerator(loaded->generator);
        auto writer = std::make_unique<IXHTMLSiteWriter>(target);
        PLError error;
        if (!htmlExport.exportToHTML(&controller, root, *writer, false, {}, &error))
            state.SkipWithError(qPrintable(error.failureReason()));
        state.PauseTiming();
        pages = largest = largestBranchPage = total = 0;
        for (QDirIterator it(writer->folder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            total += it.fileInfo().size();
            if (it.fileName().endsWith(QLatin1String(".htm"))) {
                ++pages;
                largest = std::max(largest, it.fileInfo().size());
                if (it.fileName() != QLatin1String("_sitemap.htm"))
                    largestBranchPage = std::max(largestBranchPage, it.fileInfo().size());
            }
        }
        QString problem;
        if (!keep.isEmpty() && !writer->moveTo(target, &problem)) state.SkipWithError(qPrintable(problem));
        // Removing the site is the bench's own work.
        writer.reset();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
    state.counters["largest_page_kb"] = double(largest) / 1024;
    state.counters["largest_branch_page_kb"] = double(largestBranchPage) / 1024;
    state.counters["site_mb"] = double(total) / (1 << 20);
    state.counters["added_rss_mb"] = residentMegabytes("VmHWM:") - before;
}
// Template (0-4) by leaves under each sub-branch (9: 10,000 branches; 29: 30,000; 99: 100,000).
BENCHMARK(BM_HTMLSite)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {9, 29, 99}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
