/*
 * Gives page items their place on the page, their image paths, their XML form and copies under new
 * keys. Frames are relative to the owning item, so global positions and the image folder are both
 * found by walking up the owners, until one is not a page item.
 */
#include "HTMLExport/IXPageItemDef.h"

#include "HTMLExport/IXPageDef.h"
#include "HTMLExport/IXTemplateAttributes.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Utilities/UTXMLAttributes.h"

#include <QDir>
#include <QFileInfo>

PLRect IXPageItemDef::globalRect() const
{
    if (const auto* item = dynamic_cast<const IXPageItemDef*>(owner().get())) return item->localToGlobal(m_frame);
    return m_frame;
}

// Adds the origins of this item and the items above it; the size stays as it is. For an item at
// (5, 5) in a group at (10, 20) in a bar at (0, 60), globalRect asks the group, which reaches (15,
// 25) and then (15, 85).
PLRect IXPageItemDef::localToGlobal(const PLRect& rect) const
{
    PLRect result = rect;
    // Up the owners without recursion (bounded, should an owner chain ever loop).
    int steps = 0;
    for (auto item = std::dynamic_pointer_cast<const IXPageItemDef>(shared_from_this()); item && steps++ < MaximumDepth;
         item = std::dynamic_pointer_cast<const IXPageItemDef>(item->owner())) {
        result.origin.x += item->m_frame.origin.x;
        result.origin.y += item->m_frame.origin.y;
    }
    return result;
}

QString IXPageItemDef::imageRootFolder() const
{
    std::shared_ptr<IXPersistentObject> above = owner();
    // The items above are walked to the page, without recursion.
    for (int steps = 0; steps < MaximumDepth; ++steps) {
        const auto* item = dynamic_cast<const IXPageItemDef*>(above.get());
        if (!item) break;
        above = item->owner();
    }
    if (const auto* page = dynamic_cast<const IXPageDef*>(above.get())) return page->imageRootFolder();
    return QString(QLatin1String(""));
}

QString IXPageItemDef::getAbsoluteFilePath(const QString& path) const
{
    if (QFileInfo::exists(path)) return path;
    // The joined path is returned without testing that it exists. An absolute path comes back from
    // filePath unchanged.
    return QDir(imageRootFolder()).filePath(path);
}

bool IXPageItemDef::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    IXTemplateAttributes::setFrame(element, m_frame);
    UTXMLAttributes::setBoolValue(element, m_isVisible, "m_bIsVisible");
    return IXPersistentObject::saveToXMLElement(element, storage, recursive);
}

bool IXPageItemDef::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_frame = IXTemplateAttributes::frame(element);
    m_isVisible = IXTemplateAttributes::flag(element, "m_bIsVisible");
    return IXPersistentObject::loadFromXMLElement(element, storage);
}

void IXPageItemDef::copyFieldsTo(IXPersistentObject& copy) const
{
    auto& item = static_cast<IXPageItemDef&>(copy);
    item.m_frame = m_frame;
    item.m_isVisible = m_isVisible;
    item.m_linkId = m_linkId;
}

std::shared_ptr<IXPageItemDef> IXPageItemDef::generatedCopy() const
{
    if (!pom()) return nullptr;
    // Each thread counts on from its own start, so no lock is needed. The loop adds one at the
    // last byte and carries to the left on overflow: an ending of 01 FF becomes 02 00.
    thread_local std::array<unsigned char, IXWinGuid::Size> next = IXObjectKey::fresh().bytes();
    // The last eight bytes count; the first eight keep the random start's version and variant.
    for (size_t i = next.size() - 1; i >= 8 && ++next[i] == 0; --i) {
    }
    const QString id = IXObjectKey::fromBytes(next, IXObjectKey::Braced).toString();
    // className() is virtual, so the object asked for has this item's own class, which the static
    // casts in copyFieldsTo rely on.
    auto result = std::dynamic_pointer_cast<IXPageItemDef>(pom()->createObjectWithType(className(), id));
    if (!result) return nullptr;
    result->setDirty(true);
    copyFieldsTo(*result);
    return result;
}
