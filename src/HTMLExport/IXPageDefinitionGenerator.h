#pragma once

#include "HTMLExport/IXPageDef.h"

#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <memory>

// A page template, the root of its tree of definitions: owns the page definition and answers
// for it. Loaded from and saved to the XML form of ".tdf" files through an object manager of
// the template factory (makeObjectManager), whose labels make the renderer classes.
class IXPageDefinitionGenerator : public IXPersistentObject {
public:
    static constexpr const char* ClassName = "IXPageDefinitionGenerator";
    IXPageDefinitionGenerator() = default;
    QString className() const override { return QLatin1String(ClassName); }

    // Registers the template classes and the export's page container (once) and makes a
    // manager of the template factory.
    static std::unique_ptr<IXPersistentObjectManager> makeObjectManager();
    // The template of the last "CPageDefinitionGenerator" under the root "Document"; nothing,
    // with the reason, when there is none or its contents cannot be loaded. Each element loads
    // at most once: a further reference to it gives nothing.
    static std::shared_ptr<IXPageDefinitionGenerator>
    loadFromXMLDocument(PLXMLDocument& document, IXPersistentObjectManager& pom, PLError* error = nullptr);
    // The template as a ".tdf" document, every definition written whole.
    PLXMLDocument saveToXMLDocument();

    // Replaces the page definition by a new one.
    std::shared_ptr<IXPageDef> createNewPageDef();
    const std::shared_ptr<IXPageDef>& page() const { return m_pageDef; }
    std::shared_ptr<IXBarDef> topBar() const { return m_pageDef ? m_pageDef->topBar() : nullptr; }
    std::shared_ptr<IXBarDef> leftBar() const { return m_pageDef ? m_pageDef->leftBar() : nullptr; }
    std::shared_ptr<IXContentAreaDef> contentArea() const { return m_pageDef ? m_pageDef->contentArea() : nullptr; }
    void setImageRootFolder(const QString& path);
    QString imageRootFolder() const;

    // The kind of layout, from the bars' second items: 0 links on the left, 1 links on top,
    // 2 level list, 3 tree list, 4 tree list with links on top (see the definition).
    int determineTemplateType() const;
    // The path when a file is there, else under the image root folder when a file is there,
    // else the path unchanged.
    QString makeFullImagePath(const QString& path) const;

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    std::shared_ptr<IXPageDef> m_pageDef;
};
