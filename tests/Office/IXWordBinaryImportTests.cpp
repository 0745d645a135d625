// The .doc import through wvHtml: the title rule on files made by another program, bold kept,
// and hostile bytes refused with a reason.
#include "OfficeFileTestSupport.h"
#include "WordImportTestSupport.h"

#include "Office/IXWordBinaryDocumentImporter.h"
#include "Platform/Text/PLTextAttachment.h"
#include "WordFixtureMap.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

Imported importDoc(const QByteArray& bytes)
{
    IXWordBinaryDocumentImporter::install();
    return import(bytes, IXDocumentTypes::WordBinary);
}

bool haveTool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("wvHtml")).isEmpty();
}

TEST(IXWordBinaryDocumentImporter, TheRootIsTitledWithTheFirstWordsAndHoldsTheWholeText)
{
    EXPECT_EQ(IXWordBinaryDocumentImporter::titleOfText(QStringLiteral("Two  words\nnext")), QStringLiteral("Two  words"));
    EXPECT_EQ(IXWordBinaryDocumentImporter::titleOfText(QStringLiteral("Name\tValue")), QStringLiteral("Name"));
    EXPECT_EQ(IXWordBinaryDocumentImporter::titleOfText(QStringLiteral("a\u00A0b")), QStringLiteral("a"));
    EXPECT_EQ(IXWordBinaryDocumentImporter::titleOfText(QStringLiteral("all of it")), QStringLiteral("all of it"));
    if (!haveTool()) GTEST_SKIP() << "wvHtml (package wv) is not installed";

    struct Case {
        const char* file;
        QString title, text;
    };
    const Case cases[] = {
        {"first-line.doc", QStringLiteral("Weekly report bold"), QStringLiteral("Weekly report bold\nSecond paragraph.")},
        {"tab.doc", QStringLiteral("Name"), QStringLiteral("Name\tValue and more\nNext.")},
        {"one-line.doc", QStringLiteral("Just one line of text"), QStringLiteral("Just one line of text")},
    };
    for (const Case& c : cases) {
        const Imported imported = importDoc(fixture(c.file));
        ASSERT_TRUE(imported.document) << c.file << ": " << imported.error.failureReason().toStdString();
        const auto root = rootOf(*imported.document);
        EXPECT_EQ(root->title(), c.title) << c.file;
        ASSERT_EQ(root->textnotes().size(), 1) << c.file;
        EXPECT_EQ(root->textnotes().first()->text().string(), c.text) << c.file;
    }
    const Imported bold = importDoc(fixture("first-line.doc"));
    const PLAttributedString text = rootOf(*bold.document)->textnotes().first()->text();
    const int at = int(text.string().indexOf(QLatin1String("bold")));
    ASSERT_TRUE(text.attributesAt(at).font);
    EXPECT_TRUE(text.attributesAt(at).font->bold);
    EXPECT_FALSE(text.attributesAt(0).font && text.attributesAt(0).font->bold);
}

// Documents the other office suite saves as .doc from its own templates (tables in sections,
// list and outline styles) crashed the reader's stock HTML configuration while it expanded the
// number format of their lists: not one of its agenda templates opened.
TEST(IXWordBinaryDocumentImporter, DocumentsSavedByTheOtherOfficeSuiteFromItsTemplatesOpen)
{
    const QString template_ = QStringLiteral("/usr/lib/libreoffice/share/template/common/wizard/agenda/1simple.ott");
    if (!haveTool() || QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() || !QFile::exists(template_))
        GTEST_SKIP() << "needs wvHtml, soffice and its agenda templates";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile made(OfficeFiles::convert(template_, QStringLiteral("doc:MS Word 97"), folder.path()));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const Imported imported = importDoc(made.readAll());
    ASSERT_TRUE(imported.document) << imported.error.failureReason().toStdString();
    const auto root = rootOf(*imported.document);
    ASSERT_EQ(root->textnotes().size(), 1);
    const QString text = root->textnotes().first()->text().string();
    for (const char* field : {"<meeting-type>", "<attendees>", "<topic>", "<notes>"})
        EXPECT_TRUE(text.contains(QLatin1String(field))) << field;
}

TEST(IXWordBinaryDocumentImporter, HostileBytesAndAMissingToolGiveAReason)
{
    const QString start = QStringLiteral("failed to open Word binary file. ");
    QByteArray random(4096, 0);
    for (qsizetype i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    QByteArray truncated = fixture("first-line.doc").left(1200);
    const QByteArray renamed = fixture("other-program.docx");
    for (const QByteArray& bytes : {random, renamed, QByteArray()}) {
        const Imported imported = importDoc(bytes);
        EXPECT_FALSE(imported.document);
        EXPECT_TRUE(imported.error.failureReason().startsWith(start)) << imported.error.failureReason().toStdString();
        EXPECT_TRUE(imported.error.failureReason().contains(QLatin1String("signature")));
    }
    if (haveTool()) {
        const Imported imported = importDoc(truncated);
        EXPECT_FALSE(imported.document);
        EXPECT_TRUE(imported.error.failureReason().startsWith(start)) << imported.error.failureReason().toStdString();
        EXPECT_GT(imported.error.failureReason().size(), start.size());
    }
    IXWordBinaryDocumentImporter::setToolName(QStringLiteral("no-such-reader-of-word-files"));
    const Imported without = importDoc(fixture("one-line.doc"));
    IXWordBinaryDocumentImporter::setToolName(QStringLiteral("wvHtml"));
    EXPECT_FALSE(without.document);
    EXPECT_TRUE(without.error.failureReason().startsWith(start));
    EXPECT_TRUE(without.error.failureReason().contains(QStringLiteral("\u201cwv\u201d")))
        << without.error.failureReason().toStdString();
}

TEST(IXWordBinaryDocumentImporter, TheHTMLKeepsTabsDropsTheLeadingBreakAndLoadsPicturesFromItsFolderOnly)
{
    QTemporaryDir folder, outside;
    const QByteArray png = WordFixture::png(3, 2, Qt::red);
    for (const QString& path : {folder.filePath(QStringLiteral("in.png")), outside.filePath(QStringLiteral("out.png"))}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    const QByteArray html = "<html><body><!--Section Begins--><br>\n<p>   </p><p>a\tb  c\n</p><p><img src=\"in.png\"><img src=\""
        + outside.filePath(QStringLiteral("out.png")).toUtf8() + "\"><img src=\"../"
        + QFileInfo(outside.path()).fileName().toUtf8() + "/out.png\"></p></body></html>";
    const PLAttributedString text = IXWordBinaryDocumentImporter::textOfHTML(html, folder.path());
    EXPECT_TRUE(text.string().startsWith(QStringLiteral("a\tb c\n"))) << text.string().toStdString();
    int loaded = 0;
    for (const auto& attachment : text.attachments()) loaded += attachment->contents().isEmpty() ? 0 : 1;
    EXPECT_EQ(loaded, 1);
}

}  // namespace
