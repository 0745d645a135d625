// The Word export through the MapConvert tool, checked with the programs that read .docx
// files: unzip, xmllint and LibreOffice (text, flat document and PDF with pdfimages).
#include "OfficeFileTestSupport.h"
#include "TestSupport/KeptForALook.h"
#include "WordFixtureMap.h"
#include "WordImportTestSupport.h"
#include "WordNotesFixture.h"

#include "Office/IXWordExportOptions.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLXPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace OfficeFiles;

namespace {

// The body holds only OOXML elements, the title first, headings at the branches' levels, and
// bookmarks with unique numeric ids, each start with its end.
void expectBodyOfOOXMLWithPairedBookmarksAndHeadingsByLevel(const QByteArray& bytes, const std::string& variant)
{
    const PLXMLDocument document = PLXMLDocument::fromData(bytes);
    ASSERT_TRUE(document) << variant;
    const QStringList ooxml {QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
                             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                             QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"),
                             QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"),
                             QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")};
    for (const PLXMLNode& node : found(document.rootElement(), "//*"))
        EXPECT_TRUE(ooxml.contains(node.namespaceURI())) << variant << ": " << node.name().toStdString();
    // Returns the text of each match as a list, so comparing it with a one-item list checks the
    // value and also that there is exactly one match. No match gives an empty list, which fails
    // such a comparison.
    const auto strings = [&document](QByteArrayView expression) {
        QStringList result;
        for (const PLXMLNode& node : found(document.rootElement(), expression)) result << node.text();
        return result;
    };
    // "*[1]" takes the first child of the body whatever its name. A bookmark start or a table
    // placed before the title would have no such style, the list would come out empty and the
    // check would fail.
    EXPECT_EQ(strings("/w:document/w:body/*[1]/w:pPr/w:pStyle/@w:val"), QStringList {QStringLiteral("Title")})
        << variant;
    // The ampersand and the quotes in the first title exercise escaping twice: in the exported XML
    // and in the XPath built from the title below.
    const std::pair<const char*, const char*> levels[] = {{"Alpha & \"quoted\"", "Heading1"}, {"Alpha one", "Heading2"},
                                                          {"Alpha one a", "Heading3"},        {"Alpha one a i", "Heading4"},
                                                          {"Beta", "Heading1"},               {"Beta one", "Heading2"}};
    // XPath's "=" between nodes and a string holds when one "w:t" equals the whole string. So
    // "Alpha one" does not match the paragraph of "Alpha one a", and a title split over several
    // runs would not be found. A second styled paragraph with the same text in a direct run would
    // make the list two items long and fail.
    for (const auto& [title, style] : levels)
        EXPECT_EQ(strings("//w:p[w:r/w:t = " + PLXMLXPath::literal(QString::fromUtf8(title)) + "]/w:pPr/w:pStyle/@w:val"),
                  QStringList {QString::fromLatin1(style)})
            << variant << ": " << title;
    EXPECT_TRUE(strings("//w:t[contains(., 'Hidden')]").isEmpty()) << variant;
    const QStringList starts = strings("//w:bookmarkStart/@w:id");
    const QStringList ends = strings("//w:bookmarkEnd/@w:id");
    // The three size and set checks below work together. The first rules out a repeated start id,
    // the second an id with only a start or only an end, the third a repeated end. Starts 1, 2
    // with ends 1, 2, 2 give equal sets, and only the last check fails, with 3 against 2.
    const QSet<QString> unique(starts.begin(), starts.end());
    EXPECT_EQ(unique.size(), starts.size()) << variant;
    EXPECT_EQ(QSet<QString>(ends.begin(), ends.end()), unique) << variant;
    EXPECT_EQ(ends.size(), starts.size()) << variant;
    for (const QString& id : starts) {
        bool number = false;
        // Only the flag matters here: toInt sets it to false for an empty id, for text that is not
        // a whole number and for a value beyond the range of int.
        id.toInt(&number);
        EXPECT_TRUE(number) << variant << ": bookmark id " << id.toStdString();
    }
}

class WordFiles : public MapFiles {
protected:
    // GoogleTest builds a new fixture and calls SetUp for each test, so every test starts from a
    // map written afresh. The function itself is handed over, not a map made here.
    void SetUp() override { writeMap(WordFixture::makeMap); }

    // The settings are bare "key=value" strings. The "--set" before each one is spelled out only
    // where a test runs the tool directly, as the one for bad options does.
    QString exportWord(const QString& name, const QStringList& settings = {})
    {
        return converted(name, "docx", settings);
    }
};

// Differs from WordFiles only in the map: the note tests need the exact texts and counts of the
// notes fixture, while the other tests count on the titles of the word fixture.
class WordNoteFiles : public MapFiles {
protected:
    void SetUp() override { writeMap(WordNotes::makeMap); }
};
}  // namespace

TEST_F(WordFiles, EveryPartIsWellFormedTypedAndOOXMLWithDefaultsAndWithEachOptionOff)
{
    // The empty first entry stands for a run without settings. The loop below turns it into an
    // empty list, as an empty string is not a "key=value" pair.
    QStringList variants {QString()};
    for (const QString& key : IXWordExportOptions::wordExportOptions().keys()) {
        // Only options whose default value is a bool can be switched with "=NO". Options of other
        // types are left out here, and two of them get a value by hand below. A bool option added
        // to the defaults is covered without a change to this test.
        if (IXWordExportOptions::wordExportOptions().value(key).typeId() == QMetaType::Bool)
            variants << key + QStringLiteral("=NO");
    }
    variants << QStringLiteral("WordExport_ExportAttachedPictureType=1")
             << QStringLiteral("WordExport_NumberingUntil=0");
    for (qsizetype i = 0; i < variants.size(); ++i) {
        const std::string variant = variants[i].isEmpty() ? "defaults" : variants[i].toStdString();
        // The index in the name gives each variant its own file (v0.docx, v1.docx and so on), so a
        // failed export cannot be hidden by the file of the run before it.
        const QString docx = exportWord(QStringLiteral("v%1").arg(i),
                                        variants[i].isEmpty() ? QStringList() : QStringList {variants[i]});
        // The entries are keyed by their path in the package. The helper's ASSERT leaves only the
        // helper, so after a document that does not parse the loop still goes on to the next
        // variant.
        const QMap<QString, QByteArray> entries = checkedPackage(docx, variant);
        expectBodyOfOOXMLWithPairedBookmarksAndHeadingsByLevel(entries.value(QStringLiteral("word/document.xml")),
                                                              variant);
    }
}

TEST_F(WordFiles, LibreOfficeReadsTheTitlesHeadingsCommentsAndPictures)
{
    // A missing program fails the test instead of skipping it, so a machine without LibreOffice
    // cannot pass by checking nothing.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-writer-nogui";
    const QString docx = exportWord(QStringLiteral("map"));
    const QString folder = m_folder.path();

    // Text: each exported title in order, numbered down to the third level, those down to the
    // third once more in the table of contents.
    QFile text(convert(docx, QStringLiteral("txt:Text (encoded):UTF8"), folder));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString words = QString::fromUtf8(text.readAll());
    const QStringList expected {QStringLiteral("Plan <&\"\tall"), QStringLiteral("1 Alpha & \"quoted\""),
                                QStringLiteral("1.1 Alpha one"),  QStringLiteral("1.1.1 Alpha one a"),
                                QStringLiteral("Alpha one a i"),  QStringLiteral("2 Beta"),
                                QStringLiteral("2.1 Beta one")};
    // The title is not a numbered heading and "Alpha one a i" is on the fourth level, so neither
    // has an entry in the contents. The other five lines are expected twice.
    const QStringList once {expected.first(), QStringLiteral("Alpha one a i")};
    // Whole lines, so that "Alpha one" is not found inside "Alpha one a".
    QStringList lines;
    // Trimming touches only the ends of a line, so the tab inside the title stays and has to be in
    // the expected text too.
    for (const QString& line : words.split(QLatin1Char('\n'))) lines << line.trimmed();
    // The index from which the next line is searched. The first numbered lines are found in the
    // contents, then "Alpha one a i", which stands only in the body, moves the index past the
    // contents, so "2 Beta" and "2.1 Beta one" have to follow it there.
    qsizetype at = 0;
    for (const QString& line : expected) {
        EXPECT_EQ(lines.count(line), once.contains(line) ? 1 : 2) << line.toStdString() << "\n" << words.toStdString();
        const qsizetype found = lines.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString() << " is out of order";
        // After a miss, where indexOf gives -1, the index stays where it was, so one missing line
        // does not spoil the search for those after it.
        if (found >= 0) at = found + 1;
    }
    EXPECT_FALSE(words.contains(QLatin1String("Hidden")));

    // Flat document: headings at the branches' levels, the comment as an annotation.
    QFile flat(convert(docx, QStringLiteral("fodt"), folder));
    ASSERT_TRUE(flat.open(QIODevice::ReadOnly));
    const PLXMLDocument fodt = PLXMLDocument::fromData(flat.readAll());
    ASSERT_TRUE(fodt);
    const QByteArray text_ = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
    // The title is matched as a part of the heading's text, since a number may stand before it.
    // "Beta" is thus in "Beta one" as well, but string() takes the first match in document order,
    // which is the level 1 heading. Using local-name() spares binding the OpenDocument prefixes.
    const auto levelOf = [&](const QString& title) {
        return PLXMLXPath::string(fodt.rootElement(),
                                  "string(//*[local-name() = 'h'][contains(., " + PLXMLXPath::literal(title)
                                      + ")]/@*[local-name() = 'outline-level'])")
            .value_or(QString());
    };
    EXPECT_EQ(levelOf(QStringLiteral("Alpha one a i")), QStringLiteral("4"));
    EXPECT_EQ(levelOf(QStringLiteral("Beta one")), QStringLiteral("2"));
    EXPECT_EQ(levelOf(QStringLiteral("Beta")), QStringLiteral("1"));
    EXPECT_EQ(PLXMLXPath::nodes(fodt.rootElement(), "//*[local-name() = 'annotation']")->size(), 1);
    EXPECT_TRUE(PLXMLXPath::string(fodt.rootElement(), "string(//*[local-name() = 'annotation'])")
                    ->contains(QLatin1String("Remark <on> alpha")));

    // PDF: the map, branch, floating, attached and note pictures.
    const QString pdf = convert(docx, QStringLiteral("pdf"), folder);
    const ProcessResult images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    const int count = pictureCount(images.out);
    EXPECT_EQ(count, 5) << images.out.constData();
    if (const QString kept = keptForALook(QStringLiteral("word-export.pdf")); !kept.isEmpty()) QFile::copy(pdf, kept);
}

TEST_F(WordNoteFiles, LibreOfficeShowsEveryNoteInOrderWithItsListTableAndLink)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-writer-nogui";
    const QString docx = converted(QStringLiteral("notes"), "docx");
    // Called for the checks it makes; the entries it returns are not needed here.
    checkedPackage(docx, "notes");
    const QString folder = m_folder.path();

    // Text: the branch, every line of both notes in order, then the branch after them.
    QFile text(convert(docx, QStringLiteral("txt:Text (encoded):UTF8"), folder));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString words = QString::fromUtf8(text.readAll());
    QStringList lines;
    for (const QString& line : words.split(QLatin1Char('\n'))) lines << line.trimmed();
    const QStringList expected {
        QStringLiteral("1 Noted branch"),
        QStringLiteral("Bold start then red italic, underlined and struck.\tTabbed"),
        QStringLiteral("next line"),
        QStringLiteral("\u2022 First bullet"),
        QStringLiteral("\u25E6 Inner bullet"),
        QStringLiteral("\u2022 Second bullet"),
        QStringLiteral("1. Step one"),
        QStringLiteral("2. Step two"),
        QStringLiteral("Cell A1"),
        QStringLiteral("Cell B1"),
        QStringLiteral("Cell A2"),
        QStringLiteral("Cell B2"),
        QStringLiteral("See the site and the picture"),
        QStringLiteral("in its place."),
        QStringLiteral("Second note, plain."),
        QStringLiteral("2 Branch after"),
    };
    // Each search starts after the last hit, so "2 Branch after" has to be found below the last
    // line of the second note. An entry of the same text in a table of contents above the notes
    // would not do.
    qsizetype at = 0;
    for (const QString& line : expected) {
        // List labels are apart from their text by a tab or spaces, as the writer chose.
        qsizetype found = -1;
        // Stops at the first match. Both sides have each run of whitespace squeezed to one space,
        // so "1.", a tab and "Step one" equals "1. Step one", and the tab before "Tabbed" compares
        // equal to a space.
        for (qsizetype i = at; i < lines.size() && found < 0; ++i)
            if (QString(lines[i]).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "))
                == QString(line).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")))
                found = i;
        EXPECT_GE(found, at) << line.toStdString() << " is missing or out of order in\n" << words.toStdString();
        if (found >= 0) at = found + 1;
    }

    // Flat document: the table as a table, the link, the bold run and the lists.
    QFile flat(convert(docx, QStringLiteral("fodt"), folder));
    ASSERT_TRUE(flat.open(QIODevice::ReadOnly));
    const PLXMLDocument fodt = PLXMLDocument::fromData(flat.readAll());
    ASSERT_TRUE(fodt);
    // An expression that cannot be evaluated counts as 0, which fails the checks below, as they
    // all expect at least 1.
    const auto count = [&fodt](QByteArrayView expression) {
        return PLXMLXPath::nodes(fodt.rootElement(), expression).value_or(QList<PLXMLNode>()).size();
    };
    EXPECT_EQ(count("//*[local-name() = 'table-row']"), 2);
    EXPECT_EQ(count("//*[local-name() = 'table-cell']"), 4);
    // The second predicate compares the whole text of the link, so a link that also took in the
    // words around "the site" would not count.
    EXPECT_EQ(count("//*[local-name() = 'a'][contains(@*[local-name() = 'href'], 'example.org/notes')]"
                    "[. = 'the site']"),
              1);
    // Three bullets, the inner one included, and two steps make five. The text of an item includes
    // that of lists nested in it, so an extra item wrapped around the inner list would raise the
    // count.
    EXPECT_EQ(count("//*[local-name() = 'list-item'][contains(., 'bullet') or contains(., 'Step')]"), 5);
    // The weight is not on the run itself: the span only names a style. So the name is read from
    // the span first, and then the style of that name is checked for the bold weight.
    const QString boldStyle = PLXMLXPath::string(fodt.rootElement(),
                                                 "string(//*[local-name() = 'span'][. = 'Bold start']/@*[local-name() "
                                                 "= 'style-name'])")
                                  .value_or(QString());
    EXPECT_EQ(count("//*[local-name() = 'style'][@*[local-name() = 'name'] = " + PLXMLXPath::literal(boldStyle)
                    + "]/*[local-name() = 'text-properties'][@*[local-name() = 'font-weight'] = 'bold']"),
              1)
        << boldStyle.toStdString();

    // PDF: the map picture and the note's.
    const QString pdf = convert(docx, QStringLiteral("pdf"), folder);
    EXPECT_EQ(pictureCount(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).out), 2);
    if (const QString kept = keptForALook(QStringLiteral("word-notes.pdf")); !kept.isEmpty()) QFile::copy(pdf, kept);
}

// LibreOffice shows a field's result as the file holds it: the table of contents must come
// filled, its entries in the order of the headings, down to the numbering level.
TEST_F(WordFiles, LibreOfficeShowsTheTableOfContentsFilledInOrder)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-writer-nogui";
    // The contents, then the headings themselves, numbered down to the level.
    struct Case {
        // Used both as the value of the numbering option and as the suffix of the file names, so
        // the two cases do not overwrite each other.
        QString level;
        QStringList lines;
    };
    // Level 3 gives five contents lines and six headings, eleven in all. Level 1 gives two and
    // six, eight in all, with the deeper headings shown without a number.
    const Case cases[] = {
        {QStringLiteral("3"),
         {"1 Alpha & \"quoted\"", "1.1 Alpha one", "1.1.1 Alpha one a", "2 Beta", "2.1 Beta one",
          "1 Alpha & \"quoted\"", "1.1 Alpha one", "1.1.1 Alpha one a", "Alpha one a i", "2 Beta", "2.1 Beta one"}},
        {QStringLiteral("1"),
         {"1 Alpha & \"quoted\"", "2 Beta", "1 Alpha & \"quoted\"", "Alpha one", "Alpha one a", "Alpha one a i",
          "2 Beta", "Beta one"}},
    };
    for (const Case& c : cases) {
        const QString docx = exportWord(QStringLiteral("contents") + c.level,
                                        {QStringLiteral("WordExport_NumberingUntil=") + c.level});
        const QString pdf = convert(docx, QStringLiteral("pdf"), m_folder.path());
        // The "-" makes pdftotext write to standard output, where run() picks the text up.
        const ProcessResult text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_EQ(text.status, 0) << text.err.constData();
        const QStringList titles {"Alpha & \"quoted\"", "Alpha one", "Alpha one a",
                                  "Alpha one a i",      "Beta",      "Beta one"};
        // Removed from a copy only to recognise a title; the line is kept with its number for the
        // comparison. "1.1.1 Alpha one a" becomes "Alpha one a", which is in the list. The pattern
        // needs a space after the number, and simplified() has turned a tab there into one.
        const QRegularExpression number(QStringLiteral("^[0-9.]+ "));
        QStringList headingLines;
        for (const QString& line : QString::fromUtf8(text.out).split(QLatin1Char('\n'))) {
            const QString shown = line.simplified();
            if (titles.contains(QString(shown).remove(number))) headingLines << shown;
        }
        EXPECT_EQ(headingLines, c.lines) << "level " << c.level.toStdString() << "\n" << text.out.constData();
        if (const QString kept = keptForALook(QStringLiteral("word-contents%1.pdf").arg(c.level)); !kept.isEmpty()) {
            // QFile::copy does not replace an existing file, so what an earlier run kept has to go
            // first. The map is put beside the PDF, so that the two can be compared.
            QFile::remove(kept);
            QFile::copy(pdf, kept);
            QFile::remove(kept + QStringLiteral(".ixd"));
            QFile::copy(mapPath(), kept + QStringLiteral(".ixd"));
        }
    }
}

TEST_F(WordFiles, BadOptionsAndTemplatesWriteNoFile)
{
    // Both runs share this path. That works because neither may create the file: one left by the
    // first run would fail its own check.
    const QString out = m_folder.filePath(QStringLiteral("bad.docx"));
    for (const QStringList& settings :
         {QStringList {QStringLiteral("--set"), QStringLiteral("NoSuchOption=1")},
          QStringList {QStringLiteral("--set"), QStringLiteral("WordExport_UseCustomTemplate=YES"),
                       QStringLiteral("--set"), QStringLiteral("WordExport_CustomTemplateFile=/nonexistent.dotx")}}) {
        // The settings are constant in the loop, so the paths are appended to a copy: first the
        // options, then the map and the output file.
        const ProcessResult result = run(mapConvert(), QStringList(settings) << mapPath() << out);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains("MapConvert: ")) << result.err.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(WordFiles, MapConvertReadsTheWordDocumentsItWroteAndRefusesOthersWritingNothing)
{
    // Has to exist before the tool runs, since the folder named in the tool's output is looked for
    // under its documents folder below.
    WordImport::TemporaryHome home;
    const QString docx = exportWord(QStringLiteral("back"));
    const QString out = m_folder.filePath(QStringLiteral("back.ixd"));
    const ProcessResult back = run(mapConvert(), {docx, out});
    ASSERT_EQ(back.status, 0) << back.err.constData();
    EXPECT_TRUE(back.err.contains("warning:  The document was converted from a Word document"))
        << back.err.constData();
    // canonicalFilePath resolves symbolic links, so the comparison also holds where the temporary
    // folder is reached through a link.
    EXPECT_TRUE(back.err.contains(QFileInfo(home.documents()).canonicalFilePath().toUtf8() + "/Ideaflux/WordImport/Root/"))
        << back.err.constData();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PLError error;
    const auto document = IXDocumentNode::fromZipData(file.readAll(), &error);
    ASSERT_TRUE(document) << error.failureReason().toStdString();
    // The document's title comes back as the first root branch, with its markup characters and its
    // tab unchanged by the way through Word and back.
    EXPECT_EQ(document->rootBranches().first()->title(), QStringLiteral("Plan <&\"\tall"));

    const QString junk = m_folder.filePath(QStringLiteral("junk.docx"));
    QFile junkFile(junk);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write("not a zip at all");
    // Closing flushes the buffered bytes to disk; without it the tool, a separate process, might
    // read an empty file.
    junkFile.close();
    const QString junkOut = m_folder.filePath(QStringLiteral("junk.ixd"));
    const ProcessResult refused = run(mapConvert(), {junk, junkOut});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains("failed to open Word zip arhcive")) << refused.err.constData();
    EXPECT_FALSE(QFile::exists(junkOut));

    // An older Word document, through wvHtml.
    if (QStandardPaths::findExecutable(QStringLiteral("wvHtml")).isEmpty()) return;
    // Reached only where wvHtml is installed. Unlike a missing soffice, its absence does not fail
    // the test, which then ends with the .docx checks above.
    const QString docOut = m_folder.filePath(QStringLiteral("doc.ixd"));
    const ProcessResult doc = run(mapConvert(), {QStringLiteral(IX_SOURCE_DIR "/tests/Office/data/tab.doc"), docOut});
    EXPECT_EQ(doc.status, 0) << doc.err.constData();
    EXPECT_TRUE(doc.err.contains("warning:  The document was converted from a Word document")) << doc.err.constData();
    QFile docFile(docOut);
    ASSERT_TRUE(docFile.open(QIODevice::ReadOnly));
    const auto docMap = IXDocumentNode::fromZipData(docFile.readAll(), &error);
    ASSERT_TRUE(docMap) << error.failureReason().toStdString();
    EXPECT_EQ(docMap->rootBranches().first()->title(), QStringLiteral("Name"));
}
