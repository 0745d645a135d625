// The clipboard between this program and others on a real X display: copied branches reach
// another program as their indented text, and indented text another program offers pastes in
// as branches, and a clipboard nobody holds pastes nothing. The other program is xclip. Offscreen the test is skipped;
// CTest runs it under a virtual X server as "X11.Clipboard" (tests/X11/run-on-display.sh).
#include "IXClipboardTestSupport.h"

#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXTool.h"
#include "TestSupport/TestPatience.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTextEdit>

namespace {

class X11ClipboardTest : public ClipboardWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "needs xclip";
        ClipboardWindowTest::SetUp();
    }

    // Runs xclip while this program's event loop keeps answering the X server (the owner of
    // a selection serves it from its event loop).
    static QByteArray xclip(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(QStringLiteral("xclip"), arguments);
        if (!input.isNull()) {
            process.write(input);
            process.closeWriteChannel();
        }
        EXPECT_TRUE(QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; },
                                    TestPatience::Milliseconds));
        return process.readAllStandardOutput();
    }
};

TEST_F(X11ClipboardTest, CopiedBranchesReachOtherProgramsAsIndentedTextAndTheirTextPastesAsBranches)
{
    select(QStringLiteral("Main"));
    ASSERT_TRUE(IXApplication::instance()->sendAction(IXCommands::Copy.toByteArray(), nullptr, nullptr));
    spin();
    EXPECT_EQ(xclip({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
              QByteArray("Main\n\tSub\n\t\tOne\n\t\tTwo\n\t\tThree\n"));

    // xclip keeps serving its text in the background after it returns.
    xclip({QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
          QByteArray("Pasted\n\tFrom\n\t\tElsewhere\n"));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::clipboard()->text() == QLatin1String("Pasted\n\tFrom\n\t\tElsewhere\n"); },
        TestPatience::Milliseconds));
    select(QStringLiteral("Second"));
    ASSERT_TRUE(IXApplication::instance()->sendAction(IXCommands::Paste.toByteArray(), nullptr, nullptr));
    spin();
    EXPECT_EQ(outline(*branch(QStringLiteral("Second"))), QStringLiteral("Second+pic+Remark(Pasted(From(Elsewhere)))"));
}

// Once the clipboard's last holder lets it go, the X server names no holder and the data on
// offer has no format; Ctrl+V in a title being typed then pastes nothing.
TEST_F(X11ClipboardTest, AClipboardNobodyHoldsPastesNothingIntoATitle)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("gone"));
    clipboard->clear();
    ASSERT_TRUE(
        QTest::qWaitFor([clipboard] { return clipboard->mimeData() && clipboard->mimeData()->formats().isEmpty(); },
                        TestPatience::Milliseconds));
    const std::shared_ptr<IXBranchNode> second = branch(QStringLiteral("Second"));
    select(QStringLiteral("Second"));
    controller->documentView()->setFocus();
    QWindow* window = controller->documentWindow()->windowHandle();
    for (const char key : {'a', 'b'}) QTest::keyClick(window, key);
    IXTool* tool = IXToolManager::sharedManager()->currentTool();
    ASSERT_TRUE(tool && tool->textView()) << "typing on a selected branch opens its editor";
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(tool->textView()->toPlainText(), QStringLiteral("ab"));
    QTest::keyClick(window, Qt::Key_Return);
    spin();
    EXPECT_EQ(second->title(), QStringLiteral("ab"));
}

}  // namespace
