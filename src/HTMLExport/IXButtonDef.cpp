/*
 * Manages the three state pictures of a button as separately owned file handles. The path getters
 * and setters go through shared helpers that work on one handle each, and the setters pass the
 * button along as owner. Whatever touches all the children (removing, saving, loading, copying)
 * treats the three alike and leaves the rest to the link base class, so another picture would have
 * to be added in each of those methods.
 */
#include "HTMLExport/IXButtonDef.h"

#include "HTMLExport/IXTemplateFiles.h"

QString IXButtonDef::defaultImagePath() const
{
    return IXTemplateFiles::path(m_defaultImageFile);
}

void IXButtonDef::setDefaultImagePath(const QString& path)
{
    IXTemplateFiles::setPath(m_defaultImageFile, *this, path);
}

QString IXButtonDef::hoveredImagePath() const
{
    return IXTemplateFiles::path(m_hoveredImageFile);
}

void IXButtonDef::setHoveredImagePath(const QString& path)
{
    IXTemplateFiles::setPath(m_hoveredImageFile, *this, path);
}

QString IXButtonDef::pressedImagePath() const
{
    return IXTemplateFiles::path(m_pressedImageFile);
}

void IXButtonDef::setPressedImagePath(const QString& path)
{
    IXTemplateFiles::setPath(m_pressedImageFile, *this, path);
}

void IXButtonDef::removeAllChildren()
{
    // The list holds the addresses of the members, so reset() empties the members themselves; a
    // list of shared_ptr values would only empty copies. The owner goes first, since a handle held
    // elsewhere lives on.
    for (auto* handle : {&m_defaultImageFile, &m_hoveredImageFile, &m_pressedImageFile}) {
        if (*handle) (*handle)->setOwner(nullptr);
        handle->reset();
    }
}

// Tries the handles in turn and stops at the first that held the child; the base class is asked
// only when none did.
bool IXButtonDef::removeChild(IXPersistentObject* child)
{
    for (auto* handle : {&m_defaultImageFile, &m_hoveredImageFile, &m_pressedImageFile})
        if (IXTemplateFiles::detach(child, *handle)) return true;
    return IXLinkDef::removeChild(child);
}

bool IXButtonDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    storage.saveObjectRef(element, m_defaultImageFile.get(), "m_pDefaultImageFile", recursive);
    storage.saveObjectRef(element, m_hoveredImageFile.get(), "m_pHoveredImageFile", recursive);
    storage.saveObjectRef(element, m_pressedImageFile.get(), "m_pPressedImageFile", recursive);
    return IXLinkDef::saveToXMLElement(element, storage, recursive);
}

// The attribute names must match those in saveToXMLElement(). Each loaded handle takes the place
// of the one held before, with this button as owner.
bool IXButtonDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_defaultImageFile = IXTemplateFiles::load(element, storage, "m_pDefaultImageFile", *this);
    m_hoveredImageFile = IXTemplateFiles::load(element, storage, "m_pHoveredImageFile", *this);
    m_pressedImageFile = IXTemplateFiles::load(element, storage, "m_pPressedImageFile", *this);
    return IXLinkDef::loadFromXMLElement(element, storage);
}

void IXButtonDef::copyFieldsTo(IXPersistentObject& copy) const
{
    IXLinkDef::copyFieldsTo(copy);
    // Valid only for a copy that is an IXButtonDef. Each handle is copied with the new button as
    // owner, so a later path change on one button doesn't go through a handle shared with the
    // other.
    auto& button = static_cast<IXButtonDef&>(copy);
    button.m_defaultImageFile = IXTemplateFiles::copyOwned(m_defaultImageFile, button);
    button.m_hoveredImageFile = IXTemplateFiles::copyOwned(m_hoveredImageFile, button);
    button.m_pressedImageFile = IXTemplateFiles::copyOwned(m_pressedImageFile, button);
}
