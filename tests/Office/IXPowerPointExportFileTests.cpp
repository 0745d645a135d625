// The PowerPoint export through the MapConvert tool, checked with the programs that read
// .pptx files: unzip, xmllint and LibreOffice (PDF pages and their text, and a re-save).
#include "FormattedNoteFixtureMap.h"
#include "LongNoteFixtureMap.h"
#include "OfficeFileTestSupport.h"
#include "PowerPointFixtureMap.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficePackagePart.h"
#include "TestSupport/IXSavedRenders.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace OfficeFiles;

namespace {
const QByteArray SlideRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";

// The slide part names of a package in presentation order.
QStringList slideOrder(const QMap<QString, QByteArray>& entries)
{
    // The order comes from p:sldIdLst and not from the entry names. A QMap hands out its keys
    // sorted as text, where slide10.xml comes before slide2.xml, so walking the entries would pair
    // titles with the wrong slides in a deck of ten or more.
    const PLXMLDocument presentation = PLXMLDocument::fromData(entries.value(QStringLiteral("ppt/presentation.xml")));
    const PLXMLDocument rels
        = PLXMLDocument::fromData(entries.value(QStringLiteral("ppt/_rels/presentation.xml.rels")));
    QStringList order;
    for (const PLXMLNode& id : found(presentation.rootElement(), "/p:presentation/p:sldIdLst/p:sldId/@r:id")) {
        // An id leads through the relationships to a target such as slides/slide1.xml, which is
        // relative to ppt/, and the prefix turns it into the name of a zip entry. An id without a
        // relationship gives an empty target; the list keeps its length and the slide shows up
        // later with an empty title.
        const QString target = PLXMLXPath::string(rels.rootElement(), "string(/rel:Relationships/rel:Relationship[@Id = "
                                                                          + PLXMLXPath::literal(id.text()) + "]/@Target)")
                                   .value_or(QString());
        order << QStringLiteral("ppt/") + target;
    }
    return order;
}

// Takes the string value of the first title placeholder's text body, which joins its runs and
// paragraphs without separators. A slide with no such placeholder gives an empty string and no
// error, so a caller notices it only by comparing with an expected title.
QString slideTitle(const QByteArray& slide)
{
    const PLXMLDocument document = PLXMLDocument::fromData(slide);
    return PLXMLXPath::string(document.rootElement(),
                              "string(//p:sp[p:nvSpPr/p:nvPr/p:ph/@type = 'title'][1]/p:txBody)")
        .value_or(QString());
}

// "Title(child, child)" with each title's white space simplified.
QString simplifiedOutline(IXBranchNode& branch)
{
    // A leaf gives its bare title and a parent puts the results of its children in parentheses, so
    // Beta with the one child Beta one gives "Beta(Beta one)". The order of the children is part
    // of the string, so one comparison covers titles, nesting and order.
    QStringList children;
    for (const auto& child : branch.branches()) children << simplifiedOutline(*child);
    const QString title = branch.title().simplified();
    return children.isEmpty() ? title : title + QLatin1Char('(') + children.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// GoogleTest makes a new fixture object for each test and calls SetUp on it first, so the map is
// written afresh and no test depends on what another did to it.
class PowerPointFiles : public MapFiles {
protected:
    void SetUp() override { writeMap(PowerPointFixture::makeMap); }

    // The settings are KEY=VALUE strings for the tool. A test that exports in a loop puts the
    // loop's flag into the name, as in map0 and map1, so the results of its two rounds do not
    // share one.
    QString exported(const QString& name, const QStringList& settings = {})
    {
        return converted(name, "pptx", settings);
    }
};
}  // namespace

// Runs twice because a leading map slide shifts the number of the slides after it, and with them
// the names of the notes slides, the relationships and the jump targets. The checks below all read
// the entries that checkedPackage returns, by name.
TEST_F(PowerPointFiles, EveryPartIsWellFormedTypedAndEveryJumpNamesAWrittenSlide)
{
    for (const bool mapView : {false, true}) {
        const std::string variant = mapView ? "with the map slide" : "without the map slide";
        const QString pptx
            = exported(QStringLiteral("map%1").arg(mapView),
                       {QStringLiteral("PowerPointExport_ExportMapView=") + QLatin1String(mapView ? "YES" : "NO")});
        const QMap<QString, QByteArray> entries = checkedPackage(pptx, variant);

        const QStringList order = slideOrder(entries);
        QStringList titles;
        for (const QString& slide : order) titles << slideTitle(entries.value(slide));
        QStringList expected = PowerPointFixture::exportedTitles();
        // The map slide bears the root's title as well, so with it that title stands twice at the
        // head of the list. Comparing whole lists also checks the number of slides and their
        // order.
        if (mapView) expected.prepend(expected.first());
        EXPECT_EQ(titles, expected) << variant;
        // Every slide has its notes slide; the root's carries its comment.
        for (const QString& slide : order) {
            // A slide and its notes share a number: ppt/slides/slide3.xml goes with
            // ppt/notesSlides/notesSlide3.xml.
            const QString notes = QString(slide).replace(QLatin1String("slides/slide"), QLatin1String("notesSlides/notesSlide"));
            EXPECT_TRUE(entries.contains(notes)) << variant << notes.toStdString();
        }
        // The root is at index 1 when the map slide takes index 0. With value() a list that is too
        // short gives an empty name and a failed expectation, where an index would reach outside
        // the list.
        const QString rootSlide = order.value(mapView ? 1 : 0);
        EXPECT_TRUE(entries
                        .value(QString(rootSlide).replace(QLatin1String("slides/slide"),
                                                          QLatin1String("notesSlides/notesSlide")))
                        .contains("Speaker notes of the plan"))
            << variant;

        // Jumps: forward to "Beta one", back to "Alpha", never to the branch of another root.
        QMap<QString, QString> jumps;
        // Gathers the jumps of the whole deck under the words they are shown with. A label used
        // twice would keep only the later target, so the labels checked below have to be unique in
        // the fixture's map.
        for (const QString& slide : order) {
            // The relationships of ppt/slides/slide2.xml are in ppt/slides/_rels/slide2.xml.rels.
            // Their ids count only within that one slide, so the file must be the one that belongs
            // to the slide whose clicks are looked up.
            const QString rels = QString(slide).replace(QLatin1String("slides/"), QLatin1String("slides/_rels/"))
                + QStringLiteral(".rels");
            const PLXMLDocument relationships = PLXMLDocument::fromData(entries.value(rels));
            const PLXMLDocument xml = PLXMLDocument::fromData(entries.value(slide));
            for (const PLXMLNode& click : found(xml.rootElement(),
                                                "//a:hlinkClick[@action = 'ppaction://hlinksldjump']")) {
                const QString id = click.toElement().attribute("r:id");
                const QString target
                    = PLXMLXPath::string(relationships.rootElement(),
                                         "string(/rel:Relationships/rel:Relationship[@Id = " + PLXMLXPath::literal(id)
                                             + "]/@Target)")
                          .value_or(QString());
                const QString file = QStringLiteral("ppt/slides/") + QFileInfo(target).fileName();
                EXPECT_TRUE(order.contains(file)) << variant << target.toStdString();
                // The click element of linked text sits in the run's properties, and those sit in
                // the run, so two steps up is the run and its text is the label on the slide.
                jumps.insert(click.parent().parent().text(), slideTitle(entries.value(file)));
            }
        }
        EXPECT_EQ(jumps.value(QStringLiteral("leads to")), QStringLiteral("Beta one")) << variant;
        EXPECT_EQ(jumps.value(QStringLiteral("back to alpha")), QStringLiteral("Alpha & \"quoted\"")) << variant;
        // This asks for the label itself, because value() would give the same empty string for a
        // missing label and for a jump to a slide without a title.
        EXPECT_FALSE(jumps.contains(QStringLiteral("to elsewhere"))) << variant;
        EXPECT_FALSE(jumps.contains(QStringLiteral("to the hidden"))) << variant;
    }
}

TEST_F(PowerPointFiles, LibreOfficeShowsOnePagePerSlideWithEveryTitleAndKeepsThemOnResave)
{
    // An assertion and not a skip: on a machine without LibreOffice the test fails and says what
    // to install, where a skipped test could go unnoticed.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-impress-nogui";
    for (const bool mapView : {false, true}) {
        QTemporaryDir folder;
        const QString pptx = exported(QStringLiteral("slides%1").arg(mapView),
                                      {QStringLiteral("PowerPointExport_ExportMapView=") + QLatin1String(mapView ? "YES" : "NO")});
        // The folder is new in each round. QFile::copy does not overwrite, so a second slides.pptx
        // in a shared folder would fail the assertion below.
        const QString copy = folder.filePath(QStringLiteral("slides.pptx"));
        ASSERT_TRUE(QFile::copy(pptx, copy));
        const QString pdf = convert(copy, QStringLiteral("pdf"), folder.path());
        const ProcessResult info = run(QStringLiteral("pdfinfo"), {pdf});
        // The count stands behind a run of spaces, hence the \s+. When there is no PDF to describe
        // there is no such line either, and the assertion then shows what was printed.
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                                  .match(QString::fromUtf8(info.out));
        ASSERT_TRUE(pages.hasMatch()) << info.out.constData();
        EXPECT_EQ(pages.captured(1).toInt(), PowerPointFixture::exportedTitles().size() + (mapView ? 1 : 0));
        // The dash makes pdftotext write to its standard output. White space is reduced to single
        // spaces because a long title wraps on its page and would not be found across the line
        // break.
        const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out)
                                 .simplified();
        for (const QString& title : PowerPointFixture::exportedTitles())
            EXPECT_TRUE(text.contains(title.simplified())) << title.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Hidden")));
        if (!mapView) continue;

        // Saved again by LibreOffice, the presentation keeps its titles in order.
        QTemporaryDir resaved;
        // The words behind the colon name LibreOffice's export filter. The result needs a folder
        // of its own: it is named after its source, and slides.pptx in the first folder is the
        // file being read.
        const QString again = convert(copy, QStringLiteral("pptx:Impress MS PowerPoint 2007 XML"), resaved.path());
        const QMap<QString, QByteArray> entries = zipEntries(again);
        QStringList titles;
        for (const QString& slide : slideOrder(entries)) titles << slideTitle(entries.value(slide)).simplified();
        QStringList expected;
        for (const QString& title : PowerPointFixture::exportedTitles()) expected << title.simplified();
        expected.prepend(expected.first());
        EXPECT_EQ(titles, expected);

        // Read back, the re-saved presentation is the exported tree again: LibreOffice drops
        // the map slide's name but keeps its picture's, so no branch is made of the map.
        QFile file(again);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        PLError error;
        const auto importer = IXPPTDocumentImporter::fromData(file.readAll(), &error);
        ASSERT_TRUE(importer) << error.failureReason().toStdString();
        // Set before the document is built, and inside the temporary folder, so what is stored
        // there goes when the test ends.
        importer->setDocumentsFolder(resaved.filePath(QStringLiteral("Documents")));
        const auto document = importer->getMacDocumentNode(&error);
        ASSERT_TRUE(document) << error.failureReason().toStdString();
        ASSERT_EQ(document->rootBranches().size(), 1);
        const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
        ASSERT_TRUE(root);
        // A map picture taken for an ordinary one would turn up here, as an attachment of the
        // root.
        EXPECT_TRUE(root->attachments().isEmpty());
        ASSERT_EQ(root->branches().size(), 2);
        EXPECT_EQ(root->title().simplified(), QStringLiteral("Plan <&\" all"));
        EXPECT_EQ(simplifiedOutline(*root->branches()[0]).toStdString(),
                  "Alpha & \"quoted\"(Alpha one(Alpha one a(Alpha one a i)))");
        // Beta one has no sub-branch: LibreOffice renames its footer's comment placeholders,
        // so they come back as its text notes, never as a list of branches.
        EXPECT_EQ(simplifiedOutline(*root->branches()[1]).toStdString(), "Beta(Beta one)");
        // Guards the index in the loop below, since the expectation above lets the test run on
        // even when Beta has come back without a child.
        ASSERT_FALSE(root->branches()[1]->branches().isEmpty());
        QStringList notes;
        for (const auto& note : root->branches()[1]->branches()[0]->textnotes()) notes << note->textString().simplified();
        EXPECT_EQ(notes, (QStringList {QStringLiteral("Floating words"), QStringLiteral("More floating words")}));
    }
}

using FormattedNoteFiles = FormattedNoteFixture::Files;

// Notes longer than their footer boxes, on the root's slide and on Beta one's: LibreOffice
// shows every word of them, and no word of any slide reaches past its page.
TEST_F(FormattedNoteFiles, LibreOfficeShowsEveryWordOfTheNotesWithinTheirSlides)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-impress-nogui";
    const QString pptx
        = converted(QStringLiteral("notes"), "pptx", {QStringLiteral("PowerPointExport_ExportMapView=NO")});
    const QString pdf = convert(pptx, QStringLiteral("pdf"), m_folder.path());
    const QList<PageWords> pages = pageWords(pdf);
    // The map with the formatted notes makes four slides more than the titles of the plain
    // fixture. The assertion also keeps the page numbers used below within the list.
    ASSERT_EQ(pages.size(), PowerPointFixture::exportedTitles().size() + 4);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // The sheet starts at 0, 0 with the page's own size. A word that touches the edge still
        // counts as inside, for QRectF includes its edges.
        const QRectF sheet(QPointF(0, 0), pages[page].size);
        for (const PageWord& word : pages[page].words)
            EXPECT_TRUE(sheet.contains(word.box)) << "page " << page + 1 << ": " << word.text.toStdString();
    }
    // The position in the title list serves as a page number. That holds because there is no map
    // slide in front and as long as the four further slides come after Beta one.
    const qsizetype betaOne = PowerPointFixture::exportedTitles().indexOf(QStringLiteral("Beta one"));
    for (const qsizetype page : {qsizetype(0), betaOne}) {
        QStringList shown;
        for (const PageWord& word : pages[page].words) shown << word.text;
        for (const QString& word : FormattedNoteFixture::noteWords())
            EXPECT_TRUE(shown.contains(word)) << "page " << page + 1 << " lacks " << word.toStdString() << "\n"
                                              << shown.join(u' ').toStdString();
    }
    // The copies are for looking at; no expectation depends on them.
    if (IXSavedRenders::enabled()) {
        QFile::copy(pdf, QDir(IXSavedRenders::folder()).filePath(QStringLiteral("notes-pptx.pdf")));
        QFile::copy(mapPath(), QDir(IXSavedRenders::folder()).filePath(QStringLiteral("notes.ixd")));
    }
}

using LongNoteFiles = LongNoteFixture::Files;

// Notes of 500 and 2,000 characters, too long for their footer boxes: LibreOffice shows every
// word of each on its slide's page at 9 points or more (a word's box is about 1.1 times its
// size high), no page is added, and the presentation reads back as the map it came from.
TEST_F(LongNoteFiles, LibreOfficeShowsEveryWordOfLongNotesReadablyOnTheirSlides)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-impress-nogui";
    const QString pptx
        = converted(QStringLiteral("long"), "pptx", {QStringLiteral("PowerPointExport_ExportMapView=NO")});
    const QMap<QString, QByteArray> entries = checkedPackage(pptx, "long notes");
    QStringList titles;
    for (const QString& slide : slideOrder(entries)) titles << slideTitle(entries.value(slide));
    // Has to hold before the pages are read, because the position of a title in this list is used
    // below as the number of its page.
    ASSERT_EQ(titles, LongNoteFixture::slideTitles());

    const QString pdf = convert(pptx, QStringLiteral("pdf"), m_folder.path());
    const QList<PageWords> pages = pageWords(pdf);
    ASSERT_EQ(pages.size(), titles.size());
    for (const auto& [title, note] : LongNoteFixture::notes()) {
        const PageWords& page = pages[titles.indexOf(title)];
        const QRectF sheet(QPointF(0, 0), page.size);
        QMap<QString, QRectF> shown;
        // The last box of a word wins, so a word's place is certain only if it stands once on the
        // page. The notes therefore need words that differ from each other and from the rest of
        // the slide.
        for (const PageWord& word : page.words) shown.insert(word.text, word.box);
        const QStringList words = note.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            ASSERT_TRUE(shown.contains(word)) << title.toStdString() << " lacks " << word.toStdString();
            EXPECT_TRUE(sheet.contains(shown.value(word))) << title.toStdString() << ": " << word.toStdString();
            // At 9 points a box is about 9 times 1.1, or 9.9, high. The limit of 9.5 leaves a
            // little room for rounding and still fails at 8 points, where the box would be about
            // 8.8.
            EXPECT_GE(shown.value(word).height(), 9.5) << title.toStdString() << ": " << word.toStdString();
        }
        // Over nothing else of the slide: the title and the bullets stay clear of the note.
        for (const PageWord& other : page.words) {
            // What is left after the note's own words belongs to the title, the bullets or other
            // items, and each such word is held against each word of the note.
            if (words.contains(other.text)) continue;
            for (const QString& word : words)
                EXPECT_FALSE(shown.value(word).intersects(other.box))
                    << title.toStdString() << ": " << word.toStdString() << " over " << other.text.toStdString();
        }
    }
    if (IXSavedRenders::enabled()) {
        QFile::copy(pdf, QDir(IXSavedRenders::folder()).filePath(QStringLiteral("long-notes-pptx.pdf")));
        QFile::copy(mapPath(), QDir(IXSavedRenders::folder()).filePath(QStringLiteral("long-notes.ixd")));
    }

    // Read back: the same branches, each with its note.
    QFile file(pptx);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PLError error;
    const auto importer = IXPPTDocumentImporter::fromData(file.readAll(), &error);
    ASSERT_TRUE(importer) << error.failureReason().toStdString();
    importer->setDocumentsFolder(m_folder.filePath(QStringLiteral("Documents")));
    const auto document = importer->getMacDocumentNode(&error);
    ASSERT_TRUE(document) << error.failureReason().toStdString();
    const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
    ASSERT_TRUE(root);
    EXPECT_EQ(simplifiedOutline(*root).toStdString(),
              "Long notes(Five hundred, Two thousand(Sub one, Sub two, Sub three), Short)");
    // Relies on the fixture listing its notes in the order of the root's three branches, which the
    // outline above has just confirmed.
    for (int i = 0; i < 3; ++i) {
        const auto& branch = root->branches()[i];
        ASSERT_EQ(branch->textnotes().size(), 1) << branch->title().toStdString();
        EXPECT_EQ(branch->textnotes().first()->textString().simplified(),
                  LongNoteFixture::notes()[i].second.simplified());
    }
}

// Exports, pads the first slide inside the package, writes the package again and lets LibreOffice
// read it. The titles come after the padding in the slide's XML, so a reader that stopped early
// would lose the first one.
TEST_F(PowerPointFiles, LibreOfficeReadsAnEntryLargeEnoughToBeDeflatedInPieces)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-impress-nogui";
    // The first slide saved again with some megabytes of varied text before its content, so
    // that everything LibreOffice shows of it comes from the entry's last pieces.
    const QString pptx = exported(QStringLiteral("large"), {QStringLiteral("PowerPointExport_ExportMapView=NO")});
    PLError error;
    const auto package = UTOfficePackage::fromFilePath(pptx, &error);
    ASSERT_TRUE(package) << error.failureReason().toStdString();
    // Part paths begin with a slash; the zip entry read back further down has the same path
    // without it.
    UTOfficePackagePart* slide = package->partForPath(QStringLiteral("/ppt/slides/slide1.xml"));
    ASSERT_TRUE(slide);
    const std::optional<QByteArray> xml = slide->data();
    ASSERT_TRUE(xml);
    // A missing declaration gives -1 plus 2, which is 1, and the assertion refuses exactly that.
    // The padding has to go behind the declaration because nothing may stand before it in an XML
    // file.
    const qsizetype declarationEnd = xml->indexOf("?>") + 2;
    ASSERT_GT(declarationEnd, 1);
    QByteArray padding = "<!--";
    // The shift binds tighter than the comparison, so the loop runs to 6,291,456 bytes. The
    // numbers go 0, 7919, 15838 and on, without repeats, so they do not deflate to next to
    // nothing. Some 900,000 of them are needed and the product then passes seven billion, hence
    // qint64. Digits and spaces also keep a double hyphen out of the comment.
    for (int i = 0; padding.size() < 6 << 20; ++i) padding += ' ' + QByteArray::number(qint64(i) * 7919 % 1000003);
    padding += "-->";
    slide->setData(xml->left(declarationEnd) + padding + xml->mid(declarationEnd));

    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("large.pptx"));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(package->writeZipData(file, &error)) << error.failureReason().toStdString();
    // Closed before the check and the conversion open it by name, so that no bytes are still
    // waiting in the buffer.
    file.close();
    const QMap<QString, QByteArray> entries = checkedPackage(copy, "padded");
    ASSERT_GE(entries.value(QStringLiteral("ppt/slides/slide1.xml")).size(), 6 << 20);

    const QString pdf = convert(copy, QStringLiteral("pdf"), folder.path());
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out).simplified();
    for (const QString& title : PowerPointFixture::exportedTitles())
        EXPECT_TRUE(text.contains(title.simplified())) << title.toStdString() << "\n" << text.toStdString();
}

// Refusal is seen from outside the tool: an exit status of 1, a message on its error output and no
// file at the target path.
TEST_F(PowerPointFiles, BadOptionsAndTemplatesWriteNoFile)
{
    QFile notZip(m_folder.filePath(QStringLiteral("broken.pptx")));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("not a zip at all");
    notZip.close();
    // Each message is a part of what the tool prints. The first case names the file without its
    // folder, the second gives a folder in place of a file, and the third uses an option that does
    // not exist.
    const struct {
        QStringList settings;
        const char* message;
    } cases[] = {
        {{QStringLiteral("PowerPointExport_UseCustomTemplate=YES"),
          QStringLiteral("PowerPointExport_CustomTemplateFile=") + notZip.fileName()},
         "Failed to open PowerPoint template file broken.pptx"},
        {{QStringLiteral("PowerPointExport_UseCustomTemplate=YES"),
          QStringLiteral("PowerPointExport_CustomTemplateFile=") + m_folder.path()},
         "Failed to open PowerPoint template file"},
        {{QStringLiteral("PowerPointExport_NoSuchOption=1")}, "no option PowerPointExport_NoSuchOption"},
    };
    // The rounds share one target path, so a file left by an earlier case would fail the later
    // ones too; the first failure is the one to look at.
    for (const auto& c : cases) {
        const QString out = m_folder.filePath(QStringLiteral("refused.pptx"));
        const ProcessResult result = convertMap(out, c.settings);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.constData();
        EXPECT_FALSE(QFile::exists(out)) << c.message;
    }
}
