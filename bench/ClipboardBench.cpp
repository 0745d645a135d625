// Copy and paste on the generated map of about 100,000 branches that MapLayoutBench writes
// to the temporary folder (run it once first), in its document window offscreen with the
// application's own controller, cells and undo, each step with the reload and layout it causes:
// copying every branch (under 1 s), pasting that back as a second copy (under 2 s), pasting
// 10,000 lines of indented text (under 0.5 s), and undoing each paste in the same time.
#include "BenchSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/Text/PLFontSubstitutions.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

// The benchmarks share one OpenMap, opened on first use and kept for the life of the process, and
// send it the same copy, paste and undo commands as the application. After each command settle()
// processes events until no reload or layout is posted, which brings that work into the measured
// time. Whatever a paste or undo case needs before or after its step is done with the timing
// paused, so each iteration meets the map in the same state. The silent dialogs answer at once, as
// nobody is there to close one.
class SilentDialogs : public IXDialogs {
public:
    // Answers with the cancel button, or with 0 when its index is negative: -1 gives 0, 2 gives 2.
    int runAlert(const Alert& alert, QWidget*) override { return std::max(alert.cancelButton, 0); }
    std::optional<QStringList> runOpenPanel(const OpenPanel&, QWidget*) override { return std::nullopt; }
    std::optional<QString> runSavePanel(const SavePanel&, QWidget*) override { return std::nullopt; }
    void presentError(const PLError&, QWidget*) override { }
};

struct OpenMap {
    SilentDialogs dialogs;
    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;

    OpenMap()
    {
        // Installed before the document opens, so that a question during opening is answered too.
        // The address of a member is handed over, so this object must outlive every use of the
        // dialogs.
        IXDialogs::install(&dialogs);
        PLError error;
        document = IXDocumentController::shared().openDocument(
            QDir::temp().filePath(QStringLiteral("MapLayoutBench-100k.ixd")), true, &error);
        // Leaves the controller null, which is how ready() learns that the map did not open.
        if (!document) return;
        controller = dynamic_cast<IXWindowController*>(document->windowControllers().front());
        controller->setDocumentLayout(0);
        // Keeps events running until 50 ms past the controller's own delay after opening, so that
        // work due then is not mistaken for part of a benchmark.
        QEventLoop wait;
        QTimer::singleShot(IXWindowController::DocumentOpenDelayMilliseconds + 50, &wait, &QEventLoop::quit);
        wait.exec();
        settle();
    }

    // The undo step closes and the context reloads and lays out.
    void settle()
    {
        QCoreApplication::processEvents();
        IXLayoutContext* context = controller->layoutContext();
        // Both are tested on every round, as a layout can still be outstanding when the reload is
        // done. There is no time limit: it returns only once neither is posted.
        while (context->reloads().isReloadPosted() || context->reloads().isLayoutPosted())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void select(const IXSelection& selection)
    {
        controller->setSelection(selection);
        settle();
    }
    // Selects the root branches alone, not each of their descendants.
    void selectEverything()
    {
        IXSelection::NodeList roots;
        for (const auto& root : document->documentNode()->rootBranches()) roots << root;
        select(IXSelection::selectionWithArray(roots));
    }
    // Walks the tree breadth first without recursion: the list grows while the index runs over it,
    // and its size is read again on each step. A root with two children and one grandchild gives
    // 4.
    qsizetype branchCount() const
    {
        QList<IXBranchNode*> all;
        for (const auto& root : document->documentNode()->rootBranches()) all << static_cast<IXBranchNode*>(root.get());
        for (qsizetype i = 0; i < all.size(); ++i)
            for (const auto& child : all[i]->branches()) all << child.get();
        return all.size();
    }
    PLUndoManager& undo() const { return *document->undoManager(); }
};

OpenMap& openMap()
{
    // Never deleted, so no destructor of it runs at exit, after the application object is gone.
    // main() removes the documents itself.
    static OpenMap* map = new OpenMap;
    return *map;
}

// Has to be the first call in each benchmark: it opens the map on first use, before any timing,
// and openMap() may only be used further if it returns true.
bool ready(benchmark::State& state)
{
    if (openMap().controller) return true;
    state.SkipWithError("the generated map did not open: run MapLayoutBench once first");
    return false;
}

void BM_CopyWholeMap(benchmark::State& state)
{
    if (!ready(state)) return;
    OpenMap& map = openMap();
    map.selectEverything();
    // Copying leaves the map as it is, so nothing has to be restored between iterations.
    for (auto _ : state) {
        IXCommandRegistry::send(map.controller, IXCommands::Copy, nullptr);
        map.settle();
    }
    state.counters["branches"] = double(map.branchCount());
    state.counters["text_bytes"] = double(QGuiApplication::clipboard()->text().size());
}
BENCHMARK(BM_CopyWholeMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole map pasted back beside itself as a second copy (arg 0), or that paste undone
// (arg 1).
void BM_PasteWholeMap(benchmark::State& state)
{
    if (!ready(state)) return;
    OpenMap& map = openMap();
    const bool undoing = state.range(0) == 1;
    map.selectEverything();
    // The clipboard is filled once, before the loop; the pastes and undos only read from it or
    // leave it alone.
    IXCommandRegistry::send(map.controller, IXCommands::Copy, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        map.select(IXSelection());
        // The undo case needs a fresh paste to take back, made while the timing is paused.
        if (undoing) {
            IXCommandRegistry::send(map.controller, IXCommands::Paste, nullptr);
            map.settle();
        }
        state.ResumeTiming();
        if (undoing)
            IXCommandRegistry::send(map.controller, IXCommands::Undo, nullptr);
        else
            IXCommandRegistry::send(map.controller, IXCommands::Paste, nullptr);
        map.settle();
        state.PauseTiming();
        if (!undoing) {
            // Takes the timed paste back, or each iteration would paste into a map one copy larger
            // than the last.
            map.undo().undo();
            map.settle();
        }
        // The timer has to be running again when the iteration ends, since the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
    state.SetLabel(undoing ? "undo" : "paste");
}
BENCHMARK(BM_PasteWholeMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 lines of indented text from another program pasted under a branch (arg 0), or that
// undone (arg 1).
void BM_PasteIndentedText(benchmark::State& state)
{
    if (!ready(state)) return;
    OpenMap& map = openMap();
    const bool undoing = state.range(0) == 1;
    QString text;
    for (int i = 0; i < 10000; ++i) text += QString(i % 4, u'\t') + QStringLiteral("Line %1\n").arg(i);
    const auto target = map.document->documentNode()->rootBranches().first();
    for (auto _ : state) {
        state.PauseTiming();
        // The clipboard takes ownership of the data, so each iteration needs a new object and must
        // not delete it.
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        // Selected afresh each time, so every paste starts from the same branch.
        map.select(IXSelection::selectionWithNode(target));
        if (undoing) {
            IXCommandRegistry::send(map.controller, IXCommands::Paste, nullptr);
            map.settle();
        }
        state.ResumeTiming();
        if (undoing)
            IXCommandRegistry::send(map.controller, IXCommands::Undo, nullptr);
        else
            IXCommandRegistry::send(map.controller, IXCommands::Paste, nullptr);
        map.settle();
        state.PauseTiming();
        if (!undoing) {
            map.undo().undo();
            map.settle();
        }
        state.ResumeTiming();
    }
    state.SetLabel(undoing ? "undo" : "paste");
}
BENCHMARK(BM_PasteIndentedText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application is constructed, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    IXApplication application(argc, argv);
    // On Unix, constructing the application sets the locale from the environment. This puts the C
    // library's numbers back to a decimal point, so it must follow the construction.
    std::setlocale(LC_NUMERIC, "C");
    PLFontSubstitutions::install();
    BenchSupport::useSourceResources();
    IXStartupServices::install();
    IXMCStorage::install();
    IXWindowController::installAsShellControllers();
    // Takes the benchmark options out of the arguments; whatever is left over is reported and ends
    // the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The documents are removed while the application still exists.
    for (IXDocument* document : IXDocumentController::shared().documents())
        IXDocumentController::shared().removeDocument(document);
    return 0;
}
