// A branch's title typed through the X server (xdotool) while its window has lost the X
// keyboard to the root window, as a box closed on a server without a window manager used to
// leave it: the keys typed over the window still reach the title's editor, which Qt does not
// count as focused. Return and Enter (keypad) still end the title without a line break;
// Alt+Return keeps its line break. Offscreen the tests are skipped; CTest runs them under a
// virtual X server as "X11.ModalKeyboard" (tests/X11/run-on-display.sh).
#include "DocumentViews/IXToolManager.h"
#include "IXNoteFocusTestSupport.h"
#include "IXX11TestSupport.h"
#include "UtilityWidgets/UTProgressPanel.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTextEdit>

namespace {

class X11ModalKeyboardTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        NoteFocusTest::SetUp();
    }

    static QString xdotoolOutput(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        IXX11::waitFor([&process] { return process.state() == QProcess::NotRunning; });
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static QString keyboardHolder() { return xdotoolOutput({QStringLiteral("getwindowfocus")}); }
    static QString idOf(QWidget* window) { return QString::number(window->winId()); }
    // Hands the X keyboard to the window as xdotool does (the time of the request "now"), again
    // until it holds it: the program may pass it on meanwhile.
    static bool giveKeyboard(QWidget* window)
    {
        return IXX11::waitFor([window] {
            if (keyboardHolder() == idOf(window)) return true;
            IXX11::xdotool({QStringLiteral("windowfocus"), idOf(window)});
            return false;
        });
    }
    // Gives the X keyboard to the root window: keys then go to the window under the pointer.
    static void keyboardToRoot()
    {
        const QString root = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"),
                                            QStringLiteral("--name"), QString()});
        ASSERT_FALSE(root.isEmpty());
        IXX11::xdotool({QStringLiteral("windowfocus"), root});
        ASSERT_TRUE(IXX11::waitFor([&root] { return keyboardHolder() == root && !QApplication::activeWindow(); }))
            << "the keyboard is on " << keyboardHolder().toStdString();
    }
    static void type(const QString& text)
    {
        IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // The editor of the title being typed, or null.
    QTextEdit* titleEditor() const
    {
        if (!IXToolManager::sharedManager()->currentTool()) return nullptr;
        auto* text = qobject_cast<QTextEdit*>(controller->window()->focusWidget());
        return text && text->isVisible() ? text : nullptr;
    }
};

TEST_F(X11ModalKeyboardTest, ReturnAndEnterEndATitleAndAltReturnBreaksItsLineWithoutTheKeyboard)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-title-return.ixd")));
    const auto shown = branch->branches().first();
    const struct {
        const char* end;
        const char* title;
        const char* broken;  // its line broken off with Alt+Return, when not null
    } cases[] = {
        {"Return", "Flights", nullptr},
        {"KP_Enter", "Hotels", nullptr},
        {"Return", "Car", "Rental"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QWidget* window = controller->window();
        window->activateWindow();
        ASSERT_TRUE(IXX11::waitFor([window] { return QApplication::activeWindow() == window; }));
        controller->setSelection(IXSelection::selectionWithNode(shown));
        controller->documentView()->setFocus(Qt::OtherFocusReason);
        // The pointer over the map, the keyboard on the root window: F2 still opens the title.
        IXX11::moveTo(controller->documentView(), controller->documentView()->rect().center());
        keyboardToRoot();
        IXX11::key(QStringLiteral("F2"));
        QPointer<QTextEdit> editor;
        ASSERT_TRUE(IXX11::waitFor([&] { return (editor = titleEditor()); }));

        QString expected = QString::fromUtf8(c.title);
        const QString broken = c.broken ? QString::fromUtf8(c.broken) : QString();
        type(expected + broken);
        ASSERT_TRUE(IXX11::waitFor([&] { return editor && editor->toPlainText() == expected + broken; }));
        if (c.broken) {
            // The line broken before the typed word.
            for (qsizetype i = 0; i < broken.size(); ++i) IXX11::key(QStringLiteral("Left"));
            IXX11::key(QStringLiteral("alt+Return"));
            expected += QLatin1Char('\n') + broken;
            ASSERT_TRUE(IXX11::waitFor([&] { return editor && editor->toPlainText() == expected; }))
                << (editor ? editor->toPlainText().toStdString() : "no editor");
            EXPECT_TRUE(IXToolManager::sharedManager()->currentTool()) << "Alt+Return ended the title";
            continue;
        }
        // Either the title ends, or (the fault) the key went into it.
        IXX11::key(QString::fromUtf8(c.end));
        ASSERT_TRUE(IXX11::waitFor([&] { return !titleEditor() || (editor && editor->toPlainText() != expected); }));
        EXPECT_EQ(shown->title(), expected);
        EXPECT_FALSE(IXToolManager::sharedManager()->currentTool());
        if (titleEditor()) IXX11::key(QStringLiteral("Escape"));
    }
}

// On a server without a window manager a click on the map's window, handed the keyboard while an
// application-modal progress panel ran over it (as Pack and Go's does), left that window deaf
// once the panel went: the X keyboard was already on it, so the server told the program
// nothing, and the program still counted no window active, so no shortcut worked.
TEST_F(X11ModalKeyboardTest, AWindowHandedTheKeyboardUnderAProgressPanelTakesItsKeysWhenThePanelGoes)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-progress-keys.ixd")));
    QWidget* window = controller->window();
    int triggered = 0;
    auto* probe = new QAction(window);
    probe->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    window->addAction(probe);
    QObject::connect(probe, &QAction::triggered, [&triggered] { ++triggered; });
    {
        UTProgressPanel progress(window);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.show();
        ASSERT_TRUE(giveKeyboard(&progress));
        ASSERT_TRUE(IXX11::waitFor([&progress] { return QApplication::activeWindow() == &progress; }));
        // The click on the map's window: the keyboard handed to it stays there.
        ASSERT_TRUE(giveKeyboard(window));
        IXX11::deliver();
        progress.hide();
    }
    ASSERT_TRUE(IXX11::waitFor([window] { return QApplication::activeWindow() == window; }))
        << "the active window is " << (QApplication::activeWindow() ? "another" : "none");
    // Typed to whatever holds the keyboard.
    IXX11::key(QStringLiteral("ctrl+shift+F12"));
    EXPECT_TRUE(IXX11::waitFor([&triggered] { return triggered == 1; })) << "the shortcut did not work";
    EXPECT_EQ(keyboardHolder(), idOf(window));
}

}  // namespace
