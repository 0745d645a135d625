// The HTML preview, started as the program starts it (the probe first; as root the engine runs
// without its sandbox), sends nothing to a server on this machine: a page of the previewed site
// with a link to it that is clicked, a picture, a frame and a script's fetch from it, leaves the
// server without a request, and the page shown stays. On the X display of the X11 tests, as
// root and as an ordinary user (the offscreen runs skip).
#include "ExportPanels/HTMLPaneFixture.h"

#include "ExportPanels/IXHTMLPreviewModule.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "ExportPanels/IXWebEngineStart.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace HTMLPaneTest;

// A server on a port of 127.0.0.1 the system picks that notes every connection and the first
// line sent on it, answering each with a page of its own. It is served while the test's event
// loop turns.
class RecordingServer {
public:
    RecordingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_noted += QStringLiteral("connection");
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->canReadLine()) return;
                    m_noted += QString::fromLatin1(socket->readLine()).trimmed();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                                  "<html><body style='background: white'>outside</body></html>");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }
    // Every connection and request line it noted so far.
    const QStringList& noted() const { return m_noted; }

private:
    QTcpServer m_server;
    QStringList m_noted;
};

// A page of the site: a link over the whole page, a frame, and a script that shows a picture of
// the site, one of the server and one of a file outside the site, fetches from the server, and
// once they have settled and the page has been drawn reports how each went by going to
// SERVER/settled?<name>=loaded|refused... (an address the preview must refuse too).
constexpr const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><style>
html, body { margin: 0; height: 100%; background: rgb(200, 0, 200); }
#out { position: fixed; left: 0; top: 0; right: 0; bottom: 0; z-index: 1; }
iframe, img { width: 8px; height: 8px; border: 0; }
</style></head>
<body>
<a id="out" href="SERVER/clicked"></a>
<iframe src="SERVER/framed.htm"></iframe>
<script>
const results = {};
const picture = (name, source) => new Promise(done => {
  const img = new Image();
  img.onload = () => done(results[name] = 'loaded');
  img.onerror = () => done(results[name] = 'refused');
  img.src = source;
  document.body.appendChild(img);
});
const drawn = () => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));
Promise.all([
  picture('sitePicture', 'inside.png'),
  picture('serverPicture', 'SERVER/picture.png'),
  picture('outsidePicture', 'OUTSIDE'),
  fetch('SERVER/fetched').then(() => results.fetch = 'loaded', () => results.fetch = 'refused'),
  drawn(),
]).then(() => { location.href = 'SERVER/settled?' + new URLSearchParams(results); });
</script>
</body></html>
)HTML";

class X11HTMLPreviewStaysLocal : public HTMLPane {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the X display";
        HTMLPane::SetUp();
        // As the program does: the probe (the program itself) first, which as root lets the
        // engine run without its sandbox, then the view from the module.
        IXHTMLPreviewModule::install({QStringLiteral(IX_WEB_PREVIEW_MODULE_DIR)},
                                     {QStringLiteral(IX_PROGRAM), QLatin1String(IXWebEngineStart::ProbeArgument)});
    }
    void TearDown() override
    {
        HTMLPane::TearDown();
        IXHTMLPreviewView::installFactory({});
    }

    // The widget that takes the engine's mouse events: the focus proxy of the view in the
    // preview's place.
    QWidget* inputWidget() const
    {
        for (QWidget* widget : pane->previewView().widget()->findChildren<QWidget*>())
            if (widget->focusProxy() && widget->isVisible()) return widget->focusProxy();
        return nullptr;
    }
    // The share of the picture's pixels in the colour.
    static double shareOf(const QImage& picture, QRgb colour)
    {
        if (picture.isNull()) return 0;
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        qint64 count = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) count += (pixels.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return double(count) / double(qint64(pixels.width()) * pixels.height());
    }
};

}  // namespace

TEST_F(X11HTMLPreviewStaysLocal, NothingOfAPageOfTheSiteReachesAServerOfThisMachine)
{
    RecordingServer server;
    ASSERT_TRUE(server.listen()) << "no server";
    const QString outside = m_home.filePath(QStringLiteral("outside.png"));
    const QByteArray picture = WordFixture::png(20, 20, Qt::red);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(outside, picture));

    open();
    QList<QUrl> refused;
    pane->previewView().setRefusedHandler([&refused](const QUrl& url) { refused += url; });
    pane->showTab(QStringLiteral("preview"));
    // The probe, then the engine's first page: seconds, more on a busy machine.
    ASSERT_TRUE(waitFor([this] { return pane->loadedCount() > 0; })) << "the preview did not load";
    ASSERT_TRUE(pane->previewError().isEmpty()) << pane->previewError().toStdString();
    ASSERT_FALSE(pane->previewView().picture().isNull()) << "the web engine did not start as this user";

    // The page and a picture beside the site's own page.
    const QString site = folders().previewFolder();
    ASSERT_TRUE(QFile::exists(site + QStringLiteral("/index.htm")));
    ASSERT_TRUE(write(site + QStringLiteral("/inside.png"), picture));
    QString page = QString::fromLatin1(kPage);
    page.replace(QLatin1String("SERVER/"), server.url({}))
        .replace(QLatin1String("OUTSIDE"), QUrl::fromLocalFile(outside).toString());
    ASSERT_TRUE(write(site + QStringLiteral("/outward.htm"), page.toUtf8()));
    const int loadedBefore = pane->loadedCount();
    pane->previewView().loadPage(QUrl::fromLocalFile(site + QStringLiteral("/outward.htm")));
    ASSERT_TRUE(waitFor([&] { return pane->loadedCount() > loadedBefore; })) << "the page did not load";

    const auto refusedAt = [&refused, &server](const QString& path) {
        for (const QUrl& url : refused)
            if (url.toString(QUrl::RemoveQuery) == server.url(path)) return true;
        return false;
    };
    // A user's click on the link once the page is drawn; then the page's report, the frame and
    // the click refused, unless something reached the server first.
    const QRgb magenta = qRgb(200, 0, 200);
    ASSERT_TRUE(waitFor([&] {
        return shareOf(pane->previewView().picture(), magenta) > 0.5 || !server.noted().isEmpty();
    })) << "the page was not drawn";
    QWidget* input = inputWidget();
    ASSERT_TRUE(input) << "no view takes the mouse";
    const QPoint centre = input->rect().center();
    QTest::mouseMove(input, centre);
    QTest::mouseClick(input, Qt::LeftButton, {}, centre);
    waitFor([&] {
        return (refusedAt(QStringLiteral("settled")) && refusedAt(QStringLiteral("framed.htm"))
                && refusedAt(QStringLiteral("clicked")))
            || !server.noted().isEmpty();
    });
    const QImage shown = pane->previewView().picture();
    IXSavedRenders::save(shown, QStringLiteral("html-preview-stays-local.png"));

    EXPECT_EQ(server.noted(), QStringList()) << "what reached the server";
    QStringList refusedAddresses;
    for (const QUrl& url : refused) refusedAddresses += url.toString();
    EXPECT_TRUE(refusedAt(QStringLiteral("framed.htm")) && refusedAt(QStringLiteral("clicked")))
        << qPrintable(refusedAddresses.join(QLatin1Char(' ')));
    EXPECT_GT(shareOf(shown, magenta), 0.5) << "the page shown stays";
    QVariantMap results;
    for (const QUrl& url : refused)
        if (url.toString(QUrl::RemoveQuery) == server.url(QStringLiteral("settled")))
            for (const auto& [name, value] : QUrlQuery(url).queryItems()) results.insert(name, value);
    const QVariantMap expected {{QStringLiteral("sitePicture"), QStringLiteral("loaded")},
                                {QStringLiteral("serverPicture"), QStringLiteral("refused")},
                                {QStringLiteral("outsidePicture"), QStringLiteral("refused")},
                                {QStringLiteral("fetch"), QStringLiteral("refused")}};
    EXPECT_EQ(results, expected);
}
