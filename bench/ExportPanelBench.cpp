// The export panel on the generated map of about 100,000 branches in its window: how long
// File > Export... takes to show the sheet (painted), and for each export how long the panel
// may go without answering Cancel or letting the window repaint. The panel does both at
// every progress report of an exporter, so the longest time between two reports is that
// latency; it is reported with the step it fell in ("longest_gap_ms", the label naming the
// step), and every step's longest gap goes to the error stream. Steps without reports inside
// (the RTF text's serialisation and conversion) are timed whole.
#include "BenchSupport.h"
#include "LargeMapWindow.h"
#include "TemporaryHome.h"

#include "DocumentWindow/Application/IXApplication.h"
#include "ExportPanels/IXExportPanel.h"
#include "ExportPanels/IXExportPanelController.h"
#include "ExportPanels/IXExportTypes.h"
#include "ExportPanels/IXHTMLExportViewController.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXMapPreview.h"
#include "Office/IXExportFileWriter.h"
#include "Office/IXOfficeExportSupport.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXPowerPointExport.h"
#include "Office/IXRTFExport.h"
#include "Office/IXWordExport.h"
#include "Office/IXWordExportOptions.h"
#include "Office/IXWordRTFConverter.h"
#include "Platform/Text/PLRTFDArchive.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

using LargeMapWindow::largeWindow;

// The times between progress reports, by the step that was running (the last label given).
class ReportGaps {
public:
    ReportGaps() { m_clock.start(); }

    UTProgress progress()
    {
        return [this](const QString& label, double) {
            note(label);
            // As the panel does: the window repaints and Cancel would be answered here.
            QCoreApplication::processEvents();
            return true;
        };
    }
    // Ends the step that ran up to now under the name (a step without reports of its own).
    void note(const QString& label)
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 gap = now - m_last;
        if (gap > m_longest.value(m_step)) m_longest[m_step] = gap;
        if (m_first.size() < 6) m_first.append(gap);
        m_last = now;
        // "Slide 12 of 100000" and its likes count as one step.
        if (!label.isEmpty()) m_step = QString(label).replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("#"));
    }
    void report(benchmark::State& state, const char* exportName) const
    {
        // The first steps one by one: a long first step is told apart from the ones after it.
        for (qsizetype i = 0; i < m_first.size(); ++i)
            QTextStream(stderr) << exportName << ": step " << i + 1 << ": " << double(m_first[i]) / 1e6 << " ms\n";
        QString longestStep;
        qint64 longest = 0;
        for (auto it = m_longest.begin(); it != m_longest.end(); ++it) {
            QTextStream(stderr) << exportName << ": " << it.key() << ": " << double(it.value()) / 1e6 << " ms\n";
            if (it.value() > longest) {
                longest = it.value();
                longestStep = it.key();
            }
        }
        state.counters["longest_gap_ms"] = double(longest) / 1e6;
        state.counters["steps"] = double(m_longest.size());
        state.SetLabel(longestStep.toStdString());
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    QString m_step = QStringLiteral("(start)");
    QMap<QString, qint64> m_longest;
    QList<qint64> m_first;
};

std::shared_ptr<IXBranchNode> largeRoot()
{
    return largeWindow().root(0);
}

// The sheet on the stored type: Word (its pane is the sheet's own) or HTML (its pane is made
// at the opening, on a stored template, so the customise tab and its preview come with it).
// Timed to the painted sheet; the preview, written on the next turn, is counted apart.
void BM_ExportSheetOpening(benchmark::State& state)
{
    LargeMapWindow::LargeWindow& window = largeWindow();
    IXExportPanelController& panels = IXExportPanelController::forController(*window.controller);
    auto& packageParts = window.document->documentNode()->packageParts();
    packageParts.optionsForName(IXExportPanelController::ExportOptionSet)
        .insert(IXExportPanelController::LastViewKey.name, int(state.range(0)));
    packageParts.optionsForName(IXSiteExport::OptionSet)
        .insert(IXSiteExport::TemplateFilePathKey.name, QStringLiteral("Slate"));
    double previewMs = 0;
    for (auto _ : state) {
        panels.beginSheet();
        if (!panels.panel() || panels.panel()->selectedType() != state.range(0)) {
            state.SkipWithError("no sheet on the type");
            return;
        }
        panels.panel()->repaint();
        state.PauseTiming();
        QElapsedTimer preview;
        preview.start();
        if (IXHTMLExportViewController* pane = panels.htmlPane()) {
            while (pane->previewCount() == 0 && preview.elapsed() < 10000) QCoreApplication::processEvents();
            previewMs = double(preview.nsecsElapsed()) / 1e6;
        }
        QCoreApplication::processEvents();
        panels.panel()->reject();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["then_preview_ms"] = previewMs;
}
BENCHMARK(BM_ExportSheetOpening)->Arg(IXExportTypes::Word)->Arg(IXExportTypes::HTML)->Unit(benchmark::kMillisecond)->Iterations(5);

// The Word and PowerPoint exporters take the same arguments but their options.
using OfficeExporter = std::optional<QByteArray> (*)(IXDocumentNode&, const std::shared_ptr<IXBranchNode>&,
                                                     const QVariantMap&, const IXOfficeExportSupport::MapPicture&,
                                                     const UTProgress&, PLError*);

void officeLatency(benchmark::State& state, const char* name, OfficeExporter exporter, const QVariantMap& options)
{
    LargeMapWindow::LargeWindow& window = largeWindow();
    const IXMapPreview preview(window.controller->documentNode(), window.controller->layoutNode());
    for (auto _ : state) {
        ReportGaps gaps;
        PLError error;
        const auto bytes = exporter(
            *window.document->documentNode(), largeRoot(), options,
            [&preview](const std::shared_ptr<IXBranchNode>& root, PLSize max, const std::function<bool()>& goOn) {
                return preview.mapImageForRootBranch(root, max, goOn);
            },
            gaps.progress(), &error);
        gaps.note(QString());
        if (!bytes) state.SkipWithError(qPrintable(error.localizedDescription()));
        gaps.report(state, name);
    }
}

void BM_CancelLatencyWord(benchmark::State& state)
{
    officeLatency(state, "Word", IXWordExport::exportToWord, IXWordExportOptions::wordExportOptions());
}
BENCHMARK(BM_CancelLatencyWord)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CancelLatencyPowerPoint(benchmark::State& state)
{
    officeLatency(state, "PowerPoint", IXPowerPointExport::exportToPowerPoint,
                  IXPowerPointExport::exportOptions(*largeWindow().document->documentNode()));
}
BENCHMARK(BM_CancelLatencyPowerPoint)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CancelLatencyRTF(benchmark::State& state)
{
    LargeMapWindow::LargeWindow& window = largeWindow();
    const IXMapPreview preview(window.controller->documentNode(), window.controller->layoutNode());
    for (auto _ : state) {
        ReportGaps gaps;
        PLError error;
        const auto text = IXRTFExport::attributedString(
            *window.document->documentNode(), largeRoot(),
            [&preview](const std::shared_ptr<IXBranchNode>& root, const std::function<bool()>& goOn) {
                return preview.mapImageForRootBranch(root, {}, goOn);
            },
            gaps.progress(), &error);
        gaps.note(QStringLiteral("Serialising the RTFD folder"));
        if (!text) {
            state.SkipWithError(qPrintable(error.localizedDescription()));
            continue;
        }
        benchmark::DoNotOptimize(PLRTFDArchive::fromAttributedString(*text));
        gaps.note(QStringLiteral("Converting to RTF (the shipped format)"));
        benchmark::DoNotOptimize(IXWordRTFConverter::wordRTFFromRange(*text, PLRange(0, text->length())));
        gaps.note(QString());
        gaps.report(state, "RTF");
    }
}
BENCHMARK(BM_CancelLatencyRTF)->Unit(benchmark::kMillisecond)->Iterations(1);

// The picture in the format (0-3: TIFF, JPEG, PNG, PDF) as the panel makes it: the map's
// layout, then its drawing and encoding with reports at a pace.
void BM_CancelLatencyPicture(benchmark::State& state)
{
    LargeMapWindow::LargeWindow& window = largeWindow();
    const IXMapPreview preview(window.controller->documentNode(), window.controller->layoutNode());
    QVariantMap options = IXPictureExportOptionSet::pictureExportOptions();
    options.insert(IXPictureExportOptionSet::PictureFormat.name, int(state.range(0)));
    const char* names[] = {"Picture TIFF", "Picture JPEG", "Picture PNG", "Picture PDF"};
    for (auto _ : state) {
        ReportGaps gaps;
        gaps.note(QStringLiteral("The map's layout and first cell"));
        const UTProgress progress = gaps.progress();
        PLError error;
        const auto bytes = IXExportFileWriter::pictureBytes(
            preview, options,
            [&progress](const QString&, double fraction) {
                return progress(QStringLiteral("Drawing, freeing the cells, encoding"), fraction);
            },
            &error);
        gaps.note(QString());
        if (!bytes) state.SkipWithError(qPrintable(error.localizedDescription()));
        state.counters["bytes"] = bytes ? double(bytes->size()) : 0;
        gaps.report(state, names[state.range(0) & 3]);
    }
}
BENCHMARK(BM_CancelLatencyPicture)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// The site as the panel writes it (IXSiteExport: the pages, then the swap into place), then
// the removal of that folder as the panel removes an old site it replaced, or a cancelled
// export its half-built one.
void BM_CancelLatencyHTML(benchmark::State& state)
{
    LargeMapWindow::LargeWindow& window = largeWindow();
    const auto record = IXHTMLTemplateLibrary::find(QStringLiteral("1"));
    auto loaded = record ? IXHTMLTemplateLibrary::load(*record) : std::nullopt;
    if (!loaded) {
        state.SkipWithError("no template");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir folder;
        IXSiteExport site(folder.filePath(QStringLiteral("site")));
        ReportGaps gaps;
        PLError error;
        if (!site.build(window.controller->layoutNode(), largeRoot(), *loaded, {}, gaps.progress(), &error))
            state.SkipWithError(qPrintable(error.localizedDescription()));
        gaps.note(QStringLiteral("Swapping the site into place"));
        QString failure;
        if (!site.swapIn(gaps.progress(), &failure)) state.SkipWithError(qPrintable(failure));
        gaps.note(QStringLiteral("Removing a site of this size (an old one replaced, a cancelled one)"));
        IXSiteExport::removeFolder(site.folder(), gaps.progress());
        gaps.note(QString());
        gaps.report(state, "HTML");
    }
}
BENCHMARK(BM_CancelLatencyHTML)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    TemporaryHome::use();
    return BenchSupport::runInApplication<IXApplication>(
        argc, argv,
        [] {
            IXOfficeExporters::install();
            IXExportPanelController::install();
        },
        LargeMapWindow::closeAllDocuments);
}
