// The HTML pane's preview in the web engine's view, on the X display of the X11 tests (the
// offscreen runs skip): each shipped template's page is shown, a colour set in the pane shows
// in the page, and a saved user template's thumbnail is a picture of the preview. The
// pictures are kept beside headless Chromium's screenshots of the same page (IX_SAVE_RENDERS).
#include "ExportPanels/HTMLPaneFixture.h"

#include "ExportPanels/IXHTMLOptionControls.h"
#include "ExportPanels/IXHTMLPreviewModule.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "Platform/Drawing/PLColor.h"
#include "TestSupport/IXSavedRenders.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace HTMLPaneTest;

class X11HTMLPreview : public HTMLPane {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X display";
        // No graphics processor on the test display; the sandbox refuses to run as root.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        HTMLPane::SetUp();
        // As the program does: the view from the module, loaded on first use.
        IXHTMLPreviewModule::install({QStringLiteral(IX_WEB_PREVIEW_MODULE_DIR)});
    }
    void TearDown() override
    {
        HTMLPane::TearDown();
        IXHTMLPreviewView::installFactory({});
    }

    // Shows the customise tab and waits for the next page to load.
    bool showPreview(int loadedBefore)
    {
        pane->showTab(QStringLiteral("preview"));
        return waitFor([this, loadedBefore] { return pane->loadedCount() > loadedBefore; });
    }
    // Waits for the view to show a picture other than the one given, the same in two grabs in a
    // row (drawn whole), for which the test holds, if one is given: a page is loaded before its
    // first frame is drawn, and the view shows the page before until then. The last picture is
    // kept in shown.
    bool waitForPicture(QImage before, const std::function<bool(const QImage&)>& test = {})
    {
        QImage last;
        return waitFor([&] {
            shown = pane->previewView().picture();
            const bool settled = !shown.isNull() && shown == last;
            last = shown;
            return settled && shown != before && painted(shown) && (!test || test(shown));
        });
    }
    // Drawn: more than the one colour of an empty view.
    static bool painted(const QImage& picture)
    {
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                if (picture.pixel(x, y) != picture.pixel(0, 0)) return true;
        return false;
    }
    QImage shown;
    // The share of the picture's pixels within a little of the colour.
    static double shareOf(const QImage& picture, const QColor& color)
    {
        if (picture.isNull()) return 0;
        qint64 near = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) < 24)
                    ++near;
            }
        return double(near) / (double((picture.height() + 1) / 2) * double((picture.width() + 1) / 2));
    }
    // Headless Chromium's screenshot of the page, kept to be looked at beside the view's.
    static void keepChromiumScreenshot(const QString& page, const QSize& size, const QString& name)
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (!IXSavedRenders::enabled() || chromium.isEmpty()) return;
        QProcess process;
        QStringList arguments {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                               QStringLiteral("--screenshot=") + QDir(IXSavedRenders::folder()).filePath(name),
                               QStringLiteral("--window-size=%1,%2").arg(size.width()).arg(size.height()),
                               QUrl::fromLocalFile(page).toString()};
        if (geteuid() == 0) arguments.prepend(QStringLiteral("--no-sandbox"));
        process.start(chromium, arguments);
        process.waitForFinished(TestPatience::Milliseconds);
    }
};

}  // namespace

TEST_F(X11HTMLPreview, EachTemplatesPageShowsAndAChosenColourShowsInIt)
{
    open();
    for (int i = 0; i < kShipped.size(); ++i) {
        SCOPED_TRACE(kShipped[i].toStdString());
        pane->showTab(QStringLiteral("options"));
        clickItem(i);
        ASSERT_EQ(chosen(), kShipped[i]);
        const QImage previous = shown;
        ASSERT_TRUE(showPreview(pane->loadedCount())) << "the page did not load";
        EXPECT_TRUE(pane->previewError().isEmpty()) << pane->previewError().toStdString();
        ASSERT_TRUE(waitForPicture(previous)) << "the page was never drawn";
        IXSavedRenders::save(shown, QStringLiteral("html-preview-%1.png").arg(kShipped[i]));
        keepChromiumScreenshot(folders().previewFolder() + QStringLiteral("/index.htm"), shown.size(),
                               QStringLiteral("html-preview-%1-chromium.png").arg(kShipped[i]));

        const QColor magenta(200, 0, 200);
        const double before = shareOf(shown, magenta);
        const int loaded = pane->loadedCount();
        pane->optionControls().chooseColor(QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor"),
                                           PLColor::fromQColor(magenta));
        ASSERT_TRUE(waitFor([this, loaded] { return pane->loadedCount() > loaded; }));
        EXPECT_TRUE(waitForPicture(shown, [&](const QImage& picture) {
            return shareOf(picture, magenta) > before + 0.1;
        })) << "the content area did not turn magenta";
        IXSavedRenders::save(shown, QStringLiteral("html-preview-%1-magenta.png").arg(kShipped[i]));
    }
}

TEST_F(X11HTMLPreview, ASavedUserTemplatesThumbnailIsAPictureOfThePreview)
{
    open();
    pane->optionControls().chooseColor(QStringLiteral("HTMLTemplateOption_ContentAreaBackgroundColor"),
                                       PLColor::rgb(0, 0.7f, 0));
    ASSERT_TRUE(showPreview(0));
    ASSERT_TRUE(waitForPicture({}, [](const QImage& picture) { return shareOf(picture, QColor(0, 179, 0)) > 0.05; }))
        << "the preview never showed the green page";
    saveAs(QStringLiteral("Green"));
    const QImage thumbnail(folders().templatesFolder() + QStringLiteral("/Green_tn.jpg"));
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(236, 178));
    EXPECT_GT(shareOf(thumbnail, QColor(0, 179, 0)), 0.05);
    IXSavedRenders::save(thumbnail, QStringLiteral("html-user-thumbnail.png"));
}
