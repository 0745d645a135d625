/*
 * Loads, saves and queries a page template through its page definition. makeObjectManager
 * registers the classes and gives a manager for loadFromXMLDocument, which finds the template
 * element, lets the storage build the objects from it and reports failure through failLoad. The
 * queries pass through to the page definition or inspect the bars' items, and cope with a template
 * that has no page yet.
 */
#include "HTMLExport/IXPageDefinitionGenerator.h"

#include "HTMLExport/IXHTMLBar.h"
#include "HTMLExport/IXHTMLButton.h"
#include "HTMLExport/IXHTMLContentArea.h"
#include "HTMLExport/IXHTMLExportPageContainer.h"
#include "HTMLExport/IXHTMLLevelList.h"
#include "HTMLExport/IXHTMLLink.h"
#include "HTMLExport/IXHTMLPage.h"
#include "HTMLExport/IXHTMLPageItemGroup.h"
#include "HTMLExport/IXHTMLText.h"
#include "HTMLExport/IXHTMLTreeList.h"
#include "HTMLExport/IXTemplateFiles.h"
#include "PersistentObjects/IXXMLObjectStorage.h"
#include "Utilities/UTErrors.h"

#include <QDir>
#include <QFileInfo>

namespace {

template <typename T> void registerMaker()
{
    IXPersistentObjectManager::registerClass(QLatin1String(T::ClassName), [] { return std::make_shared<T>(); });
}

// Returns nullptr so that a caller can report and fail in one return statement. The standard
// error's domain, code and other details are kept, while the reason goes in under
// UnderlyingErrorKey, replacing an entry already there.
std::nullptr_t failLoad(PLError* error, const QString& reason)
{
    PLError failure = UTErrors::errorWithFailureReason(QStringLiteral("failed to load page template"));
    QVariantMap info = failure.userInfo();
    info.insert(PLError::UnderlyingErrorKey, reason);
    PLSetError(error, PLError(failure.domain(), failure.code(), info));
    return nullptr;
}

}  // namespace

std::unique_ptr<IXPersistentObjectManager> IXPageDefinitionGenerator::makeObjectManager()
{
    // A function-local static is initialised once, even with several threads, so the makers are
    // registered on the first call and later calls go straight to making a new manager.
    static const bool registered = [] {
        registerMaker<IXPageDefinitionGenerator>();
        registerMaker<IXHTMLPage>();
        registerMaker<IXHTMLBar>();
        registerMaker<IXHTMLPageItemGroup>();
        registerMaker<IXHTMLText>();
        registerMaker<IXHTMLLink>();
        registerMaker<IXHTMLButton>();
        registerMaker<IXHTMLContentArea>();
        registerMaker<IXHTMLTreeList>();
        registerMaker<IXHTMLLevelList>();
        registerMaker<IXExportObjectStruct>();
        registerMaker<IXHTMLExportPageContainer>();
        return true;
    }();
    (void)registered;
    return std::make_unique<IXPersistentObjectManager>(IXPersistentObjectManager::htmlExportFactory());
}

std::shared_ptr<IXPageDefinitionGenerator>
IXPageDefinitionGenerator::loadFromXMLDocument(PLXMLDocument& document, IXPersistentObjectManager& pom, PLError* error)
{
    const PLXMLElement root = document.rootElement();
    const PLXMLElement element
        = root && root.hasName("Document") ? root.lastChildElement("CPageDefinitionGenerator") : PLXMLElement();
    if (!element) return failLoad(error, QStringLiteral("The file holds no page template."));
    IXXMLObjectStorage storage(document, pom);
    // Has to be set before the load below starts, as it governs how references to elements already
    // read are treated.
    storage.setLoadsEachElementOnce(true);
    auto generator
        = std::dynamic_pointer_cast<IXPageDefinitionGenerator>(storage.persistentObjectWithXMLElement(element));
    // A generator can come back although something inside it failed, so the storage's reason is
    // checked as well and a partly read template is refused.
    if (!generator || !storage.failureReason().isEmpty())
        return failLoad(error,
                        storage.failureReason().isEmpty() ? QStringLiteral("The page template cannot be read.")
                                                          : storage.failureReason());
    return generator;
}

PLXMLDocument IXPageDefinitionGenerator::saveToXMLDocument()
{
    PLXMLDocument document("Document");
    // Without an object manager there is nothing to store through, and the result holds just the
    // root element.
    if (pom()) {
        IXXMLObjectStorage storage(document, *pom());
        storage.storePersistentObject(*this, true);
    }
    return document;
}

std::shared_ptr<IXPageDef> IXPageDefinitionGenerator::createNewPageDef()
{
    if (m_pageDef) m_pageDef->setOwner(nullptr);
    m_pageDef = std::dynamic_pointer_cast<IXPageDef>(createDefWithType(QStringLiteral("CPageDef")));
    return m_pageDef;
}

void IXPageDefinitionGenerator::setImageRootFolder(const QString& path)
{
    if (m_pageDef) m_pageDef->setImageRootFolder(path);
}

QString IXPageDefinitionGenerator::imageRootFolder() const
{
    return m_pageDef ? m_pageDef->imageRootFolder() : QString(QLatin1String(""));
}

// A group as the left bar's second item, at index 1, gives 0 at once, whatever the top bar holds.
// A tree list there gives 3, or 4 when the top bar has links. Without a left bar the casts fail on
// null, which leaves 1 with links on top and 0 without.
int IXPageDefinitionGenerator::determineTemplateType() const
{
    const auto top = topBar();
    const auto left = leftBar();
    const auto leftSecond = left ? left->childItemAtIndex(1) : nullptr;
    if (dynamic_cast<IXPageItemGroupDef*>(leftSecond.get())) return 0;
    // The count is checked before the second item is fetched. That item must be a group and the
    // bar must allow regular, home or site-map links, so a group in a bar that allows none of them
    // does not count.
    const bool topLinks = top && top->childCount() > 1
        && dynamic_cast<IXPageItemGroupDef*>(top->childItemAtIndex(1).get())
        && (top->barCanHaveRegularLinks() || top->barCanHaveHomeLink() || top->barCanHaveSiteMapLink());
    if (dynamic_cast<IXTreeListDef*>(leftSecond.get())) return topLinks ? 4 : 3;
    if (dynamic_cast<IXLevelListDef*>(leftSecond.get())) return topLinks ? 2 : 1;
    return topLinks ? 1 : 0;
}

QString IXPageDefinitionGenerator::makeFullImagePath(const QString& path) const
{
    if (QFileInfo::exists(path)) return path;
    const QString underRoot = QDir(imageRootFolder()).filePath(path);
    // QDir reads an empty path as the current directory, so a root must be set for this match to
    // count. With root /img and path a.png, /img/a.png is returned when it exists and a.png when
    // it does not.
    if (!imageRootFolder().isEmpty() && QFileInfo::exists(underRoot)) return underRoot;
    return path;
}

void IXPageDefinitionGenerator::removeAllChildren()
{
    if (m_pageDef) m_pageDef->setOwner(nullptr);
    m_pageDef.reset();
}

bool IXPageDefinitionGenerator::removeChild(IXPersistentObject* child)
{
    // The null test comes first because a template without a page holds a null pointer too, which
    // a null child would otherwise match.
    if (!child || child != m_pageDef.get()) return IXPersistentObject::removeChild(child);
    removeAllChildren();
    return true;
}

bool IXPageDefinitionGenerator::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    // A save that is not recursive leaves the page reference out altogether.
    if (recursive) storage.saveObjectRef(element, m_pageDef.get(), "m_pPageDef", true);
    return IXPersistentObject::saveToXMLElement(element, storage, recursive);
}

bool IXPageDefinitionGenerator::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_pageDef = IXTemplateFiles::loadChild<IXPageDef>(element, storage, "m_pPageDef", *this);
    return IXPersistentObject::loadFromXMLElement(element, storage);
}

void IXPageDefinitionGenerator::copyFieldsTo(IXPersistentObject& copy) const
{
    auto& generator = static_cast<IXPageDefinitionGenerator&>(copy);
    generator.m_pageDef = IXTemplateFiles::copyOwned(m_pageDef, generator);
}
