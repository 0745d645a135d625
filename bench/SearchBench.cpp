// Find, replace and spelling over a map of about 100,000 branches, one in ten with a text note:
// walking every text, a find with no hit, Replace All over 10,000 hits and its undo, and
// checking the spelling of every text (none misspelt) in one walk. Targets: walk and miss
// within 100 ms, Replace All and its undo within 1 s each, the spelling walk within 10 s.
#include "BenchSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentSearchEnumerator.h"
#include "DocumentModel/IXLayoutNode.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Search/IXSearchController.h"
#include "Inspectors/Search/IXSpellCheckingController.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/Text/PLSpellChecker.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// Branch n is titled "Branch number n"; every tenth has a note; every tenth of those (10,000
// branches) says "marker" in its title.
void decorate(IXBranchNode& branch, int number)
{
    // Marked titles have numbers ending in 5 and notes go to numbers ending in 0, so no branch has
    // both. The map runs to number 100109, so the limit of 100000 keeps the marked titles to 5,
    // 15, ... 99995, which is 10,000. Without it 100005 to 100105 would add 11 more and the count
    // that BM_ReplaceAllAndUndo expects would not match.
    branch.setTitle(number % 10 == 5 && number < 100000 ? QStringLiteral("Branch number %1 marker").arg(number)
                                                        : QStringLiteral("Branch number %1").arg(number));
    if (number % 10 == 0) {
        auto note = branch.addTextnote();
        note->setTitle(QStringLiteral("Note %1").arg(number));
        note->setTextString(QStringLiteral("Note of branch %1.\nA second line with a few more words.").arg(number));
    }
}

// Builds 10 roots, 100 and 1,000 branches below them and 99 leaves under each of those 1,000: 10 +
// 100 + 1,000 + 99,000 = 100,110 branches.
std::shared_ptr<IXDocumentNode> buildMap()
{
    auto document = std::make_shared<IXDocumentNode>();
    int number = 0;
    // A lambda has no name inside its own body, so it receives itself as the first argument in
    // order to recurse.
    const auto add = [&](auto&& self, IXBranchNode* parent, int depth) -> void {
        const int children = depth == 0 ? 10 : depth < 3 ? 10 : 99;
        for (int i = 0; i < children; ++i) {
            auto branch = std::make_shared<IXBranchNode>();
            if (parent) {
                parent->insertBranch(branch, -1);
            } else {
                document->addRootBranch(branch);
            }
            // The number is taken before the children are visited, so a branch counts ahead of its
            // whole subtree: the first root is 0, its first child 1, and the second root 10011.
            decorate(*branch, number++);
            if (depth < 3) self(self, branch.get(), depth + 1);
        }
    };
    add(add, nullptr, 0);
    return document;
}

// The least a window must answer for the panels: a document and a widget that identifies it. The
// selection is empty and there is no layout node, so a search has only the document to work on.
struct BenchWindow : IXInspectedController {
    IXSelection selection() const override { return {}; }
    std::shared_ptr<IXLayoutNode> layoutNode() const override { return nullptr; }
    std::shared_ptr<IXDocumentNode> documentNode() const override { return document; }
    int documentLayout() const override { return 0; }
    // The widget is a member, so it is const in this const method, while the interface asks for a
    // plain pointer.
    QWidget* window() const override { return const_cast<QWidget*>(&widget); }

    std::shared_ptr<IXDocumentNode> document;
    QWidget widget;
};

// The map, with an undo manager, as the current document window of the panels.
BenchWindow& benchWindow()
{
    static PLUndoManager undo;
    // Made on the first call, which has to come after main has created the QApplication, because
    // the window holds a QWidget. It is never deleted, so the widget is not torn down at exit
    // after the application object has gone.
    static BenchWindow* window = [] {
        auto* made = new BenchWindow;
        made->document = buildMap();
        made->document->setUndoManager(&undo);
        // Events posted while the map was built run before the undo list is emptied, so that
        // whatever they record is dropped as well.
        QCoreApplication::processEvents();
        undo.removeAllActions();
        IXInspectorController::installControllerLookup([made](const QWidget* widget) -> IXInspectedController* {
            return widget == made->window() ? made : nullptr;
        });
        IXInspectorController::setCurrentWindow(made->window());
        // Static, because the settings factory below keeps the path and may be called at any time
        // in the run; the folder is removed when the process exits.
        static QTemporaryDir settingsFolder;
        const QString settingsFile = settingsFolder.filePath("settings.ini");
        const auto settings
            = [settingsFile] { return std::make_unique<QSettings>(settingsFile, QSettings::IniFormat); };
        // Both factories are in place before a benchmark first asks for a shared controller, since
        // each one that uses a controller calls benchWindow() beforehand.
        IXSearchController::installSettings(settings);
        IXSpellCheckingController::installSettings(settings);
        return made;
    }();
    return *window;
}

void BM_WalkEveryText(benchmark::State& state)
{
    BenchWindow& window = benchWindow();
    int texts = 0;
    for (auto _ : state) {
        IXDocumentSearchEnumerator walker(window.document);
        // Reset for each pass, so the counter gives the texts of one walk and not the sum over the
        // iterations.
        texts = 0;
        qsizetype characters = 0;
        while (const auto text = walker.nextObject()) {
            ++texts;
            characters += text->size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["texts"] = texts;
}
BENCHMARK(BM_WalkEveryText)->Unit(benchmark::kMillisecond);

void BM_FindWithoutHit(benchmark::State& state)
{
    benchWindow();
    IXSearchController& search = IXSearchController::sharedController();
    search.setOption(IXSearchController::FindInPictureLabels, true);
    // The word occurs in none of the titles and notes that decorate writes, so the search cannot
    // stop early at a hit.
    search.setFindString(QStringLiteral("zebra"));
    for (auto _ : state) {
        const bool found = search.findForwardAndShow(false);
        if (found) state.SkipWithError("found a hit");
    }
}
BENCHMARK(BM_FindWithoutHit)->Unit(benchmark::kMillisecond);

// Replace All of "marker" (10,000 titles) and the undo of it, timed apart.
void BM_ReplaceAllAndUndo(benchmark::State& state)
{
    BenchWindow& window = benchWindow();
    IXSearchController& search = IXSearchController::sharedController();
    PLUndoManager* undo = window.document->undoManager();
    double replaceSeconds = 0;
    double undoSeconds = 0;
    // The benchmark's own time covers both halves and the event processing between them, so each
    // half has its own clock and is reported as a counter.
    for (auto _ : state) {
        search.findField()->setEditText(QStringLiteral("marker"));
        search.replaceField()->setEditText(QStringLiteral("target"));
        QElapsedTimer timer;
        timer.start();
        search.replaceAll();
        replaceSeconds += timer.nsecsElapsed() / 1e9;
        // The exact count shows that the pass did the full work; it also fails if the previous
        // undo did not bring every "marker" back.
        if (search.status() != QStringLiteral("10000 replaced")) state.SkipWithError(qPrintable(search.status()));
        // Work that the replacement left in the event queue is done here, off the clock, so that
        // it is not charged to the undo.
        QCoreApplication::processEvents();
        timer.restart();
        undo->undo();
        undoSeconds += timer.nsecsElapsed() / 1e9;
        QCoreApplication::processEvents();
        // Drops what the undo left for redo, so each pass starts with an empty history.
        undo->removeAllActions();
    }
    // The mean per pass in milliseconds: three passes of 0.3 s add up to 0.9, and 0.9 * 1000 / 3
    // gives 300.
    state.counters["replace_all_ms"] = replaceSeconds * 1000 / double(state.iterations());
    state.counters["undo_ms"] = undoSeconds * 1000 / double(state.iterations());
}
BENCHMARK(BM_ReplaceAllAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SpellCheckEveryText(benchmark::State& state)
{
    benchWindow();
    IXSpellCheckingController& spelling = IXSpellCheckingController::sharedController();
    if (!PLSpellChecker::sharedChecker().isAvailable()) {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    for (auto _ : state) {
        // The enumerator belongs to the shared controller and keeps its place between calls, so
        // each pass goes back to the first text.
        spelling.searchEnumerator()->resetToBegin();
        if (spelling.findForwardAndShow(false)) state.SkipWithError(qPrintable(spelling.misspelledWord()));
    }
}
BENCHMARK(BM_SpellCheckEveryText)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // must be set before that. With "offscreen" the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchSupport::useSourceResources();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // QApplication and Initialize have each removed the arguments they know; whatever is left is
    // an error and ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
