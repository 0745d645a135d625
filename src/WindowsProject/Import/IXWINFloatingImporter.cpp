/*
 * Turns note boxes, floating pictures and relation lines read from a Windows project into native
 * nodes with their styles. addFloating picks the native node by the view's class, adds it to the
 * context's document, ties it to its target and then fills its style, with floatingTargetOffset
 * working out the position. The context must hold the document before addFloating runs, and its
 * document height before free objects are placed. Connections take a separate path: they hang on a
 * branch and need no position.
 */
#include "WindowsProject/Import/IXWINFloatingImporter.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "Utilities/UTStrings.h"
#include "WindowsProject/Import/IXWINImportContext.h"
#include "WindowsProject/Model/IXWINBranchRelationObjectRes.h"
#include "WindowsProject/Model/IXWINFloatingImageView.h"
#include "WindowsProject/Model/IXWINNode.h"
#include "WindowsProject/Model/IXWINNoteTextView.h"
#include "WindowsProject/Model/IXWINRelationLink.h"
#include "WindowsProject/Model/IXWINRelationLinkExternal.h"

// Works from the centre of the view, so an object whose size differs from its rectangle stays
// centred on it when tied. The sums run in double and are narrowed to float at the end.
PLPoint IXWINFloatingImporter::floatingTargetOffset(const PLRect& view, PLSize objectSize, const IXWINNode* target,
                                                    std::optional<double> documentHeight)
{
    const double cx = double(view.origin.x) + double(view.size.width) / 2;
    const double cy = double(view.origin.y) + double(view.size.height) / 2;
    if (target) {
        const PLRect& t = target->boundingRect();
        const double th = t.size.height;
        // The y terms are swapped against the x ones because the axis turns over. A 40 by 30
        // object at (200, 100) has its centre at (220, 115); for a target at (100, 50) sized 80 by
        // 20 this gives x = 220 - 100 - 20 = 100 and y = 60 - 115 + 20 - 15 = -70.
        return PLPoint(float(cx - t.origin.x - objectSize.width / 2),
                       float((t.origin.y + th / 2) - cy + th - objectSize.height / 2));
    }
    // A free object does not use objectSize. With a height of 600 the same view gives (220, 600 -
    // 115 - 30) = (220, 455).
    if (documentHeight) return PLPoint(float(cx), float(*documentHeight - cy - view.size.height));
    return PLPoint(0, 0);
}

PLPoint IXWINFloatingImporter::offset(const PLRect& view, PLSize objectSize, const IXWINNode* target) const
{
    // The flag, not a height of 0, tells that the size is unknown; a free object then gets the
    // offset (0, 0).
    return floatingTargetOffset(view, objectSize, target,
                                m_context.hasDocumentSize ? std::optional(m_context.documentHeight) : std::nullopt);
}

void IXWINFloatingImporter::applyPictureContents(IXPictureNode& picture, const IXWINImageView& view,
                                                 const UTEmbeddedFiles& files)
{
    // Embedded bytes win over a path, and are stored under the picture's own id. With neither
    // bytes nor a path the picture stays without contents but still gets its title.
    if (const std::optional<QByteArray> data = view.embeddedImageData()) {
        picture.addPictureData(*data, picture.uniqueId());
    } else {
        const QString path = view.imagePath();
        if (UTStrings::isMMCPath(path))
            picture.setTargetRef(path);
        else if (!path.isEmpty())
            picture.setFilePath(files.resolved(path));
    }
    picture.setTitle(view.name());
}

void IXWINFloatingImporter::applyPictureStyles(IXPictureNode& picture, const IXWINImageView& view)
{
    const std::shared_ptr<IXStyleNode> style = picture.style();
    if (!style) return;
    style->setValue(IXStyle::PictureSize, view.boundingRect().size);
    style->setValue(IXStyle::PictureKeepAspect, view.maintainAspectRatio());
    style->setValue(IXStyle::PictureOpacity, view.macOpacity());
}

// Pass target and winTarget together or leave both null: the first ties the native node, the
// second supplies the rectangle the offset is measured from. A null view fails both casts and adds
// nothing.
void IXWINFloatingImporter::addFloating(IXPersistentObject* view, const std::shared_ptr<IXNode>& target,
                                        const IXWINNode* winTarget)
{
    IXDocumentNode* document = m_context.document;
    if (auto* note = dynamic_cast<IXWINNoteTextView*>(view)) {
        auto comment = std::make_shared<IXCommentNode>();
        comment->setPlainText(true);
        comment->setTitle(note->text());
        document->addComment(comment);
        if (target) comment->setFloatingTargetNode(target);
        const std::shared_ptr<IXStyleNode> style = comment->style();
        const PLRect& rect = note->boundingRect();
        style->setValue(IXStyle::CommentTextWidth, rect.size.width);
        style->setValue(IXStyle::FloatingTargetOffset, offset(rect, rect.size, winTarget));
        // The colours are optional: one missing from the file leaves the style's own value, while
        // the widths are written regardless.
        if (note->lineColor()) style->setValue(IXStyle::FloatingLineColor, *note->lineColor());
        if (note->frameColor()) style->setValue(IXStyle::FloatingFrameColor, *note->frameColor());
        style->setValue(IXStyle::FloatingFrameWidth, float(note->frameWidth()));
        style->setValue(IXStyle::FloatingLineWidth, float(note->lineWidth()));
    } else if (auto* image = dynamic_cast<IXWINFloatingImageView*>(view)) {
        auto picture = std::make_shared<IXPictureNode>();
        document->addPicture(picture);
        if (target) picture->setFloatingTargetNode(target);
        applyPictureContents(*picture, *image, m_context.embeddedFiles);
        applyPictureStyles(*picture, *image);
        const std::shared_ptr<IXStyleNode> style = picture->style();
        // Needs applyPictureStyles to have run, as it reads back the PictureSize set there. The
        // offset takes the adjusted size: if a width of 100 became 80, the left edge of a tied
        // picture moves 10 to the right and its centre stays.
        const PLSize size = picture->adjustSize(style->value(IXStyle::PictureSize));
        style->setValue(IXStyle::FloatingTargetOffset, offset(image->boundingRect(), size, winTarget));
        if (image->lineColor()) style->setValue(IXStyle::FloatingLineColor, *image->lineColor());
        style->setValue(IXStyle::FloatingLineWidth, float(image->lineWidth()));
    }
}

// The connection is made before the link is looked at, so a relation whose link is of neither
// class still appears, with its title and export flag but no target.
void IXWINFloatingImporter::addConnection(IXBranchNode& branch, const IXWINBranchRelationObjectRes& resource)
{
    const std::shared_ptr<IXConnectionNode> connection = branch.addConnection();
    connection->setIncludeInExport(resource.includeInExport());
    connection->setTitle(resource.text());
    if (const auto* link = dynamic_cast<const IXWINRelationLink*>(resource.link())) {
        const QString target = link->linkTarget();
        if (!target.isEmpty())
            connection->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationBranch, target));
        if (const std::shared_ptr<IXStyleNode> style = connection->style()) {
            if (link->lineColor()) style->setValue(IXStyle::ConnectionColor, *link->lineColor());
            if (link->hoverColor()) style->setValue(IXStyle::ConnectionHoverColor, *link->hoverColor());
            style->setValue(IXStyle::ConnectionLineWidth, float(link->lineWidth()));
        }
    } else if (const auto* external = dynamic_cast<const IXWINRelationLinkExternal*>(resource.link())) {
        // An external link supplies a target only; the connection's colours and width are left as
        // addConnection of the branch made them.
        connection->setTargetRef(
            IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationBranch, external->linkTarget()));
    }
}
