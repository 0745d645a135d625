// The inspector base: following the active document window and its selection, the hooks
// around a change, the coalesced refresh and the mixed reads and writes.
#include "IXInspectorTestSupport.h"
#include "Inspectors/Inspectors/IXMixedValue.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUndoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Records the hooks in the order they run.
class RecordingInspector : public IXInspectorController {
public:
    using IXInspectorController::IXInspectorController;
    // Hooks only append here, so a test clears the log just before the step it wants to see alone.
    QStringList log;
    int updates = 0;

protected:
    void controllerWillChange() override { log << "controllerWillChange"; }
    void controllerDidChange() override { log << "controllerDidChange"; }
    void selectionWillChange() override { log << "selectionWillChange"; }
    // The count is taken inside the hook, which shows whether the new selection is already in
    // place when it runs.
    void selectionDidChange() override { log << QStringLiteral("selectionDidChange:%1").arg(selection().count()); }
    void updateControls() override { ++updates; }
};

// An object to read attributes from. The float allows NaN and signed zeros, and the counter shows
// how often a read really asked.
struct Item {
    int number = 0;
    float ratio = 0;
    QString text;
    int asked = 0;
    int readNumber()
    {
        ++asked;
        return number;
    }
};

TEST(InspectorControllerTest, ActiveWindowFollowsDocumentWindowsOnlyAndRebindsTrackers)
{
    FakeInspectedController first, second;
    FakeControllerLookup lookup {&first, &second};
    auto a = first.addBranch("A");
    auto b = second.addBranch("B");
    // Set directly before any inspector exists, so the inspector has to fetch the selection when
    // it binds and cannot rely on a change notice.
    first.m_selection = IXSelection(a);
    second.m_selection = IXSelection(b);

    IXInspectorController::setCurrentWindow(first.window());
    RecordingInspector inspector;
    // The current window was set earlier, so turning tracking on must bind at once and not wait
    // for the next window change.
    inspector.setTracksActiveController(true);
    EXPECT_EQ(inspector.controller(), &first);
    EXPECT_EQ(inspector.selection().firstNode(), a);

    // A panel (no document window) becoming main changes nothing.
    QWidget panel;
    IXInspectorController::windowDidBecomeMain(&panel);
    EXPECT_EQ(IXInspectorController::currentWindow(), first.window());
    EXPECT_EQ(inspector.controller(), &first);

    inspector.log.clear();
    IXInspectorController::windowDidBecomeMain(second.window());
    EXPECT_EQ(inspector.controller(), &second);
    EXPECT_EQ(inspector.selection().firstNode(), b);
    // The old selection is emptied first, then the controller changes, and the new selection of
    // one branch is taken before controllerDidChange. A subclass can therefore rely on both
    // controller and selection in that last hook.
    EXPECT_EQ(inspector.log,
              (QStringList {"selectionWillChange", "selectionDidChange:0", "controllerWillChange",
                            "selectionWillChange", "selectionDidChange:1", "controllerDidChange"}));

    // Closing another window leaves it; closing the current one unbinds until another becomes main.
    IXInspectorController::windowWillClose(first.window());
    EXPECT_EQ(inspector.controller(), &second);
    IXInspectorController::windowWillClose(second.window());
    EXPECT_EQ(inspector.controller(), nullptr);
    EXPECT_TRUE(inspector.selection().isEmpty());

    // The same controller again sends no hooks; a tracker that stops tracking keeps its controller.
    IXInspectorController::windowDidBecomeMain(first.window());
    // The inspector still tracks, so the line above has bound it to the first controller again.
    // Clearing the log here leaves only the repeated setController() to be measured.
    inspector.log.clear();
    inspector.setController(&first);
    EXPECT_TRUE(inspector.log.isEmpty());
    inspector.setTracksActiveController(false);
    IXInspectorController::windowDidBecomeMain(second.window());
    EXPECT_EQ(inspector.controller(), &first);
}

TEST(InspectorControllerTest, FollowsTheBoundControllersSelectionUntilToldNotTo)
{
    FakeInspectedController controller;
    auto a = controller.addBranch("A");
    auto b = controller.addBranch("B");
    RecordingInspector inspector(&controller);
    EXPECT_TRUE(inspector.tracksControllerSelection());

    // No turn of the event loop follows: the selection reaches the inspector during the call.
    controller.select(IXSelection(IXSelection::NodeList {a, b}));
    EXPECT_EQ(inspector.selection().count(), 2);
    // The very same selection again runs no hooks; reloading runs both with it unchanged.
    inspector.log.clear();
    inspector.setSelection(inspector.selection());
    EXPECT_TRUE(inspector.log.isEmpty());
    inspector.reloadSelection();
    EXPECT_EQ(inspector.log, (QStringList {"selectionWillChange", "selectionDidChange:2"}));

    inspector.setTracksControllerSelection(false);
    controller.select(IXSelection(a));
    EXPECT_EQ(inspector.selection().count(), 2);
    inspector.setTracksControllerSelection(true);
    // Turning tracking on again catches up with the change missed meanwhile, from two branches to
    // the one selected now.
    EXPECT_EQ(inspector.selection().count(), 1);
}

TEST(InspectorControllerTest, RefreshRunsOncePerTurnAndOnlyInTheDefaultMode)
{
    RecordingInspector inspector;
    for (int i = 0; i < 10; ++i) inspector.postUpdateControls();
    spinEventLoop();
    EXPECT_EQ(inspector.updates, 1);

    // Outside the default mode the refresh is held back, not dropped. The count stays at 1 through
    // this turn and reaches 2 after the mode returns, without a second post.
    PLRunLoop::setCurrentMode(PLRunLoopMode::ModalPanel);
    inspector.postUpdateControls();
    spinEventLoop();
    EXPECT_EQ(inspector.updates, 1);
    PLRunLoop::setCurrentMode(PLRunLoopMode::Default);
    spinEventLoop();
    EXPECT_EQ(inspector.updates, 2);

    // A pending refresh never reaches an inspector that is gone.
    {
        // Destroyed with its refresh still pending. The turn after this scope is where a stale
        // call would touch freed memory, so getting through it is the check.
        RecordingInspector gone;
        gone.postUpdateControls();
    }
    spinEventLoop();
}

TEST(InspectorControllerTest, ViewUpdateNoticeReachesEveryListenerWithThePoster)
{
    struct Listener : IXInspectorController {
        QList<IXInspectorController*> heard;
        void inspectorViewUpdateNotification(IXInspectorController* inspector) override { heard << inspector; }
    } one, two;
    one.notifyMeOnInspectorViewUpdates();
    two.notifyMeOnInspectorViewUpdates();
    RecordingInspector poster;
    // Delivered during the call. The poster did not register itself; listeners get its pointer and
    // can tell whose view changed.
    poster.notifyInspectorViewUpdate();
    EXPECT_EQ(one.heard, QList<IXInspectorController*> {&poster});
    EXPECT_EQ(two.heard, QList<IXInspectorController*> {&poster});
}

TEST(InspectorControllerTest, MixedReadAnswersTheValueOrAMarker)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        QList<Item> items;
        IXMixedState numberState;
        IXMixedState ratioState;
    };
    using N = IXMixedState;
    // A single object is compared with nothing, so one NaN is a value. Two NaNs differ even from
    // each other, so the ratio is mixed while the number, 3 and 3, still agrees.
    const QList<Case> cases = {
        {"none", {}, N::NoSelection, N::NoSelection},
        {"one", {{3, 0.5f, "x"}}, N::Value, N::Value},
        {"equal", {{3, 0.5f, "x"}, {3, 0.5f, "x"}}, N::Value, N::Value},
        {"different", {{3, 0.5f, "x"}, {4, 0.25f, "y"}}, N::MultipleValues, N::MultipleValues},
        {"NaN never equals", {{3, nan, "x"}, {3, nan, "x"}}, N::Value, N::MultipleValues},
        {"one NaN reads as it is", {{3, nan, "x"}}, N::Value, N::Value},
    };
    // Copied because the cases are const while the readers take a mutable Item. The pointers
    // collected below point into this copy and last for one round.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        QList<Item*> objects;
        for (Item& item : c.items) objects << &item;
        const auto number = IXMixedAttribute(objects, [](Item& item) { return item.readNumber(); });
        EXPECT_EQ(number.state(), c.numberState);
        if (number.hasValue()) EXPECT_EQ(number.value(), c.items.front().number);
        EXPECT_EQ(IXMixedAttribute(objects, [](Item& item) { return item.ratio; }).state(), c.ratioState);
    }

    // Distinct but equal texts agree; the read stops at the first difference.
    Item x {1, 0, QStringLiteral("same")}, y {1, 0, QString(QStringLiteral("sa")) + "me"}, z {2, 0, "other"};
    // The numbers run 1, 1, 2, 1. The third entry settles the answer, so the fourth is not asked
    // and the counters add up to 3.
    QList<Item*> objects {&x, &y, &z, &x};
    EXPECT_EQ(IXMixedAttribute(QList<Item*> {&x, &y}, [](Item& item) { return item.text; }),
              IXMixedValue<QString>(QStringLiteral("same")));
    x.asked = 0;
    EXPECT_TRUE(IXMixedAttribute(objects, [](Item& item) { return item.readNumber(); }).isMultipleValues());
    EXPECT_EQ(x.asked + y.asked + z.asked, 3);
    // A missing object is one the attribute does not apply to.
    EXPECT_TRUE(IXMixedAttribute(QList<Item*> {&x, nullptr}, [](Item& item) { return item.number; }).isNotApplicable());
}

// Dropping repeated objects is a shortcut for long selections and must not change the answer. Each
// case reads the full list and the reduced one and compares the two.
TEST(InspectorControllerTest, DistinctObjectsReadAsTheWholeList)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first two are separate objects with equal contents. The last two hold zeros that compare
    // equal and differ only in their sign bit.
    Item a {3, 0.5f, "x"}, b {3, 0.5f, "x"}, c {4, 0.25f, "y"}, n {3, nan, "x"}, plus {3, 0.0f, "x"},
        minus {3, -0.0f, "x"};
    // Repeats are not harmless by nature: one NaN read once is a value, yet compared with itself
    // it differs. The two lists with a missing object place it before and after the first
    // difference, since the order could decide the answer.
    const struct {
        const char* name;
        std::vector<Item*> objects;
    } cases[] = {
        {"none", {}},
        {"one", {&a}},
        {"one twice", {&a, &a}},
        {"equal", {&a, &b, &a, &b}},
        {"different", {&a, &a, &c, &a}},
        {"one NaN", {&n}},
        {"a NaN shared", {&n, &n, &n}},
        {"a NaN among others", {&a, &n, &a}},
        {"the last zero's sign", {&minus, &plus, &minus, &plus}},
        {"the other zero last", {&plus, &minus, &plus, &minus}},
        {"a missing object first", {&a, nullptr, &c}},
        {"a difference first", {&a, &c, nullptr, &a}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Item*> distinct = IXDistinctObjects(c.objects);
        EXPECT_LE(distinct.size(), c.objects.size());
        const auto ratio = [](Item& item) { return item.ratio; };
        const IXMixedValue<float> whole = IXMixedAttribute(c.objects, ratio);
        const IXMixedValue<float> read = IXMixedAttribute(distinct, ratio);
        EXPECT_EQ(read.state(), whole.state());
        if (whole.hasValue() && read.hasValue()) {
            // NaN fails every equality test, so it is matched by isnan() first. The sign check
            // then tells 0.0 from -0.0, which the comparison of values lets pass.
            EXPECT_EQ(std::isnan(read.value()), std::isnan(whole.value()));
            if (!std::isnan(whole.value())) EXPECT_EQ(read.value(), whole.value());
            EXPECT_EQ(std::signbit(read.value()), std::signbit(whole.value()));
        }
        const auto number = [](Item& item) { return item.number; };
        EXPECT_EQ(IXMixedAttribute(distinct, number), IXMixedAttribute(c.objects, number));
    }
    // Many references to few objects ask each of them once.
    std::vector<std::shared_ptr<Item>> shared {std::make_shared<Item>(), std::make_shared<Item>()};
    std::vector<std::shared_ptr<Item>> many;
    // Every seventh entry from 0 to 994 is the second object, 143 in all, and the other 857 are
    // the first. Both hold the same default contents, so an answer of 2 means that identity
    // counts, not equality.
    for (int i = 0; i < 1000; ++i) many.push_back(shared[size_t(i % 7 == 0)]);
    EXPECT_EQ(IXDistinctObjects(many).size(), 2U);
}

TEST(InspectorControllerTest, WriteOverManyBranchesIsOneUndoStepThatRestoresThemAll)
{
    FakeInspectedController controller;
    QList<std::shared_ptr<IXBranchNode>> branches {controller.addBranch("A"), controller.addBranch("B"),
                                                   controller.addBranch("C")};
    spinEventLoop();
    RecordingInspector inspector(&controller);
    PLUndoManager* undo = inspector.undoManager();
    ASSERT_TRUE(undo);
    // Empties the history left from adding the branches, so that canUndo() at the end speaks only
    // of the write below.
    undo->removeAllActions();

    IXSetAttribute(
        branches, [](IXBranchNode& branch, const QString& title) { branch.setTitle(title); }, QStringLiteral("Same"));
    spinEventLoop();
    EXPECT_EQ(IXMixedAttribute(branches, [](IXBranchNode& branch) { return branch.title(); }),
              IXMixedValue<QString>(QStringLiteral("Same")));
    // One undo has to bring back three different titles. With nothing left to undo afterwards, the
    // three writes must have formed a single step.
    undo->undo();
    QStringList titles;
    for (const auto& branch : branches) titles << branch->title();
    EXPECT_EQ(titles, (QStringList {"A", "B", "C"}));
    EXPECT_FALSE(undo->canUndo());
}

TEST(InspectorControllerTest, ArrangeStacksChildrenFromTheTopAndWidensGrowingOnes)
{
    QWidget container;
    auto* top = new QWidget(&container);
    top->resize(80, 30);
    auto* wide = new QWidget(&container);
    wide->resize(120, 20);
    auto* fixed = new QWidget(&container);
    fixed->resize(50, 10);
    // The other two keep the default policy, which allows growing, so they are widened; this one
    // stays 50 wide.
    fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    IXInspectorController::arrangeSubviewsInContainerView(&container);
    // The width is the widest child's, 120, and the height is the sum 30 + 20 + 10. Each child
    // starts where the one before ends, at 0, 30 and 50, in the order they were created.
    EXPECT_EQ(container.size(), QSize(120, 60));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 120, 30));
    EXPECT_EQ(wide->geometry(), QRect(0, 30, 120, 20));
    EXPECT_EQ(fixed->geometry(), QRect(0, 50, 50, 10));
}

}  // namespace
