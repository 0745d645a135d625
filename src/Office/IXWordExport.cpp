/*
 * Turns a branch of the map into the bytes of a Word document. The map's XML goes through an XSLT
 * style sheet, whose result is moved into the body of a template package in front of the
 * template's own content. The sheet can't reach pictures, notes or comments held by the document
 * model, so it leaves placeholders carrying a uid; one pass collects them, and the exporter looks
 * up the uids and puts real WordprocessingML in their place. The steps share the parsed trees of
 * the main and styles parts, and these must be stored back into their parts before the package is
 * zipped. Cancelling is checked between stages and ends the work with an error and no bytes.
 */
#include "Office/IXWordExport.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentModel/IXXMLWritingWatch.h"
#include "Office/IXIEOffice.h"
#include "Office/IXOfficeExportSupport.h"
#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXOfficeResources.h"
#include "Office/IXWordContents.h"
#include "Office/IXWordDocument.h"
#include "Office/IXWordElements.h"
#include "Office/IXWordExportOptions.h"
#include "Office/IXWordNoteWriter.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficeUtility.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/XML/PLXMLNodeFactory.h"
#include "Platform/XML/PLXSLTStyleSheet.h"
#include "Utilities/UTPacedProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
const QString ErrorDomain = QStringLiteral("IXWordExport");
const QString ContentFolder = QStringLiteral("word");

// Errors made here share code 1, so only the failure reason tells them apart.
PLError exportError(const QString& reason)
{
    return PLError(ErrorDomain, 1, {{PLError::FailureReasonKey, reason}});
}

// Joins a kind, four numbers and a uid into a bookmark name, so that size and offset travel with
// the object: "img_br", width, height, 0, 0, uid for a branch picture. The uid is filled in last,
// so a percent sequence inside it is not taken for another placeholder.
QString tag(const QString& prefix, double a, double b, double c, double d, const QString& uid)
{
    return QStringLiteral("%1_%2_%3_%4_%5_%6")
        .arg(prefix)
        .arg(IXOfficeExportSupport::tagNumber(a))
        .arg(IXOfficeExportSupport::tagNumber(b))
        .arg(IXOfficeExportSupport::tagNumber(c))
        .arg(IXOfficeExportSupport::tagNumber(d))
        .arg(uid);
}

// Style sheet parameters are passed as text, so switches travel as these two words.
QString flag(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

// The placeholders and markers the style sheet left in the body, and its own bookmarks, found
// in one pass.
struct BodyMarks {
    // Handles to elements still standing in the body. They are gathered before the first
    // replacement, so the handlers don't walk a tree that is changing under them.
    QList<PLXMLElement> images, notes, comments, floatingComments, floatingPictures, connections, hyperlinks,
        attachedImages, bookmarkStarts, bookmarkEnds;
};

// Looks at two levels: the body's direct children, and the direct children of its paragraphs. A
// marker nested deeper, in a table cell for instance, is not found. The template's own content is
// walked too, because it already shares the body with the converted map.
BodyMarks collectMarks(const PLXMLElement& body)
{
    BodyMarks marks;
    const std::pair<QByteArrayView, QList<PLXMLElement>*> kinds[] = {
        {"branchImagePlaceHolder", &marks.images},           {"branchNotePlaceHolder", &marks.notes},
        {"floatingCommentMarker", &marks.floatingComments},  {"floatingPictureMarker", &marks.floatingPictures},
        {"branchConnectionMarker", &marks.connections},      {"hyperlinkPlaceholder", &marks.hyperlinks},
        {"attachedImagePlaceholder", &marks.attachedImages},
    };
    for (PLXMLElement child = body.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasName("w:p")) {
            for (PLXMLElement inner = child.firstChildElement(); inner; inner = inner.nextSiblingElement()) {
                // The "!!!" prefix tells the style sheet's bookmarks from those with ids of their
                // own, such as the template's or the map picture's, which must keep their numbers.
                const bool start = inner.hasName("w:bookmarkStart");
                if ((start || inner.hasName("w:bookmarkEnd"))
                    && inner.attribute("w:id").startsWith(QLatin1String("!!!")))
                    (start ? marks.bookmarkStarts : marks.bookmarkEnds).append(inner);
                // A comment marker sits in the run properties (w:p/w:r/w:rPr), so it is reached
                // through the run; one marker per run is taken.
                if (inner.hasName("w:r"))
                    if (PLXMLElement marker = inner.firstChildElement("w:rPr").firstChildElement("branchCommentMarker"))
                        marks.comments.append(marker);
            }
            // A paragraph can't itself be a placeholder, so the name comparisons are skipped for
            // it.
            continue;
        }
        for (const auto& [name, list] : kinds) {
            if (child.hasName(name)) list->append(child);
        }
    }
    return marks;
}

// Puts the replacement where the placeholder stood (nothing when there is none).
void replace(PLXMLElement placeholder, PLXMLElement replacement)
{
    // The placeholder marks the position, so the replacement goes in before it is removed. With a
    // null replacement the placeholder just disappears, which is how the callers drop a picture
    // that could not be made.
    if (replacement) PLXMLNode(placeholder).insertBefore(replacement);
    placeholder.remove();
}

// The pictures' limits: the map picture at 96 dpi in 17 x 20 cm and 91 cm², the others at
// 220 dpi in 10 x 10 cm and 8 cm².
struct PictureLimits {
    // The resolution is used for the conversion to pixels here and again when the paragraph is
    // sized, so the box and area (both in pixels) hold only together with this dpi.
    float dpi;
    PLSize box;
    double area;
};
// 17 cm at 96 dpi is about 643 pixels and 20 cm about 756. The area of 91 cm² is far below the 340
// cm² of the box, so for an upright picture the area is often the tighter limit.
const PictureLimits MapLimits {96, IXIEOffice::sizePixelFromSizeSm(PLSize(17, 20), 96),
                               IXIEOffice::areaPixelFromAreaSm(91, 96)};
const PictureLimits ObjectLimits {220, IXIEOffice::sizePixelFromSizeSm(PLSize(10, 10), 220),
                                  IXIEOffice::areaPixelFromAreaSm(8, 220)};

using Keys = IXWordExportOptions;

// Fills the placeholders of one export. It keeps references to the document, package, part and
// node factory, so it must not outlive them.
class Exporter {
public:
    // The main document part is dereferenced without a check, so the caller must have made sure
    // that the package has one, as writeDocument does before it builds this object.
    Exporter(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch, const IXOptionSet& options,
             UTOfficePackage& package, PLXMLNodeFactory& nodes, PLXMLElement body)
        : m_document(document)
        , m_branch(branch)
        , m_displayNameOfObjects(options.value(Keys::DisplayNameOfObjects))
        , m_package(package)
        , m_documentPart(*IXWordDocument::wordDocumentPart(package))
        , m_xml(nodes)
        , m_body(body)
    {
    }

    // An image paragraph of a picture stored as a new part, or null.
    PLXMLElement pictureParagraph(const QImage& image, const QString& description, const PictureLimits& limits,
                                  const std::function<QString(const QString& relationshipId)>& bookmarkName)
    {
        // A null image gives a null paragraph and adds no part to the package.
        if (image.isNull()) return PLXMLElement();
        std::optional<UTOfficePackageRelationship> relationship;
        UTOfficePackagePart* part = UTOfficeUtility::addImagePart(m_documentPart, image, ContentFolder, &relationship);
        if (!part || !relationship) return PLXMLElement();
        // Takes what follows the last slash: "/word/media/image3.png" gives "image3.png". Without
        // a slash lastIndexOf gives -1, and the whole path is kept.
        const QString fileName = part->partPath().mid(part->partPath().lastIndexOf(QLatin1Char('/')) + 1);
        // The bookmark name comes from a callback because some names contain the relationship id,
        // which is known only once the image part has been added.
        return IXWordElements::imageParagraph(m_xml, relationship->relationshipID(), description, fileName,
                                              image.size(), limits.area, limits.box,
                                              bookmarkName(relationship->relationshipID()), limits.dpi);
    }

    // Whether the node is the exported branch, below it or owned by one of those.
    bool inExport(const std::shared_ptr<IXNode>& node) const
    {
        // Climbs from the node to the nearest branch, which is the node itself if it is one. A
        // null node, or one with no branch above it, ends with a null pointer and counts as
        // outside the export.
        IXNode* at = node.get();
        while (at && !at->isBranch()) at = at->parentNode();
        const auto* branch = static_cast<IXBranchNode*>(at);
        return branch && (branch == m_branch.get() || branch->isSubbranchOf(m_branch.get()));
    }

    // An object without a readable style gets a default point, so its tag can still be built.
    PLPoint floatingOffset(const std::shared_ptr<IXNode>& node)
    {
        const auto style = m_document.styleSheet()->styleForReading(node.get());
        return style ? style->value(IXStyle::FloatingTargetOffset) : PLPoint();
    }

    void branchPictures(const QList<PLXMLElement>& placeholders)
    {
        // A uid that finds no branch, a branch outside the export and a branch without a picture
        // all leave the paragraph null, and the placeholder is then removed with nothing in its
        // place.
        for (PLXMLElement placeholder : placeholders) {
            const auto branch
                = std::dynamic_pointer_cast<IXBranchNode>(m_document.branchForId(placeholder.attribute("uid")));
            PLXMLElement paragraph;
            if (branch && inExport(branch) && branch->picture()) {
                const auto& picture = branch->picture();
                // This is the size the picture has in the map, recorded in the bookmark name. The
                // size shown in Word is worked out separately from the image's pixels and the
                // limits.
                const PLSize size = picture->imageSize();
                paragraph = pictureParagraph(picture->image(), QStringLiteral("Image for branch ") + branch->title(),
                                             ObjectLimits, [&](const QString&) {
                                                 return tag(QStringLiteral("img_br"), size.width, size.height, 0, 0,
                                                            picture->uniqueId());
                                             });
            }
            replace(placeholder, paragraph);
        }
    }

    void textNotes(const QList<PLXMLElement>& placeholders)
    {
        // One writer serves all the notes and is finished once after the last. It calls back for
        // each picture attachment it wants as a paragraph; those pictures get the same limits as
        // branch pictures.
        IXWordNoteWriter notes(m_package, m_documentPart, m_xml,
                               [this](const PLTextAttachment& attachment, const QString& bookmarkStart) {
                                   return pictureParagraph(attachment.image(), attachment.fileName(), ObjectLimits,
                                                           [&](const QString& relationshipId) {
                                                               // The relationship id tells apart several pictures
                                                               // of one note, which may share the same bookmark
                                                               // start: "n" and "rId5" give "n_rId5".
                                                               return bookmarkStart + QLatin1Char('_') + relationshipId;
                                                           });
                               });
        for (PLXMLElement placeholder : placeholders) {
            const auto note
                = std::dynamic_pointer_cast<IXCommentNode>(m_document.nodeForId(placeholder.attribute("uid")));
            // Anything but a note has no place in the body.
            if (note && note->type() == 1 && note->isTextNote() && inExport(note))
                for (const PLXMLNode& block : notes.noteBlocks(note->text(), note->uniqueId()))
                    PLXMLNode(placeholder).insertBefore(block);
            // The blocks were inserted directly in front of the placeholder one by one, so each
            // landed behind the one before and their order is kept. The placeholder goes last
            // because it held the place.
            placeholder.remove();
        }
        notes.finish();
    }

    void branchComments(const QList<PLXMLElement>& markers)
    {
        // Without markers the comments part is not even requested.
        if (markers.isEmpty()) return;
        UTOfficePackagePart* comments = IXWordDocument::wordCommentsPart(m_package);
        for (PLXMLElement marker : markers) {
            // The ancestors are read first, since the marker has no parent to ask once it is
            // removed.
            const PLXMLElement properties = marker.parent();
            PLXMLElement run = properties.parent();
            PLXMLElement paragraph = run.parent();
            if (comments && paragraph) {
                // The range start, the range end and the reference run must carry the id of the
                // stored comment, or Word can't tie them together. The range opens before the
                // marked run and closes at the end of the paragraph, so the comment covers
                // everything from that run on.
                const int id = IXWordDocument::addComment(*comments, marker.attribute("title"));
                PLXMLNode(run).insertBefore(IXWordElements::commentRangeStart(m_xml, id));
                PLXMLNode(paragraph).appendChild(IXWordElements::commentRangeEnd(m_xml, id));
                PLXMLNode(paragraph).appendChild(IXWordElements::commentReferenceRun(m_xml, id));
            }
            // The marker is no WordprocessingML element, so it goes even when no comment could be
            // added. Run properties that held nothing else would be left empty and are removed
            // too.
            marker.remove();
            if (properties && PLXMLNode(properties).childCount() == 0) PLXMLElement(properties).remove();
        }
        // Stored once after the loop, as the comments were added to the parsed tree. writeDocument
        // stores only the main and styles parts.
        if (comments) comments->storeXMLPartDocument();
    }

    void floatingComments(const QList<PLXMLElement>& markers)
    {
        for (PLXMLElement marker : markers) {
            const auto comment
                = std::dynamic_pointer_cast<IXCommentNode>(m_document.commentForId(marker.attribute("uid")));
            // Left out of exports by the user (a free comment never gets a marker).
            if (!comment || !comment->includeInExport()) {
                marker.remove();
                continue;
            }
            // The same id has to stand on the bookmark's start and end; it is what pairs them.
            const int id = IXIEOffice::generateBookmarkId();
            const PLPoint offset = floatingOffset(comment);
            // A comment has no picture size, so the first two numbers are 0 and the offset takes
            // the last two.
            const QString name = tag(QStringLiteral("cmt_fl"), 0, 0, offset.x, offset.y, comment->uniqueId());
            PLXMLNode at(marker);
            // The empty paragraph sets the comment's text apart from what precedes it. Everything
            // is inserted in front of the marker, so the calls below run in document order.
            at.insertBefore(IXWordElements::paragraph(m_xml, QString(), {}));
            at.insertBefore(IXWordElements::paragraph(
                m_xml, QString(),
                {IXWordElements::bookmarkStart(m_xml, id, name),
                 IXWordElements::run(m_xml, IXWordElements::text(m_xml, marker.attribute("title")))}));
            // The end stands in the body behind the paragraph, not inside it, so the bookmark
            // spans the whole paragraph.
            at.insertBefore(IXWordElements::bookmarkEnd(m_xml, id));
            marker.remove();
        }
    }

    void floatingPictures(const QList<PLXMLElement>& markers)
    {
        for (PLXMLElement marker : markers) {
            const auto picture
                = std::dynamic_pointer_cast<IXPictureNode>(m_document.pictureForId(marker.attribute("uid")));
            PLXMLElement paragraph;
            if (picture) {
                const PLSize size = picture->imageSize();
                // Unlike a branch picture, a floating one records its offset as well, in the two
                // numbers that are 0 there.
                const PLPoint offset = floatingOffset(picture);
                paragraph = pictureParagraph(picture->image(), QStringLiteral("Floating picture ") + picture->title(),
                                             ObjectLimits, [&](const QString&) {
                                                 return tag(QStringLiteral("img_fl"), size.width, size.height, offset.x,
                                                            offset.y, picture->uniqueId());
                                             });
            }
            replace(marker, paragraph);
        }
    }

    void connections(const QList<PLXMLElement>& markers)
    {
        for (PLXMLElement marker : markers) {
            // The lookup may give nothing or another kind of node; the target is then null and the
            // marker is dropped by the check below.
            const auto connection
                = std::dynamic_pointer_cast<IXConnectionNode>(m_document.nodeForId(marker.attribute("uid")));
            const auto target = connection ? connection->targetNode() : nullptr;
            // Without a target there is no bookmark to refer to (a related link alone included).
            if (!target || !inExport(target)) {
                marker.remove();
                continue;
            }
            // The offsets belong to the connection's own style, not to that of its target.
            const auto style = m_document.styleSheet()->styleForReading(connection.get());
            const PLPoint offset1 = style ? style->value(IXStyle::ConnectionOffset1) : PLPoint();
            const PLPoint offset2 = style ? style->value(IXStyle::ConnectionOffset2) : PLPoint();
            // The second offset comes first: with offset 1 at (3, 4) and offset 2 at (1, 2) the
            // numbers stand in the order 1, 2, 3, 4. A reader of the tag depends on this order.
            const QString offset = QStringLiteral("%1_%2_%3_%4")
                                       .arg(IXOfficeExportSupport::tagNumber(offset2.x))
                                       .arg(IXOfficeExportSupport::tagNumber(offset2.y))
                                       .arg(IXOfficeExportSupport::tagNumber(offset1.x))
                                       .arg(IXOfficeExportSupport::tagNumber(offset1.y));
            replace(marker,
                    IXWordElements::branchConnection(m_xml, target->uniqueId(), connection->title(), target->title(),
                                                     offset));
        }
    }

    // The style sheet's own bookmark ids ("!!!...") become numbers, each end with its start.
    void bookmarkIds(const QList<PLXMLElement>& starts, const QList<PLXMLElement>& ends)
    {
        // Maps the sheet's ids to the new numbers. WordprocessingML wants a decimal number as
        // bookmark id, so a "!!!" id can't stay. Starts are all numbered before the first end is
        // looked up.
        QHash<QString, QString> numbers;
        numbers.reserve(starts.size());
        for (PLXMLElement start : starts) {
            const QString number = QString::number(IXIEOffice::generateBookmarkId());
            // The old id must be read as the key before the next line overwrites it; otherwise no
            // end would find its start.
            numbers.insert(start.attribute("w:id"), number);
            start.setAttribute("w:id", number);
        }
        for (PLXMLElement end : ends) {
            const auto found = numbers.constFind(end.attribute("w:id"));
            if (found != numbers.constEnd())
                end.setAttribute("w:id", *found);
            else
                end.remove();  // an end without its start is no bookmark
        }
    }

    void hyperlinks(const QList<PLXMLElement>& placeholders)
    {
        for (PLXMLElement placeholder : placeholders) {
            QString target = placeholder.attribute("target");
            target.replace(QLatin1String("file://"), QLatin1String("file:"));
            const QString path = IXOfficeExportSupport::percentEscaped(target);
            // The unescaped target is the tip, and also the visible text unless display names are
            // wanted; the escaped form goes into the link alone.
            const QString text = m_displayNameOfObjects ? placeholder.attribute("title") : target;
            const QString name = placeholder.attribute("name_prefix") + placeholder.attribute("uid");
            replace(placeholder, IXWordElements::hyperlinkParagraph(m_xml, name, path, target, text));
        }
    }

    void attachedPictures(const QList<PLXMLElement>& placeholders)
    {
        for (PLXMLElement placeholder : placeholders) {
            const auto reference
                = std::dynamic_pointer_cast<IXReferenceNode>(m_document.nodeForId(placeholder.attribute("uid")));
            PLXMLElement paragraph;
            if (reference) {
                // Missing data and data that can't be decoded both end as a null image, so one
                // check covers the two.
                const std::optional<QByteArray> data = reference->targetData();
                const QImage image = data ? PLImage::decodedImage(*data) : QImage();
                if (image.isNull()) {
                    // A picture that can't be had is reported on the reference and its placeholder
                    // removed, but the export goes on.
                    reference->warning(IXWarningMessage(QStringLiteral("WordExportAttachedPictureNotFound"))
                                           .arg(reference->targetValue().text()));
                } else {
                    // Converts pixels to 72 per inch for the tag. With 11811 dots per metre the
                    // resolution is about 300 dpi, so 1200 pixels give about 288. An image without
                    // a resolution counts as 72 dpi and keeps its pixel numbers. The horizontal
                    // resolution serves both directions.
                    const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 72.0;
                    const double width = image.width() * 72.0 / dpi;
                    const double height = image.height() * 72.0 / dpi;
                    paragraph = pictureParagraph(image, QStringLiteral("Attached picture") + reference->title(),
                                                 ObjectLimits, [&](const QString&) {
                                                     return tag(QStringLiteral("img_at"), width, height, 0, 0,
                                                                reference->uniqueId());
                                                 });
                }
            }
            replace(placeholder, paragraph);
        }
    }

private:
    IXDocumentNode& m_document;
    std::shared_ptr<IXBranchNode> m_branch;
    bool m_displayNameOfObjects;
    UTOfficePackage& m_package;
    // The part that holds the body; picture relationships are added to it, since the drawings in
    // the body refer to them by id.
    UTOfficePackagePart& m_documentPart;
    // New elements have to come from the factory of the document they are inserted into.
    PLXMLNodeFactory& m_xml;
    PLXMLElement m_body;
};

// The keys are parameter names of the style sheet, odd spelling included, and have to be changed
// in both places together. These switches decide which placeholders appear, so an option turned
// off needs no check in the handlers.
PLXSLTStyleSheet::Parameters styleSheetParameters(const IXOptionSet& options, const QString& branchUid)
{
    // 1 asks for attached pictures as links and 2 for pictures in the document. Another value
    // turns both off, and the two can't be on together.
    const int pictureType = options.value(Keys::ExportAttachedPictureType);
    return {
        {"include_branchpicture_placeholders", flag(options.value(Keys::ExportBranchPictures))},
        {"include_textnote_placeholders", flag(options.value(Keys::ExportTextNotes))},
        {"include_branchcomments_markers", flag(options.value(Keys::ExportBranchComments))},
        {"include_branchfloatingcomments_markers", flag(options.value(Keys::ExportBranchFloatingComments))},
        {"include_branchfloatingpictures_markers", flag(options.value(Keys::ExportBranchFloatingPictures))},
        {"include_branchconnections", flag(options.value(Keys::ExportBranchConnections))},
        {"include_attached_text_as_hypelink", flag(options.value(Keys::ExportAttachedTextDocumentAsHyperlink))},
        {"include_attached_button_as_hypelink", flag(options.value(Keys::ExportAttachedButtonAsHyperlink))},
        {"include_attached_hypelink", flag(options.value(Keys::ExportAttachedHyperlink))},
        {"include_attached_flash_as_hypelink", flag(options.value(Keys::ExportAttachedFlashAsHyperlink))},
        {"include_attached_video_as_hypelink", flag(options.value(Keys::ExportAttachedVideoAsHyperlink))},
        {"include_attached_sound_as_hypelink", flag(options.value(Keys::ExportAttachedSoundAsHyperlink))},
        {"include_attached_image_as_hypelink", flag(pictureType == 1)},
        {"include_attached_image_in_document", flag(pictureType == 2)},
        {"branch_to_export_uid", branchUid},
    };
}
}  // namespace

QString IXWordExport::defaultTemplateFile()
{
    return QStringLiteral("Template 1_word.docx");
}

// An empty path means failure. writeDocument then returns without setting an error itself, so it
// relies on the one filled in here.
QString IXWordExport::templatePath(const QVariantMap& dictionary, PLError* error)
{
    const IXOptionSet options(dictionary);
    return IXOfficeExportSupport::templatePath(
        options.value(Keys::UseCustomTemplate), options.value(Keys::CustomTemplateFile),
        options.value(Keys::TemplateFile), IXOfficeExportTemplates::wordExportTemplates(), defaultTemplateFile(),
        ErrorDomain, QStringLiteral("Failed to open Word template file"), error);
}

std::optional<QByteArray> IXWordExport::exportToWord(IXDocumentNode& document,
                                                     const std::shared_ptr<IXBranchNode>& branch,
                                                     const QVariantMap& dictionary, const MapPicture& mapPicture,
                                                     const UTProgress& progress, PLError* error)
{
    // Done only once the work's trees and parts are freed: with a large map that takes a while.
    std::optional<QByteArray> bytes = writeDocument(document, branch, dictionary, mapPicture, progress, error);
    // The work sits in a function of its own so that its locals are destroyed before this report.
    // A failed or cancelled export never reports completion.
    if (bytes) UTProgressReport::report(progress, QStringLiteral("Done"), 1.0);
    return bytes;
}

std::optional<QByteArray> IXWordExport::writeDocument(IXDocumentNode& document,
                                                      const std::shared_ptr<IXBranchNode>& branch,
                                                      const QVariantMap& dictionary, const MapPicture& mapPicture,
                                                      const UTProgress& progress, PLError* error)
{
    const IXOptionSet options(dictionary);
    // Fills in the error and gives the empty result in one step, so that each cancelled stage can
    // simply return it.
    const auto cancelled = [&] {
        PLSetError(error, UTProgressReport::cancelledError());
        return std::nullopt;
    };
    // Checked first, because the branch is dereferenced later for its uid.
    if (!branch) {
        PLSetError(error, exportError(QStringLiteral("There is no branch to export.")));
        return std::nullopt;
    }
    // 1-2. The template.
    const QString path = templatePath(dictionary, error);
    if (path.isEmpty()) return std::nullopt;
    // Kept apart from the caller's error so that the package's reason can be passed into the
    // template message below.
    PLError packageError;
    std::unique_ptr<UTOfficePackage> package = UTOfficePackage::fromFilePath(path, &packageError);
    // Each pointer is null when the one it depends on is, so the single check on the body and
    // styles covers the whole chain from an unreadable file to a missing part.
    UTOfficePackagePart* documentPart = package ? IXWordDocument::wordDocumentPart(*package) : nullptr;
    UTOfficePackagePart* stylesPart = package ? IXWordDocument::wordStylesPart(*package) : nullptr;
    PLXMLDocument* xml = documentPart ? documentPart->XMLPartDocument() : nullptr;
    PLXMLDocument* styles = stylesPart ? stylesPart->XMLPartDocument() : nullptr;
    PLXMLElement body = xml ? IXWordDocument::bodyElement(*xml) : PLXMLElement();
    if (!body || !styles) {
        PLSetError(error,
                   IXOfficeExportSupport::templateError(
                       ErrorDomain, QStringLiteral("Failed to open Word template file"), path, packageError));
        return std::nullopt;
    }

    // 3-5. The map's XML through the style sheet, in front of the template's body.
    QFile sheetFile(IXOfficeResources::pathFor(QStringLiteral("ix_to_wordxml.xsl")));
    if (!sheetFile.open(QIODevice::ReadOnly)) {
        PLSetError(error, exportError(QStringLiteral("The style sheet \"ix_to_wordxml.xsl\" could not be read.")));
        return std::nullopt;
    }
    const auto sheet = PLXSLTStyleSheet::fromData(sheetFile.readAll(), error);
    if (!sheet) return std::nullopt;
    // The map picture is drawn from the document while the style sheet works on its XML, both
    // reported at a pace so that Cancel is answered during them (the first ask reports).
    UTPacedProgress converting(progress, QStringLiteral("Converting the map"), 0.05);
    if (!converting.goOn()) return cancelled();
    // Ids must be in place before the XML is written: the sheet copies them into its placeholders,
    // and the exporter finds the objects again by them.
    IXOfficeExportSupport::giveIds(document, branch);
    PLXMLDocument mapXML;
    {
        // Written under a watch with a pace of its own, reported from its first branches on
        // (the ids took a while), so that Cancel is answered while a large map is written.
        UTPacedProgress writing(progress, QStringLiteral("Converting the map"), 0.05);
        const IXXMLWritingWatch watch(writing.question());
        mapXML = document.XMLDocument();
        // A stopped watch means the XML may be incomplete, so it must not go on to the style
        // sheet.
        if (watch.stopped()) return cancelled();
    }
    IXOfficeExportSupport::writeDefaultTitles(document, mapXML);
    QImage mapImage;
    // Asks for twice the box, about 1285 x 1512 pixels, while the paragraph is still sized by the
    // plain limits, so the picture has detail to spare. The image stays null when the option is
    // off or no drawing function was given, and the picture is then skipped.
    const auto drawMapPicture = [&] {
        if (options.value(Keys::ExportMapView) && mapPicture)
            mapImage = mapPicture(branch, PLSize(MapLimits.box.width * 2, MapLimits.box.height * 2),
                                  converting.question());
    };
    PLXMLDocument converted = sheet->transform(mapXML, styleSheetParameters(options, branch->uniqueId()), error,
                                               drawMapPicture, converting.question());
    // Freeing the map's XML (a node per object) is left to another thread.
    PLXMLDocument::releaseInBackground(std::move(mapXML));
    // Asked before the result is tested, so that a cancelled conversion is reported as cancelled
    // and not as a failed one.
    if (converting.isStopped()) return cancelled();
    if (!converted) return std::nullopt;
    if (!UTProgressReport::report(progress, QStringLiteral("Converting the map"), 0.4)) return cancelled();
    const PLXMLNode content(converted.rootElement().firstChildElement());
    PLXMLNode bodyNode(body);
    // In front of the template's own body, in order (each node is the first left).
    PLXMLNode templateFirst = bodyNode.firstChild();
    // Inserting a node takes it out of the converted tree, so firstChild gives the next one and
    // the loop ends. The anchor stays fixed: A and B in front of T give A, B, T. The template's
    // section properties, which must be last in a body, therefore stay behind the new content.
    while (PLXMLNode node = content.firstChild()) {
        if (templateFirst)
            templateFirst.insertBefore(node);
        else
            bodyNode.appendChild(node);
    }

    // 6-7. Map picture, table of contents and a page break after the first paragraph.
    const int numberingLevel = options.value(Keys::NumberingUntil);
    // Child 0 is the first paragraph, so insertion begins right behind it. The index moves on only
    // for nodes really inserted.
    int insertAt = 1;
    PLXMLNodeFactory nodes(*xml);
    Exporter exporter(document, branch, options, *package, nodes, body);
    if (!mapImage.isNull()) {
        const PLXMLElement picture = exporter.pictureParagraph(
            mapImage, QStringLiteral("Map preview"), MapLimits,
            [](const QString& relationshipId) { return QStringLiteral("img_noimp_") + relationshipId; });
        if (picture) bodyNode.insertChild(insertAt++, picture);
    }
    if (options.value(Keys::ExportTableOfContents)) {
        // Headings keep their style's numbering down to the numbering level. Looked up once per
        // level: a style is found by a search of the styles part, and a large map has a heading
        // per branch.
        std::array<bool, 10> numberedLevels {};
        // Level 0 is unused, hence ten entries for nine heading levels. With a numbering level of
        // 3, levels 1 to 3 are looked up and the rest stay false; with 0 none is. The styles are
        // read here before the numbering is changed near the end.
        for (int level = 1; level <= std::min(numberingLevel, 9); ++level) {
            const PLXMLElement style = IXWordDocument::headingStyle(*styles, level);
            numberedLevels[size_t(level)] = bool(style.firstChildElement("w:pPr").firstChildElement("w:numPr"));
        }
        // The range test keeps a level outside 1 to 9 from indexing past the array.
        const auto numbered = [&](int level) { return level >= 1 && level <= 9 && numberedLevels[size_t(level)]; };
        // One after the other (a table of many entries is not inserted by index each).
        PLXMLNode last = bodyNode.childAt(insertAt - 1);
        // The list is complete before the first entry goes in, so the new paragraphs are not taken
        // for headings. Without a numbering level the contents go three levels deep.
        for (const PLXMLElement& paragraph :
             IXWordContents::paragraphs(nodes, body, numberingLevel > 0 ? numberingLevel : 3, numbered)) {
            if (last)
                last.insertAfter(paragraph);
            else
                bodyNode.insertChild(insertAt, paragraph);
            last = paragraph;
            // Kept in step although the entries go in by neighbour, because the page break is
            // placed by index: with a map picture and five entries it goes in at 7.
            ++insertAt;
        }
        bodyNode.insertChild(insertAt++, IXWordElements::pageBreakParagraph(nodes));
    }
    if (!UTProgressReport::report(progress, QStringLiteral("Adding pictures and notes"), 0.5)) return cancelled();

    // 8-16. Placeholders and markers, in this order.
    const BodyMarks marks = collectMarks(body);
    // The marks were collected after the converted content moved in and before this first
    // replacement. Bookmarks made by the calls below already have numbers, so they are not among
    // those renumbered by bookmarkIds.
    exporter.branchPictures(marks.images);
    exporter.textNotes(marks.notes);
    if (!UTProgressReport::report(progress, QStringLiteral("Adding comments and links"), 0.7)) return cancelled();
    exporter.branchComments(marks.comments);
    exporter.floatingComments(marks.floatingComments);
    exporter.floatingPictures(marks.floatingPictures);
    exporter.connections(marks.connections);
    exporter.bookmarkIds(marks.bookmarkStarts, marks.bookmarkEnds);
    exporter.hyperlinks(marks.hyperlinks);
    exporter.attachedPictures(marks.attachedImages);

    // 17-18. Heading numbering, the parts, the properties, the bytes.
    IXWordDocument::setNumberingForHeadingUpToLevel(*styles, numberingLevel);
    if (!UTProgressReport::report(progress, QStringLiteral("Writing the document"), 0.85)) return cancelled();
    // The changes so far live in the parsed trees; without storing them the package would be
    // zipped with the template's old parts.
    documentPart->storeXMLPartDocument();
    stylesPart->storeXMLPartDocument();
    UTOfficeUtility::updateDocPropsWithDocument(*package, document);
    // The part bytes are handed over to the zipping, so the package must not be used after this
    // call. Its progress fills the stretch from 0.9 to 1.
    QByteArray bytes
        = package->getZipData(error, UTProgressReport::part(progress, 0.9, 1, QStringLiteral("Writing the document")),
                              UTOfficePackage::PartBytes::HandedOver);
    // Empty bytes stand for failure; the error was passed to the zipping and is not set again
    // here.
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}
