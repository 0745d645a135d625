// The RTF export of a root branch: headings numbered down to the option's level, section
// references filled at the end (forward, backward, to an unnumbered branch), links, blue
// reference lines, one warning per attachment RTF cannot hold, embedded file names that go
// on across exports, and the files as RTF (read back, and by LibreOffice) and RTFD.
#include "FormattedNoteFixtureMap.h"
#include "OfficeFileTestSupport.h"
#include "WordFixtureMap.h"

#include "DocumentModel/IXWarning.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXMapPreview.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXExportFileWriter.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXRTFExport.h"
#include "Office/IXRTFExportOptions.h"
#include "Platform/Text/PLRTFDArchive.h"
#include "Platform/Text/PLRTFReader.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/UmaskScope.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace OfficeFiles;

namespace {

// Runs the export on a small map and checks the text, links, pictures, warnings and files that
// come out. Tests of the RTFExport fixture start from a map built anew in SetUp, change its
// options through setOption, then export in one of two ways: exportText gives the attributed text
// in memory, with a plain picture for the map, while writeFile goes through the file writer with a
// real preview. Options and warnings are kept by the document, so within one test an export sees
// what earlier steps left. The formatted-note test uses a fixture of its own and measures the PDF
// that LibreOffice makes.
const int OtherSubtype = 42;

// Counts from zero in branch order, so child(root, 1) is Beta, whose heading number is 2. The
// index must exist: at() does not extend the list or return null.
std::shared_ptr<IXBranchNode> child(const std::shared_ptr<IXBranchNode>& parent, int index)
{
    return parent->branches().at(index);
}

class RTFExport : public testing::Test {
protected:
    void SetUp() override
    {
        IXStartupServices::install();
        IXOfficeExporters::install();
        // The map's photo lies in this folder too, so the tests that count the folder's entries
        // count it beside their own output.
        document = WordFixture::makeMapIn(m_folder.path());
        root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
        // Alpha (1) > Alpha one (2) > Alpha one a (3) > Alpha one a i (4); Beta (1) > Beta one (2).
        alpha = child(root, 0);
        alphaOneA = child(child(alpha, 0), 0);
        beta = child(root, 1);
        betaOne = child(beta, 0);
        // Backward (to a branch numbered before) and to a level-3 branch, unnumbered at 2.
        betaOne->addConnection()->setTargetNode(alpha);
        // The target is at level 3 while numbers stop at 2, so this reference must come out with
        // the title alone. The forward reference, from under Alpha to Beta one, is not added here:
        // it comes with the map.
        beta->addConnection()->setTargetNode(alphaOneA);
        // Added after whatever attachments the map gave Beta, because the attachment test finds it
        // with last(). Its subtype is one the export leaves out with a warning.
        WordFixture::attach(beta, OtherSubtype, QStringLiteral("file:/srv/other.bin"), QStringLiteral("Other"));
        // A title that is another branch's id is text like any other.
        child(beta, 0)->insertBranch(WordFixture::branch(QString(betaOne->uniqueId())), -1);
        // One less than the shipped default of 3, so that the map has both numbered headings (1,
        // 1.1, 2, 2.1) and deeper ones without a number.
        setOption(IXRTFExportOptions::NumberingUntil.name, 2);
        // writeFile takes its preview's document node from this controller, so the document must
        // be set before a file is written.
        controller.setDocumentNode(document);
    }

    // Changes the set stored with the document, through the reference that optionsForDocument
    // returns. A value set here replaces the earlier one and holds for every later export in the
    // same test.
    void setOption(const QString& key, const QVariant& value)
    {
        IXRTFExportOptions::optionsForDocument(*document).insert(key, value);
    }

    // Exports without touching a file. A failed export is recorded with its error text, and an
    // empty text is returned so that the caller's own checks still run.
    PLAttributedString exportText()
    {
        // Whatever branch is asked for, the answer is the same 60 by 30 picture, and the callback
        // handed in is not called. The text tests therefore depend neither on how maps are drawn
        // nor on cancelling.
        const IXRTFExport::MapPicture picture = [](const std::shared_ptr<IXBranchNode>&, const std::function<bool()>&) {
            QImage image(60, 30, QImage::Format_ARGB32);
            // A new QImage of a given size holds uninitialised pixels, so it is filled before use.
            image.fill(Qt::yellow);
            return image;
        };
        PLError error;
        const auto text = IXRTFExport::attributedString(*document, root, picture, {}, &error);
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(text) << error.localizedDescription().toStdString();
        return text.value_or(PLAttributedString());
    }

    // Passes the format through the stored option, where it stays after the call; the caller gives
    // a name with the suffix to match. The path comes back even when the write failed, so callers
    // still check that the result opens or reads.
    QString writeFile(const QString& name, int format)
    {
        setOption(IXRTFExportOptions::OutputFormat.name, format);
        const QString path = m_folder.filePath(name);
        const IXMapPreview preview(controller.documentNode(), nullptr);
        PLError error;
        EXPECT_TRUE(IXExportFileWriter::write(IXExportFileWriter::RTFExport, *document, root, preview, {}, path, {},
                                              &error))
            << error.localizedDescription().toStdString();
        return path;
    }

    // Goes through the whole document's warnings and counts those owned by the node, so a warning
    // added again by a second export would show as 2.
    int warningsOn(const std::shared_ptr<IXNode>& node) const
    {
        int count = 0;
        for (const auto& warning : document->warnings()) count += warning->isOwnedBy(node.get());
        return count;
    }

    // Cuts at each separator by itself, so "\r\n" leaves an empty line between two others; the
    // tests look lines up by content, and extra ones do no harm. Trimming takes tabs and spaces
    // off the ends only: the two spaces inside "2.1  Beta one" stay.
    static QStringList lines(const QString& text)
    {
        QStringList result;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\r\u2028\u2029]"))))
            result << line.trimmed();
        return result;
    }

    // Keeps the order in which the text lists its attachments, on which the check of consecutive
    // numbers relies.
    static QStringList attachmentNames(const PLAttributedString& text)
    {
        QStringList names;
        for (const auto& attachment : text.attachments()) names << attachment->fileName();
        return names;
    }

    // Declared first, so it is destroyed after the document and the controller; the folder and all
    // that the test wrote in it go with it.
    QTemporaryDir m_folder;
    std::shared_ptr<IXDocumentNode> document;
    std::shared_ptr<IXBranchNode> root, alpha, alphaOneA, beta, betaOne;
    IXDocumentOnlyController controller;
};

}  // namespace

TEST_F(RTFExport, HeadingsAreNumberedToTheOptionsLevelAndReferencesFilledAtTheEnd)
{
    const PLAttributedString text = exportText();
    const QStringList all = lines(text.string());
    const QString see = QStringLiteral(": See section: ");
    // A reference has two spaces between number and title, a heading has one: "2.1  Beta one" is
    // the reference, "2.1 Beta one" the heading. Without a number, one space is left before the
    // title, hence " Alpha one a". Beta one is the first child of the second branch, which makes
    // it 2.1.
    const QStringList expected {
        QStringLiteral("Plan <&\"\tall"),
        QStringLiteral("1 Alpha & \"quoted\""),
        QStringLiteral("Beta one") + see + QStringLiteral("2.1  Beta one"),  // forward
        QStringLiteral("1.1 Alpha one"),
        QStringLiteral("Alpha one a"),
        QStringLiteral("Alpha one a i"),
        QStringLiteral("2 Beta"),
        QStringLiteral("Alpha one a") + see + QStringLiteral(" Alpha one a"),  // level 3: no number
        QStringLiteral("2.1 Beta one"),
        QStringLiteral("Alpha & \"quoted\"") + see + QStringLiteral("1  Alpha & \"quoted\""),  // backward
        QString(betaOne->uniqueId()),  // level 3, unchanged
    };
    // The search position moves past each line found, so the list is checked for order as well as
    // content, while other lines may stand in between. After a line that is missing it stays put,
    // and the rest are still looked for.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = all.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString() << "\n" << text.string().toStdString();
        if (found >= 0) at = found + 1;
    }
    EXPECT_FALSE(text.string().contains(QLatin1String("Hidden")));
    // Counts whole lines, so the reference to this branch, which has more text on its line, is not
    // counted: the heading itself must appear exactly once.
    EXPECT_EQ(all.count(QStringLiteral("Alpha one a")), 1);

    // Headings in bold Arial at the level's size, reference lines in blue.
    const auto attributesOf = [&text](const QString& needle) {
        // Takes the first match. The newline at the end of some needles ties them to the end of a
        // line, so "Alpha one\n" cannot match the heading "Alpha one a".
        const qsizetype index = text.string().indexOf(needle);
        EXPECT_GE(index, 0) << needle.toStdString();
        // A needle that was not found has already failed the check above; index 0 is used then, as
        // -1 is no position in the text.
        return text.attributesAt(int(std::max<qsizetype>(index, 0)));
    };
    const PLTextAttributes heading = attributesOf(QStringLiteral("Alpha one\n"));
    ASSERT_TRUE(heading.font);
    EXPECT_EQ(heading.font->family, QStringLiteral("Arial"));
    EXPECT_TRUE(heading.font->bold);
    EXPECT_EQ(heading.font->pointSize, 12);
    // A heading past the numbered levels still gets the size of its own level: 11 points at level
    // 3, against 12 at level 2.
    EXPECT_EQ(attributesOf(QStringLiteral("Alpha one a\n")).font->pointSize, 11);
    // The two spaces make this find the reference under Alpha and not the heading of Beta one.
    const PLTextAttributes reference = attributesOf(QStringLiteral("2.1  Beta one"));
    EXPECT_EQ(reference.foregroundColor, QColor(Qt::blue));
    EXPECT_EQ(attributesOf(QStringLiteral("Plan <&")).font->pointSize, 24);
}

// Exports the same document four times. The options set between the exports add up, since each
// stays in the document's set.
TEST_F(RTFExport, AttachmentsFollowTheirSubtypeAndOptions)
{
    // Web links of schemes the map has no location for.
    WordFixture::attach(alpha, IXReferenceNode::SubtypeWeb, QStringLiteral("tel:+15551234567"), QStringLiteral("Call"));
    WordFixture::attach(alpha, IXReferenceNode::SubtypeWeb, QStringLiteral("news:comp.lang.c"), QStringLiteral("News"));
    // A file URL typed as a link.
    WordFixture::attach(alpha, IXReferenceNode::SubtypeWeb, QStringLiteral("file:///srv/typed.txt"),
                        QStringLiteral("Typed"));
    PLAttributedString text = exportText();
    // Looks at the first character of the shown text, so the title in front of the angle bracket
    // must belong to the link too. Text without a link gives an empty string, which then fails the
    // comparison.
    const auto linkOf = [&text](const QString& shown) {
        const qsizetype index = text.string().indexOf(shown);
        EXPECT_GE(index, 0) << shown.toStdString() << "\n" << text.string().toStdString();
        return text.attributesAt(int(std::max<qsizetype>(index, 0))).link.value_or(QString());
    };
    EXPECT_EQ(linkOf(QStringLiteral("Mail <someone@example.org>")), QStringLiteral("mailto:someone@example.org"));
    // A file reference shows its plain path, while the link behind it is the full file URL.
    EXPECT_EQ(linkOf(QStringLiteral("Plan </srv/plans/plan.txt>")), QStringLiteral("file:///srv/plans/plan.txt"));
    EXPECT_EQ(linkOf(QStringLiteral("Clip </srv/media/clip.mov>")), QStringLiteral("file:///srv/media/clip.mov"));
    EXPECT_TRUE(linkOf(QStringLiteral("Site <http://example.org/a")).startsWith(QLatin1String("http://example.org/a")));
    EXPECT_EQ(linkOf(QStringLiteral("Call <tel:+15551234567>")), QStringLiteral("tel:+15551234567"));
    EXPECT_EQ(linkOf(QStringLiteral("News <news:comp.lang.c>")), QStringLiteral("news:comp.lang.c"));
    // For a file URL typed as a web link only "file:" is dropped from the shown text, so the three
    // slashes remain; the link is still the whole URL.
    EXPECT_EQ(linkOf(QStringLiteral("Typed <///srv/typed.txt>")), QStringLiteral("file:///srv/typed.txt"));
    // The attached photo is embedded (method 2); the missing one adds nothing.
    EXPECT_FALSE(text.string().contains(QLatin1String("Photo <")));
    EXPECT_FALSE(text.string().contains(QLatin1String("Missing")));
    // The other subtype is left out with one warning, also after a second export.
    const auto other = beta->attachments().last();
    ASSERT_EQ(other->subtype(), OtherSubtype);
    EXPECT_FALSE(text.string().contains(QLatin1String("Other")));
    EXPECT_EQ(warningsOn(other), 1);
    exportText();
    // The warnings outlive an export, so the second one meets the first one's warning and must
    // still leave one, not two.
    EXPECT_EQ(warningsOn(other), 1);

    // Pictures as links, and video and links left out.
    setOption(IXRTFExportOptions::PictureExportMethod.name, IXRTFExportOptions::PictureAsLink);
    setOption(IXRTFExportOptions::IncludeVideoFiles.name, false);
    text = exportText();
    EXPECT_TRUE(text.string().contains(QLatin1String("Photo <")));
    EXPECT_FALSE(text.string().contains(QLatin1String("Clip <")));
    // The picture method is still PictureAsLink here, so the photo would be written as a link;
    // with links switched off it disappears together with the web link.
    setOption(IXRTFExportOptions::IncludeHyperlinks.name, false);
    text = exportText();
    EXPECT_FALSE(text.string().contains(QLatin1String("Photo <")));
    EXPECT_FALSE(text.string().contains(QLatin1String("Site <")));
}

TEST_F(RTFExport, EmbeddedFileNamesGoOnAcrossExportsAndAPictureWithoutImageUsesNone)
{
    // A branch picture that holds no image.
    betaOne->addPicture();
    // Two exports in a row, with nothing reset between them, show whether the numbers go on.
    const QStringList first = attachmentNames(exportText());
    const QStringList second = attachmentNames(exportText());
    // Map, branch, note (kept by its own name), floating and attached pictures.
    QStringList numbered;
    for (const QString& name : first + second)
        if (name.startsWith(QLatin1String("image"))) numbered << name;
    // Of the five pictures in an export the note's keeps its own name, which leaves four numbered
    // ones, and 4 x 2 = 8. The empty picture of Beta one must add none.
    ASSERT_EQ(numbered.size(), 8) << first.join(u' ').toStdString();
    // The first number is read, not assumed, because exports made earlier in the same process may
    // have used some. From "image12.png", mid(5) leaves "12.png" and chopped(4) leaves 12; the
    // eight names must then run from image12 to image19.
    const int start = numbered.first().mid(5).chopped(4).toInt();
    for (int i = 0; i < numbered.size(); ++i)
        EXPECT_EQ(numbered[i], QStringLiteral("image%1.png").arg(start + i));

    PLAttributedString text;
    EXPECT_FALSE(IXRTFExport::addImage(text, QImage()));
    EXPECT_FALSE(IXRTFExport::addRTFD(text, {}));
    // The two refused calls, a null image and empty data, must leave the text as it was.
    EXPECT_TRUE(text.isEmpty());
    // ASSERT here, because the checks below index the first and second attachment names.
    ASSERT_TRUE(IXRTFExport::addRTFD(text, PLRTFDArchive::serialize(PLAttributedString(QStringLiteral("note")))));
    ASSERT_TRUE(IXRTFExport::addRTFD(text, PLRTFDArchive::serialize(PLAttributedString(QStringLiteral("note")))));
    const QStringList notes = attachmentNames(text);
    EXPECT_TRUE(notes[0].startsWith(QLatin1String("textNote")) && notes[0].endsWith(QLatin1String(".rtfd")));
    // From "textNote7.rtfd", mid(8) leaves "7.rtfd" and chopped(5) leaves 7, so the next name must
    // hold 8.
    EXPECT_EQ(notes[1].mid(8).chopped(5).toInt(), notes[0].mid(8).chopped(5).toInt() + 1);
}

TEST_F(RTFExport, NumbersStopAtLevelNineAndDeeperHeadingsStayBold)
{
    // Asks for more levels than get a number, to show that the numbers end at nine whatever the
    // option says.
    setOption(IXRTFExportOptions::NumberingUntil.name, 12);
    // Each round hangs one branch under the last, starting below the level-3 branch, so the loop's
    // counter is the level of the branch it makes.
    auto deepest = alphaOneA;
    for (int level = 4; level <= 11; ++level)
        deepest = WordFixture::branch(QStringLiteral("Level %1").arg(level), deepest);
    const PLAttributedString text = exportText();
    const QStringList all = lines(text.string());
    // The last part is 2 because "Alpha one a i" is already the first child there. The branches
    // below are only children, so level 9 adds five ones: 1.1.1.2.1.1.1.1.1.
    EXPECT_GE(all.indexOf(QStringLiteral("1.1.1.2 Level 4")), 0) << text.string().toStdString();
    EXPECT_GE(all.indexOf(QStringLiteral("1.1.1.2.1.1.1.1.1 Level 9")), 0);
    // The comparison is with the whole line, so a number in front of the title would make it fail.
    EXPECT_GE(all.indexOf(QStringLiteral("Level 10")), 0);
    EXPECT_GE(all.indexOf(QStringLiteral("Level 11")), 0);
    const qsizetype deep = text.string().indexOf(QStringLiteral("Level 11"));
    EXPECT_TRUE(text.attributesAt(int(deep)).font->bold);
}

TEST_F(RTFExport, AnEmptyStoredSetIsFilledFromTheShippedDefaults)
{
    // A new document, because SetUp has already stored an option in the fixture's one, whose set
    // is no longer empty.
    auto fresh = std::make_shared<IXDocumentNode>();
    const QVariantMap& options = IXRTFExportOptions::optionsForDocument(*fresh);
    const IXOptionSet read(options);
    EXPECT_EQ(read.value(IXRTFExportOptions::NumberingUntil), 3);
    EXPECT_EQ(read.value(IXRTFExportOptions::PictureExportMethod), 2);
    EXPECT_EQ(read.value(IXRTFExportOptions::OutputFormat), IXRTFExportOptions::RTF);
    for (const auto* key : {&IXRTFExportOptions::ExportMapView, &IXRTFExportOptions::ExportBranchConnections,
                            &IXRTFExportOptions::IncludeHyperlinks, &IXRTFExportOptions::ExportComments})
        EXPECT_TRUE(read.value(*key)) << key->name.toStdString();
    // A set saved before the output format was chosen means RTFD.
    const QVariantMap older {{IXRTFExportOptions::NumberingUntil.name, 3}};
    // The value for a missing key is not the shipped one: a set filled from the defaults says RTF,
    // a stored set without the key reads as RTFD. Making the two equal would change the format in
    // which documents with such sets are exported.
    EXPECT_EQ(IXOptionSet(older).value(IXRTFExportOptions::OutputFormat), IXRTFExportOptions::RTFD);
}

TEST_F(RTFExport, TheRTFFileReadsBackAndLibreOfficeShowsHeadingsReferencesAndPictures)
{
    const QString path = writeFile(QStringLiteral("map.rtf"), IXRTFExportOptions::RTF);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    PLError error;
    const auto read = PLRTFReader::read(rtf, nullptr, &error);
    ASSERT_TRUE(read) << error.localizedDescription().toStdString();
    const QStringList all = lines(read->string());
    EXPECT_GE(all.indexOf(QStringLiteral("1.1 Alpha one")), 0) << read->string().toStdString();
    const qsizetype heading = read->string().indexOf(QStringLiteral("Alpha one\n"));
    ASSERT_GE(heading, 0);
    EXPECT_TRUE(read->attributesAt(int(heading)).font->bold);
    // Searched with the two spaces of a reference, so that the colour is not read from the
    // heading.
    const qsizetype blue = read->string().indexOf(QStringLiteral("2.1  Beta one"));
    ASSERT_GE(blue, 0);
    EXPECT_EQ(read->attributesAt(int(blue)).foregroundColor, QColor(Qt::blue));
    const qsizetype mail = read->string().indexOf(QStringLiteral("Mail <"));
    ASSERT_GE(mail, 0);
    EXPECT_EQ(read->attributesAt(int(mail)).link, QStringLiteral("mailto:someone@example.org"));

    // A missing LibreOffice fails the test instead of skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-writer-nogui";
    QFile words(convert(path, QStringLiteral("txt:Text (encoded):UTF8"), m_folder.path()));
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    // LibreOffice's text widens runs of spaces: compared with single spaces.
    QStringList shown;
    // simplified() also shrinks the two spaces of a reference to one, which is why the lines
    // expected below are written with single spaces.
    for (const QString& line : lines(QString::fromUtf8(words.readAll()))) shown << line.simplified();
    for (const QString& line : {QStringLiteral("1 Alpha & \"quoted\""), QStringLiteral("1.1 Alpha one"),
                                QStringLiteral("2.1 Beta one"),
                                QStringLiteral("Beta one: See section: 2.1 Beta one"),
                                QStringLiteral("Alpha one a: See section: Alpha one a")})
        EXPECT_GE(shown.indexOf(line), 0) << line.toStdString() << "\n" << shown.join(u'\n').toStdString();
    // Map, branch, note, floating and attached pictures.
    const QString pdf = convert(path, QStringLiteral("pdf"), m_folder.path());
    const ProcessResult images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // Five and not four: the note's picture, left out of the numbered names, is drawn on the page
    // like the others.
    EXPECT_EQ(pictureCount(images.out), 5) << images.out.constData();
    if (IXSavedRenders::enabled()) {
        QFile::copy(pdf, QDir(IXSavedRenders::folder()).filePath(QStringLiteral("rtf.pdf")));
        QFile::copy(path, QDir(IXSavedRenders::folder()).filePath(QStringLiteral("map.rtf")));
    }
}

using FormattedNoteRTF = FormattedNoteFixture::Files;

// A map wider than the page: LibreOffice shows its picture within the page's text area, at
// more than the screen's resolution (its pixels kept), and every word of the notes.
TEST_F(FormattedNoteRTF, LibreOfficeShowsTheMapPictureWithinThePageAndEveryWordOfTheNotes)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-writer-nogui";
    const QString rtf = converted(QStringLiteral("notes"), "rtf");
    const QString pdf = convert(rtf, QStringLiteral("pdf"), m_folder.path());
    // "page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...": the
    // map is the largest picture.
    QSizeF shown;
    double resolution = 0;
    for (const QString& line : QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).out)
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        // The length is tested first, so that the indexes up to 13 exist. This passes over the
        // table's heading, the line of dashes and entries of another type, such as masks.
        if (columns.size() < 14 || columns[2] != QLatin1String("image")) continue;
        // Pixels over pixels per inch give inches, and 72 points make an inch: 1800 pixels at 300
        // ppi are 432 points, the full width of the text area.
        const QSizeF size(columns[3].toDouble() * 72 / columns[12].toDouble(),
                          columns[4].toDouble() * 72 / columns[13].toDouble());
        // A default QSizeF is -1 by -1, whose product is 1, so the first picture of more than one
        // square point is taken and afterwards only larger ones.
        if (size.width() * size.height() <= shown.width() * shown.height()) continue;
        shown = size;
        resolution = columns[12].toDouble();
    }
    // A letter page with margins of 1.25 in at the sides and 1 in at the top and bottom.
    const QRectF textArea(90, 72, 432, 648);
    // Fails as well when no picture was found, since the width is then still -1. The point allowed
    // on the upper limits is for rounding in the listed resolution.
    EXPECT_GT(shown.width(), 300);
    EXPECT_LE(shown.width(), textArea.width() + 1);
    EXPECT_LE(shown.height(), textArea.height() + 1);
    EXPECT_GT(resolution, 100);

    const QList<PageWords> pages = pageWords(pdf);
    QStringList words;
    for (const PageWords& page : pages)
        for (const PageWord& word : page.words) words << word.text;
    for (const QString& word : FormattedNoteFixture::noteWords())
        EXPECT_TRUE(words.contains(word)) << word.toStdString() << "\n" << words.join(u' ').toStdString();
    if (IXSavedRenders::enabled())
        QFile::copy(pdf, QDir(IXSavedRenders::folder()).filePath(QStringLiteral("notes-rtf.pdf")));
}

// The folder and its files get the modes of any new ones (not a temporary folder's 0700).
TEST_F(RTFExport, TheRTFDFolderReadsBackAndReplacesAnOldOneWithTheUsualModes)
{
    const QString path = m_folder.filePath(QStringLiteral("map.rtfd"));
    // An older folder with a file that the export does not write: if the new files were merely put
    // into it, stale.txt would survive.
    ASSERT_TRUE(QDir().mkpath(path));
    QFile stale(path + QStringLiteral("/stale.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    {
        // With this mask new folders get 0777 less 022, which is 0755, and new files 0666 less
        // 022, which is 0644. The block keeps the mask to the write alone.
        const UmaskScope umask(022);
        writeFile(QStringLiteral("map.rtfd"), IXRTFExportOptions::RTFD);
    }
    EXPECT_EQ(permissionBits(QFile::encodeName(path).constData()), 0755u);
    EXPECT_EQ(permissionBits(QFile::encodeName(path + QStringLiteral("/TXT.rtf")).constData()), 0644u);
    PLError error;
    const auto folder = PLRTFDArchive::fromDirectory(path, &error);
    ASSERT_TRUE(folder) << error.localizedDescription().toStdString();
    EXPECT_FALSE(folder->file(QStringLiteral("stale.txt")));
    const auto text = folder->attributedString(nullptr, &error);
    ASSERT_TRUE(text);
    EXPECT_GE(lines(text->string()).indexOf(QStringLiteral("2.1 Beta one")), 0);
    int pictures = 0;
    // Adds one for each attachment that holds an image, the note's included.
    for (const auto& attachment : text->attachments()) pictures += !attachment->image().isNull();
    EXPECT_EQ(pictures, 5);
    // Only the folder and the photo stand beside it: nothing built aside is left.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

TEST_F(RTFExport, TheMapPictureDrawnWithReportsIsTheOneCallPictureAndCancelInItLeavesTheOldFolder)
{
    // One preview serves the reference image, the export and the drawing within the reports, so
    // any state it carried from one drawing to the next would show in the comparison.
    const IXMapPreview preview(controller.documentNode(), nullptr);
    // QImage's comparison takes the pixel format into account, so both images are brought to the
    // same one first.
    const QImage whole = preview.mapImageForRootBranch(root).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(whole.isNull());
    setOption(IXRTFExportOptions::OutputFormat.name, IXRTFExportOptions::RTFD);
    const QString path = m_folder.filePath(QStringLiteral("map.rtfd"));
    // Each report draws the map apart, as the window repaints meanwhile.
    int reports = 0;
    PLError error;
    ASSERT_TRUE(IXExportFileWriter::write(IXExportFileWriter::RTFExport, *document, root, preview, {}, path,
                                          [&](const QString&, double) {
                                              // Returning true lets the export go on; the small 80
                                              // by 80 drawing comes in the middle of it and must
                                              // not alter the picture being made.
                                              ++reports;
                                              EXPECT_FALSE(preview.mapImageForRootBranch(root, {80, 80}).isNull());
                                              return true;
                                          },
                                          &error))
        << error.localizedDescription().toStdString();
    // The start, the picture's first, the end.
    EXPECT_GE(reports, 3);
    auto folder = PLRTFDArchive::fromDirectory(path, &error);
    ASSERT_TRUE(folder);
    const auto text = folder->attributedString(nullptr, &error);
    ASSERT_TRUE(text && !text->attachments().isEmpty());
    // The map's picture is the first attachment, and it must match pixel for pixel after being
    // stored in the folder and read back.
    EXPECT_EQ(text->attachments().first()->image().convertToFormat(QImage::Format_ARGB32), whole);

    // Cancel at the picture's first report (the export's second): nothing written.
    QFile stale(path + QStringLiteral("/stale.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    reports = 0;
    // Cleared so that the message checked below can only come from this write.
    error = PLError();
    // The callback answers 1 < 2, true, at the first report and 2 < 2, false, at the second, which
    // cancels.
    EXPECT_FALSE(IXExportFileWriter::write(IXExportFileWriter::RTFExport, *document, root, preview, {}, path,
                                           [&reports](const QString&, double) { return ++reports < 2; }, &error));
    // Exactly two: after the answer that cancels, no further report may come.
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cancelled by user"));
    EXPECT_TRUE(QFileInfo::exists(stale.fileName()));
    // The old folder and the photo; a hidden leftover from the cancelled export would be counted
    // too.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}
