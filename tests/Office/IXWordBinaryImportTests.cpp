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

#include <optional>
#include <utility>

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

// The root's title and its one note's text of a fixture's import; nothing when it failed.
std::optional<std::pair<QString, QString>> titleAndNote(const char* file)
{
    const Imported imported = importDoc(fixture(file));
    EXPECT_TRUE(imported.document) << file << ": " << imported.error.failureReason().toStdString();
    const auto root = imported.document ? rootOf(*imported.document) : nullptr;
    EXPECT_TRUE(root && root->textnotes().size() == 1) << file;
    if (!root || root->textnotes().size() != 1) return std::nullopt;
    return std::make_pair(root->title(), root->textnotes().first()->text().string());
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
        const auto imported = titleAndNote(c.file);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->first, c.title) << c.file;
        EXPECT_EQ(imported->second, c.text) << c.file;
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

// Documents of 8-bit text in a code page: the tool's own choice of character set for them
// (ISO 8859-15 when the file's language is a Western one) dropped every Cyrillic letter, and
// its Latin-9 bytes were read as UTF-8.
TEST(IXWordBinaryDocumentImporter, DocumentsOfEightBitTextKeepEveryLetterAndParagraph)
{
    if (!haveTool()) GTEST_SKIP() << "wvHtml (package wv) is not installed";
    struct Case {
        const char* file;
        QString title;
        QStringList paragraphs;
    };
    const Case cases[] = {
        {"letter-8bit.doc",
         QStringLiteral("Уважаеми господин Петров,"),
         {QStringLiteral("Благодаря за писмото. Ще се видим в понеделник."), QStringLiteral("Час"),
          QStringLiteral("Място"), QStringLiteral("Текст след таблицата."), QStringLiteral("\t\u2022\tПърва точка"),
          QStringLiteral("Поздрави на семейството."), QStringLiteral("С уважение, Иван")}},
        {"western-8bit.doc",
         QStringLiteral("Café menu"),
         {QStringLiteral("Crème brûlée for 4 €"), QStringLiteral("Don't forget to drink water")}},
    };
    for (const Case& c : cases) {
        const auto imported = titleAndNote(c.file);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->first, c.title) << c.file;
        const QStringList lines = imported->second.split(QLatin1Char('\n'));
        for (const QString& paragraph : c.paragraphs)
            EXPECT_TRUE(lines.contains(paragraph))
                << c.file << ": " << paragraph.toStdString() << " in " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.last(), c.paragraphs.last()) << c.file;
    }
}

// Some word processors save RTF, HTML or Word 2003 XML under the .doc name; those files were
// refused for lacking the compound-file signature.
TEST(IXWordBinaryDocumentImporter, RTFHTMLAndXMLSavedUnderTheDocNameOpen)
{
    for (const char* file : {"saved-as-rtf.doc", "saved-as-html.doc", "saved-as-xml.doc"}) {
        const auto imported = titleAndNote(file);
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->first, QStringLiteral("Shopping list")) << file;
        EXPECT_EQ(imported->second.trimmed(),
                  QStringLiteral("Shopping list\nBread, milk and \u201ctea\u201d\nDon\u2019t forget to drink water"))
            << file;
    }
}

TEST(IXWordBinaryDocumentImporter, HTMLIsReadInTheCharacterSetItDeclares)
{
    const QByteArray cyrillic = QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет" in code page 1251
    const QByteArray html = "<html><head><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">"
                            "</head><body><!--Section Begins--><br>\n<p>"
        + cyrillic + " &amp; &euro;</p></body></html>";
    EXPECT_EQ(IXWordBinaryDocumentImporter::textOfHTML(html, QString()).string(), QStringLiteral("Привет & €"));
    const QByteArray utf8 = "<html><head><meta charset=\"UTF-8\"></head><body><p>" + QStringLiteral("Привет").toUtf8()
        + "</p></body></html>";
    EXPECT_EQ(IXWordBinaryDocumentImporter::textOfHTML(utf8, QString()).string(), QStringLiteral("Привет"));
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
        // The tool's exit and words stay underneath.
        const Imported imported = importDoc(truncated);
        EXPECT_FALSE(imported.document);
        EXPECT_TRUE(imported.error.failureReason().startsWith(start)) << imported.error.failureReason().toStdString();
        EXPECT_TRUE(imported.error.failureReason().contains(QStringLiteral("\u201cwvHtml\u201d")))
            << imported.error.failureReason().toStdString();
        const QString underlying = imported.error.userInfo().value(PLError::UnderlyingErrorKey).toString();
        EXPECT_TRUE(underlying.startsWith(QLatin1String("wvHtml ("))) << underlying.toStdString();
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
