// The note editor's close button on a real X display: the click and the keys that follow go
// through the X server (xdotool), and the keys reach the map, never the map inspector's Author
// field beside it. Offscreen the test is skipped; CTest runs it under a virtual X server as
// "X11.NoteEditorFocus" (tests/X11/run-on-display.sh).
#include "DocumentModel/IXCommentNode.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "IXNoteFocusTestSupport.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

namespace {

class X11NoteEditorTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
        NoteFocusTest::SetUp();
    }

    // Runs xdotool while this program's event loop keeps answering the X server.
    static void xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 10000) spin(20);
        spin(200);
    }
    static void click(QWidget* widget)
    {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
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
    click(editor->textView());
    ASSERT_EQ(QApplication::focusWidget(), editor->textView());
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Note")});

    click(editor->closeButton());
    spin(IXTextNoteInspector::FadeMilliseconds + 200);
    ASSERT_FALSE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), controller->documentView());
    EXPECT_FALSE(mapInspector->authorField()->hasSelectedText());
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("z")});
    EXPECT_EQ(document->documentNode()->userName(), QStringLiteral("Ada"));
    EXPECT_EQ(mapInspector->authorField()->text(), QStringLiteral("Ada"));
    EXPECT_EQ(branch->textnotes().first()->textString(), QStringLiteral("Note"));
}

}  // namespace
