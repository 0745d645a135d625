// The outline of a map of 100,000 branches (a root with 316 main branches of 316 sub-branches
// each), offscreen at 1920 x 1080: showing it (attaching and painting the first frame), an edit
// made in the model reaching the rows (a retitle, an added and a removed branch, a style change
// of one branch), scrolling by 40 pixels and painting, and showing all levels and collapsing
// to level 1 through the layout context, and a large selection taken and removed. Edits should reach the outline within
// 2 ms, a frame within 16 ms, the rest within 0.5 s.
#include "BenchSupport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleValue.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Text/PLFontSubstitutions.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Together with the root this gives 1 + 316 + 316 × 316 = 100,173 branches.
constexpr int MainBranches = 316;
constexpr int SubBranches = 316;

// Undo is turned off before the first insertion, so neither building the map nor the edits the
// benchmarks make later pile up undo actions.
std::shared_ptr<IXDocumentNode> buildMap()
{
    auto document = std::make_shared<IXDocumentNode>();
    document->disableUndo();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->insertRootBranch(root, -1);
    for (int i = 0; i < MainBranches; ++i) {
        auto main = std::make_shared<IXBranchNode>();
        main->setTitle(QStringLiteral("Main %1").arg(i));
        root->insertBranch(main, -1);
        for (int j = 0; j < SubBranches; ++j) {
            auto sub = std::make_shared<IXBranchNode>();
            sub->setTitle(QStringLiteral("Idea %1.%2").arg(i).arg(j));
            main->insertBranch(sub, -1);
        }
    }
    return document;
}

// A view with its controller and a frame of the same size. Attaching is a separate call, so that
// the caller decides when that cost falls.
struct LargeOutline {
    FakeWindowController controller;
    IXOutlineMapView* view = nullptr;
    QImage frame {1920, 1080, QImage::Format_ARGB32_Premultiplied};

    explicit LargeOutline(std::shared_ptr<IXDocumentNode> document)
    {
        controller.node = std::move(document);
        view = new IXOutlineMapView;
        view->resize(1920, 1080);
    }
    // The view is detached while the controller, a member, is still alive, and deleted only then.
    ~LargeOutline()
    {
        view->detachFromController();
        delete view;
    }
    void attach() { view->attachToController(&controller); }
    // Renders the whole view into the image directly, so it works for a view that was never shown,
    // as in BM_OutlineFirstFrame.
    void paintFrame()
    {
        QPainter painter(&frame);
        view->render(&painter);
    }
    // The main branch at an index from 0 to 315, found under the map's first root; at() doesn't
    // accept an index out of range.
    std::shared_ptr<IXBranchNode> main(int index) const
    {
        return std::static_pointer_cast<IXBranchNode>(controller.node->rootBranches().first())->branches().at(index);
    }
};

// Built by the first caller and then shared by all the benchmarks, so a change that one of them
// leaves behind, such as a new title, is there for the next.
std::shared_ptr<IXDocumentNode>& sharedMap()
{
    static std::shared_ptr<IXDocumentNode> map = buildMap();
    return map;
}

// One shown outline for the benchmarks that edit or scroll. Only the pointer is static, so no
// destructor touches the widget at exit, when the application object in main is already gone. The
// events from showing it are handled here and don't fall into the first measure.
LargeOutline& attachedOutline()
{
    static LargeOutline* outline = [] {
        auto* made = new LargeOutline(sharedMap());
        made->attach();
        made->view->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *outline;
}

// Each round makes a new view on the same map; its construction, attaching and painting are timed.
// The map is fetched before the loop, so building it isn't.
void BM_OutlineFirstFrame(benchmark::State& state)
{
    const std::shared_ptr<IXDocumentNode>& map = sharedMap();
    for (auto _ : state) {
        auto outline = std::make_unique<LargeOutline>(map);
        outline->attach();
        outline->paintFrame();
        // The outline goes outside the measure.
        state.PauseTiming();
        outline.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = MainBranches * (SubBranches + 1) + 1;
}

// Nothing turns the event loop here, so the time is what setTitle does before it returns,
// including observers called directly. The counter makes each title a new one.
void BM_OutlineRetitle(benchmark::State& state)
{
    LargeOutline& outline = attachedOutline();
    const auto branch = outline.main(158)->branches().at(158);
    int n = 0;
    for (auto _ : state) branch->setTitle(QStringLiteral("Renamed %1").arg(++n));
}

// Each round takes out the branch it put in, so the map keeps its size however many rounds run.
// The reported time covers both edits.
void BM_OutlineAddAndRemove(benchmark::State& state)
{
    LargeOutline& outline = attachedOutline();
    const auto parent = outline.main(200);
    for (auto _ : state) {
        auto branch = std::make_shared<IXBranchNode>();
        parent->insertBranch(branch, 10);
        parent->removeBranch(branch);
    }
}

// The width switches between 2 and 1, so every round sets a value that differs from the one
// before.
void BM_OutlineStyleChangeOfOneBranch(benchmark::State& state)
{
    LargeOutline& outline = attachedOutline();
    const auto branch = outline.main(100)->branches().at(3);
    bool bold = false;
    for (auto _ : state) {
        bold = !bold;
        branch->style()->setValue(IXStyleValue::real(bold ? 2.0f : 1.0f), QStringLiteral("branch.line.width"));
    }
}

void BM_OutlineScrollFrame(benchmark::State& state)
{
    LargeOutline& outline = attachedOutline();
    QScrollBar* bar = outline.view->verticalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        // Turns round when less than one step is left at either end. With a maximum of 1,000,
        // scrolling down reaches 1,000, where 1,040 is too far; the direction flips and the next
        // values are 960 and 920.
        if (bar->value() + 40 > bar->maximum() || bar->value() - 40 < 0) direction = -direction;
        bar->setValue(bar->value() + 40 * direction);
        outline.paintFrame();
    }
}

// Argument 0 times showing all levels (detail level 0), argument 1 collapsing to level 1. The
// opposite level is set first with the clock stopped, so each timed call has the full change to
// make.
void BM_OutlineShowAllThenLevelOne(benchmark::State& state)
{
    LargeOutline& outline = attachedOutline();
    IXLayoutContext* context = outline.view->layoutContext();
    const bool showAll = state.range(0) == 0;
    for (auto _ : state) {
        state.PauseTiming();
        context->setDetailLevel(showAll ? 1 : 0);
        // Work queued by the preparation is done here; left in the queue, it would be charged to
        // the timed part below.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        context->setDetailLevel(showAll ? 0 : 1);
        QCoreApplication::processEvents();
    }
}

}  // namespace

// A large selection of rows taken and removed (a select-all paste deleted): selecting n new
// branches through the layout context, then removing them one by one as Delete does. Twice
// the branches should take about twice the time.
void BM_OutlineSelectAndRemoveMany(benchmark::State& state)
{
    LargeOutline& outline = attachedOutline();
    const auto parent = outline.main(250);
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // This list shares ownership of the new branches, so they stay alive while the loop below
        // takes them out of the map.
        IXSelection::NodeList added;
        for (int i = 0; i < count; ++i) {
            auto branch = std::make_shared<IXBranchNode>();
            branch->setTitle(QStringLiteral("Pasted %1").arg(i));
            parent->insertBranch(branch, -1);
            added.append(branch);
        }
        state.ResumeTiming();
        outline.view->layoutContext()->setSelection(IXSelection::selectionWithArray(added));
        // The branches were selected together but go one at a time, so each removal meets whatever
        // selection the earlier ones left. Work proportional to the selection at each step would
        // show as quadratic growth. All are removed, so the next round starts from the same map.
        for (const auto& node : added) parent->removeBranch(std::static_pointer_cast<IXBranchNode>(node));
    }
    state.SetComplexityN(count);
}

// Benchmarks run in the order they are registered, so in a full run this one meets the map before
// the lasting outline is attached to it and starts observing it too.
BENCHMARK(BM_OutlineFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutlineRetitle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineAddAndRemove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineStyleChangeOfOneBranch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutlineScrollFrame)->Unit(benchmark::kMillisecond);
// The sizes double, and Complexity() fits a growth curve to the times using the count each run
// reported through SetComplexityN.
BENCHMARK(BM_OutlineSelectAndRemoveMany)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity();
BENCHMARK(BM_OutlineShowAllThenLevelOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The platform has to be chosen before the QApplication is made, and a value already in the
// environment is kept. QApplication takes its own arguments out first, then the benchmark library
// takes its own; anything left over is reported and ends the run with 1.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PLFontSubstitutions::install();
    BenchSupport::useSourceResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
