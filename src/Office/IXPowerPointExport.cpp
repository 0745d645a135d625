#include "Office/IXPowerPointExport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPackageParts.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentModel/IXXMLWritingWatch.h"
#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXOfficeResources.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXPowerPointNoteRoom.h"
#include "Office/IXPowerPointPackage.h"
#include "Office/IXPowerPointPartQueue.h"
#include "Office/IXPowerPointShapes.h"
#include "Office/IXPowerPointSlideParts.h"
#include "Office/IXPowerPointTextFit.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficeUtility.h"
#include "Platform/Core/PLBackgroundRelease.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXMLNodeFactory.h"
#include "Platform/XML/PLXSLTStyleSheet.h"
#include "Utilities/UTPacedProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <future>
#include <vector>

namespace {
using Keys = IXPowerPointExportOptions;
const QString ErrorDomain = QStringLiteral("IXPowerPointExport");
const QString ContentFolder = QStringLiteral("ppt");
constexpr float FooterDpi = 96;
// The smallest box a long note moves into (1 cm).
constexpr double MinimumNoteBox = 360000;
// A long note looks for room among at most this many shapes (the search grows with their cube).
constexpr qsizetype MaximumShapesAroundNotes = 64;

PLError exportError(const QString& reason)
{
    return PLError(ErrorDomain, 1, {{PLError::FailureReasonKey, reason}});
}

// A shipped resource's bytes, checked to parse when it is XML; empty with an error naming it.
QByteArray resource(const QString& name, bool xml, PLError* error)
{
    QFile file(IXOfficeResources::pathFor(name));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) data = file.read(16 << 20);
    // Reading reserved the whole bound: kept for the export, the bytes alone stay.
    data.squeeze();
    if (data.isEmpty() || (xml && !PLXMLDocument::fromData(data))) {
        PLSetError(error, exportError(QStringLiteral("The resource \"%1\" could not be read.").arg(name)));
        return QByteArray();
    }
    return data;
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar(0x2029), QLatin1Char(' '));
    text.replace(QChar(0x2028), QLatin1Char(' '));
    return text;
}

QString flag(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

int tagNumber(double value)
{
    return IXOfficeExportSupport::tagNumber(value);
}

using Attachments = IXPowerPointExport::Attachments;

// Whether the branch is in the exported tree and included in the export (an excluded branch
// takes everything below it along).
bool isExported(const IXBranchNode* branch, const IXBranchNode* root)
{
    for (; branch; branch = branch->parentBranch()) {
        if (!branch->includeInExport()) return false;
        if (branch == root) return true;
    }
    return false;
}

// A slide's title and bullets on one line each.
void putTitleAndBulletsOnOneLine(PLXMLElement slide)
{
    const auto runsOnOneLine = [](PLXMLElement paragraph) {
        for (PLXMLElement run = paragraph.firstChildElement("a:r"); run; run = run.nextSiblingElement("a:r"))
            if (PLXMLElement text = run.firstChildElement("a:t")) text.setText(oneLine(text.text()));
    };
    runsOnOneLine(slide.firstChildElement("p:cSld")
                      .firstChildElement("p:spTree")
                      .firstChildElement("p:sp")
                      .firstChildElement("p:txBody")
                      .firstChildElement("a:p"));
    if (PLXMLElement bullets = IXPowerPointPackage::shapeNamed(slide, QStringLiteral("_IX_BulletList_")))
        for (PLXMLElement paragraph = bullets.firstChildElement("p:txBody").firstChildElement("a:p"); paragraph;
             paragraph = paragraph.nextSiblingElement("a:p"))
            runsOnOneLine(paragraph);
}

// The parts' slides are not those the names listed, in their order.
bool outOfOrder(PLError* error)
{
    PLSetError(error, exportError(QStringLiteral("The style sheet wrote the slides out of order.")));
    return false;
}

// The element of the exported root branch in the map's XML, as the style sheet finds it (the
// first "branch" of the document with its uid); null when there is none.
PLXMLElement rootElement(const PLXMLDocument& map, const QString& rootUid)
{
    const PLXMLElement top = map.rootElement();
    if (!top.hasName("document")) return PLXMLElement();
    for (PLXMLElement branch = top.firstChildElement("branch"); branch; branch = branch.nextSiblingElement("branch"))
        if (branch.attribute("uid") == rootUid) return branch;
    return PLXMLElement();
}

// A slide of the style sheet's: its name ("[uid]"), its branch (null when none has the uid),
// and whether the slide is written (branches outside the export get none).
struct SlideName {
    QString name;
    IXBranchNode* branch;
    bool written;
};

// Every slide's name in the order the style sheet writes the slides: the branch elements its
// walk from the root includes (the root, and those with sub-branches, pictures, references,
// comments, or notes or nothing as the options say). Known before the first slide is made, so
// that jumps name the slide files really written; the sheet's slides are checked against them.
// Walked here in far less time than the sheet takes to walk the whole map. The branch elements
// below the root are the root's branches in pre-order, walked alongside: each slide's branch
// comes from there (checked by its uid), not from a look-up by uid.
std::vector<SlideName> slideNames(IXDocumentNode& document, const PLXMLDocument& map,
                                  const std::shared_ptr<IXBranchNode>& rootBranch, const IXOptionSet& options)
{
    std::vector<SlideName> names;
    const PLXMLElement root = rootElement(map, rootBranch->uniqueId());
    // The root's branches in pre-order, each with whether it is exported.
    struct Walked {
        IXBranchNode* branch;
        bool exported;
    };
    std::vector<Walked> pending {{rootBranch.get(), rootBranch->includeInExport()}};
    const auto nextBranch = [&pending]() -> Walked {
        if (pending.empty()) return {nullptr, false};
        const Walked at = pending.back();
        pending.pop_back();
        const auto& children = at.branch->branches();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.push_back({child->get(), at.exported && (*child)->includeInExport()});
        return at;
    };
    const bool empty = options.value(Keys::InsertEmptySlides);
    const bool notes = options.value(Keys::ExportTextNotes);
    const auto included = [&](const PLXMLElement& branch) {
        if (branch == root || empty) return true;
        for (PLXMLElement child = branch.firstChildElement(); child; child = child.nextSiblingElement())
            if (child.hasName("branch") || child.hasName("picture") || child.hasName("reference")
                || child.hasName("comment") || (notes && child.hasName("note")))
                return true;
        return false;
    };
    // Every element below the root in document order, without recursion.
    for (PLXMLElement at = root; at;) {
        if (at.hasName("branch")) {
            const Walked walked = nextBranch();
            if (included(at)) {
                const QString uid = at.attribute("uid");
                SlideName slide {QLatin1Char('[') + uid + QLatin1Char(']'), walked.branch, walked.exported};
                // Should the tree and its XML ever disagree, the slide's branch is looked up.
                if (!slide.branch || !slide.branch->isEqual(uid)) {
                    slide.branch = dynamic_cast<IXBranchNode*>(document.branchForId(uid).get());
                    slide.written = !slide.branch || isExported(slide.branch, rootBranch.get());
                }
                names.push_back(std::move(slide));
            }
        }
        PLXMLElement next = at.firstChildElement();
        for (; !next && at != root; at = at.parent()) next = at.nextSiblingElement();
        at = next;
    }
    return names;
}

// The style sheet's runs, in the order of the slides: the root's slide,
// then the slides below runs of its sub-branches of about a part's size each, a sub-branch
// larger than that in ranges of its walk. The first of them is smaller, so that writing
// starts soon. Few enough runs that each may look through the root's sub-branches and walk
// one of them. A run below the root sees only its sub-branches (the root's other children
// set aside, its positions counted from them): libxslt orders and strips every node of its
// input at each run, which over the whole map was half the sheet's time on a large one.
// subBranchElements are the root element's "branch" children, which the sheet counts.
QList<IXPowerPointSlideParts::Run> sheetRuns(IXBranchNode& root, const std::vector<PLXMLElement>& subBranchElements,
                                             const IXOptionSet& options)
{
    const PLXSLTStyleSheet::Parameters common {
        {"include_empty_branches", flag(options.value(Keys::InsertEmptySlides))},
        {"include_textnote_placeholders", flag(options.value(Keys::ExportTextNotes))},
        {"branch_to_export_uid", root.uniqueId()}};
    const auto run = [&common, &subBranchElements](const char* part, qsizetype first = 0, qsizetype last = 0,
                                                   qsizetype firstInWalk = 0, qsizetype lastInWalk = 0) {
        IXPowerPointSlideParts::Run run;
        if (first >= 1 && first <= last && last <= qsizetype(subBranchElements.size())) {
            run.first = subBranchElements[size_t(first - 1)];
            run.last = subBranchElements[size_t(last - 1)];
            last -= first - 1;
            first = 1;
        }
        run.parameters = common;
        run.parameters.append({"part", QString::fromLatin1(part)});
        run.parameters.append({"first_sub_branch", QString::number(first)});
        run.parameters.append({"last_sub_branch", QString::number(last)});
        run.parameters.append({"first_in_walk", QString::number(firstInWalk)});
        run.parameters.append({"last_in_walk", QString::number(lastInWalk)});
        return run;
    };
    // The size of each sub-branch's tree, counted without recursion.
    const auto& subBranches = root.branches();
    std::vector<qsizetype> sizes;
    sizes.reserve(size_t(subBranches.size()));
    qsizetype total = 0;
    std::vector<const IXBranchNode*> pending;
    for (const auto& subBranch : subBranches) {
        qsizetype size = 0;
        pending.push_back(subBranch.get());
        while (!pending.empty()) {
            const IXBranchNode* branch = pending.back();
            pending.pop_back();
            ++size;
            for (const auto& child : branch->branches()) pending.push_back(child.get());
        }
        sizes.push_back(size);
        total += size;
    }
    constexpr qsizetype FirstPart = 500;
    constexpr qsizetype SmallestPart = 2000;
    // Sixteen parts at most: a run over a range of a sub-branch's walk has the sheet walk the
    // whole sub-branch (libxslt orders and strips every node it reaches), so a large map's
    // parts are made few, at the price of larger parts in memory (five at a time).
    constexpr qsizetype MostParts = 16;
    const qsizetype partSize = std::max(SmallestPart, total / MostParts);
    QList<IXPowerPointSlideParts::Run> runs {run("ROOT")};
    qsizetype wanted = FirstPart;
    // Positions from 1, as the style sheet counts them; the sub-branches before first are in runs.
    qsizetype first = 0;
    qsizetype size = 0;
    const auto close = [&](qsizetype end) {
        if (end > first) runs.append(run("SUB_BRANCHES", first + 1, end));
        first = end;
        size = 0;
        wanted = partSize;
    };
    for (qsizetype i = 0; i < qsizetype(sizes.size()); ++i) {
        const qsizetype subBranchSize = sizes[size_t(i)];
        if (subBranchSize > wanted) {
            close(i);
            // The last range is open, so that the ranges cover the walk whatever its length.
            for (qsizetype from = 1; from <= subBranchSize;) {
                const qsizetype last = from + wanted - 1;
                runs.append(run("WALK_RANGE", i + 1, i + 1, from, last >= subBranchSize ? 0 : last));
                from = last + 1;
                wanted = partSize;
            }
            first = i + 1;
            continue;
        }
        size += subBranchSize;
        if (size >= wanted) close(i + 1);
    }
    close(qsizetype(sizes.size()));
    return runs;
}

// The document's floating pictures and comments by the branch they are attached to.
struct FloatingNodes {
    QHash<const IXNode*, QList<std::shared_ptr<IXPictureNode>>> pictures;
    QHash<const IXNode*, QList<std::shared_ptr<IXCommentNode>>> comments;
};

FloatingNodes floatingNodes(IXDocumentNode& document)
{
    FloatingNodes nodes;
    for (const auto& node : document.pictures()) {
        if (const auto picture = std::dynamic_pointer_cast<IXPictureNode>(node))
            if (const auto target = picture->floatingTargetNode()) nodes.pictures[target.get()].append(picture);
    }
    for (const auto& node : document.comments()) {
        if (const auto comment = std::dynamic_pointer_cast<IXCommentNode>(node))
            if (const auto target = comment->floatingTargetNode()) nodes.comments[target.get()].append(comment);
    }
    return nodes;
}

class SlideWriter {
public:
    SlideWriter(IXDocumentNode& document, const IXOptionSet& options, IXPowerPointPackage& run,
                const FloatingNodes& floating, const QHash<QString, QString>& slideFiles, IXPowerPointPartQueue& parts)
        : m_document(document)
        , m_options(options)
        , m_run(run)
        , m_floating(floating)
        , m_slideFiles(slideFiles)
        , m_parts(parts)
        , m_slideSize(run.slideSize())
    {
    }

    // Adds the slide of one style sheet slide in a document of its own (the branch's slide, or
    // the style sheet's content alone when there is no branch); false with an error when the
    // package refuses it or the document is null (the slide did not parse).
    bool writeSlide(PLXMLDocument taken, IXBranchNode* branch, UTOfficePackagePart& pictureLayout,
                    UTOfficePackagePart& textLayout, PLError* error);

    // The error of a queue that ran out of memory.
    static PLError outOfMemoryError()
    {
        return exportError(QStringLiteral("There was not enough memory to write the slides."));
    }

    PLXMLElement pictureShape(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, const QImage& image,
                              const QString& name, const QString& description, const PLRect& area)
    {
        std::optional<UTOfficePackageRelationship> relationship;
        if (image.isNull() || !UTOfficeUtility::addImagePart(slide, image, ContentFolder, &relationship)
            || !relationship)
            return PLXMLElement();
        return IXPowerPointShapes::imageShape(nodes, relationship->relationshipID(), image.size(), name, description,
                                              area);
    }

private:
    PLPoint floatingOffset(IXNode* node) const
    {
        const auto style = m_document.styleSheet()->styleForReading(node);
        return style ? style->value(IXStyle::FloatingTargetOffset) : PLPoint();
    }
    float floatingFrameWidth(IXNode* node) const
    {
        const auto style = m_document.styleSheet()->styleForReading(node);
        return style ? style->value(IXStyle::FloatingFrameWidth) : 0;
    }
    PLSize pictureSize(IXPictureNode& picture) const
    {
        const auto style = m_document.styleSheet()->styleForReading(&picture);
        return style ? style->value(IXStyle::PictureSize) : picture.imageSize();
    }
    QString floatingTag(IXNode& node, const char* kind) const
    {
        const PLPoint offset = floatingOffset(&node);
        return QStringLiteral("_IX_%1_%2_%3_%4_%5_10")
            .arg(node.uniqueId(), QLatin1String(kind))
            .arg(tagNumber(offset.x))
            .arg(tagNumber(offset.y))
            .arg(tagNumber(floatingFrameWidth(&node)));
    }

    // A text note's shape in its footer box, with its text.
    struct FooterNote {
        PLXMLElement shape;
        PLAttributedString text;
        PLRect box;
    };
    QList<PLXMLElement> footerItems(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, IXBranchNode& branch,
                                    bool pictureArea, double footerY, QList<FooterNote>& notes);
    // Notes whose text would run off the slide below their footer boxes, moved where the
    // slide's other shapes leave the most room, and shrunk only as far as they must be.
    void fitLongNotes(const PLXMLElement& tree, const IXPowerPointPackage::LayoutAreas& areas,
                      const QList<FooterNote>& notes) const;
    // The box of links below the body; when a slide has both links and connections, each box
    // takes one half of the width (side by side, so that neither hides the other).
    enum class Half { Whole, Left, Right };
    PLXMLElement linkBox(PLXMLNodeFactory& nodes, const IXPowerPointPackage::LayoutAreas& areas, Half half) const
    {
        PLRect area = areas.body.value_or(PLRect());
        if (half != Half::Whole) {
            area.size.width /= 2;
            if (half == Half::Right) area.origin.x += area.size.width;
        }
        return IXPowerPointShapes::hyperlinkTextBox(nodes, area);
    }
    void connections(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, PLXMLElement tree, IXBranchNode& branch,
                     const IXPowerPointPackage::LayoutAreas& areas, Half half);
    // False when the queue failed.
    bool notes(UTOfficePackagePart& slide, const QString& text);

    IXDocumentNode& m_document;
    const IXOptionSet& m_options;
    IXPowerPointPackage& m_run;
    const FloatingNodes& m_floating;
    // Branch uid -> the file name of its slide in this export.
    const QHash<QString, QString>& m_slideFiles;
    // The slides' and notes slides' bytes are made here.
    IXPowerPointPartQueue& m_parts;
    // EMU.
    PLSize m_slideSize;
};

QList<PLXMLElement> SlideWriter::footerItems(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, IXBranchNode& branch,
                                             bool pictureArea, double footerY, QList<FooterNote>& notes)
{
    QList<PLXMLElement> items;
    int column = 0;
    int row = 0;
    bool bodyTaken = !branch.branches().isEmpty();
    bool pictureTaken = pictureArea;
    const auto place = [&](PLXMLElement shape) {
        if (!shape) return;
        IXPowerPointShapes::setShapeRect(shape, IXPowerPointShapes::footerShapeRect(column, row, footerY, FooterDpi));
        items.append(shape);
        if (++column > 2) {
            column = 0;
            ++row;
        }
    };
    const auto nextIndex = [&] {
        if (!bodyTaken) return bodyTaken = true, 1;
        if (!pictureTaken) return pictureTaken = true, 2;
        return 3;
    };
    if (m_options.value(Keys::ExportTextNotes)) {
        for (const auto& note : branch.textnotes()) {
            if (!note->includeInExport()) continue;
            const PLAttributedString text = note->text();
            PLXMLElement shape = IXPowerPointShapes::textShape(nodes, text, false, QStringLiteral("Branch notes"),
                                                               QStringLiteral("body"), nextIndex(), true, &slide);
            if (shape)
                notes.append({shape, text, IXPowerPointShapes::footerShapeRect(column, row, footerY, FooterDpi)});
            place(shape);
        }
    }
    for (const auto& reference : branch.attachments()) {
        if (!reference->htmlShowAsButton() || !reference->includeInExport()) continue;
        QString target = reference->targetRef();
        if (target.startsWith(QLatin1String("file:"))) target = IXOfficeExportSupport::fileURL(target.mid(5));
        place(IXPowerPointShapes::buttonShape(nodes, slide, target, reference->title()));
    }
    if (m_options.value(Keys::ExportFloatingComments)) {
        for (const auto& comment : m_floating.comments.value(&branch)) {
            if (!comment->includeInExport()) continue;
            const QString text = comment->textString();
            place(IXPowerPointShapes::textShape(nodes, PLAttributedString(text.isEmpty() ? comment->title() : text), true,
                                                floatingTag(*comment, "Comment"), QStringLiteral("body"), nextIndex(),
                                                false, nullptr));
        }
    }
    return items;
}

void SlideWriter::connections(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, PLXMLElement tree,
                              IXBranchNode& branch, const IXPowerPointPackage::LayoutAreas& areas, Half half)
{
    if (branch.connections().isEmpty()) return;
    PLXMLElement box = linkBox(nodes, areas, half);
    PLXMLElement body = box.firstChildElement("p:txBody");
    if (!body) return;
    for (const auto& connection : branch.connections()) {
        const auto& related = connection->relatedLink();
        PLXMLElement paragraph;
        if (related && related->subtype() == IXReferenceNode::SubtypeFile) {
            const QString link = IXPowerPointExport::hyperlinkWithReferenceNode(*related);
            if (!link.isEmpty())
                paragraph = IXPowerPointShapes::hyperlinkParagraph(nodes, slide, link, connection->title(),
                                                                   IXReferenceNode::SubtypeFile);
        } else {
            const auto target = connection->targetNode();
            const QString file = target ? m_slideFiles.value(target->uniqueId()) : QString();
            if (file.isEmpty()) {
                connection->warning(IXWarningMessage(QStringLiteral("PowerPointExportBranchConnectionTargetNotFound"))
                                        .arg(connection->title()));
                continue;
            }
            paragraph = IXPowerPointShapes::internalHyperlinkParagraph(nodes, slide, file, connection->title());
        }
        if (paragraph) PLXMLNode(body).appendChild(paragraph);
    }
    if (body.firstChildElement("a:p")) PLXMLNode(tree).appendChild(box);
}

void SlideWriter::fitLongNotes(const PLXMLElement& tree, const IXPowerPointPackage::LayoutAreas& areas,
                               const QList<FooterNote>& notes) const
{
    // Past the export's own rules, silent on long notes: in its footer box a long note ran off
    // the slide, or shrank there past reading. Each with the scale it would shrink to there.
    QList<std::pair<const FooterNote*, int>> moved;
    for (const FooterNote& note : notes)
        if (const std::optional<int> inPlace = IXPowerPointTextFit::fontScale(
                note.text, note.box.width(), note.box.height(), m_slideSize.height - note.box.minY()))
            moved.append({&note, *inPlace});
    if (moved.isEmpty()) return;
    QList<PLRect> taken;
    for (PLXMLElement shape = tree.firstChildElement(); shape; shape = shape.nextSiblingElement()) {
        if (std::any_of(moved.cbegin(), moved.cend(), [&](const auto& note) { return note.first->shape == shape; }))
            continue;
        if (const std::optional<PLRect> rect = IXPowerPointNoteRoom::takenRect(shape, areas)) taken.append(*rect);
    }
    // The slide within the layouts' side margins.
    const double margin = areas.title ? std::clamp<double>(areas.title->minX(), 0, m_slideSize.width / 8) : 0;
    const PLRect slideArea(float(margin), 0, float(m_slideSize.width - 2 * margin), m_slideSize.height);
    for (const auto& [note, inPlace] : std::as_const(moved)) {
        // A slide crowded with shapes has no room worth the search.
        const std::optional<IXPowerPointNoteRoom::Placement> placement = taken.size() > MaximumShapesAroundNotes
            ? std::nullopt
            : IXPowerPointNoteRoom::bestPlacement(
                note->text, IXPowerPointNoteRoom::freeRectangles(slideArea, taken, MinimumNoteBox));
        if (!placement || placement->fontScale.value_or(100'000) <= inPlace) {
            IXPowerPointShapes::setFontScale(note->shape, inPlace);
            taken.append(note->box);
            continue;
        }
        IXPowerPointShapes::setShapeRect(note->shape, placement->box);
        if (placement->fontScale) IXPowerPointShapes::setFontScale(note->shape, *placement->fontScale);
        taken.append(placement->box);
    }
}

bool SlideWriter::notes(UTOfficePackagePart& slide, const QString& text)
{
    UTOfficePackagePart* notes
        = IXPowerPointPackage::relatedPartOfType(slide, UTOfficeConstants::RelationshipType_PPT_NotesSlide);
    std::optional<QByteArray> bytes = notes ? notes->data() : std::nullopt;
    if (!bytes) return true;
    // Filled in on a worker thread, in a tree of its own gone once the part holds its bytes:
    // kept in the part (as its XML document) for each slide with notes, the trees held
    // hundreds of megabytes at the end.
    return m_parts.add(*notes, [bytes = std::move(*bytes), text]() -> std::optional<QByteArray> {
        const PLXMLDocument xml = PLXMLDocument::fromData(bytes);
        if (!xml) return std::nullopt;
        // The last run text of the notes' shapes takes the notes.
        PLXMLElement last;
        const PLXMLElement tree = xml.rootElement().firstChildElement("p:cSld").firstChildElement("p:spTree");
        for (PLXMLElement shape = tree.firstChildElement("p:sp"); shape; shape = shape.nextSiblingElement("p:sp"))
            for (PLXMLElement paragraph = shape.firstChildElement("p:txBody").firstChildElement("a:p"); paragraph;
                 paragraph = paragraph.nextSiblingElement("a:p"))
                for (PLXMLElement run = paragraph.firstChildElement("a:r"); run; run = run.nextSiblingElement("a:r"))
                    if (PLXMLElement t = run.lastChildElement("a:t")) last = t;
        if (!last) return std::nullopt;
        last.setText(text);
        return xml.xmlData(PLXMLDocument::Format::Compact);
    });
}

bool SlideWriter::writeSlide(PLXMLDocument taken, IXBranchNode* branch, UTOfficePackagePart& pictureLayout,
                             UTOfficePackagePart& textLayout, PLError* error)
{
    // d. What the slide holds decides its layout.
    Attachments attachments;
    std::shared_ptr<IXPictureNode> branchPicture;
    QList<std::shared_ptr<IXPictureNode>> floatingPictures;
    if (branch) {
        attachments = IXPowerPointExport::attachmentsForBranchNode(*branch, m_options);
        if (m_options.value(Keys::ExportBranchPictures) == 2 && branch->picture()
            && !branch->picture()->image().isNull())
            branchPicture = branch->picture();
        if (m_options.value(Keys::ExportFloatingPictures)) floatingPictures = m_floating.pictures.value(branch);
    }
    const bool pictureArea = branchPicture || !floatingPictures.isEmpty() || !attachments.images.isEmpty()
        || !attachments.videos.isEmpty();
    UTOfficePackagePart& layout = pictureArea ? pictureLayout : textLayout;
    const IXPowerPointPackage::LayoutAreas areas = m_run.layoutAreas(layout);
    const PLRect pictures = areas.picture.value_or(PLRect());

    // f. The slide's document, added as a slide; handed to the job that writes it out, which
    // frees it.
    auto written = std::make_shared<PLXMLDocument>(std::move(taken));
    PLXMLDocument& document = *written;
    UTOfficePackagePart* slide = document ? m_run.addSlide(QByteArray(), layout, error) : nullptr;
    if (!slide) {
        if (!document) PLSetError(error, exportError(QStringLiteral("The style sheet wrote a slide that does not parse.")));
        return false;
    }
    // Gone before the tree is handed to a worker thread.
    std::optional<PLXMLNodeFactory> factory;
    PLXMLNodeFactory& nodes = factory.emplace(document);
    PLXMLElement tree = document.rootElement().firstChildElement("p:cSld").firstChildElement("p:spTree");
    PLXMLElement footer = tree.firstChildElement("slideFooterPlaceholder");
    QList<FooterNote> footerNotes;

    if (branch) {
        // g-h. Footer items where the style sheet left their place.
        const QList<PLXMLElement> items
            = footerItems(nodes, *slide, *branch, pictureArea, areas.footer ? areas.footer->minY() : 0, footerNotes);
        for (const PLXMLElement& item : items) {
            if (footer)
                PLXMLNode(footer).insertBefore(item);
            else
                PLXMLNode(tree).appendChild(item);
        }
    }
    if (footer) footer.remove();
    if (branch) {
        // i. Links below the body.
        const bool both = !attachments.hyperlinks.isEmpty() && !branch->connections().isEmpty();
        // Made for the first link: most slides have none, and a box costs a parsed template.
        PLXMLElement box;
        PLXMLElement body;
        for (const auto& reference : std::as_const(attachments.hyperlinks)) {
            const QString link = IXPowerPointExport::hyperlinkWithReferenceNode(*reference);
            if (link.isEmpty()) continue;
            if (!box) {
                box = linkBox(nodes, areas, both ? Half::Left : Half::Whole);
                body = box.firstChildElement("p:txBody");
            }
            if (!body) continue;
            if (PLXMLElement paragraph = IXPowerPointShapes::hyperlinkParagraph(nodes, *slide, link, reference->title(),
                                                                                 reference->subtype()))
                PLXMLNode(body).appendChild(paragraph);
        }
        if (body.firstChildElement("a:p")) PLXMLNode(tree).appendChild(box);
        // j. Connections as jumps to the slides written.
        connections(nodes, *slide, tree, *branch, areas, both ? Half::Right : Half::Whole);
        // l-m. The branch's and the floating pictures.
        const auto append = [&](PLXMLElement shape) {
            if (shape) PLXMLNode(tree).appendChild(shape);
        };
        if (branchPicture) {
            const PLSize size = pictureSize(*branchPicture);
            append(pictureShape(nodes, *slide, branchPicture->image(),
                                QStringLiteral("_IX_%1_branch_%2_%3")
                                    .arg(branchPicture->uniqueId())
                                    .arg(tagNumber(size.width))
                                    .arg(tagNumber(size.height)),
                                QStringLiteral("Branch image"), pictures));
        }
        for (const auto& picture : std::as_const(floatingPictures))
            append(pictureShape(nodes, *slide, picture->image(), floatingTag(*picture, "floating"), picture->title(),
                                pictures));
        // n. Attached pictures.
        for (const auto& node : std::as_const(attachments.images)) {
            if (const auto picture = std::dynamic_pointer_cast<IXPictureNode>(node)) {
                append(pictureShape(nodes, *slide, picture->image(), picture->title(), QStringLiteral("_IX_Attachment"),
                                    pictures));
                continue;
            }
            const auto reference = std::static_pointer_cast<IXReferenceNode>(node);
            const std::optional<QByteArray> data = reference->targetData();
            const QImage image = data ? PLImage::decodedImage(*data) : QImage();
            const PLXMLElement shape = image.isNull() ? PLXMLElement()
                                                      : pictureShape(nodes, *slide, image, reference->title(),
                                                                     QStringLiteral("_IX_Attachment"), pictures);
            if (!shape)
                reference->warning(IXWarningMessage(QStringLiteral("PowerPointExportAttachedPictureNotFound"))
                                       .arg(reference->targetValue().text()));
            append(shape);
        }
        // o. Attached videos, linked to their files with a poster.
        for (const auto& reference : std::as_const(attachments.videos)) {
            const QString path = reference->locateFileWithPath(reference->targetValue().text());
            if (path.isEmpty() || !QFileInfo(path).isFile()) {
                reference->warning(IXWarningMessage(QStringLiteral("PowerPointExportAttachedVideoNotFound")).arg(path));
                continue;
            }
            std::optional<UTOfficePackageRelationship> video;
            std::optional<UTOfficePackageRelationship> preview;
            UTOfficePackagePart* poster = UTOfficeUtility::addVideoPart(*slide, path, ContentFolder, &video, &preview);
            if (!poster || !video || !preview) continue;
            const QImage posterImage = PLImage::decodedImage(poster->data().value_or(QByteArray()));
            append(IXPowerPointShapes::videoShape(nodes, video->relationshipID(), preview->relationshipID(),
                                                  posterImage.size(), reference->title(),
                                                  QStringLiteral("_IX_Attachment"), pictures));
        }
    }
    // Long notes take what room the other shapes leave.
    fitLongNotes(tree, areas, footerNotes);
    // k. The slide's bytes, once, written on a worker thread.
    factory.reset();
    bool queued = m_parts.add(*slide, [written = std::move(written)] {
        return std::optional(written->xmlData(PLXMLDocument::Format::Compact));
    });
    // p. Speaker notes.
    if (queued && branch && branch->comment()) {
        const QString text = branch->comment()->title();
        if (!text.isEmpty()) queued = notes(*slide, text);
    }
    if (!queued) PLSetError(error, outOfMemoryError());
    return queued;
}
}  // namespace

QString IXPowerPointExport::defaultTemplateFile()
{
    return QStringLiteral("Blank.pptx");
}

QString IXPowerPointExport::templatePath(const QVariantMap& dictionary, PLError* error)
{
    const IXOptionSet options(dictionary);
    return IXOfficeExportSupport::templatePath(
        options.value(Keys::UseCustomTemplate), options.value(Keys::CustomTemplateFile),
        options.value(Keys::TemplateFile), IXOfficeExportTemplates::powerPointExportTemplates(), defaultTemplateFile(),
        ErrorDomain, QStringLiteral("Failed to open PowerPoint template file"), error);
}

QVariantMap& IXPowerPointExport::exportOptions(IXDocumentNode& document)
{
    QVariantMap& options = document.packageParts().optionsForName(QStringLiteral("export.powerpoint"));
    Keys::fillIfEmpty(options);
    return options;
}

QString IXPowerPointExport::hyperlinkWithReferenceNode(const IXReferenceNode& reference)
{
    const IXTargetValue value = reference.targetValue();
    switch (reference.targetLocation()) {
    case IXReferenceNode::LocationWeb:
        // A link typed with spaces or quotes resolves to nothing, strictly read; it still leads
        // somewhere once they are escaped.
        if (value.isNull()) return QUrl(reference.targetRef(), QUrl::TolerantMode).toString(QUrl::FullyEncoded);
        return value.url().toString(QUrl::FullyEncoded);
    case IXReferenceNode::LocationMail:
        return value.text().contains(QLatin1Char(':')) ? value.text() : QStringLiteral("mailto:") + value.text();
    case IXReferenceNode::LocationFile: {
        const QString path = IXOfficeExportSupport::percentEscaped(value.text());
        if (path.isEmpty()) return QString();
        return path.contains(QLatin1Char(':')) ? path : IXOfficeExportSupport::fileURL(path);
    }
    default:
        return QString();
    }
}

IXPowerPointExport::Attachments IXPowerPointExport::attachmentsForBranchNode(IXBranchNode& branch,
                                                                             const IXOptionSet& options)
{
    Attachments sorted;
    const auto byMethod = [](int method, const std::shared_ptr<IXReferenceNode>& reference, auto& placed,
                             QList<std::shared_ptr<IXReferenceNode>>& links) {
        if (method == 0) return;
        if (method == 2)
            placed.append(reference);
        else
            links.append(reference);
    };
    // The branch picture as the first attachment: placed, or nothing (a picture has no link).
    if (options.value(Keys::ExportBranchPictures) == 1 && branch.picture()
        && options.value(Keys::PictureExportMethod) == 2)
        sorted.images.append(branch.picture());
    for (const auto& reference : branch.attachments()) {
        if (reference->htmlShowAsButton() || !reference->includeInExport()) continue;
        const int subtype = reference->subtype();
        if (subtype == IXReferenceNode::SubtypePicture) {
            QList<std::shared_ptr<IXNode>> images;
            byMethod(options.value(Keys::PictureExportMethod), reference, images, sorted.hyperlinks);
            sorted.images += images;
        } else if (subtype == IXReferenceNode::SubtypeVideo) {
            byMethod(options.value(Keys::VideoExportMethod), reference, sorted.videos, sorted.hyperlinks);
        } else if ((subtype <= IXReferenceNode::SubtypeMail && subtype >= 0 && options.value(Keys::IncludeHyperlinks))
                   || (subtype == IXReferenceNode::SubtypeText && options.value(Keys::IncludeTextFiles))
                   || (subtype == IXReferenceNode::SubtypeSound && options.value(Keys::IncludeSoundFiles))
                   || (subtype == IXReferenceNode::SubtypeFlash && options.value(Keys::IncludeFlashFiles))) {
            sorted.hyperlinks.append(reference);
        }
    }
    return sorted;
}

std::optional<QByteArray> IXPowerPointExport::exportToPowerPoint(IXDocumentNode& document,
                                                                 const std::shared_ptr<IXBranchNode>& branch,
                                                                 const QVariantMap& dictionary,
                                                                 const MapPicture& mapPicture,
                                                                 const UTProgress& progress, PLError* error)
{
    QByteArray bytes;
    const auto write = [&bytes](UTOfficePackage& package, PLError* failure, const UTProgress& told) {
        bytes = package.getZipData(failure, told, UTOfficePackage::PartBytes::HandedOver);
        return !bytes.isEmpty();
    };
    if (!writePresentation(document, branch, dictionary, mapPicture, progress, error, write)) return std::nullopt;
    UTProgressReport::report(progress, QStringLiteral("Done"), 1.0);
    return bytes;
}

bool IXPowerPointExport::exportToPowerPoint(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                                            const QVariantMap& dictionary, const MapPicture& mapPicture,
                                            QIODevice& device, const UTProgress& progress, PLError* error)
{
    const auto write = [&device](UTOfficePackage& package, PLError* failure, const UTProgress& told) {
        return package.writeZipData(device, failure, told, UTOfficePackage::PartBytes::HandedOver);
    };
    if (!writePresentation(document, branch, dictionary, mapPicture, progress, error, write)) return false;
    UTProgressReport::report(progress, QStringLiteral("Done"), 1.0);
    return true;
}

bool IXPowerPointExport::writePresentation(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                                           const QVariantMap& dictionary, const MapPicture& mapPicture,
                                           const UTProgress& progress, PLError* error, const Writer& write)
{
    const IXOptionSet options(dictionary);
    const auto cancelled = [&] {
        PLSetError(error, UTProgressReport::cancelledError());
        return false;
    };
    if (!branch || !document.branchForId(branch->uniqueId())) {
        PLSetError(error, exportError(QStringLiteral("There is no branch to export.")));
        return false;
    }
    // 2. The template, opened before anything is added to it.
    const QString path = templatePath(dictionary, error);
    if (path.isEmpty()) return false;
    PLError packageError;
    std::unique_ptr<UTOfficePackage> package = UTOfficePackage::fromFilePath(path, &packageError);
    std::optional<IXPowerPointPackage> run;
    if (package) run.emplace(*package);
    UTOfficePackagePart* master = run ? run->slideMaster() : nullptr;
    UTOfficePackagePart* presentation = run ? run->presentationPart() : nullptr;
    if (!master || !presentation || !presentation->XMLPartDocument() || !master->XMLPartDocument()) {
        PLSetError(error,
                   IXOfficeExportSupport::templateError(
                       ErrorDomain, QStringLiteral("Failed to open PowerPoint template file"), path, packageError));
        return false;
    }
    // 3-4. Resources, all read before the work starts.
    const QByteArray sheetData = resource(QStringLiteral("ix_to_powerpointxml.xsl"), false, error);
    const QByteArray pictureLayoutXML = resource(QStringLiteral("IXPPTLayout2.xml"), true, error);
    const QByteArray textLayoutXML = resource(QStringLiteral("IXPPTLayout4.xml"), true, error);
    const QByteArray mapLayoutXML = options.value(Keys::ExportMapView)
        ? resource(QStringLiteral("IXPPTLayout5.xml"), true, error)
        : QByteArray("-");
    const QByteArray mapSlideXML = options.value(Keys::ExportMapView)
        ? resource(QStringLiteral("PPTEmptySlideTemplate.xml"), true, error)
        : QByteArray("-");
    if (sheetData.isEmpty() || pictureLayoutXML.isEmpty() || textLayoutXML.isEmpty() || mapLayoutXML.isEmpty()
        || mapSlideXML.isEmpty())
        return false;
    const auto sheet = PLXSLTStyleSheet::fromData(sheetData, error);
    if (!sheet) return false;
    UTOfficePackagePart* pictureLayout = run->addLayout(pictureLayoutXML, *master, error);
    UTOfficePackagePart* textLayout = pictureLayout ? run->addLayout(textLayoutXML, *master, error) : nullptr;
    UTOfficePackagePart* mapLayout
        = textLayout && options.value(Keys::ExportMapView) ? run->addLayout(mapLayoutXML, *master, error) : nullptr;
    if (!textLayout || (options.value(Keys::ExportMapView) && !mapLayout)) return false;

    // 1. The map's XML through the style sheet in parts on a worker thread, the map picture
    // drawn meanwhile. The map picture and the wait for the slides' names are reported at a
    // pace, so that Cancel is answered during them (the first ask reports).
    UTPacedProgress converting(progress, QStringLiteral("Converting the map"), 0.02);
    if (!converting.goOn()) return cancelled();
    IXOfficeExportSupport::giveIds(document, branch);
    PLXMLDocument mapXML;
    {
        // Written at the pace of the reports, so that Cancel is answered while a large map is.
        const IXXMLWritingWatch watch(converting.question());
        mapXML = document.XMLDocument();
        if (watch.stopped()) return cancelled();
    }
    IXOfficeExportSupport::writeDefaultTitles(document, mapXML);
    // Every slide's name first: the slide files that jumps name are known before any slide is written.
    std::vector<SlideName> slides = slideNames(document, mapXML, branch, options);
    std::vector<PLXMLElement> subBranchElements;
    for (PLXMLElement child = rootElement(mapXML, branch->uniqueId()).firstChildElement("branch"); child;
         child = child.nextSiblingElement("branch"))
        subBranchElements.push_back(child);
    // Each slide on one line and with the namespaces it uses, before it is taken.
    const auto prepare = [](PLXMLElement slide) {
        putTitleAndBulletsOnOneLine(slide);
        PLXMLNode(slide).declareNamespace("a", "http://schemas.openxmlformats.org/drawingml/2006/main");
        PLXMLNode(slide).declareNamespace("r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        PLXMLNode(slide).declareNamespace("p", "http://schemas.openxmlformats.org/presentationml/2006/main");
    };
    IXPowerPointSlideParts converted(sheet, std::move(mapXML), sheetRuns(*branch, subBranchElements, options), prepare);
    QImage mapImage;
    if (options.value(Keys::ExportMapView) && mapPicture)
        mapImage = mapPicture(branch, PLSize(1920, 1080), converting.question());
    if (converting.isStopped()) return cancelled();
    if (!UTProgressReport::report(progress, QStringLiteral("Converting the map"), 0.1)) return cancelled();

    // Slides are written out on worker threads while the next ones are made.
    IXPowerPointPartQueue parts;
    std::future<QByteArray> mapPNG;
    UTOfficePackagePart* mapPicturePart = nullptr;
    // 4. The map slide first.
    if (options.value(Keys::ExportMapView)) {
        UTOfficePackagePart* slide = run->addSlide(QByteArray(), *mapLayout, error);
        if (!slide) return false;
        PLXMLDocument xml = PLXMLDocument::fromData(mapSlideXML);
        PLXMLNodeFactory nodes(xml);
        PLXMLElement tree = xml.rootElement().firstChildElement("p:cSld").firstChildElement("p:spTree");
        PLXMLNode(tree).appendChild(IXPowerPointShapes::textShape(nodes, PLAttributedString(oneLine(branch->title())),
                                                                  true, QStringLiteral("Map preview title"),
                                                                  QStringLiteral("title"), 1, false, nullptr));
        if (!mapImage.isNull()) {
            // Its PNG is written on a thread of its own while the slides are made (it takes as
            // long as hundreds of them); its part is made here, in its place, and gets the bytes
            // once they are written.
            mapPNG = PLWorkers::async([mapImage] { return UTOfficeUtility::pngData(mapImage); });
            std::optional<UTOfficePackageRelationship> relationship;
            mapPicturePart = UTOfficeUtility::addPNGPart(*slide, QByteArray(), ContentFolder, &relationship);
            PLXMLNode(tree).appendChild(IXPowerPointShapes::imageShape(
                nodes, relationship->relationshipID(), mapImage.size(), QStringLiteral("IX__map__preview"),
                QStringLiteral("Map preview"), run->layoutAreas(*mapLayout).picture.value_or(PLRect())));
        }
        slide->setData(xml.xmlData(PLXMLDocument::Format::Compact));
    }

    // 5. The slides of the exported branches, numbered on from the template's.
    qsizetype slideCount = 0;
    QHash<QString, QString> slideFiles;
    slideFiles.reserve(qsizetype(slides.size()));
    int number = package->nextPartNumber(UTOfficeConstants::ContentType_Presentationml_Slide, QStringLiteral("slide"),
                                         QStringLiteral("xml"));
    for (const SlideName& slide : slides) {
        if (!slide.written) continue;
        if (slide.branch)
            slideFiles.insert(slide.name.mid(1, slide.name.size() - 2), QStringLiteral("slide%1.xml").arg(number));
        ++number;
        ++slideCount;
    }
    const FloatingNodes floating = floatingNodes(document);
    SlideWriter writer(document, options, *run, floating, slideFiles, parts);
    size_t next = 0;
    qsizetype done = 0;
    QString label = QStringLiteral("Converting the map");
    double fraction = 0.1;
    for (;;) {
        UTPacedProgress waiting(progress, label, fraction);
        std::optional<IXPowerPointSlideParts::Slides> part = converted.next(waiting.question(), error);
        if (waiting.isStopped()) return cancelled();
        if (!part) break;
        for (IXPowerPointSlideParts::Slide& made : *part) {
            // The parts' slides are those the names listed, in their order.
            if (next >= slides.size() || made.name != slides[next].name) return outOfOrder(error);
            const SlideName& slide = slides[next++];
            if (!slide.written) continue;
            if (!writer.writeSlide(std::move(made.document), slide.branch, *pictureLayout, *textLayout, error))
                return false;
            ++done;
            label = QStringLiteral("Slide %1 of %2").arg(done).arg(slideCount);
            fraction = 0.1 + 0.8 * double(done) / double(slideCount);
            if (!UTProgressReport::report(progress, label, fraction)) return cancelled();
        }
    }
    if (!converted.finished()) return false;
    if (next != slides.size()) return outOfOrder(error);

    if (!parts.finish()) {
        PLSetError(error, SlideWriter::outOfMemoryError());
        return false;
    }
    if (mapPicturePart) {
        const QByteArray png = mapPNG.get();
        if (png.isEmpty()) {
            PLSetError(error, exportError(QStringLiteral("The map picture could not be written.")));
            return false;
        }
        mapPicturePart->setData(png);
    }

    // 6. Properties and bytes.
    run->finish();
    UTOfficeUtility::updateDocPropsWithDocument(*package, document);
    if (!UTProgressReport::report(progress, QStringLiteral("Writing the presentation"), 0.9)) return cancelled();
    const bool written
        = write(*package, error, UTProgressReport::part(progress, 0.9, 1, QStringLiteral("Writing the presentation")));
    if (!written) {
        if (error && error->localizedDescription().isEmpty())
            PLSetError(error, exportError(QStringLiteral("The presentation could not be written.")));
        return false;
    }
    // Its hundreds of thousands of parts and entries are freed on another thread: here they
    // held "Done" back most of a second.
    run.reset();
    PLBackgroundRelease::release(std::move(package));
    return true;
}
