// The tools that show a branch's note and attachments and edit floating texts, end to end
// through the application object, offscreen, on the small fixture map: the yellow note (moving,
// resizing, its text and the ways it closes), the attachments balloon (rows, placement, its
// menu and opening through the shell services) and the floating text editor.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXAttachmentsMatrix.h"
#include "DocumentViews/IXAttachmentsTool.h"
#include "DocumentViews/IXBalloonView.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXCommentTitleTool.h"
#include "DocumentViews/IXImageTextAttachmentCell.h"
#include "DocumentViews/IXOutlineHoverTags.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXPasteboard.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXYellowNoteTool.h"
#include "DocumentViews/IXYellowNoteView.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "IXMapToolsTestSupport.h"
#include "Inspectors/ObjectList/IXCellListView.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/ObjectList/IXObjectListInspector.h"
#include "Inspectors/ObjectList/IXReferenceInfoCell.h"
#include "MapLayout/IXBranchCell.h"
#include "Platform/Core/PLUndoManager.h"
#include "UtilityWidgets/UTInfoTag.h"
#include "UtilityWidgets/UTInfoTagWindow.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The manager is one shared instance, so a tool left open by one round of a loop is still current
// in the next. That is why the loops below end by discarding it.
IXToolManager* tools()
{
    return IXToolManager::sharedManager();
}

// The cast gives null both when no tool is current and when the current one is of another type. A
// null here therefore says that this kind of tool is closed, not that the manager is idle: after
// the Connection tool starts, current<IXYellowNoteTool>() is null as well.
template <typename Tool> Tool* current()
{
    return qobject_cast<Tool*>(tools()->currentTool());
}

// Ground for the note, balloon and floating text tests. openNotes() must run first, since the
// other helpers read the document, view and controller it sets up. openNote() and openBalloon()
// then start a tool through the shared manager, and the tests look at the result through
// current(), noteView() and the model.
class NoteToolsTest : public MapToolsTest {
protected:
    // The fixture with a comment on Main and two attachments on Second.
    void openNotes()
    {
        // The comment and attachments are put straight into the model, not through commands, so
        // the tests of the commands start from known data.
        open([this](IXDocumentNode& document) {
            auto main = std::static_pointer_cast<IXBranchNode>(document.rootBranches().at(0));
            main->addComment()->setTitle(QStringLiteral("Buy milk"));
            auto second = std::static_pointer_cast<IXBranchNode>(document.rootBranches().at(1));
            // The order matters: report.txt becomes row 0 of the balloon and plan.pdf row 1, and
            // the tests choose attachments by these numbers.
            for (const QString& name : {QStringLiteral("report.txt"), QStringLiteral("plan.pdf")}) {
                const auto attachment = second->addAttachmentWithType(IXReferenceNode::SubtypeFile);
                attachment->setFilePath(filePath(name));
                attachment->setTitle(name);
                // Opening for writing creates an empty file, so both attachments point at files
                // that exist; the file is closed when the object goes out of scope.
                QFile file(filePath(name));
                file.open(QIODevice::WriteOnly);
            }
        });
        // The fixture's roots share the canvas origin: Second goes below Main.
        context()
            ->styleForNode(branch(QStringLiteral("Second")).get())
            ->setValue(IXStyle::BranchParentOffset, PLPoint(0, -250));
        // The new offset goes through the event loop and then a layout, so that the cells stand at
        // their final places before a test asks for points on them.
        spin();
        context()->performLayoutIfNeeded();
        // Setting up must leave no undo steps: several tests undo once and then expect canUndo()
        // to be false, which would fail if the changes above were still on the stack.
        document->undoManager()->removeAllActions();
    }

    // The cast is unchecked, so the title has to be that of a branch. An unknown title that yields
    // null stays null, and the callers use the result without a test.
    std::shared_ptr<IXBranchNode> branchNamed(const QString& title) const
    {
        return std::static_pointer_cast<IXBranchNode>(branch(title));
    }
    // Asked from Main anew at each call, so after the comment is deleted this gives null and after
    // an undo the restored comment.
    std::shared_ptr<IXCommentNode> note() const { return branchNamed(QStringLiteral("Main"))->comment(); }
    QWindow* window() const { return controller->documentWindow()->windowHandle(); }
    // Simulated clicks go to the document window's QWindow, whose coordinates differ from the
    // view's by the view's place in the window.
    QPoint inWindow(QPoint inView) const { return view->mapTo(controller->documentWindow(), inView); }
    // A click in the window at a point of the map view; a press on the map waits for its
    // release, which is queued first.
    void clickMap(QPoint inView, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = inWindow(inView);
        // A zero timer fires as soon as an event loop turns, be it the one in which the press
        // waits or the spin() below. Point and button are captured by value, as the timer runs
        // outside this call's own statements.
        QTimer::singleShot(0, view, [this, at, button] { QTest::mouseRelease(window(), button, {}, at); });
        QTest::mousePress(window(), button, {}, at);
        spin();
    }
    void select(const QString& title)
    {
        // Set directly on the context, with no click, so that selecting a branch does not also
        // count as a press on the map, which closes the tools in its own right.
        context()->setSelection(IXSelection::selectionWithNode(branch(title)));
        spin();
    }
    bool canUndo() const { return document->undoManager()->canUndo(); }

    // --- Yellow note ---

    IXYellowNoteTool* openNote()
    {
        // Main is selected before the note opens, because a change to another branch while the
        // note is open would close it.
        select(QStringLiteral("Main"));
        // The result is null when the activation is refused or gives a tool of another kind, so
        // callers assert it before use.
        auto* tool = qobject_cast<IXYellowNoteTool*>(
            tools()->activateToolNamed(IXToolNames::YellowNote, note(), context(), IXToolEvent()));
        spin();
        return tool;
    }
    IXYellowNoteView* noteView() const
    {
        // Null while no yellow note is current. headerPoint(), gripPoint() and dragInNote() use
        // the view without a test and so need an open note.
        auto* tool = current<IXYellowNoteTool>();
        return tool ? tool->noteView() : nullptr;
    }
    // The note indicator's corner, where the stored offset counts from.
    PLPoint indicatorOrigin() const
    {
        // Main must have a comment and be laid out, since the indicator is taken from its branch
        // cell. The corner is returned in the map's coordinates, the same as those of noteFrame().
        IXLayoutCell* indicator
            = context()->cells().branchCellForNode(branch(QStringLiteral("Main")).get())->commentCell();
        return context()->coordinates().convertPointFromCell(PLPoint(0, 0), indicator);
    }
    // Presses the left button at a point of the note (its own y-down space), moves the pointer
    // by each step in turn (fractions kept) and releases.
    void dragInNote(QPointF from, const QList<QPointF>& steps)
    {
        IXYellowNoteView* note = noteView();
        // Taken once, before the drag. Both positions in the events count from the start: when the
        // note moves along with the pointer, the global position remains the pointer's true place,
        // while the local one is relative to where the note was.
        const QPointF global = note->mapToGlobal(from);
        auto send = [&](QEvent::Type type, QPointF delta, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, from + delta, global + delta, button, buttons, {});
            // Events go straight to the note because QTest's mouse functions take whole points and
            // would lose the fractions.
            QApplication::sendEvent(note, &event);
        };
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton);
        // The steps are relative and add up: (6, 1) and (4, 2) give moves at (6, 1) and (10, 3)
        // from the press, then a release at (10, 3).
        QPointF moved;
        for (const QPointF step : steps) {
            moved += step;
            send(QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
        spin();
    }
    // Half way across and 10 below the top edge, computed from the present width, so it still fits
    // after the note has been resized.
    QPointF headerPoint() const { return QPointF(noteView()->width() / 2.0, 10); }
    // 6 inside the right edge and 6 below the middle of the height. It has to be asked again after
    // a resize, as it moves with the edge.
    QPointF gripPoint() const { return QPointF(noteView()->width() - 6, noteView()->height() / 2.0 + 6); }

    // --- Attachments ---

    IXAttachmentsTool* openBalloon(const std::shared_ptr<IXNode>& object)
    {
        // Second is selected whatever the object is, so the object must be Second itself or one of
        // its attachments; with an attachment the balloon opens with that row chosen.
        select(QStringLiteral("Second"));
        auto* tool = qobject_cast<IXAttachmentsTool*>(
            tools()->activateToolNamed(IXToolNames::Attachments, object, context(), IXToolEvent()));
        spin();
        return tool;
    }
    static QStringList rowTitles(const IXAttachmentsTool* tool)
    {
        QStringList titles;
        for (const IXBalloonCell& row : tool->matrix()->rows()) titles << row.title();
        return titles;
    }
    QAction* menuItem(IXAttachmentsTool* tool, const QString& title) const
    {
        // The text is compared whole, dots included, as in "Edit...". An item that is not found
        // gives null, which the tests use without a check.
        for (QAction* item : tool->menu()->actions())
            if (item->text() == title) return item;
        return nullptr;
    }
};

// --- Yellow note ---

TEST_F(NoteToolsTest, TheAddCommentCommandOpensANoteWhoseTextIsWrittenWhenItCloses)
{
    openNotes();
    select(QStringLiteral("Second"));
    QAction item;
    // The action carries the command's name, by which the registry decides whether it is enabled
    // for this controller.
    IXActionItem::setAction(&item, IXCommands::AddComment.toByteArray());
    EXPECT_TRUE(IXCommandRegistry::isEnabled(controller, &item)) << "the command needs only a selected branch";

    IXApplication::instance()->sendAction(IXCommands::AddComment.toByteArray(), nullptr, nullptr);
    spin();
    auto* tool = current<IXYellowNoteTool>();
    ASSERT_TRUE(tool);
    // openNotes() gives a comment to Main but none to Second, so one found here was made by the
    // command.
    const auto comment = branchNamed(QStringLiteral("Second"))->comment();
    ASSERT_TRUE(comment);
    EXPECT_EQ(tool->commentNode(), comment);
    EXPECT_TRUE(tool->textView()->hasFocus());
    EXPECT_EQ(noteView()->headerTitle(), QStringLiteral("Second"));
    // Kept to compare with after the typing: the text lives in the editor until the note closes,
    // and the model's title must be unchanged until then.
    const QString untouched = comment->title();
    QTest::keyClicks(tool->textView(), QStringLiteral("Call Bob"));
    // Return starts a new line in the note and does not close it, unlike in the floating text
    // editor. The stored title below therefore holds a line break.
    QTest::keyClick(tool->textView(), Qt::Key_Return);
    QTest::keyClicks(tool->textView(), QStringLiteral("at noon"));
    spin();
    saveRender(QStringLiteral("yellow-note"));
    saveRender(QStringLiteral("yellow-note-alone"), noteView());
    EXPECT_EQ(comment->title(), untouched) << "nothing is written while typing";

    clickMap(emptyPoint());
    EXPECT_EQ(current<IXYellowNoteTool>(), nullptr);
    EXPECT_EQ(comment->title(), QStringLiteral("Call Bob\nat noon"));
}

TEST_F(NoteToolsTest, EveryWayTheNoteClosesButEscapeWritesItsText)
{
    openNotes();
    // One way of closing the note, with whether the text typed before it must end up in the
    // comment's title.
    struct Case {
        const char* name;
        std::function<void()> close;
        bool writes;
    };
    // The closures look up the window and the note when they run, so each works on the note opened
    // in its own round.
    const QList<Case> cases = {
        {"Escape", [&] { QTest::keyClick(window(), Qt::Key_Escape); }, false},
        {"close box", [&] { QTest::mouseClick(noteView()->closeButton(), Qt::LeftButton); }, true},
        {"click on the map", [&] { clickMap(emptyPoint()); }, true},
        {"another branch selected", [&] { select(QStringLiteral("Second")); }, true},
        {"scrolling the map",
         [&] {
             IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view);
             QScrollBar* bar = scroller->verticalScrollBar();
             // Setting a scroll bar to the value it already has signals nothing, so the bar goes
             // to the end where it is not: from the minimum to the maximum, from elsewhere to the
             // minimum.
             bar->setValue(bar->value() == bar->minimum() ? bar->maximum() : bar->minimum());
         },
         true},
        {"another tool starting",
         [&] { tools()->activateToolNamed(IXToolNames::Connection, context(), IXToolEvent()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before may have stored "Buy milk and eggs"; without this the expected text
        // would depend on the order of the cases.
        note()->setTitle(QStringLiteral("Buy milk"));
        IXYellowNoteTool* tool = openNote();
        ASSERT_TRUE(tool);
        tool->textView()->setFocus();
        // The caret is put at the end so that the typing is appended to "Buy milk" wherever the
        // note places the caret on opening.
        tool->textView()->moveCursor(QTextCursor::End);
        QTest::keyClicks(tool->textView(), QStringLiteral(" and eggs"));
        c.close();
        spin();
        EXPECT_EQ(current<IXYellowNoteTool>(), nullptr);
        EXPECT_EQ(note()->title(), c.writes ? QStringLiteral("Buy milk and eggs") : QStringLiteral("Buy milk"));
        // The last case leaves the Connection tool current, which the check above does not notice
        // because it asks for a yellow note alone.
        tools()->discardCurrentTool();
        spin();
    }
    // Selecting the note's own branch again keeps it open.
    openNote();
    // The counterpart of the case that selects Second: what closes the note is a selection of
    // another branch, not the setting of a selection as such.
    select(QStringLiteral("Main"));
    EXPECT_TRUE(current<IXYellowNoteTool>());
}

// A desktop's clipboard that nobody holds offers data of no format: Ctrl+V in the note
// pastes nothing and the note stays open.
TEST_F(NoteToolsTest, PastingAClipboardThatOffersNothingKeepsTheNoteBeingTyped)
{
    openNotes();
    note()->setTitle(QStringLiteral("Buy milk"));
    IXYellowNoteTool* tool = openNote();
    ASSERT_TRUE(tool);
    tool->textView()->setFocus();
    tool->textView()->moveCursor(QTextCursor::End);
    // A new QMimeData has no formats at all, which differs from one with an empty text. The
    // clipboard takes ownership of it.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(tool->textView(), Qt::Key_V, Qt::ControlModifier);
    // Compared with the tool opened above and not just with null, so a note that was closed and
    // opened again would not pass.
    ASSERT_EQ(current<IXYellowNoteTool>(), tool);
    EXPECT_EQ(tool->textView()->toPlainText(), QStringLiteral("Buy milk"));
    // The clipboard is shared by the whole application, so what was put there is removed before
    // other tests run.
    QGuiApplication::clipboard()->clear();
}

TEST_F(NoteToolsTest, TheHeaderMovesTheNoteOnWholePointsAndTheReleaseStoresItsOffset)
{
    openNotes();
    ASSERT_TRUE(openNote());
    const PLRect start = noteView()->noteFrame();
    // The note opens on a whole x, so the whole-point drag below can be compared exactly, without
    // a tolerance.
    EXPECT_EQ(start.origin.x, std::ceil(start.origin.x));
    // The window's y grows downwards: a move by (10, 3) down is (10, -3) for the note.
    dragInNote(QPointF(noteView()->width() / 2, 10), {QPointF(6, 1), QPointF(4, 2)});
    const PLRect moved = noteView()->noteFrame();
    EXPECT_EQ(moved.origin.x - start.origin.x, 10);
    EXPECT_EQ(moved.origin.y - start.origin.y, -3);
    // Pointers that move by fractions move the note by whole points, rounded up.
    EXPECT_EQ(IXYellowNoteView::movedOrigin(PLPoint(5, 5), QPointF(10.4, 3.2)), PLPoint(16, 2));
    // Above, 5 + 10.4 = 15.4 gives 16 and 5 - 3.2 = 1.8 gives 2. Rounding goes up for moves to the
    // left and upwards too: x is 5 - 0.5 = 4.5, which gives 5, and y, whose direction is reversed,
    // 5 + 0.5 = 5.5, which gives 6.
    EXPECT_EQ(IXYellowNoteView::movedOrigin(PLPoint(5, 5), QPointF(-0.5, -0.5)), PLPoint(5, 6));
    const PLPoint indicator = indicatorOrigin();
    // The stored value counts from the indicator, not from the map's origin, so the expected
    // offset is the moved origin minus the indicator's corner.
    const PLPoint offset = context()->styleForReading(note().get())->value(IXStyle::FloatingTargetOffset);
    EXPECT_EQ(offset, PLPoint(moved.origin.x - indicator.x, moved.origin.y - indicator.y));

    // Opened again, the note is where it was left; one undo puts the offset back.
    tools()->discardCurrentTool();
    spin();
    ASSERT_TRUE(openNote());
    EXPECT_EQ(noteView()->noteFrame().origin, moved.origin);
    // The note is closed before the undo so that the one opened afterwards has to take its place
    // from the restored offset.
    tools()->discardCurrentTool();
    document->undoManager()->undo();
    // One undo empties the stack: the press, two moves and release made a single step, and opening
    // or closing the note made none.
    EXPECT_FALSE(canUndo());
    ASSERT_TRUE(openNote());
    EXPECT_EQ(noteView()->noteFrame().origin, start.origin);
}

TEST_F(NoteToolsTest, TheGripResizesTheTextBetween100And400AndTheNoteOpensAsWideAsItWasLeft)
{
    openNotes();
    struct Case {
        qreal dragBy;
        float width;
    };
    // All start from 160. 160 + 60 = 220 lies within the limits, 160 + 500 = 660 is held at 400,
    // and 160 - 500 = -340 is held at 100.
    for (const Case c : {Case {60, 220}, Case {500, 400}, Case {-500, 100}}) {
        SCOPED_TRACE(c.dragBy);
        // Put back in each round, as the drag of the round before has stored its own width.
        context()->styleForNode(note().get())->setValue(IXStyle::CommentTextWidth, 160);
        ASSERT_TRUE(openNote());
        // The way is split into two moves, so the widths must add up over the gesture: 30 and 30
        // make the 60 of the first case.
        dragInNote(gripPoint(), {QPointF(c.dragBy / 2, 0), QPointF(c.dragBy / 2, 0)});
        EXPECT_EQ(noteView()->textWidth(), c.width);
        // Only the text is limited to 100 and 400; the frame is wider by a fixed padding.
        EXPECT_EQ(noteView()->noteFrame().size.width, c.width + IXYellowNoteView::HorizontalPadding);
        EXPECT_EQ(context()->styleForReading(note().get())->value(IXStyle::CommentTextWidth), c.width);
        tools()->discardCurrentTool();
        spin();
        // A new note after the discard shows that the width comes from the style and not from the
        // view that was dragged.
        ASSERT_TRUE(openNote());
        EXPECT_EQ(noteView()->textWidth(), c.width);
        tools()->discardCurrentTool();
        spin();
    }
    // A stored width below 100 opens the note 160 wide.
    context()->styleForNode(note().get())->setValue(IXStyle::CommentTextWidth, 40);
    // A stored width and a drag are treated differently below the limit: a drag stops at 100,
    // while a stored 40 is replaced by the default width.
    ASSERT_TRUE(openNote());
    EXPECT_EQ(noteView()->textWidth(), IXYellowNoteView::DefaultTextWidth);
}

TEST_F(NoteToolsTest, AGestureWhoseGrabIsLostPutsTheNoteBackAndStoresNothing)
{
    openNotes();
    ASSERT_TRUE(openNote());
    const PLRect start = noteView()->noteFrame();
    IXYellowNoteView* note = noteView();
    const QPointF from = headerPoint();
    const QPointF global = note->mapToGlobal(from);
    // The events are sent one by one because dragInNote() ends with a release, and here the grab
    // has to be lost between the move and the release.
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(note, &press);
    QMouseEvent move(QEvent::MouseMove, from + QPointF(30, 30), global + QPointF(30, 30), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(note, &move);
    // Makes sure that the note has moved in the first place; otherwise finding it at its start
    // below would prove nothing.
    EXPECT_NE(note->noteFrame().origin, start.origin);
    // Deactivating the document window, while the button is still down, is how the grab is lost
    // here. The gesture must end at that moment, before the release arrives.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(controller->documentWindow(), &deactivate);
    EXPECT_EQ(note->gesture(), IXYellowNoteView::Gesture::None);
    EXPECT_EQ(note->noteFrame().origin, start.origin);
    // The release that comes later moves and stores nothing.
    QMouseEvent release(QEvent::MouseButtonRelease, from + QPointF(30, 30), global + QPointF(30, 30), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(note, &release);
    spin();
    EXPECT_EQ(note->noteFrame().origin, start.origin);
    // An empty undo stack shows that no offset was stored, not even one equal to the old.
    EXPECT_FALSE(canUndo());
}

TEST_F(NoteToolsTest, TheHeadersMenuDeletesTheComment)
{
    openNotes();
    IXYellowNoteTool* tool = openNote();
    ASSERT_TRUE(tool);
    // A right click in the text leaves the header's menu alone.
    const QPoint inText = noteView()->textView()->geometry().center();
    // The click goes to the window, at the point mapped from the note, so it takes the usual way
    // to whichever widget lies there.
    QTest::mouseClick(window(), Qt::RightButton, {}, noteView()->mapTo(controller->documentWindow(), inText));
    EXPECT_EQ(tool->headerMenu(), nullptr);
    QTest::mouseClick(window(), Qt::RightButton, {},
                      noteView()->mapTo(controller->documentWindow(), headerPoint().toPoint()));
    ASSERT_TRUE(tool->headerMenu());
    // The item is triggered from the list of actions, so the test does not depend on where the
    // menu appears.
    const QList<QAction*> items = tool->headerMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front()->text(), QStringLiteral("Delete"));
    items.front()->trigger();
    spin();
    // note() asks Main again, so null means that the comment itself is gone from the branch and
    // not just its view.
    EXPECT_EQ(note(), nullptr);
    EXPECT_EQ(current<IXYellowNoteTool>(), nullptr);
    // The undo must bring back the comment together with its text.
    document->undoManager()->undo();
    EXPECT_EQ(note()->title(), QStringLiteral("Buy milk"));
}

TEST_F(NoteToolsTest, ANoteNearTheTopOfTheMapGrowsDownwards)
{
    openNotes();
    ASSERT_TRUE(openNote());
    // The note's top 5 points below the top of the map view.
    const PLPoint indicator = indicatorOrigin();
    // The map's y grows upwards, so the view's top edge is at its height and 5 points below it is
    // height - 5.
    const float top = float(view->height()) - 5;
    // The offset places the note's bottom. Adding the indicator's y back gives an origin at top -
    // VerticalPadding - 20, so with a text 20 high the frame, VerticalPadding + 20 high, ends
    // exactly at top.
    context()
        ->styleForNode(note().get())
        ->setValue(IXStyle::FloatingTargetOffset,
                   PLPoint(0, top - IXYellowNoteView::VerticalPadding - 20 - indicator.y));
    // Closed and opened again, since the stored offset is read when a note opens.
    tools()->discardCurrentTool();
    spin();
    IXYellowNoteTool* tool = openNote();
    ASSERT_TRUE(tool);
    const PLRect before = noteView()->noteFrame();
    // The note has to start inside the view; otherwise staying inside it later would say nothing
    // about the growth.
    ASSERT_LE(before.maxY(), float(view->height()));
    // Four words, each followed by Return, leave five lines, the last of them empty: far more than
    // the 5 points free above the note.
    for (int line = 0; line < 4; ++line) {
        QTest::keyClicks(tool->textView(), QStringLiteral("line"));
        QTest::keyClick(tool->textView(), Qt::Key_Return);
    }
    // Fits the frame to the text at once, so the next line reads the grown frame and not the one
    // before the typing.
    noteView()->adjustFrameViewNow();
    const PLRect after = noteView()->noteFrame();
    EXPECT_GT(after.size.height, before.size.height);
    EXPECT_LE(after.maxY(), float(view->height()));
    // The origin is the bottom edge in upward coordinates, so a smaller y together with a greater
    // height means that the bottom went down.
    EXPECT_LT(after.origin.y, before.origin.y) << "grown downwards";
}

// --- Attachments ---

TEST_F(NoteToolsTest, TheBalloonListsTheAttachmentsAndExecuteOpensTheChosenOneAfterClosing)
{
    // Records the files that are opened in openedFiles, which lets the test see both which file
    // was opened and when.
    FakeApplicationServices services;
    openNotes();
    IXAttachmentsTool* tool = openBalloon(branch(QStringLiteral("Second")));
    ASSERT_TRUE(tool);
    EXPECT_EQ(rowTitles(tool), (QStringList {QStringLiteral("report.txt"), QStringLiteral("plan.pdf")}));
    // Opened for a branch, the balloon has no row chosen; it chooses one when it is started with
    // an attachment.
    EXPECT_EQ(tool->matrix()->selectedRow(), -1);
    // Beside the indicator: the balloon's bottom-left corner at the indicator's top-right.
    IXLayoutCell* indicator
        = context()->cells().branchCellForNode(branch(QStringLiteral("Second")).get())->attachmentsCell();
    ASSERT_TRUE(indicator);
    // In the map's upward coordinates the greatest x and y are the top-right corner. The point is
    // then turned into the view's downward coordinates, in which the balloon's geometry is given.
    const QPointF corner = view->pointToQt(context()->coordinates().convertPointFromCell(
        PLPoint(indicator->bounds().maxX(), indicator->bounds().maxY()), indicator));
    // QRect's bottom is its last row of pixels, one less than the edge: with y 10 and height 20 it
    // is 29, while the edge is at 30. Hence the added 1.
    EXPECT_EQ(tool->balloon()->geometry().bottomLeft() + QPoint(0, 1), corner.toPoint());
    EXPECT_TRUE(menuItem(tool, QStringLiteral("Edit..."))->isEnabled());
    saveRender(QStringLiteral("attachments-balloon"));

    tool->matrix()->selectRow(1);
    saveRender(QStringLiteral("attachments-balloon-alone"), tool->balloon());
    menuItem(tool, QStringLiteral("Execute"))->trigger();
    EXPECT_EQ(current<IXAttachmentsTool>(), nullptr);
    EXPECT_TRUE(services.openedFiles.isEmpty()) << "opened on the next turn, after the balloon closed";
    // Runs the opening that was put off until the balloon had closed.
    spin();
    EXPECT_EQ(services.openedFiles, QStringList {filePath(QStringLiteral("plan.pdf"))});
    EXPECT_EQ(context()->selection().nodes(), QList<std::shared_ptr<IXNode>> {branch(QStringLiteral("Second"))});

    // A double click on a row opens it the same way.
    tool = openBalloon(branch(QStringLiteral("Second")));
    ASSERT_TRUE(tool);
    // (20, 5) lies in the first row, so this opens report.txt although plan.pdf was the one chosen
    // before.
    QTest::mouseDClick(tool->matrix(), Qt::LeftButton, {}, QPoint(20, 5));
    spin();
    EXPECT_EQ(current<IXAttachmentsTool>(), nullptr);
    // The second file opened by this test. value() gives an empty string when there is none, so a
    // failure shows as a plain mismatch.
    EXPECT_EQ(services.openedFiles.value(1), filePath(QStringLiteral("report.txt")));
}

TEST_F(NoteToolsTest, EditOpensTheChosenAttachmentInTheObjectListForEditing)
{
    openNotes();
    const auto second = branchNamed(QStringLiteral("Second"));
    IXAttachmentsTool* tool = openBalloon(second);
    ASSERT_TRUE(tool);
    tool->matrix()->selectRow(1);
    menuItem(tool, QStringLiteral("Edit..."))->trigger();
    EXPECT_EQ(current<IXAttachmentsTool>(), nullptr);
    // The object list and its cells come into being after the command returns, so the events have
    // to run out before they are looked up.
    settle();
    IXInspectorManager* manager = controller->inspectors()->manager();
    // A window without an inspector manager of its own uses the shared one, so the object list is
    // looked for there instead.
    if (!manager) manager = &IXInspectorManager::shared();
    auto* objectList
        = dynamic_cast<IXObjectListInspector*>(manager->inspectorForName(QStringLiteral("IXObjectListInspector")));
    ASSERT_TRUE(objectList);
    // Index 1 among the references is the attachment of row 1, plan.pdf, the one chosen in the
    // balloon.
    IXReferenceInfoCell* cell = objectList->cellForReference(second->allReferences().at(1).get());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isExpanded());
    // An expanded cell is not enough: it must also be the one that the list is editing.
    EXPECT_EQ(objectList->listView()->editingCell(), cell);
    EXPECT_EQ(context()->selection().nodes(), QList<std::shared_ptr<IXNode>> {second});
}

TEST_F(NoteToolsTest, StartedWithAnAttachmentTheBalloonSelectsItsRow)
{
    openNotes();
    const auto second = branchNamed(QStringLiteral("Second"));
    IXAttachmentsTool* tool = openBalloon(second->allReferences().at(1));
    ASSERT_TRUE(tool);
    // Started with an attachment, the tool still edits the branch that owns it, and the attachment
    // decides just the chosen row.
    EXPECT_EQ(tool->editedObject(), second);
    EXPECT_EQ(tool->matrix()->selectedRow(), 1);
    // A branch without attachments shows none: the activation is refused.
    tools()->discardCurrentTool();
    EXPECT_EQ(
        tools()->activateToolNamed(IXToolNames::Attachments, branch(QStringLiteral("Sub")), context(), IXToolEvent()),
        nullptr);
}

TEST_F(NoteToolsTest, ARightClickedRowIsTheOneDeletedAndDeletingTheLastClosesTheBalloon)
{
    openNotes();
    const auto second = branchNamed(QStringLiteral("Second"));
    IXAttachmentsTool* tool = openBalloon(second);
    ASSERT_TRUE(tool);
    // The other row is chosen first, so the right click has to change the choice; without that,
    // Delete would remove report.txt.
    tool->matrix()->selectRow(0);
    // The rows are told apart by y: 5 falls in the first and 25 in the second.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 25), tool->matrix()->mapToGlobal(QPoint(20, 25)));
    QApplication::sendEvent(tool->matrix(), &rightClick);
    EXPECT_EQ(tool->matrix()->selectedRow(), 1);
    menuItem(tool, QStringLiteral("Delete"))->trigger();
    spin();
    EXPECT_EQ(current<IXAttachmentsTool>(), tool) << "the balloon stays open while attachments remain";
    EXPECT_EQ(rowTitles(tool), QStringList {QStringLiteral("report.txt")});
    // With plan.pdf gone, report.txt is the sole row, and the deletion needs it chosen.
    tool->matrix()->selectRow(0);
    menuItem(tool, QStringLiteral("Delete"))->trigger();
    spin();
    EXPECT_TRUE(second->allReferences().isEmpty());
    EXPECT_EQ(current<IXAttachmentsTool>(), nullptr);
    // Two deletions and one undo leave one attachment. Had both been joined in a step, two would
    // come back.
    document->undoManager()->undo();
    EXPECT_EQ(second->allReferences().size(), 1) << "each deletion is one step";
}

TEST_F(NoteToolsTest, CopyOffersTheAttachmentAloneAndPastingAddsItElsewhere)
{
    openNotes();
    IXAttachmentsTool* tool = openBalloon(branch(QStringLiteral("Second")));
    ASSERT_TRUE(tool);
    // Row 0 is report.txt, whose title is looked for on Sub after the paste.
    tool->matrix()->selectRow(0);
    menuItem(tool, QStringLiteral("Copy"))->trigger();
    EXPECT_EQ(current<IXAttachmentsTool>(), tool) << "Copy keeps the balloon open";
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The sole format is the attachments' own, so nothing else, such as a text or the branch, is
    // offered along with it.
    EXPECT_EQ(data->formats(), QStringList {IXPasteboard::AttachmentsType});
    // The clipboard holds just this marker text. The title pasted below therefore cannot come from
    // these bytes and has to be kept within the application.
    EXPECT_EQ(QString::fromUtf8(data->data(IXPasteboard::AttachmentsType)), QStringLiteral("Local pasteboard"));

    tools()->discardCurrentTool();
    select(QStringLiteral("Sub"));
    IXApplication::instance()->sendAction(IXCommands::Paste.toByteArray(), nullptr, nullptr);
    spin();
    const auto pasted = branchNamed(QStringLiteral("Sub"))->allReferences();
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted.front()->title(), QStringLiteral("report.txt"));
}

TEST_F(NoteToolsTest, TheBalloonClosesWithEscapeClicksElsewhereScrollingAndAnotherSelection)
{
    openNotes();
    struct Case {
        const char* name;
        std::function<void(IXAttachmentsTool*)> act;
        bool closes;
    };
    // Escape and the others close the balloon without choosing anything; the first case is the
    // control, showing that a click inside it does not count as one elsewhere.
    const QList<Case> cases = {
        {"click in the balloon",
         [&](IXAttachmentsTool* tool) {
             // A single click in the first row; it takes a double click there to open the file and
             // close the balloon.
             QTest::mouseClick(window(), Qt::LeftButton, {},
                               tool->matrix()->mapTo(controller->documentWindow(), QPoint(20, 5)));
         },
         false},
        {"Escape", [&](IXAttachmentsTool*) { QTest::keyClick(window(), Qt::Key_Escape); }, true},
        {"click on the map", [&](IXAttachmentsTool*) { clickMap(emptyPoint()); }, true},
        {"another selection", [&](IXAttachmentsTool*) { select(QStringLiteral("Main")); }, true},
        {"scrolling",
         [&](IXAttachmentsTool*) {
             QScrollBar* bar = IXScalingScrollView::scalingScrollView(view)->verticalScrollBar();
             // As with the note, the bar goes to the end where it is not, because an unchanged
             // value would signal no scrolling.
             bar->setValue(bar->value() == bar->minimum() ? bar->maximum() : bar->minimum());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IXAttachmentsTool* tool = openBalloon(branch(QStringLiteral("Second")));
        ASSERT_TRUE(tool);
        c.act(tool);
        spin();
        EXPECT_EQ(current<IXAttachmentsTool>() == nullptr, c.closes);
        // Needed after the first case, which leaves the balloon open; the next round would
        // otherwise start with it still current.
        tools()->discardCurrentTool();
        spin();
    }
}

TEST_F(NoteToolsTest, TheBalloonStaysInsideTheVisibleMapAndScrollsWhenTooTall)
{
    openNotes();
    const auto second = branchNamed(QStringLiteral("Second"));
    // With the two from openNotes() this makes 62 rows, meant to be more than the visible map can
    // hold.
    for (int i = 0; i < 60; ++i)
        second->addAttachmentWithType(IXReferenceNode::SubtypeFile)->setTitle(QString::number(i));
    spin();
    IXAttachmentsTool* tool = openBalloon(second);
    ASSERT_TRUE(tool);
    // The rectangle is rounded outwards to whole pixels, so a fraction at an edge does not make
    // contains() fail.
    const QRect visible = view->rectToQt(view->visibleRect()).toAlignedRect();
    const QRect balloon = tool->balloon()->geometry();
    EXPECT_TRUE(visible.contains(balloon))
        << "balloon " << balloon.y() << "+" << balloon.height() << " in " << visible.y() << "+" << visible.height();
    // Too tall for the map, the balloon takes exactly the visible height, and the remaining rows
    // are reached by scrolling.
    EXPECT_EQ(balloon.height(), visible.height());
    // The bar's width depends on the widget style, so it is asked for and not written as a number.
    const int scroller = tool->scrollView()->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(balloon.width(), IXAttachmentsMatrix::CellWidth + 16 + 3 + scroller);
    EXPECT_TRUE(tool->scrollView()->verticalScrollBar()->isVisible());
    saveRender(QStringLiteral("attachments-balloon-scrolling"));
}

// --- The outline's indicator cells ---

TEST_F(NoteToolsTest, TheOutlinesIndicatorCellsShowThePictureTheNoteAndTheBalloon)
{
    openNotes();
    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 120, 200));
    QByteArray png;
    // The picture is encoded in memory; the buffer writes into png, which is then handed to the
    // picture node.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const auto picture = branchNamed(QStringLiteral("Main"))->addPicture();
    picture->addPictureData(png, QStringLiteral("Sky.png"));
    picture->setTitle(QStringLiteral("Sky"));
    controller->setDocumentLayout(3);
    settle();
    // The layout has replaced the map's view, so the outline is fetched from the controller; the
    // cast also confirms that it is the outline.
    auto* outline = qobject_cast<IXOutlineMapView*>(controller->documentView());
    ASSERT_TRUE(outline);
    // Keeps the picture, comment and attachment columns in place, so that the cells hovered below
    // have a rectangle to point at.
    outline->setAutoHideEmptyColumns(false);
    spin();
    // Moves the pointer, with no button held, to the middle of a cell and returns the cell's
    // rectangle afterwards. The event goes to the viewport, since visualRect() is given in its
    // coordinates.
    auto hover = [&](const QString& title, int column) {
        const QModelIndex index = outline->indexForBranch(branchNamed(title).get(), column);
        const QPoint at = outline->visualRect(index).center();
        QMouseEvent move(QEvent::MouseMove, at, outline->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(outline->viewport(), &move);
        spin();
        return outline->visualRect(index);
    };

    // The picture: its title and the picture, at most 100 by 100, in the info tag.
    hover(QStringLiteral("Main"), IXOutlineModel::Picture);
    // The tag is a shared instance, so the same object is checked again when the pointer has gone
    // to another cell.
    UTInfoTag* tag = UTInfoTag::sharedInstance();
    EXPECT_TRUE(tag->isVisible());
    // In Qt's rich text an embedded object takes the place of one replacement character, so this
    // character stands for the picture between the two line breaks.
    EXPECT_EQ(tag->title(), QStringLiteral("Sky\n") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("\n"));
    const PLSize shown = picture->adjustSize(PLSize(100, 100));
    EXPECT_EQ(outline->hoverTags()->pictureCell()->cellSize(), QSizeF(shown.width, shown.height));
    if (tag->window()) saveRender(QStringLiteral("outline-picture-tag"), tag->window());

    // The comment: the yellow note beside the row's comment cell, its top with the row's.
    const QRect commentCell = hover(QStringLiteral("Main"), IXOutlineModel::Comment);
    EXPECT_FALSE(tag->isVisible());
    IXYellowNoteView* note = noteView();
    ASSERT_TRUE(note);
    // The note belongs to the viewport and not to the map view, so its geometry can be compared
    // directly with the cell's rectangle.
    EXPECT_EQ(note->parentWidget(), outline->viewport());
    // QRect's right is the last column inside the cell, so right + 1 is the first pixel beside it.
    EXPECT_EQ(note->geometry().left(), commentCell.right() + 1);
    EXPECT_EQ(note->geometry().top(), commentCell.top());
    saveRender(QStringLiteral("outline-yellow-note"), outline);

    // The attachments: the balloon hangs from the row's attachment cell.
    const QRect attachmentCell = hover(QStringLiteral("Second"), IXOutlineModel::Attachment);
    auto* balloon = current<IXAttachmentsTool>();
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->balloon()->parentWidget(), outline->viewport());
    EXPECT_EQ(balloon->balloon()->geometry().topLeft(), QPoint(attachmentCell.right() + 1, attachmentCell.top()));
    EXPECT_EQ(rowTitles(balloon), (QStringList {QStringLiteral("report.txt"), QStringLiteral("plan.pdf")}));
    saveRender(QStringLiteral("outline-balloon"), outline);
}

// --- Floating text ---

class CommentTitleToolTest : public NoteToolsTest {
protected:
    IXCommentTitleTool* editFloatingText()
    {
        // The point is looked up each time because the text's cell can change with its title. The
        // double click is sent to the map view itself, in the view's own coordinates.
        const QPoint at = pointOn(comment().get());
        EXPECT_NE(at, QPoint(-1, -1));
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        spin();
        return current<IXCommentTitleTool>();
    }
    // The map's floating text, not to be confused with note(), which is the comment attached to
    // Main.
    std::shared_ptr<IXCommentNode> floating() const { return std::static_pointer_cast<IXCommentNode>(comment()); }
    QString floatingText() const { return comment()->title(); }
};

TEST_F(CommentTitleToolTest, ADoubleClickOpensTheEditorWithTheCaretAfterTheText)
{
    openNotes();
    const QString before = floatingText();
    IXCommentTitleTool* tool = editFloatingText();
    ASSERT_TRUE(tool);
    QTextEdit* text = tool->textView();
    EXPECT_EQ(text->toPlainText(), before);
    EXPECT_FALSE(text->textCursor().hasSelection());
    // The position equals the length of the text, so the caret stands behind the last character
    // and the "!" typed next is appended.
    EXPECT_EQ(text->textCursor().position(), before.size());
    EXPECT_TRUE(text->hasFocus());
    QTest::keyClicks(text, QStringLiteral("!"));
    saveRender(QStringLiteral("floating-text-editor"));
    saveRender(QStringLiteral("floating-text-editor-alone"), tool->titleView());
    // Sent to the window, so that the key passes through the tool's handling on its way to the
    // text. Return ends the editing here and adds no line break.
    QTest::keyClick(window(), Qt::Key_Return);
    spin();
    EXPECT_EQ(current<IXCommentTitleTool>(), nullptr);
    EXPECT_EQ(floatingText(), before + QStringLiteral("!"));
    document->undoManager()->undo();
    EXPECT_EQ(floatingText(), before);
    EXPECT_FALSE(canUndo()) << "one step";
}

TEST_F(CommentTitleToolTest, EveryCloseButEscapeKeepsTheTyping)
{
    openNotes();
    const QString before = floatingText();
    struct Case {
        const char* name;
        std::function<void()> close;
        bool keeps;
    };
    // Compared with the note, Return and Tab close this editor too, and both keep the typing.
    const QList<Case> cases = {
        {"Escape", [&] { QTest::keyClick(window(), Qt::Key_Escape); }, false},
        {"Return", [&] { QTest::keyClick(window(), Qt::Key_Return); }, true},
        {"Tab", [&] { QTest::keyClick(window(), Qt::Key_Tab); }, true},
        {"click on the map", [&] { clickMap(emptyPoint()); }, true},
        {"scrolling",
         [&] {
             QScrollBar* bar = IXScalingScrollView::scalingScrollView(view)->verticalScrollBar();
             bar->setValue(bar->value() == bar->minimum() ? bar->maximum() : bar->minimum());
         },
         true},
        {"another tool", [&] { tools()->activateToolNamed(IXToolNames::Connection, context(), IXToolEvent()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rounds that keep the typing leave " more" in the title, so the first text is put back
        // before the next one.
        floating()->setTitle(before);
        spin();
        // The cell has to be laid out for the restored title before editFloatingText() looks for a
        // point on it.
        context()->performLayoutIfNeeded();
        IXCommentTitleTool* tool = editFloatingText();
        ASSERT_TRUE(tool);
        QTest::keyClicks(tool->textView(), QStringLiteral(" more"));
        c.close();
        spin();
        EXPECT_EQ(current<IXCommentTitleTool>(), nullptr);
        EXPECT_EQ(floatingText(), c.keeps ? before + QStringLiteral(" more") : before);
        tools()->discardCurrentTool();
        spin();
    }
}

TEST_F(CommentTitleToolTest, AClickOutsideTheMapLeavesTheEditorOpenAndALayoutKeepsTheTyping)
{
    openNotes();
    IXCommentTitleTool* tool = editFloatingText();
    ASSERT_TRUE(tool);
    // A layout before any typing shows the model's text, after it keeps what was typed.
    floating()->setTitle(QStringLiteral("Renamed"));
    // The editor reacts to the changed title on a later turn of the event loop, so its state is
    // read after this.
    spin();
    tool = current<IXCommentTitleTool>();
    ASSERT_EQ(tool, nullptr) << "a title changed elsewhere closes the editor";
    tool = editFloatingText();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->textView()->toPlainText(), QStringLiteral("Renamed"));
    QTest::keyClicks(tool->textView(), QStringLiteral(" twice"));
    // Everything is laid out anew while the typing is not yet stored: the model still says
    // "Renamed", and the editor must not be refilled from it.
    context()->reloads().invalidateAll();
    context()->performLayoutIfNeeded();
    EXPECT_EQ(tool->textView()->toPlainText(), QStringLiteral("Renamed twice"));

    // A press in a panel of its own beside the document window passes by the editor.
    QWidget panel;
    panel.resize(100, 100);
    panel.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), panel.mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                      Qt::LeftButton, {});
    // The press is handed to the tool directly. False means that it does not take the event for
    // itself, and the next check shows that it did not close either.
    EXPECT_FALSE(tool->onSendEvent(panel.windowHandle(), &press));
    EXPECT_EQ(current<IXCommentTitleTool>(), tool);
}

}  // namespace
