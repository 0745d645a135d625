// The HTML pane's preview in the web engine's view, on the X display of the X11 tests (the
// offscreen runs skip): each shipped template's page is shown, a colour set in the pane shows
// in the page, a saved user template's thumbnail is a picture of the preview, Escape in the
// page cancels the export sheet and a link between pages is answered in the program's box. The
// pictures are kept beside headless Chromium's screenshots of the same page (IX_SAVE_RENDERS).
#include "ExportPanels/HTMLPaneFixture.h"

#include "DocumentWindow/IXX11TestSupport.h"
#include "ExportPanels/IXExportPanel.h"
#include "ExportPanels/IXExportTypes.h"
#include "ExportPanels/IXHTMLOptionControls.h"
#include "ExportPanels/IXHTMLPreviewModule.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "Platform/Drawing/PLColor.h"
#include "Platform/XML/PLXMLSchemaValidator.h"
#include "TestSupport/IXSavedRenders.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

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
        // The new template's page, without the colour chosen for the one before: until its first
        // frame the view may still show (a frame of) the page before.
        const QColor magenta(200, 0, 200);
        ASSERT_TRUE(waitForPicture(previous, [&](const QImage& picture) { return shareOf(picture, magenta) < 0.05; }))
            << "the page was never drawn";
        IXSavedRenders::save(shown, QStringLiteral("html-preview-%1.png").arg(kShipped[i]));
        keepChromiumScreenshot(folders().previewFolder() + QStringLiteral("/index.htm"), shown.size(),
                               QStringLiteral("html-preview-%1-chromium.png").arg(kShipped[i]));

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

// The preview in the export sheet of a document window, as the program shows it, and the
// window closed afterwards while another stays: the engine draws in software and our windows
// stay plain ones, so closing a window takes apart no OpenGL context or surface of the system's
// OpenGL (whose software renderer on an X server without a graphics processor crashed there).
TEST_F(X11HTMLPreview, AWindowThatShowedThePreviewStaysAPlainWindowAndCloses)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    auto* window = new QWidget;
    window->resize(800, 600);
    window->show();
    auto* sheet = new QDialog(window);
    auto* column = new QVBoxLayout(sheet);
    open();
    column->addWidget(pane->exportView());
    sheet->open();
    ASSERT_TRUE(showPreview(0));
    ASSERT_TRUE(waitForPicture({})) << "the page was never drawn";
    for (QWidget* shown : {window, static_cast<QWidget*>(sheet)}) {
        ASSERT_TRUE(shown->windowHandle());
        EXPECT_EQ(shown->windowHandle()->surfaceType(), QSurface::RasterSurface);
    }

    // Closed as a document window closes: the sheet hidden, then the window with the sheet and
    // the pane's view in it; the pane goes after them.
    const QPointer<QWidget> view = pane->exportView();
    sheet->hide();
    delete window;
    EXPECT_FALSE(view);
    pane.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.isVisible());
}

// The export sheet showing the HTML pane, whose preview took the keys from a click in the page:
// Escape cancels the sheet there as anywhere else in it.
TEST_F(X11HTMLPreview, EscapeCancelsTheExportSheetWhileThePreviewHasTheKeys)
{
    if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    QWidget window;
    window.resize(900, 700);
    window.show();
    open();
    auto* sheet = new IXExportPanel(&window);
    sheet->setPaneMaker([this](int type) { return type == IXExportTypes::HTML ? pane->exportView() : nullptr; });
    sheet->setTypes({IXExportTypes::HTML});
    sheet->selectType(IXExportTypes::HTML);
    sheet->open();
    ASSERT_TRUE(showPreview(0)) << "the page did not load";
    ASSERT_TRUE(waitForPicture({})) << "the page was never drawn";
    QSignalSpy rejected(sheet, &QDialog::rejected);
    // A click beside the page's links, in its bottom right corner.
    QWidget* page = pane->previewView().widget();
    IXX11::click(page, QPoint(page->width() - 8, page->height() - 8));
    ASSERT_TRUE(IXX11::waitFor([page] {
        QWidget* focus = QApplication::focusWidget();
        return focus && page->isAncestorOf(focus) && focus->window()->isActiveWindow();
    })) << "the page did not take the keys";
    IXX11::key(QStringLiteral("Escape"));
    EXPECT_TRUE(IXX11::waitFor([sheet] { return !sheet->isVisible(); }));
    EXPECT_EQ(rejected.size(), 1);
}

// A link between the preview's pages, clicked: a box of the program's own says that links are
// not followed, titled with the program's name and not with the page's file address.
TEST_F(X11HTMLPreview, APreviewLinkIsAnsweredInABoxOfTheProgramsOwn)
{
    if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    open();
    ASSERT_TRUE(showPreview(0)) << "the page did not load";
    // The page's links to the other pages laid over the whole page: a click anywhere is on one.
    const QString index = folders().previewFolder() + QStringLiteral("/index.htm");
    QFile file(index);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString page = QString::fromUtf8(file.readAll());
    file.close();
    ASSERT_TRUE(page.contains(QLatin1String("javascript:alert("))) << "the preview has no link to another page";
    const qsizetype head = page.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    ASSERT_GE(head, 0);
    page.insert(head, QStringLiteral("<style>a[href^='javascript:'] { position: fixed !important; left: 0 !important;"
                                     " top: 0 !important; width: 100% !important; height: 100% !important;"
                                     " z-index: 2147483647; }</style>"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(page.toUtf8());
    file.close();
    const int loaded = pane->loadedCount();
    pane->previewView().loadPage(QUrl::fromLocalFile(index));
    ASSERT_TRUE(waitFor([&] { return pane->loadedCount() > loaded; })) << "the page did not load";
    ASSERT_TRUE(waitForPicture({})) << "the page was never drawn";

    // The boxes as a user sees them, each noted and closed as it shows.
    IXDialogs::install(nullptr);
    QString title;
    QString text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && title.isNull()) {
                title = box->windowTitle();
                text = box->text() + QLatin1Char('\n') + box->informativeText();
                box->done(0);
            }
    });
    watch.start(20);
    IXX11::click(pane->previewView().widget());
    const bool boxShown = IXX11::waitFor([&] { return !title.isNull(); });
    watch.stop();
    IXDialogs::install(&dialogs);
    ASSERT_TRUE(boxShown) << "the click showed no box";
    EXPECT_EQ(title, QGuiApplication::applicationDisplayName());
    EXPECT_FALSE(title.contains(QLatin1String("file:"))) << title.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Links are not followed in the preview.\nExport the site to follow them.")))
        << text.toStdString();
}

// Maps read on worker threads (each checked against its schema, as an opening does) while the
// main thread shows preview pages, lets them go and writes the settings, as a session does: the
// engine's own deletes while its pages go must leave the heap sound for the readers (under the
// sanitizers, any report fails it).
TEST_F(X11HTMLPreview, MapsAreReadOnThreadsWhilePreviewPagesComeAndGo)
{
    QByteArray contents
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" uid=\"0F1E2D3C4B5A69788796A5B4C3D2E1F0\" "
          "version=\"1\" revision=\"1\" xsi:noNamespaceSchemaLocation=\"contents.xsd\">";
    int uid = 0;
    const auto branch = [&uid](int level) {
        const QByteArray number = QByteArray::number(++uid);
        return QByteArray("<branch uid=\"B") + number.rightJustified(31, '0') + "\" level=\""
            + QByteArray::number(level) + "\"><title>Branch " + number + "</title>";
    };
    contents += branch(0);
    for (int group = 0; group < 40; ++group) {
        contents += branch(1);
        for (int item = 0; item < 50; ++item) contents += branch(2) + "</branch>";
        contents += "</branch>";
    }
    contents += "</branch></document>";
    PLError invalid;
    ASSERT_TRUE(PLXMLSchemaValidator::validate(QByteArrayView(contents), &invalid))
        << qPrintable(invalid.failureReason());

    std::atomic<bool> done = false;
    std::atomic<int> checks = 0;
    std::atomic<int> failures = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!done) {
                PLError error;
                if (!PLXMLSchemaValidator::validate(QByteArrayView(contents), &error)) ++failures;
                ++checks;
            }
        });
    }
    QSettings settings(m_home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        open();
        EXPECT_TRUE(showPreview(0)) << "the page did not load";
        EXPECT_TRUE(waitForPicture({})) << "the page was never drawn";
        settings.setValue(QStringLiteral("recent/%1").arg(round), contents.left(200));
        settings.sync();
        pane.reset();
        QCoreApplication::processEvents();
    }
    // Each reader has checked the map at least once meanwhile, whatever the pace.
    EXPECT_TRUE(waitFor([&] { return checks >= 3; }));
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(failures, 0);
}
