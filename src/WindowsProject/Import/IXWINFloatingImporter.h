#pragma once

#include "Platform/Drawing/PLPoint.h"
#include "Platform/Drawing/PLRect.h"

#include <memory>
#include <optional>

class IXBranchNode;
class IXNode;
class IXPictureNode;
class IXPersistentObject;
class IXWINBranchRelationObjectRes;
class IXWINFloatingImageView;
class IXWINImageView;
class IXWINNode;
class IXWINNoteTextView;
class UTEmbeddedFiles;
struct IXWINImportContext;

// Makes the native floating comments and pictures of the Windows edition's note boxes and
// floating pictures (free, or tied to a branch), styles branch pictures, and makes the
// connections of relation lines. Windows rectangles have y growing downward; the offsets made
// here are native, y growing upward.
class IXWINFloatingImporter {
public:
    explicit IXWINFloatingImporter(IXWINImportContext& context)
        : m_context(context)
    {
    }

    // A note box becomes a plain-text comment, a floating picture a picture; other objects add
    // nothing. The target (and its Windows node) may be null for a free object.
    void addFloating(IXPersistentObject* view, const std::shared_ptr<IXNode>& target, const IXWINNode* winTarget);
    // Picture size, aspect and opacity of a branch or floating picture.
    void applyPictureStyles(IXPictureNode& picture, const IXWINImageView& view);
    // Fills the picture from the view's embedded bytes, else from its path (a catalog target
    // as it is, else a file), then its title.
    // A relative picture path is read from the project's folder (files).
    static void applyPictureContents(IXPictureNode& picture, const IXWINImageView& view, const UTEmbeddedFiles& files);
    void addConnection(IXBranchNode& branch, const IXWINBranchRelationObjectRes& resource);

    // The native target offset of an object of the size at the view's rectangle: from the
    // target node's rectangle when tied, else from the top of a document of the height, else
    // none.
    static PLPoint floatingTargetOffset(const PLRect& view, PLSize objectSize, const IXWINNode* target,
                                        std::optional<double> documentHeight);

private:
    PLPoint offset(const PLRect& view, PLSize objectSize, const IXWINNode* target) const;

    IXWINImportContext& m_context;
};
