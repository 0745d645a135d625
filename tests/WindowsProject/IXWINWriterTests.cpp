// The project-file writer: maps written and imported again keep their tree, comments, note
// texts, links, connections and floating comments; the written file's values follow the
// rules of the form (centre truncated, colours and fonts as texts), with either template.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleAttribute.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLAttributedString.h"
#include "WindowsProject/Codec/IXPSEConverter.h"
#include "WindowsProject/Codec/IXPSEText.h"
#include "WindowsProject/Import/IXPSEDocumentCheck.h"
#include "WindowsProject/Import/IXPSETimelineSettings.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/Model/IXWINStdTime.h"
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"
#include "WindowsProject/Writer/IXPSEValueText.h"
#include "WindowsProject/Writer/IXPSEWriter.h"

#include "IXWINImportFixture.h"
#include "TestSupport/QStringPrinter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// With a path, embedded files are written beside it.
std::shared_ptr<IXDocumentNode> import(const QByteArray& bytes, const QString& path = QString())
{
    IXStartupServices::install();
    IXWINDocumentImporter::install();
    PLError error;
    auto document = IXDocumentReading::documentNodeFromData(bytes, IXDocumentTypes::WindowsProject, path, &error);
    EXPECT_TRUE(document) << qPrintable(error.userInfo().value(PLError::UnderlyingErrorKey).toString());
    return document;
}

std::optional<QByteArray> write(const std::shared_ptr<IXDocumentNode>& document, const QVariantMap* folders)
{
    IXDocumentOnlyController controller(document);
    IXLayoutContext context(&controller, document->layoutForName(IXLayoutMindMapName).get());
    PLError error;
    // The writer adds the files it names to the folders information: a copy takes them.
    QVariantMap info = folders ? *folders : QVariantMap();
    std::optional<QByteArray> bytes = IXPSEWriter::pseData(&context, folders ? &info : nullptr, &error);
    context.invalidate();
    EXPECT_TRUE(bytes) << qPrintable(error.failureReason());
    return bytes;
}

// A link's target as text: the path of a file, else the whole address (a web target resolves
// to a URL, whose text() is empty, and the value of any other address lacks its scheme).
QString targetText(const IXReferenceNode& reference)
{
    return reference.targetLocation() == IXReferenceNode::LocationFile ? reference.targetValue().text()
                                                                       : reference.targetRef();
}

// What must survive the trip, by title path: each branch with its comment, text notes, links
// (kind and target) and connections (target title), and the floating comments.
QStringList outline(IXDocumentNode& document)
{
    QStringList lines;
    std::vector<std::pair<IXBranchNode*, QString>> pending;
    const auto& roots = document.rootBranches();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        pending.emplace_back(static_cast<IXBranchNode*>(it->get()), QString());
    while (!pending.empty()) {
        auto [branch, path] = pending.back();
        pending.pop_back();
        path += QLatin1Char('/') + branch->title();
        lines << path;
        if (branch->comment()) lines << path + QStringLiteral(" comment: ") + branch->comment()->title();
        if (branch->picture()) lines << path + QStringLiteral(" picture: ") + branch->picture()->title();
        // A root branch keeps the template's icon view: its icons are not written.
        if (branch->level() > 0 && !branch->icons().isEmpty())
            lines << path + QStringLiteral(" icons: ") + branch->icons().join(QLatin1Char(','));
        for (const auto& reference : branch->allReferences()) {
            QString line = path + QStringLiteral(" ref %1.%2 %3").arg(reference->type()).arg(reference->subtype()).arg(reference->title());
            if (auto* note = dynamic_cast<IXCommentNode*>(reference.get())) line += QStringLiteral(" text: ") + note->textString();
            if (auto* link = dynamic_cast<IXConnectionNode*>(reference.get()))
                line += QStringLiteral(" to: ") + (link->targetNode() ? link->targetNode()->title() : QString());
            else if (reference->type() == IXReferenceNode::TypeLink && reference->targetLocation() != IXReferenceNode::LocationFile)
                line += QStringLiteral(" at: ") + targetText(*reference);
            if (const auto& related = reference->relatedLink())
                line += QStringLiteral(" related %1: %2").arg(related->subtype()).arg(targetText(*related));
            lines << line;
        }
        const auto& subs = branch->branches();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.emplace_back(it->get(), path);
    }
    for (const auto& node : document.pictures()) {
        auto* picture = static_cast<IXPictureNode*>(node.get());
        lines << QStringLiteral("floating picture ") + picture->title() + QStringLiteral(" on ")
                + (picture->floatingTargetNode() ? picture->floatingTargetNode()->title() : QString());
    }
    for (const auto& node : document.comments()) {
        auto* comment = static_cast<IXCommentNode*>(node.get());
        lines << QStringLiteral("floating comment ") + comment->title() + QStringLiteral(" on ")
                + (comment->floatingTargetNode() ? comment->floatingTargetNode()->title() : QString());
    }
    return lines;
}

// The pictures of the branches, depth first, as ARGB images (null where none can be read).
QList<QImage> branchPictures(IXDocumentNode& document)
{
    QList<QImage> images;
    std::vector<IXBranchNode*> pending;
    const auto& roots = document.rootBranches();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back(static_cast<IXBranchNode*>(it->get()));
    while (!pending.empty()) {
        IXBranchNode* branch = pending.back();
        pending.pop_back();
        if (branch->picture()) images << branch->picture()->image().convertToFormat(QImage::Format_ARGB32);
        const auto& subs = branch->branches();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.push_back(it->get());
    }
    return images;
}

// Leaves out what the writer does not write yet: with folders information, the references
// to files (their handles keep the template's values). Their targets are where the import
// puts embedded files, so only their kind and title count.
QStringList written(QStringList lines, bool withFolders)
{
    static const QRegularExpression files(QStringLiteral(" ref 0\\.[125-9] "));
    static const QRegularExpression target(QStringLiteral("( ref 0\\.[125-9] .*) at: .*"));
    for (QString& line : lines) line.replace(target, QStringLiteral("\\1"));
    if (withFolders) lines.removeIf([](const QString& line) { return files.match(line).hasMatch(); });
    return lines;
}

}  // namespace

TEST(IXWINWriterTest, AWrittenMapImportsAsTheSameMapWithEitherTemplate)
{
    const auto original = import(IXWINImportFixture::make().stream);
    ASSERT_TRUE(original);
    // A note longer than 2,000 characters, non-ASCII inside, goes through RTF and back whole.
    QString longText;
    for (int i = 0; longText.size() < 2600; ++i) longText += QStringLiteral("Zeile %1 über Grüße; ").arg(i);
    const auto longNote = static_cast<IXBranchNode&>(*original->rootBranches().first()).addTextnote();
    longNote->setTitle(QStringLiteral("Long"));
    longNote->setText(PLAttributedString(longText));
    const QStringList expected = outline(*original);
    ASSERT_GT(expected.size(), 20);
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const QString& line) { return line.endsWith(longText); }));
    const QVariantMap folders;
    for (const QVariantMap* info : {static_cast<const QVariantMap*>(nullptr), &folders}) {
        const std::optional<QByteArray> bytes = write(original, info);
        ASSERT_TRUE(bytes);
        const auto again = import(*bytes);
        ASSERT_TRUE(again);
        EXPECT_EQ(written(outline(*again), info), written(expected, info));

        // The codec reads the file back to the same bytes, and the document keeps its values.
        PLError error;
        const PLXMLDocument xml = IXPSEConverter::documentFromPSEStorage(*bytes, &error);
        ASSERT_FALSE(xml.isNull()) << qPrintable(error.failureReason());
        EXPECT_EQ(IXPSEConverter::pseBinaryStorage(xml), bytes);
        const PLXMLElement document = xml.rootElement().firstChildElement("CMindMapDoc");
        EXPECT_EQ(document.hasAttribute("guid"), true);
        EXPECT_EQ(document.firstChildElement("c_FilesIntegrated").isNull(), info != nullptr);
        EXPECT_EQ(document.firstChildElement("l_ZoomFactor").attribute("int32"), QStringLiteral("100"));
        const PLXMLElement node = document.firstChildElement("CMMDocumentNode");
        const QStringList size = document.firstChildElement("b_DocumentSize").attribute("size").split(QStringLiteral(", "));
        ASSERT_EQ(size.size(), 2);
        EXPECT_EQ(node.firstChildElement("l_DocCenterX").attribute("int32").toInt(), size[0].toInt() / 2);
        EXPECT_EQ(node.firstChildElement("c_WordWrapText").attribute("bool"), QStringLiteral("1"));
        EXPECT_EQ(node.firstChildElement("b_SubnodesBin").childElements("b_guid").size(), original->rootBranches().size());
    }
}

TEST(IXWINWriterTest, TheInstalledExportWritesTheProjectOfTheLaidOutMapAndNeedsTheLayout)
{
    IXWindowsProjectExporters::install();
    const IXExporter* exporter = IXExporters::named(IXExporters::WindowsProjectName);
    ASSERT_TRUE(exporter);
    const auto original = import(IXWINImportFixture::make().stream);
    ASSERT_TRUE(original);
    IXExporter::Request request;
    request.document = original.get();
    PLError error;
    IXExportOutput output;
    EXPECT_FALSE(exporter->write(request, &output, &error));
    EXPECT_FALSE(output.isMade());
    EXPECT_EQ(error.failureReason(), QStringLiteral("Failed to create IXP file"));

    IXDocumentOnlyController controller(original);
    IXLayoutContext context(&controller, original->layoutForName(IXLayoutMindMapName).get());
    request.layoutContext = &context;
    QStringList labels;
    request.progress = [&labels](const QString& label, double) {
        labels += label;
        return true;
    };
    ASSERT_TRUE(exporter->write(request, &output, &error)) << qPrintable(error.failureReason());
    context.invalidate();
    ASSERT_TRUE(output.bytes);
    EXPECT_TRUE(
        labels.contains(PLLocalizedStrings::string(QStringLiteral("Creating Ideaflux 2 Pro for Windows project file"))))
        << qPrintable(labels.join(QLatin1Char('|')));
    const auto again = import(*output.bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(written(outline(*again), false), written(outline(*original), false));
}

TEST(IXWINWriterTest, EmbeddedPicturesComeBackWithTheirPixels)
{
    const auto original = import(IXWINImportFixture::make().stream);
    ASSERT_TRUE(original);
    const QList<QImage> expected = branchPictures(*original);
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](const QImage& image) { return !image.isNull(); }));
    const std::optional<QByteArray> bytes = write(original, nullptr);
    ASSERT_TRUE(bytes);
    // Read as a file, so that the embedded pictures are written out beside it.
    QTemporaryDir folder;
    const auto again = import(*bytes, folder.filePath(QStringLiteral("written.ixp")));
    ASSERT_TRUE(again);
    const QList<QImage> read = branchPictures(*again);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (expected[i].isNull()) continue;  // a catalog picture: nothing to embed here
        EXPECT_EQ(read[i], expected[i]) << i;
    }
}

TEST(IXWINWriterTest, BranchesWithoutCommentPictureOrIconsKeepNoneOfTheirViews)
{
    const auto original = import(IXWINImportFixture::make().stream);
    ASSERT_TRUE(original);
    const std::optional<QByteArray> bytes = write(original, nullptr);
    ASSERT_TRUE(bytes);
    const PLXMLDocument xml = IXPSEConverter::documentFromPSEStorage(*bytes);
    int branches = 0;
    for (const PLXMLElement& object : IXPSEConverter::pseAllObjects(xml.rootElement())) {
        if (!object.hasName("CNode")) continue;
        ++branches;
        // Holders left name views that exist.
        const PLXMLElement container = object.firstChildElement("CContainerItem");
        EXPECT_EQ(container.firstChildElement("b_ObjectListBin").childElements("b_guid").size(),
                  container.childElements("CItemObject").size());
        for (const PLXMLElement& item : container.childElements("CItemObject"))
            EXPECT_NE(item.firstChildElement("b_ContainedObject").attribute("target"),
                      QLatin1String(IXPSEConverter::NotFoundTarget));
        if (object.firstChildElement("b_CTextNote").isNull()) {
            EXPECT_TRUE(object.firstChildElement("CTextNote").isNull());
        }
        EXPECT_EQ(object.firstChildElement("CTextView").firstChildElement("c_DoWordWrap").attribute("bool"), QStringLiteral("0"));
    }
    EXPECT_GT(branches, 5);
}

TEST(IXWINWriterTest, AnOpenedProjectKeepsItsTimelineWidthAndBreaks)
{
    const struct {
        qint32 width;
        quint8 shrink;
        int scale;
        bool breaks;
    } cases[] = {{300, 1, 710, false}, {800, 0, 1000, true}};
    // The scales set are 700 and 1000; the style stores scales up to 999 plus 10.
    for (const auto& c : cases) {
        IXWinMapBuilder m;
        m.document({m.node(QStringLiteral("n"))},
                   [&](IXWinStreamBuilder& s) {
                       s.longValue("TimeLineWidth", c.width).boolValue("ShrinkTimelineWhenBreaks", c.shrink);
                   },
                   {}, "CTimeLineDocumentNode");
        const auto document = import(IXWinStreamBuilder::container(IXWinStreamBuilder::dataSection(m.bytes())));
        ASSERT_TRUE(document);
        const auto style = document->layoutForName(IXLayoutTimelineName)->styleSheet()->styleForNode(document.get());
        EXPECT_EQ(style->value(IXStyle::TimelineScale), c.scale) << c.width;
        EXPECT_EQ(style->value(IXStyle::TimelineShowTimeBreaks), c.breaks) << c.width;
    }
    // Without the object, or with bytes the codec cannot read, nothing is found.
    EXPECT_FALSE(IXPSETimelineSettings::read(IXWINImportFixture::make().stream));
    EXPECT_FALSE(IXPSETimelineSettings::read("\x01\x00\x00\x00\xFF"));
}

TEST(IXWINWriterTest, AProjectWithoutADocumentNodeGetsTheNoObjectWarning)
{
    const auto warned = [](const IXDocumentNode& document) {
        return std::count_if(document.warnings().cbegin(), document.warnings().cend(), [](const auto& warning) {
            return warning->title() + QStringLiteral(":") + warning->message()
                == IXWarningMessage(QStringLiteral("IXPImportNoObject"));
        });
    };
    PLError error;
    // A map's document node, nested under its document object.
    IXWinMapBuilder map;
    map.document({map.node(QStringLiteral("root"))}, {}, {}, "CMMDocumentNode");
    const PLXMLDocument withNode = IXPSEConverter::documentFromPSEStorage(map.bytes(), &error);
    ASSERT_FALSE(withNode.isNull()) << qPrintable(error.failureReason());
    IXDocumentNode kept;
    EXPECT_TRUE(IXPSEDocumentCheck::pseLoadFromStorage(withNode, kept));
    EXPECT_EQ(warned(kept), 0);

    // A stream of one branch and no document node, and an empty XML form.
    IXWinMapBuilder m;
    m.node(QStringLiteral("alone"));
    const PLXMLDocument branchOnly = IXPSEConverter::documentFromPSEStorage(m.bytes(), &error);
    ASSERT_FALSE(branchOnly.isNull()) << qPrintable(error.failureReason());
    for (const PLXMLDocument* storage : {&branchOnly, static_cast<const PLXMLDocument*>(nullptr)}) {
        IXDocumentNode document;
        const PLXMLDocument none;
        EXPECT_FALSE(IXPSEDocumentCheck::pseLoadFromStorage(storage ? *storage : none, document));
        EXPECT_EQ(warned(document), 1);
    }
}

TEST(IXWINWriterTest, ValueTextsFollowTheirRules)
{
    EXPECT_EQ(IXPSEValueText::color(PLColor::white()), QByteArray("255, 255, 255, 255"));
    EXPECT_EQ(IXPSEValueText::color(PLColor::rgb(0.5f, 0, 1, 0.5f)), QByteArray("255, 0, 128, 128"));
    EXPECT_EQ(IXPSEValueText::color(PLColor()), QByteArray("0, 0, 0, 0"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    font.setBold(true);
    font.setItalic(true);
    EXPECT_EQ(IXPSEValueText::font(font), QByteArray("Arial\t11\t3"));
    EXPECT_EQ(IXPSEValueText::rect(PLRect(10, 20, 30.4f, 40.6f)), QByteArray("10, 20, 40, 61"));
    EXPECT_EQ(IXPSEValueText::saturated(1e20), 2147483647);
    EXPECT_EQ(IXPSEValueText::saturated(-1e20), -2147483647 - 1);
    EXPECT_EQ(IXPSEValueText::saturated(std::nan("")), 0);
    EXPECT_EQ(IXPSEValueText::saturated(50.9), 50);
}

TEST(IXWINWriterTest, EdgeCasesOfBranchesLinksConnectionsAndFloatingObjects)
{
    IXStartupServices::install();
    auto document = std::make_shared<IXDocumentNode>();
    const auto branch = [](const QString& title) {
        auto node = std::make_shared<IXBranchNode>();
        node->setTitle(title);
        return node;
    };
    // A root with a chain five levels deep, and a side branch with a see-through frame line.
    const auto root = branch(QStringLiteral("Root"));
    document->addRootBranch(root);
    std::shared_ptr<IXBranchNode> parent = root;
    for (int level = 1; level <= 5; ++level) {
        const auto child = branch(QStringLiteral("Level %1").arg(level));
        parent->insertBranch(child, -1);
        parent = child;
    }
    const auto clear = branch(QStringLiteral("Clear frame"));
    root->insertBranch(clear, -1);
    const auto sheet = document->layoutForName(IXLayoutMindMapName)->styleSheet();
    const auto clearStyle = sheet->styleForNode(clear.get());
    clearStyle->setValue(IXStyle::BranchFrameType, 2);
    clearStyle->setValue(IXStyle::BranchFrameLineColor, PLColor::rgb(1, 0, 0, 0));
    // A web link shown as a button, a connection without target.
    const auto button = std::make_shared<IXReferenceNode>();
    button->setSubtype(IXReferenceNode::SubtypeWeb);
    button->setTargetRef(QStringLiteral("http://example.org/"));
    button->setTitle(QStringLiteral("Site"));
    button->setHtmlShowAsButton(true);
    clear->addReference(button);
    clear->addConnection()->setTitle(QStringLiteral("Nowhere"));
    // A floating comment with a 1.2 frame tied to a branch, and a free one.
    const auto tied = std::make_shared<IXCommentNode>();
    tied->setTitle(QStringLiteral("Tied"));
    document->addComment(tied);
    tied->setFloatingTargetNode(clear);
    sheet->styleForNode(tied.get())->setValue(IXStyle::FloatingFrameWidth, 1.2f);
    const auto free = std::make_shared<IXCommentNode>();
    free->setTitle(QStringLiteral("Free"));
    document->addComment(free);

    const std::optional<QByteArray> bytes = write(document, nullptr);
    ASSERT_TRUE(bytes);
    const PLXMLDocument xml = IXPSEConverter::documentFromPSEStorage(*bytes);
    ASSERT_FALSE(xml.isNull());
    QHash<QString, PLXMLElement> byTitle;
    QHash<QString, PLXMLElement> byGuid;
    for (const PLXMLElement& object : IXPSEConverter::pseAllObjects(xml.rootElement())) {
        byGuid.insert(object.attribute("guid"), object);
        if (object.hasName("CTextView")) continue;  // a branch's title view: the branch stands for it
        const PLXMLElement text = object.hasName("CNode") ? object.firstChildElement("CTextView").firstChildElement("s_Text")
                                                          : object.firstChildElement("s_Text");
        if (!text.isNull()) byTitle.insert(IXPSEText::unescaped(text.attribute("string").toUtf8()), object);
    }
    const auto guidsOf = [](const PLXMLElement& list) {
        QStringList guids;
        for (const PLXMLElement& entry : list.childElements("b_guid")) guids << entry.attribute("guid");
        return guids;
    };
    const auto objectOf = [&](const PLXMLElement& holder, const char* property) {
        return byGuid.value(holder.firstChildElement(property).attribute("guid"));
    };

    // Level 5 is written from the level-3 template: the same views as level 3.
    const PLXMLElement level3 = byTitle.value(QStringLiteral("Level 3"));
    const PLXMLElement level5 = byTitle.value(QStringLiteral("Level 5"));
    ASSERT_FALSE(level3.isNull());
    ASSERT_FALSE(level5.isNull());
    ASSERT_FALSE(objectOf(level3, "b_BaseView").isNull());
    EXPECT_EQ(objectOf(level5, "b_BaseView").name(), objectOf(level3, "b_BaseView").name());
    EXPECT_EQ(objectOf(level5, "b_BranchView").name(), objectOf(level3, "b_BranchView").name());
    // Frame type 2 with a see-through line is the plain sub-branch shape.
    EXPECT_EQ(objectOf(byTitle.value(QStringLiteral("Clear frame")), "b_BaseView").name(), QStringLiteral("SubNodeMM"));
    EXPECT_EQ(byTitle.value(QStringLiteral("Site")).name(), QStringLiteral("CButtonObjectRes"));
    // The connection without target: empty targets, points at zero.
    const PLXMLElement relation = byTitle.value(QStringLiteral("Nowhere")).firstChildElement("CRelationLink");
    ASSERT_FALSE(relation.isNull());
    for (const char* property : {"b_LinkTarget", "b_LinkTargetOID"})
        EXPECT_EQ(IXPSEText::unescaped(relation.firstChildElement(property).attribute("string").toUtf8()), QString()) << property;
    for (const char* property : {"b_StartPnt", "b_EndPnt", "b_BezierPnt1", "b_BezierPnt2"})
        EXPECT_EQ(relation.firstChildElement(property).attribute("point"), QStringLiteral("0, 0")) << property;
    // The tied comment is listed by its branch, the free one by the document; a frame of 1.2 is 2.
    const PLXMLElement tiedElement = byTitle.value(QStringLiteral("Tied"));
    ASSERT_FALSE(tiedElement.isNull());
    EXPECT_TRUE(guidsOf(byTitle.value(QStringLiteral("Clear frame")).firstChildElement("b_ExternalObjectsListBin"))
                    .contains(tiedElement.attribute("guid")));
    const PLXMLElement documentNode = xml.rootElement().firstChildElement("CMindMapDoc").firstChildElement("CMMDocumentNode");
    EXPECT_TRUE(guidsOf(documentNode.firstChildElement("b_ExternalObjectsListBin"))
                    .contains(byTitle.value(QStringLiteral("Free")).attribute("guid")));
    EXPECT_EQ(tiedElement.firstChildElement("l_FrameWidth").attribute("int32"), QStringLiteral("2"));
}

// Every text the project file stores comes back with every character, in every kind of text:
// the titles of branches, comments, notes, links, attached files, pictures, connections and
// floating comments, web and mail addresses, the paths of file links and the names of attached
// files (with their bytes). The round trip above once compared web targets through
// targetValue().text(), empty for a web address on both sides, so an address written empty
// passed.
TEST(IXWINWriterTest, EveryTextItStoresKeepsEveryCharacter)
{
    IXStartupServices::install();
    QString longText;
    while (longText.size() < 2000) longText += QStringLiteral("Titel ä漢<&%\"' ");
    longText.truncate(2000);
    const QStringList cases = {QStringLiteral("plain ASCII"),
                               QStringLiteral("Ελληνικά"),
                               QStringLiteral("中文字符"),
                               QStringLiteral("emoji 😀🎉"),
                               QStringLiteral("&"),
                               QStringLiteral("%"),
                               QStringLiteral("100%"),
                               QStringLiteral("%zz"),
                               QStringLiteral("\"double\" 'single'"),
                               QStringLiteral("<b>"),
                               longText};
    // An address no strict URL allows is no web target: the editor keeps such a one escaped.
    const auto webAddress = [](const QString& text) {
        const QString typed = QStringLiteral("https://example.org/") + text;
        return QUrl(typed, QUrl::StrictMode).isValid() ? typed
                                                       : QUrl(typed, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    };
    QImage pixels(4, 3, QImage::Format_RGB32);
    pixels.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    QTemporaryDir folder;
    auto document = std::make_shared<IXDocumentNode>();
    const auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->addRootBranch(root);
    for (const QString& address :
         {QStringLiteral("https://example.org/plain"), QStringLiteral("https://example.org/διαδρομή?q=1&r=2#top")}) {
        const auto web = root->addAttachmentWithType(IXReferenceNode::SubtypeWeb);
        web->setTitle(QStringLiteral("Site"));
        web->setTargetRef(address);
    }
    for (const QString& text : cases) {
        const auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(text);
        root->insertBranch(branch, -1);
        branch->addComment()->setTitle(text);
        branch->addTextnote()->setTitle(text);
        const auto web = branch->addAttachmentWithType(IXReferenceNode::SubtypeWeb);
        web->setTitle(text);
        web->setTargetRef(webAddress(text));
        const auto mail = branch->addAttachmentWithType(IXReferenceNode::SubtypeMail);
        mail->setTitle(text);
        mail->setTargetRef(QStringLiteral("mailto:") + text + QStringLiteral("@example.org"));
        const auto link = branch->addAttachmentWithType(IXReferenceNode::SubtypeFile);
        link->setTitle(text);
        link->setFilePath(QStringLiteral("/nowhere/") + text + QStringLiteral("/") + text + QStringLiteral(".txt"));
        // A file's name has at most 255 bytes on Linux: the long text names no attached file.
        if (text.toUtf8().size() < 200) {
            const QString path = folder.filePath(QStringLiteral("sources/") + text + QStringLiteral(".txt"));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0) << path.toStdString();
            file.close();
            const auto attached = branch->addAttachmentWithType(IXReferenceNode::SubtypeText);
            attached->setTitle(text);
            attached->setFilePath(path);
        }
        const auto picture = branch->addPicture();
        picture->addPictureData(png, QStringLiteral("picture.png"));
        picture->setTitle(text);
        branch->addConnection()->setTitle(text);
        const auto floating = std::make_shared<IXCommentNode>();
        floating->setTitle(text);
        document->addComment(floating);
        floating->setFloatingTargetNode(branch);
    }
    // Each branch's texts, by kind; attached files by their name and bytes.
    const auto texts = [](IXDocumentNode& map) {
        QList<QStringList> branches;
        std::vector<IXBranchNode*> all {static_cast<IXBranchNode*>(map.rootBranches().value(0).get())};
        for (const auto& sub : all.front()->branches()) all.push_back(sub.get());
        for (IXBranchNode* branch : all) {
            QStringList lines {QStringLiteral("branch: ") + branch->title()};
            if (branch->comment()) lines << QStringLiteral("comment: ") + branch->comment()->title();
            if (branch->picture()) lines << QStringLiteral("picture: ") + branch->picture()->title();
            for (const auto& reference : branch->allReferences()) {
                QString line = QStringLiteral("%1.%2 %3")
                                   .arg(reference->type())
                                   .arg(reference->subtype())
                                   .arg(reference->title());
                if (reference->type() == IXReferenceNode::TypeLink) {
                    const QString target = targetText(*reference);
                    line += QStringLiteral(" -> ")
                        + (reference->subtype() == IXReferenceNode::SubtypeText
                               ? QFileInfo(target).fileName() + QStringLiteral(" holding ")
                                   + QString::fromUtf8(reference->targetData().value_or("nothing"))
                               : target);
                }
                lines << line;
            }
            for (const auto& node : map.comments()) {
                auto* comment = static_cast<IXCommentNode*>(node.get());
                if (comment->floatingTargetNode().get() == branch)
                    lines << QStringLiteral("floating comment: ") + comment->title();
            }
            branches << lines;
        }
        return branches;
    };
    const QList<QStringList> expected = texts(*document);
    ASSERT_EQ(expected.size(), cases.size() + 1);
    const std::optional<QByteArray> bytes = write(document, nullptr);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("read"))));
    const auto again = import(*bytes, folder.filePath(QStringLiteral("read/written.ixp")));
    ASSERT_TRUE(again);
    const QList<QStringList> read = texts(*again);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i == 0 ? std::string("root") : cases[i - 1].left(40).toStdString());
        EXPECT_EQ(read[i], expected[i]);
    }
}

// Every address a link holds comes back whole, from the project file written for a single
// file and for pack-and-go: a web link holds any address with a scheme the object list takes
// (or none, from a Windows project), a mail link its "mailto:" address. A web link's "mailto:"
// address once came back as the bare mail address. An address no valid URL (a space in it,
// as a map read from elsewhere may hold) comes back escaped, where it once came back empty.
TEST(IXWINWriterTest, EveryLinkKeepsItsWholeAddress)
{
    IXStartupServices::install();
    const struct {
        int subtype;
        const char* address;
        const char* read = nullptr;  // when not the address itself
    } cases[] = {
        {IXReferenceNode::SubtypeWeb, "http://example.org/a?b=1#c"},
        {IXReferenceNode::SubtypeWeb, "https://example.org/"},
        {IXReferenceNode::SubtypeWeb, "ftp://ftp.example.org/pub/plan.txt"},
        {IXReferenceNode::SubtypeWeb, "mailto:ann@example.org"},
        {IXReferenceNode::SubtypeWeb, "mailto:ann@example.org?subject=Trip%20plan"},
        {IXReferenceNode::SubtypeWeb, "file:///home/ann/plan.txt"},
        {IXReferenceNode::SubtypeWeb, "local:plan.txt"},
        {IXReferenceNode::SubtypeWeb, "mmc:ITEM-1"},
        {IXReferenceNode::SubtypeWeb, "branch:B1"},
        {IXReferenceNode::SubtypeWeb, "news:comp.lang.c"},
        {IXReferenceNode::SubtypeWeb, "tel:+44-20-7946-0000"},
        {IXReferenceNode::SubtypeWeb, "www.example.org/plan"},
        {IXReferenceNode::SubtypeMail, "mailto:ann@example.org"},
        {IXReferenceNode::SubtypeMail, "mailto:ann@example.org?subject=Trip"},
        {IXReferenceNode::SubtypeWeb, "http://example.org/trip plan", "http://example.org/trip%20plan"},
        {IXReferenceNode::SubtypeWeb, "www.example.org/100%", "www.example.org/100%25"},
    };
    auto document = std::make_shared<IXDocumentNode>();
    const auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->addRootBranch(root);
    for (const auto& c : cases) {
        const auto link = root->addAttachmentWithType(c.subtype);
        link->setTitle(QString::fromUtf8(c.address));
        link->setTargetRef(QString::fromUtf8(c.address));
        ASSERT_EQ(link->targetRef(), QString::fromUtf8(c.address));
    }
    const QVariantMap folders;
    for (const QVariantMap* info : {static_cast<const QVariantMap*>(nullptr), &folders}) {
        SCOPED_TRACE(info ? "pack-and-go" : "single file");
        const std::optional<QByteArray> bytes = write(document, info);
        ASSERT_TRUE(bytes);
        const auto again = import(*bytes);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->rootBranches().size(), 1);
        const auto references = static_cast<IXBranchNode&>(*again->rootBranches().first()).allReferences();
        ASSERT_EQ(references.size(), qsizetype(std::size(cases)));
        for (qsizetype i = 0; i < references.size(); ++i) {
            SCOPED_TRACE(cases[i].address);
            EXPECT_EQ(references[i]->title(), QString::fromUtf8(cases[i].address));
            EXPECT_EQ(references[i]->subtype(), cases[i].subtype);
            EXPECT_EQ(references[i]->targetRef(), QString::fromUtf8(cases[i].read ? cases[i].read : cases[i].address));
        }
    }
}

// Dates before year 1 came without a date (the setters take a month or day only in years 1 to
// 3000), and a branch whose begin was lost took its end as begin; each keeps its own, read from
// a Windows project and through the writer and back.
TEST(IXWINWriterTest, DatesBeforeYearOneKeepTheirOwnBeginAndEnd)
{
    const auto seconds = [](double year, int month, int day) {
        return IXWINStdTime::fromComponents(year, month, day, 0, 0, 0).getTime();
    };
    struct Case {
        QString title;
        double start, end;
        qint32 resolution;
        const char *begin, *endDate;
    };
    const Case cases[] = {
        {QStringLiteral("Minus one second"), -1, -1, 6, "Y-1/12/31 23:59:59", "Y-1/12/31 23:59:59"},
        {QStringLiteral("Ten thousand BC"), seconds(-10000, 1, 1), seconds(-9000, 1, 1), 1, "Y-10000/1", "Y-9000/1"},
        {QStringLiteral("Ides of March 500 BC"), seconds(-500, 3, 15), seconds(1066, 10, 14), 2, "Y-500/3/15",
         "Y1066/10/14"},
    };
    IXWinMapBuilder m;
    const QByteArray timeType = m.object("CTimeType");
    QList<QByteArray> nodes;
    for (const Case& c : cases) {
        const QByteArray time = m.object("CTimeInfo", [&](IXWinStreamBuilder& s) {
            s.doubleValue("StartTime", c.start).doubleValue("EndTime", c.end);
            s.longValue("StartFormatResolution", c.resolution).longValue("EndFormatResolution", c.resolution);
        });
        nodes << m.node(c.title, {}, [&](IXWinStreamBuilder& s) { s.reference("TimeInfo", time); });
    }
    m.document(nodes, {}, [&](IXWinStreamBuilder& s) { s.reference("TimeType", timeType); });
    const auto expectDates = [&](const std::shared_ptr<IXDocumentNode>& document, const char* what) {
        ASSERT_TRUE(document) << what;
        ASSERT_EQ(document->rootBranches().size(), std::size(cases)) << what;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            auto& branch = static_cast<IXBranchNode&>(*document->rootBranches()[qsizetype(i)]);
            EXPECT_EQ(branch.title(), cases[i].title) << what;
            EXPECT_EQ(branch.beginDate() ? branch.beginDate()->stringRepresentation() : QStringLiteral("none"),
                      QLatin1String(cases[i].begin))
                << what << " " << cases[i].title.toStdString();
            EXPECT_EQ(branch.endDate() ? branch.endDate()->stringRepresentation() : QStringLiteral("none"),
                      QLatin1String(cases[i].endDate))
                << what << " " << cases[i].title.toStdString();
        }
    };
    const auto imported = import(m.bytes());
    expectDates(imported, "imported");
    const QVariantMap folders;
    for (const QVariantMap* info : {static_cast<const QVariantMap*>(nullptr), &folders}) {
        const std::optional<QByteArray> bytes = write(imported, info);
        ASSERT_TRUE(bytes);
        expectDates(import(*bytes), info ? "written for pack and go" : "written");
    }
}
