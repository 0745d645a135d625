#pragma once

#include "PersistentObjects/IXPersistentObject.h"
#include "Platform/Drawing/PLRect.h"

#include <QString>

// An item of a page template (a bar, a group, a text, a list, the content area): its frame
// relative to the item that owns it, its visibility and the branch it links to. Owned by the
// item or page above it (the owner link).
class IXPageItemDef : public IXPersistentObject {
public:
    // Items nest no deeper than this when walking to the page.
    static constexpr int MaximumDepth = 256;

    const PLRect& frame() const { return m_frame; }
    void setFrame(const PLRect& frame) { m_frame = frame; }
    // The frame in page coordinates, through the items above.
    PLRect globalRect() const;
    // The rectangle offset by this item's origin and those of the items above it.
    PLRect localToGlobal(const PLRect& rect) const;
    // Places the item's children; nothing here.
    virtual void autoPositionChildItems() { }

    // The folder relative image paths are resolved against, asked of the page.
    QString imageRootFolder() const;
    // The path when a file is there, else the image root folder joined with it.
    QString getAbsoluteFilePath(const QString& path) const;

    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible) { m_isVisible = visible; }
    const QString& linkId() const { return m_linkId; }
    void setLinkId(const QString& linkId) { m_linkId = linkId; }

    // A copy for the items a page generates (as copy(): registered, no owner, dirty), whose
    // identifier counts up from one random start per thread: pages make millions of them and the
    // system's random source is slow. None without a manager.
    std::shared_ptr<IXPageItemDef> generatedCopy() const;

    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXPageItemDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    PLRect m_frame;
    bool m_isVisible = true;
    QString m_linkId = NoObjectId;
};
