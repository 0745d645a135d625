// The note editor's close button on a real X display: the click and the keys that follow go
// through the X server (xdotool), and the keys reach the map, never the map inspector's Author
// field beside it. Offscreen the test is skipped; CTest runs it under a virtual X server as
// "X11.NoteEditorFocus" (tests/X11/run-on-display.sh).
#include "DocumentModel/IXCommentNode.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "IXNoteFocusTestSupport.h"
#include "IXX11TestSupport.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"

#include <QApplication>

namespace {

class X11NoteEditorTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        NoteFocusTest::SetUp();
    }
};

TEST_F(X11NoteEditorTest, TheCloseButtonGivesTheKeysBackToTheMap)
{
    IXMindMapInspector* mapInspector = openMapWithAuthor(QStringLiteral("x11-note.ixd"));
    ASSERT_TRUE(mapInspector);

    IXCommandRegistry::send(controller, IXCommands::EditTextNote, nullptr);
    spin(IXTextNoteInspector::FadeMilliseconds + 200);
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    ASSERT_TRUE(editor->isVisible());
    IXX11::click(editor->textView());
    ASSERT_EQ(QApplication::focusWidget(), editor->textView());
    IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Note")});

    IXX11::click(editor->closeButton());
    spin(IXTextNoteInspector::FadeMilliseconds + 200);
    ASSERT_FALSE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), controller->documentView());
    EXPECT_FALSE(mapInspector->authorField()->hasSelectedText());
    IXX11::key(QStringLiteral("z"));
    EXPECT_EQ(document->documentNode()->userName(), QStringLiteral("Ada"));
    EXPECT_EQ(mapInspector->authorField()->text(), QStringLiteral("Ada"));
    EXPECT_EQ(branch->textnotes().first()->textString(), QStringLiteral("Note"));
}

}  // namespace
