/*
 * Exports a sample map to Word with chosen options and checks the package that comes back: the
 * document, styles and comments parts as XML, the relationships, the content types and the
 * reported error. Most tests build an ExportedWord, whose bytes are tested first, and then put
 * XPath questions to it; the tests about depth, progress, cancelling and forbidden characters call
 * IXWordExport::exportToWord themselves, because they need their own map or callbacks. A few tests
 * call the helpers directly: the table of contents, picture sizes, field arguments, and the
 * reading of heading styles and bookmark names. The ids that an export hands out carry on into the
 * next one, so no test may expect an exact id.
 */
#include "WordExportTestSupport.h"

#include "DocumentModel/IXWarning.h"
#include "Office/IXOfficeResources.h"
#include "Office/IXWordContents.h"
#include "Office/IXWordDocument.h"
#include "Office/IXWordElements.h"
#include "Office/UTOfficeConstants.h"
#include "Utilities/UTZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <QSet>
#include <QThread>
#include <climits>

namespace {
// The allowlist for elements in the exported body. The first entry must stay the WordprocessingML
// one, since the contents test takes it by index to declare the w prefix of a document it writes
// by hand.
const QStringList OOXMLNamespaces = {
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"),
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"),
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"),
};
}  // namespace

TEST(IXWordExport, TheBodyFollowsTheMapWithPictureContentsAndHeadingsByLevel)
{
    const ExportedWord word;
    ASSERT_TRUE(word.bytes) << word.error.failureReason().toStdString();
    const QList<PLXMLNode> paragraphs = word.find("/w:document/w:body/*");
    ASSERT_GT(paragraphs.size(), 6);
    // Title, map picture, contents, page break, then the branches.
    EXPECT_EQ(PLXMLXPath::string(paragraphs[0], "w:pPr/w:pStyle/@w:val"), QStringLiteral("Title"));
    // The title holds characters that XML must escape, and a tab, so an exact match shows that the
    // text came through escaping and parsing unchanged.
    EXPECT_EQ(PLXMLXPath::string(paragraphs[0], "string(.)"), QStringLiteral("Plan <&\"\tall"));
    EXPECT_TRUE(
        PLXMLXPath::string(paragraphs[1], "w:bookmarkStart/@w:name")->startsWith(QLatin1String("img_noimp_rId")));
    // The field's instruction shares its paragraph with the first contents entry. That puts the
    // five entries at indexes 2 to 6, the end of the field at 7 and the page break at 8.
    EXPECT_EQ(PLXMLXPath::string(paragraphs[2], "string(w:r/w:instrText)"),
              QStringLiteral(" TOC \\o \"1-3\" \\h \\z "));
    // Five entries and the paragraph that ends the field.
    EXPECT_EQ(PLXMLXPath::string(paragraphs[7], "w:r/w:fldChar/@w:fldCharType"), QStringLiteral("end"));
    EXPECT_EQ(PLXMLXPath::string(paragraphs[8], "w:r/w:br/@w:type"), QStringLiteral("page"));
    // WordprocessingML wants the body's section properties as its last child, so anything the
    // export appends has to go before them.
    EXPECT_EQ(paragraphs.last().name(), QStringLiteral("w:sectPr"));

    const QStringList headings = word.texts("//w:p[starts-with(w:pPr/w:pStyle/@w:val, 'Heading')]/w:r/w:t");
    // The list is in document order, which is the map read depth first. The root is missing
    // because it has the Title style, and the heading number follows the depth: "Alpha one a i" is
    // four levels below the root, hence Heading4.
    EXPECT_EQ(headings,
              (QStringList {"Alpha & \"quoted\"", "Alpha one", "Alpha one a", "Alpha one a i", "Beta", "Beta one"}));
    EXPECT_EQ(word.texts("//w:p[w:r/w:t = 'Alpha one a i']/w:pPr/w:pStyle/@w:val"), QStringList {"Heading4"});
    EXPECT_EQ(word.texts("//w:p[w:r/w:t = 'Beta one']/w:pPr/w:pStyle/@w:val"), QStringList {"Heading2"});

    // The map picture fills the 17 cm width (it was drawn wider than the box).
    EXPECT_NEAR(PLXMLXPath::string(paragraphs[1], "string(.//wp:extent/@cx)")->toDouble(), 17 * 360000, 20);
}

TEST(IXWordExport, EveryObjectIsTaggedAndNothingButOOXMLStaysInTheBody)
{
    const ExportedWord word;
    ASSERT_TRUE(word.bytes);
    // Nothing of the style sheet's own vocabulary is left.
    for (const PLXMLNode& node : word.find("/w:document/w:body//*")) {
        // The check goes by namespace URI, not by prefix, so a foreign element cannot pass under a
        // familiar prefix. The expression selects elements only; attributes are not looked at.
        EXPECT_TRUE(OOXMLNamespaces.contains(node.namespaceURI())) << node.name().toStdString();
    }
    // Bookmark ids are numbers, unique, each start with its end.
    QSet<QString> ids;
    for (const QString& id : word.texts("//w:bookmarkStart/@w:id")) {
        EXPECT_FALSE(id.startsWith(QLatin1String("!!!")));
        EXPECT_FALSE(ids.contains(id)) << id.toStdString();
        ids.insert(id);
    }
    const QStringList ends = word.texts("//w:bookmarkEnd/@w:id");
    // Equal sets alone would let a doubled end through. With the size check that follows, each
    // start has exactly one end.
    EXPECT_EQ(ids, QSet<QString>(ends.begin(), ends.end()));
    EXPECT_EQ(ends.size(), ids.size());

    const QStringList names = word.texts("//w:bookmarkStart/@w:name");
    // Counts bookmarks by how their names begin. The names carry the kind of object and its
    // numbers, so a longer prefix such as "img_br_40_20_0_0_" also pins down the values written
    // for one object.
    const auto prefixed = [&names](const QString& prefix) {
        return std::count_if(names.begin(), names.end(), [&prefix](const QString& n) { return n.startsWith(prefix); });
    };
    EXPECT_EQ(prefixed(QStringLiteral("brt")), 7);  // the root and six exported branches
    EXPECT_EQ(prefixed(QStringLiteral("img_br_")), 1);
    EXPECT_EQ(prefixed(QStringLiteral("img_fl_")), 1);
    EXPECT_EQ(prefixed(QStringLiteral("img_at_")), 1);  // the missing one is left out
    EXPECT_EQ(prefixed(QStringLiteral("cmt_fl_")), 1);
    EXPECT_EQ(prefixed(QStringLiteral("cnt_br_")), 1);  // not the one to the hidden branch
    EXPECT_EQ(prefixed(QStringLiteral("btn_at_")), 1);
    EXPECT_EQ(prefixed(QStringLiteral("hlnk_at_")), 8);
    EXPECT_EQ(prefixed(QStringLiteral("img_br_40_20_0_0_")), 1);
    // Halves go to the even neighbour: offsets 2 (10.5, -20.5) and 1 (-3.5, 2.5).
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const QString& n) { return n.startsWith(QLatin1String("cnt_br_10_-20_-4_2_")); }),
              1);
    // PAGEREF contains REF too, so a count of one also shows that the contents entries bring no
    // page reference fields with them.
    EXPECT_EQ(word.texts("//w:instrText[contains(., 'REF')]").size(), 1);
    EXPECT_TRUE(word.text("//w:instrText[contains(., 'REF')]").contains(QLatin1String("REF brt")));
    // The connection shows its title; the REF field to the target stands inside "txt_noimp".
    EXPECT_EQ(word.text("string(//w:p[w:bookmarkStart[starts-with(@w:name, 'cnt_br')]]/w:r[1]/w:t)"),
              QStringLiteral("leads to"));
    // On the preceding-sibling axis [1] is the nearest bookmark start before the field, not the
    // first one in the paragraph.
    EXPECT_TRUE(word.text("string(//w:r[w:instrText[contains(., 'REF')]]/preceding-sibling::w:bookmarkStart[1]/@w:name)")
                    .startsWith(QLatin1String("txt_noimp_")));
    // The first run with text after the instruction is the field's shown result, which has to be
    // the title of the connection's target.
    EXPECT_EQ(word.text("string(//w:r[w:instrText[contains(., 'REF')]]/following-sibling::w:r[w:t][1]/w:t)"),
              QStringLiteral("Beta one"));
    // An image paragraph's tag is its last bookmark start.
    for (const PLXMLNode& paragraph : word.find("//w:p[.//pic:pic]"))
        EXPECT_TRUE(PLXMLXPath::string(paragraph, "string(w:bookmarkStart[last()]/@w:name)")
                        ->contains(QRegularExpression(QStringLiteral("^img_(br|fl|at|noimp|nt)_"))))
            << paragraph.xmlData().left(300).constData();
    // Each note between its bookmark, as paragraphs: no chunk, no RTF part.
    EXPECT_EQ(prefixed(QStringLiteral("txt_nt_")), 2);
    // The notes are expected as ordinary paragraphs in the body, which is why the package must not
    // hold an RTF part for them either, as checked at the end of this test.
    EXPECT_EQ(word.find("//w:altChunk").size(), 0);
    EXPECT_EQ(word.find("//w:commentReference").size(), 1);
    EXPECT_EQ(word.find("//w:commentRangeStart[parent::w:p]").size(), 1);

    // Field arguments are escaped for the field, texts for XML.
    EXPECT_TRUE(
        word.text("//w:instrText[contains(., 'example.org/a')]").contains(QLatin1String("a%20b?x=%221%22&y=%20")))
        << word.text("//w:instrText[contains(., 'example.org/a')]").toStdString();

    // The missing attached picture leaves a warning on its reference.
    bool warned = false;
    // A picture that cannot be found does not fail the export, since the bytes were asserted
    // above; it is reported through the document's warnings, and one that names the file is
    // enough.
    for (const auto& warning : word.document->warnings())
        warned |= warning->message().contains(QLatin1String("missing.png"));
    EXPECT_TRUE(warned);

    // Every relationship's internal target is a part, and every part is typed.
    UTOfficePackagePart* documentPart = word.package->partForPath(QStringLiteral("/word/document.xml"));
    // An assertion rather than an expectation, because the loop below reads through this pointer.
    ASSERT_TRUE(documentPart);
    for (const auto& relationship : documentPart->relationships()) {
        // Targets with mode 1 are passed over: only internal ones name a part of the package.
        if (relationship.targetMode() == 1) continue;
        // Relationship targets may be relative to the part that owns them: "media/a.png" in
        // /word/document.xml means /word/media/a.png. Part paths start with a slash and archive
        // entries do not, hence the mid(1) below.
        const QString target = UTOfficePackagePart::resolvedTarget(documentPart->partPath(), relationship.targetPath());
        EXPECT_TRUE(word.package->zipArchive().dataByPath(target.mid(1))) << target.toStdString();
        // Separate from the data check above: an entry can be in the archive and still not be
        // found as a part when no content type covers it.
        EXPECT_TRUE(word.package->partForPath(target)) << target.toStdString() << " is not typed";
    }
    EXPECT_TRUE(word.package->partForPath(QStringLiteral("/word/comments.xml")));
    EXPECT_FALSE(word.package->partForPath(QStringLiteral("/rtf/note1.rtf")));
}

TEST(IXWordExport, EachOptionLeavesOutItsObjects)
{
    // One option, the value that switches its objects off, and the XPath expression that must then
    // come back empty.
    struct Case {
        QString key;
        QVariant value;
        QByteArray gone;  // an expression that finds nothing with the option changed
    };
    // Each expression must match only what its own option controls, or it would still find
    // something with that option off. The one for the contents also takes in w:br, since the page
    // break after the contents has to go with them.
    const Case cases[] = {
        {IXWordExportOptions::ExportMapView.name, false, "//w:bookmarkStart[starts-with(@w:name, 'img_noimp')]"},
        {IXWordExportOptions::ExportTableOfContents.name, false, "//w:instrText[contains(., 'TOC')] | //w:br"},
        {IXWordExportOptions::ExportTextNotes.name, false, "//w:bookmarkStart[starts-with(@w:name, 'txt_nt')]"},
        {IXWordExportOptions::ExportBranchPictures.name, false, "//w:bookmarkStart[starts-with(@w:name, 'img_br')]"},
        {IXWordExportOptions::ExportBranchComments.name, false, "//w:commentReference"},
        {IXWordExportOptions::ExportBranchFloatingComments.name, false,
         "//w:bookmarkStart[starts-with(@w:name, 'cmt_fl')]"},
        {IXWordExportOptions::ExportBranchFloatingPictures.name, false,
         "//w:bookmarkStart[starts-with(@w:name, 'img_fl')]"},
        {IXWordExportOptions::ExportBranchConnections.name, false, "//w:bookmarkStart[starts-with(@w:name, 'cnt_br')]"},
        {IXWordExportOptions::ExportAttachedButtonAsHyperlink.name, false,
         "//w:bookmarkStart[starts-with(@w:name, 'btn_at')]"},
        {IXWordExportOptions::ExportAttachedTextDocumentAsHyperlink.name, false,
         "//w:instrText[contains(., 'plan.txt')]"},
        {IXWordExportOptions::ExportAttachedHyperlink.name, false, "//w:instrText[contains(., 'mailto:')]"},
        {IXWordExportOptions::ExportAttachedVideoAsHyperlink.name, false, "//w:instrText[contains(., 'clip.mov')]"},
        {IXWordExportOptions::ExportAttachedSoundAsHyperlink.name, false, "//w:instrText[contains(., 'tune.mp3')]"},
        {IXWordExportOptions::ExportAttachedFlashAsHyperlink.name, false, "//w:instrText[contains(., 'anim.swf')]"},
        {IXWordExportOptions::ExportAttachedPictureType.name, 0, "//w:bookmarkStart[starts-with(@w:name, 'img_at')]"},
    };
    const ExportedWord all;
    for (const Case& c : cases) {
        // The expression must find something in the unchanged export first. Without this a
        // mistyped expression would match nothing in both exports and the case would pass for no
        // reason.
        EXPECT_FALSE(all.find(c.gone).isEmpty()) << c.gone.constData();
        // A new export for each case with a single option changed, so that a failure points at
        // that option.
        const ExportedWord without({{c.key, c.value}});
        ASSERT_TRUE(without.bytes) << c.key.toStdString();
        EXPECT_TRUE(without.find(c.gone).isEmpty()) << c.key.toStdString() << " " << c.gone.constData();
    }
    // Attached pictures have more than two states: 0 leaves them out, 1 writes a link to the file,
    // and the default, which is neither, puts the picture itself into the document.
    const ExportedWord asLinks({{IXWordExportOptions::ExportAttachedPictureType.name, 1}});
    EXPECT_FALSE(asLinks.find("//w:instrText[contains(., 'photo.png')]").isEmpty());
    EXPECT_TRUE(asLinks.find("//w:bookmarkStart[starts-with(@w:name, 'img_at')]").isEmpty());
    // With this option the link's text is the object's own name.
    const ExportedWord names({{IXWordExportOptions::DisplayNameOfObjects.name, true}});
    EXPECT_FALSE(names.find("//w:t[. = 'Tune']").isEmpty());
}

TEST(IXWordExport, NumberingStopsAtTheChosenLevelAndZeroNumbersNothing)
{
    // The two ends of the range and one value between: nothing numbered, the first two levels, all
    // nine.
    for (const int level : {0, 2, 9}) {
        const ExportedWord word({{IXWordExportOptions::NumberingUntil.name, level}});
        ASSERT_TRUE(word.bytes);
        for (int heading = 1; heading <= 9; ++heading) {
            const QByteArray expression
                = "/w:styles/w:style[@w:styleId = 'Heading" + QByteArray::number(heading) + "']/w:pPr/w:numPr";
            // Numbering sits in the heading styles, not in the paragraphs. With level 2, Heading1
            // and Heading2 have one w:numPr each and Heading3 to Heading9 have none.
            EXPECT_EQ(PLXMLXPath::nodes(word.styles.rootElement(), expression)->size(), heading <= level ? 1 : 0)
                << level << " " << heading;
        }
        // The contents follow the numbering level but still need a range when nothing is numbered:
        // 2 gives "1-2", 9 gives "1-9" and 0 falls back to "1-3".
        EXPECT_EQ(word.text("string(//w:instrText[contains(., 'TOC')])"),
                  QStringLiteral(" TOC \\o \"1-%1\" \\h \\z ").arg(level > 0 ? level : 3));
    }
}

// The contents' field stays for Word to update; its result is there for the programs that
// show it as it stands, and no import reads it as a note.
TEST(IXWordExport, TheContentsLinkEachHeadingDownToTheLevelInsideAFieldWordUpdates)
{
    const ExportedWord word;
    ASSERT_TRUE(word.bytes);
    const QByteArray entries = "//w:p[starts-with(w:pPr/w:pStyle/@w:val, 'TOC')]";
    // Five entries for six headings: "Alpha one a i" is at level 4, below the three levels that
    // the contents list here.
    EXPECT_EQ(word.texts(entries + "/w:pPr/w:pStyle/@w:val"), (QStringList {"TOC1", "TOC2", "TOC3", "TOC1", "TOC2"}));
    // The numbers are plain text in the entries, while the heading paragraphs hold only their
    // titles and take their numbers from the style. The two have to agree for programs that show
    // the stored result.
    EXPECT_EQ(word.texts(entries + "/w:hyperlink"),
              (QStringList {"1 Alpha & \"quoted\"", "1.1 Alpha one", "1.1.1 Alpha one a", "2 Beta", "2.1 Beta one"}));
    // Each link's anchor must equal the bookmark name of its heading. Comparing the two lists also
    // fixes the order, so an entry that points at the wrong heading fails.
    EXPECT_EQ(word.texts(entries + "/w:hyperlink/@w:anchor"),
              word.texts("//w:p[w:pPr/w:pStyle/@w:val = 'Heading1' or w:pPr/w:pStyle/@w:val = 'Heading2' or "
                         "w:pPr/w:pStyle/@w:val = 'Heading3']/w:bookmarkStart/@w:name"));
    // The dirty mark asks Word to refresh the field. string() takes the first match in document
    // order, which is the contents field, as it comes before the branches.
    EXPECT_EQ(word.text("string(//w:fldChar[@w:fldCharType = 'begin']/@w:dirty)"), QStringLiteral("true"));
    // The whole result inside one bookmark that the import leaves out, closed with the field.
    const QString id = word.text("string(//w:bookmarkStart[starts-with(@w:name, 'txt_noimp')]"
                                 "[preceding-sibling::w:r/w:fldChar/@w:fldCharType = 'separate']/@w:id)");
    // string() gives an empty text when no bookmark matches, and the next expression is built from
    // this id, so there is no point in going on without it.
    ASSERT_FALSE(id.isEmpty());
    // The end must lie in the paragraph that also closes the field; then all the entries are
    // within the bookmark and no branch after the contents is.
    EXPECT_EQ(
        word.find("//w:p[w:r/w:fldChar/@w:fldCharType = 'end']/w:bookmarkEnd[@w:id = '" + id.toUtf8() + "']").size(),
        1);

    // No heading (a style past the ninth level is none): the field with an empty result in one
    // paragraph.
    PLXMLDocument document = PLXMLDocument::fromData(
        "<w:document xmlns:w=\"" + OOXMLNamespaces[0].toUtf8()
        + "\"><w:body><w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr>"
          "<w:r><w:t>Alone</w:t></w:r></w:p><w:p><w:pPr><w:pStyle w:val=\"Heading12\"/></w:pPr>"
          "<w:bookmarkStart w:id=\"1\" w:name=\"brtX\"/><w:r><w:t>Deep</w:t></w:r>"
          "<w:bookmarkEnd w:id=\"1\"/></w:p></w:body></w:document>");
    // Neither paragraph counts as a heading for the contents: one is styled Title and the other
    // Heading12, although that one has a branch bookmark a link could have used.
    PLXMLNodeFactory nodes(document);
    // The first child element of the root is the body whose paragraphs are searched for headings;
    // 3 is the deepest level to list.
    const QList<PLXMLElement> alone
        = IXWordContents::paragraphs(nodes, document.rootElement().firstChildElement(), 3, [](int) { return true; });
    ASSERT_EQ(alone.size(), 1);
    // The instruction is the only text in the paragraph, so there is no entry and no placeholder
    // text in the result.
    EXPECT_EQ(PLXMLXPath::string(alone.first(), "string(.)"), QStringLiteral(" TOC \\o \"1-3\" \\h \\z "));
    // Lists the paragraph's children in order, without its properties: a run by the type of its
    // field character, anything else by its element name. The run with the instruction has no
    // field character and so gives the empty text in the expected list.
    QStringList kinds;
    for (const PLXMLNode& node : PLXMLXPath::nodes(alone.first(), "*[not(self::w:pPr)]").value_or(QList<PLXMLNode>()))
        kinds << (node.name() == QLatin1String("w:r")
                      ? PLXMLXPath::string(node, "string(*/@w:fldCharType)").value_or(QString())
                      : node.name());
    // The bookmark opens and closes at once between "separate" and "end", which keeps the field
    // well formed with nothing in its result.
    EXPECT_EQ(kinds, (QStringList {"begin", "", "separate", "w:bookmarkStart", "w:bookmarkEnd", "end"}));
}

TEST(IXWordExport, TemplatesAreListedOnesOrRegularFilesAndFailuresWriteNothing)
{
    // A template name that is not listed falls back to the default.
    const ExportedWord unlisted({{IXWordExportOptions::TemplateFile.name, QStringLiteral("../../etc/passwd")}});
    // An unlisted name is no error. This differs from a custom template that cannot be used, which
    // must fail the export, as shown below.
    EXPECT_TRUE(unlisted.bytes);
    const ExportedWord second({{IXWordExportOptions::TemplateFile.name, QStringLiteral("Template 2_word.docx")}});
    ASSERT_TRUE(second.bytes);

    // The folder and the files written into it are removed when the test ends, so the exports have
    // to happen while this object lives.
    QTemporaryDir folder;
    QFile junk(folder.filePath(QStringLiteral("junk.dotx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip at all");
    junk.close();
    // A sound template, but larger than any template may be.
    auto padded = UTZipArchive::fromFilePath(IXOfficeResources::pathFor(IXWordExport::defaultTemplateFile()));
    ASSERT_TRUE(padded);
    // As many random bytes as the limit allows, added to a template that already has contents.
    // They stay about their size in the archive, which therefore passes the limit; a run of zeros
    // would shrink to almost nothing. The array starts uninitialized because the next line fills
    // it.
    QByteArray noise(IXWordExport::MaximumTemplateSize, Qt::Uninitialized);  // does not deflate
    // The fixed seed gives the same bytes in every run. fillRange counts 32-bit words, not bytes,
    // hence the division by 4.
    QRandomGenerator(51).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // The padding is an extra entry in an otherwise sound template, so its size is the only ground
    // for refusing it.
    ASSERT_TRUE(padded->setDataForFilePath(noise, QStringLiteral("padding.bin")));
    QFile huge(folder.filePath(QStringLiteral("huge.dotx")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(padded->getZipData());
    huge.close();
    // Four ways to be unusable: a folder, a path with no file, a file that is no archive, and one
    // that is too large. All must give no bytes and the same kind of message.
    for (const QString& custom :
         {folder.path(), folder.filePath(QStringLiteral("absent.dotx")), junk.fileName(), huge.fileName()}) {
        const ExportedWord word({{IXWordExportOptions::UseCustomTemplate.name, true},
                                 {IXWordExportOptions::CustomTemplateFile.name, custom}});
        EXPECT_FALSE(word.bytes) << custom.toStdString();
        EXPECT_TRUE(word.error.failureReason().startsWith(QLatin1String("Failed to open Word template file")))
            << word.error.failureReason().toStdString();
    }
}

TEST(IXWordExport, IdsCountOnFromOneExportToTheNext)
{
    // The order of these two declarations matters: the ids of the second export are expected to
    // lie above those of the first.
    const ExportedWord first;
    const ExportedWord second;
    const auto largest = [](const ExportedWord& word, QByteArrayView expression) {
        int value = 0;
        for (const QString& id : word.texts(expression)) value = std::max(value, id.toInt());
        return value;
    };
    // A lower bound and not an exact value, because exports made earlier in the same process have
    // already moved the count on.
    EXPECT_GE(largest(first, "//w:bookmarkStart/@w:id"), 1001);
    int smallest = INT_MAX;
    for (const QString& id : second.texts("//w:bookmarkStart/@w:id")) smallest = std::min(smallest, id.toInt());
    // The smallest id of the second export against the largest of the first: the two ranges must
    // not overlap at all, which is more than the ids merely differing.
    EXPECT_GT(smallest, largest(first, "//w:bookmarkStart/@w:id"));
    // Drawings have ids of their own in wp:docPr, and these have to count on in the same way.
    EXPECT_GT(second.text("//wp:docPr/@id").toInt(), first.text("//wp:docPr/@id").toInt());
}

TEST(IXWordExport, AMapDeeperThanTheStyleSheetsRecursionGivesAnError)
{
    // The map is built by hand as a single chain: each new branch becomes the child of the one
    // before, which gives 6000 levels under the root.
    auto document = std::make_shared<IXDocumentNode>();
    auto root = WordFixture::branch(QStringLiteral("deep"));
    document->addRootBranch(root);
    auto last = root;
    for (int i = 0; i < 6000; ++i) last = WordFixture::branch(QStringLiteral("d"), last);
    PLError error;
    // The two empty arguments are the picture and progress callbacks, so this also runs the export
    // without either. Too much depth has to come back as an error with a reason, not as a crash.
    const auto bytes
        = IXWordExport::exportToWord(*document, root, IXWordExportOptions::wordExportOptions(), {}, {}, &error);
    EXPECT_FALSE(bytes);
    EXPECT_FALSE(error.failureReason().isEmpty());
}

TEST(IXWordElements, PicturesAreSizedByAreaThenBoxAndFieldArgumentsEscaped)
{
    // An upright picture over the area keeps its proportions at that area; then the box.
    const QSizeF upright = IXWordElements::imageSize(QSize(100, 400), 10000, PLSize(1000, 1000));
    // 100 x 400 is 40000, four times the allowed 10000, so both sides are halved to 50 x 200. The
    // product is then 10000 and the ratio still 4, and the box of 1000 x 1000 changes nothing
    // more.
    EXPECT_NEAR(upright.width() * upright.height(), 10000, 1);
    EXPECT_NEAR(upright.height() / upright.width(), 4, 1e-6);
    // Here the box decides: the width of 400 must come down to 200, and the height goes with it
    // from 100 to 50.
    const QSizeF wide
        = IXWordElements::imageSize(QSize(400, 100), 10000, PLSize(200, 200));  // the area rule is for upright ones
    EXPECT_EQ(wide, QSizeF(200, 50));
    // A picture that already fits is not enlarged to fill the box.
    EXPECT_EQ(IXWordElements::imageSize(QSize(10, 10), 0, PLSize(200, 200)), QSizeF(10, 10));
    // Backslash and quote are the two characters with a meaning of their own inside a quoted field
    // argument; each gets one backslash in front.
    EXPECT_EQ(IXWordElements::fieldArgument(QStringLiteral("a\\b\"c")), QStringLiteral("a\\\\b\\\"c"));
}

TEST(IXWordDocument, HeadingLevelsAndTaggedOffsetsReadBack)
{
    struct Level {
        const char* style;
        int level;
    };
    // "Heading" with nothing after it is no level, while a suffix that is not a number counts as
    // 9. A number above 9 comes back as it is, so a caller that needs a real Word level has to
    // check the range itself, as the contents do with Heading12.
    for (const Level& c : {Level {"Heading", -1}, Level {"Heading3", 3}, Level {"HeadingX", 9}, Level {"Title", -1},
                           Level {"Heading12", 12}})
        EXPECT_EQ(IXWordDocument::branchLevelFromHeadingStyle(QString::fromLatin1(c.style)), c.level) << c.style;
    // The name ends in two pairs of numbers and a tag. The second pair is the first offset and the
    // first pair is offset 2, so for this name offsetFromBookmark gives (30, 40) and
    // offset2FromBookmark gives (10, -20). The export test above relies on the same order.
    EXPECT_EQ(IXWordDocument::offsetFromBookmark(QStringLiteral("cnt_br_10_-20_30_40_c1001")), QPointF(30, 40));
    EXPECT_EQ(IXWordDocument::offset2FromBookmark(QStringLiteral("cnt_br_10_-20_30_40_c1001")), QPointF(10, -20));
    // One pair of numbers is too few for an offset, so the result is the null point.
    EXPECT_EQ(IXWordDocument::offsetFromBookmark(QStringLiteral("img_br_5_6_ABC")), QPointF());
    // Four numbers are not enough either when the name does not begin with a known kind.
    EXPECT_EQ(IXWordDocument::offsetFromBookmark(QStringLiteral("xyz_br_1_2_3_4_ABC")), QPointF());
}

TEST(IXWordExport, ProgressRisesToTheEndAndAnyNoStopsTheExportAsCancelled)
{
    const auto document = WordFixture::makeMap(QStringLiteral("/nonexistent/photo.png"));
    const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
    QList<double> fractions;
    // The callback's return value steers the export: true goes on, false cancels. This one agrees
    // each time and keeps the fractions, which the loop below uses to know how many reports to
    // refuse in turn.
    const auto record = [&fractions](const QString& label, double fraction) {
        EXPECT_FALSE(label.isEmpty());
        fractions << fraction;
        return true;
    };
    PLError error;
    ASSERT_TRUE(IXWordExport::exportToWord(*document, root, IXWordExportOptions::wordExportOptions(), {}, record, &error));
    ASSERT_GE(fractions.size(), 3);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    // The closing report is exactly 1.0, and the loop below recognises it by that value.
    EXPECT_EQ(fractions.last(), 1.0);

    // Saying no at each report but the last ("Done") ends the export there. The reports made
    // while the style sheet runs come at a pace, so a slower or quicker run makes more or fewer
    // of them: a run whose last report, or none, fell on the no proves nothing either way.
    for (qsizetype stopAt = 0; stopAt + 1 < fractions.size(); ++stopAt) {
        // Both start afresh for each export. A fraction is never negative here, so -1 means that
        // nothing was refused.
        qsizetype calls = 0;
        double refusedAt = -1;
        const auto stop = [&calls, &refusedAt, stopAt](const QString&, double fraction) {
            // With stopAt 2 the calls numbered 0 and 1 are agreed to and the third is refused. Any
            // later call would be refused too, but would also raise the count that is checked
            // below.
            if (calls++ < stopAt) return true;
            refusedAt = fraction;
            return false;
        };
        PLError cancelled;
        const bool exported
            = IXWordExport::exportToWord(*document, root, IXWordExportOptions::wordExportOptions(), {}, stop, &cancelled)
                  .has_value();
        if (refusedAt < 0 || refusedAt == 1.0) continue;
        EXPECT_FALSE(exported) << stopAt;
        // The refused report must be the last one: the export may not ask again after a no.
        EXPECT_EQ(calls, stopAt + 1);
        EXPECT_EQ(cancelled.failureReason(), QStringLiteral("Cancelled by user")) << stopAt;
    }
}

// The map picture is drawn while the style sheet runs: Cancel is answered during the drawing
// (the panel is asked at a pace), and it ends the export as cancelled.
TEST(IXWordExport, CancelWhileTheMapPictureIsDrawnEndsTheExportAsCancelled)
{
    const auto document = WordFixture::makeMap(QStringLiteral("/nonexistent/photo.png"));
    const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
    QVariantMap options = IXWordExportOptions::wordExportOptions();
    options.insert(IXWordExportOptions::ExportMapView.name, true);
    int converting = 0;
    // Reports with another label are agreed to and not counted, because || stops at the first true
    // side. Of those for converting the map, the first goes on and the second is refused.
    const auto progress = [&converting](const QString& label, double) {
        return label != QStringLiteral("Converting the map") || ++converting < 2;
    };
    int asked = 0;
    bool stoppedInPicture = false;
    // Plays a slow drawing of 400 steps of 5 ms or more, at least two seconds in all, which leaves
    // time for a question to reach the progress callback. goOn may be empty, so it is tested
    // before the call, and a stopped drawing returns a null image.
    const auto picture = [&](const std::shared_ptr<IXBranchNode>&, PLSize, const std::function<bool()>& goOn) {
        for (int cell = 0; cell < 400; ++cell) {
            QThread::msleep(5);
            ++asked;
            if (goOn && !goOn()) {
                stoppedInPicture = true;
                return QImage();
            }
        }
        return QImage(10, 10, QImage::Format_ARGB32);
    };
    PLError error;
    EXPECT_FALSE(IXWordExport::exportToWord(*document, root, options, picture, progress, &error));
    // Shows where the refusal arrived. Had the second report come before the drawing or after it,
    // the export might still end as cancelled but this flag would stay false.
    EXPECT_TRUE(stoppedInPicture);
    // No report follows the refused one, and the next check shows that the drawing did not run
    // through all its steps.
    EXPECT_EQ(converting, 2);
    EXPECT_LT(asked, 400);
    EXPECT_EQ(error.failureReason(), QStringLiteral("Cancelled by user"));
}

// The map's XML is written under a pace of its own, reported from its first branches on:
// a Cancel answered there stops the writing and ends the export as cancelled, before the style
// sheet or the map picture start and with no bytes to write.
TEST(IXWordExport, CancelWhileTheMapsXMLIsWrittenEndsTheExportAsCancelled)
{
    const auto document = WordFixture::makeMap(QStringLiteral("/nonexistent/photo.png"));
    const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
    // Enough branches for the writing to be asked more than once.
    for (int i = 0; i < 3 * 256; ++i) WordFixture::branch(QStringLiteral("Extra %1").arg(i), root);
    QVariantMap options = IXWordExportOptions::wordExportOptions();
    options.insert(IXWordExportOptions::ExportMapView.name, true);
    // The step's report as it starts is answered, the writing's first is refused.
    QStringList reports;
    // Records each label and then answers by the count: 1 is below 2 and goes on, 2 is not and
    // cancels.
    const auto progress = [&reports](const QString& label, double) {
        reports << label;
        return reports.size() < 2;
    };
    int pictures = 0;
    // Only counts its calls; the count has to stay at zero, since cancelling during the writing
    // comes before any drawing.
    const auto picture = [&pictures](const std::shared_ptr<IXBranchNode>&, PLSize, const std::function<bool()>&) {
        ++pictures;
        return QImage(10, 10, QImage::Format_ARGB32);
    };
    PLError error;
    EXPECT_FALSE(IXWordExport::exportToWord(*document, root, options, picture, progress, &error));
    // The list constructor makes two copies of the label: the step's start and the first report of
    // the writing, with nothing after the refusal.
    EXPECT_EQ(reports, QStringList(2, QStringLiteral("Converting the map")));
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(error.failureReason(), QStringLiteral("Cancelled by user"));
}

TEST(IXWordExport, TextsLoseTheCharactersXMLForbidsWhereverTheyAreFilledIn)
{
    auto document = std::make_shared<IXDocumentNode>();
    // XML 1.0 allows no character below U+0020 except tab, line feed and carriage return. A hex
    // escape in C++ takes in every hex digit that follows, so each one here stands before a space
    // or a letter beyond f; keep to that when changing these texts.
    auto root = WordFixture::branch(QStringLiteral("Root\x01 title"));
    document->addRootBranch(root);
    auto child = WordFixture::branch(QStringLiteral("Child\x1B one"), root);
    child->addComment()->setTitle(QStringLiteral("Bell\x07 ring"));
    WordFixture::attach(child, IXReferenceNode::SubtypeWeb, QStringLiteral("http://example.org/x"),
                        QStringLiteral("Ti\x02tle"));
    auto connection = child->addConnection();
    connection->setTitle(QStringLiteral("to\x1F root"));
    connection->setTargetNode(root);
    QVariantMap options = IXWordExportOptions::wordExportOptions();
    // Makes the link show its title instead of its address, so that the cleaned "Title" can be
    // found in the body.
    options.insert(IXWordExportOptions::DisplayNameOfObjects.name, true);
    PLError error;
    const auto bytes = IXWordExport::exportToWord(*document, root, options, {}, {}, &error);
    ASSERT_TRUE(bytes) << error.failureReason().toStdString();
    const auto package = UTOfficePackage::fromData(*bytes);
    ASSERT_TRUE(package);
    // Parsing is a check in itself: a single forbidden character left in the part would make it
    // malformed, and the assertion below would give the parser's reason.
    const PLXMLDocument body
        = PLXMLDocument::fromData(*package->zipArchive().dataByPath(QStringLiteral("word/document.xml")), &error);
    ASSERT_TRUE(body) << error.failureReason().toStdString();
    const PLXMLDocument comments
        = PLXMLDocument::fromData(*package->zipArchive().dataByPath(QStringLiteral("word/comments.xml")), &error);
    ASSERT_TRUE(comments) << error.failureReason().toStdString();
    // The string value of the body joins the text of all its runs, so the search does not depend
    // on how a text is split between them.
    const QString text = PLXMLXPath::string(body.rootElement(), "string(/w:document/w:body)").value_or(QString());
    for (const char* expected : {"Root title", "Child one", "Title", "to root"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // Comments are in a part of their own, filled apart from the body, so the cleaning has to be
    // checked there as well.
    EXPECT_EQ(PLXMLXPath::string(comments.rootElement(), "string(//w:comment)"), QStringLiteral("Bell ring"));
}

TEST(IXWordExport, ACustomTemplateWithoutTheXMLAndRelsDefaultsStillTypesEverySavedPart)
{
    auto archive = UTZipArchive::fromFilePath(IXOfficeResources::pathFor(IXWordExport::defaultTemplateFile()));
    ASSERT_TRUE(archive);
    const QByteArray types = *archive->dataByPath(QStringLiteral("[Content_Types].xml"));
    static const QRegularExpression defaults(QStringLiteral("<Default [^>]*/>"));
    // Takes every Default entry out of the content types and leaves the Override entries, so the
    // export has to supply the types by extension that its own parts and the relationship files
    // need.
    ASSERT_TRUE(archive->setDataForFilePath(QString::fromUtf8(types).remove(defaults).toUtf8(),
                                            QStringLiteral("[Content_Types].xml")));
    QTemporaryDir folder;
    QFile custom(folder.filePath(QStringLiteral("bare.dotx")));
    ASSERT_TRUE(custom.open(QIODevice::WriteOnly));
    custom.write(archive->getZipData());
    custom.close();

    const ExportedWord word({{IXWordExportOptions::UseCustomTemplate.name, true},
                             {IXWordExportOptions::CustomTemplateFile.name, custom.fileName()}});
    ASSERT_TRUE(word.bytes) << word.error.failureReason().toStdString();
    const PLXMLDocument saved
        = PLXMLDocument::fromData(*word.package->zipArchive().dataByPath(QStringLiteral("[Content_Types].xml")));
    ASSERT_TRUE(saved);
    int checked = 0;
    for (const UTZipArchiveItem& item : word.package->zipArchive().items()) {
        // Folders are not parts, and the content types entry describes the others without being
        // described itself.
        if (item.isDirectory() || item.name() == QLatin1String("[Content_Types].xml")) continue;
        // Only what follows the last dot counts: "document.xml.rels" is looked up as "rels".
        const QByteArray extension = QFileInfo(item.name()).suffix().toLower().toUtf8();
        // A part is typed either by an Override with its full name, which starts with a slash, or
        // by a Default for its extension. The union counts both, and the literal helper quotes the
        // names for use inside the expression.
        const QByteArray expression = "count(/ct:Types/ct:Override[@PartName = "
            + PLXMLXPath::literal(QLatin1Char('/') + item.name()) + "] | /ct:Types/ct:Default[@Extension = "
            + PLXMLXPath::literal(QString::fromUtf8(extension)) + "])";
        // The count is read as text, so "0" means that neither entry covers the part.
        EXPECT_NE(PLXMLXPath::string(saved.rootElement(), expression), QStringLiteral("0")) << item.name().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 12);  // the template's parts, their relationships, pictures, chunks and comments
}
