// The .doc import through wvHtml: the title rule on files made by another program, bold kept,
// hostile bytes refused with a reason, encrypted files told by their header, and how the
// reader ended said in words.
#include "CompoundFileFixture.h"
#include "OfficeFileTestSupport.h"
#include "WordImportTestSupport.h"
#include "WordReaderStandIn.h"

#include "Office/IXWordBinaryDocumentImporter.h"
#include "Office/IXWordBinaryHeader.h"
#include "Platform/Text/PLTextAttachment.h"
#include "WordFixtureMap.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <optional>
#include <utility>

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

Imported importDoc(const QByteArray& bytes)
{
    IXWordBinaryDocumentImporter::install();
    return import(bytes, IXDocumentTypes::WordBinary);
}

// The root's title and its one note's text of a fixture's import; nothing when it failed.
std::optional<std::pair<QString, QString>> titleAndNote(const char* file)
{
    const Imported imported = importDoc(dataFile(file));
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
    const Imported bold = importDoc(dataFile("first-line.doc"));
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

// The reader's own words as the reason; the sentence for the user, then the tool's words, beneath.
QString said(const PLError& error)
{
    return error.userInfo().value(PLError::UnderlyingErrorKey).toString();
}

TEST(IXWordBinaryDocumentImporter, HostileBytesAndAMissingToolGiveAReason)
{
    const QString start = QStringLiteral("failed to open Word binary file");
    QByteArray random(4096, 0);
    for (qsizetype i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    QByteArray truncated = dataFile("first-line.doc").left(1200);
    const QByteArray renamed = dataFile("other-program.docx");
    for (const QByteArray& bytes : {random, renamed, QByteArray()}) {
        const Imported imported = importDoc(bytes);
        EXPECT_FALSE(imported.document);
        EXPECT_EQ(imported.error.failureReason(), start);
        EXPECT_TRUE(said(imported.error).contains(QLatin1String("signature")));
    }
    if (haveTool()) {
        // The tool's exit and words stay underneath.
        const Imported imported = importDoc(truncated);
        EXPECT_FALSE(imported.document);
        EXPECT_EQ(imported.error.failureReason(), start);
        const QString underlying = said(imported.error);
        EXPECT_TRUE(underlying.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("\u201cwvHtml\u201d")))
            << underlying.toStdString();
        EXPECT_TRUE(underlying.section(QLatin1Char('\n'), 1).startsWith(QLatin1String("wvHtml ("))) << underlying.toStdString();
    }
    IXWordBinaryDocumentImporter::setToolName(QStringLiteral("no-such-reader-of-word-files"));
    const Imported without = importDoc(dataFile("one-line.doc"));
    IXWordBinaryDocumentImporter::setToolName(QStringLiteral("wvHtml"));
    EXPECT_FALSE(without.document);
    EXPECT_EQ(without.error.failureReason(), start);
    EXPECT_TRUE(said(without.error).contains(QStringLiteral("\u201cwv\u201d"))) << said(without.error).toStdString();
}

// The start of a Word file's File Information Block: its signature, format number and flags.
QByteArray fileInformation(quint16 signature, quint16 format, qsizetype size, quint16 flags = 0)
{
    QByteArray block(size, '\0');
    qToLittleEndian(signature, block.data());
    qToLittleEndian(format, block.data() + 2);
    qToLittleEndian(flags, block.data() + 0x0A);
    return block;
}

// A compound file holding one stream "WordDocument": of at least 4,096 bytes in sectors of its
// own, or a smaller one in the mini stream of the root entry.
QByteArray compoundFile(const QByteArray& stream)
{
    return CompoundFileFixture::compoundFile({{QStringLiteral("WordDocument"), stream}});
}

// Word 2.0, 6.0 and 95 files are named as the older versions they are, with the reader's
// text as the reason and the sentence beneath it; a Word 97 file the tool refuses keeps the tool's reason.
TEST(IXWordBinaryDocumentImporter, FilesOfWordVersionsBefore97AreNamedSo)
{
    const QString start = QStringLiteral("failed to open Word binary file");
    struct Case {
        const char* name;
        QByteArray bytes;
        int format;
        // The version the reason names; none for Word 97, which the tool reads or not.
        const char* version;
    };
    const Case cases[] = {
        {"Word 2.0", fileInformation(0xA5DB, 0x002D, 1024), 0x002D, "Word 2.0"},
        {"Word 6.0", compoundFile(fileInformation(0xA5DC, 0x0065, 4096)), 0x0065, "Word 6.0"},
        {"Word 6.0, small", compoundFile(fileInformation(0xA5DC, 0x0065, 700)), 0x0065, "Word 6.0"},
        {"Word 95", compoundFile(fileInformation(0xA5DC, 0x0068, 4096)), 0x0068, "Word 95"},
        {"Word 97", compoundFile(fileInformation(0xA5EC, 0x00C1, 4096)), 0x00C1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IXWordBinaryHeader::fileFormat(c.bytes), std::optional<int>(c.format)) << c.name;
        // The compound files go through the tool.
        if (c.bytes.startsWith("\xD0\xCF") && !haveTool()) continue;
        const Imported imported = importDoc(c.bytes);
        EXPECT_FALSE(imported.document) << c.name;
        EXPECT_EQ(imported.error.failureReason(), start) << c.name;
        const QString reason = said(imported.error);
        EXPECT_FALSE(reason.contains(QLatin1String("not a Word document"))) << c.name << ": " << reason.toStdString();
        EXPECT_EQ(reason.contains(QLatin1String("older version of Word")), c.version != nullptr)
            << c.name << ": " << reason.toStdString();
        if (c.version)
            EXPECT_TRUE(reason.contains(QLatin1String(c.version) + QLatin1String(" document"))) << reason.toStdString();
    }
    // Bytes that merely begin like a compound file name no version.
    EXPECT_FALSE(IXWordBinaryHeader::fileFormat(compoundFile(fileInformation(0xA5EC, 0x00C1, 4096)).left(600)));
    EXPECT_FALSE(IXWordBinaryHeader::fileFormat(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)));
}

// The File Information Block's flag "fEncrypted" (set for XOR obfuscation, 0x8000, too), read
// where the block lies, whole, in a Word file's header.
TEST(IXWordBinaryHeader, AnEncryptedDocumentIsToldByItsHeader)
{
    constexpr quint16 Encrypted = 0x0100, Obfuscated = 0x8000;
    const QByteArray obfuscated = CompoundFileFixture::word97Document(Encrypted | Obfuscated);
    const struct {
        const char* name;
        QByteArray bytes;
        bool encrypted;
    } cases[] = {
        {"saved with a password, its header in the mini stream", dataFile("protected.doc"), true},
        {"obfuscated", obfuscated, true},
        {"Word 95", compoundFile(fileInformation(0xA5DC, 0x0068, 4096, Encrypted)), true},
        {"saved without a password", dataFile("one-line.doc"), false},
        {"Word 97, other flags", CompoundFileFixture::word97Document(quint16(~Encrypted)), false},
        {"the flag in a stream of no Word signature", compoundFile(fileInformation(0x1234, 0x00C1, 4096, Encrypted)),
         false},
        {"Word 2.0, no compound file", fileInformation(0xA5DB, 0x002D, 1024, Encrypted), false},
        {"cut before its directory", dataFile("protected.doc").chopped(512), false},
        {"its header cut short", obfuscated.chopped(4096 - 8), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IXWordBinaryHeader::isEncrypted(c.bytes), c.encrypted) << c.name;
}

// How the reader ended, in words: it crashed only when a signal ended it (the script's shell
// names the signal as it ends with 128 and the signal's number); a status of its own, above 128
// as well, is an error it reported (its exit(-1), status 255, was called a crash), and its
// words for an encrypted document that the header did not show say that it is protected.
TEST(IXWordBinaryDocumentImporter, TheReaderIsSaidToHaveCrashedOnlyWhenASignalEndedIt)
{
    const QString unread
        = QStringLiteral("The Word document could not be read: \u201cwvHtml\u201d, the program that reads it, ");
    const QString protectedDocument = QStringLiteral("The document is protected by a password and cannot be opened.");
    const struct {
        const char* name;
        QByteArray commands;
        // The first line beneath the reason, as far as given; the reader's exit beneath it.
        QString first;
        const char* exit;
    } cases[] = {
        {"its program is killed", "sh -c 'kill -KILL $$'", unread + QStringLiteral("crashed."), "exit code 137"},
        {"it ends with 255", "echo 'Cannot read the tables' >&2; exit 255",
         unread + QStringLiteral("reported an error."), "exit code 255"},
        {"it ends with 139 of its own", "echo 'Cannot read the tables' >&2; exit 139",
         unread + QStringLiteral("reported an error."), "exit code 139"},
        {"it says the document is encrypted", "echo 'Password required, this is an encrypted document' >&2; exit 255",
         protectedDocument, "exit code 255"},
    };
    for (const auto& c : cases) {
        const WordReaderStandIn reader(c.commands);
        const Imported imported = importDoc(CompoundFileFixture::word97Document());
        EXPECT_FALSE(imported.document) << c.name;
        const QStringList lines = said(imported.error).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.first().startsWith(c.first)) << c.name << ": " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.size() > 1 && lines[1].startsWith(QStringLiteral("wvHtml (%1)").arg(QLatin1String(c.exit))))
            << c.name << ": " << lines.join(QLatin1Char('|')).toStdString();
    }
}

// A reader that crashes on a file: the sentence beneath says in words that the document could
// not be read, and what the reader said comes once, below it (it came twice, "exit code 139:
// Segmentation fault" in the sentence itself).
TEST(IXWordBinaryDocumentImporter, AReaderThatCrashesIsSaidSoInWordsAndWhatItSaidComesOnceBelow)
{
    const struct {
        const char* name;
        QByteArray commands;
        // What the script's shell says; nothing when the reader itself dies.
        const char* said;
    } cases[] = {
        {"the program it runs dies", WordReaderStandIn::crashingChild(), "Segmentation fault"},
        {"it dies itself", "kill -SEGV $$", nullptr},
    };
    const QByteArray word97 = CompoundFileFixture::word97Document();
    for (const auto& c : cases) {
        const WordReaderStandIn reader(c.commands);
        const Imported imported = importDoc(word97);
        EXPECT_FALSE(imported.document) << c.name;
        EXPECT_EQ(imported.error.failureReason(), QStringLiteral("failed to open Word binary file")) << c.name;
        const QString underlying = said(imported.error);
        const QString first = underlying.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(first.startsWith(QLatin1String("The Word document could not be read"))
                    && first.contains(QLatin1String("crashed")) && !first.contains(QLatin1String("exit code")))
            << c.name << ": " << underlying.toStdString();
        EXPECT_EQ(underlying.count(QStringLiteral("Segmentation fault")), c.said ? 1 : 0) << underlying.toStdString();
        if (c.said)
            EXPECT_TRUE(underlying.section(QLatin1Char('\n'), 1).contains(QLatin1String(c.said)))
                << underlying.toStdString();
    }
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
