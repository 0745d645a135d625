// The selection tool on the generated map of about 100,000 branches (bench/make_large_map.py;
// IX_LARGE_MAP names a package, else one is written to a temporary folder), opened in its
// window through the application as the editor opens it, at actual size, with the map's own
// cells. Each case runs to the next painted frame of the visible area (the window's own
// paint, or one made here when the window painted nothing): a click that selects a branch,
// select all, and one mouse move of a rubber band over 11,111 branches; the frame alone is
// measured too.
#include "BenchSupport.h"
#include "LargeMapWindow.h"

#include "DocumentViews/IXSelectionTool.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "TestSupport/IXSavedRenders.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using LargeMapWindow::LargeWindow;
using LargeMapWindow::largeWindow;

// The frame alone, for comparison: what the visible area costs to paint.
void BM_PaintFrame(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    for (auto _ : state) w.paintFrame();
}
BENCHMARK(BM_PaintFrame)->Unit(benchmark::kMillisecond);

void BM_ClickSelectsABranch(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    const auto parent = w.root(0)->branches().front();
    const std::array<std::shared_ptr<IXBranchNode>, 2> branches = {parent->branches()[4], parent->branches()[5]};
    w.context()->setSelection(IXSelection::selectionWithNode(branches[0]));
    w.settle();
    std::size_t next = 1;
    for (auto _ : state) {
        const QPoint at = w.pointOn(branches[next++ % branches.size()].get());
        // The release is on its way before the press, as a user's is.
        QTimer::singleShot(0, w.view, [&w, at] { w.send(QEvent::MouseButtonRelease, at, Qt::NoButton); });
        w.send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        w.settleToFrame();
    }
    if (!w.context()->selection().containsNode(branches[(next - 1) % branches.size()].get()))
        state.SkipWithError("the click did not select the branch");
}
BENCHMARK(BM_ClickSelectsABranch)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    for (auto _ : state) {
        w.view->selectAll(nullptr);
        w.settleToFrame();
        state.PauseTiming();
        state.counters["selected"] = double(w.context()->selection().count());
        state.counters["zoom"] = IXScalingScrollView::scalingScrollView(w.view)->scaleFactor();
        if (IXSavedRenders::enabled()) {
            w.paintFrame();
            IXSavedRenders::save(w.frame, QStringLiteral("select-all-bench.png"));
        }
        w.context()->setSelection(IXSelection::selectionWithNode(w.root(0)));
        w.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_RubberBandMove(benchmark::State& state)
{
    LargeWindow& w = largeWindow();
    IXLayoutContext* context = w.context();
    // A band over the first main branch's tree: 11,111 branches.
    IXLayoutCell* group = context->cells().cellForNode(w.root(0)->branches().front().get());
    const PLRect tree = context->coordinates().convertRectFromCell(group->bounds(), group);
    auto* tool = qobject_cast<IXSelectionTool*>(
        IXToolManager::sharedManager()->activateToolNamed(IXToolNames::Selection, context, IXToolEvent()));
    if (!tool) {
        state.SkipWithError("no selection tool");
        return;
    }
    // From beyond one corner of the tree to beyond the other, and a little short of it.
    tool->pressAt(PLPoint(tree.minX() - 5, tree.maxY() + 5));
    const std::array<PLPoint, 2> ends
        = {PLPoint(tree.maxX() + 5, tree.minY() - 5),
           PLPoint(tree.maxX() - tree.width() * 0.02f, tree.minY() + tree.height() * 0.02f)};
    std::size_t next = 0;
    for (auto _ : state) {
        tool->dragTo(ends[next++ % ends.size()]);
        w.settleToFrame();
    }
    state.counters["highlighted"] = double(context->highlights().count());
    IXToolManager::sharedManager()->discardCurrentTool();
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<IXApplication>(
        argc, argv, [] {}, LargeMapWindow::closeAllDocuments);
}
