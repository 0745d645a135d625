// The application's catalog commands: "Media Browser" and "Reset Media Browser..." are
// offered only when the catalog window is installed, and then show the window, hide it, and
// reset the catalog after asking.
#include "DocumentViews/IXActionItem.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Application/IXMainMenu.h"
#include "IXMCMediaWindowTestSupport.h"
#include "MediaLibrary/IXMCMediaBrowser.h"
#include "TestSupport/TestPatience.h"

#include <QMenuBar>
#include <QTest>

namespace {

// Drives the two catalog commands through a filled menu bar and the action bridge, first with no
// browser installed and then with one. The fixture sets the shared application controller as
// delegate before it fills the bar; the test finds an entry by its title, asks the bridge whether
// it is enabled, and triggers it. The installed browser and the delegate outlive a single test, so
// teardown clears both before the base fixture is taken down.
class MediaCommandsTest : public MediaWindowTest {
protected:
    void SetUp() override
    {
        MediaWindowTest::SetUp();
        IXApplication::instance()->setDelegate(&IXAppController::sharedController());
        IXMainMenu::fillMenuBar(&bar);
    }
    void TearDown() override
    {
        // The browser was a local of the test body and is already destroyed here, so the installed
        // pointer must not stay for a later test.
        IXMediaBrowsing::install(nullptr);
        IXApplication::instance()->setDelegate(nullptr);
        MediaWindowTest::TearDown();
    }
    QAction* item(const char* title) { return menuItemTitled(bar.actions(), QString::fromUtf8(title)); }
    QMenuBar bar;
};

TEST_F(MediaCommandsTest, TheCommandsShowHideAndResetTheInstalledWindow)
{
    QAction* browser = item("Media Browser");
    QAction* reset = item("Reset Media Browser...");
    ASSERT_TRUE(browser && reset);
    EXPECT_FALSE(IXActionBridge::validate(browser)) << "no catalog window";
    EXPECT_FALSE(IXActionBridge::validate(reset));

    // Nothing else changes between the two rounds of validation, so the installed browser alone
    // enables both entries.
    IXMCMediaBrowser media(store.get());
    IXMediaBrowsing::install(&media);
    ASSERT_TRUE(IXActionBridge::validate(browser));
    ASSERT_TRUE(IXActionBridge::validate(reset));
    browser->trigger();
    QWidget* window = media.controller().window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
    browser->trigger();
    EXPECT_FALSE(window->isVisible()) << "a second time hides it";

    userCategory();
    const int before = int(store->itemsForParent(userArea().get()).size());
    media.controller().selectCategory(userArea().get());
    media.controller().perform(IXMCMediaController::Action::CreateCategory, userArea());
    ASSERT_EQ(store->itemsForParent(userArea().get()).size(), before + 1);
    // The answer is a button's index, and 0 is Reset.
    dialogs.alertAnswers = {0};
    reset->trigger();
    // The window was hidden before the reset, so the command itself brings it back.
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(store->itemsForParent(userArea().get()).isEmpty());
}

}  // namespace
