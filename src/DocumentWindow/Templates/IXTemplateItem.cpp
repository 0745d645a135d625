/*
 * Keeps one template's path and attributes, and gets its preview through the store when first
 * asked.
 */
#include "DocumentWindow/Templates/IXTemplateItem.h"

#include "DocumentWindow/Templates/IXTemplateStorage.h"

const QString IXTemplateItem::TitleKey = QStringLiteral("Name");
const QString IXTemplateItem::DescriptionKey = QStringLiteral("Description");
const QString IXTemplateItem::FileNameKey = QStringLiteral("FileName");
const QString IXTemplateItem::AbsolutePathKey = QStringLiteral("AbsolutePath");

IXTemplateItem::IXTemplateItem(IXTemplateStorage* storage, const QVariantMap& attributes)
    : m_storage(storage)
    , m_attributes(attributes)
{
}

void IXTemplateItem::setAttributes(const QVariantMap& attributes)
{
    // Merges: keys missing from the argument keep their old values, and m_name is not updated.
    for (auto entry = attributes.begin(); entry != attributes.end(); ++entry)
        m_attributes.insert(entry.key(), entry.value());
}

QString IXTemplateItem::title() const
{
    return m_attributes.value(TitleKey).toString();
}

const QImage& IXTemplateItem::previewImage()
{
    // Needs the path set beforehand; a later setFilePath does not drop a picture already kept.
    if (m_image.isNull() && m_storage) m_image = m_storage->previewImageForPath(m_path);
    return m_image;
}
