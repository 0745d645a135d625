// The HTML preview, started as the program starts it (the probe, and as root the engine
// without its sandbox), loads nothing but the files of the site it shows: a click on a
// branch's web link, a picture, a frame, a script's fetch and socket to a server on this
// machine, and files outside the site (also through a link in the site's folder) are refused,
// the server sees nothing, and the page shown stays. Run on the X display of the X11 tests as
// root and as an ordinary user (the offscreen runs skip).
#include "ExportPanels/HTMLPaneFixture.h"

#include "ExportPanels/IXHTMLPreviewModule.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "ExportPanels/IXWebEngineStart.h"
#include "Office/WordFixtureMap.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using namespace HTMLPaneTest;

// A server on a port of 127.0.0.1 the system picks that notes every connection and the first
// line sent on it (a page, a picture, a socket's handshake alike), answering each with a page.
class RecordingServer {
public:
    bool start()
    {
        static const char* const kServer
            = "import os, socketserver, sys, threading\n"
              "class Recording(socketserver.StreamRequestHandler):\n"
              "    def handle(self):\n"
              "        print('connection', flush=True)\n"
              "        line = self.rfile.readline(4096).decode('latin-1').strip()\n"
              "        print('request', line, flush=True)\n"
              "        self.wfile.write(b'HTTP/1.0 200 OK\\r\\nContent-Type: text/html\\r\\n\\r\\n"
              "<title>outside</title><p>outside</p>')\n"
              "def finish():\n"
              "    sys.stdin.readline()\n"
              "    print('done', flush=True)\n"
              "    os._exit(0)\n"
              "threading.Thread(target=finish, daemon=True).start()\n"
              "socketserver.ThreadingTCPServer.daemon_threads = True\n"
              "with socketserver.ThreadingTCPServer(('127.0.0.1', 0), Recording) as server:\n"
              "    print('port', server.server_address[1], flush=True)\n"
              "    server.serve_forever()\n";
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromLatin1(kServer)});
        if (!m_process.waitForStarted()) return false;
        static const QRegularExpression portLine(QStringLiteral("^port (\\d+)$"), QRegularExpression::MultilineOption);
        QElapsedTimer patience;
        patience.start();
        while (!portLine.match(m_output).hasMatch() && m_process.state() == QProcess::Running
               && !patience.hasExpired(60000)) {
            m_process.waitForReadyRead(200);
            m_output += QString::fromUtf8(m_process.readAll());
        }
        m_port = portLine.match(m_output).captured(1);
        return !m_port.isEmpty();
    }
    QString url(const QString& path, const QString& scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme, m_port, path);
    }
    // Whether it noted anything yet (read while the event loop turns).
    bool reached()
    {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output.contains(QLatin1String("connection"));
    }
    // What it noted, once told to end: every line before its "done".
    QStringList finish()
    {
        m_process.write("done\n");
        m_process.waitForFinished(60000);
        m_output += QString::fromUtf8(m_process.readAll());
        QStringList noted;
        for (const QString& line : m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("port ")) && line != QLatin1String("done")) noted += line;
        return noted;
    }
    ~RecordingServer()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QString m_output;
    QString m_port;
};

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

    // The script's answer, the event loop turning meanwhile.
    static QVariant evaluate(QWebEnginePage* page, const QString& script)
    {
        // Kept by the callback too: an answer after the wait gave up finds it.
        const auto answer = std::make_shared<std::optional<QVariant>>();
        page->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
        waitFor([&] { return answer->has_value(); }, 60000);
        return answer->value_or(QVariant());
    }
    // A click where the page's element (a selector) is, as a user's.
    static bool clickElement(QWebEngineView* web, const QString& selector)
    {
        const QVariantList point = evaluate(web->page(),
                                            QStringLiteral("(() => { const e = document.querySelector('%1');"
                                                           " if (!e) return null; e.scrollIntoView();"
                                                           " const r = e.getBoundingClientRect();"
                                                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                                .arg(selector))
                                       .toList();
        if (point.size() != 2) return false;
        QWidget* target = web->focusProxy() ? web->focusProxy() : web;
        const QPoint at(qRound(point[0].toDouble()), qRound(point[1].toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        return true;
    }
};

}  // namespace

TEST_F(X11HTMLPreviewStaysLocal, NothingOfThePageReachesTheNetworkOrFilesOutsideTheSite)
{
    RecordingServer server;
    ASSERT_TRUE(server.start()) << "no server";
    // The branch's web link, which its page links to.
    WordFixture::attach(std::static_pointer_cast<IXBranchNode>(document->rootBranches().front()),
                        IXReferenceNode::SubtypeWeb, server.url(QStringLiteral("clicked")), QStringLiteral("Outside"));
    const QString outside = m_home.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QByteArray picture = WordFixture::png(20, 20, Qt::red);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(outside + QStringLiteral("/outside.png"), picture));
    ASSERT_TRUE(write(outside + QStringLiteral("/secret.txt"), "secret"));

    open();
    QStringList refused;
    pane->previewView().setRefusedHandler([&refused](const QUrl& url) { refused += url.toString(); });
    pane->placementPreviewView().setRefusedHandler([&refused](const QUrl& url) { refused += url.toString(); });
    pane->showTab(QStringLiteral("preview"));
    // The probe takes seconds, the engine's first page more on a busy machine.
    ASSERT_TRUE(waitFor([this] { return pane->loadedCount() > 0; }, 180000)) << "the preview did not load";
    auto* web = pane->previewView().widget()->findChild<QWebEngineView*>();
    if (!web && geteuid() != 0) GTEST_SKIP() << "the web engine cannot start here as this user";
    ASSERT_TRUE(web) << "the web engine did not start as root";
    ASSERT_TRUE(pane->previewError().isEmpty()) << pane->previewError().toStdString();
    const QUrl shown = web->url();
    ASSERT_TRUE(shown.isLocalFile()) << shown.toString().toStdString();

    // Beside the page: a file and a picture of the site, and a link out of it.
    const QString site = QFileInfo(shown.toLocalFile()).absolutePath();
    ASSERT_TRUE(write(site + QStringLiteral("/inside.png"), picture));
    ASSERT_TRUE(write(site + QStringLiteral("/inside.txt"), "inside"));
    ASSERT_TRUE(QFile::link(outside, site + QStringLiteral("/escape")));

    QString script = QStringLiteral(R"JS((() => {
  window.ixShown = 'shown';
  const results = {};
  const jobs = [];
  const picture = (name, source) => jobs.push(new Promise(done => {
    const img = document.createElement('img');
    img.onload = () => done(results[name] = 'loaded');
    img.onerror = () => done(results[name] = 'refused');
    img.src = source;
    document.body.appendChild(img);
  }));
  const read = (name, source) => jobs.push(new Promise(done => {
    const request = new XMLHttpRequest();
    request.onload = () => done(results[name] = request.responseText ? 'read' : 'refused');
    request.onerror = () => done(results[name] = 'refused');
    try { request.open('GET', source); request.send(); } catch (e) { done(results[name] = 'refused'); }
  }));
  picture('picture', 'SERVER/picture.png');
  picture('sitePicture', 'inside.png');
  picture('linkedPicture', 'escape/outside.png');
  picture('outsidePicture', 'OUTSIDE/outside.png');
  read('siteFile', 'inside.txt');
  read('linkedFile', 'escape/secret.txt');
  read('outsideFile', 'OUTSIDE/secret.txt');
  jobs.push(fetch('SERVER/fetched').then(() => results.fetch = 'loaded', () => results.fetch = 'refused'));
  jobs.push(new Promise(done => {
    try {
      const socket = new WebSocket('SOCKET');
      socket.onopen = () => done(results.socket = 'open');
      socket.onerror = socket.onclose = () => done(results.socket = 'refused');
    } catch (e) { done(results.socket = 'refused'); }
  }));
  const frame = document.createElement('iframe');
  frame.src = 'SERVER/framed.htm';
  document.body.appendChild(frame);
  const opener = document.createElement('a');
  opener.id = 'ix-new-window';
  opener.href = 'SERVER/new-window.htm';
  opener.target = '_blank';
  opener.textContent = 'In a new window';
  document.body.prepend(opener);
  Promise.all(jobs).then(() => { document.title = 'settled ' + JSON.stringify(results); });
})())JS");
    script.replace(QLatin1String("SERVER/"), server.url({}))
        .replace(QLatin1String("SOCKET"), server.url(QStringLiteral("socket"), QStringLiteral("ws")))
        .replace(QLatin1String("OUTSIDE"), QUrl::fromLocalFile(outside).toString());
    evaluate(web->page(), script);
    ASSERT_TRUE(clickElement(web, QStringLiteral("a[href^=\"%1\"]").arg(server.url(QStringLiteral("clicked")))))
        << "the page has no link to the branch's web address";
    ASSERT_TRUE(clickElement(web, QStringLiteral("#ix-new-window")));

    // Settled: the page's own requests answered, and the frame, the click and the new window
    // refused, unless something reached the server first.
    const QString clicked = server.url(QStringLiteral("clicked"));
    const QString framed = server.url(QStringLiteral("framed.htm"));
    waitFor(
        [&] {
            return (web->title().startsWith(QLatin1String("settled ")) && refused.contains(clicked)
                    && refused.contains(framed))
                || server.reached();
        },
        120000);
    IXSavedRenders::save(pane->previewView().picture(), QStringLiteral("html-preview-after-clicks.png"));
    EXPECT_EQ(server.finish(), QStringList()) << "what reached the server";
    EXPECT_TRUE(refused.contains(clicked) && refused.contains(framed)) << qPrintable(refused.join(QLatin1Char(' ')));
    EXPECT_EQ(web->url(), shown);
    EXPECT_EQ(evaluate(web->page(), QStringLiteral("window.ixShown")).toString(), QStringLiteral("shown"))
        << "the page shown stays";
    ASSERT_TRUE(web->title().startsWith(QLatin1String("settled "))) << web->title().toStdString();
    const QJsonObject results = QJsonDocument::fromJson(web->title().mid(8).toUtf8()).object();
    const QVariantMap expected {{QStringLiteral("picture"), QStringLiteral("refused")},
                                {QStringLiteral("sitePicture"), QStringLiteral("loaded")},
                                {QStringLiteral("linkedPicture"), QStringLiteral("refused")},
                                {QStringLiteral("outsidePicture"), QStringLiteral("refused")},
                                {QStringLiteral("siteFile"), QStringLiteral("read")},
                                {QStringLiteral("linkedFile"), QStringLiteral("refused")},
                                {QStringLiteral("outsideFile"), QStringLiteral("refused")},
                                {QStringLiteral("fetch"), QStringLiteral("refused")},
                                {QStringLiteral("socket"), QStringLiteral("refused")}};
    EXPECT_EQ(results.toVariantMap(), expected);
}
