// The HTML site of a generated map (one root; 10 main branches of 100 sub-branches of N
// leaves: 100,000 branches for N = 99, 30,000 for N = 29, 10,000 for N = 9; the middle size
// shows how the time grows) with each shipped template, the site
// map included, written into a temporary folder that is deleted afterwards (not timed). Reported:
// the pages, the largest page in KB (the site map's list of areas, one per page) and the largest
// branch page, the site in MB and the resident size the export adds
// ("added_rss_mb", from /proc: the peak over the run less the size before it), and the longest
// time without a progress report ("longest_report_gap_ms": the window repaints and answers
// Cancel only at reports). BM_HTMLSiteSteps stops the export at its first page: the steps
// before the pages (indexes and names, the site map's picture and page), each gap reported.
#include "BenchSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "MapLayout/IXStartupServices.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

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

// The generated map of the run's size and the template of its number (none: skipped).
struct Fixture {
    explicit Fixture(benchmark::State& state)
        : document(buildMap(int(state.range(1)), &root))
    {
        const auto records = IXHTMLTemplateLibrary::predefinedTemplates();
        if (records.size() > state.range(0))
            record = records[state.range(0)];
        else
            state.SkipWithError("no such template");
    }
    // The services come before the map.
    bool services = (IXStartupServices::install(), true);
    std::shared_ptr<IXBranchNode> root;
    std::shared_ptr<IXDocumentNode> document;
    std::optional<IXHTMLTemplateLibrary::Record> record;
};

// Times the gaps between an export's progress reports; stops at the first page when asked.
class ReportGaps {
public:
    explicit ReportGaps(bool stopAtFirstPage)
        : m_stopAtFirstPage(stopAtFirstPage)
    {
    }
    UTProgress callback()
    {
        m_timer.start();
        m_gaps.clear();
        return [this](const QString& label, double) {
            m_gaps.append(m_timer.restart());
            return !(m_stopAtFirstPage && !label.isEmpty());
        };
    }
    void finish() { m_gaps.append(m_timer.elapsed()); }
    qint64 longest() const { return m_gaps.isEmpty() ? 0 : *std::max_element(m_gaps.cbegin(), m_gaps.cend()); }
    const QList<qint64>& gaps() const { return m_gaps; }

private:
    bool m_stopAtFirstPage;
    QElapsedTimer m_timer;
    QList<qint64> m_gaps;
};

void BM_HTMLSite(benchmark::State& state)
{
    Fixture fixture(state);
    if (!fixture.record) return;
    const auto& root = fixture.root;
    resetPeakResident();
    const double before = residentMegabytes("VmRSS:");
    qint64 pages = 0, largest = 0, largestBranchPage = 0, total = 0;
    ReportGaps gaps(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = IXHTMLTemplateLibrary::load(*fixture.record);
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
        if (!htmlExport.exportToHTML(nullptr, root, *writer, false, gaps.callback(), &error))
            state.SkipWithError(qPrintable(error.failureReason()));
        gaps.finish();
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
    state.counters["longest_report_gap_ms"] = double(gaps.longest());
}

void BM_HTMLSiteSteps(benchmark::State& state)
{
    Fixture fixture(state);
    if (!fixture.record) return;
    const auto& root = fixture.root;
    ReportGaps gaps(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto loaded = IXHTMLTemplateLibrary::load(*fixture.record);
        QTemporaryDir folder;
        state.ResumeTiming();
        IXHTMLExport htmlExport;
        htmlExport.setPageGenerator(loaded->generator);
        IXHTMLSiteWriter writer(folder.filePath(QStringLiteral("site")));
        htmlExport.exportToHTML(nullptr, root, writer, false, gaps.callback(), nullptr);
        gaps.finish();
    }
    QStringList gapList;
    for (const qint64 gap : gaps.gaps()) gapList += QString::number(gap);
    state.SetLabel(QStringLiteral("gaps ms: %1").arg(gapList.join(QLatin1Char(' '))).toStdString());
    state.counters["reports"] = double(gaps.gaps().size() - 1);
    state.counters["longest_report_gap_ms"] = double(gaps.longest());
}
// Template (0-4) by leaves under each sub-branch (9: 10,000 branches; 29: 30,000; 99: 100,000).
BENCHMARK(BM_HTMLSite)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {9, 29, 99}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HTMLSiteSteps)->ArgsProduct({{0, 3}, {9, 99}})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
