// Hostile Word packages: each gives a clear error or a map with warnings, never a crash, a
// file written elsewhere or over another, or an empty map reported as success.
#include "WordImportTestSupport.h"

#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXWordPackageReader.h"
#include "Office/UTOfficePackage.h"
#include "TestSupport/Crc32.h"
#include "WordFixtureMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

// A PNG whose header declares the size (its pixels are those of a 1 x 1 picture).
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // The picture starts as a real one, so signature, pixel data and end chunk stay valid and the
    // declared size is the one thing out of place.
    QByteArray png = WordFixture::png(1, 1, Qt::red);
    // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
    const auto put = [&png](int at, quint32 value) {
        // PNG numbers are big-endian: 100,000 is 0x000186A0 and goes in as 00 01 86 A0, highest
        // byte first.
        for (int i = 0; i < 4; ++i) png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, so it is
    // computed after both sizes are written. With a stale checksum a decoder could refuse the file
    // for that and the size would go untested.
    put(29, crc32Of(png.mid(12, 17)));
    return png;
}

// Each case must give no document, one common failure reason, and an underlying text that says
// what the reader found.
TEST(IXWordDocumentImporter, HostilePackagesGiveAnErrorWithTheReadersWords)
{
    // A package that opens, kept to be cut in half below: a zip's directory lies at its end, so
    // the first half has lost it.
    const QByteArray sound = docx(documentXML(p("Title", "T")));
    QByteArray deep = "<w:document " + WordImport::Namespaces + "><w:body>";
    for (int i = 0; i < 10'000; ++i) deep += "<w:p>";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* words;  // part of the reader's words
    };
    // The entity case cuts the fixture's own XML declaration off with mid(), at the offset where
    // the root element starts in an empty document, and puts a declaration with a DOCTYPE in its
    // place. That works because the text before the root is the same whatever the body. The strict
    // case changes just the namespace address, so the refusal must come from the namespace and not
    // from broken XML.
    const Case cases[] = {
        {"not a zip", "This is plain text, not a package.", ""},
        {"empty", QByteArray(), ""},
        {"truncated", sound.left(sound.size() / 2), ""},
        {"no content types", zipOf({{QStringLiteral("word/document.xml"), documentXML(p("", "x"))}}),
         "no WordprocessingML main document"},
        {"a spreadsheet", docx("<worksheet/>", {}, {}, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"),
         "no WordprocessingML main document"},
        {"a presentation",
         docx("<p:presentation/>", {}, {}, "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"),
         "no WordprocessingML main document"},
        {"strict namespace",
         docx(documentXML(p("", "x")).replace("http://schemas.openxmlformats.org/wordprocessingml/2006/main",
                                                "http://purl.oclc.org/ooxml/wordprocessingml/main")),
         "purl.oclc.org"},
        {"external entity",
         docx("<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
              + documentXML(p("", "&x;")).mid(documentXML({}).indexOf("<w:document"))),
         "/word/document.xml"},
        {"10,000 levels deep", docx(deep), "/word/document.xml"},
        {"main part does not parse", docx("<w:document"), "/word/document.xml"},
    };
    for (const Case& c : cases) {
        const Imported imported = import(c.bytes);
        // EXPECT, not ASSERT, lets the remaining cases run after one fails; the label tells which
        // case it was.
        EXPECT_FALSE(imported.document) << c.what;
        EXPECT_EQ(imported.error.failureReason(), QStringLiteral("failed to open Word zip arhcive")) << c.what;
        // The failure reason is the same for all cases, so the reader's own words are fetched from
        // the user info, where they can be told apart.
        const QString words = imported.error.userInfo().value(PLError::UnderlyingErrorKey).toString();
        EXPECT_FALSE(words.isEmpty()) << c.what;
        EXPECT_TRUE(words.contains(QLatin1String(c.words))) << c.what << ": " << words.toStdString();
    }
}

TEST(IXWordDocumentImporter, AnEntryBeyondTheZipBoundIsRefusedAndOneImportInflatesWithinItsBudget)
{
    // 256 MiB and one more byte of white space in the main part.
    QByteArray huge = documentXML(p("", "x"));
    // The padding brings the part to exactly one byte over the bound. White space after the root
    // element is legal XML, so the size is the only thing to refuse, and equal bytes compress to a
    // small package.
    huge.append(QByteArray(UTZipArchive::MaximumUncompressedSize + 1 - huge.size(), ' '));
    const Imported bomb = import(docx(huge));
    EXPECT_FALSE(bomb.document);
    EXPECT_FALSE(bomb.error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty());
    // Gives the large buffer back before the second half of the test builds its own package.
    huge.clear();

    // Parts are counted once each, by their stated size, before they are inflated.
    const QByteArray bytes
        = docx(documentXML(p("", "x")), {{QStringLiteral("word/media/a.png"), QByteArray(600, 'a')},
                                         {QStringLiteral("word/media/b.png"), QByteArray(600, 'b')}});
    const auto package = UTOfficePackage::fromData(bytes);
    ASSERT_TRUE(package);
    // The reader gets a budget of 2,000 bytes for all parts together, far below the bound on a
    // single entry, so this half tests the sum.
    IXWordPackageReader reader(*package, 2000);
    // Whatever has been counted by now is taken as the starting point. The checks below need it to
    // be over 800 and at most 1,400: then one picture of 600 still fits in 2,000 and a second does
    // not. A longer main part in the fixture may need another budget.
    const qint64 before = reader.inflated();
    QString reason;
    EXPECT_TRUE(reader.partData(*package->partForPath(QStringLiteral("/word/media/a.png")), &reason));
    // Reading the same part again must succeed and cost nothing: the count below has risen by 600,
    // not by 1,200.
    EXPECT_TRUE(reader.partData(*package->partForPath(QStringLiteral("/word/media/a.png")), &reason));
    EXPECT_EQ(reader.inflated(), before + 600);
    // The second picture is refused although it is as small as the first, because the sum is what
    // counts; the reason is handed back through the pointer.
    EXPECT_FALSE(reader.partData(*package->partForPath(QStringLiteral("/word/media/b.png")), &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("inflate to more than"))) << reason.toStdString();
}

TEST(IXWordDocumentImporter, PicturesOutsideThePackageOrThatDoNotDecodeAreSkippedWithAWarning)
{
    // Stands before the import, since the saved files are looked for under its documents folder.
    TemporaryHome home;
    // Five picture paragraphs with different tags, so that a branch picture, a floating picture, a
    // picture in a note and an attachment each meet a source that can't be used. Two of them share
    // rId2.
    const QByteArray body = p("Heading1", "A") + pictureParagraph("img_br_1_1_0_0_U1", "rId1", "passwd.png")
        + pictureParagraph("img_fl_1_1_0_0_U2", "rId2", "external.png") + pictureParagraph("", "rId3", "huge.png")
        + pictureParagraph("img_br_1_1_0_0_U4", "rId4", "junk.png") + pictureParagraph("img_at_1_1_0_0_U5", "rId2", "ext.png", "");
    // rId1 climbs out of the package by its path and rId2 names a file of the machine; rId3 and
    // rId4 point at parts that exist but hold no usable picture.
    const QByteArray rels = relationship("rId1", "image", "../../../etc/passwd")
        + relationship("rId2", "image", "file:///etc/passwd", true) + relationship("rId3", "image", "media/huge.png")
        + relationship("rId4", "image", "media/junk.png");
    // The huge picture claims 100,000 x 100,000 pixels, some 40 GB at four bytes each, from a few
    // bytes of file. It has to be given up without its pixels being laid out in memory.
    const Imported imported = import(docx(documentXML(body),
                                          {{QStringLiteral("word/media/huge.png"), pngDeclaring(100'000, 100'000)},
                                           {QStringLiteral("word/media/junk.png"), "not a picture"}},
                                          rels));
    // One bad picture must not cost the user the map, so the import itself succeeds.
    ASSERT_TRUE(imported.document) << imported.error.failureReason().toStdString();
    const auto a = rootOf(*imported.document)->branches().first();
    EXPECT_FALSE(a->picture());
    EXPECT_TRUE(imported.document->pictures().isEmpty());
    EXPECT_TRUE(a->textnotes().isEmpty());
    const QString skipped = IXWarningMessage(QStringLiteral("ImportEmbeddedObjectSkipped"));
    const QStringList warnings = warningsOf(*imported.document, *a);
    // One warning per picture paragraph, so the two that share a relationship are both reported.
    ASSERT_EQ(warnings.size(), 5);
    // The comparison runs from the full message to the warning: what is stored on the branch may
    // be just the closing part of the message, with white space around it.
    for (const QString& warning : warnings) EXPECT_TRUE(skipped.endsWith(warning.trimmed())) << warning.toStdString();
    // The attached picture that could not be read still becomes an attachment, named.
    ASSERT_EQ(a->attachments().size(), 1);
    EXPECT_TRUE(a->attachments().first()->targetRef().contains(QLatin1String("ext.png")));
    // The attachment keeps its name, but no file may be made for it, as there were no bytes to
    // save.
    EXPECT_FALSE(QFileInfo::exists(home.documents() + QStringLiteral("/Ideaflux/WordImport/Root/ext.png")));
}

TEST(IXWordDocumentImporter, AttachedPicturesAreSavedIntoTheDocumentsFolderOnly)
{
    TemporaryHome home;
    // The last folder is named after the map's root, which is called Root when the document has no
    // Title paragraph.
    const QString folder = home.documents() + QStringLiteral("/Ideaflux/WordImport/Root");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A file that is already there under the fallback name "picture"; the import has to go round
    // it, and its contents are checked at the end.
    QFile kept(folder + QStringLiteral("/picture"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("keep");
    kept.close();
    const QByteArray png = WordFixture::png(4, 3, Qt::blue);
    // Four attachments of one and the same part, so only the names asked for differ: a path that
    // climbs, bare dots, and one plain name twice.
    const QByteArray body = p("Heading1", "A") + pictureParagraph("img_at_1_1_0_0_U1", "rId1", "../../.bashrc", "Bash")
        + pictureParagraph("img_at_1_1_0_0_U2", "rId1", "..", "Dots")
        + pictureParagraph("img_at_1_1_0_0_U3", "rId1", "photo.png", "Photo")
        + pictureParagraph("img_at_1_1_0_0_U4", "rId1", "photo.png", "Photo again");
    const Imported imported
        = import(docx(documentXML(body), {{QStringLiteral("word/media/image1.png"), png}},
                      relationship("rId1", "image", "media/image1.png")));
    ASSERT_TRUE(imported.document);
    const auto a = rootOf(*imported.document)->branches().first();
    QStringList targets;
    for (const auto& attachment : a->attachments()) targets << attachment->targetRef();
    // The targets hold the resolved path, so the expected prefix is resolved too; the two would
    // differ if the temporary folder is reached through a link.
    const QString at = QStringLiteral("file:") + QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    // "../../.bashrc" loses its folders and its leading dot. ".." leaves no name, so "picture" is
    // used, and as that is taken it becomes "picture 2". The second photo.png gets its number
    // before the extension, "photo 2.png", so it still opens as a picture.
    EXPECT_EQ(targets, QStringList({at + QStringLiteral("bashrc"), at + QStringLiteral("picture 2"),
                                    at + QStringLiteral("photo.png"), at + QStringLiteral("photo 2.png")}));
    EXPECT_EQ(a->attachments().first()->title(), QStringLiteral("Bash"));
    EXPECT_EQ(a->attachments().first()->subtype(), IXReferenceNode::SubtypeFile);
    // Both files hold the same PNG bytes, so the different subtypes come from the names: "bashrc"
    // has no picture extension.
    EXPECT_EQ(a->attachments().at(2)->subtype(), IXReferenceNode::SubtypePicture);
    // The handle was closed after writing, so it can be opened again to show that the older file
    // still has its own contents.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/.bashrc")));
    // From the Root folder two steps up lead to Ideaflux, which is where the climbing name would
    // have landed.
    EXPECT_FALSE(QFileInfo::exists(home.documents() + QStringLiteral("/Ideaflux/.bashrc")));
    QFile saved(folder + QStringLiteral("/photo.png"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The part's bytes are saved as they are, not decoded and written anew.
    EXPECT_EQ(saved.readAll(), png);
    const QStringList warnings = warningsOf(*imported.document, *a);
    // Each saved file is reported with a warning as well, and the first one names the path it was
    // given.
    ASSERT_EQ(warnings.size(), 4);
    EXPECT_TRUE(warnings.first().contains(QFileInfo(folder).canonicalFilePath() + QStringLiteral("/bashrc")))
        << warnings.first().toStdString();

    // A documents folder reached through a link is not written to.
    TemporaryHome linked;
    QTemporaryDir elsewhere;
    // Only the parent is made here: the last folder has to be free for the link, which can't be
    // made over an existing entry.
    ASSERT_TRUE(QDir().mkpath(linked.documents() + QStringLiteral("/Ideaflux/WordImport")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked.documents() + QStringLiteral("/Ideaflux/WordImport/Root")));
    const Imported throughLink
        = import(docx(documentXML(body), {{QStringLiteral("word/media/image1.png"), png}},
                      relationship("rId1", "image", "media/image1.png")));
    // Refusing to write through the link is no failure of the import; the map still opens.
    ASSERT_TRUE(throughLink.document);
    // Hidden files are listed too, otherwise a name with a leading dot could have been written
    // there unseen.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
