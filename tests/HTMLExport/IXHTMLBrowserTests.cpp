// A written site in a real browser: headless Chromium loads a harness page from a local HTTP
// server that drives the site's pages in a frame and writes what it found into its own page,
// read back with --dump-dom; and the home page of every shipped template as Chromium builds it.
#include "SiteTestSupport.h"

#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace SiteTest;

namespace {

// The harness: on the root page it clicks the expand button of a closed tree block (the block
// must show and the button take the collapse picture), then opens another page, where the
// cookie must reopen that block; then, on the site-map picture, the middle of three pages'
// areas must hit those areas, over drawn pixels. Results end up in <pre id="result">.
const char* const kHarness = R"(<!DOCTYPE html>
<html><body><pre id="result">running</pre>
<iframe id="frame" width="6000" height="4000"></iframe>
<script>
var found = [];
function finish() { document.getElementById('result').textContent = 'RESULT ' + found.join(' ') + ' END'; }
function open(address, then) {
  var frame = document.getElementById('frame');
  frame.onload = function() { setTimeout(function() { then(frame.contentDocument); }, 100); };
  frame.src = address;
}
function blockOf(button) { return button.ownerDocument.getElementById('block' + button.id.substring(6)); }
function siteMap() {
  open('_sitemap.htm', function(doc) {
    var picture = doc.querySelector('img[usemap]');
    if (!picture) { found.push('no-picture'); finish(); return; }
    var canvas = document.createElement('canvas');
    canvas.width = picture.naturalWidth;
    canvas.height = picture.naturalHeight;
    var context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    var background = context.getImageData(0, 0, 1, 1).data;
    var box = picture.getBoundingClientRect();
    ['Plan.htm', 'C%23.htm', 'Middle.htm'].forEach(function(page) {
      var area = Array.prototype.find.call(doc.querySelectorAll('area'), function(a) { return a.getAttribute('href') == page; });
      if (!area) { found.push(page + ':no-area'); return; }
      var c = area.coords.split(',').map(Number);
      var hit = doc.elementFromPoint(box.left + (c[0] + c[2]) / 2, box.top + (c[1] + c[3]) / 2);
      var pixels = context.getImageData(c[0], c[1], Math.max(1, c[2] - c[0]), Math.max(1, c[3] - c[1])).data;
      var drawn = 0;
      for (var i = 0; i < pixels.length; i += 4)
        if (Math.abs(pixels[i] - background[0]) + Math.abs(pixels[i + 1] - background[1]) + Math.abs(pixels[i + 2] - background[2]) > 60) ++drawn;
      found.push(page + ':' + (hit === area ? 'hit' : 'missed-' + (hit ? hit.tagName : 'nothing')) + ':' + (drawn > 0 ? 'drawn' : 'blank'));
    });
    finish();
  });
}
open('index.htm', function(doc) {
  var closed = Array.prototype.filter.call(doc.querySelectorAll('img[id^=button]'), function(b) {
    var block = blockOf(b);
    return block && block.style.display == 'none';
  });
  if (!closed.length) { found.push('no-closed-block'); finish(); return; }
  var button = closed[0];
  button.click();
  found.push('clicked=' + blockOf(button).style.display);
  found.push('picture=' + button.getAttribute('src'));
  open('C%23.htm', function(other) {
    var again = other.getElementById(button.id);
    found.push('elsewhere=' + (again ? blockOf(again).style.display : 'missing'));
    siteMap();
  });
});
</script></body></html>
)";

// Runs until finished or 120 s; its standard output.
QString run(QProcess& process, const QString& program, const QStringList& arguments)
{
    // The caller owns the process, so it can still read the error output after this returns.
    process.start(program, arguments);
    // A false result also covers a program that never started. After a kill the second wait lets
    // the process really end, so that its output is complete and the QProcess is not destroyed
    // while running.
    if (!process.waitForFinished(TestPatience::Milliseconds)) {
        process.kill();
        process.waitForFinished(TestPatience::Milliseconds);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Empty when no chromium is on the PATH, which the tests take as the sign to skip and not to fail.
QString chromiumOrEmpty()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// The profile lies below the given folder. Browsers that run at the same time need different
// parents, since Chromium does not share one profile between separate instances. Callers append
// their own switches and the address to the returned list.
QStringList headless(const QString& profileParent)
{
    return {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
            QStringLiteral("--user-data-dir=") + QDir(profileParent).filePath(QStringLiteral("profile"))};
}

}  // namespace

// The order matters: the site and the harness are written first, then the server is started and
// asked for its port, and only then can the browser be given an address. The server must stay up
// until the browser has ended, as the harness loads its pages one after another.
TEST(IXHTMLExportInBrowser, TreeButtonsCookieAndSiteMapAreasWork)
{
    const QString chromium = chromiumOrEmpty();
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const LoadedTemplate pageTemplate = templateFixture(3);  // a tree list on the left
    PLError error;
    const QString site = exportSite(map, pageTemplate, temporary.path(), false, &error);
    ASSERT_FALSE(site.isEmpty()) << error.failureReason().toStdString();
    // The harness is put into the site's folder so that it comes from the same origin as the
    // pages. Otherwise the browser would deny it the frame's document and the pixels of the
    // site-map picture.
    QFile harness(QDir(site).filePath(QStringLiteral("harness.htm")));
    ASSERT_TRUE(harness.open(QIODevice::WriteOnly));
    harness.write(kHarness);
    // Closing flushes the buffered text to disk before the server hands the file out.
    harness.close();

    // Cookies need a server: the site is served on a port the system picks. The server is
    // bound directly: http.server's command line looks up the host's name before it says its
    // port, a wait of its own. Its request log is silenced, as nobody drains that pipe.
    static const char* const kServer =
        "import functools, http.server, socketserver, sys\n"
        "class Quiet(http.server.SimpleHTTPRequestHandler):\n"
        "    def log_message(self, *arguments): pass\n"
        "handler = functools.partial(Quiet, directory=sys.argv[1])\n"
        "with socketserver.ThreadingTCPServer(('127.0.0.1', 0), handler) as server:\n"
        "    print('port', server.server_address[1], flush=True)\n"
        "    server.serve_forever()\n";
    QProcess server;
    // With the error channel merged in, a Python failure ends up in the greeting and so in the
    // message of the port assertion below.
    server.setProcessChannelMode(QProcess::MergedChannels);
    // The site follows the -c program as its first argument, which the script reads as
    // sys.argv[1]. With -u the port line is not held back in a buffer.
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromLatin1(kServer), site});
    ASSERT_TRUE(server.waitForStarted(TestPatience::Milliseconds));
    QString greeting;
    static const QRegularExpression portPattern(QStringLiteral("port (\\d+)"));
    // A loaded two-core machine can be slow to start Python.
    const QDeadlineTimer patience(TestPatience::Milliseconds);
    // Ends when the port has been seen, when the time is up, or when the server has died. The
    // greeting is collected and matched as a whole because the output may arrive in pieces.
    while (!portPattern.match(greeting).hasMatch() && !patience.hasExpired() && server.state() == QProcess::Running) {
        // The short wait keeps the deadline and the server's state checked about five times a
        // second even when nothing arrives.
        server.waitForReadyRead(200);
        greeting += QString::fromUtf8(server.readAll());
    }
    // Picks up what a server that ended early still left in the pipe, such as its error text.
    greeting += QString::fromUtf8(server.readAll());
    const QString port = portPattern.match(greeting).captured(1);
    ASSERT_FALSE(port.isEmpty()) << greeting.toStdString();

    QProcess browser;
    // Under a virtual time budget Chromium runs the page's timers on a simulated clock, here up to
    // 20 seconds, before it dumps the document. The harness needs that, as it goes through three
    // page loads with a 100 ms timeout after each.
    const QString dom = run(browser, chromium,
                            headless(temporary.path())
                                << QStringLiteral("--virtual-time-budget=20000") << QStringLiteral("--dump-dom")
                                << QStringLiteral("http://127.0.0.1:%1/harness.htm").arg(port));
    // The server is stopped before the assertions on the result, since a failed ASSERT leaves the
    // test at once.
    server.terminate();
    server.waitForFinished(TestPatience::Milliseconds);
    // The harness script contains the same two markers, but the pre element stands before it, so
    // once finish() has filled that element the first match is the result.
    static const QRegularExpression resultPattern(QStringLiteral("RESULT (.*) END"));
    // The entries are joined by blanks and contain none themselves: page names appear in their
    // percent-encoded form, such as C%23.htm for "C#".
    const QStringList found = resultPattern.match(dom).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(found.isEmpty()) << dom.left(2000).toStdString() << browser.readAllStandardError().left(2000).toStdString();

    // "block" is the display style of the tree block right after the click. The harness picked a
    // block whose style was "none".
    EXPECT_TRUE(found.contains(QStringLiteral("clicked=block"))) << found.join(' ').toStdString();
    const auto picture = std::find_if(found.cbegin(), found.cend(), [](const QString& s) { return s.startsWith(QLatin1String("picture=")); });
    // Must hold before the iterator is dereferenced below.
    ASSERT_NE(picture, found.cend());
    // Only the end is compared, as the picture's address may have a folder in front of the file
    // name.
    EXPECT_TRUE(picture->endsWith(QLatin1String("collapsebutton.png"))) << picture->toStdString();
    // Read on another page from the block with the same button id, so it shows that the open state
    // was carried over from the first page.
    EXPECT_TRUE(found.contains(QStringLiteral("elsewhere=block"))) << found.join(' ').toStdString();
    // An entry looks like "Plan.htm:hit:drawn". "hit" means that the element at the middle of the
    // area is the area itself; "drawn" means that at least one pixel inside differs from the
    // picture's top left pixel by more than 60, summed over red, green and blue.
    for (const char* page : {"Plan.htm", "C%23.htm", "Middle.htm"})
        EXPECT_TRUE(found.contains(QString::fromLatin1(page) + QStringLiteral(":hit:drawn"))) << found.join(' ').toStdString();
}

// Whatever the template, a visitor on the home page reaches every main branch by a link of
// the page itself, not only through the site map. Each home page is kept as a screenshot
// "site-home-<template>.png" among the saved renders.
TEST(IXHTMLExportInBrowser, EveryShippedHomePageLinksToEveryMainBranch)
{
    const QString chromium = chromiumOrEmpty();
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir temporary;
    Map map;
    map.root = branch(QStringLiteral("Garden"), nullptr);
    map.document->addRootBranch(map.root);
    const QStringList mainBranches {QStringLiteral("Soil"), QStringLiteral("Seeds"), QStringLiteral("Water"),
                                    QStringLiteral("Light"), QStringLiteral("Harvest")};
    // The inner call makes the main branch below the root and the outer one hangs a child below
    // that: "Soil" gets "Soil notes".
    for (const QString& title : mainBranches) branch(title + QStringLiteral(" notes"), branch(title, map.root));
    PLError error;
    const auto records = IXHTMLTemplateLibrary::predefinedTemplates(&error);
    ASSERT_FALSE(records.isEmpty()) << error.failureReason().toStdString();
    // One browser per site, all at once: each takes seconds to start.
    struct Visit {
        QString name;
        QString site;
        QString parent;
        // A QProcess can be neither copied nor moved. Held by pointer, it stays where it is while
        // its Visit moves into the vector, even though it is already running by then.
        std::unique_ptr<QProcess> browser = std::make_unique<QProcess>();
        // A file address is enough here, since this test relies on no cookies.
        QString home() const
        {
            return QUrl::fromLocalFile(QDir(site).filePath(QStringLiteral("index.htm"))).toString();
        }
    };
    // Declared after the temporary folder and so destroyed before it: if an ASSERT leaves the test
    // early, the QProcess destructors end the running browsers before their profiles and sites are
    // deleted.
    std::vector<Visit> visits;
    for (const auto& record : records) {
        auto loaded = IXHTMLTemplateLibrary::load(record, &error);
        ASSERT_TRUE(loaded) << record.name.toStdString() << ": " << error.failureReason().toStdString();
        // The pom is moved out, so loaded->pom must not be used after this line.
        LoadedTemplate pageTemplate {std::move(loaded->pom), loaded->generator};
        // A folder per template keeps the exported sites apart, and the browser profiles with
        // them.
        Visit visit {record.name, QString(), QDir(temporary.path()).filePath(record.name)};
        ASSERT_TRUE(QDir().mkpath(visit.parent));
        visit.site = exportSite(map, pageTemplate, visit.parent, false, &error);
        ASSERT_FALSE(visit.site.isEmpty()) << record.name.toStdString() << ": " << error.failureReason().toStdString();
        // start() does not wait, so this browser already works while the next template is loaded
        // and exported.
        visit.browser->start(chromium, headless(visit.parent) << QStringLiteral("--dump-dom") << visit.home());
        visits.push_back(std::move(visit));
    }
    for (Visit& visit : visits) {
        SCOPED_TRACE(visit.name.toStdString());
        if (!visit.browser->waitForFinished(TestPatience::Milliseconds)) visit.browser->kill();
        // After a kill this waits for the process to end; if the browser has already finished it
        // returns at once.
        visit.browser->waitForFinished();
        const QString dom = QString::fromUtf8(visit.browser->readAllStandardOutput());
        // The closing tag shows that a whole document was dumped, so that a browser that failed is
        // reported with its error output and not as a set of missing links.
        ASSERT_TRUE(dom.contains(QLatin1String("</html>"), Qt::CaseInsensitive))
            << visit.browser->readAllStandardError().toStdString();
        QStringList linked;
        // Double quotes are enough because Chromium writes attributes that way when it dumps the
        // document, however the template quoted them. The word boundary after "a" leaves out area
        // elements, so links of an image map do not count.
        static const QRegularExpression anchor(QStringLiteral("<a\\b[^>]*\\bhref=\"([^\"]*)\""),
                                               QRegularExpression::CaseInsensitiveOption);
        // The addresses are decoded so that they can be compared with plain file names.
        for (auto match = anchor.globalMatch(dom); match.hasNext();)
            linked.append(QUrl::fromPercentEncoding(match.next().captured(1).toUtf8()));
        for (const QString& title : mainBranches) {
            const QString page = title + QStringLiteral(".htm");
            // Two separate conditions: the page was written, and the home page links to it by
            // exactly that relative name, for example "Soil.htm".
            EXPECT_TRUE(QFileInfo::exists(QDir(visit.site).filePath(page))) << page.toStdString();
            EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " in " << linked.join(' ').toStdString();
        }
        if (IXSavedRenders::enabled()) {
            QDir().mkpath(IXSavedRenders::folder());
            QProcess shooter;
            // The profile folder is used a second time, which works because the visit's first
            // browser has ended by now.
            run(shooter, chromium,
                headless(visit.parent) << QStringLiteral("--hide-scrollbars") << QStringLiteral("--window-size=900,700")
                                       << QStringLiteral("--screenshot=")
                        + QDir(IXSavedRenders::folder()).filePath(QStringLiteral("site-home-%1.png").arg(visit.name))
                                       << visit.home());
        }
    }
}

// A main branch's title longer than the side tree is wide stays on one line that ends in an
// ellipsis within the bar, with the whole title as the link's tool tip: measured in the page as
// Chromium lays it out. A copy of the home page reports each tree link's box against the box
// that clips it.
TEST(IXHTMLExportInBrowser, LongTreeTitlesEndInAnEllipsisWithinTheBar)
{
    const QString chromium = chromiumOrEmpty();
    if (chromium.isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    QTemporaryDir temporary;
    const QString longTitle = QStringLiteral("Soil preparation before the first frost, with compost and mulch");
    Map map;
    map.root = branch(QStringLiteral("Garden"), nullptr);
    map.document->addRootBranch(map.root);
    // As well as the long title there is a short one, so the checks also see a link that need not
    // be cut.
    for (const QString& title : {longTitle, QStringLiteral("Seeds")}) branch(QStringLiteral("Notes"), branch(title, map.root));
    PLError error;
    const auto records = IXHTMLTemplateLibrary::predefinedTemplates(&error);
    // The template is found by the start of its name; the assertion below must hold before the
    // iterator is used.
    const auto dusk = std::find_if(records.cbegin(), records.cend(),
                                   [](const auto& record) { return record.name.startsWith(QLatin1String("Dusk")); });
    ASSERT_NE(dusk, records.cend());
    auto loaded = IXHTMLTemplateLibrary::load(*dusk, &error);
    ASSERT_TRUE(loaded) << error.failureReason().toStdString();
    LoadedTemplate pageTemplate {std::move(loaded->pom), loaded->generator};
    const QString site = exportSite(map, pageTemplate, temporary.path(), false, &error);
    ASSERT_FALSE(site.isEmpty()) << error.failureReason().toStdString();

    QFile home(QDir(site).filePath(QStringLiteral("index.htm")));
    ASSERT_TRUE(home.open(QIODevice::ReadOnly));
    QByteArray page = home.readAll();
    // For a link the script climbs its ancestors to the first one whose horizontal overflow is not
    // visible and takes that box's right edge as the limit, or the window's width if there is
    // none. Half a pixel is allowed for fractional layout. "cut" compares the width the text needs
    // with the width it has, and "lines" is the box height over the line height, so 36 over 18
    // would give 2. Non-breaking spaces become plain ones so that the text can equal the tool tip.
    static const char* const kProbe = R"(<pre id="probe">running</pre><script>
window.addEventListener('load', function() {
  var found = [];
  document.querySelectorAll('a[class^=foldertext_]').forEach(function(link) {
    var clip = link.parentElement;
    while (clip && getComputedStyle(clip).overflowX == 'visible') clip = clip.parentElement;
    var box = link.getBoundingClientRect(), edge = clip ? clip.getBoundingClientRect().right : window.innerWidth;
    var style = getComputedStyle(link);
    found.push(JSON.stringify({title: link.title, text: link.textContent.replace(/\u00a0/g, ' '),
      within: box.right <= edge + 0.5, cut: link.scrollWidth > link.clientWidth,
      ellipsis: style.textOverflow == 'ellipsis', lines: Math.round(box.height / parseFloat(style.lineHeight || box.height))}));
  });
  // The markers are put together here, so that the script's own text does not match them.
  document.getElementById('probe').textContent = '@@' + 'rows' + found.join('\n') + '@@' + 'end';
});
</script>)";
    // The replacement is case-sensitive, hence one call for each spelling of the tag. The probe
    // contains no closing body tag itself, so the second call cannot insert it again.
    page.replace("</body>", QByteArray(kProbe) + "</body>");
    page.replace("</BODY>", QByteArray(kProbe) + "</BODY>");
    // Stored beside the home page so that its relative links to styles and pictures still resolve.
    QFile probe(QDir(site).filePath(QStringLiteral("probe.htm")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write(page);
    // The file must be complete on disk before Chromium opens it by its file address.
    probe.close();

    QProcess browser;
    const QString address = QUrl::fromLocalFile(probe.fileName()).toString();
    const QString dom = run(browser, chromium,
                            headless(temporary.path()) << QStringLiteral("--window-size=1024,768")
                                                       << QStringLiteral("--dump-dom") << address);
    // The rows are separated by line breaks, which the dot has to match too, and the lazy group
    // stops at the first end marker.
    static const QRegularExpression rowsPattern(QStringLiteral("@@rows(.*?)@@end"),
                                                QRegularExpression::DotMatchesEverythingOption);
    const QStringList rows = rowsPattern.match(dom).captured(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(rows.isEmpty()) << dom.left(3000).toStdString();
    bool sawLong = false;
    for (const QString& row : rows) {
        SCOPED_TRACE(row.toStdString());
        // One row is one JSON object. Text that does not parse gives an empty object, whose
        // missing values read as false, so the checks of "within" and "ellipsis" fail for it.
        const QJsonObject entry = QJsonDocument::fromJson(row.toUtf8()).object();
        // An ellipsis changes only what is painted, and textContent still returns the whole title,
        // so the two can be compared even for a cut link.
        EXPECT_EQ(entry.value(QLatin1String("title")).toString(), entry.value(QLatin1String("text")).toString());
        EXPECT_TRUE(entry.value(QLatin1String("within")).toBool());
        EXPECT_TRUE(entry.value(QLatin1String("ellipsis")).toBool());
        EXPECT_LE(entry.value(QLatin1String("lines")).toInt(), 1);
        if (entry.value(QLatin1String("title")).toString() == longTitle) {
            sawLong = true;
            EXPECT_TRUE(entry.value(QLatin1String("cut")).toBool()) << "the long title is cut by its own box";
        }
    }
    // Without this the test could pass with the long title missing from the tree, as the check of
    // "cut" would never be reached.
    EXPECT_TRUE(sawLong);
    if (IXSavedRenders::enabled()) {
        QDir().mkpath(IXSavedRenders::folder());
        QProcess shooter;
        // Takes the untouched home page and not the probe copy, so the picture does not show the
        // probe's output. The profile is free again because run() has waited for the first
        // browser.
        run(shooter, chromium,
            headless(temporary.path()) << QStringLiteral("--hide-scrollbars") << QStringLiteral("--window-size=900,700")
                                       << QStringLiteral("--screenshot=")
                    + QDir(IXSavedRenders::folder()).filePath(QStringLiteral("site-long-tree-title.png"))
                                       << QUrl::fromLocalFile(home.fileName()).toString());
    }
}
