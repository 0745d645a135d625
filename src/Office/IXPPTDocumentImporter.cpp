#include "Office/IXPPTDocumentImporter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWarning.h"
#include "Office/IXIEOffice.h"
#include "Office/IXPPTSlideReader.h"
#include "Office/IXPowerPointMediaFolder.h"
#include "Office/IXPowerPointPackage.h"
#include "Office/IXPowerPointTags.h"
#include "Office/IXPowerPointText.h"
#include "Office/UTOfficeCompoundFile.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLBackgroundRelease.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNode.h"
#include "Utilities/UTErrors.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <future>
#include <vector>

namespace C = UTOfficeConstants;

namespace {
const QString ErrorDomain = QStringLiteral("IXPPTDocumentImporter");
// A slide part is read with this many elements at most (far more than any slide holds).
constexpr qint64 MaximumSlideElements = 2'000'000;

PLError importError(const QString& reason, const QString& underlying = QString())
{
    QVariantMap info {{PLError::FailureReasonKey, reason}};
    if (!underlying.isEmpty()) info.insert(PLError::UnderlyingErrorKey, underlying);
    return PLError(ErrorDomain, 1, info);
}

PLError tooDeep()
{
    return importError(QStringLiteral("The slides nest more than %1 levels deep, deeper than a map can hold (each "
                                      "slide can be one level below the one before).")
                           .arg(IXPPTDocumentImporter::MaximumLevel));
}

QString nameOf(const PLXMLElement& shape)
{
    const PLXMLElement nonVisual = shape.firstChildElement().hasName("p:nvSpPr") || shape.firstChildElement().hasName("p:nvPicPr")
                                       || shape.firstChildElement().hasName("p:nvGraphicFramePr")
                                   ? shape.firstChildElement()
                                   : PLXMLElement();
    return nonVisual.firstChildElement("p:cNvPr").attribute("name");
}

QString descriptionOf(const PLXMLElement& shape)
{
    return shape.firstChildElement().firstChildElement("p:cNvPr").attribute("descr");
}

QString placeholderType(const PLXMLElement& shape)
{
    return shape.firstChildElement("p:nvSpPr").firstChildElement("p:nvPr").firstChildElement("p:ph").attribute("type");
}

// A title slide's title is a centred title placeholder.
bool isTitlePlaceholder(const PLXMLElement& shape)
{
    const QString type = placeholderType(shape);
    return type == QLatin1String("title") || type == QLatin1String("ctrTitle");
}

// The footer, date, slide number and header placeholders: the same on every slide, not what
// the slide says.
bool isFurniture(const PLXMLElement& shape)
{
    static const QStringList Furniture {QStringLiteral("sldNum"), QStringLiteral("dt"), QStringLiteral("ftr"),
                                        QStringLiteral("hdr")};
    return Furniture.contains(placeholderType(shape));
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A slide's or bullet's title: non-breaking spaces (which other programs put between words
// they keep together) as spaces, so that a slide and the bullet naming it match.
QString titleText(QString text)
{
    for (QChar& c : text)
        if (c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2007)) c = QLatin1Char(' ');
    return text;
}

// A table's text: a line per row, its cells' texts (their paragraphs joined by spaces) apart by
// tabs; cells a merge covers are left out. Empty for no table or no text.
QString tableText(const PLXMLElement& frame)
{
    const PLXMLElement table
        = frame.firstChildElement("a:graphic").firstChildElement("a:graphicData").firstChildElement("a:tbl");
    QStringList rows;
    bool text = false;
    for (PLXMLElement row = table.firstChildElement("a:tr"); row; row = row.nextSiblingElement("a:tr")) {
        QStringList cells;
        for (PLXMLElement cell = row.firstChildElement("a:tc"); cell; cell = cell.nextSiblingElement("a:tc")) {
            if (cell.attribute("hMerge") == QLatin1String("1") || cell.attribute("vMerge") == QLatin1String("1"))
                continue;
            const QString cellText
                = IXPowerPointText::drawingMLToString(cell.firstChildElement("a:txBody")).simplified();
            text = text || !cellText.isEmpty();
            cells << cellText;
        }
        rows << cells.join(QLatin1Char('\t'));
    }
    return text ? rows.join(QLatin1Char('\n')) : QString();
}

// The runs' link clicks of a text body's paragraphs: (paragraph, click) in order.
QList<std::pair<PLXMLElement, PLXMLElement>> linkClicks(const PLXMLElement& shape)
{
    QList<std::pair<PLXMLElement, PLXMLElement>> clicks;
    for (PLXMLElement paragraph = shape.firstChildElement("p:txBody").firstChildElement("a:p"); paragraph;
         paragraph = paragraph.nextSiblingElement("a:p"))
        for (PLXMLElement run = paragraph.firstChildElement("a:r"); run; run = run.nextSiblingElement("a:r"))
            if (PLXMLElement click = run.firstChildElement("a:rPr").firstChildElement("a:hlinkClick")) {
                clicks.append({paragraph, click});
                break;
            }
    return clicks;
}

bool isJump(const PLXMLElement& click)
{
    return click.attribute("action") == QLatin1String("ppaction://hlinksldjump");
}

// The text of a paragraph's runs ("a:r/a:t").
QString paragraphText(const PLXMLElement& paragraph)
{
    QString text;
    for (PLXMLElement run = paragraph.firstChildElement("a:r"); run; run = run.nextSiblingElement("a:r"))
        text += run.lastChildElement("a:t").text();
    return text;
}

// A target path as a file path: percent escapes removed (UTF-8).
QString unescaped(const QString& target)
{
    return QUrl::fromPercentEncoding(target.toUtf8());
}

// The part of a target after its "scheme://", when anything follows it.
QString afterScheme(const QString& path)
{
    const qsizetype at = path.indexOf(QLatin1String("://"));
    return at >= 0 && at + 3 < path.size() ? path.mid(at + 3) : path;
}

// The shapes of a slide: the shape tree's children and those of its groups, in order.
struct SlideShapes {
    QList<PLXMLElement> top;  // direct children of the tree that are shapes
    QList<PLXMLElement> all;  // every "p:sp", "p:pic" and "p:graphicFrame"
};

SlideShapes slideShapes(const PLXMLElement& tree)
{
    SlideShapes shapes;
    for (PLXMLElement child = tree.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasName("p:sp")) shapes.top.append(child);
    // Depth-first in document order, groups opened in place.
    const QList<PLXMLElement> children = tree.childElements();
    std::vector<PLXMLElement> stack(children.crbegin(), children.crend());
    while (!stack.empty()) {
        const PLXMLElement element = stack.back();
        stack.pop_back();
        if (element.hasName("p:sp") || element.hasName("p:pic") || element.hasName("p:graphicFrame")) {
            shapes.all.append(element);
        } else if (element.hasName("p:grpSp")) {
            const QList<PLXMLElement> inner = element.childElements();
            stack.insert(stack.end(), inner.crbegin(), inner.crend());
        }
    }
    return shapes;
}

// The relationship ids of the presentation's slide list ("p:sldId" in the root's first
// "p:sldIdLst") in its bytes, read as a stream: a tree of a long list cost more than resolving
// it. Nothing when there are no bytes or they do not parse.
std::optional<QStringList> listedSlideIds(const std::optional<QByteArray>& bytes)
{
    if (!bytes) return std::nullopt;
    QStringList ids;
    bool listSeen = false;
    bool inList = false;
    PLError error;
    const bool parsed = PLXMLDocument::readElements(*bytes, [&](const PLXMLDocument::StreamedElement& element) {
        if (element.depth() == 1) {
            inList = !listSeen && element.hasName("p:sldIdLst");
            listSeen = listSeen || inList;
        } else if (inList && element.depth() == 2 && element.hasName("p:sldId")) {
            ids.append(element.attribute("r:id"));
        }
    }, &error);
    if (!parsed) {
        PLLog::write(QStringLiteral("The presentation does not parse: %1").arg(error.failureReason()));
        return std::nullopt;
    }
    return ids;
}

// Look-ups over a long list are spread over workers (each waits on memory), past this many
// a worker and at most as many workers as read the slides.
constexpr size_t LookUpsPerThread = 8192;
constexpr size_t MaximumLookUpHelpers = 4;

// The parts the presentation's relationships of these ids lead to (null where none), in
// order; the relationships are loaded first, so that the look-ups only read.
std::vector<UTOfficePackagePart*> listedParts(UTOfficePackagePart& presentation, const QStringList& ids)
{
    presentation.relationships();
    std::vector<UTOfficePackagePart*> parts(size_t(ids.size()));
    PLWorkers::inChunks(parts.size(), LookUpsPerThread, MaximumLookUpHelpers,
                        [&presentation, &ids, &parts](size_t from, size_t to) {
                            for (size_t i = from; i < to; ++i)
                                parts[i] = IXPowerPointPackage::relatedPart(presentation, ids[qsizetype(i)]);
                        });
    return parts;
}

// A slide's type, or the plain XML type a producer that gave the slides no type of their own
// leaves them.
bool isSlideType(const QString& type)
{
    return type == C::ContentType_Presentationml_Slide || type == C::ContentType_XML
        || type == QLatin1String("text/xml");
}

struct PendingTitles {
    QStringList titles;
    // Each title's list level (0 the outermost), one per title; none when all are at 0.
    QList<int> levels;
    IXBranchNode* branch;
    // The branches titles taken from the list became, with their levels, from the outermost.
    std::vector<std::pair<int, IXBranchNode*>> taken;

    // The branch the first title's branch goes below: the last taken at a lower level (a
    // nested bullet belongs to the bullet above it), else the list's.
    IXBranchNode* parentOfFirst()
    {
        const int level = levels.isEmpty() ? 0 : levels.first();
        while (!taken.empty() && taken.back().first >= level) taken.pop_back();
        return taken.empty() ? branch : taken.back().second;
    }
    // Drops the first title, which became the branch.
    void takeFirst(IXBranchNode* became)
    {
        taken.emplace_back(levels.isEmpty() ? 0 : levels.takeFirst(), became);
        titles.removeFirst();
    }
};

class Import {
public:
    Import(std::shared_ptr<IXDocumentNode> document, QString documentsFolder)
        : m_document(std::move(document))
        , m_documentsFolder(std::move(documentsFolder))
    {
    }

    // Reads one slide (position index among all slides) from what was read of its part;
    // false with an error when it cannot.
    bool readSlide(UTOfficePackagePart& slide, IXPPTSlideReader::Slide& read, int index, PLError* error);
    void finish();
    int depth() const { return m_depth; }

private:
    void place(const std::shared_ptr<IXBranchNode>& branch);
    // The entry's first title as a branch of its own, without a slide.
    void addPendingTitle(PendingTitles& entry);
    std::shared_ptr<IXBranchNode> newBranch(const QString& title, IXBranchNode* parent);
    void pictures(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes);
    void links(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes);
    void media(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes);
    void rest(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes);
    void speakerNotes(const QString& text, IXBranchNode& branch);
    // The bytes of the package part a relationship of the slide leads to.
    std::optional<QByteArray> partData(UTOfficePackagePart& slide, const QString& relationshipId,
                                       QString* partName = nullptr);
    void attach(IXBranchNode& branch, const QString& title, const QString& path, bool button);

    std::shared_ptr<IXDocumentNode> m_document;
    QString m_documentsFolder;
    std::optional<IXPowerPointMediaFolder> m_media;
    std::shared_ptr<IXBranchNode> m_root;
    std::vector<PendingTitles> m_pending;
    // The branch of each slide read, by its part: looked up by file name only when a jump
    // needs it.
    std::vector<std::pair<const UTOfficePackagePart*, IXBranchNode*>> m_slides;
    QList<std::pair<std::shared_ptr<IXConnectionNode>, QString>> m_connections;
    // The shapes of the slide read that something took (by node).
    QSet<const void*> m_handled;
    void handled(const PLXMLElement& shape) { m_handled.insert(PLXMLNode(shape).rawNode()); }
    bool isHandled(const PLXMLElement& shape) const { return m_handled.contains(PLXMLNode(shape).rawNode()); }
    bool m_exported = false;
    int m_depth = 0;
};

std::shared_ptr<IXBranchNode> Import::newBranch(const QString& title, IXBranchNode* parent)
{
    auto branch = std::make_shared<IXBranchNode>();
    branch->setTitle(title);
    if (parent) {
        parent->insertBranch(branch, -1);
        m_depth = std::max(m_depth, branch->level());
    }
    return branch;
}

void Import::addPendingTitle(PendingTitles& entry)
{
    const QString title = entry.titles.first();
    const auto branch = newBranch(title, entry.parentOfFirst());
    entry.takeFirst(branch.get());
    if (m_exported)
        branch->warning(IXWarningMessage(QStringLiteral("PPImportSlideForBranchNotFound")).arg(title));
}

void Import::place(const std::shared_ptr<IXBranchNode>& branch)
{
    const QString title = branch->title();
    const auto under = [&](IXBranchNode* parent) {
        parent->insertBranch(branch, -1);
        m_depth = std::max(m_depth, branch->level());
    };
    while (!m_pending.empty()) {
        PendingTitles& top = m_pending.back();
        // Titles before the slide's have no slide: they become branches from the list.
        while (!top.titles.isEmpty() && top.titles.first() != title) addPendingTitle(top);
        if (top.titles.isEmpty()) {
            // The list ran out: the slide belongs to an entry further down, or to the root.
            m_pending.pop_back();
            continue;
        }
        IXBranchNode* parent = top.parentOfFirst();
        top.takeFirst(branch.get());
        if (top.titles.isEmpty()) m_pending.pop_back();
        under(parent);
        return;
    }
    under(m_root.get());
}

std::optional<QByteArray> Import::partData(UTOfficePackagePart& slide, const QString& relationshipId,
                                           QString* partName)
{
    UTOfficePackagePart* part = IXPowerPointPackage::relatedPart(slide, relationshipId);
    if (!part) return std::nullopt;
    if (partName) *partName = part->partPath();
    return part->data();
}

void Import::pictures(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes)
{
    PLXMLElement branchPicture;
    for (const PLXMLElement& shape : shapes.all) {
        if (!shape.hasName("p:pic")) continue;
        const QString name = nameOf(shape);
        if (!name.startsWith(QLatin1String("_IX_"))) continue;
        if (name.contains(QLatin1String("_branch_"))) {
            branchPicture = shape;
            handled(shape);
        } else if (name.contains(QLatin1String("_floating_"))) {
            handled(shape);
            const QString id = shape.firstChildElement("p:blipFill").firstChildElement("a:blip").attribute("r:embed");
            const std::optional<QByteArray> data = partData(slide, id);
            if (!data || data->isEmpty()) continue;
            auto picture = std::make_shared<IXPictureNode>();
            m_document->addPicture(picture);
            const QString uid = IXPowerPointTags::nameFromIXExportTag(name);
            picture->addPictureData(*data, uid.isEmpty() ? name : uid);
            picture->setFloatingTargetNode(std::static_pointer_cast<IXNode>(branch.shared_from_this()));
            picture->setTitle(descriptionOf(shape));
            picture->style()->setValue(IXStyle::FloatingTargetOffset, IXPowerPointTags::offsetFromIXExportTag(name));
        }
    }
    if (branchPicture) {
        const QString id
            = branchPicture.firstChildElement("p:blipFill").firstChildElement("a:blip").attribute("r:embed");
        const std::optional<QByteArray> data = partData(slide, id);
        if (data && !data->isEmpty()) {
            const QString name = nameOf(branchPicture);
            const auto picture = branch.addPicture();
            const QString extension = QFileInfo(name).suffix();
            picture->addPictureData(*data, picture->uniqueId() + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension));
            const PLSize size = IXPowerPointTags::sizeFromIXExportTag(name);
            if (size.width > 0 && size.height > 0) picture->style()->setValue(IXStyle::PictureSize, size);
            picture->setTitle(descriptionOf(branchPicture));
        }
    }
    for (const PLXMLElement& shape : shapes.all) {
        const QString name = nameOf(shape);
        if (!shape.hasName("p:sp") || !name.startsWith(QLatin1String("_IX_")) || !name.contains(QLatin1String("_Comment_")))
            continue;
        handled(shape);
        auto comment = std::make_shared<IXCommentNode>();
        m_document->addComment(comment);
        comment->setTitle(IXPowerPointText::drawingMLToString(shape.lastChildElement("p:txBody")));
        comment->setFloatingTargetNode(std::static_pointer_cast<IXNode>(branch.shared_from_this()));
        comment->style()->setValue(IXStyle::FloatingTargetOffset, IXPowerPointTags::offsetFromIXExportTag(name));
    }
}

void Import::attach(IXBranchNode& branch, const QString& title, const QString& path, bool button)
{
    const int type = IXIEOffice::hyperlinkType(path);
    int subtype = type;
    int location = IXReferenceNode::LocationFile;
    if (button) {
        subtype = type == 4 ? 4 : type == 3 ? 3 : type == 1 ? 1 : 2;
    }
    if (subtype == 4)
        location = IXReferenceNode::LocationMail;
    else if (subtype == 3)
        location = IXReferenceNode::LocationWeb;
    const auto reference = branch.addAttachment();
    reference->setType(IXReferenceNode::TypeLink);
    reference->setSubtype(subtype);
    reference->setTitle(title);
    const QString value = location == IXReferenceNode::LocationWeb ? path : afterScheme(path);
    reference->setTargetRef(IXReferenceNode::targetRefWithLocation(location, value));
    if (button) reference->setHtmlShowAsButton(true);
}

void Import::links(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes)
{
    for (const PLXMLElement& shape : shapes.all) {
        if (!shape.hasName("p:sp")) continue;
        const QString name = nameOf(shape);
        if (name == QLatin1String("_IX_LinkTextBox_")) {
            handled(shape);
            const auto clicks = linkClicks(shape);
            bool jumps = false;
            for (const auto& [paragraph, click] : clicks) jumps = jumps || isJump(click);
            for (const auto& [paragraph, click] : clicks) {
                const auto relationship = slide.relationshipForID(click.attribute("r:id"));
                if (!relationship || relationship->targetPath().isEmpty()) continue;
                if (jumps) {
                    if (!isJump(click)) continue;
                    // c. A jump to a slide: resolved once every slide is read.
                    const QString file = QFileInfo(relationship->targetPath()).fileName();
                    if (file.isEmpty()) continue;
                    const auto connection = branch.addConnection();
                    const QString text = paragraphText(paragraph);
                    if (!text.isEmpty()) connection->setTitle(text);
                    m_connections.append({connection, file});
                } else {
                    attach(branch, paragraphText(paragraph), unescaped(relationship->targetPath()), false);
                }
            }
        } else if (name.startsWith(QLatin1String("_IX_Button"))) {
            bool jump = false;
            for (const auto& [paragraph, click] : linkClicks(shape)) jump = jump || isJump(click);
            if (jump) continue;
            handled(shape);
            const PLXMLElement click
                = shape.firstChildElement("p:nvSpPr").firstChildElement("p:cNvPr").firstChildElement("a:hlinkClick");
            const auto relationship = slide.relationshipForID(click.attribute("r:id"));
            if (!relationship || relationship->targetPath().isEmpty()) continue;
            const PLXMLElement paragraph = shape.firstChildElement("p:txBody").firstChildElement("a:p");
            attach(branch, paragraphText(paragraph), unescaped(relationship->targetPath()), true);
        }
    }
}

void Import::media(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes)
{
    for (const PLXMLElement& shape : shapes.all) {
        if (!shape.hasName("p:pic") || isHandled(shape)) continue;
        const QString name = nameOf(shape);
        const bool tagged = descriptionOf(shape) == QLatin1String("_IX_Attachment");
        if (!tagged && name.startsWith(QLatin1String("_IX_"))) continue;
        handled(shape);
        QString id = shape.firstChildElement("p:nvPicPr").firstChildElement("p:nvPr").firstChildElement("a:videoFile")
                         .attribute("r:link");
        if (id.isEmpty()) id = shape.firstChildElement("p:blipFill").firstChildElement("a:blip").attribute("r:embed");
        const auto relationship = slide.relationshipForID(id);
        if (!relationship || relationship->targetPath().isEmpty()) continue;
        QString path = unescaped(relationship->targetPath());
        if (relationship->targetMode() == UTOfficePackageRelationship::Internal) {
            // A part of the package, however its target is written: saved as a file.
            QString partName;
            const std::optional<QByteArray> data = partData(slide, id, &partName);
            if (!m_media) m_media.emplace(m_documentsFolder, m_root->title());
            const std::optional<QString> saved
                = data && !data->isEmpty() ? m_media->save(partName, *data) : std::nullopt;
            // Without a file there is nothing to attach.
            if (!saved) {
                branch.warning(IXWarningMessage(QStringLiteral("ImportEmbeddedObjectSkipped")));
                continue;
            }
            branch.warning(IXWarningMessage(QStringLiteral("ImportEmbeddedObjectSaved")).arg(*saved));
            path = QStringLiteral("file://") + *saved;
        }
        attach(branch, name, path, false);
    }
}

void Import::rest(UTOfficePackagePart& slide, IXBranchNode& branch, const SlideShapes& shapes)
{
    for (const PLXMLElement& shape : shapes.all) {
        if (isHandled(shape)) continue;
        if (shape.hasName("p:pic")) {
            m_document->warning(IXWarningMessage(QStringLiteral("PPImportPictureIgnored")));
        } else if (PLXMLElement body = shape.firstChildElement("p:txBody")) {
            // Empty boxes and the slide's furniture make no note.
            if (isFurniture(shape)) continue;
            const PLAttributedString text = IXPowerPointText::drawingMLToText(body, &slide);
            if (isBlank(text.string())) continue;
            const auto note = branch.addTextnote();
            note->setText(text);
            note->setTitle(IXCommentNode::titleFromString(text.string()));
        } else if (const QString table = tableText(shape); !table.isEmpty()) {
            const auto note = branch.addTextnote();
            note->setText(PLAttributedString(table));
            note->setTitle(IXCommentNode::titleFromString(table));
        } else {
            m_document->warning(IXWarningMessage(QStringLiteral("PPImportShapeIgnored")));
        }
    }
}

void Import::speakerNotes(const QString& text, IXBranchNode& branch)
{
    // The notes slide's text (IXPPTSlideReader::notesText), read with the slide.
    if (!text.isEmpty()) branch.addComment()->setTitle(text);
}

bool Import::readSlide(UTOfficePackagePart& slide, IXPPTSlideReader::Slide& read, int index, PLError* error)
{
    slide.adoptRelationships(std::move(read.relationships));
    const PLXMLDocument& xml = read.xml;
    if (!xml) {
        // A presentation cut short lists slides whose entries never made it into the file.
        const QString why = read.error ? read.error.localizedDescription()
                                       : QStringLiteral("the file holds no data for it (it may be incomplete)");
        PLSetError(error, importError(QStringLiteral("The slide %1 cannot be read: %2").arg(slide.partPath(), why)));
        return false;
    }
    const PLXMLElement root = xml.rootElement();
    const PLXMLElement slideData = root.firstChildElement("p:cSld");
    // a. The map slide of our export is no branch. Presentation programs that save it again
    // may drop the slide's name but keep its picture's: the first slide showing the map
    // picture is the map slide too.
    if (slideData.attribute("name") == QLatin1String("_IX_mindmap_")) return true;
    m_handled.clear();
    const SlideShapes shapes = slideShapes(slideData.firstChildElement("p:spTree"));
    if (index == 0)
        for (const PLXMLElement& shape : shapes.all)
            if (shape.hasName("p:pic") && nameOf(shape) == QLatin1String("IX__map__preview")) return true;

    // b. The title.
    PLXMLElement titleShape;
    for (const PLXMLElement& shape : shapes.top)
        if (!titleShape && isTitlePlaceholder(shape)) titleShape = shape;
    // Else the first text: a shape behind it (a coloured band, say) is empty.
    for (const PLXMLElement& shape : shapes.top)
        if (!titleShape && shape.firstChildElement("p:txBody")
            && !isBlank(IXPowerPointText::drawingMLToString(shape.firstChildElement("p:txBody"))))
            titleShape = shape;
    QString title = titleShape
        ? titleText(IXPowerPointText::drawingMLToString(titleShape.firstChildElement("p:txBody")))
        : QString();
    if (titleShape) handled(titleShape);
    if (title.isEmpty()) title = QStringLiteral("Slide %1").arg(index);

    // c-d. The branch, placed by the pending bullets.
    const auto branch = newBranch(title, nullptr);
    if (!m_root) {
        m_root = branch;
        m_document->addRootBranch(branch);
    } else {
        place(branch);
    }
    if (m_depth > IXPPTDocumentImporter::MaximumLevel) {
        PLSetError(error, tooDeep());
        return false;
    }
    m_slides.emplace_back(&slide, branch.get());

    // e. The bullets name the branches to come.
    QList<PLXMLElement> bullets;
    for (const PLXMLElement& shape : shapes.all)
        if (shape.hasName("p:sp") && nameOf(shape) == QLatin1String("_IX_BulletList_")) bullets.append(shape);
    const bool exportedList = !bullets.isEmpty();
    if (exportedList) m_exported = true;
    if (!exportedList) {
        // Other programs' lists: a list style with bullet properties, or bullet characters.
        for (const PLXMLElement& shape : shapes.all) {
            const PLXMLElement body = shape.firstChildElement("p:txBody");
            if (!shape.hasName("p:sp") || !body || shape == titleShape) continue;
            const bool listStyle = !body.firstChildElement("a:lstStyle").isNull();
            for (PLXMLElement paragraph = body.firstChildElement("a:p"); paragraph;
                 paragraph = paragraph.nextSiblingElement("a:p")) {
                const PLXMLElement properties = paragraph.firstChildElement("a:pPr");
                if ((listStyle
                     && (properties.firstChildElement("a:buClr") || properties.firstChildElement("a:buNone")
                         || properties.firstChildElement("a:buFontTx")))
                    || properties.firstChildElement("a:buChar") || properties.firstChildElement("a:buAutoNum")) {
                    bullets.append(shape);
                    break;
                }
            }
        }
    }
    for (const PLXMLElement& shape : bullets) handled(shape);
    if (exportedList) {
        QString list = titleText(IXPowerPointText::drawingMLToString(bullets.last().firstChildElement("p:txBody")));
        while (list.startsWith(QLatin1Char('\n'))) list.remove(0, 1);
        while (list.endsWith(QLatin1Char('\n'))) list.chop(1);
        if (!list.isEmpty()) m_pending.push_back({list.split(QLatin1Char('\n')), {}, branch.get(), {}});
    } else if (!bullets.isEmpty()) {
        // Every list of the slide in order (two columns are two lists), each bullet at its
        // level; empty paragraphs are no bullets.
        PendingTitles entry {{}, {}, branch.get(), {}};
        for (const PLXMLElement& shape : bullets)
            for (PLXMLElement paragraph = shape.firstChildElement("p:txBody").firstChildElement("a:p"); paragraph;
                 paragraph = paragraph.nextSiblingElement("a:p")) {
                const QString text = titleText(IXPowerPointText::paragraphString(paragraph));
                if (isBlank(text)) continue;
                entry.titles << text;
                entry.levels << std::clamp(paragraph.firstChildElement("a:pPr").attribute("lvl").toInt(), 0, 8);
            }
        if (!entry.titles.isEmpty()) m_pending.push_back(std::move(entry));
    }

    // f-n. What the slide holds.
    pictures(slide, *branch, shapes);
    links(slide, *branch, shapes);
    media(slide, *branch, shapes);
    rest(slide, *branch, shapes);
    speakerNotes(read.notes, *branch);
    return true;
}

void Import::finish()
{
    // 3. Bullets that never got a slide.
    while (!m_pending.empty()) {
        PendingTitles entry = std::move(m_pending.back());
        m_pending.pop_back();
        while (!entry.titles.isEmpty()) addPendingTitle(entry);
    }
    // 4. Jumps to slides that were read; the others are left out.
    QHash<QString, IXBranchNode*> slides;
    if (!m_connections.isEmpty()) {
        slides.reserve(qsizetype(m_slides.size()));
        for (const auto& [part, branch] : m_slides) slides.insert(IXPowerPointPackage::fileName(*part), branch);
    }
    for (const auto& [connection, file] : std::as_const(m_connections)) {
        IXBranchNode* target = slides.value(file);
        if (target) {
            connection->setTargetNode(std::static_pointer_cast<IXNode>(target->shared_from_this()));
        } else if (auto* owner = dynamic_cast<IXBranchNode*>(connection->parentNode())) {
            owner->removeReference(connection);
        }
    }
}
// The map of the slides: parsed on worker threads, the map built here in slide order.
std::shared_ptr<IXDocumentNode> readSlides(UTOfficePackage& package, const QList<UTOfficePackagePart*>& slides,
                                           const QString& documentsFolder, const UTProgress& progress, PLError* error)
{
    auto document = std::make_shared<IXDocumentNode>();
    Import import(document, documentsFolder);
    IXPPTSlideReader reader(package, slides, MaximumSlideElements, IXPPTSlideReader::workersFor(slides.size()));
    for (qsizetype i = 0; i < slides.size(); ++i) {
        IXPPTSlideReader::Slide read = reader.take(i);
        PLError slideError;
        if (!import.readSlide(*slides[i], read, int(i), &slideError)) {
            PLSetError(error, slideError);
            return nullptr;
        }
        reader.giveBack(std::move(read));
        // The label is made only for a callback to show it.
        if (progress
            && !UTProgressReport::report(progress, QStringLiteral("Slide %1 of %2").arg(i + 1).arg(slides.size()),
                                         double(i + 1) / double(slides.size()))) {
            PLSetError(error, UTProgressReport::cancelledError());
            return nullptr;
        }
    }
    import.finish();
    // Bullets nested in the last lists can go deeper than the slides did.
    if (import.depth() > IXPPTDocumentImporter::MaximumLevel) {
        PLSetError(error, tooDeep());
        return nullptr;
    }
    if (document->rootBranches().isEmpty()) {
        PLSetError(error, importError(QStringLiteral("The presentation holds no slide but the map's picture.")));
        return nullptr;
    }
    return document;
}
}  // namespace

IXPPTDocumentImporter::IXPPTDocumentImporter(std::unique_ptr<UTOfficePackage> package)
    : m_package(std::move(package))
    , m_documentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
}

IXPPTDocumentImporter::~IXPPTDocumentImporter()
{
    // A large package (an entry and a part for each of 200,000 files) takes a while to free:
    // not on the caller's thread, which the map is waiting on. The package holds no
    // reference to the map.
    if (m_package) PLBackgroundRelease::release(std::shared_ptr<UTOfficePackage>(std::move(m_package)));
}

std::unique_ptr<IXPPTDocumentImporter> IXPPTDocumentImporter::fromData(const QByteArray& data, PLError* error)
{
    // The parts are listed on a worker while the caller goes on until it asks for the map.
    PLError zipError;
    std::unique_ptr<UTOfficePackage> package = UTOfficePackage::fromDataListingPartsAside(data, &zipError);
    if (!package) {
        // A presentation of the older binary format under this name is told as what it is: no
        // importer reads that format.
        if (UTOfficeCompoundFile::stream(data, u"PowerPoint Document"))
            zipError = UTErrors::errorWithFailureReason(PLLocalizedStrings::string(QStringLiteral(
                "The file is a PowerPoint presentation of the older format (\u201c.ppt\u201d), which cannot be "
                "opened here. Save it as \u201c.pptx\u201d in the program that made it, and open that copy.")));
        PLSetError(
            error,
            importError(QStringLiteral("failed to open PowerPoint zip arhcive"),
                        zipError ? zipError.localizedDescription() : QStringLiteral("the file is no zip archive")));
        return nullptr;
    }
    return std::unique_ptr<IXPPTDocumentImporter>(new IXPPTDocumentImporter(std::move(package)));
}

void IXPPTDocumentImporter::install()
{
    IXDocumentImporters::install(IXDocumentTypes::PowerPoint2007, [](const QByteArray& data, PLError* error) {
        return std::unique_ptr<IXDocumentImporter>(fromData(data, error));
    });
}

std::shared_ptr<IXDocumentNode> IXPPTDocumentImporter::getMacDocumentNode(PLError* error)
{
    PL_ASSERT(!m_running);
    m_running = true;
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done {m_running};
    m_package->waitForParts();
    IXPowerPointPackage run(*m_package);
    UTOfficePackagePart* presentation = run.presentationPart();
    std::optional<QStringList> slideIds;
    if (presentation) {
        // The presentation's relationships (one per slide) are read on a worker while the
        // slide list is read here; it touches nothing else of the part. What it could not read
        // (out of memory) listedParts reads on this thread.
        std::future<void> relationships = PLWorkers::async([presentation] {
            try {
                presentation->relationships();
            } catch (...) {
            }
        });
        slideIds = listedSlideIds(presentation->data());
        relationships.get();
    }
    if (!slideIds) {
        PLSetError(error, importError(QStringLiteral("The file holds no presentation.")));
        return nullptr;
    }
    // A slide listed more than once is read once.
    QList<UTOfficePackagePart*> slides;
    QSet<UTOfficePackagePart*> seen;
    seen.reserve(slideIds->size());
    for (UTOfficePackagePart* slide : listedParts(*presentation, *slideIds))
        if (slide && !seen.contains(slide) && isSlideType(slide->contentType())) {
            seen.insert(slide);
            slides.append(slide);
        }
    if (slides.isEmpty()) {
        PLSetError(error, importError(QStringLiteral("The presentation holds no slide.")));
        return nullptr;
    }
    return readSlides(*m_package, slides, m_documentsFolder, m_progress, error);
}
