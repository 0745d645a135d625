/*
 * Exports maps built in memory to PowerPoint and reads the package back, without outside programs.
 * Most tests build a Map, lay changes over the shipped defaults with options() and pass both to
 * exported(), whose package is then examined through slidesOf(), jumpTargets() and XPath. Tests of
 * errors, cancelling or output devices call exportToPowerPoint directly, as they need its error,
 * progress or device argument. Expected slide numbers depend on the map slide: from a template
 * without slides it becomes slide1.xml and moves the root to slide2.xml. Positions are in EMU,
 * 12,700 to a point.
 */
#include "PowerPointFixtureMap.h"

#include "DocumentModel/IXPackageParts.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXOfficeResources.h"
#include "Office/IXPowerPointExport.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXPowerPointPackage.h"
#include "Office/IXPowerPointShapes.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/XML/PLXMLXPath.h"
#include "TestSupport/FullDevice.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace C = UTOfficeConstants;
using WordFixture::branch;

namespace {
// The changes replace shipped values of the same name and the rest stay as shipped. A test that
// counts slides should set ExportMapView itself unless it means to follow the default.
QVariantMap options(QVariantMap changes = {})
{
    QVariantMap set = IXPowerPointExportOptions::shippedDefaults();
    for (auto change = changes.constBegin(); change != changes.constEnd(); ++change)
        set.insert(change.key(), change.value());
    return set;
}

// Stands in for the drawing of the map: a plain yellow image of 200 by 100, whatever branch or
// size is asked for. It ignores the function that asks whether to go on, so a test of cancelling
// during the drawing needs a picture function of its own.
const IXPowerPointExport::MapPicture Picture = [](const std::shared_ptr<IXBranchNode>&, PLSize,
                                                  const std::function<bool()>&) {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    return image;
};

// Exports without a progress function and opens the bytes as a package. A failure is recorded here
// with its message and gives a null pointer, so callers assert the result before they use it.
std::unique_ptr<UTOfficePackage> exported(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& root,
                                          const QVariantMap& set)
{
    PLError error;
    const std::optional<QByteArray> bytes
        = IXPowerPointExport::exportToPowerPoint(document, root, set, Picture, {}, &error);
    EXPECT_TRUE(bytes) << error.localizedDescription().toStdString();
    return bytes ? UTOfficePackage::fromData(*bytes) : nullptr;
}

// The smallest map that can be exported, one document with one root. The members are initialised
// before the constructor's body runs, so both exist when the root is added.
struct Map {
    std::shared_ptr<IXDocumentNode> document = std::make_shared<IXDocumentNode>();
    std::shared_ptr<IXBranchNode> root = branch(QStringLiteral("Root"));
    Map() { document->addRootBranch(root); }
};

// The wrapper is a local that ends with this function, while the parts returned are used on. They
// are plain pointers, so the caller keeps the package alive for as long as it reads the slides.
QList<UTOfficePackagePart*> slidesOf(UTOfficePackage& package)
{
    IXPowerPointPackage run(package);
    return IXPowerPointPackage::slides(*run.presentationPart());
}

PLXMLElement shape(UTOfficePackagePart& slide, const QString& name)
{
    return IXPowerPointPackage::shapeNamed(slide.XMLPartDocument()->rootElement(), name);
}

// The jump targets of a slide's connection box.
QStringList jumpTargets(UTOfficePackagePart& slide)
{
    // The action in the query tells a jump between slides from a web link, which uses the same
    // element. Each id is resolved through this slide's own relationships, and the target comes
    // out relative to the slide's folder, as slide2.xml. The targets follow the order of the links
    // on the slide.
    QStringList targets;
    for (const PLXMLNode& node : PLXMLXPath::nodes(slide.XMLPartDocument()->rootElement(),
                                                   "//a:hlinkClick[@action = 'ppaction://hlinksldjump']/@r:id")
                                     .value_or(QList<PLXMLNode>()))
        targets << slide.relationshipForID(node.text())->targetPath();
    return targets;
}
}  // namespace

// Exports one map both ways and follows the child's connection to the root. Without the map slide
// the root is slide1.xml; with it the map is slide1.xml, the root slide2.xml and the child
// slide3.xml, so the jump has to name slide2.xml.
TEST(IXPowerPointExport, TheMapSlideLeadsAndJumpsCountIt)
{
    Map map;
    auto child = branch(QStringLiteral("Child"), map.root);
    auto up = child->addConnection();
    up->setTitle(QStringLiteral("up"));
    up->setTargetNode(map.root);
    for (const bool mapView : {false, true}) {
        auto package
            = exported(*map.document, map.root, options({{IXPowerPointExportOptions::ExportMapView.name, mapView}}));
        ASSERT_TRUE(package);
        const QList<UTOfficePackagePart*> slides = slidesOf(*package);
        ASSERT_EQ(slides.size(), mapView ? 3 : 2);
        // The child comes last in both rounds, so the same expression finds it whether there are
        // two slides or three.
        UTOfficePackagePart* childSlide = slides.last();
        EXPECT_EQ(jumpTargets(*childSlide), QStringList {mapView ? QStringLiteral("slide2.xml") : QStringLiteral("slide1.xml")});
        if (mapView) {
            // The name marks the slide as the map's, and the picture checked next has a fixed name
            // too.
            EXPECT_EQ(slides.first()->XMLPartDocument()->rootElement().firstChildElement("p:cSld").attribute("name"),
                      QStringLiteral("_IX_mindmap_"));
            const PLXMLElement picture
                = PLXMLXPath::lastNode(slides.first()->XMLPartDocument()->rootElement(),
                                       "//p:pic[p:nvPicPr/p:cNvPr/@name = 'IX__map__preview']")
                      .toElement();
            EXPECT_EQ(picture.firstChildElement("p:nvPicPr").firstChildElement("p:cNvPr").attribute("descr"),
                      QStringLiteral("Map preview"));
            EXPECT_TRUE(shape(*slides.first(), QStringLiteral("Map preview title")));
        }
    }
}

// Four comments float at the root, one more than the footer has columns, so the last has to start
// a second row and do without a placeholder slot of its own.
TEST(IXPowerPointExport, FloatingCommentsFillTheFooterGridAndTakeThePlaceholderSlots)
{
    Map map;
    for (int i = 0; i < 4; ++i) {
        auto comment = std::make_shared<IXCommentNode>();
        map.document->addComment(comment);
        comment->setTitle(QStringLiteral("Comment %1").arg(i));
        comment->setFloatingTargetNode(map.root);
    }
    auto package = exported(*map.document, map.root, options({{IXPowerPointExportOptions::ExportMapView.name, false}}));
    ASSERT_TRUE(package);
    UTOfficePackagePart* slide = slidesOf(*package).first();
    QList<PLXMLElement> comments;
    for (const PLXMLNode& node : PLXMLXPath::nodes(slide->XMLPartDocument()->rootElement(),
                                                   "//p:sp[contains(p:nvSpPr/p:cNvPr/@name, '_Comment_')]")
                                     .value_or(QList<PLXMLNode>()))
        comments << node.toElement();
    ASSERT_EQ(comments.size(), 4);
    QStringList indexes, columns, rows;
    for (const PLXMLElement& comment : comments) {
        indexes << comment.firstChildElement("p:nvSpPr").firstChildElement("p:nvPr").firstChildElement("p:ph").attribute("idx");
        // No bullet of the master's body: the comment is no list.
        EXPECT_TRUE(comment.firstChildElement("p:txBody").firstChildElement("a:lstStyle").firstChildElement("a:lvl1pPr")
                        .firstChildElement("a:buNone"));
        const PLXMLElement offset = comment.firstChildElement("p:spPr").firstChildElement("a:xfrm").firstChildElement("a:off");
        // A column is 2,541,600 wide, so dividing the offset by that and rounding gives the column
        // number even when the offset is a few units off: 5,083,200 gives 2.
        columns << QString::number(qRound(offset.attribute("x").toDouble() / 2541600));
        rows << offset.attribute("y");
    }
    // The first three comments take slots 1, 2 and 3 and the fourth uses 3 again. In the grid,
    // though, it goes back to column 0, one row further down.
    EXPECT_EQ(indexes, (QStringList {"1", "2", "3", "3"}));
    EXPECT_EQ(columns, (QStringList {"0", "1", "2", "0"}));
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0], rows[2]);
    // Rows are 255,600 apart, a little over 20 points. The tolerance of 2 allows for rounding to
    // whole units.
    EXPECT_NEAR(rows[3].toDouble() - rows[0].toDouble(), 255600, 2);
    // The tag: uid, offset, frame width and 10.
    const QString name = comments[0].firstChildElement("p:nvSpPr").firstChildElement("p:cNvPr").attribute("name");
    // The text before the first underscore counts as part 0, so IX is part 1, Comment part 3 and
    // the closing 10 part 7. The count of eight also shows that no value inside the name brings an
    // underscore with it, which would shift the parts behind it.
    const QStringList parts = name.split(QLatin1Char('_'));
    ASSERT_EQ(parts.size(), 8) << name.toStdString();
    EXPECT_EQ(parts[1], QStringLiteral("IX"));
    EXPECT_EQ(parts[3], QStringLiteral("Comment"));
    EXPECT_EQ(parts[7], QStringLiteral("10"));
    // The slot of the style sheet's footer is gone.
    EXPECT_FALSE(slide->XMLPartDocument()->rootElement().firstChildElement("p:cSld").firstChildElement("p:spTree")
                     .firstChildElement("slideFooterPlaceholder"));
}

// The smallest size in points any run of a note shape shows at: its size (18 points when it
// names none) times the shape's font scale.
double shownSize(const PLXMLElement& shape)
{
    const PLXMLElement body = shape.firstChildElement("p:txBody");
    const QString scale = body.firstChildElement("a:bodyPr").firstChildElement("a:normAutofit").attribute("fontScale");
    // A shape without runs keeps this huge start value, so a lower limit on the size says nothing
    // about a note whose text is missing.
    double smallest = 1e9;
    for (const PLXMLNode& run : PLXMLXPath::nodes(body, "a:p/a:r").value_or(QList<PLXMLNode>())) {
        const QString size = run.toElement().firstChildElement("a:rPr").attribute("sz");
        // Sizes are in hundredths of a point and the scale in thousandths of a percent. A run with
        // sz 1800 in a shape scaled to 50000 gives 18 times 0.5, which is 9 points.
        smallest = std::min(smallest, (size.isEmpty() ? 1800 : size.toDouble()) / 100);
    }
    return smallest * (scale.isEmpty() ? 100000 : scale.toDouble()) / 100000;
}

// Six notes fill the footer grid's two rows: on every shipped template and layout each box
// lies on the slide; the note too long for the room below it moves where the slide has room
// and stays readable, the others keep their places.
TEST(IXPowerPointExport, FooterRowsLieOnTheSlideAndNotesThatWouldRunOffShrink)
{
    using O = IXPowerPointExportOptions;
    QString longText;
    for (int line = 0; line < 8; ++line) longText += QStringLiteral("Line %1\n").arg(line);
    for (const QString& templateFile :
         {QStringLiteral("Blank.pptx"), QStringLiteral("Template 1_ppt.pptx"), QStringLiteral("Template 2_ppt.pptx")}) {
        for (const bool picture : {false, true}) {
            Map map;
            if (picture)
                map.root->addPicture()->addPictureData(WordFixture::png(40, 20, Qt::blue), QStringLiteral("p.png"));
            // Note 4 is the long one: it belongs in the middle column of the second row, where
            // eight lines do not fit above the slide's lower edge.
            for (int i = 0; i < 6; ++i)
                map.root->addTextnote()->setText(
                    PLAttributedString(i == 4 ? longText : QStringLiteral("Note %1").arg(i)));
            auto package = exported(*map.document, map.root,
                                    options({{O::ExportMapView.name, false}, {O::TemplateFile.name, templateFile}}));
            ASSERT_TRUE(package);
            const PLSize slideSize = IXPowerPointPackage(*package).slideSize();
            // Without the map slide the first slide is the root's, which bears the notes.
            UTOfficePackagePart* slide = slidesOf(*package).first();
            const auto notes = PLXMLXPath::nodes(slide->XMLPartDocument()->rootElement(),
                                                 "//p:sp[p:nvSpPr/p:cNvPr/@name = 'Branch notes']")
                                   .value_or(QList<PLXMLNode>());
            ASSERT_EQ(notes.size(), 6);
            QList<PLRect> boxes;
            for (const PLXMLNode& node : notes) {
                const PLRect box = IXPowerPointShapes::shapeRect(node.toElement());
                boxes << box;
                EXPECT_GE(box.minX(), 0);
                EXPECT_LE(box.maxX(), slideSize.width);
                EXPECT_LE(box.maxY(), slideSize.height) << templateFile.toStdString() << " " << picture;
                // Holds for the long note too: the place it moves to has room enough for the full
                // 18 points, so it is not scaled down.
                EXPECT_EQ(shownSize(node.toElement()), 18) << templateFile.toStdString() << " " << picture;
            }
            for (int i = 0; i < 6; ++i) {
                if (i == 4) continue;
                // Index modulo 3 gives the column and index divided by 3 the row. Note 5 is thus
                // expected at twice the column width and one row of 255,600 below the first.
                EXPECT_NEAR(boxes[i].minX(), (i % 3) * 2541600, 1) << i;
                EXPECT_NEAR(boxes[i].minY() - boxes[0].minY(), (i / 3) * 255600, 2) << i;
                EXPECT_FALSE(boxes[4].intersects(boxes[i])) << i;
            }
        }
    }
}

// A note of 500 characters on a leaf and one of 2,000 on a branch whose bullets fill the top of
// its slide: each moves off its footer box to where the slide has room, clear of the title,
// the bullets and the other footer items, at 9 points or more; a short note keeps its box.
TEST(IXPowerPointExport, LongNotesTakeTheSlidesFreeRoomAtAReadableSize)
{
    using O = IXPowerPointExportOptions;
    // Numbered words make a text whose parts all differ, with a line break after each thirtieth
    // word. It is built to 2,000 characters at least and each case takes the length it needs from
    // the front.
    QString words;
    for (int i = 0; words.size() < 2000; ++i) words += QStringLiteral("word%1 ").arg(i) + (i % 30 == 29 ? "\n" : "");
    // Both lengths run with and without bullets, because the bullets decide how much room is left
    // between the title and the footer.
    const struct {
        int length;
        bool bullets;
    } cases[] = {{500, false}, {2000, true}, {2000, false}, {500, true}};
    for (const auto& c : cases) {
        Map map;
        if (c.bullets)
            for (const char* title : {"First", "Second", "Third"}) branch(QLatin1String(title), map.root);
        // Order matters here: the long note is notes[0] below and would have the first footer
        // column, the short one is notes[1] with the second. The button is a third footer item
        // that the long note must not cover.
        map.root->addTextnote()->setText(PLAttributedString(words.left(c.length)));
        map.root->addTextnote()->setText(PLAttributedString(QStringLiteral("Short note")));
        WordFixture::attach(map.root, IXReferenceNode::SubtypeWeb, QStringLiteral("https://example.org"),
                            QStringLiteral("Button"))
            ->setHtmlShowAsButton(true);
        auto package = exported(*map.document, map.root, options({{O::ExportMapView.name, false}}));
        ASSERT_TRUE(package);
        const PLSize slideSize = IXPowerPointPackage(*package).slideSize();
        UTOfficePackagePart* slide = slidesOf(*package).first();
        const PLXMLElement root = slide->XMLPartDocument()->rootElement();
        const auto notes
            = PLXMLXPath::nodes(root, "//p:sp[p:nvSpPr/p:cNvPr/@name = 'Branch notes']").value_or(QList<PLXMLNode>());
        ASSERT_EQ(notes.size(), 2);
        const std::string variant = std::to_string(c.length) + (c.bullets ? " with bullets" : "");
        const PLRect footerBox = IXPowerPointShapes::shapeRect(notes[1].toElement());
        const auto buttons = PLXMLXPath::nodes(root, "//p:sp[starts-with(p:nvSpPr/p:cNvPr/@name, '_IX_Button')]")
                                 .value_or(QList<PLXMLNode>());
        ASSERT_EQ(buttons.size(), 1);
        const PLRect button = IXPowerPointShapes::shapeRect(buttons[0].toElement());
        const PLRect box = IXPowerPointShapes::shapeRect(notes[0].toElement());
        EXPECT_GE(shownSize(notes[0].toElement()), 9) << variant;
        EXPECT_GE(box.minX(), 0) << variant;
        EXPECT_LE(box.maxX(), slideSize.width) << variant;
        EXPECT_LE(box.maxY(), slideSize.height) << variant;
        // Below the title (its layout area ends at 1,143,000) and, with bullets, below them.
        EXPECT_GE(box.minY(), c.bullets ? 1188720 + 3 * 24 * 12700 : 1143000) << variant;
        EXPECT_FALSE(box.intersects(footerBox)) << variant;
        EXPECT_FALSE(box.intersects(button)) << variant;
        // The short note is in the second footer column, as ever.
        EXPECT_NEAR(footerBox.minX(), 2541600, 1) << variant;
        EXPECT_EQ(shownSize(notes[1].toElement()), 18) << variant;
    }
}

// Checks the addresses twice, first as the function returns them for a reference and then as they
// stand in the relationships of an exported slide.
TEST(IXPowerPointExport, LinksAreWholeAddresses)
{
    Map map;
    // Web and mail addresses pass unchanged. A path behind a bare file: gets the two slashes it
    // lacks and its space becomes %20, while an address that already has three slashes must not
    // get more.
    const struct {
        const char* target;
        const char* link;
    } cases[] = {
        {"https://example.org/a?b=1#c", "https://example.org/a?b=1#c"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"file:/srv/plans/a b.txt", "file:///srv/plans/a%20b.txt"},
        {"file:///srv/typed.txt", "file:///srv/typed.txt"},  // typed as a URL: three slashes, not five
    };
    for (const auto& c : cases) {
        const auto link = WordFixture::attach(map.root, IXReferenceNode::SubtypeWeb, QLatin1String(c.target),
                                              QStringLiteral("Link"));
        EXPECT_EQ(IXPowerPointExport::hyperlinkWithReferenceNode(*link), QLatin1String(c.link)) << c.target;
    }
    // Shown as buttons, a file path and a file URL lead to the same place.
    Map buttons;
    for (const char* target : {"file:/srv/plans/a.txt", "file:///srv/typed.txt"})
        WordFixture::attach(buttons.root, IXReferenceNode::SubtypeFile, QLatin1String(target), QStringLiteral("Open"))
            ->setHtmlShowAsButton(true);
    auto package = exported(*buttons.document, buttons.root, options());
    ASSERT_TRUE(package);
    // The root's slide is the last one whether or not the defaults put a map slide in front, as
    // this map has no other branch.
    UTOfficePackagePart* slide = slidesOf(*package).last();
    QStringList targets;
    for (const PLXMLNode& node :
         PLXMLXPath::nodes(slide->XMLPartDocument()->rootElement(),
                           "//p:sp[starts-with(p:nvSpPr/p:cNvPr/@name, '_IX_Button')]//a:hlinkClick/@r:id")
             .value_or(QList<PLXMLNode>()))
        targets << slide->relationshipForID(node.text())->targetPath();
    EXPECT_EQ(targets,
              QStringList({QStringLiteral("file:///srv/plans/a.txt"), QStringLiteral("file:///srv/typed.txt")}));
}

// The options are handed out by reference to the set the document keeps. The test changes a value
// through that reference and asks again, to show that the defaults are filled in only while the
// set is empty and do not undo a later change.
TEST(IXPowerPointExport, AnEmptyOptionSetIsFilledFromTheShippedDefaultsAndStays)
{
    Map map;
    QVariantMap& stored = IXPowerPointExport::exportOptions(*map.document);
    EXPECT_EQ(stored, IXPowerPointExportOptions::shippedDefaults());
    EXPECT_EQ(stored.value(IXPowerPointExportOptions::TemplateFile.name), QStringLiteral("Blank.pptx"));
    EXPECT_EQ(map.document->packageParts().optionsForName(QStringLiteral("export.powerpoint")), stored);
    stored.insert(IXPowerPointExportOptions::ExportMapView.name, false);
    EXPECT_FALSE(
        IXPowerPointExport::exportOptions(*map.document).value(IXPowerPointExportOptions::ExportMapView.name).toBool());
    // A missing key reads as off or 0.
    const QVariantMap empty;
    // An option set over an empty map stands for a document whose stored options lack a key.
    const IXOptionSet none(empty);
    EXPECT_FALSE(none.value(IXPowerPointExportOptions::ExportMapView));
    EXPECT_EQ(none.value(IXPowerPointExportOptions::PictureExportMethod), 0);
    EXPECT_EQ(IXPowerPointExportOptions::powerPointExportOptions().size(), 11);
}

// One branch has four connections: to a later slide, to another root, to a branch excluded from
// the export and to an earlier slide. The two that lead to slides become jumps and the other two
// leave one warning each.
TEST(IXPowerPointExport, ConnectionsOutsideTheExportWarnAndTheOthersStay)
{
    Map map;
    auto a = branch(QStringLiteral("A"), map.root);
    auto b = branch(QStringLiteral("B"), map.root);
    auto hidden = branch(QStringLiteral("Hidden"), map.root);
    hidden->setIncludeInExport(false);
    auto other = branch(QStringLiteral("Other root"));
    map.document->addRootBranch(other);
    const struct {
        std::shared_ptr<IXBranchNode> target;
        bool kept;
    } cases[] = {{b, true}, {other, false}, {hidden, false}, {map.root, true}};
    QList<std::shared_ptr<IXConnectionNode>> connections;
    for (const auto& c : cases) {
        auto connection = a->addConnection();
        // The title is what the check at the end uses to match a warning to its connection, so it
        // has to differ from case to case.
        connection->setTitle(QStringLiteral("to ") + c.target->title());
        connection->setTargetNode(c.target);
        connections << connection;
    }
    auto package = exported(*map.document, map.root, options({{IXPowerPointExportOptions::ExportMapView.name, false}}));
    ASSERT_TRUE(package);
    const QList<UTOfficePackagePart*> slides = slidesOf(*package);
    ASSERT_EQ(slides.size(), 3);  // the root, A and B; the hidden branch has none
    // The root is slide1.xml, A slide2.xml and B slide3.xml. The links on A follow the order of
    // its connections, with the two dropped ones leaving nothing between them.
    EXPECT_EQ(jumpTargets(*slides[1]), (QStringList {"slide3.xml", "slide1.xml"}));
    // The document keeps the warnings, naming the connections left out.
    QStringList warned;
    for (const auto& warning : map.document->warnings()) warned << warning->message();
    ASSERT_EQ(warned.size(), 2) << warned.join(QLatin1Char('\n')).toStdString();
    // The quotes around the title keep one title from matching as part of a longer one. A kept
    // connection must find no warning, a dropped one must find its own, which is why the emptiness
    // of the result is compared with kept.
    for (qsizetype i = 0; i < connections.size(); ++i)
        EXPECT_EQ(warned.filter(QLatin1Char('"') + connections[i]->title() + QLatin1Char('"')).isEmpty(), cases[i].kept)
            << i;
}

// A map of some thousands of branches is converted in parts while its slides are written
// (the first main branch in two ranges of its walk, the others together): the slides keep
// pre-order across the parts, an excluded branch leaves no gap (one of them first in a range),
// a jump reaches a slide of a later part, and Cancel between slides ends the export as
// cancelled.
TEST(IXPowerPointExport, ALargeMapsSlidesKeepPreOrderAndJumpsAcrossItsParts)
{
    Map map;
    QStringList expected {map.root->title()};
    std::shared_ptr<IXBranchNode> firstLeaf;
    std::shared_ptr<IXBranchNode> lastLeaf;
    // The expected titles are collected in the order the branches are made, parent before
    // children, which is the pre-order the slides must have. Three main branches with 1,100 leaves
    // each, less the four excluded, plus the root and the main branches make 3,300 slides.
    for (int m = 0; m < 3; ++m) {
        auto main = branch(QStringLiteral("M%1").arg(m), map.root);
        expected << main->title();
        for (int l = 0; l < 1100; ++l) {
            auto leaf = branch(QStringLiteral("M%1 L%2").arg(m).arg(l), main);
            // Leaf 7 is left out under each main branch, leaf 499 only under the first. Both are
            // skipped before the first and last leaf are noted, so the connection added below
            // joins two exported branches.
            if (l == 7 || (m == 0 && l == 499)) {
                leaf->setIncludeInExport(false);
                continue;
            }
            expected << leaf->title();
            if (!firstLeaf) firstLeaf = leaf;
            lastLeaf = leaf;
        }
    }
    firstLeaf->addConnection()->setTargetNode(lastLeaf);
    const QVariantMap set = options({{IXPowerPointExportOptions::ExportMapView.name, false},
                                     {IXPowerPointExportOptions::InsertEmptySlides.name, true}});
    auto package = exported(*map.document, map.root, set);
    ASSERT_TRUE(package);
    QStringList titles;
    // Reads the first run of the first shape on each slide, so the comparison also needs the title
    // to be the first shape there.
    for (UTOfficePackagePart* slide : slidesOf(*package))
        titles << slide->XMLPartDocument()
                      ->rootElement()
                      .firstChildElement("p:cSld")
                      .firstChildElement("p:spTree")
                      .firstChildElement("p:sp")
                      .firstChildElement("p:txBody")
                      .firstChildElement("a:p")
                      .firstChildElement("a:r")
                      .firstChildElement("a:t")
                      .text();
    EXPECT_EQ(titles, expected);
    // The root is slide 1, M0 slide 2 and M0 L0 slide 3, so the connection starts here. Its target
    // is the last slide, slide3300.xml, whose number must be known before that slide is written.
    UTOfficePackagePart* from = package->partForPath(QStringLiteral("/ppt/slides/slide3.xml"));
    ASSERT_TRUE(from);
    EXPECT_EQ(jumpTargets(*from), QStringList {QStringLiteral("slide%1.xml").arg(expected.size())});

    int reported = 0;
    // Labels that do not begin with "Slide " are let through without being counted. The 2,500th
    // slide report is answered with false, and the count staying at exactly 2,500 shows that no
    // slide is reported after that.
    const auto progress = [&reported](const QString& label, double) {
        return !label.startsWith(QLatin1String("Slide ")) || ++reported < 2500;
    };
    PLError error;
    EXPECT_FALSE(IXPowerPointExport::exportToPowerPoint(*map.document, map.root, set, Picture, progress, &error));
    EXPECT_EQ(reported, 2500);
    EXPECT_EQ(error.failureReason(), UTProgressReport::cancelledError().failureReason());
}

// Compares exports entry by entry. Two runs with threads show which entries differ by themselves,
// at most two, and the runs without threads must match in the others.
TEST(IXPowerPointExport, WithoutWorkerThreadsThePartsAreTheSame)
{
    // Enough branches for several parts of slides, the map slide's picture and the part queue.
    Map map;
    // Three main branches with 400 leaves, the root and the map slide make 1,205 slides, which is
    // why more than 1,200 entries are expected below.
    for (int m = 0; m < 3; ++m) {
        auto main = branch(QStringLiteral("M%1").arg(m), map.root);
        for (int l = 0; l < 400; ++l) branch(QStringLiteral("M%1 L%2").arg(m).arg(l), main);
    }
    const QVariantMap set = options({{IXPowerPointExportOptions::ExportMapView.name, true}});
    // Each entry's name and bytes, but for those two exports with threads differ in (dates).
    const auto parts = [&](const UTProgress& progress) {
        PLError error;
        const std::optional<QByteArray> bytes
            = IXPowerPointExport::exportToPowerPoint(*map.document, map.root, set, Picture, progress, &error);
        EXPECT_TRUE(bytes) << error.failureReason().toStdString();
        std::map<QString, QByteArray> entries;
        // A failed export is opened as empty data and ends as an empty result, which the size
        // checks then report. An entry that cannot be read gets a marker text, so it does not
        // vanish from the comparison.
        std::optional<UTZipArchive> archive = UTZipArchive::fromData(bytes.value_or(QByteArray()));
        if (archive)
            for (const UTZipArchiveItem& item : archive->items())
                entries[item.name()] = archive->dataByName(item.name(), nullptr).value_or("(unreadable)");
        return entries;
    };
    const auto threaded = parts({});
    ASSERT_GT(threaded.size(), 1200u);
    std::set<QString> dated;
    for (const auto& [name, bytes] : parts({}))
        if (threaded.at(name) != bytes) dated.insert(name);
    EXPECT_LE(dated.size(), 2u);
    // Stays in force until the end of the test, so the threaded exports it is compared with have
    // to be made before this line.
    const PLWorkers::RefusingThreads refusing;
    // The export is run alone both with a progress function and without one, since the two calls
    // may take different ways through the work.
    for (const bool asking : {false, true}) {
        const auto alone = parts(asking ? UTProgress([](const QString&, double) { return true; }) : UTProgress());
        ASSERT_EQ(alone.size(), threaded.size()) << asking;
        for (const auto& [name, bytes] : alone)
            if (!dated.contains(name)) EXPECT_TRUE(threaded.at(name) == bytes) << name.toStdString() << ", " << asking;
    }
}

// Exports a root whose only picture is its own, under different settings, and reads from the slide
// which picture was placed and which layout was chosen.
TEST(IXPowerPointExport, TheBranchPictureAsFirstAttachmentIsPlacedAsAnAttachedPicture)
{
    Map map;
    map.root->addPicture()->addPictureData(WordFixture::png(40, 20, Qt::blue), QStringLiteral("p.png"));
    // The same picture counts as an attachment with the values 1 and 2, and as the branch's own
    // image with 2 and 0. With the other two pairs there is no picture and the text layout is
    // used; a null description stands for that.
    const struct {
        int branchPictures;
        int method;
        const char* description;
        bool pictureLayout;
    } cases[] = {{1, 2, "_IX_Attachment", true}, {2, 0, "Branch image", true}, {1, 1, nullptr, false},
                 {0, 2, nullptr, false}};
    for (const auto& c : cases) {
        auto package = exported(*map.document, map.root,
                                options({{IXPowerPointExportOptions::ExportMapView.name, false},
                                         {IXPowerPointExportOptions::ExportBranchPictures.name, c.branchPictures},
                                         {IXPowerPointExportOptions::PictureExportMethod.name, c.method}}));
        ASSERT_TRUE(package);
        UTOfficePackagePart* slide = slidesOf(*package).first();
        const PLXMLElement picture
            = PLXMLXPath::lastNode(slide->XMLPartDocument()->rootElement(), "//p:pic").toElement();
        // Without a picture the query gives a null element, and reading on from it gives an empty
        // attribute, which equals the empty text expected in those cases.
        EXPECT_EQ(picture.firstChildElement("p:nvPicPr").firstChildElement("p:cNvPr").attribute("descr"),
                  c.description ? QString::fromLatin1(c.description) : QString())
            << c.branchPictures << c.method;
        const QString layout = IXPowerPointPackage::relatedPartOfType(*slide, C::RelationshipType_PPT_SlideLayout)
                                   ->XMLPartDocument()->rootElement().firstChildElement("p:cSld").attribute("name");
        EXPECT_EQ(layout, c.pictureLayout ? QStringLiteral("Ideaflux Picture") : QStringLiteral("Ideaflux Text"));
    }
}

// Only the choice of the template's path is tested here; no export is run. An empty path means
// refusal, and the error is looked at only then.
TEST(IXPowerPointExport, TheTemplateIsAListedOneOrTheDefaultOrASoundCustomFile)
{
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("mine.pptx"));
    QFile(IXOfficeResources::pathFor(QStringLiteral("Template 1_ppt.pptx"))).copy(small);
    const QString large = folder.filePath(QStringLiteral("large.pptx"));
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. Resizing gives the file
    // its length without a buffer of that size in the test.
    ASSERT_TRUE(big.resize(IXOfficeExportSupport::MaximumTemplateSize + 1));
    big.close();
    using O = IXPowerPointExportOptions;
    // A template name that is not on the list falls back to Blank.pptx, whether it is a path out
    // of the folder or another file's name. A custom file has no such fallback: too large, a
    // folder, an empty name or an endless device each give an error, so the user is not handed a
    // deck in a different design.
    const struct {
        QVariantMap set;
        QString fileName;
    } cases[] = {
        {{{O::TemplateFile.name, QStringLiteral("Template 2_ppt.pptx")}}, QStringLiteral("Template 2_ppt.pptx")},
        {{{O::TemplateFile.name, QStringLiteral("../../etc/passwd")}}, QStringLiteral("Blank.pptx")},
        {{{O::TemplateFile.name, QStringLiteral("OfficeExport.plist")}}, QStringLiteral("Blank.pptx")},
        {{}, QStringLiteral("Blank.pptx")},
        {{{O::UseCustomTemplate.name, true}, {O::CustomTemplateFile.name, small}}, QStringLiteral("mine.pptx")},
        {{{O::UseCustomTemplate.name, true}, {O::CustomTemplateFile.name, large}}, QString()},
        {{{O::UseCustomTemplate.name, true}, {O::CustomTemplateFile.name, folder.path()}}, QString()},
        {{{O::UseCustomTemplate.name, true}, {O::CustomTemplateFile.name, QString()}}, QString()},
        {{{O::UseCustomTemplate.name, true}, {O::CustomTemplateFile.name, QStringLiteral("/dev/zero")}}, QString()},
    };
    for (const auto& c : cases) {
        PLError error;
        const QString path = IXPowerPointExport::templatePath(c.set, &error);
        EXPECT_EQ(QFileInfo(path).fileName(), c.fileName)
            << c.set.value(O::CustomTemplateFile.name).toString().toStdString();
        if (c.fileName.isEmpty())
            EXPECT_TRUE(error.failureReason().startsWith(QLatin1String("Failed to open PowerPoint template file")));
    }
}

// Goes through the ways an export can end without bytes: an unusable template, a refusal by the
// progress function and a missing root.
TEST(IXPowerPointExport, FailuresReturnAnErrorAndNoBytes)
{
    Map map;
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.pptx"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first four bytes are those of a zip entry, so a look at the start of the file takes it
    // for a zip and only reading further shows that it is none.
    file.write("PK\x03\x04 not really");
    file.close();
    // A sound zip that is no presentation.
    const QString docx = folder.filePath(QStringLiteral("word.pptx"));
    // This one opens as a package without trouble and can be refused only because it holds no
    // presentation. The message is the same as for the broken file and names the file without its
    // folder.
    QFile(IXOfficeResources::pathFor(QStringLiteral("Template 1_word.docx"))).copy(docx);
    for (const QString& path : {broken, docx}) {
        PLError error;
        const auto bytes = IXPowerPointExport::exportToPowerPoint(
            *map.document, map.root,
            options({{IXPowerPointExportOptions::UseCustomTemplate.name, true},
                     {IXPowerPointExportOptions::CustomTemplateFile.name, path}}),
            Picture, {}, &error);
        EXPECT_FALSE(bytes);
        EXPECT_EQ(error.failureReason(),
                  QStringLiteral("Failed to open PowerPoint template file ") + QFileInfo(path).fileName());
    }
    PLError cancelled;
    int calls = 0;
    // Answers yes twice and no from the third call on, whatever the label, so the export is
    // stopped early in its work.
    const auto stop = [&calls](const QString&, double) { return ++calls < 3; };
    branch(QStringLiteral("A"), map.root);
    branch(QStringLiteral("B"), map.root);
    EXPECT_FALSE(IXPowerPointExport::exportToPowerPoint(*map.document, map.root, options(), Picture, stop, &cancelled));
    EXPECT_EQ(cancelled.failureReason(), UTProgressReport::cancelledError().failureReason());
    PLError none;
    // A null root must come back as an error with a text that can be shown, and must not be
    // followed.
    EXPECT_FALSE(IXPowerPointExport::exportToPowerPoint(*map.document, nullptr, options(), Picture, {}, &none));
    EXPECT_FALSE(none.localizedDescription().isEmpty());
}

// Cancel pressed while the map slide's picture is drawn (the panel is asked at a pace as the
// cells are drawn) ends the export as cancelled, the picture left unfinished.
TEST(IXPowerPointExport, CancelWhileTheMapPictureIsDrawnEndsTheExportAsCancelled)
{
    Map map;
    branch(QStringLiteral("A"), map.root);
    int converting = 0;
    // Counts only the reports labelled "Converting the map": the first is let through, the second
    // stops the export. Other labels always pass, so the stop can come from this label alone.
    const auto progress = [&converting](const QString& label, double) {
        return label != QStringLiteral("Converting the map") || ++converting < 2;
    };
    int cells = 0;
    // Draws 400 pretended cells of 5 ms each, about two seconds if nobody stops it, and asks after
    // each one whether to go on. The counter lives outside, so the test can see afterwards that
    // the drawing ended early.
    const auto slowPicture = [&cells](const std::shared_ptr<IXBranchNode>&, PLSize, const std::function<bool()>& goOn) {
        for (; cells < 400; ++cells) {
            QThread::msleep(5);
            if (goOn && !goOn()) return QImage();
        }
        return QImage(10, 10, QImage::Format_ARGB32);
    };
    PLError error;
    EXPECT_FALSE(IXPowerPointExport::exportToPowerPoint(
        *map.document, map.root, options({{IXPowerPointExportOptions::ExportMapView.name, true}}), slowPicture,
        progress, &error));
    // Two reports and no third: once the answer was no, it is not asked for again.
    EXPECT_EQ(converting, 2);
    EXPECT_LT(cells, 400);
    EXPECT_EQ(error.failureReason(), UTProgressReport::cancelledError().failureReason());
}

// Written to a device as it is made, the presentation is the one the bytes hold (entry by
// entry, but for the time in its properties) and is reported done; a device that takes fewer
// bytes fails the export with its reason and no "Done".
TEST(IXPowerPointExport, WrittenToADeviceItIsThePresentationOfTheBytesAndAFullDeviceFailsIt)
{
    Map map;
    // The inner call makes the Sub branch under the root and the outer one hangs a Branch below
    // it. That gives 25 branches and, with the map slide, 26 slides.
    for (int i = 0; i < 12; ++i) branch(QStringLiteral("Branch %1").arg(i), branch(QStringLiteral("Sub %1").arg(i), map.root));
    const QVariantMap set = options({{IXPowerPointExportOptions::ExportMapView.name, true}});
    PLError error;
    const std::optional<QByteArray> bytes = IXPowerPointExport::exportToPowerPoint(*map.document, map.root, set, Picture, {}, &error);
    ASSERT_TRUE(bytes) << error.failureReason().toStdString();
    // Turns an archive into lines of name and content that two exports can share. The properties
    // are replaced by a fixed word because they hold the time, and the shape ids are cut out
    // because they differ between runs.
    const auto entries = [](const QByteArray& zip) {
        QStringList all;
        const std::optional<UTZipArchive> archive = UTZipArchive::fromData(zip);
        for (const UTZipArchiveItem& item : archive ? archive->items() : std::vector<UTZipArchiveItem>()) {
            if (item.isDirectory()) continue;
            const bool timed = item.name() == QStringLiteral("docProps/core.xml");
            // Shape ids run on from export to export.
            all << item.name() + QLatin1Char('=')
                    + QString::fromUtf8(timed ? QByteArray("time") : archive->dataByPath(item.name()).value_or("-"))
                          .replace(QRegularExpression(QStringLiteral("cNvPr id=\"\\d+\"")), QString());
        }
        return all;
    };

    QStringList labels;
    // Notes each label and never stops the export, so a failure below can come only from the
    // device.
    const auto told = [&labels](const QString& label, double) {
        labels << label;
        return true;
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(IXPowerPointExport::exportToPowerPoint(*map.document, map.root, set, Picture, buffer, told, &error))
        << error.failureReason().toStdString();
    EXPECT_EQ(entries(buffer.data()).join(QLatin1Char('\n')), entries(*bytes).join(QLatin1Char('\n')));
    EXPECT_GT(entries(*bytes).size(), 30);
    // "Done" must be the last report of a good run; the runs on a full device must not have it at
    // all.
    EXPECT_EQ(labels.last(), QStringLiteral("Done"));

    // The last capacity ends inside the archive's closing records. Not one byte short of the
    // first export's size: shape ids run on from export to export, and the map slide's deflate
    // to a few bytes more or less each time.
    for (const qint64 capacity : {qint64(0), bytes->size() / 2, bytes->size() - 64}) {
        SCOPED_TRACE(capacity);
        // Emptied in each round, or the "Done" of the successful export above would still be in
        // the list.
        labels.clear();
        FullDevice full(capacity);
        PLError refused;
        EXPECT_FALSE(IXPowerPointExport::exportToPowerPoint(*map.document, map.root, set, Picture, full, told, &refused));
        EXPECT_TRUE(refused.failureReason().contains(QStringLiteral("No space left on device")))
            << refused.failureReason().toStdString();
        EXPECT_FALSE(labels.contains(QStringLiteral("Done")));
    }
}

// Sends one awkward title through the places it can appear: the slide titles, the root's bullet
// list and a button.
TEST(IXPowerPointExport, TitlesWithMarkupAndControlCharactersKeepTheirShape)
{
    Map map;
    // Holds quotes, an ampersand and an angle bracket, which XML needs escaped, a control
    // character that XML 1.0 does not allow even escaped, and a line break.
    const QString title = QStringLiteral("a \"q\" & <b> ") + QChar(1) + QStringLiteral(" end\nnext");
    map.root->setTitle(title);
    auto child = branch(title, map.root);
    auto button = WordFixture::attach(child, IXReferenceNode::SubtypeWeb, QStringLiteral("http://x.org/?a=1&b=\"2\""),
                                      title);
    button->setHtmlShowAsButton(true);
    auto package = exported(*map.document, map.root, options());
    ASSERT_TRUE(package);
    // The control character is dropped and the spaces on both sides of it stay, which makes two in
    // a row. The line break becomes a single space.
    const QString expected = QStringLiteral("a \"q\" & <b>  end next");
    const QList<UTOfficePackagePart*> slides = slidesOf(*package);
    ASSERT_EQ(slides.size(), 3);
    for (UTOfficePackagePart* slide : slides)
        EXPECT_EQ(PLXMLXPath::string(slide->XMLPartDocument()->rootElement(),
                                     "string(//p:sp[p:nvSpPr/p:nvPr/p:ph/@type = 'title'][1]/p:txBody)"),
                  expected);
    // The map slide is first here, so index 1 is the root's slide, whose bullet is the child's
    // title, and index 2 is the child's slide with the button.
    const PLXMLElement bullets = shape(*slides[1], QStringLiteral("_IX_BulletList_"));
    EXPECT_EQ(bullets.text(), expected);
    const PLXMLElement buttonShape = PLXMLXPath::lastNode(slides[2]->XMLPartDocument()->rootElement(),
                                                          "//p:sp[starts-with(p:nvSpPr/p:cNvPr/@name, '_IX_Button')]")
                                         .toElement();
    // Unlike a title, the button keeps its line break.
    EXPECT_EQ(buttonShape.firstChildElement("p:txBody").text(), QStringLiteral("a \"q\" & <b>  end\nnext"));
}

// Uses the result of one export as the template of the next. The first makes three slides, for the
// map, the root and One, and these have to survive in front of the new ones.
TEST(IXPowerPointExport, ATemplateWithSlidesKeepsThemAndJumpsNameTheSlidesWritten)
{
    QTemporaryDir folder;
    Map first;
    branch(QStringLiteral("One"), first.root);
    PLError error;
    const auto bytes = IXPowerPointExport::exportToPowerPoint(*first.document, first.root, options(), Picture, {}, &error);
    ASSERT_TRUE(bytes);
    const QString withSlides = folder.filePath(QStringLiteral("slides.pptx"));
    QFile file(withSlides);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    // Closed before the second export reads it by its path, so that the whole presentation is on
    // disk.
    file.close();

    Map map;
    auto child = branch(QStringLiteral("Child"), map.root);
    auto up = child->addConnection();
    up->setTargetNode(map.root);
    auto package = exported(*map.document, map.root,
                            options({{IXPowerPointExportOptions::UseCustomTemplate.name, true},
                                     {IXPowerPointExportOptions::CustomTemplateFile.name, withSlides},
                                     {IXPowerPointExportOptions::ExportMapView.name, false}}));
    ASSERT_TRUE(package);
    QStringList names;
    for (UTOfficePackagePart* slide : slidesOf(*package)) names << IXPowerPointPackage::fileName(*slide);
    // The new root follows the three old slides as slide4.xml and its child as slide5.xml. The
    // jump below must therefore name slide4.xml; a count that began at the new slides would lead
    // to slide1.xml, which belongs to the template.
    EXPECT_EQ(names, (QStringList {"slide1.xml", "slide2.xml", "slide3.xml", "slide4.xml", "slide5.xml"}));
    EXPECT_EQ(jumpTargets(*package->partForPath(QStringLiteral("/ppt/slides/slide5.xml"))),
              QStringList {QStringLiteral("slide4.xml")});
}

// Checks the numbering that ties a presentation together once it has more than nine slides, where
// sorting names as text would go wrong.
TEST(IXPowerPointExport, ThirtyBranchesGetNamesIdsRelationshipsAndTypesInSequence)
{
    Map map;
    for (int i = 0; i < 29; ++i) branch(QStringLiteral("B%1").arg(i), map.root);
    auto package = exported(*map.document, map.root, options());
    ASSERT_TRUE(package);
    IXPowerPointPackage run(*package);
    const PLXMLElement presentation = run.presentationPart()->XMLPartDocument()->rootElement();
    // Slide ids start at 256, the lowest the format allows, and rise by one with each slide.
    int expectedId = 256;
    int number = 1;
    // Walks the slide list once with three things in step: the id, the file number and the notes
    // slide of the same number. The relationship id leads from the list entry to the part itself.
    for (PLXMLElement entry = presentation.firstChildElement("p:sldIdLst").firstChildElement(); entry;
         entry = entry.nextSiblingElement(), ++expectedId, ++number) {
        EXPECT_EQ(entry.attribute("id").toInt(), expectedId);
        UTOfficePackagePart* slide = IXPowerPointPackage::relatedPart(*run.presentationPart(), entry.attribute("r:id"));
        ASSERT_TRUE(slide);
        EXPECT_EQ(slide->partPath(), QStringLiteral("/ppt/slides/slide%1.xml").arg(number));
        EXPECT_EQ(slide->contentType(), C::ContentType_Presentationml_Slide);
        EXPECT_TRUE(package->partForPath(QStringLiteral("/ppt/notesSlides/notesSlide%1.xml").arg(number)));
    }
    // The counter ends one past the last slide, so 32 means 31 slides.
    EXPECT_EQ(number, 32);  // the map slide and thirty branches
    // Relationship ids of the presentation go on from the template's without gaps.
    QList<qint64> ids;
    for (const auto& relationship : run.presentationPart()->relationships())
        ids << UTOfficePackageRelationship::idNumber(relationship.relationshipID());
    // Sorted by number first, because the test is about gaps and duplicates and not about the
    // order they are listed in. Position i must then hold i + 1.
    std::sort(ids.begin(), ids.end());
    for (qsizetype i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], i + 1);
    // The layouts go on after the template's one.
    QStringList layoutIds;
    for (PLXMLElement id = run.slideMaster()->XMLPartDocument()->rootElement().firstChildElement("p:sldLayoutIdLst")
                               .firstChildElement();
         id; id = id.nextSiblingElement())
        layoutIds << id.attribute("id");
    // The first id is the template's and the export adds three. They lie just above 2,147,483,648,
    // beyond what a signed 32-bit int holds, so they are compared as text.
    EXPECT_EQ(layoutIds, (QStringList {"2147483649", "2147483650", "2147483651", "2147483652"}));
    EXPECT_EQ(package->partsForContentType(C::ContentType_Presentationml_SlideLayout).size(), 4);
}
