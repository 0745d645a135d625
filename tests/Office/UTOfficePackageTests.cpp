/*
 * Checks how an Office package finds its parts in zip bytes, keeps content types and relationships
 * in step as parts are added, and writes all of it back. The tests feed it small packages
 * assembled from strings, change them through the package or its parts, and mostly judge the
 * result by saving and opening the saved bytes again. The later tests instead compare two routes
 * to the same content byte for byte, such as keeping or handing over bytes, or one large batch
 * against several small ones. The tests share constants and two helpers but no package, so they
 * can run in any order.
 */
#include "OfficeTestSupport.h"

#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficeRelationshipList.h"
#include "Platform/XML/PLXMLXPath.h"
#include "TestSupport/FullDevice.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipCodec.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {
const QString DocType = UTOfficeConstants::ContentType_Wordprocessingml_DocumentMain;
const QByteArray XmlDefault = "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
// Types the ".rels" entries that a save writes for parts with relationships, so the packages below
// that create relationships include it.
const QByteArray RelsDefault
    = "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";

// The argument types holds only the Default and Override elements; contentTypes() wraps them in
// the root element. The content types entry goes in front of the others, and since the list is
// taken by value the caller's own stays as it was. An entry in more becomes a part only if these
// types cover its name.
std::unique_ptr<UTOfficePackage> packageOf(const QByteArray& types, QList<QPair<QString, QByteArray>> more = {})
{
    more.prepend({QStringLiteral("[Content_Types].xml"), contentTypes(types)});
    return UTOfficePackage::fromData(zipOf(more));
}

// The Default and Override elements of the saved package's content types, as text.
QStringList savedTypes(UTOfficePackage& package)
{
    // Saving and opening again makes the result what a reader of the file would get, not what the
    // package holds in memory.
    auto reopened = UTOfficePackage::fromData(package.getZipData());
    PLXMLDocument document
        = PLXMLDocument::fromData(*reopened->zipArchive().dataByPath(QStringLiteral("[Content_Types].xml")));
    QStringList result;
    // The lines keep document order, which lets callers check where an element was put as well as
    // that it exists. A Default reads "D png image/png", an Override "O /word/media/a.png
    // image/jpeg".
    for (PLXMLElement child = document.rootElement().firstChildElement(); child; child = child.nextSiblingElement()) {
        result << (child.hasName("Default") ? QStringLiteral("D ") + child.attribute("Extension")
                                            : QStringLiteral("O ") + child.attribute("PartName"))
                + QLatin1Char(' ') + child.attribute("ContentType");
    }
    return result;
}
}  // namespace

TEST(UTOfficePackage, PartsComeFromOverridesWhichWinOverDefaultsAndFromDefaultsOfEntries)
{
    // The same two elements are tried in both orders, because an Override has to win by its kind
    // and not by coming first or last.
    for (const bool overrideFirst : {true, false}) {
        const QByteArray override
            = "<Override PartName=\"/word/document.xml\" ContentType=\"" + DocType.toUtf8() + "\"/>";
        auto package = packageOf(overrideFirst ? override + XmlDefault : XmlDefault + override,
                                 {{QStringLiteral("word/document.xml"), "<d/>"},
                                  {QStringLiteral("word/styles.xml"), "<s/>"},
                                  {QStringLiteral("word/media/image1.png"), "png"}});
        ASSERT_TRUE(package);
        ASSERT_TRUE(package->partForPath(QStringLiteral("/word/document.xml")));
        EXPECT_EQ(package->partForPath(QStringLiteral("/word/document.xml"))->contentType(), DocType);
        // The document is covered by its Override and by the xml Default as well, so a size of 1
        // shows that the two together still make one part.
        EXPECT_EQ(package->partsForName(QStringLiteral("^/word/document\\.xml$")).size(), 1);
        // No Override names the styles, so their type comes from the Default of the extension.
        EXPECT_EQ(package->partForPath(QStringLiteral("/word/styles.xml"))->contentType(),
                  QStringLiteral("application/xml"));
        EXPECT_TRUE(package->partForPath(QStringLiteral("/[Content_Types].xml")));
        EXPECT_FALSE(package->partForPath(QStringLiteral("/word/media/image1.png")));  // no Default covers it
        // The three are the document, the styles and the content types entry itself; the picture,
        // which nothing types, is left out.
        EXPECT_EQ(package->parts().size(), 3u);
    }
    // Bytes that are no zip at all give no package, unlike a readable zip with broken contents,
    // which is tried next.
    EXPECT_FALSE(UTOfficePackage::fromData("not a zip"));
    // Missing or broken bookkeeping files give an empty package, not a failure.
    auto empty = UTOfficePackage::fromData(zipOf({{QStringLiteral("[Content_Types].xml"), "<Types"}}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->parts().empty());
    EXPECT_TRUE(empty->relationships().isEmpty());
}

TEST(UTOfficePackage, ATemplateSavesAsADocumentWithItsOverrideReplacedAtTheEnd)
{
    // The styles get a type that is the template type with an "s" added. It must come through
    // untouched, which shows that the replacement compares whole types and not beginnings.
    const QByteArray templateType = UTOfficeConstants::ContentType_Wordprocessingml_TemplateMain.toUtf8();
    auto package
        = packageOf(XmlDefault + RelsDefault + "<Override PartName=\"/word/document.xml\" ContentType=\"" + templateType
                        + "\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" + templateType + "s\"/>",
                    {{QStringLiteral("word/document.xml"), "<d/>"}, {QStringLiteral("word/styles.xml"), "<s/>"}});
    // The document type is already there after loading, before any save.
    EXPECT_EQ(package->partForPath(QStringLiteral("/word/document.xml"))->contentType(), DocType);
    // The Defaults and the styles keep their places, while the document's Override, first among
    // the Overrides on input, now stands last.
    EXPECT_EQ(savedTypes(*package),
              (QStringList {"D xml application/xml", "D rels application/vnd.openxmlformats-package.relationships+xml",
                            "O /word/styles.xml " + templateType + "s", "O /word/document.xml " + DocType}));
}

TEST(UTOfficePackage, RegisteringAContentTypeAddsWhatTheDefaultsDoNotCover)
{
    // The elements a package starts with, the type then registered for "/word/media/a.png", and
    // the lines savedTypes() must give afterwards.
    struct Case {
        QByteArray types;
        QString type;
        QStringList expected;
    };
    // In turn: a Default that already gives the type adds nothing; a Default giving the extension
    // another type leads to an Override for this one name; with no Default for the extension a new
    // Default is made, not an Override; and an Override that already says the same is enough by
    // itself.
    const Case cases[] = {
        {"<Default Extension=\"png\" ContentType=\"image/png\"/>", "image/png", {"D png image/png"}},
        {"<Default Extension=\"png\" ContentType=\"image/png\"/>",
         "image/jpeg",
         {"D png image/png", "O /word/media/a.png image/jpeg"}},
        {"", "image/png", {"D png image/png"}},
        {"<Override PartName=\"/word/media/a.png\" ContentType=\"image/png\"/>",
         "image/png",
         {"O /word/media/a.png image/png"}},
    };
    for (const Case& c : cases) {
        // The zip has no entry of the registered name: registering a type needs only the name, not
        // a part.
        auto package = packageOf(c.types);
        package->registerContentType(c.type, QStringLiteral("/word/media/a.png"));
        EXPECT_EQ(savedTypes(*package), c.expected) << c.types.constData() << " + " << c.type.toStdString();
    }
}

TEST(UTOfficePackage, NewRelationshipIdsFollowTheLargestAndAreWrittenWithTheirTargetMode)
{
    // Ids are compared by number: as text "rId3" would sort after "rId10", but the largest is 10
    // and the next id is rId11. "rIdX" and "r" hold no number and must not disturb the count. An
    // empty list starts at rId1.
    const QList<UTOfficePackageRelationship> list = {
        {"rId3", "t", "/", "a", 0}, {"rId10", "t", "/", "b", 0}, {"rIdX", "t", "/", "c", 0}, {"r", "t", "/", "d", 0}};
    EXPECT_EQ(UTOfficePackageRelationship::generateNewIDForRelationships(list), QStringLiteral("rId11"));
    EXPECT_EQ(UTOfficePackageRelationship::generateNewIDForRelationships({}), QStringLiteral("rId1"));

    auto package
        = packageOf(XmlDefault + RelsDefault + "<Override PartName=\"/word/document.xml\" ContentType=\""
                        + DocType.toUtf8() + "\"/>",
                    {{QStringLiteral("word/document.xml"), "<d/>"}, {QStringLiteral("word/media/image1.png"), "png"}});
    UTOfficePackagePart* document = package->partForPath(QStringLiteral("/word/document.xml"));
    UTOfficePackagePart* image
        = package->createPart(QStringLiteral("/word/media/image2.png"), QStringLiteral("image/png"), "png2");
    // The mode 0 is internal and 1 external. The document has no relationships yet, so its ids
    // start at rId1, and the target is written from the folder of the document:
    // "/word/media/image2.png" becomes "media/image2.png".
    const auto toImage = document->createRelationshipForPart(*image, 0, UTOfficeConstants::RelationshipType_Image);
    // The address holds an "&", which has to be escaped in the relationships part and come back
    // unchanged after the save.
    const auto toWeb = document->createRelationshipForTarget(QStringLiteral("http://x.org/?a&b"), 1,
                                                             UTOfficeConstants::RelationshipType_Hyperlink);
    EXPECT_EQ(toImage.targetPath(), QStringLiteral("media/image2.png"));
    EXPECT_EQ(toImage.relationshipID(), QStringLiteral("rId1"));
    EXPECT_EQ(toWeb.relationshipID(), QStringLiteral("rId2"));
    // From the source's folder: up to the folders in common (the target's name never counts as
    // one), then down; empty pieces of either path are skipped.
    struct Relative {
        const char* source;
        const char* target;
        const char* relative;
    };
    // For "/a/b/c/d.xml" to "/a/x.xml" the folders are a, b, c and a: one in common, two to climb,
    // hence "../../x.xml". For "/a/b/c.xml" to "/a/b" the last b is the target's name and not a
    // folder, so only a is shared and the result is "../b". An empty target leaves just the climb.
    for (const Relative& c : {Relative {"/ppt/slides/slide1.xml", "/ppt/media/image1.png", "../media/image1.png"},
                              Relative {"/ppt/presentation.xml", "/ppt/slides/slide12.xml", "slides/slide12.xml"},
                              Relative {"/ppt/notesSlides/notesSlide3.xml", "/ppt/notesMasters/notesMaster1.xml",
                                        "../notesMasters/notesMaster1.xml"},
                              Relative {"/a/b/c/d.xml", "/a/x.xml", "../../x.xml"},
                              Relative {"/doc.xml", "/word/x.xml", "word/x.xml"},
                              Relative {"/ppt/slides/slide1.xml", "/ppt/slides/slide1.xml", "slide1.xml"},
                              Relative {"/a/b/c.xml", "/a/b", "../b"},
                              Relative {"//ppt//slides/slide1.xml", "/ppt/media//i.png", "../media/i.png"},
                              Relative {"/a/b.xml", "", ".."}})
        EXPECT_EQ(UTOfficePackagePart::relativeTarget(QString::fromLatin1(c.source), QString::fromLatin1(c.target)),
                  QString::fromLatin1(c.relative))
            << c.source << " " << c.target;

    auto reopened = UTOfficePackage::fromData(package->getZipData());
    UTOfficePackagePart* again = reopened->partForPath(QStringLiteral("/word/document.xml"));
    ASSERT_EQ(again->relationships().size(), 2);
    EXPECT_EQ(again->relationships()[1].targetPath(), QStringLiteral("http://x.org/?a&b"));
    EXPECT_EQ(again->relationships()[1].targetMode(), 1);
    // The relationships of a part are stored in a "_rels" folder beside it. Both modes must be
    // spelled out, also Internal, which a reader would assume if the attribute were absent.
    const QByteArray rels = *reopened->zipArchive().dataByPath(QStringLiteral("word/_rels/document.xml.rels"));
    EXPECT_EQ(rels.count("TargetMode=\"Internal\""), 1);
    EXPECT_EQ(rels.count("TargetMode=\"External\""), 1);
    EXPECT_EQ(*reopened->partForPath(QStringLiteral("/word/media/image2.png"))->data(), QByteArray("png2"));
}

TEST(UTOfficePackage, APartWithoutBytesWritesNothingButIsTyped)
{
    // The part is created without the bytes argument, so it has a name and a type but no content.
    auto package = packageOf(XmlDefault);
    UTOfficePackagePart* part
        = package->createPart(QStringLiteral("/word/missing.bin"), QStringLiteral("application/x-test"));
    EXPECT_FALSE(part->data());
    EXPECT_FALSE(part->XMLPartDocument());
    // The type is registered when the part is created and does not wait for content: no Default
    // covers "bin", so one is added.
    const QStringList types = savedTypes(*package);
    EXPECT_TRUE(types.contains("D bin application/x-test"));
    // The archive has no entry of that name at all, rather than an empty one.
    auto reopened = UTOfficePackage::fromData(package->getZipData());
    EXPECT_FALSE(reopened->zipArchive().dataByPath(QStringLiteral("word/missing.bin")));
}

// A save of many parts reports in each of its steps (content types, relationships, deflating,
// storing, writing); a stop at the first report of any step ends it as cancelled.
TEST(UTOfficePackage, ASaveOfManyPartsReportsInEachStepAndAStopInAnyIsCancelled)
{
    // Large enough that each step of a save reports somewhere inside its share. As a constant
    // known to the compiler it can be read in the lambda below without a capture; a value computed
    // at run time would need one.
    const int count = 3000;
    const auto built = [] {
        auto package = packageOf(XmlDefault + RelsDefault);
        UTOfficePackagePart* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            UTOfficePackagePart* part = package->createPart(QStringLiteral("/p/part%1.xml").arg(i),
                                                            QStringLiteral("application/x-part"),
                                                            QStringLiteral("<p n=\"%1\"/>").arg(i).toUtf8());
            // Each part points to the one after it, so 2,999 of the 3,000 parts have a
            // relationships part to write.
            if (previous) previous->createRelationshipForPart(*part, 0, QStringLiteral("next"));
            previous = part;
        }
        return package;
    };
    QList<double> told;
    auto watched = built();
    // Returning true from the callback lets the save go on; returning false, as further down,
    // stops it.
    const QByteArray bytes = watched->getZipData(nullptr, [&told](const QString&, double fraction) {
        told << fraction;
        return true;
    });
    auto reopened = UTOfficePackage::fromData(bytes);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->partsForContentType(QStringLiteral("application/x-part")).size(), count);
    EXPECT_EQ(reopened->partForPath(QStringLiteral("/p/part5.xml"))->relationships().first().targetPath(),
              QStringLiteral("part6.xml"));
    ASSERT_FALSE(told.isEmpty());
    // Equal neighbours pass: progress may stand still but not fall back, and it has to end at
    // exactly 1.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.last(), 1.0);

    // Steps by their share: content types, relationships, deflating, storing, writing.
    const double bands[][2] = {{0, 0.05}, {0.05, 0.1}, {0.1, 0.8}, {0.8, 0.9}, {0.9, 1.0}};
    for (const auto& band : bands) {
        SCOPED_TRACE(band[0]);
        // Both bounds are exclusive, because a report of exactly 0.05, say, could belong to the
        // end of one step or the start of the next.
        const auto first = std::find_if(told.begin(), told.end(),
                                        [&band](double f) { return f > band[0] && f < band[1]; });
        ASSERT_NE(first, told.end());
        // A second package built alike is expected to report in the same order, so the index found
        // in the first run tells where to stop. With stopAt 3, the reports 0, 1 and 2 return true
        // and the fourth returns false.
        const qsizetype stopAt = first - told.begin();
        auto stopped = built();
        qsizetype reports = 0;
        PLError error;
        // A cancelled save hands back no bytes and gives the cancelled reason in error.
        EXPECT_TRUE(stopped->getZipData(&error, [&](const QString&, double) { return reports++ < stopAt; }).isEmpty());
        EXPECT_EQ(error.failureReason(), UTProgressReport::cancelledError().failureReason());
    }
}

// A package saved as bytes or to a device, its parts keeping their bytes or handing them over,
// gives the same archive; parts that handed theirs over read them back from it, and a later
// save gives it again. Parts given their bytes deflated change nothing of it, and a part set
// plain again after that saves its new bytes. A device that takes fewer bytes fails the save
// with its reason.
TEST(UTOfficePackage, SavesAsBytesOrToADeviceKeepingOrHandingOverPartsGiveOneArchive)
{
    // With someDeflated the parts take different routes to the same final bytes. Even ones are set
    // plain. Parts 1, 5, 9 and so on start with stale bytes that the deflated data must replace.
    // Parts 3, 7, 11 and so on get deflated data and then plain bytes again. Any stale or lost
    // content would make the archive differ from the plain one.
    const auto built = [](bool someDeflated = false) {
        auto package = packageOf(XmlDefault + RelsDefault, {{QStringLiteral("p/old.xml"), QByteArray("<old/>")}});
        UTOfficePackagePart* previous = package->partForPath(QStringLiteral("/p/old.xml"));
        // This part comes from the archive the package was opened from, so the save must prefer
        // its new bytes to the entry it was read from.
        previous->setData("<old changed=\"1\"/>");
        for (int i = 0; i < 40; ++i) {
            const QByteArray bytes = QStringLiteral("<p n=\"%1\"/>").arg(i).toUtf8();
            UTOfficePackagePart* part = package->createPart(QStringLiteral("/p/part%1.xml").arg(i),
                                                            QStringLiteral("application/x-part"),
                                                            someDeflated && i % 4 == 1 ? QByteArray("<stale/>") : bytes);
            if (someDeflated && i % 2 == 1) part->setDeflatedData(*UTZipCodec::deflated(bytes, QString(), nullptr));
            if (someDeflated && i % 4 == 3) part->setData(bytes);
            previous->createRelationshipForPart(*part, 0, QStringLiteral("next"));
            previous = part;
        }
        return package;
    };
    // A part without bytes shows as "-", so content that cannot be read back after a save makes
    // the lists differ.
    const auto partBytes = [](UTOfficePackage& package) {
        QStringList all;
        for (const auto& part : package.parts()) all << part->partPath() + QLatin1Char('=') + part->data().value_or("-");
        return all;
    };
    // The parts after a save (it adds the relationship parts).
    auto kept = built();
    const QByteArray expected = kept->getZipData();
    ASSERT_FALSE(expected.isEmpty());
    const QStringList parts = partBytes(*kept);

    for (const bool someDeflated : {false, true}) {
        SCOPED_TRACE(someDeflated);
        auto handedOver = built(someDeflated);
        // The archives are compared inside EXPECT_TRUE, so a mismatch does not print their bytes.
        EXPECT_TRUE(handedOver->getZipData(nullptr, {}, UTOfficePackage::PartBytes::HandedOver) == expected);
        EXPECT_EQ(partBytes(*handedOver), parts);
        // The parts have already given their bytes away here, so this save has to draw on what the
        // first one left.
        EXPECT_TRUE(handedOver->getZipData() == expected);

        // Inside this loop kept is the choice of what happens to the bytes and hides the package
        // of the same name above, whose archive and parts remain the reference.
        for (const auto kept : {UTOfficePackage::PartBytes::Kept, UTOfficePackage::PartBytes::HandedOver}) {
            auto package = built(someDeflated);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            PLError error;
            ASSERT_TRUE(package->writeZipData(buffer, &error, {}, kept)) << error.failureReason().toStdString();
            EXPECT_TRUE(buffer.data() == expected);
            EXPECT_EQ(partBytes(*package), parts);
        }
    }

    auto refused = built();
    // Ten bytes short of the whole archive, so a save that ignored a failed write near its end
    // would wrongly report success.
    FullDevice full(expected.size() - 10);
    PLError error;
    EXPECT_FALSE(refused->writeZipData(full, &error, {}, UTOfficePackage::PartBytes::HandedOver));
    EXPECT_TRUE(error.failureReason().contains(QStringLiteral("No space left on device")))
        << error.failureReason().toStdString();
}

// A relationships part is what the XML writer writes for its tree, byte for byte, whatever
// its values hold (markup characters, quotes, tabs, other than ASCII), and reads back as it was.
TEST(UTOfficePackage, RelationshipPartsAreTheXMLWritersBytesAndReadBack)
{
    const QString type = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide");
    const struct {
        const char* name;
        QString target;
        int mode;
    } cases[] = {
        {"plain", QStringLiteral("../slides/slide12.xml"), UTOfficePackageRelationship::Internal},
        {"markup", QStringLiteral("https://x.test/a?b=1&c=<2>\"q\"'"), UTOfficePackageRelationship::External},
        {"tab and line", QStringLiteral("file:///tmp/a\tb\nc"), UTOfficePackageRelationship::External},
        {"not ASCII", QStringLiteral("file:///tmp/na\u00efve \u4e2d.txt"), UTOfficePackageRelationship::External},
        {"empty", QString(""), UTOfficePackageRelationship::External},
    };
    // Each case sits between two ordinary relationships, so a badly written value would also spoil
    // what follows it.
    for (const auto& [name, target, mode] : cases) {
        SCOPED_TRACE(name);
        UTOfficeRelationshipList list;
        list.create(QStringLiteral("/ppt/slides/slide1.xml"), QStringLiteral("../media/image1.png"), 0, type);
        list.create(QStringLiteral("/ppt/slides/slide1.xml"), target, mode, type);
        list.create(QStringLiteral("/ppt/slides/slide1.xml"), QStringLiteral("slide3.xml"), 0, type);
        const QByteArray bytes = list.xmlData();
        // Reading the bytes and writing the tree again must give the same bytes. This is strict
        // for the tab and line break: an XML reader turns them into spaces in an attribute unless
        // they were written as character references.
        EXPECT_EQ(PLXMLDocument::fromData(bytes).xmlData(PLXMLDocument::Format::Compact), bytes) << bytes.constData();
        // The source path is passed in because the XML does not hold it.
        const UTOfficeRelationshipList read = UTOfficeRelationshipList::fromData(bytes, QStringLiteral("/ppt/slides/slide1.xml"));
        ASSERT_EQ(read.all().size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            EXPECT_EQ(read.all()[i].relationshipID(), list.all()[i].relationshipID());
            EXPECT_EQ(read.all()[i].type(), type);
            EXPECT_EQ(read.all()[i].targetPath(), list.all()[i].targetPath());
            EXPECT_EQ(read.all()[i].targetMode(), list.all()[i].targetMode());
        }
    }
    // A list without relationships still writes a whole document: the empty template in compact
    // form.
    EXPECT_EQ(UTOfficeRelationshipList().xmlData(),
              PLXMLDocument::fromData(UTOfficeConstants::RelationshipsDocumentTemplate).xmlData(PLXMLDocument::Format::Compact));
}

// Short lists are scanned and long ones indexed: a look-up by id finds the first relationship
// of that id, on either side of the change and after removals cross it.
TEST(UTOfficePackage, RelationshipsAreFoundByIdInListsOfAnyLength)
{
    const QString type = UTOfficeConstants::RelationshipType_Image;
    // The XML below holds one relationship more than count, since the first id appears twice.
    for (const int count : {2, 3, 14, 15, 16, 17, 40}) {
        SCOPED_TRACE(count);
        QByteArray xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (int i = 1; i <= count; ++i)
            xml += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2\" Target=\"t%1\"/>").arg(i).arg(type).toUtf8();
        // A second relationship of the first id, found only once the first is removed.
        xml += QStringLiteral("<Relationship Id=\"rId1\" Type=\"%1\" Target=\"again\"/>").arg(type).toUtf8();
        xml += "</Relationships>";
        UTOfficeRelationshipList list = UTOfficeRelationshipList::fromData(xml, QStringLiteral("/a.xml"));
        const auto target = [&list](const QString& id) {
            const auto found = list.forID(id);
            return found ? found->targetPath() : QStringLiteral("-");
        };
        EXPECT_EQ(target(QStringLiteral("rId1")), QStringLiteral("t1"));
        EXPECT_EQ(target(QStringLiteral("rId%1").arg(count)), QStringLiteral("t%1").arg(count));
        // The repeated id adds an entry but no new number, so the id after count is still unused.
        EXPECT_EQ(target(QStringLiteral("rId%1").arg(count + 1)), QStringLiteral("-"));
        // The new id follows the largest number and not the length of the list: with count 2 there
        // are three entries, rId1, rId2 and rId1, and the new one is rId3.
        const UTOfficePackageRelationship made = list.create(QStringLiteral("/a.xml"), QStringLiteral("new"), 0, type);
        EXPECT_EQ(made.relationshipID(), QStringLiteral("rId%1").arg(count + 1));
        EXPECT_EQ(target(made.relationshipID()), QStringLiteral("new"));
        // One call removes one relationship, the first of that id, after which a look-up must
        // reach the second, near the end of the list.
        list.remove(QStringLiteral("rId1"));
        EXPECT_EQ(target(QStringLiteral("rId1")), QStringLiteral("again"));
        list.remove(QStringLiteral("rId1"));
        list.remove(QStringLiteral("rId%1").arg(count));
        EXPECT_EQ(target(QStringLiteral("rId1")), QStringLiteral("-"));
        EXPECT_EQ(target(QStringLiteral("rId%1").arg(count)), QStringLiteral("-"));
        // Three entries before the new one are gone by now, so it has moved, and a look-up that
        // remembered old positions would miss it.
        EXPECT_EQ(target(made.relationshipID()), QStringLiteral("new"));
        // count + 1 read, one created and three removed leave count - 1.
        EXPECT_EQ(list.all().size(), qsizetype(count - 1));
    }
}

// Overrides added in one large batch are written as text after the tree: the content types
// part must be what the same names registered in small batches (kept as a tree) give, byte
// for byte, with names replaced, repeated, holding markup or other than ASCII, and a Default
// added in the middle or at the end.
TEST(UTOfficePackage, ContentTypesOfALargeBatchAreThoseOfSmallBatches)
{
    const QString slide = UTOfficeConstants::ContentType_Presentationml_Slide;
    const QString notes = UTOfficeConstants::ContentType_Presentationml_NotesSlide;
    // Pairs of type and part name: middle goes in before slide 700, end after all 1,500 slides. In
    // the second case slide5 was registered as a slide earlier, so the notes type replaces it and
    // then repeats, and "/word/document.xml" replaces an Override the package was opened with.
    const struct {
        const char* name;
        QList<QPair<QString, QString>> middle;
        QList<QPair<QString, QString>> end;
    } cases[] = {
        {"plain", {}, {}},
        {"replaced and repeated",
         {{notes, QStringLiteral("/ppt/s/slide5.xml")},
          {notes, QStringLiteral("/ppt/s/slide5.xml")},
          {slide, QStringLiteral("/word/document.xml")},
          {slide, QStringLiteral("/ppt/s/a&b<\"c\">.xml")}},
         {{slide, QStringLiteral("/ppt/s/slide7.xml")}}},
        {"a Default in the middle", {{QStringLiteral("image/gif"), QStringLiteral("/ppt/media/a.gif")}}, {}},
        {"a Default at the end", {}, {{QStringLiteral("image/gif"), QStringLiteral("/ppt/media/a.gif")}}},
        {"not ASCII", {{slide, QStringLiteral("/ppt/s/na\u00efve.xml")}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QString, QString>> names;
        for (int i = 0; i < 1500; ++i) {
            if (i == 700) names += c.middle;
            names.append({slide, QStringLiteral("/ppt/s/slide%1.xml").arg(i)});
        }
        names += c.end;
        // Reads the part as the package holds it, without a save. The name hides the helper
        // contentTypes() within this loop only; packageOf() still uses the helper.
        const auto contentTypes = [](UTOfficePackage& package) {
            return package.partForPath(QStringLiteral("/[Content_Types].xml"))->data().value_or("-");
        };
        auto large = packageOf(XmlDefault + RelsDefault + "<Override PartName=\"/word/document.xml\" ContentType=\""
                               + DocType.toUtf8() + "\"/>");
        auto small = packageOf(XmlDefault + RelsDefault + "<Override PartName=\"/word/document.xml\" ContentType=\""
                               + DocType.toUtf8() + "\"/>");
        EXPECT_TRUE(large->registerContentTypes(names));
        // The second case has 1,505 names, so it takes four calls, the last with the remaining
        // five. The order is the same as in the one large call, which matters because later names
        // replace earlier ones.
        for (qsizetype at = 0; at < names.size(); at += 500) EXPECT_TRUE(small->registerContentTypes(names.mid(at, 500)));
        EXPECT_EQ(contentTypes(*large), contentTypes(*small));
        // Read again as a tree, the part takes more names as the tree it was.
        const QList<QPair<QString, QString>> more = {{notes, QStringLiteral("/ppt/s/slide3.xml")},
                                                     {slide, QStringLiteral("/ppt/s/more.xml")}};
        // One of these names is there already and changes its type, the other is new, so both
        // replacing and adding are tried on the part.
        large->registerContentTypes(more);
        small->registerContentTypes(more);
        EXPECT_EQ(contentTypes(*large), contentTypes(*small));
        // Guards against two results that are equal only because both are empty or cut short: the
        // slides alone make 1,500 Overrides, and the document and the added slide come on top.
        EXPECT_GT(contentTypes(*large).count("<Override"), 1500);
    }
}
