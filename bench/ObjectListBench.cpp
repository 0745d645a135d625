// The object list on the generated map of about 100,000 branches (bench/make_large_map.py;
// IX_LARGE_MAP names a package, else one is written to a temporary folder), 10,000 of whose
// branches carry a web link: selecting those branches until the list's pane has painted
// (target 200 ms), and the refresh after one link of the list changed its title.
#include "BenchSupport.h"

#include "BenchInspectedController.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Inspectors/ObjectList/IXCellListView.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/ObjectList/IXObjectListInspector.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLIdentity.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLUndoManager.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// With every tenth branch linked, the last index used is 99,990, so the map must have at least
// 99,991 branches or the fixture stays unready.
constexpr int LinkedBranches = 10000;

using BenchController = BenchInspectedController;

// Appends the branch before its children, depth first, so neighbours in the list are neighbours in
// the map. The recursion goes as deep as the map does.
void collect(const std::shared_ptr<IXBranchNode>& branch, IXSelection::NodeList& into)
{
    into.append(branch);
    for (const auto& child : branch->branches()) collect(child, into);
}

// Runs the event loop until a zero timer fires, which gives work queued by a selection or title
// change its turn before the caller paints or counts.
void turnEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// The map, the inspector and its pane, set up once and shared by both benchmarks. The flag stays
// false when any step of the setup fails, and the benchmarks then skip.
struct Fixture {
    QTemporaryDir folder;
    BenchController controller;
    std::unique_ptr<IXObjectListInspector> inspector;
    QScrollArea pane;
    IXSelection::NodeList linked;
    bool ready = false;

    // An early return leaves the inspector null and the pane empty; the destructor copes with
    // both.
    Fixture()
    {
        QString path = qEnvironmentVariable("IX_LARGE_MAP");
        if (path.isEmpty()) {
            path = folder.filePath(QStringLiteral("large.ixd"));
            // The exit code isn't looked at: if the script writes no file, opening the path below
            // fails and the fixture stays unready.
            QProcess::execute(QStringLiteral("python3"),
                              {QStringLiteral(IX_SOURCE_DIR "/bench/make_large_map.py"), path});
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return;
        PLError error;
        controller.m_document = IXDocumentNode::fromZipData(file.readAll(), &error);
        if (!controller.m_document) return;
        controller.m_layout = controller.m_document->layoutForName(QStringLiteral("mindmap"));
        IXSelection::NodeList branches;
        for (const auto& root : controller.m_document->rootBranches())
            if (auto branch = std::dynamic_pointer_cast<IXBranchNode>(root)) collect(branch, branches);
        // Every tenth branch gets a link, so that the selection is spread over the map.
        for (qsizetype i = 0; i < branches.size() && linked.size() < LinkedBranches; i += 10) {
            // The cast holds because collect() puts nothing but branches in the list.
            auto branch = std::static_pointer_cast<IXBranchNode>(branches[i]);
            auto link = branch->addAttachmentWithType(IXReferenceNode::SubtypeWeb);
            link->setTargetRef(QStringLiteral("https://example.org/%1").arg(i));
            linked.append(branch);
        }
        // The undo manager is attached only after the links are made, so their 10,000 additions
        // leave no actions in it.
        controller.m_document->setUndoManager(&controller.m_undo);
        inspector = std::make_unique<IXObjectListInspector>();
        inspector->setTracksControllerSelection(true);
        inspector->setController(&controller);
        pane.setWidget(inspector->inspectorView());
        // The list keeps its own size instead of being fitted to the pane, so painting the
        // viewport covers just the part that shows.
        pane.setWidgetResizable(false);
        pane.resize(300, 800);
        pane.show();
        turnEventLoop();
        ready = linked.size() == LinkedBranches;
    }
    // A scroll area owns the widget it was given, so the view is taken back first; otherwise both
    // the pane and the inspector could delete it. The document then lets go of the undo manager, a
    // member of the controller.
    ~Fixture()
    {
        pane.takeWidget();
        inspector.reset();
        if (controller.m_document) controller.m_document->setUndoManager(nullptr);
    }

    // The pane's visible area, painted as the window would.
    void paint()
    {
        QImage frame(pane.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        pane.viewport()->render(&painter);
    }
};

// The holder is apart from fixture() so that main can drop the fixture at the end without building
// one when no benchmark asked for it.
std::unique_ptr<Fixture>& sharedFixture()
{
    static std::unique_ptr<Fixture> shared;
    return shared;
}

// Built on first use. A fixture that failed is kept as well, so the second benchmark skips without
// trying again.
Fixture& fixture()
{
    if (!sharedFixture()) sharedFixture() = std::make_unique<Fixture>();
    return *sharedFixture();
}

// Times the selection, the queued work that follows it and one painting of the pane, starting each
// round from an empty selection.
void BM_ObjectListSelectLinkedBranches(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no large map: python3 and bench/make_large_map.py are needed");
        return;
    }
    for (auto _ : state) {
        f.controller.select(IXSelection::selectionWithArray(f.linked));
        turnEventLoop();
        f.paint();
        state.PauseTiming();
        // Counted with the clock stopped: one row is expected for each linked branch.
        if (f.inspector->listView()->count() != LinkedBranches) state.SkipWithError("the list lacks rows");
        // Without this the next round would select what is already selected and measure no filling
        // of the list.
        f.controller.select(IXSelection());
        turnEventLoop();
        state.ResumeTiming();
    }
    state.counters["rows"] = LinkedBranches;
}
BENCHMARK(BM_ObjectListSelectLinkedBranches)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ObjectListTitleChange(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ready) {
        state.SkipWithError("no large map: python3 and bench/make_large_map.py are needed");
        return;
    }
    f.controller.select(IXSelection::selectionWithArray(f.linked));
    turnEventLoop();
    // The references are there only after the selection above has had its turn of the event loop.
    // The middle one, at index 5,000, is used.
    const std::shared_ptr<IXReferenceNode> link = f.inspector->references()[LinkedBranches / 2];
    int round = 0;
    for (auto _ : state) {
        // The number grows each round, so the title really changes every time.
        link->setTitle(QStringLiteral("Link %1").arg(++round));
        turnEventLoop();
        f.paint();
    }
    // The retitling ran with the undo manager attached; the fixture is shared, so its actions and
    // the selection are cleared for whatever runs next.
    f.controller.m_undo.removeAllActions();
    f.controller.select(IXSelection());
    turnEventLoop();
}
BENCHMARK(BM_ObjectListTitleChange)->Unit(benchmark::kMillisecond);

}  // namespace

// The last function destroys the shared fixture, and with it the widgets, while the application
// object still exists.
int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QApplication>(
        argc, argv, [] {}, [] { sharedFixture().reset(); });
}
