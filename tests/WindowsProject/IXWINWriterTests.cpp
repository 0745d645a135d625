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
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "WindowsProject/IXPSEConverter.h"
#include "WindowsProject/IXPSETimelineSettings.h"
#include "WindowsProject/IXPSEValueText.h"
#include "WindowsProject/IXPSEWriter.h"
#include "WindowsProject/IXWINDocumentImporter.h"

#include "IXWINImportFixture.h"
#include "TestSupport/QStringPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<IXDocumentNode> import(const QByteArray& bytes)
{
    IXStartupServices::install();
    IXWINDocumentImporter::install();
    PLError error;
    auto document = IXDocumentReading::documentNodeFromData(bytes, IXDocumentTypes::WindowsProject, QString(), &error);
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
                line += QStringLiteral(" at: ") + reference->targetValue().text();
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
    const QStringList expected = outline(*original);
    ASSERT_GT(expected.size(), 20);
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
