/*
 * Checks the helpers that add picture, RTF and video parts to a Word package, convert units,
 * classify link targets and rewrite document properties, along with the template fragment reader
 * and the list of shipped export templates. The package tests build a small zip in memory through
 * wordPackage, act on its parts, and read the resulting paths, relationships or XML back. The
 * template tests read real files through IXOfficeResources instead, so the resources must be found
 * at run time.
 */
#include "OfficeTestSupport.h"

#include "DocumentModel/IXDocumentNode.h"
#include "Office/IXExportXMLTemplateManager.h"
#include "Office/IXIEOffice.h"
#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXOfficeResources.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficeUtility.h"
#include "Platform/XML/PLXMLXPath.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
std::unique_ptr<UTOfficePackage> wordPackage(QList<QPair<QString, QByteArray>> more = {})
{
    // The content types are prepended after the document, so they end up as the first entry, then
    // the document, then the caller's parts. No relationship parts are added, which is why the
    // tests look parts up by path.
    more.prepend({QStringLiteral("word/document.xml"), "<d/>"});
    // Defaults exist for xml and png only. The RTF test therefore starts from a package that
    // declares nothing for the rtf extension.
    more.prepend({QStringLiteral("[Content_Types].xml"),
                  contentTypes("<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
                               "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\""
                               + UTOfficeConstants::ContentType_Wordprocessingml_DocumentMain.toUtf8() + "\"/>")});
    return UTOfficePackage::fromData(zipOf(more));
}
}  // namespace

TEST(UTOfficeUtility, PicturesAndChunksAreNumberedAfterTheLargestOfTheirKind)
{
    // The highest "image" number is 7, so the next picture must be image8: the gap from 2 to 6 is
    // not filled, and picture30 has another stem and does not count.
    auto package = wordPackage({{QStringLiteral("word/media/image1.png"), "a"},
                                {QStringLiteral("word/media/image7.png"), "b"},
                                {QStringLiteral("word/media/picture30.png"), "c"}});
    UTOfficePackagePart* document = package->partForPath(QStringLiteral("/word/document.xml"));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    std::optional<UTOfficePackageRelationship> relationship;
    UTOfficePackagePart* first = UTOfficeUtility::addImagePart(*document, image, QStringLiteral("word"), &relationship);
    EXPECT_EQ(first->partPath(), QStringLiteral("/word/media/image8.png"));
    // The target is relative to the folder of document.xml, so "/word/media/image8.png" is written
    // without its "/word/" part.
    EXPECT_EQ(relationship->targetPath(), QStringLiteral("media/image8.png"));
    EXPECT_EQ(relationship->type(), UTOfficeConstants::RelationshipType_Image);
    // A null relationship pointer is accepted when the caller has no use for the result. The part
    // is still added, so the number moves on to 9.
    EXPECT_EQ(UTOfficeUtility::addImagePart(*document, image, QStringLiteral("word"), nullptr)->partPath(),
              QStringLiteral("/word/media/image9.png"));
    // RTF chunks have their own count and start at 1, although pictures have already reached 9.
    EXPECT_EQ(UTOfficeUtility::addRTFPart(*document, "{\\rtf1}", QStringLiteral("word"), &relationship)->partPath(),
              QStringLiteral("/word/note1.rtf"));
    EXPECT_EQ(relationship->type(), UTOfficeConstants::RelationshipType_AFChunk);
    EXPECT_EQ(UTOfficeUtility::addRTFPart(*document, "{\\rtf1}", QStringLiteral("word"), nullptr)->partPath(),
              QStringLiteral("/word/note2.rtf"));

    std::optional<UTOfficePackageRelationship> video, preview;
    UTOfficeUtility::addVideoPart(*document, QStringLiteral("/Movies/a.mov"), QStringLiteral("word"), &video, &preview);
    EXPECT_EQ(video->targetPath(), QStringLiteral("file:///Movies/a.mov"));
    EXPECT_EQ(video->targetMode(), 1);
    EXPECT_EQ(preview->targetPath(), QStringLiteral("media/image10.png"));  // the "notfound" picture
    UTOfficeUtility::addVideoPart(*document, QStringLiteral("http://x.org/a.mov"), QStringLiteral("word"), &video,
                                  &preview);
    EXPECT_EQ(video->targetPath(), QStringLiteral("http://x.org/a.mov"));
}

TEST(UTOfficeUtility, UnitsLinkTypesAndBookmarkIds)
{
    // 2.54 cm is one inch, so at 72 pixels per inch the result is 72.
    EXPECT_FLOAT_EQ(IXIEOffice::pixelFromSm(2.54f, 72), 72);
    // One centimetre is 360000 EMU, so an inch is 914400. The tolerance allows for 2.54 not being
    // exact as a float.
    EXPECT_NEAR(IXIEOffice::emuFromSm(2.54f, 72), 360000 * 2.54, 0.5);
    // An area scales with the square of the resolution: one square inch at 96 per inch is 96 * 96
    // = 9216 pixels.
    EXPECT_NEAR(IXIEOffice::areaPixelFromAreaSm(2.54f * 2.54f, 96), 96 * 96, 0.05);
    // The width works out as 17 / 2.54 * 96 = 642.52.
    EXPECT_NEAR(IXIEOffice::sizePixelFromSizeSm(PLSize(17, 20), 96).width, 642.52, 0.01);

    // The folder really exists while the cases run, whereas the test creates no file for the mp3
    // target, whose type is expected all the same.
    QTemporaryDir folder;
    struct Case {
        QString target;
        int type;
    };
    const Case cases[] = {
        {QStringLiteral("mailto:a@b.org"), 4},  {QStringLiteral("http://x.org"), 3},
        {QStringLiteral("www.x.org"), 0},       {QStringLiteral("file:") + folder.path(), 1},
        {QStringLiteral("C:\\docs\\a.txt"), 5}, {QStringLiteral("file:/x/a.mp3"), 8},
    };
    for (const Case& c : cases) EXPECT_EQ(IXIEOffice::hyperlinkType(c.target), c.type) << c.target.toStdString();

    // Only a lower bound is checked for the first id, because other code in the same process may
    // already have taken some. The next call must then give exactly one more.
    const int first = IXIEOffice::generateBookmarkId();
    EXPECT_GE(first, 1001);
    EXPECT_EQ(IXIEOffice::generateBookmarkId(), first + 1);
}

TEST(UTOfficeUtility, DocumentPropertiesTakeTheDocumentsNameAndLoseDatesAndEditors)
{
    auto package = wordPackage(
        {{QStringLiteral("docProps/core.xml"),
          "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
          "xmlns:dcterms=\"http://purl.org/dc/terms/\"><dc:title>T</dc:title>"
          "<dc:creator>C</dc:creator><cp:revision>3</cp:revision><dcterms:created>2001</dcterms:created></"
          "cp:coreProperties>"},
         {QStringLiteral("docProps/app.xml"),
          "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
          "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><TitlesOfParts><vt:vector>"
          "<vt:lpstr>Old</vt:lpstr></vt:vector></TitlesOfParts></Properties>"}});
    IXDocumentNode document;
    // The name contains characters that XML reserves. Getting it back unchanged through the parser
    // shows that it was escaped when written.
    document.setUserName(QStringLiteral("Ann <&>"));
    UTOfficeUtility::updateDocPropsWithDocument(*package, document);
    PLXMLDocument core = PLXMLDocument::fromData(*package->partForPath(QStringLiteral("/docProps/core.xml"))->data());
    EXPECT_EQ(PLXMLXPath::string(core.rootElement(), "//dc:creator"), QStringLiteral("Ann <&>"));
    EXPECT_EQ(PLXMLXPath::string(core.rootElement(), "//dc:title"), document.documentName());
    // The union matches either element, so one left behind is enough to fail the check.
    EXPECT_EQ(PLXMLXPath::nodes(core.rootElement(), "//cp:revision | //dcterms:created")->size(), 0);
    PLXMLDocument app = PLXMLDocument::fromData(*package->partForPath(QStringLiteral("/docProps/app.xml"))->data());
    // The sole entry of the part titles held "Old" and must now carry the document's name, like
    // the title in the core properties.
    EXPECT_EQ(PLXMLXPath::string(app.rootElement(), "//vt:lpstr"), document.documentName());
}

TEST(IXExportXMLTemplateManager, ReadsEachFragmentOnceAndRetriesMissingOnes)
{
    IXExportXMLTemplateManager manager(IXOfficeResources::folder());
    const auto first = manager.templateNamed(QStringLiteral("CommentTemplate.xml"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->contains(QLatin1String("__COMMENT_TEXT__")));
    // Equal text alone would not prove that the fragment was kept; the count of 1 on the next line
    // does.
    EXPECT_EQ(manager.templateNamed(QStringLiteral("CommentTemplate.xml")), first);
    EXPECT_EQ(manager.filesRead(), 1);
    EXPECT_FALSE(manager.templateNamed(QStringLiteral("Missing.xml")));
    EXPECT_FALSE(manager.templateNamed(QStringLiteral("Missing.xml")));
    // One successful read plus two failed attempts make 3. A miss is counted but not remembered,
    // so a file that appears later can still be found.
    EXPECT_EQ(manager.filesRead(), 3);
}

TEST(IXOfficeExportTemplates, EveryListedWordTemplateShipsWithItsThumbnails)
{
    const auto& templates = IXOfficeExportTemplates::wordExportTemplates();
    // Stops here on an empty list, since first() below needs an element.
    ASSERT_FALSE(templates.isEmpty());
    EXPECT_EQ(templates.first().fileName, QStringLiteral("Template 1_word.docx"));
    for (const IXOfficeExportTemplate& record : templates) {
        EXPECT_FALSE(IXOfficeResources::pathFor(record.fileName).isEmpty()) << record.fileName.toStdString();
        const QString thumbnail = record.previewImageFileName;
        EXPECT_FALSE(IXOfficeResources::pathFor(thumbnail).isEmpty()) << thumbnail.toStdString();
        EXPECT_FALSE(
            IXOfficeResources::pathFor(QString(thumbnail).replace(QLatin1String(".png"), QLatin1String("@2x.png")))
                .isEmpty());
        auto package = UTOfficePackage::fromFilePath(IXOfficeResources::pathFor(record.fileName));
        // The checks below dereference the package, so a template that cannot be opened has to end
        // the test here.
        ASSERT_TRUE(package) << record.fileName.toStdString();
        EXPECT_TRUE(package->partForPath(QStringLiteral("/word/document.xml")));
        EXPECT_TRUE(package->partForPath(QStringLiteral("/word/styles.xml")));
    }
    EXPECT_EQ(
        IXOfficeExportTemplates::indexOfExportTemplateByFileName(templates, QStringLiteral("Template 1_word.docx")), 0);
    EXPECT_EQ(IXOfficeExportTemplates::indexOfExportTemplateByFileName(templates, QStringLiteral("x.docx")), -1);
}

TEST(UTOfficeUtility, AVideoPartWithoutAPosterFrameHoldsThePictureNotFound)
{
    QTemporaryDir folder;
    // This file exists and can be read but holds no video, so no frame can be taken from it.
    QFile junk(folder.filePath(QStringLiteral("junk.mov")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a movie");
    // Closing writes out the buffered bytes before the file is used as a video.
    junk.close();

    auto package = wordPackage();
    UTOfficePackagePart* document = package->partForPath(QStringLiteral("/word/document.xml"));
    ASSERT_TRUE(document);
    std::optional<UTOfficePackageRelationship> video, preview;
    // The returned part is the preview picture, not the movie; the movie is only linked through
    // the video relationship.
    UTOfficePackagePart* part
        = UTOfficeUtility::addVideoPart(*document, junk.fileName(), QStringLiteral("word"), &video, &preview);
    ASSERT_TRUE(part);
    const QImage stored = QImage::fromData(part->data().value_or(QByteArray()));
    const QImage notFound(IXOfficeResources::pathFor(QStringLiteral("notfound.png")));
    // Two null images would have equal sizes, so a missing resource must fail here and not let the
    // next comparison pass.
    ASSERT_FALSE(notFound.isNull());
    EXPECT_EQ(stored.size(), notFound.size());
    EXPECT_EQ(video->targetPath(), QStringLiteral("file://") + junk.fileName());
}
