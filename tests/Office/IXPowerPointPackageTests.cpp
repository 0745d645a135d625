/*
 * Builds small presentation packages in memory and checks that layouts, slides, notes and shapes
 * are added with the right numbers, lists, links and rectangles. The helpers supply raw XML, zipOf
 * packs it and UTOfficePackage::fromData opens it; IXPowerPointPackage and the static
 * IXPowerPointShapes functions then work on the opened parts. A node factory is made from one
 * document, so the shape tests parse a document first and build their nodes from it. Rectangles
 * are in EMU, 360000 to the centimetre. The last test puts the layouts from the resources through
 * the same calls.
 */
#include "OfficeTestSupport.h"

#include "Office/IXOfficeResources.h"
#include "Office/IXPowerPointPackage.h"
#include "Office/IXPowerPointShapes.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNode.h"

#include <QFile>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace C = UTOfficeConstants;

namespace {
// Each hand-written root needs these declarations, because names such as "p:sld" and "r:id" are
// valid in namespaced XML only while their prefix is bound.
const QByteArray Namespaces = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                              "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// An empty shape tree is enough here. The same bytes serve as the content of package parts, as the
// XML handed to addSlide and as the document from which node factories are made.
const QByteArray Slide = "<p:sld " + Namespaces + "><p:cSld><p:spTree/></p:cSld></p:sld>";

// Content types name a part by its absolute path, so callers pass a leading slash, while the zip
// entries have none. Nothing is escaped, so both strings must already be valid inside an
// attribute.
QByteArray override(const QString& part, const QString& type)
{
    return "<Override PartName=\"" + part.toUtf8() + "\" ContentType=\"" + type.toUtf8() + "\"/>";
}

QByteArray rels(const QByteArray& children)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + children
        + "</Relationships>";
}

QByteArray relationship(const char* id, const char* type, const char* target)
{
    // Starting from a QByteArray makes each + append text; two const char pointers could not be
    // added. Targets are relative to the source part's folder, so "slides/slide1.xml" in the
    // presentation's relationships means /ppt/slides/slide1.xml.
    return QByteArray("<Relationship Id=\"") + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>";
}

// A presentation with slides 1 and 3 (ids 256 and 300), listed 3 first, a list entry that
// leads nowhere, and a master whose layout list is missing.
std::unique_ptr<UTOfficePackage> presentationWithTwoSlides(const QByteArray& masterExtra = {})
{
    const char* SlideType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
    // The gaps in the numbers matter. With slide2 absent, a new slide4 shows that numbering goes
    // on from the largest number, not from the count or the first free one. Likewise the largest
    // id, 300, is not the last in its list. masterExtra lands between the colour map and the text
    // styles, the place of a layout list.
    return UTOfficePackage::fromData(zipOf({
        {QStringLiteral("[Content_Types].xml"),
         contentTypes(override(QStringLiteral("/ppt/presentation.xml"), C::ContentType_Presentationml_PresentationMain)
                      + override(QStringLiteral("/ppt/slides/slide1.xml"), C::ContentType_Presentationml_Slide)
                      + override(QStringLiteral("/ppt/slides/slide3.xml"), C::ContentType_Presentationml_Slide)
                      + override(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"),
                                 C::ContentType_Presentationml_SlideMaster))},
        {QStringLiteral("ppt/presentation.xml"),
         "<p:presentation " + Namespaces
             + "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId9\"/></p:sldMasterIdLst>"
               "<p:sldIdLst><p:sldId id=\"300\" r:id=\"rId3\"/><p:sldId id=\"256\" r:id=\"rId1\"/>"
               "<p:sldId id=\"257\" r:id=\"rId404\"/></p:sldIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/>"
               "</p:presentation>"},
        {QStringLiteral("ppt/_rels/presentation.xml.rels"),
         rels(relationship("rId1", SlideType, "slides/slide1.xml") + relationship("rId3", SlideType, "slides/slide3.xml")
              + relationship("rId9", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster",
                             "slideMasters/slideMaster1.xml"))},
        {QStringLiteral("ppt/slides/slide1.xml"), Slide},
        {QStringLiteral("ppt/slides/slide3.xml"), Slide},
        {QStringLiteral("ppt/slideMasters/slideMaster1.xml"),
         "<p:sldMaster " + Namespaces + "><p:cSld><p:spTree/></p:cSld><p:clrMap bg1=\"lt1\"/>" + masterExtra
             + "<p:txStyles/></p:sldMaster>"},
    }));
}

// Three placeholders of different types, each with its own rectangle, so that a mix-up between
// picture, body and footer shows in the numbers. They are told apart by the type of "p:ph", and
// the picture comes first although its idx is higher than the body's.
const QByteArray Layout = "<p:sldLayout " + Namespaces
    + "><p:cSld><p:spTree>"
      "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Picture\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"pic\" idx=\"2\"/></p:nvPr>"
      "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"1000\" y=\"2000\"/><a:ext cx=\"4000\" cy=\"4000\"/></a:xfrm></p:spPr></p:sp>"
      "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Body\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr>"
      "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"10\" y=\"20\"/><a:ext cx=\"300\" cy=\"400\"/></a:xfrm></p:spPr></p:sp>"
      "<p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"Footer\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"ftr\" idx=\"11\"/></p:nvPr>"
      "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"6000000\"/><a:ext cx=\"9\" cy=\"9\"/></a:xfrm></p:spPr></p:sp>"
      "</p:spTree></p:cSld></p:sldLayout>";

// Parses anew on each call, so nodes that one test appends never show up in another test's tree.
PLXMLDocument slideDocument()
{
    return PLXMLDocument::fromData(Slide);
}
}  // namespace

// Adds two layouts and two slides, saves, reopens, and follows the relationships in both
// directions. The checks after the save read the new package object, so they cover what was
// written to the zip and not just the state in memory.
TEST(IXPowerPointPackage, SlidesNumberOnFromTheTemplatesWithNotesAndIds)
{
    auto package = presentationWithTwoSlides();
    ASSERT_TRUE(package);
    IXPowerPointPackage run(*package);
    UTOfficePackagePart* master = run.slideMaster();
    ASSERT_TRUE(master);
    PLError error;
    UTOfficePackagePart* layout = run.addLayout(Layout, *master, &error);
    ASSERT_TRUE(layout) << error.localizedDescription().toStdString();
    EXPECT_EQ(layout->partPath(), QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"));
    // The same layout bytes a second time still make a part of their own, with the next number;
    // equal content is not merged.
    UTOfficePackagePart* second = run.addLayout(Layout, *master, &error);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->partPath(), QStringLiteral("/ppt/slideLayouts/slideLayout2.xml"));

    UTOfficePackagePart* slide = run.addSlide(Slide, *layout, &error);
    ASSERT_TRUE(slide) << error.localizedDescription().toStdString();
    // Slides 1 and 3 exist, so the next number is 3 + 1 = 4 and the gap at 2 stays open.
    EXPECT_EQ(slide->partPath(), QStringLiteral("/ppt/slides/slide4.xml"));
    UTOfficePackagePart* next = run.addSlide(Slide, *second, &error);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->partPath(), QStringLiteral("/ppt/slides/slide5.xml"));
    // finish() has to come before getZipData(), since the saved package is expected to hold the
    // completed lists.
    run.finish();

    // Saved and opened again: ids, lists and relationships as a presentation needs them.
    auto reopened = UTOfficePackage::fromData(package->getZipData());
    ASSERT_TRUE(reopened);
    IXPowerPointPackage again(*reopened);
    PLXMLElement root = again.presentationPart()->XMLPartDocument()->rootElement();
    QStringList ids;
    for (PLXMLElement id = root.firstChildElement("p:sldIdLst").firstChildElement(); id; id = id.nextSiblingElement())
        ids << id.attribute("id");
    // New ids count on from the largest one, 300, and not from the last entry, 257. The existing
    // entries keep their order, even the one whose relationship is missing.
    EXPECT_EQ(ids, (QStringList {"300", "256", "257", "301", "302"}));
    // The notes master list stands in the schema's place: right after the masters.
    EXPECT_TRUE(root.firstChildElement().nextSiblingElement().hasName("p:notesMasterIdLst"));
    // Five ids give four slides: the entry with rId404 resolves to no part and is skipped. The
    // order is that of the id list, so slide3 comes before slide1.
    QStringList slides;
    for (UTOfficePackagePart* part : IXPowerPointPackage::slides(*again.presentationPart()))
        slides << IXPowerPointPackage::fileName(*part);
    EXPECT_EQ(slides, (QStringList {"slide3.xml", "slide1.xml", "slide4.xml", "slide5.xml"}));

    UTOfficePackagePart* savedSlide = reopened->partForPath(QStringLiteral("/ppt/slides/slide4.xml"));
    ASSERT_TRUE(savedSlide);
    UTOfficePackagePart* notes
        = IXPowerPointPackage::relatedPartOfType(*savedSlide, C::RelationshipType_PPT_NotesSlide);
    ASSERT_TRUE(notes);
    // The notes part takes the number of its slide, 4, although it is the first notes part in the
    // package.
    EXPECT_EQ(notes->partPath(), QStringLiteral("/ppt/notesSlides/notesSlide4.xml"));
    EXPECT_EQ(notes->contentType(), C::ContentType_Presentationml_NotesSlide);
    // Compares pointers: the way back from the notes must lead to the very part object that the
    // package returns for the slide's path.
    EXPECT_EQ(IXPowerPointPackage::relatedPartOfType(*notes, C::RelationshipType_PPT_Slide), savedSlide);
    UTOfficePackagePart* notesMaster = IXPowerPointPackage::relatedPartOfType(*notes, C::RelationshipType_PPT_NotesMaster);
    ASSERT_TRUE(notesMaster);
    EXPECT_EQ(notesMaster->partPath(), QStringLiteral("/ppt/notesMasters/notesMaster1.xml"));
    EXPECT_EQ(IXPowerPointPackage::relatedPartOfType(*savedSlide, C::RelationshipType_PPT_SlideLayout)->partPath(),
              QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"));

    // The master's new list comes after the colour map, from 2147483649.
    PLXMLElement masterRoot
        = reopened->partForPath(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"))->XMLPartDocument()->rootElement();
    // Takes the direct neighbour of the colour map, so a list placed after "p:txStyles" would fail
    // here even though it exists.
    PLXMLElement list = masterRoot.firstChildElement("p:clrMap").nextSiblingElement();
    ASSERT_TRUE(list.hasName("p:sldLayoutIdLst"));
    QStringList layoutIds;
    for (PLXMLElement id = list.firstChildElement(); id; id = id.nextSiblingElement()) layoutIds << id.attribute("id");
    // Master and layout ids share one number range in a presentation and must not collide. The
    // master in the fixture has 2147483648, so the first layout gets 2147483649.
    EXPECT_EQ(layoutIds, (QStringList {"2147483649", "2147483650"}));
    // The list entry must lead to a real part through the master's own relationships, and that
    // layout must in turn point back to the master.
    UTOfficePackagePart* savedLayout = IXPowerPointPackage::relatedPart(
        *reopened->partForPath(QStringLiteral("/ppt/slideMasters/slideMaster1.xml")),
        list.firstChildElement().attribute("r:id"));
    ASSERT_TRUE(savedLayout);
    EXPECT_EQ(IXPowerPointPackage::relatedPartOfType(*savedLayout, C::RelationshipType_PPT_SlideMaster)->partPath(),
              QStringLiteral("/ppt/slideMasters/slideMaster1.xml"));
}

// Covers a master that already has a layout list, and then the areas read from the layout just
// added. It ends with a package in which no slide can be made.
TEST(IXPowerPointPackage, LayoutIdsCountOnFromTheLargestAndLayoutAreasAreRead)
{
    // The second entry has no id attribute, so reading the largest id has to cope with a missing
    // value.
    auto package = presentationWithTwoSlides(
        "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483700\" r:id=\"rId7\"/><p:sldLayoutId r:id=\"rId8\"/>"
        "</p:sldLayoutIdLst>");
    IXPowerPointPackage run(*package);
    // The error argument may be null when the caller does not want the message.
    UTOfficePackagePart* layout = run.addLayout(Layout, *run.slideMaster(), nullptr);
    ASSERT_TRUE(layout);
    const PLXMLElement list
        = run.slideMaster()->XMLPartDocument()->rootElement().firstChildElement("p:sldLayoutIdLst");
    // The largest id present is 2147483700, so the appended entry gets 2147483701. Looking at the
    // last child also checks that new entries go to the end.
    EXPECT_EQ(list.lastChildElement().attribute("id"), QStringLiteral("2147483701"));
    const IXPowerPointPackage::LayoutAreas areas = run.layoutAreas(*layout);
    // Each area is optional, so presence is asserted before the dereferences below.
    ASSERT_TRUE(areas.picture && areas.body && areas.footer);
    EXPECT_EQ(*areas.picture, PLRect(1000, 2000, 4000, 4000));
    EXPECT_EQ(*areas.body, PLRect(10, 20, 300, 400));
    EXPECT_EQ(areas.footer->minY(), 6000000);

    // A package without a presentation part gives an error, not a slide.
    auto empty = UTOfficePackage::fromData(zipOf({{QStringLiteral("[Content_Types].xml"), contentTypes("")}}));
    IXPowerPointPackage none(*empty);
    PLError error;
    // The layout belongs to the other package, which is still alive here; the call must return
    // null and fill in the error.
    EXPECT_FALSE(none.addSlide(Slide, *layout, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

// The picture is scaled by the smaller of the two ratios and keeps the area's top left corner; it
// is not centred. A picture with a zero side has no ratio and gets the whole area.
TEST(IXPowerPointShapes, PicturesFitTheAreaAtItsCornerWithoutDividingByZero)
{
    const PLRect square(1000, 2000, 4000, 4000);
    // For a 200 x 100 picture in a 4000 x 4000 area the ratios are 20 and 40; 20 is used, which
    // gives 4000 x 2000. For 100 x 200 the result is 2000 x 4000. An area without size gives a
    // rectangle without size at the same corner.
    const struct {
        QSize picture;
        PLRect area;
        PLRect expected;
    } cases[] = {
        {QSize(200, 100), square, PLRect(1000, 2000, 4000, 2000)},
        {QSize(100, 200), square, PLRect(1000, 2000, 2000, 4000)},
        {QSize(50, 50), square, square},
        {QSize(0, 0), square, square},
        {QSize(10, 0), square, square},
        {QSize(200, 100), PLRect(5, 6, 0, 0), PLRect(5, 6, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(IXPowerPointShapes::fittedRect(c.picture, c.area), c.expected);

    PLXMLDocument document = slideDocument();
    PLXMLNodeFactory nodes(document);
    // Passes the full square and expects the fitted rectangle back, so imageShape does the fitting
    // itself. The name holds quotes, angle brackets and an ampersand, and must read back
    // unchanged.
    const PLXMLElement picture = IXPowerPointShapes::imageShape(nodes, QStringLiteral("rId5"), QSize(200, 100),
                                                                QStringLiteral("a \"<b>\" & c"), QString(), square);
    ASSERT_TRUE(picture);
    EXPECT_EQ(IXPowerPointShapes::shapeRect(picture), PLRect(1000, 2000, 4000, 2000));
    EXPECT_EQ(picture.firstChildElement("p:nvPicPr").firstChildElement("p:cNvPr").attribute("name"),
              QStringLiteral("a \"<b>\" & c"));
    EXPECT_EQ(picture.firstChildElement("p:blipFill").firstChildElement("a:blip").attribute("r:embed"),
              QStringLiteral("rId5"));
}

TEST(IXPowerPointShapes, RectanglesAreWholeFiniteAndBounded)
{
    PLXMLDocument document = slideDocument();
    PLXMLNodeFactory nodes(document);
    // Halves and more round up, so 3.5 becomes 4 and 4.49 becomes 4. An offset may be negative
    // (-2.4 gives -2), but a negative size becomes 0. NaN and infinity become 0, while a finite
    // value that is too large, 1e30, is cut to the upper bound.
    const struct {
        PLRect rect;
        QStringList written;
    } cases[] = {
        {PLRect(1.6f, -2.4f, 3.5f, 4.49f), {"2", "-2", "4", "4"}},
        {PLRect(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5, 1e30f),
         {"0", "0", "0", "27273042316900"}},
    };
    for (const auto& c : cases) {
        PLXMLElement shape = IXPowerPointShapes::textShape(nodes, PLAttributedString(QStringLiteral("x")), true,
                                                           QStringLiteral("n"), QStringLiteral("body"), 1, false, nullptr);
        IXPowerPointShapes::setShapeRect(shape, c.rect);
        const PLXMLElement transform = shape.firstChildElement("p:spPr").firstChildElement("a:xfrm");
        // Compares the written text and not numbers, so a decimal point or an exponent in an
        // attribute would fail.
        EXPECT_EQ((QStringList {transform.firstChildElement("a:off").attribute("x"),
                                transform.firstChildElement("a:off").attribute("y"),
                                transform.firstChildElement("a:ext").attribute("cx"),
                                transform.firstChildElement("a:ext").attribute("cy")}),
                  c.written);
    }
    // A shape without properties stays as it is.
    PLXMLElement bare = nodes.createElement("p:sp");
    // Without "p:spPr" there is nowhere to put the transform, and the call must not create the
    // element.
    IXPowerPointShapes::setShapeRect(bare, PLRect(1, 2, 3, 4));
    EXPECT_FALSE(bare.firstChildElement());

    // The footer grid: columns 7.06 cm apart, rows 0.71 cm, items 1.8 cm high.
    const auto expectNear = [](const PLRect& a, const PLRect& b) {
        EXPECT_NEAR(a.minX(), b.minX(), 1);
        EXPECT_NEAR(a.minY(), b.minY(), 1);
        EXPECT_NEAR(a.size.width, b.size.width, 1);
        EXPECT_NEAR(a.size.height, b.size.height, 1);
    };
    // 7.06 cm is 2541600 EMU and 1.8 cm is 648000. An item is as wide as the column step, so
    // neighbours in a row touch without a gap.
    expectNear(IXPowerPointShapes::footerShapeRect(0, 0, 1000, 96), PLRect(0, 1000, 2541600, 648000));
    // Column 2 starts at 2 x 2541600 = 5083200, and row 1 at 1000 + 255600 = 256600. Items are
    // higher than the row step, so the two rows overlap.
    expectNear(IXPowerPointShapes::footerShapeRect(2, 1, 1000, 96), PLRect(5083200, 256600, 2541600, 648000));
}

// Checks the names, relationships and attributes by which the shapes can be recognised when read
// back. The slide part receives the relationships, while the nodes belong to a separate document.
TEST(IXPowerPointShapes, BuiltShapesCarryWhatTheImportReads)
{
    auto package = presentationWithTwoSlides();
    UTOfficePackagePart* slide = package->partForPath(QStringLiteral("/ppt/slides/slide1.xml"));
    PLXMLDocument document = slideDocument();
    PLXMLNodeFactory nodes(document);

    // The counter is shared and each call uses up one id. Two calls are made here, so the button
    // built next must have first + 2; another shape in between would shift that.
    const int first = IXPowerPointShapes::nextShapeId();
    EXPECT_EQ(IXPowerPointShapes::nextShapeId(), first + 1);

    const PLXMLElement button
        = IXPowerPointShapes::buttonShape(nodes, *slide, QStringLiteral("https://x.org/?a=1&b=2"), QStringLiteral("Go <on>"));
    ASSERT_TRUE(button);
    const PLXMLElement properties = button.firstChildElement("p:nvSpPr").firstChildElement("p:cNvPr");
    EXPECT_EQ(properties.attribute("id").toInt(), first + 2);
    EXPECT_TRUE(properties.attribute("name").startsWith(QLatin1String("_IX_Button")));
    // "_IX_Button" has 10 characters, so mid(10) is the number after it. toInt() gives 0 for text
    // that is not a number, which fails this check too.
    EXPECT_GT(properties.attribute("name").mid(10).toInt(), 50);
    const auto link = slide->relationshipForID(properties.firstChildElement("a:hlinkClick").attribute("r:id"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->targetPath(), QStringLiteral("https://x.org/?a=1&b=2"));
    EXPECT_EQ(button.firstChildElement("p:txBody").firstChildElement("a:p").firstChildElement("a:r").firstChildElement(
                  "a:t").text(),
              QStringLiteral("Go <on>"));

    // The box lies directly below the given area, so its top is 20 + 400 = 420. Fractions are cut
    // off here, 10.7 to 10 and 300.9 to 300, whereas setShapeRect rounds.
    const PLXMLElement box = IXPowerPointShapes::hyperlinkTextBox(nodes, PLRect(10.7f, 20, 300.9f, 400));
    ASSERT_TRUE(box);
    EXPECT_EQ(IXPowerPointShapes::shapeRect(box), PLRect(10, 420, 300, 400));
    EXPECT_EQ(box.firstChildElement("p:nvSpPr").firstChildElement("p:cNvPr").attribute("name"),
              QStringLiteral("_IX_LinkTextBox_"));

    // For external links the type decides the action: 1 and 2 open a file, 0 and 3 write none. In
    // the last row the type is not passed on; the internal link always jumps to a slide.
    const struct {
        int type;
        bool internal;
        const char* action;
    } links[] = {{0, false, ""}, {1, false, "ppaction://hlinkfile"}, {2, false, "ppaction://hlinkfile"},
                 {3, false, ""}, {0, true, "ppaction://hlinksldjump"}};
    for (const auto& c : links) {
        const PLXMLElement paragraph
            = c.internal ? IXPowerPointShapes::internalHyperlinkParagraph(nodes, *slide, QStringLiteral("slide5.xml"),
                                                                        QStringLiteral("A & <B>"))
                         : IXPowerPointShapes::hyperlinkParagraph(nodes, *slide, QStringLiteral("file:///tmp/a b"),
                                                                  QStringLiteral("A & <B>"), c.type);
        ASSERT_TRUE(paragraph) << c.type;
        EXPECT_EQ(paragraph.text(), QStringLiteral("A & <B>"));
        const PLXMLElement click = paragraph.firstChildElement("a:r").firstChildElement("a:rPr").firstChildElement(
            "a:hlinkClick");
        // A missing attribute reads as an empty string, so the rows with "" accept both a missing
        // and an empty action.
        EXPECT_EQ(click.attribute("action"), QString::fromLatin1(c.action)) << c.type;
        const auto target = slide->relationshipForID(click.attribute("r:id"));
        ASSERT_TRUE(target);
        EXPECT_EQ(target->targetMode(),
                  c.internal ? UTOfficePackageRelationship::Internal : UTOfficePackageRelationship::External);
        EXPECT_EQ(target->type(),
                  c.internal ? C::RelationshipType_PPT_Slide : C::RelationshipType_Hyperlink);
    }

    // With the placeholder flag false the shape becomes a plain text box without "p:ph", and the
    // line break in the text makes two paragraphs.
    const PLXMLElement free = IXPowerPointShapes::textShape(nodes, PLAttributedString(QStringLiteral("a\nb")), false,
                                                            QStringLiteral("Branch notes"), QStringLiteral("body"), 2,
                                                            true, slide);
    EXPECT_FALSE(free.firstChildElement("p:nvSpPr").firstChildElement("p:nvPr").firstChildElement("p:ph"));
    EXPECT_EQ(free.firstChildElement("p:nvSpPr").firstChildElement("p:cNvSpPr").attribute("txBox"), QStringLiteral("1"));
    EXPECT_EQ(free.firstChildElement("p:txBody").childElements("a:p").size(), 2);
    const PLXMLElement placed = IXPowerPointShapes::textShape(nodes, PLAttributedString(QStringLiteral("t")), true,
                                                              QStringLiteral("n"), QStringLiteral("title"), 1, false,
                                                              nullptr);
    const PLXMLElement ph = placed.firstChildElement("p:nvSpPr").firstChildElement("p:nvPr").firstChildElement("p:ph");
    EXPECT_EQ(ph.attribute("type"), QStringLiteral("title"));
    // The index 1 was passed in, but a title placeholder is written without it.
    EXPECT_FALSE(ph.hasAttribute("idx"));
    // Everything built serialises inside a slide and parses again.
    PLXMLElement tree = document.rootElement().firstChildElement("p:cSld").firstChildElement("p:spTree");
    // The nodes came from this document's factory, so they can be hung into its tree and
    // serialised with it.
    for (const PLXMLElement& shape : {button, box, free, placed}) PLXMLNode(tree).appendChild(shape);
    EXPECT_TRUE(PLXMLDocument::fromData(document.xmlData()));
}

// Guards the geometry of the shipped files: on each layout the areas must stay on the slide and
// must not overlap one another. Moving a shape in one of these files can break this test without
// any change in the code.
TEST(IXPowerPointPackage, ShippedLayoutsKeepTitleBodyLinksPicturesAndFooterRowsApart)
{
    auto package = presentationWithTwoSlides();
    IXPowerPointPackage run(*package);
    for (const char* name : {"IXPPTLayout2.xml", "IXPPTLayout4.xml", "IXPPTLayout5.xml"}) {
        QFile file(IXOfficeResources::pathFor(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        UTOfficePackagePart* layout = run.addLayout(file.readAll(), *run.slideMaster(), nullptr);
        ASSERT_TRUE(layout) << name;
        const IXPowerPointPackage::LayoutAreas areas = run.layoutAreas(*layout);
        ASSERT_TRUE(areas.body && areas.footer) << name;
        // IXPPTLayout4.xml is the one without a picture area. The view makes the comparison go by
        // content and not by pointer.
        EXPECT_EQ(areas.picture.has_value(), QByteArrayView(name) != "IXPPTLayout4.xml") << name;
        // The title is not part of LayoutAreas, so it is looked up by its shape name; renaming it
        // in a layout file breaks this lookup.
        const PLRect title = IXPowerPointShapes::shapeRect(
            IXPowerPointPackage::shapeNamed(layout->XMLPartDocument()->rootElement(), QStringLiteral("Title 1")));
        const PLRect body = *areas.body;
        // The same place that hyperlinkTextBox gives its box: the body moved down by its own
        // height.
        const PLRect links(body.minX(), body.maxY(), body.size.width, body.size.height);
        const PLRect first = IXPowerPointShapes::footerShapeRect(0, 0, areas.footer->minY(), 96);
        const PLRect last = IXPowerPointShapes::footerShapeRect(2, 1, areas.footer->minY(), 96);
        // Joins the first and last cells of a grid with three columns and two rows. Its height is
        // 255600 + 648000 = 903600, which the layout's "Footer" shape has to match.
        const PLRect footer(0, first.minY(), last.maxX(), last.maxY() - first.minY());
        // The "Footer" shape spans the grid's rows.
        EXPECT_NEAR(areas.footer->minY(), footer.minY(), 1) << name;
        EXPECT_NEAR(areas.footer->maxY(), footer.maxY(), 1) << name;
        QList<PLRect> areasOfSlide {title, body, links, footer};
        if (areas.picture) areasOfSlide << *areas.picture;
        for (qsizetype i = 0; i < areasOfSlide.size(); ++i) {
            const PLRect a = areasOfSlide[i];
            // The limits are the slide size that the fixture writes in "p:sldSz".
            EXPECT_TRUE(a.minX() >= 0 && a.minY() >= 0 && a.maxX() <= 12192000 && a.maxY() <= 6858000) << name << i;
            for (qsizetype j = i + 1; j < areasOfSlide.size(); ++j) {
                const PLRect b = areasOfSlide[j];
                // Areas that share an edge count as apart. This is needed because the links area
                // starts exactly where the body ends.
                const bool apart = a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY()
                    || b.maxY() <= a.minY();
                EXPECT_TRUE(apart) << name << ": areas " << i << " and " << j;
            }
        }
    }
}
