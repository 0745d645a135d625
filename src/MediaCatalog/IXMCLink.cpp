/*
 * Makes an item stand in for another one, named by its "Target" id. Only the target and the link's
 * own place in the order belong to the link; other attributes are read from and written to the
 * represented item. The target is looked up afresh on each use, so a link whose target is gone
 * stays usable and answers with empty values. Changes to the link's own data are reported through
 * linkChanged together with the previous target.
 */
#include "MediaCatalog/IXMCLink.h"

#include "MediaCatalog/IXMCStorage.h"

// "Order" is the link's own, so it can stand elsewhere in its folder than the target does in its
// folder.
bool IXMCLink::isOwnKey(const QString& key)
{
    return key == QLatin1String("Target") || key == QLatin1String("Order");
}

std::shared_ptr<IXMCItem> IXMCLink::representedItem() const
{
    const QString target = IXMCItem::attribute(QStringLiteral("Target")).typeId() == QMetaType::QString
        ? IXMCItem::attribute(QStringLiteral("Target")).toString()
        : QString();
    // A link naming itself is refused before the lookup.
    if (!storage() || target.isEmpty() || target == uniqueId()) return nullptr;
    std::shared_ptr<IXMCItem> item = storage()->catalogItemForId(target);
    // Never through another link: a chain could close on itself.
    return item && !item->isLink() ? item : nullptr;
}

void IXMCLink::setRepresentedItem(const IXMCItem& item)
{
    // An unchanged target is not written again, which spares the store a needless report.
    if (item.uniqueId() != stringAttribute(QStringLiteral("Target")))
        setAttribute(QStringLiteral("Target"), item.uniqueId());
}

// True for a link to a folder although the object is no IXMCFolder, so this answer does not
// justify a cast to that class.
bool IXMCLink::isFolder() const
{
    const auto target = representedItem();
    return target && target->isFolder();
}

bool IXMCLink::isImage() const
{
    const auto target = representedItem();
    return target && target->isImage();
}

QImage IXMCLink::image()
{
    const auto target = representedItem();
    return target && target->isImage() ? target->image() : QImage();
}

QImage IXMCLink::thumbnailImage()
{
    const auto target = representedItem();
    return target ? target->thumbnailImage() : QImage();
}

bool IXMCLink::isThumbnailLoaded() const
{
    const auto target = representedItem();
    return target && target->isThumbnailLoaded();
}

QImage IXMCLink::previewWithSize(QSize size)
{
    const auto target = representedItem();
    return target ? target->previewWithSize(size) : QImage();
}

QVariant IXMCLink::attribute(const QString& key) const
{
    if (isOwnKey(key)) return IXMCItem::attribute(key);
    const auto target = representedItem();
    return target ? target->attribute(key) : QVariant();
}

QVariantMap IXMCLink::attributes() const
{
    const auto target = representedItem();
    QVariantMap merged = target ? target->attributes() : QVariantMap();
    const QVariantMap own = IXMCItem::attributes();
    // The link's own values are laid over the target's: with order 5 in the target and 2 in the
    // link, the result holds 2.
    for (auto it = own.begin(); it != own.end(); ++it) merged.insert(it.key(), it.value());
    return merged;
}

void IXMCLink::setAttribute(const QString& key, const QVariant& value)
{
    if (!isOwnKey(key)) {
        // The write reaches the target itself, so renaming a link renames the item it represents.
        // Without a target the value is dropped.
        if (const auto target = representedItem()) target->setAttribute(key, value);
        return;
    }
    // Read before the change, since afterwards the link no longer knows which target it left.
    const QString oldTarget = stringAttribute(QStringLiteral("Target"));
    if (value.isValid())
        ownAttributes().insert(key, value);
    else
        ownAttributes().remove(key);
    if (storage()) storage()->linkChanged(*this, oldTarget);
}

// Replaces the link's whole own map, unlike the base class, which merges key by key; nothing is
// passed on to the target, and the store gets a single report.
void IXMCLink::setAttributes(const QVariantMap& attributes)
{
    const QString oldTarget = stringAttribute(QStringLiteral("Target"));
    ownAttributes() = attributes;
    if (storage()) storage()->linkChanged(*this, oldTarget);
}

bool IXMCLink::isExternalItem() const
{
    const auto target = representedItem();
    // A link without a target counts as external.
    return !target || target->isExternalItem();
}

QString IXMCLink::filePath() const
{
    const auto target = representedItem();
    return target ? target->filePath() : QString();
}
