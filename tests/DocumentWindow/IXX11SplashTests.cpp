// The splash over a map's window on an X server without a window manager, where nobody hands
// the keyboard on when a window closes: a click on the splash, and keys typed while it is up
// and after it has faded, go through the X server (xdotool) and all reach the map. Offscreen
// the test is skipped; CTest runs it under a virtual X server as "X11.SplashFocus", beside
// "X11.SplashKeys", which tries the same in a start of the real program when its timing allows.
#include "IXMapToolsTestSupport.h"
#include "IXX11TestSupport.h"
#include "Platform/Core/PLRunLoop.h"
#include "TestSupport/TestPatience.h"

namespace {

class X11SplashTest : public MapToolsTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        MapToolsTest::SetUp();
    }
};

TEST_F(X11SplashTest, KeysTypedAfterAClickOnTheSplashReachTheMap)
{
    IXAppController& application = IXAppController::sharedController();
    application.showSplash();
    open();
    QWidget* window = controller->documentWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle(), TestPatience::Milliseconds));
    QWidget* splash = application.splashWindow();
    ASSERT_TRUE(splash && splash->isVisible());
    // On top, as a window manager keeps it.
    splash->raise();
    IXX11::deliver();
    context()->setSelection(IXSelection::selectionWithNode(branch(QStringLiteral("Second"))));

    IXX11::click(splash);
    IXX11::key(QStringLiteral("Return"));
    IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Early")});
    application.hideSplash();
    // The fade, and the first document's turn after it (which opens nothing beside this map).
    ASSERT_TRUE(IXX11::waitFor([&application] {
        return !application.splashWindow() && !PLRunLoop::isPending(&application, "openNewDocument");
    }));
    IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Late")});
    IXX11::key(QStringLiteral("Return"));

    EXPECT_TRUE(IXX11::waitFor([this] { return branch(QStringLiteral("EarlyLate")) != nullptr; }))
        << "the keys went elsewhere";
    EXPECT_EQ(QApplication::activeWindow(), window);
}

}  // namespace
