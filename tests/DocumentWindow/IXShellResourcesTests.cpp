// The help pages and pictures that ship with the program: every help anchor leads to an
// existing page and anchor, a Help item that opens nothing says so, and every shell picture
// exists at 1x and at twice the pixels.
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXHelpBook.h"
#include "IXShellTestSupport.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLResources.h"
#include "Platform/System/PLWorkspace.h"
#include "TestSupport/QStringPrinter.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray resource(const QString& name, const QString& folder)
{
    return readAll(PLResources::pathFor(name, folder));
}

void spinEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(IXShellResourcesTest, EveryHelpAnchorLeadsToAPageAndAnchor)
{
    const QJsonObject anchors = QJsonDocument::fromJson(resource(QStringLiteral("helpAnchors.json"), QStringLiteral("Strings"))).object();
    ASSERT_FALSE(anchors.isEmpty());
    for (int tag : {0, 1, 2, 3}) EXPECT_TRUE(anchors.contains(IXHelpBook::anchorForTag(tag))) << tag;
    EXPECT_EQ(IXHelpBook::anchorForTag(3), "Home");
    for (const QString& key : anchors.keys()) {
        SCOPED_TRACE(key.toStdString());
        const QUrl url = IXHelpBook::urlForAnchor(key);
        ASSERT_TRUE(url.isValid() && url.isLocalFile());
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(url.fragment()))) << url.toString().toStdString();
        // Links between pages stay inside the help folder and lead somewhere.
        static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)"));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_FALSE(resource(target, QStringLiteral("Help")).isEmpty()) << target.toStdString();
        }
    }
    EXPECT_EQ(IXHelpBook::urlForAnchor(QString()), IXHelpBook::urlForAnchor(QStringLiteral("Home")));
    EXPECT_FALSE(IXHelpBook::urlForAnchor(QStringLiteral("No such page")).isValid());
}

// The desktop's opener stands in as a script that notes the address it was given and ends
// with the status of the case (3: xdg-open found no program). A Help item alerts, with the
// page's address, exactly when the opener fails, whatever the platform plugin would say.
TEST(IXShellResourcesTest, AHelpItemThatOpensNothingSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shortcuts = IXHelpBook::urlForAnchor(QStringLiteral("Shortcuts")).toLocalFile();
    const QString home = IXHelpBook::addressFor(IXHelpBook::HomePageAddress).toDisplayString();
    const struct {
        const char* name;
        std::function<void(QAction&)> choose;
        const char* opener;  // the script's last command; null: no opener is installed
        QString opened;  // what the opener is given; empty: it is not run
        QString alertMessage;  // empty: no alert
    } cases[] = {
        {"a help page opened",
         [](QAction& item) { IXAppController::sharedController().helpForItem(&item); },
         "exit 0",
         shortcuts,
         {}},
        {"a help page with no program", [](QAction& item) { IXAppController::sharedController().helpForItem(&item); },
         "exit 3", shortcuts, QStringLiteral("No program is set up to open “%1”.").arg(shortcuts)},
        {"the home page with no program",
         [](QAction& item) { IXAppController::sharedController().gotoHomePage(&item); }, "exit 4", home,
         QStringLiteral("No program is set up to open “%1”.").arg(home)},
        {"no opener at all",
         [](QAction& item) { IXAppController::sharedController().helpForItem(&item); },
         nullptr,
         {},
         QStringLiteral("No program is set up to open “%1”.").arg(shortcuts)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString noted = folder.filePath(QString::fromLatin1(c.name));
        PLWorkspace::setOpener(c.opener ? QStringList {QStringLiteral("sh"), QStringLiteral("-c"),
                                                       QStringLiteral("printf %s \"$1\" > \"%1\"; %2")
                                                           .arg(noted, QString::fromLatin1(c.opener)),
                                                       QStringLiteral("opener")}
                                        : QStringList {folder.filePath(QStringLiteral("no-such-opener"))});
        FakeDialogs dialogs;
        dialogs.alertAnswers = {0};
        QAction item;
        item.setData(QStringLiteral("Shortcuts"));
        c.choose(item);
        // The answer comes when the opener ends; a success says nothing, so wait for the note.
        for (int turn = 0;
             turn < 200 && dialogs.alerts.isEmpty() && !(c.alertMessage.isEmpty() && QFile::exists(noted)); ++turn)
            spinEvents(50);
        if (c.alertMessage.isEmpty()) spinEvents(300);
        PLWorkspace::setOpener({});
        EXPECT_EQ(QString::fromUtf8(readAll(noted)), c.opened);
        if (c.alertMessage.isEmpty()) {
            EXPECT_TRUE(dialogs.alerts.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].title, "The help page could not be opened.");
        EXPECT_EQ(dialogs.alerts[0].message, c.alertMessage);
    }
    // A page that is not installed is said to be missing; no opener runs.
    FakeDialogs dialogs;
    dialogs.alertAnswers = {0};
    QAction item;
    item.setData(QStringLiteral("No such page"));
    IXAppController::sharedController().helpForItem(&item);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].message.startsWith(QStringLiteral("The help pages were not found")));
}

TEST(IXShellResourcesTest, WebAddressesComeFromTheTable)
{
    for (const QString& address : {IXHelpBook::HomePageAddress, IXHelpBook::SupportPageAddress}) {
        const QUrl url = IXHelpBook::addressFor(address);
        EXPECT_TRUE(url.isValid() && url.scheme() == QStringLiteral("https")) << address.toStdString();
        EXPECT_NE(PLLocalizedStrings::string(address, QStringLiteral("urls")), QString()) << address.toStdString();
    }
}

TEST(IXShellResourcesTest, ShellPicturesExistAtBothScales)
{
    struct Case {
        const char* name;
        QSize points;
    };
    const Case cases[] = {
        {"ix_splash", {560, 340}},           {"ix_ixd", {64, 64}},
        {"toolbar_fullscreen_on", {32, 32}}, {"toolbar_fullscreen_off", {32, 32}},
        {"ideaflux_app", {64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QImage normal = QImage::fromData(resource(name + QStringLiteral(".png"), QStringLiteral("Images")));
        const QImage doubled = QImage::fromData(resource(name + QStringLiteral("@2x.png"), QStringLiteral("Images")));
        ASSERT_FALSE(normal.isNull());
        ASSERT_FALSE(doubled.isNull());
        EXPECT_EQ(normal.size(), c.points);
        EXPECT_EQ(doubled.size(), c.points * 2);
        EXPECT_TRUE(normal.hasAlphaChannel());
        EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << "shaped, with see-through corners";
        // Drawn, not blank: many colours and mostly covered at the centre.
        QSet<QRgb> colours;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) colours.insert(normal.pixel(x, y));
        EXPECT_GT(colours.size(), 8);
        EXPECT_GT(qAlpha(normal.pixel(normal.width() / 2, normal.height() / 2)), 128);
    }
}

// The desktop's window lists and switchers show the windows' picture (_NET_WM_ICON on X11).
TEST(IXShellResourcesTest, TheWindowsCarryTheApplicationPicture)
{
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(64, 64)) && sizes.contains(QSize(128, 128)));
}

} // namespace
