#include "SiteTestSupport.h"

#include "DocumentModel/IXLayoutNode.h"
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXHTMLNavigation.h"
#include "HTMLExport/IXHTMLSiteMap.h"
#include "HTMLExport/IXHTMLSiteNames.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPicture.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/UmaskScope.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace SiteTest;

TEST(IXHTMLSiteNames, NamesAreUniqueCutAndNeverTheSitesOwn)
{
    IXHTMLSiteNames names;
    const QString longStem = QString(200, QChar(0x00e9));  // two bytes each in UTF-8
    const struct {
        QString asked;
        QString given;
    } cases[] = {
        {QStringLiteral("index.htm"), QStringLiteral("index.htm")},
        {QStringLiteral("Plan.htm"), QStringLiteral("Plan.htm")},
        {QStringLiteral("Plan.htm"), QStringLiteral("Plan1.htm")},
        {QStringLiteral("Plan1.htm"), QStringLiteral("Plan11.htm")},
        {QStringLiteral("Plan.htm"), QStringLiteral("Plan2.htm")},
        {QStringLiteral(".htm"), QStringLiteral("untitled.htm")},
        {QStringLiteral(".htm"), QStringLiteral("untitled1.htm")},
        {QStringLiteral("."), QStringLiteral("untitled")},
        {QStringLiteral(".."), QStringLiteral("untitled1")},
        {QStringLiteral("_sitemap.htm"), QStringLiteral("_sitemap1.htm")},
        {QStringLiteral("blank.png"), QStringLiteral("blank1.png")},
        {QStringLiteral("img"), QStringLiteral("img1")},
        {QStringLiteral("plan.htm"), QStringLiteral("plan.htm")},
        {longStem + QStringLiteral(".htm"), QString(60, QChar(0x00e9)) + QStringLiteral(".htm")},
        {longStem + QStringLiteral(".htm"), QString(60, QChar(0x00e9)) + QStringLiteral("1.htm")},
    };
    for (const auto& c : cases) EXPECT_EQ(names.take(c.asked), c.given) << c.asked.toStdString();
    // A surrogate pair is never cut in half.
    const QString emoji = QString(59, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("bc");
    EXPECT_EQ(IXHTMLSiteNames::cleanStem(QString(59, QLatin1Char('a')) + emoji).toUtf8().size(), 118);
    // Many equal names cost a counter step each, not a search from 1.
    for (int i = 0; i < 20000; ++i) names.take(QStringLiteral("same.htm"));
    EXPECT_EQ(names.take(QStringLiteral("same.htm")), QStringLiteral("same20000.htm"));
}

TEST(IXHTMLHelper, EscapingAddressesAndIdentifiers)
{
    EXPECT_EQ(IXHTMLHelper::escaped(QStringLiteral("<b>&\"x'")), QStringLiteral("&lt;b&gt;&amp;&quot;x'"));
    EXPECT_EQ(IXHTMLHelper::localAddress(QStringLiteral("ixfiles/C#.htm")), QStringLiteral("ixfiles/C%23.htm"));
    EXPECT_EQ(IXHTMLHelper::localAddress(QStringLiteral("a b'\"%.htm")), QStringLiteral("a%20b%27%22%25.htm"));
    EXPECT_EQ(IXHTMLHelper::safeIdentifier(QStringLiteral("AB_9-z")), QStringLiteral("AB_9-z"));
    const QString quoted = IXHTMLHelper::safeIdentifier(QStringLiteral("a\"');alert(1)//"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+$")).match(quoted).hasMatch()) << quoted.toStdString();
    EXPECT_EQ(quoted, IXHTMLHelper::safeIdentifier(QStringLiteral("a\"');alert(1)//")));
    EXPECT_NE(quoted, IXHTMLHelper::safeIdentifier(QStringLiteral("a\"');alert(2)//")));
    EXPECT_NE(IXHTMLHelper::safeIdentifier(QString()), QString());
}

class IXHTMLExportSite : public testing::TestWithParam<int> {};

// Each template type: every local address resolves inside the folder, tidy finds no error,
// no text of the map becomes markup, the Part's names are given and excluded branches left out.
TEST_P(IXHTMLExportSite, EveryTemplateWritesASoundSite)
{
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const LoadedTemplate pageTemplate = templateFixture(GetParam());
    PLError error;
    const QString site = exportSite(map, pageTemplate, temporary.path(), false, &error);
    ASSERT_FALSE(site.isEmpty()) << error.failureReason().toStdString();

    QStringList names;
    for (const QString& page : pages(site)) names.append(QFileInfo(page).fileName());
    for (const char* expected : {"index.htm", "Plan.htm", "Plan1.htm", "one__two_three.htm", "C#.htm", "_sitemap1.htm",
                                 "sitemap.htm", "sitemap1.htm", "_sitemap.htm", "Middle.htm", "Deep__i_.htm"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected << " in " << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Hidden.htm")));
    EXPECT_FALSE(names.contains(QStringLiteral("Hidden_child.htm")));
    EXPECT_TRUE(names.contains(QString(120, QLatin1Char('w')) + QStringLiteral(".htm")));
    EXPECT_TRUE(names.contains(QString(60, QChar(0x00e9)) + QStringLiteral(".htm")));
    EXPECT_EQ(names.size(), 13);
    EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(QStringLiteral("obj_embed_functions.js"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(QStringLiteral("ixfiles/blank.png"))));

    EXPECT_EQ(unresolved(site), QStringList());
    for (const QString& page : pages(site)) {
        EXPECT_LT(tidyExitCode(page), 2) << page.toStdString();
        const QString text = readText(page);
        EXPECT_FALSE(text.contains(QLatin1String("<b>&\"x"))) << page.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("<script>alert('note')"))) << page.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("javascript:alert(document"))) << page.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("<--BKG_IMAGE-->"))) << page.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("src=\"\""))) << page.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Hidden child"))) << page.toStdString();
    }
    const QString deep = readText(QDir(site).filePath(QStringLiteral("Deep__i_.htm")));
    EXPECT_TRUE(deep.contains(QLatin1String("&lt;script&gt;alert('note')&lt;/script&gt;"))) << deep.toStdString();
    EXPECT_TRUE(deep.contains(QLatin1String("click &lt;me&gt;")));
    EXPECT_TRUE(deep.contains(QLatin1String("<td width=\"640\" height=\"480\"")));  // 800 x 600 fit into 640
    EXPECT_TRUE(deep.contains(QLatin1String("width=\"640\" height=\"480\"")));
    EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(QStringLiteral("read me#1.txt"))));
    EXPECT_TRUE(deep.contains(QLatin1String("href=\"read%20me%231.txt\""))) << deep.toStdString();
    const QString siteMap = readText(QDir(site).filePath(QStringLiteral("_sitemap.htm")));
    EXPECT_EQ(siteMap.count(QLatin1String("<area ")), 11);
}

INSTANTIATE_TEST_SUITE_P(Templates, IXHTMLExportSite, testing::Range(0, 5));

// The trail's one link definition grew with the long titles and kept that height for the pages
// written after them, in an order that changes from export to export.
TEST(IXHTMLExport, TrailLinksOfShortTitlesHaveOneHeightWhateverThePageOrder)
{
    const QRegularExpression height(QStringLiteral("<A [^>]*(?:HEIGHT: |height:)(\\d+)px"));
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir temporary;
        const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
        const QString site = exportSite(map, templateFixture(0), temporary.path());
        ASSERT_FALSE(site.isEmpty());
        QSet<int> heights;
        for (const QString& page : pages(site)) {
            const QString text = readText(page);
            const qsizetype start = text.indexOf(QLatin1String("<!-- Start of ContentArea -->"));
            const qsizetype end = text.indexOf(QLatin1String("</SPAN>"), start);
            if (start < 0 || end < 0) continue;
            const QString trail = text.mid(start, end - start);
            // The two long titles wrap: their own pages' trails are taller.
            if (trail.contains(QLatin1String("wwwwwwwwww")) || trail.contains(QString(10, QChar(0x00e9)))) continue;
            for (auto found = height.globalMatch(trail); found.hasNext();) heights.insert(found.next().captured(1).toInt());
        }
        EXPECT_EQ(heights.size(), 1) << "run " << run << ": " << QStringList([&] {
            QStringList list;
            for (int h : heights) list.append(QString::number(h));
            return list;
        }()).join(QLatin1Char(' ')).toStdString();
    }
}

TEST(IXHTMLExport, APreviewWritesTheRootPageOnlyWithAlertsForLinks)
{
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const LoadedTemplate pageTemplate = templateFixture(1);
    const QString site = exportSite(map, pageTemplate, temporary.path(), true);
    ASSERT_FALSE(site.isEmpty());
    EXPECT_EQ(pages(site), QStringList {QDir(site).filePath(QStringLiteral("index.htm"))});
    EXPECT_TRUE(readText(pages(site).first()).contains(QLatin1String("javascript:alert('")));
    EXPECT_EQ(unresolved(site), QStringList());
}

// A movie is embedded at its poster's size with the controls' 20 pixels below; one without a
// poster gets the controls alone.
TEST(IXHTMLExport, AMovieIsEmbeddedAtItsPostersSize)
{
    QTemporaryDir temporary;
    Map map;
    map.root = branch(QStringLiteral("Films"), nullptr);
    map.document->addRootBranch(map.root);
    // A still picture is a movie of one frame to the frame reader.
    const QString still = QDir(temporary.path()).filePath(QStringLiteral("still.mov"));
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    ASSERT_TRUE(frame.save(still, "PNG"));
    const QString junk = QDir(temporary.path()).filePath(QStringLiteral("junk.mov"));
    QFile junkFile(junk);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write("not a movie");
    junkFile.close();
    for (const QString& path : {still, junk}) {
        auto movie = std::make_shared<IXReferenceNode>();
        movie->setSubtype(IXReferenceNode::SubtypeVideo);
        movie->setTitle(QFileInfo(path).fileName());
        movie->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationFile, path));
        map.root->addReference(movie);
    }
    const QString site = exportSite(map, templateFixture(1), temporary.path());
    ASSERT_FALSE(site.isEmpty());
    const QString home = readText(QDir(site).filePath(QStringLiteral("index.htm")));
    EXPECT_TRUE(
        home.contains(QLatin1String("<embed width=\"64\" height=\"68\" autostart=\"false\" src=\"still.mov\">")))
        << home.toStdString();
    EXPECT_TRUE(
        home.contains(QLatin1String("<embed width=\"200\" height=\"20\" autostart=\"false\" src=\"junk.mov\">")))
        << home.toStdString();
}

// The steps before the pages (indexes, names, the site map) move the bar on, so that a long
// site map does not leave it empty; it never goes back and ends full.
TEST(IXHTMLExport, TheBarMovesThroughTheStepsBeforeThePagesAndEndsFull)
{
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const LoadedTemplate pageTemplate = templateFixture(0);
    IXHTMLExport htmlExport;
    htmlExport.setPageGenerator(pageTemplate.generator);
    IXHTMLSiteWriter writer(QDir(temporary.path()).filePath(QStringLiteral("out")));
    QList<double> fractions;
    QSet<double> beforePages;
    PLError error;
    ASSERT_TRUE(htmlExport.exportToHTML(
        nullptr, map.root, writer, false,
        [&](const QString& label, double fraction) {
            if (label.isEmpty()) beforePages.insert(fraction);
            fractions << fraction;
            return true;
        },
        &error))
        << qPrintable(error.failureReason());
    EXPECT_GE(beforePages.size(), 2);
    EXPECT_FALSE(beforePages.contains(0.0));
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_EQ(fractions.last(), 1.0);
}

// On a large map the indexes, the names and the site map each report several times as they
// go, the bar moving on within each; a cancel answered inside one of them ends the export at
// once with no site left.
TEST(IXHTMLExport, ALargeMapReportsWithinTheStepsBeforeThePagesAndStopsThere)
{
    QTemporaryDir temporary;
    Map map;
    map.root = branch(QStringLiteral("root"), nullptr);
    map.document->addRootBranch(map.root);
    constexpr int Wide = 50;
    constexpr int Deep = 70;
    for (int i = 0; i < Wide; ++i) {
        auto sub = branch(QStringLiteral("s%1").arg(i), map.root);
        for (int j = 0; j < Deep; ++j) branch(QStringLiteral("b%1").arg(j), sub);
    }
    const int reportsPerStep = (1 + Wide + Wide * Deep) / IXHTMLNavigation::ReportEvery;
    ASSERT_GE(reportsPerStep, 3);
    const LoadedTemplate pageTemplate = templateFixture(0);
    const QString target = QDir(temporary.path()).filePath(QStringLiteral("out"));
    // Reports before the first page (cancelled there), or up to the one cancelled.
    const auto run = [&](int cancelAt, QList<double>* fractions, PLError* error) {
        IXHTMLExport htmlExport;
        htmlExport.setPageGenerator(pageTemplate.generator);
        IXHTMLSiteWriter writer(target);
        return htmlExport.exportToHTML(
            nullptr, map.root, writer, false,
            [&](const QString& label, double fraction) {
                if (!label.isEmpty()) return false;
                *fractions << fraction;
                return fractions->size() != cancelAt;
            },
            error);
    };
    QList<double> beforePages;
    PLError error;
    ASSERT_FALSE(run(-1, &beforePages, &error));
    EXPECT_TRUE(std::is_sorted(beforePages.begin(), beforePages.end()));
    const QSet<double> distinct(beforePages.begin(), beforePages.end());
    // Indexes and names: each its reports and its end.
    EXPECT_GE(distinct.size(), 2 * (reportsPerStep + 1)) << beforePages.size();
    EXPECT_GT(beforePages.first(), 0.0);

    // Inside the indexes, inside the names.
    for (const int cancelAt : {2, reportsPerStep + 3}) {
        ASSERT_LT(cancelAt, beforePages.size());
        QList<double> fractions;
        PLError cancelled;
        EXPECT_FALSE(run(cancelAt, &fractions, &cancelled)) << cancelAt;
        EXPECT_EQ(cancelled.code(), UTProgressReport::cancelledError().code()) << cancelAt;
        EXPECT_EQ(fractions, beforePages.mid(0, cancelAt)) << cancelAt;
        EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << cancelAt;
    }
}

TEST(IXHTMLExport, ACancelledOrFailedExportLeavesNoFolder)
{
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const LoadedTemplate pageTemplate = templateFixture(3);
    const QString target = QDir(temporary.path()).filePath(QStringLiteral("out"));
    {
        IXHTMLExport htmlExport;
        htmlExport.setPageGenerator(pageTemplate.generator);
        IXHTMLSiteWriter writer(target);
        ASSERT_TRUE(writer.isValid());
        int calls = 0;
        PLError error;
        EXPECT_FALSE(htmlExport.exportToHTML(
            nullptr, map.root, writer, false, [&calls](const QString&, double) { return ++calls < 3; }, &error));
        EXPECT_EQ(error.code(), UTProgressReport::cancelledError().code());
        EXPECT_EQ(calls, 3);
    }
    const QStringList left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left, QStringList {QStringLiteral("files")});

    // A target that is not empty is refused; the writer's folder goes with it.
    QDir().mkpath(target);
    QFile(QDir(target).filePath(QStringLiteral("x"))).open(QIODevice::WriteOnly);
    {
        IXHTMLSiteWriter writer(target);
        ASSERT_TRUE(writer.writeFile(QStringLiteral("index.htm"), "x"));
        EXPECT_FALSE(writer.writeFile(QStringLiteral("../escape.htm"), "x"));
        QString problem;
        EXPECT_FALSE(writer.moveTo(target, &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QDir(temporary.path()).filePath(QStringLiteral("escape.htm"))));
}

// Files are written on a worker: more than the queue holds all arrive whole, in a site
// folder that others may read as they may any new folder; a failed write shows at finish and
// drops what follows it; a writer destroyed with files waiting leaves no folder.
TEST(IXHTMLSiteWriter, QueuedFilesArriveAndFailuresShowAtFinish)
{
    QTemporaryDir temporary;
    const QString target = QDir(temporary.path()).filePath(QStringLiteral("out"));
    const QByteArray megabyte(1 << 20, 'x');
    const int count = int(IXHTMLSiteWriter::QueueBytes / megabyte.size()) + 4;
    {
        const UmaskScope umask(022);
        IXHTMLSiteWriter writer(target);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(writer.writeFile(QStringLiteral("img/%1.png").arg(i), megabyte + QByteArray::number(i)));
        ASSERT_TRUE(writer.finish());
        QString problem;
        ASSERT_TRUE(writer.moveTo(target, &problem)) << problem.toStdString();
    }
    EXPECT_EQ(permissionBits(QFile::encodeName(target).constData()), 0755u);
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(target).filePath(QStringLiteral("img/%1.png").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(file.readAll(), megabyte + QByteArray::number(i)) << i;
    }
    QDir(target).removeRecursively();

    {
        IXHTMLSiteWriter writer(target);
        EXPECT_TRUE(writer.writeFile(QStringLiteral("a.htm"), "first"));
        EXPECT_TRUE(writer.writeFile(QStringLiteral("a.htm"), "second"));  // refused by the disk, later
        writer.writeFile(QStringLiteral("b.htm"), "after");
        EXPECT_FALSE(writer.finish());
        EXPECT_FALSE(writer.isValid());
        EXPECT_TRUE(writer.errorString().startsWith(QStringLiteral("a.htm: "))) << writer.errorString().toStdString();
        EXPECT_FALSE(writer.writeFile(QStringLiteral("c.htm"), "late"));
        const QDir folder(writer.folder());
        EXPECT_EQ(folder.entryList(QDir::Files), QStringList {QStringLiteral("a.htm")});
        QFile first(folder.filePath(QStringLiteral("a.htm")));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        EXPECT_EQ(first.readAll(), "first");
    }
    {
        IXHTMLSiteWriter writer(target);
        for (int i = 0; i < count; ++i) writer.writeFile(QStringLiteral("%1.htm").arg(i), megabyte);
    }
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The site map's areas stand over branch boxes: it is drawn in the layout shown when that is
// one of the three maps of boxes, else in the mind map.
TEST(IXHTMLSiteMap, IsDrawnInTheMapShownElseInTheMindMap)
{
    const auto node = std::make_shared<IXDocumentNode>();
    IXDocumentNode& document = *node;
    const QString boxes[] = {IXLayoutMindMapName, IXLayoutTopDownName, IXLayoutLeftRightName};
    for (const QString& name : boxes)
        EXPECT_EQ(IXHTMLSiteMap::layout(document, document.layoutForName(name))->layoutName(), name);
    const auto mindMap = document.layoutForName(IXLayoutMindMapName);
    EXPECT_EQ(IXHTMLSiteMap::layout(document, document.layoutForName(IXLayoutOutlineName)), mindMap);
    EXPECT_EQ(IXHTMLSiteMap::layout(document, document.layoutForName(IXLayoutTimelineName)), mindMap);
    EXPECT_EQ(IXHTMLSiteMap::layout(document, nullptr), mindMap);
}

// The whole-map picture drawn with a pause after each cell, in which another picture of the
// map is drawn (as the window repaints while a site map is drawn), is the one-call picture
// pixel for pixel, at full size and scaled down; a stop gives no picture.
TEST(IXHTMLSiteMap, APictureDrawnWithPausesIsTheOneCallPicture)
{
    IXStartupServices::install();
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    for (int i = 0; i < 40; ++i) branch(QStringLiteral("Branch %1").arg(i), i % 2 ? map.deep : map.root);
    IXDocumentOnlyController controller(map.document);
    const auto layout = map.document->layoutForName(IXLayoutMindMapName);
    IXLayoutContext context(&controller, layout.get());
    IXLayoutContext window(&controller, layout.get());
    context.performLayout();
    const PLRect area = IXMapPicture::wholeMapArea(context);
    for (const float scale : {1.0f, 0.37f}) {
        const QImage whole = IXMapPicture::draw(context, area, scale);
        ASSERT_FALSE(whole.isNull());
        int asked = 0;
        const QImage paused = IXMapPicture::draw(context, area, scale, [&] {
            if (++asked % 10 == 1) EXPECT_FALSE(IXMapPicture::draw(window, area, 0.5f).isNull());
            return true;
        });
        EXPECT_GT(asked, 40);
        EXPECT_EQ(paused, whole) << "scale " << scale;
    }
    int asked = 0;
    EXPECT_TRUE(IXMapPicture::draw(context, area, 1.0f, [&asked] { return ++asked < 5; }).isNull());
    EXPECT_EQ(asked, 5);
}
