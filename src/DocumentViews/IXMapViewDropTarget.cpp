/*
 * Turns a drag over the map into a drop operation while it hovers, and into model edits when it is
 * released. Hovering looks up the branch under the pointer, has operationFor choose the operation
 * from the data's kind, the branch and the keys, and keeps the context's highlight in step.
 * Dropping tests the data again in its own order, hands it to a helper for catalog items, files or
 * raw picture bytes, and wraps that work in one undo transaction. New pictures must join a branch
 * or the document before finishPicture gives them size, place and selection.
 */
#include "DocumentViews/IXMapViewDropTarget.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXMCStoredItem.h"
#include "DocumentModel/IXMCStoring.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXPasteboard.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutCoordinates.h"
#include "MapLayout/IXLayoutMouseRouting.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLUndoTransaction.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Judged by the file name's suffix alone; the file is not opened.
bool isImageFile(const QString& path)
{
    return IXReferenceTypeManager::referenceTypeForFileType(QFileInfo(path).suffix())
        == IXReferenceNode::SubtypePicture;
}

// The last path component of the dragged text, percent escapes removed: the name of a
// picture dragged out of another program.
QString draggedName(const QMimeData* data)
{
    if (!data->hasText()) return {};
    const QString text = data->text().trimmed();
    const QString last = text.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return QUrl::fromPercentEncoding(last.toUtf8());
}

}  // namespace

// Both keys are needed; other modifiers held with them make no difference.
bool IXMapViewDropTarget::isLinkMode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::AltModifier) && (modifiers & Qt::ControlModifier);
}

PLSize IXMapViewDropTarget::pictureSizeForPicture(IXPictureNode& picture)
{
    // The upper limit is tested first, so a 300 x 10 image goes through the 100 x 100 fit although
    // it is also lower than 16. A 50 x 10 image takes the 16 x 16 fit, and 100 x 16 keeps its
    // natural size, as both limits are inclusive.
    const PLSize natural = picture.imageSize();
    if (natural.width > 100 || natural.height > 100) return picture.adjustSize(PLSize(100, 100));
    if (natural.width < 16 || natural.height < 16) return picture.adjustSize(PLSize(16, 16));
    return natural;
}

QString IXMapViewDropTarget::targetRefForMediaItem(const IXMCStoredItem& item, const QString& itemId)
{
    if (item.isExternalItem())
        return IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationFile, item.filePath());
    return IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationCatalog, itemId);
}

std::shared_ptr<IXBranchNode> IXMapViewDropTarget::branchAt(PLPoint point) const
{
    if (!m_context) return nullptr;
    // The routing returns a raw pointer; shared_from_this turns it into shared ownership, which
    // needs a node already held by a shared_ptr. A node of another kind gives null, which callers
    // treat as empty canvas.
    IXNode* node = m_context->mouse().branchNodeAtPoint(point);
    return node ? std::dynamic_pointer_cast<IXBranchNode>(node->shared_from_this()) : nullptr;
}

// --- Hovering ---

Qt::DropAction IXMapViewDropTarget::draggingUpdated(const QMimeData* data, PLPoint point,
                                                    Qt::KeyboardModifiers modifiers)
{
    if (!m_context || !data) return Qt::IgnoreAction;
    const std::shared_ptr<IXBranchNode> branch = branchAt(point);
    const Qt::DropAction operation = operationFor(data, branch != nullptr, isLinkMode(modifiers));
    // Set on each update, also with an empty selection, so the highlight goes as soon as the
    // pointer leaves a branch or the drag is refused.
    m_context->setHighlights(operation != Qt::IgnoreAction && branch ? IXSelection::selectionWithNode(branch)
                                                                     : IXSelection());
    return operation;
}

bool IXMapViewDropTarget::takesDrag(const QMimeData* data) const
{
    // A branch in link mode takes every kind the view takes anywhere: refused there, a drag is
    // refused everywhere.
    return m_context && data && operationFor(data, true, true) != Qt::IgnoreAction;
}

Qt::DropAction IXMapViewDropTarget::operationFor(const QMimeData* data, bool overBranch, bool link)
{
    // The answer for data that can only become an attachment: empty canvas has nothing to attach
    // it to.
    const Qt::DropAction linked = overBranch ? Qt::LinkAction : Qt::IgnoreAction;
    if (data->hasFormat(IXPasteboard::CatalogItemType)) {
        IXMCStoring* store = IXMCStoring::sharedInstance();
        const QString itemId = QString::fromUtf8(data->data(IXPasteboard::CatalogItemType));
        const std::shared_ptr<IXMCStoredItem> item = store ? store->itemForId(itemId) : nullptr;
        if (!item) return Qt::IgnoreAction;
        // An image item is copied anywhere, unless it is external and link mode is on; that case
        // and items of other kinds need a branch.
        return item->isImage() && !(item->isExternalItem() && link) ? Qt::CopyAction : linked;
    }
    if (const QStringList paths = IXPasteboard::fileNames(data); !paths.isEmpty()) {
        // The same rule as in dropFiles, so the pointer shows what the drop will do: three
        // pictures over a branch give Link, over empty canvas Copy. One file that is no picture
        // makes the whole group need a branch.
        if (overBranch && paths.size() > 1) link = true;
        const bool allImages = std::all_of(paths.begin(), paths.end(), isImageFile);
        return allImages && !link ? Qt::CopyAction : linked;
    }
    // Text is accepted here without looking for a picture inside it; performDrop does that and
    // returns false when it finds nothing to use.
    if (IXPasteboard::offersNonTIFFPicture(data) || IXPasteboard::offers(data, IXPasteboard::StringType)
        || IXPasteboard::offers(data, IXPasteboard::RTFType))
        return link ? linked : Qt::CopyAction;
    return Qt::IgnoreAction;
}

void IXMapViewDropTarget::draggingExited()
{
    if (m_context) m_context->setHighlights(IXSelection());
}

// --- Dropping ---

bool IXMapViewDropTarget::performDrop(const QMimeData* data, PLPoint point, Qt::KeyboardModifiers modifiers)
{
    // The drop helpers use the context and its document without checking them, so both tests must
    // come before the transaction.
    if (!m_context || !data) return false;
    m_context->setHighlights(IXSelection());
    IXDocumentNode* document = m_context->documentNode();
    if (!document) return false;
    const bool link = isLinkMode(modifiers);
    // Branch and canvas point are found once, before the model is edited, so every step of the
    // drop works with the same target.
    const std::shared_ptr<IXBranchNode> branch = branchAt(point);
    const PLPoint canvasPoint = m_context->coordinates().convertPointToCell(point, nullptr);
    // The lambda's result decides the fate of the edits: false leaves nothing behind, which
    // dropPicture relies on when it fails after adding its picture.
    return PLUndoTransaction::run(document->undoManager(), [&] {
        if (data->hasFormat(IXPasteboard::CatalogItemType))
            return dropCatalogItem(QString::fromUtf8(data->data(IXPasteboard::CatalogItemType)), branch, canvasPoint,
                                   link);
        // Rich text counts only for a picture in it: text that other programs drag along with
        // files or pictures must not hide them.
        if (const std::optional<QByteArray> picture = IXPasteboard::richTextPicture(data)) {
            const PLRect visible = m_context->view() ? m_context->view()->visibleRect() : PLRect();
            const PLPoint centre
                = m_context->coordinates().convertPointToCell(PLPoint(visible.midX(), visible.midY()), nullptr);
            return dropPicture(*picture, QString(), branch, centre, false);
        }
        if (const QStringList paths = IXPasteboard::fileNames(data); !paths.isEmpty())
            return dropFiles(paths, branch, canvasPoint, link);
        if (IXPasteboard::offersNonTIFFPicture(data)) {
            const std::optional<QByteArray> picture = IXPasteboard::pictureData(data);
            if (!picture || link) return false;
            return dropPicture(*picture, draggedName(data), branch, canvasPoint, true);
        }
        return false;
    });
}

bool IXMapViewDropTarget::dropCatalogItem(const QString& itemId, const std::shared_ptr<IXBranchNode>& branch,
                                          PLPoint point, bool link)
{
    IXMCStoring* store = IXMCStoring::sharedInstance();
    const std::shared_ptr<IXMCStoredItem> item = store ? store->itemForId(itemId) : nullptr;
    if (!item) return false;
    IXDocumentNode* document = m_context->documentNode();
    if (!item->isImage() || link) {
        const QString path = item->filePath();
        // An image gets here only in link mode and is then attached like other media. A media type
        // without a reference type falls back to a plain file attachment below.
        const QString mediaType = item->isImage() ? QStringLiteral("IMAGE") : item->mediaFileType();
        const std::optional<int> type = IXMCStoring::referenceTypeForMediaType(mediaType);
        // Only a branch takes attachments.
        if (path.isEmpty() || !branch) return false;
        const std::shared_ptr<IXReferenceNode> attachment
            = branch->addAttachmentWithType(type.value_or(IXReferenceNode::SubtypeFile));
        attachment->setFilePath(path);
        attachment->setTitle(item->name());
    } else {
        auto picture = std::make_shared<IXPictureNode>();
        picture->setTargetRef(targetRefForMediaItem(*item, itemId));
        picture->setTitle(item->name());
        // The picture joins the model before finishPicture, which writes to its style.
        if (branch)
            branch->setPicture(picture);
        else
            document->addPicture(picture);
        finishPicture(picture, branch, point);
    }
    // Reached only after a successful drop, so refused items do not enter the recent list.
    store->addToRecent(item);
    return true;
}

bool IXMapViewDropTarget::dropFiles(const QStringList& paths, const std::shared_ptr<IXBranchNode>& branch,
                                    PLPoint point, bool link)
{
    // Two pictures on a branch become two attachments; on empty canvas they become two floating
    // pictures. A picture together with another kind of file is refused on empty canvas, before
    // anything is edited.
    if (branch && paths.size() > 1) link = true;
    if (!std::all_of(paths.begin(), paths.end(), isImageFile)) link = true;
    if (link && !branch) return false;
    IXDocumentNode* document = m_context->documentNode();
    bool used = false;
    for (const QString& path : paths) {
        // Only the last suffix is removed: "plan.v2.png" gives "plan.v2".
        const QString title = QFileInfo(path).completeBaseName();
        if (link) {
            const std::shared_ptr<IXReferenceNode> attachment = branch->addAttachmentWithType(
                IXReferenceTypeManager::referenceTypeForFileType(QFileInfo(path).suffix()));
            attachment->setFilePath(path);
            attachment->setTitle(title);
        } else {
            auto picture = std::make_shared<IXPictureNode>();
            picture->setFilePath(path);
            picture->setTitle(title);
            // A branch gets here with a single path, since more would have turned link mode on, so
            // setPicture runs once. Several floating pictures are all centred on the same point,
            // and the last one ends up selected.
            if (branch)
                branch->setPicture(picture);
            else
                document->addPicture(picture);
            finishPicture(picture, branch, point);
        }
        used = true;
    }
    return used;
}

bool IXMapViewDropTarget::dropPicture(const QByteArray& bytes, const QString& name,
                                      const std::shared_ptr<IXBranchNode>& branch, PLPoint point, bool centred)
{
    IXDocumentNode* document = m_context->documentNode();
    // Bytes that are no picture are turned away before the model is touched.
    if (!IXPasteboard::isPicture(bytes)) return false;
    // The picture holds its bytes until it joins the document, which then stores them.
    const QString partName = IXDocumentNode::newUniqueId();
    auto picture = std::make_shared<IXPictureNode>();
    picture->addPictureData(bytes, partName);
    // The dragged name titles only a branch's picture; a floating one is titled with its generated
    // part name.
    picture->setTitle(branch && !name.isEmpty() ? name : partName);
    if (branch)
        branch->setPicture(picture);
    else
        document->addPicture(picture);
    // Joining the document should have stored the bytes under partName. If they are not there,
    // false makes the transaction take the picture out again.
    if (!document->packageParts().dataNamed(partName)) return false;
    if (centred) {
        finishPicture(picture, branch, point);
    } else {
        // Without a point finishPicture writes no offset; the given point is then stored as it is,
        // with no half size taken off.
        finishPicture(picture, branch, std::nullopt);
        if (!branch) m_context->styleForNode(picture.get())->setValue(IXStyle::FloatingTargetOffset, point);
    }
    return true;
}

void IXMapViewDropTarget::finishPicture(const std::shared_ptr<IXPictureNode>& picture,
                                        const std::shared_ptr<IXBranchNode>& branch, std::optional<PLPoint> point)
{
    // The fitted size, not the image's own, is both stored and used for centring below.
    const PLSize size = pictureSizeForPicture(*picture);
    if (const auto style = picture->style()) style->setValue(IXStyle::PictureSize, size);
    // A branch's picture gets no floating offset, and the branch is selected rather than the
    // picture.
    if (branch) {
        select(branch);
        return;
    }
    // The offset is the drop point less half the size, rounded down: a 75 x 50 picture dropped at
    // (300, 200) gets (300 − 37, 200 − 25) = (263, 175).
    if (point)
        m_context->styleForNode(picture.get())
            ->setValue(IXStyle::FloatingTargetOffset,
                       PLPoint(point->x - std::floor(size.width / 2), point->y - std::floor(size.height / 2)));
    select(picture);
}

void IXMapViewDropTarget::select(const std::shared_ptr<IXNode>& node)
{
    m_context->setSelection(IXSelection::selectionWithNode(node));
}
