// The text-note editor over a fake document window: the notes of the selected branches and
// the navigation through them with the caption's counts and buttons; a new note made only for
// a non-empty text and kept as the note typed into; an untouched note left as stored; adding
// and removing as one undo step each; the caption's share of the title and its ellipsis; the
// glued panel's state kept in the document's options.
#include "DocumentModel/IXCommentNode.h"
#include "IXInspectorTestSupport.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Panels/IXSlavePanel.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"
#include "Platform/Text/PLRichTextFormat.h"

#include <QLabel>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The three branches the fixture makes, kept so that a test can select them and read their notes
// back from the model rather than from the editor.
struct NotesDocument {
    std::shared_ptr<IXBranchNode> first;
    std::shared_ptr<IXBranchNode> empty;
    std::shared_ptr<IXBranchNode> last;
};

// Fills a small document, then makes the editor over it. Changes go in through select(), type() or
// the model itself, and are read back from the caption, the text view, the notes and the undo
// manager.
class TextNoteInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Large enough for the frame the panel test sets: 40 + 420 = 460 of 800 across, 30 + 240 =
        // 270 of 600 down.
        m_controller.m_window.resize(800, 600);
        // "First" has two notes, "Empty" none, "Last" one.
        m_doc.first = m_controller.addBranch(QStringLiteral("First"));
        m_doc.empty = m_controller.addBranch(QStringLiteral("Empty"));
        m_doc.last = m_controller.addBranch(QStringLiteral("Last"));
        addNote(m_doc.first, "Alpha text");
        addNote(m_doc.first, "Beta text");
        addNote(m_doc.last, "Gamma text");
        // Work the setup left pending runs before the undo stack is cleared. That way canUndo() in
        // a test speaks of what the test did, not of the notes added here.
        spinEventLoop();
        m_controller.m_undo.removeAllActions();
        m_editor = std::make_unique<IXTextNoteInspector>(&m_controller);
    }
    // The editor was given a pointer to m_controller, so it goes first, while the controller and
    // its window still exist.
    void TearDown() override { m_editor.reset(); }

    // Sets the title from the text as well, because the caption shows the title: "Alpha text" is
    // expected both as the name and as the text.
    static std::shared_ptr<IXCommentNode> addNote(const std::shared_ptr<IXBranchNode>& branch, const char* text)
    {
        auto note = branch->addTextnote();
        note->setTextString(QString::fromUtf8(text));
        note->setTitle(IXCommentNode::titleFromString(QString::fromUtf8(text)));
        return note;
    }
    // Selects the branches in the order given; an empty list makes an empty selection. The event
    // loop runs afterwards so that the caller reads the editor with the new selection taken.
    void select(const QList<std::shared_ptr<IXBranchNode>>& branches)
    {
        IXSelection::NodeList nodes;
        for (const auto& branch : branches) nodes.append(branch);
        m_controller.select(IXSelection::selectionWithArray(nodes));
        spinEventLoop();
    }
    // Types at the end of the editor's text, as the user does.
    void type(const QString& text)
    {
        // The keys are sent to the view itself, so the window need not be shown. Without the move
        // to the end they would land wherever the cursor stands, and "Alpha text" plus "!" might
        // not give "Alpha text!".
        IXNoteTextView* view = m_editor->textView();
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, text);
    }
    // Read from the view, not from the note, so it includes typing that is not saved yet and
    // leaves out formatting.
    QString shownText() const { return m_editor->textView()->document()->toPlainText(); }

    FakeInspectedController m_controller;
    NotesDocument m_doc;
    std::unique_ptr<IXTextNoteInspector> m_editor;
};

// The rows are one continuous walk, each starting where the one before ended, so a row cannot be
// moved or dropped alone: "index out of range" expects "2 of 3" only because the row before went
// to index 1.
TEST_F(TextNoteInspectorTest, StepsThroughTheNotesOfTheSelectedBranchesWithTheirCounts)
{
    // The notes are 2 + 0 + 1 = 3. "Empty" stands in the middle to show that stepping on from
    // "Beta text" passes over it to "Gamma text".
    select({m_doc.first, m_doc.empty, m_doc.last});
    ASSERT_EQ(m_editor->notes().size(), 3);
    const struct {
        const char* step;
        std::function<void()> action;
        const char* count;
        const char* title;
        const char* name;
        const char* text;
        bool previous;
        bool next;
    } steps[] = {
        {"selected", [] {}, "1 of 3", "First: ", "Alpha text", "Alpha text", false, true},
        {"next", [&] { m_editor->nextNoteAction(); }, "2 of 3", "First: ", "Beta text", "Beta text", true, true},
        {"next", [&] { m_editor->nextNoteAction(); }, "3 of 3", "Last: ", "Gamma text", "Gamma text", true, false},
        {"next at the end", [&] { m_editor->nextNoteAction(); }, "3 of 3", "Last: ", "Gamma text", "Gamma text", true,
         false},
        {"add", [&] { m_editor->addNoteAction(); }, "4 of 4", "Last: ", "(Untitled)", "", true, false},
        {"previous from a new note", [&] { m_editor->prevNoteAction(); }, "3 of 3", "Last: ", "Gamma text",
         "Gamma text", true, false},
        {"first", [&] { m_editor->firstNoteAction(); }, "1 of 3", "First: ", "Alpha text", "Alpha text", false, true},
        {"previous at the start", [&] { m_editor->prevNoteAction(); }, "1 of 3", "First: ", "Alpha text", "Alpha text",
         false, true},
        {"last", [&] { m_editor->lastNoteAction(); }, "3 of 3", "Last: ", "Gamma text", "Gamma text", true, false},
        {"second by index", [&] { m_editor->editNoteAtIndex(1); }, "2 of 3", "First: ", "Beta text", "Beta text", true,
         true},
        {"index out of range", [&] { m_editor->editNoteAtIndex(7); }, "2 of 3", "First: ", "Beta text", "Beta text",
         true, true},
    };
    for (const auto& step : steps) {
        // The "add" row counts a note the model does not have yet: 3 stored plus the new one give
        // "4 of 4". Stepping back from it while it is empty drops it, and the count is "3 of 3"
        // again.
        step.action();
        SCOPED_TRACE(step.step);
        EXPECT_EQ(m_editor->noteCountField()->text(), QString::fromUtf8(step.count));
        EXPECT_EQ(m_editor->branchTitleField()->text(), QString::fromUtf8(step.title));
        EXPECT_EQ(m_editor->noteNameField()->text(), QString::fromUtf8(step.name));
        EXPECT_EQ(shownText(), QString::fromUtf8(step.text));
        EXPECT_EQ(m_editor->prevNoteButton()->isEnabled(), step.previous);
        EXPECT_EQ(m_editor->nextNoteButton()->isEnabled(), step.next);
        EXPECT_TRUE(m_editor->addNoteButton()->isEnabled());
    }
    // Navigating committed nothing: no note was changed.
    EXPECT_FALSE(m_controller.m_undo.canUndo());
}

TEST_F(TextNoteInspectorTest, ShowsCountsOnlyWhereThereIsMoreThanOneNote)
{
    // One stored note shows no count. The unsaved new one counts as the second, hence "2 of 2",
    // and is gone once another branch is selected.
    select({m_doc.last});
    EXPECT_EQ(m_editor->noteCountField()->text(), QString());
    m_editor->addNoteAction();
    EXPECT_EQ(m_editor->noteCountField()->text(), QStringLiteral("2 of 2"));

    select({m_doc.empty});
    // With no note to show the index is -1, yet the view stays writable: text typed here becomes
    // the branch's first note when it is saved.
    EXPECT_EQ(m_editor->referenceIndex(), -1);
    EXPECT_EQ(m_editor->noteCountField()->text(), QString());
    EXPECT_FALSE(m_editor->prevNoteButton()->isEnabled());
    EXPECT_FALSE(m_editor->removeNoteButton()->isEnabled());
    EXPECT_FALSE(m_editor->textView()->isReadOnly());

    // Without a branch the editor is read-only and says so.
    select({});
    EXPECT_TRUE(m_editor->textView()->isReadOnly());
    EXPECT_EQ(m_editor->noteNameField()->text(), QStringLiteral("(Not Applicable)"));
    EXPECT_FALSE(m_editor->addNoteButton()->isEnabled());
}

TEST_F(TextNoteInspectorTest, ANewNoteIsMadeOnlyForTextAndTypingGoesOnInIt)
{
    select({m_doc.empty});
    // Saving an empty new note makes nothing.
    m_editor->save();
    EXPECT_TRUE(m_doc.empty->textnotes().isEmpty());

    select({m_doc.first});
    // "First" has two notes, so the new one is the third in the branch and in the count.
    m_editor->addNoteAction();
    type(QStringLiteral("Third thoughts"));
    m_editor->save();
    ASSERT_EQ(m_doc.first->textnotes().size(), 3);
    const auto created = m_doc.first->textnotes().last();
    EXPECT_EQ(created->textString(), QStringLiteral("Third thoughts"));
    EXPECT_EQ(created->title(), QStringLiteral("Third thoughts"));
    // The new note is the one shown, not the first note of the selection.
    EXPECT_EQ(m_editor->currentNote(), created);
    EXPECT_EQ(m_editor->noteCountField()->text(), QStringLiteral("3 of 3"));

    // The second save must write into the note the first one made. Were the editor still in its
    // new-note state, a fourth note would appear; had it gone back to the first note, "Alpha text"
    // would change.
    type(QStringLiteral(" and more"));
    m_editor->save();
    EXPECT_EQ(created->textString(), QStringLiteral("Third thoughts and more"));
    EXPECT_EQ(m_doc.first->textnotes().first()->textString(), QStringLiteral("Alpha text"));
    EXPECT_EQ(m_doc.first->textnotes().at(1)->textString(), QStringLiteral("Beta text"));
    EXPECT_EQ(m_doc.first->textnotes().size(), 3);
}

TEST_F(TextNoteInspectorTest, AnUntouchedNoteIsNotWrittenAndATypedOneIs)
{
    select({m_doc.first});
    const auto alpha = m_doc.first->textnotes().first();
    // A note read from its stored form: nothing about it counts as changed.
    alpha->setText(alpha->text());
    // Drops whatever the setText() above registered, so that the check below sees the editor's own
    // writes only.
    m_controller.m_undo.removeAllActions();
    // Leaves a note by next, by previous and by a change of selection. None of them may write a
    // note that was not typed into.
    m_editor->nextNoteAction();
    m_editor->prevNoteAction();
    select({m_doc.last});
    EXPECT_FALSE(m_controller.m_undo.canUndo());

    select({m_doc.first});
    // There is no save() here: the change of selection alone has to write the typed text.
    type(QStringLiteral("!"));
    select({});
    EXPECT_EQ(alpha->textString(), QStringLiteral("Alpha text!"));
    EXPECT_TRUE(m_controller.m_undo.canUndo());
}

TEST_F(TextNoteInspectorTest, AddingAndRemovingAreOneUndoStepEach)
{
    select({m_doc.empty});
    type(QStringLiteral("Fresh note"));
    m_editor->save();
    spinEventLoop();
    ASSERT_EQ(m_doc.empty->textnotes().size(), 1);
    // A single undo must take back the note together with its text and title. A second step left
    // over would keep canUndo() true below.
    m_controller.m_undo.undo();
    spinEventLoop();
    EXPECT_TRUE(m_doc.empty->textnotes().isEmpty());
    EXPECT_FALSE(m_controller.m_undo.canUndo());

    select({m_doc.first});
    // Moves to "Beta text", so that removing it leaves "Alpha text" to show and the undo has to
    // bring the note back at index 1 with its text.
    m_editor->nextNoteAction();
    m_editor->removeNoteAction();
    spinEventLoop();
    ASSERT_EQ(m_doc.first->textnotes().size(), 1);
    EXPECT_EQ(shownText(), QStringLiteral("Alpha text"));
    m_controller.m_undo.undo();
    spinEventLoop();
    ASSERT_EQ(m_doc.first->textnotes().size(), 2);
    EXPECT_EQ(m_doc.first->textnotes().at(1)->textString(), QStringLiteral("Beta text"));
    EXPECT_FALSE(m_controller.m_undo.canUndo());
}

TEST_F(TextNoteInspectorTest, ShowsTheModelsTextWhenItChangesElsewhere)
{
    select({m_doc.last});
    // Changed in the model while the editor shows the note. The editor is read only after the
    // event loop has run.
    m_doc.last->textnotes().first()->setTextString(QStringLiteral("Replaced"));
    spinEventLoop();
    EXPECT_EQ(shownText(), QStringLiteral("Replaced"));
    m_doc.last->setTitle(QStringLiteral("Renamed"));
    spinEventLoop();
    EXPECT_EQ(m_editor->branchTitleField()->text(), QStringLiteral("Renamed: "));
}

// The expected widths follow min(title, max(available - name, floor(0.3 * available))). For 200,
// 180, 60 that is max(140, 60) = 140; for 200, 190, 150 it is max(50, 60) = 60.
TEST(TextNoteInspectorCaption, TheTitleKeepsAtLeastThirtyPercent)
{
    const struct {
        int available, title, name, expected;
    } cases[] = {
        {200, 50, 60, 50},  // both fit
        {200, 180, 60, 140},  // the title gives way to the name
        {200, 190, 150, 60},  // but keeps 30 %
        {201, 300, 300, 60},  // floor(60.3)
    };
    for (const auto& each : cases)
        EXPECT_EQ(IXTextNoteInspector::titleWidth(each.available, each.title, each.name), each.expected)
            << each.available << " " << each.title << " " << each.name;
}

// A title cut by the caption ends in an ellipsis instead of running on into the note's name:
// the label shows what a label holding the elided text would show.
TEST_F(TextNoteInspectorTest, ACutTitleEndsInAnEllipsis)
{
    m_controller.m_window.show();
    m_doc.first->setTitle(QStringLiteral("Sintra day trip with the palace and the Moorish castle"));
    select({m_doc.first});
    m_editor->showImmediately();
    spinEventLoop();
    QLabel* title = m_editor->branchTitleField();
    QLabel* name = m_editor->noteNameField();
    const int available = title->width() + name->width();
    // Makes sure the title really is cut; with a title that fits, the comparison below would prove
    // nothing about the ellipsis. text() still returns the whole title, so the ellipsis can be
    // seen in the picture only.
    ASSERT_LT(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
    EXPECT_GE(title->width(), int(available * 0.3));
    EXPECT_FALSE(title->toolTip().isEmpty());

    // The comparison label takes the same parent, font and geometry, so that the elided text is
    // the only thing left that could make the two pictures differ.
    QLabel expected(title->parentWidget());
    expected.setFont(title->font());
    expected.setText(title->fontMetrics().elidedText(title->text(), Qt::ElideRight, title->contentsRect().width()));
    expected.setGeometry(title->geometry());
    ASSERT_TRUE(expected.text().endsWith(QChar(0x2026)));
    EXPECT_EQ(title->grab().toImage(), expected.grab().toImage());
    m_editor->hide();
}

TEST_F(TextNoteInspectorTest, TheGluedPanelKeepsItsStateInTheDocument)
{
    m_controller.m_window.show();
    select({m_doc.first});
    m_editor->showImmediately();
    ASSERT_TRUE(m_editor->isVisible());
    IXSlavePanel* panel = m_editor->slavePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parentWidget(), &m_controller.m_window);
    m_editor->setFrameInHost(QRect(40, 30, 420, 240));
    m_editor->showToolbarButton()->setChecked(true);
    m_editor->showRulerButton()->setChecked(true);
    EXPECT_TRUE(m_editor->toolbarView()->isVisible());
    m_editor->hide();
    // The fade's timer runs late on a busy machine.
    for (int waited = 0; panel->isVisible() && waited < 5000; waited += 50) spinEventLoop(50);
    EXPECT_FALSE(panel->isVisible());
    // This has to refer to the document's live options: the last check reads through it after
    // saveUIState() and expects the new value, which a copy taken here would not have.
    const QVariantMap& options = m_controller.m_document->userInterfaceOptions();
    // The frame is stored as text, origin first and then size.
    EXPECT_EQ(options.value(IXTextNoteInspector::FrameKey).toString(), QStringLiteral("{{40, 30}, {420, 240}}"));
    EXPECT_TRUE(options.value(IXTextNoteInspector::ToolbarVisibleKey).toBool());
    EXPECT_FALSE(options.value(IXTextNoteInspector::VisibleKey).toBool());
    EXPECT_EQ(m_editor->textView()->document()->toPlainText(), QStringLiteral("Alpha text"));

    // Switched off while the panel is hidden, so the checked buttons after showing can only come
    // from the stored options.
    m_editor->showToolbarButton()->setChecked(false);
    m_editor->showRulerButton()->setChecked(false);
    m_editor->showImmediately();
    EXPECT_EQ(m_editor->frameInHost(), QRect(40, 30, 420, 240));
    EXPECT_TRUE(m_editor->showToolbarButton()->isChecked());
    EXPECT_TRUE(m_editor->showRulerButton()->isChecked());
    // Stores the state without hiding, so the visible flag, false after hide(), becomes true.
    m_editor->saveUIState();
    EXPECT_TRUE(options.value(IXTextNoteInspector::VisibleKey).toBool());
}

}  // namespace
