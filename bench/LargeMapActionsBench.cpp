// The bulk and single actions on the generated large map in its window (LargeMapWindow.h; run
// it with IX_LARGE_MAP_BRANCHES=1000000 for a million branches), each to its next painted
// frame: collapse all (to the main branches) and expand all, a key typed into a title being
// edited and the edit committed, and the outline view opened for the first time. Select all
// and a click are in SelectionToolBench.
#include "BenchSupport.h"
#include "LargeMapWindow.h"

#include "DocumentViews/IXBranchTitleTool.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXApplication.h"

#include <QKeyEvent>
#include <QTextEdit>

namespace {

using LargeMapWindow::LargeWindow;
using LargeMapWindow::largeWindow;

constexpr int OutlineLayout = 3;
constexpr int MindMapLayout = 0;

// Every branch below the main ones collapsed, then every branch shown again: one step each,
// as the detail level commands do it.
void BM_CollapseAllThenExpandAll(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    const bool collapse = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        w.context()->setDetailLevel(collapse ? 0 : 1);
        w.settleToFrame();
        state.ResumeTiming();
        w.context()->setDetailLevel(collapse ? 1 : 0);
        w.settleToFrame();
    }
    state.SetLabel(collapse ? "collapse all" : "expand all");
    w.context()->setDetailLevel(0);
    w.settle();
}
BENCHMARK(BM_CollapseAllThenExpandAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// The title editor opened on the branch, as a click on its title opens it; null when none
// opened.
IXBranchTitleTool* startEditing(LargeWindow& w, IXBranchNode* branch)
{
    w.context()->cells().branchCellForNode(branch)->startTitleEditing(nullptr);
    w.settle();
    auto* tool = qobject_cast<IXBranchTitleTool*>(IXToolManager::sharedManager()->currentTool());
    return tool && tool->textView() ? tool : nullptr;
}

void typeKey(QWidget* into, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(into, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(into, &release);
}

// One key typed into the open title editor of a branch, to the frame that shows it.
void BM_TypeIntoTitle(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    const auto branch = w.root(0)->branches().front()->branches()[3];
    IXBranchTitleTool* tool = startEditing(w, branch.get());
    if (!tool) {
        state.SkipWithError("no title editor");
        return;
    }
    for (auto _ : state) {
        typeKey(tool->textView(), Qt::Key_A, QStringLiteral("a"));
        w.settleToFrame();
    }
    typeKey(tool->textView(), Qt::Key_Escape, QString());
    w.settle();
}
BENCHMARK(BM_TypeIntoTitle)->Unit(benchmark::kMillisecond);

// A typed title committed with Return, to the frame that shows the branch with it (the undo
// of each step restores the map between runs, untimed).
void BM_CommitTitle(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    const auto branch = w.root(0)->branches().front()->branches()[3];
    for (auto _ : state) {
        state.PauseTiming();
        IXBranchTitleTool* tool = startEditing(w, branch.get());
        if (!tool) {
            state.SkipWithError("no title editor");
            return;
        }
        typeKey(tool->textView(), Qt::Key_B, QStringLiteral("b"));
        w.settleToFrame();
        state.ResumeTiming();
        typeKey(tool->textView(), Qt::Key_Return, QString());
        w.settleToFrame();
        state.PauseTiming();
        if (branch->title() != QStringLiteral("b")) state.SkipWithError("the title was not committed");
        w.document->undoManager()->undo();
        w.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommitTitle)->Unit(benchmark::kMillisecond)->Iterations(5);

// The outline view shown for the first time, to its first painted frame; once per process, as
// the window keeps the view once made.
void BM_OpenOutlineView(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    for (auto _ : state) {
        w.controller->setDocumentLayout(OutlineLayout);
        QCoreApplication::processEvents();
        IXOutlineMapView* outline = w.controller->outlineMapView();
        QImage frame(outline->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        outline->render(&painter);
    }
    w.controller->setDocumentLayout(MindMapLayout);
    w.turn(50);
}
BENCHMARK(BM_OpenOutlineView)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<IXApplication>(argc, argv, [] {}, LargeMapWindow::closeAllDocuments);
}
