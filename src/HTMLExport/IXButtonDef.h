#pragma once

#include "HTMLExport/IXLinkDef.h"

#include "PersistentObjects/IXFileHandle.h"

// A link drawn as a picture button: the pictures of its normal, hovered and pressed states, as
// file handles it owns (made when first set); a new button is underlined.
class IXButtonDef : public IXLinkDef {
public:
    QString defaultImagePath() const;
    void setDefaultImagePath(const QString& path);
    QString hoveredImagePath() const;
    void setHoveredImagePath(const QString& path);
    QString pressedImagePath() const;
    void setPressedImagePath(const QString& path);

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXButtonDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    std::shared_ptr<IXFileHandle> m_defaultImageFile;
    std::shared_ptr<IXFileHandle> m_hoveredImageFile;
    std::shared_ptr<IXFileHandle> m_pressedImageFile;
};
