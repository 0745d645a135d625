/*
 * Implements what catalog items share: reading attributes with type checks, reporting changes to
 * the store, and finding parents and files. An item knows its parent by id alone and looks it up
 * in the store on each call, so it does not keep the parent alive. The named setters go through
 * setAttribute, and the typed getters through attribute; both are virtual, which lets a subclass
 * redirect them all at once. An item outside a store can be read and changed, but has no parent
 * object and reports to nobody.
 */
#include "MediaCatalog/IXMCItem.h"

#include "MediaCatalog/IXMCBundle.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Platform/Core/PLAssert.h"

#include <limits>

// An empty id is replaced by a new one, so an item has an id from the start. The attributes are
// stored directly, without any report of a change.
IXMCItem::IXMCItem(const QString& uniqueId, const QVariantMap& attributes, const QString& parentId,
                   std::shared_ptr<const IXMCBundle> bundle)
    : m_uid(uniqueId.isEmpty() ? IXMCStorage::uniqueId() : uniqueId)
    , m_parentId(parentId)
    , m_bundle(std::move(bundle))
    , m_attributes(attributes)
{
}

IXMCItem::~IXMCItem() = default;

std::shared_ptr<IXMCItem> IXMCItem::itemWithId(const QString& uniqueId, const QVariantMap& entry,
                                               std::shared_ptr<const IXMCBundle> bundle)
{
    PL_ASSERT(!uniqueId.isEmpty());
    const QVariant type = entry.value(QStringLiteral("Type"));
    // Without a textual type no class can be chosen, so the entry is refused; wrongly typed
    // attributes, parent or user flag merely fall back to empty or false.
    if (type.typeId() != QMetaType::QString) return nullptr;
    const QVariant attributes = entry.value(QStringLiteral("Attributes"));
    const QVariant parent = entry.value(QStringLiteral("Parent"));
    std::shared_ptr<IXMCItem> item = IXMCStorage::makeItemOfType(
        type.toString(), uniqueId, attributes.typeId() == QMetaType::QVariantMap ? attributes.toMap() : QVariantMap(),
        parent.typeId() == QMetaType::QString ? parent.toString() : QString(), std::move(bundle));
    if (!item) return nullptr;
    const QVariant user = entry.value(QStringLiteral("UserItem"));
    item->setUserItem(user.typeId() == QMetaType::Bool && user.toBool());
    return item;
}

void IXMCItem::setParentId(const QString& parentId)
{
    if (parentId == m_parentId) return;
    const QString old = m_parentId;
    m_parentId = parentId;
    // The index is told after the change: the item shows the new parent id, and the old one is
    // passed along.
    if (m_storage) m_storage->reindexParent(*this, old);
}

std::shared_ptr<IXMCItem> IXMCItem::parent() const
{
    return m_storage && !m_parentId.isEmpty() ? m_storage->catalogItemForId(m_parentId) : nullptr;
}

QVariant IXMCItem::attribute(const QString& key) const
{
    return m_attributes.value(key);
}

QVariantMap IXMCItem::attributes() const
{
    return m_attributes;
}

void IXMCItem::setAttribute(const QString& key, const QVariant& value)
{
    // An invalid value removes the key. The store is told afterwards in both cases, so it finds
    // the new state in the item.
    if (value.isValid())
        m_attributes.insert(key, value);
    else
        m_attributes.remove(key);
    if (m_storage) m_storage->notifiedOfItemPropertyChange(*this, key, value);
}

// Merges: keys not in the given map keep their values, and the store hears of the given keys one
// by one.
void IXMCItem::setAttributes(const QVariantMap& attributes)
{
    for (auto it = attributes.begin(); it != attributes.end(); ++it) setAttribute(it.key(), it.value());
}

QString IXMCItem::stringAttribute(const QString& key) const
{
    const QVariant value = attribute(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void IXMCItem::setName(const QString& name)
{
    setAttribute(QStringLiteral("Name"), name);
}

qint64 IXMCItem::order() const
{
    const QVariant value = attribute(QStringLiteral("Order"));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        return ok ? number : UnorderedOrder;
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        // NaN is the one number unequal to itself; it has no place in an order and must not reach
        // the conversion below.
        if (!(number == number)) return UnorderedOrder;
        // Converting a double outside the range of qint64 is undefined, so such values are clamped
        // first: 1e30 becomes the largest qint64, while 2.7 is simply cut to 2.
        if (number <= double(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
        if (number >= double(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
        return qint64(number);
    }
    default:
        return UnorderedOrder;
    }
}

void IXMCItem::setOrder(qint64 order)
{
    setAttribute(QStringLiteral("Order"), order);
}

// Items without an order compare as 2147483647, so they come after normally numbered ones and are
// sorted among themselves by name.
bool IXMCItem::lessThan(const IXMCItem& a, const IXMCItem& b)
{
    const qint64 left = a.order();
    const qint64 right = b.order();
    if (left != right) return left < right;
    return a.name().compare(b.name()) < 0;
}

bool IXMCItem::isExternalItem() const
{
    return !m_bundle;
}

QString IXMCItem::pathInPackage(const QString& name) const
{
    if (!m_bundle) return name;
    return m_bundle->pathForResource(name);
}

QString IXMCItem::filePath() const
{
    const QString name = stringAttribute(QStringLiteral("FileName"));
    if (name.isEmpty()) return {};
    return pathInPackage(name);
}

void IXMCItem::setFilePath(const QString& path)
{
    setAttribute(QStringLiteral("FileName"), path);
}

bool IXMCItem::descendantOf(const IXMCItem& item) const
{
    if (!m_storage) return false;
    // Bounded: a damaged tree may hold a cycle that loading did not see.
    qsizetype steps = m_storage->itemCount() + 1;
    // The walk starts at the parent, so in a sound tree an item is not its own descendant.
    std::shared_ptr<IXMCItem> current = parent();
    while (current && steps-- > 0) {
        if (current->uniqueId() == item.uniqueId()) return true;
        current = current->parent();
    }
    return false;
}
