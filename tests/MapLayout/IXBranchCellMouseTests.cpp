/*
 * Sends made-up mouse events to a branch's box and checks what becomes selected, which tools start
 * and what is left alone. Each case builds a fresh fixture, takes a point over one of the box's
 * sub-cells and passes a press to trackMouse or a move to mouseMoved; the outcome is read from the
 * context's selection and from the activations the fake tools recorded. A press waits inside
 * trackMouse for what follows it, so the answer to that wait has to be set up before the call. The
 * hover tests and the last press test wait in real time.
 */
#include "IXMapCellTestSupport.h"

#include "DocumentModel/IXPictureNode.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLMouseTracking.h"
#include "TestSupport/RunLoopPast.h"
#include "TestSupport/WaitUntil.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A branch with a note, an attachment and a 40 x 30 picture, and its box in a context whose
// view answers the press's wait with the event the test sets.
struct MouseFixture : CellFixture {
    // The base class is constructed first, so its map is ready for these initialisers; the root
    // has to stand before the branch that is added to it.
    std::shared_ptr<IXBranchNode> root = map.addRoot(QStringLiteral("Root"));
    std::shared_ptr<IXBranchNode> branch = MapFixture::addChild(root, QStringLiteral("Branch"));
    std::shared_ptr<IXCommentNode> note = std::make_shared<IXCommentNode>();
    std::shared_ptr<IXPictureNode> picture = std::make_shared<IXPictureNode>();
    std::shared_ptr<IXBranchCell> cell;

    MouseFixture()
    {
        branch->setComment(note);
        branch->addAttachment();
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        branch->setPicture(picture);
        picture->addPictureData(bytes, QStringLiteral("red.png"));
        // Made only when the note, the attachment and the picture are on the branch; asking for
        // the frame then lays the box out, so that the tests find its sub-cells in place.
        cell = make<IXBranchCell>(branch);
        cell->frame();
    }
    // The centre of a sub-cell in view space.
    PLPoint at(IXLayoutCell* sub) const
    {
        // The sub-cell's frame is in the coordinates of its box, so the conversion starts from the
        // box and not from the sub-cell.
        const PLRect f = sub->frame();
        return context()->coordinates().convertPointFromCell(PLPoint(f.midX(), f.midY()), cell.get());
    }
    // One entry for each tool started, in order, as the class name and the title of the object it
    // was started for, such as "IXAttachmentsTool Branch".
    QStringList started() const
    {
        QStringList names;
        for (const auto& a : tools.activations) names << a.toolClassName + QLatin1Char(' ') + a.object->title();
        return names;
    }
    QString selected() const
    {
        QStringList titles;
        for (const auto& node : context()->selection().nodes()) titles << node->title();
        return titles.join(QLatin1Char(','));
    }
};

} // namespace

// The root is selected before each press, so the selection afterwards tells the outcomes apart:
// "Branch" means the press replaced it, "Root,Branch" that the branch was added or was already
// there, and "Root" that nothing was added or the branch was taken out.
TEST(IXBranchCellMouseTests, PressesSelectDragEditOrOpenByWhereAndHow)
{
    enum Where { Title, Note, Attachments, Picture };
    enum Next { None, Up, Dragged };
    struct Case {
        const char* name;
        Where where;
        bool selectedBefore;
        int clicks;
        std::uint32_t modifiers;
        // What the press's wait is answered with. With None no event is set, which stands for a
        // button still held when the wait ends.
        Next next;
        bool handled;
        QString selection;
        QStringList tools;
    };
    const QString drag = QStringLiteral("IXDragBranchTool Branch");
    // A click on the title shows why selectedBefore matters: on an unselected branch it only
    // selects, on a selected one it also starts the title tool. Dragging a selected branch keeps
    // "Root,Branch", so that the whole selection can move, while holding an unselected one first
    // selects it alone.
    const Case cases[] = {
        {"click selects", Title, false, 1, 0, Up, true, "Branch", {}},
        {"click on the selected title edits it", Title, true, 1, 0, Up, true, "Branch", {"IXBranchTitleTool Branch"}},
        {"held press drags", Title, false, 1, 0, None, true, "Branch", {drag}},
        {"drag keeps the selection", Picture, true, 1, 0, Dragged, true, "Root,Branch", {drag}},
        {"click on the note indicator", Note, false, 1, 0, Up, true, "Branch", {"IXYellowNoteTool note"}},
        {"click on the attachments indicator", Attachments, false, 1, 0, Up, true, "Branch", {"IXAttachmentsTool Branch"}},
        {"click on the picture selects", Picture, true, 1, 0, Up, true, "Branch", {}},
        {"shift toggles", Title, false, 1, PLMouseEvent::Shift, None, true, "Root,Branch", {}},
        {"shift toggles off", Title, true, 1, PLMouseEvent::Shift, None, true, "Root", {}},
        {"command is left alone", Title, false, 1, PLMouseEvent::Command, Up, false, "Root", {}},
        {"control is left alone", Title, true, 1, PLMouseEvent::Control, Up, false, "Root,Branch", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseFixture f;
        // started() prints the object's title, and for the note indicator that object is the note,
        // so it needs a title to be recognised by.
        f.note->setTitle(QStringLiteral("note"));
        IXSelection before = IXSelection::selectionWithNode(f.root);
        if (c.selectedBefore) before = before.selectionByAddingNode(f.branch);
        f.context()->setSelection(before);
        // The title and picture cells are of different classes, and the conditional needs one
        // common type, hence the casts to the base.
        IXLayoutCell* sub = c.where == Title ? static_cast<IXLayoutCell*>(f.cell->titleCell())
                            : c.where == Note ? f.cell->commentCell()
                            : c.where == Attachments ? f.cell->attachmentsCell()
                                                     : static_cast<IXLayoutCell*>(f.cell->pictureCell());
        ASSERT_NE(sub, nullptr);
        const PLPoint p = f.at(sub);
        // Set before trackMouse, which asks for the event while it runs. The drag is 5 to the
        // right of the press.
        if (c.next == Up) f.view.nextEvent = PLMouseEvent(PLMouseEvent::LeftMouseUp, p);
        if (c.next == Dragged) f.view.nextEvent = PLMouseEvent(PLMouseEvent::LeftMouseDragged, p + PLPoint(5, 0));
        EXPECT_EQ(f.cell->trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, p, c.clicks, c.modifiers)), c.handled);
        EXPECT_EQ(f.selected(), c.selection);
        EXPECT_EQ(f.started(), c.tools);
        // A tool must be given the context the box lives in and the event that started it.
        for (const auto& a : f.tools.activations) {
            EXPECT_EQ(a.context, f.context());
            EXPECT_NE(a.event, nullptr);
        }
    }
}

// The press waits for its release in a nested event loop, where the map may be rebuilt (the box
// dropped) or its window closed (the context freed): the box that is gone leaves the press alone.
TEST(IXBranchCellMouseTests, ABoxDroppedWhileThePressWaitsLeavesThePressAlone)
{
    const struct {
        const char* name;
        bool closesWindow;
        bool released;
    } cases[] = {
        {"map rebuilt, press held", false, false},
        {"map rebuilt, click", false, true},
        {"window closed, press held", true, false},
        {"window closed, click", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MouseFixture f;
        IXLayoutContext* context = f.context();
        context->setSelection(IXSelection::selectionWithNode(f.root));
        // Worked out before the press, since it needs both the box and the context, which may be
        // gone once the wait is over.
        const PLPoint p = f.at(f.cell->titleCell());
        if (c.released) f.view.nextEvent = PLMouseEvent(PLMouseEvent::LeftMouseUp, p);
        // Runs inside trackMouse, while the box's own method is still on the stack; after it, that
        // method must not touch the box, nor the context if the window closed.
        f.view.whileWaiting = [&] {
            if (c.closesWindow) {
                // As the window's context does when it goes: its cells first, then itself.
                f.layer->invalidate();
                f.holder.reset();
            } else {
                f.cell->invalidate();
            }
        };
        // The press still counts as handled, though nothing was selected or started for it.
        EXPECT_TRUE(f.cell->trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, p)));
        EXPECT_TRUE(f.tools.activations.isEmpty());
        // The selection belongs to the context, so it can be read only where the context was not
        // freed.
        if (!c.closesWindow) EXPECT_EQ(f.selected(), QStringLiteral("Root"));
    }
}

// The two counts are checked against the same number: a double click that adds a subbranch also
// discards the tools once, and one that shows the picture does neither. Shift makes the difference
// only over the picture.
TEST(IXBranchCellMouseTests, DoubleClicksAddASubbranchOrShowThePicture)
{
    struct Case {
        const char* name;
        bool onPicture;
        std::uint32_t modifiers;
        QStringList shown;
        int subbranches;
    };
    const Case cases[] = {
        {"on the title", false, 0, {}, 1},
        {"on the picture", true, 0, {}, 1},
        {"on the picture with shift", true, PLMouseEvent::Shift, {"image 40"}, 0},
        {"on the title with shift", false, PLMouseEvent::Shift, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseFixture f;
        // It is not handed to the box, but has to exist before the press for what is shown to be
        // recorded in it.
        FakeQuickView viewer;
        const PLPoint p = f.at(c.onPicture ? static_cast<IXLayoutCell*>(f.cell->pictureCell()) : f.cell->titleCell());
        EXPECT_TRUE(f.cell->trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, p, 2, c.modifiers)));
        EXPECT_EQ(viewer.shown, c.shown);
        EXPECT_EQ(f.map.controller.addSubbranchCount, c.subbranches);
        EXPECT_EQ(f.tools.discardCount, c.subbranches);
        EXPECT_TRUE(f.tools.activations.isEmpty());
    }
}

TEST(IXBranchCellMouseTests, HoveringAnIndicatorOpensItAfterAFifthOfASecond)
{
    // Each step waits for a state: an opening, or a mark the run loop reaches after anything due
    // before it, so that what must not have opened by then is seen at any pace.
    using namespace std::chrono_literals;
    constexpr auto hover = 200ms;
    auto moveTo = [](MouseFixture& f, PLPoint p) { f.cell->mouseMoved(PLMouseEvent(PLMouseEvent::MouseMoved, p)); };
    {
        MouseFixture f;
        QElapsedTimer sinceHover;
        // Started before the move, so the time measured cannot come out shorter than the box's own
        // delay.
        sinceHover.start();
        moveTo(f, f.at(f.cell->commentCell()));
        // Staying does not restart it: it opens before a mark due a fifth of a second after now.
        static const char owner = 0;
        bool marked = false;
        PLRunLoop::perform(
            &owner, "mark", [&] { marked = true; }, hover);
        // The opening is due 200 ms after the first move and the mark slightly later. Had this
        // second move restarted the delay, the opening would fall after the mark and the list
        // would still be empty when the mark is seen.
        moveTo(f, f.at(f.cell->commentCell()) + PLPoint(0.5f, 0));
        EXPECT_TRUE(f.tools.activations.isEmpty()) << "never from within the move";
        ASSERT_TRUE(waitUntil([&] { return marked; }));
        ASSERT_EQ(f.tools.activations.size(), 1);
        EXPECT_GE(sinceHover.elapsed(), qint64(hover.count())) << "opened before a fifth of a second";
        EXPECT_EQ(f.tools.activations[0].toolClassName, QStringLiteral("IXYellowNoteTool"));
        EXPECT_EQ(f.tools.activations[0].object, f.note);
        // The opening has to clear its own pending state.
        EXPECT_FALSE(f.cell->isShowPending());
    }
    {
        // Moving on to the other indicator replaces the opening; leaving the box cancels it.
        MouseFixture f;
        moveTo(f, f.at(f.cell->commentCell()));
        moveTo(f, f.at(f.cell->attachmentsCell()));
        // The note's opening was due before that of the attachments, so if it had merely been left
        // waiting, two activations would be found here.
        ASSERT_TRUE(runLoopPast(hover));
        ASSERT_EQ(f.tools.activations.size(), 1);
        EXPECT_EQ(f.tools.activations[0].toolClassName, QStringLiteral("IXAttachmentsTool"));
        moveTo(f, f.at(f.cell->commentCell()));
        f.cell->mouseExited(PLMouseEvent(PLMouseEvent::MouseExited, PLPoint()));
        // The title opens nothing on hovering, so the count stays at the one opening from before.
        moveTo(f, f.at(f.cell->titleCell()));
        ASSERT_TRUE(runLoopPast(hover));
        EXPECT_EQ(f.tools.activations.size(), 1);
    }
    {
        // A relayout cancels a pending opening too.
        MouseFixture f;
        moveTo(f, f.at(f.cell->commentCell()));
        f.cell->invalidateLayout();
        // Cancelled at once, not when the delay runs out; the wait below then shows that nothing
        // comes late.
        EXPECT_FALSE(f.cell->isShowPending());
        ASSERT_TRUE(runLoopPast(hover));
        EXPECT_TRUE(f.tools.activations.isEmpty());
    }
}

TEST(IXBranchCellMouseTests, ThePressWaitsHalfASecondOnTheTrackingQueueAndLeavesTheReleaseThere)
{
    MouseFixture f;
    f.view.realQueue = true;
    // The queue is shared by the whole program, so events left from earlier are taken out first;
    // one of them could end the press early or spoil the count of 1 below.
    PLMouseTracking::takePendingEvents();
    const PLPoint p = f.at(f.cell->titleCell());
    const PLMouseEvent press(PLMouseEvent::LeftMouseDown, p);

    // Released after 50 ms: a click, whose release is still there for the next handler.
    QTimer::singleShot(50, [p] { PLMouseTracking::postEvent(PLMouseEvent(PLMouseEvent::LeftMouseUp, p)); });
    EXPECT_TRUE(f.cell->trackMouse(press));
    EXPECT_TRUE(f.tools.activations.isEmpty());
    EXPECT_EQ(f.selected(), QStringLiteral("Branch"));
    // Taking the release also empties the queue, without which the second press would find it and
    // end as a click.
    const auto pending = PLMouseTracking::takePendingEvents();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].type(), PLMouseEvent::LeftMouseUp);

    // Held still: after half a second the drag starts.
    QElapsedTimer timer;
    timer.start();
    // The branch is selected by now, so a release would edit its title; with the queue empty, the
    // wait runs to its end.
    EXPECT_TRUE(f.cell->trackMouse(press));
    // Checked against 450 and not 500 ms, which leaves room for a timer that fires a little early.
    EXPECT_GE(timer.elapsed(), 450);
    ASSERT_EQ(f.tools.activations.size(), 1);
    EXPECT_EQ(f.tools.activations[0].toolClassName, QStringLiteral("IXDragBranchTool"));
}
