/*
 * Creates the objects of a graph and keeps them by identifier. A storage label is turned into a
 * class name by the optional factory dictionary, the class name into a maker or a plain object,
 * and the new object then registers itself through initialize, which calls back into addObject.
 * The makers and the tabled class names are shared by all managers, while the object table belongs
 * to one. Callers creating many objects under one label can resolve it once and reuse the result.
 */
#include "PersistentObjects/IXPersistentObjectManager.h"

#include "PersistentObjects/IXFileHandle.h"
#include "Platform/Core/PLAssert.h"

#include <QSet>

namespace {

const QString kBaseClassName = QStringLiteral("IXPersistentObject");

// The classes built so far; later ones register themselves with registerClass.
QHash<QString, IXPersistentObjectManager::Maker>& makers()
{
    static QHash<QString, IXPersistentObjectManager::Maker> registered {
        {IXFileHandle::ClassName, &IXFileHandle::make},
    };
    return registered;
}

// Class names the factory tables name: until a class is built, its labels make plain objects.
const QSet<QString>& tabledClassNames()
{
    static const QSet<QString> names = [] {
        // The base name is put in first, so the fallback of classNameForStorageLabel is accepted
        // even if no table lists it.
        QSet<QString> all {kBaseClassName};
        for (const auto& dictionary :
             {IXPersistentObjectManager::winDocumentImportFactory(), IXPersistentObjectManager::htmlExportFactory()})
            for (const QString& className : dictionary.pairs()) all.insert(className);
        return all;
    }();
    return names;
}

// The base class, made in one allocation with its count.
class PlainObject final : public IXPersistentObject { };

}  // namespace

IXPersistentObjectManager::IXPersistentObjectManager(std::optional<IXFactoryDictionary> factoryDictionary)
    : m_factory(std::move(factoryDictionary))
{
}

IXPersistentObjectManager::~IXPersistentObjectManager()
{
    // Objects may be held elsewhere and outlive the manager, so their link to it is cleared. That
    // comes after removeAllChildren, which can therefore still reach the manager through its own
    // object.
    m_objects.forEachValue([](const std::shared_ptr<IXPersistentObject>& object) {
        object->removeAllChildren();
        object->m_pom = nullptr;
    });
}

void IXPersistentObjectManager::registerClass(const QString& className, Maker maker)
{
    // A second registration under the same name replaces the first, for objects created from then
    // on.
    makers().insert(className, std::move(maker));
}

QString IXPersistentObjectManager::createObjectId()
{
    return IXObjectKey::fresh().toString();
}

QString IXPersistentObjectManager::classNameForStorageLabel(const QString& label) const
{
    // Without a dictionary, labels and class names are the same thing. A label that yields an
    // empty name falls back to the base class.
    const QString className = m_factory ? m_factory->classNameForLabel(label) : label;
    return className.isEmpty() ? kBaseClassName : className;
}

QString IXPersistentObjectManager::storageLabelForClassName(const QString& className) const
{
    return m_factory ? m_factory->labelForClassName(className) : className;
}

bool IXPersistentObjectManager::canCreateClass(const QString& className)
{
    return makers().contains(className) || tabledClassNames().contains(className);
}

namespace {

std::shared_ptr<IXPersistentObject> makeObject(const QString& className, const IXPersistentObjectManager::Maker& maker)
{
    std::shared_ptr<IXPersistentObject> object;
    if (maker) {
        object = maker();
    } else {
        // A class without a maker is acceptable only when a factory table names it; it then
        // becomes a plain object, whose className is that of the base and not the one asked for.
        if (!tabledClassNames().contains(className)) PLAssertionFailed("class != nil");
        object = std::make_shared<PlainObject>();
    }
    PL_ASSERT(object);
    return object;
}

}  // namespace

std::shared_ptr<IXPersistentObject> IXPersistentObjectManager::createObjectWithType(const QString& className,
                                                                                    const QString& objectId)
{
    // The look-up gives an empty maker for an unregistered name, which sends makeObject to its
    // plain-object branch.
    auto object = makeObject(className, makers().value(className));
    object->initialize(this, objectId);
    return object;
}

std::shared_ptr<IXPersistentObject> IXPersistentObjectManager::createObjectWithStorageLabel(const QString& label,
                                                                                            const QString& objectId)
{
    auto object = createObjectWithType(classNameForStorageLabel(label), objectId);
    object->setOriginalStorageLabel(label);
    return object;
}

IXPersistentObjectManager::LabelClass IXPersistentObjectManager::resolveStorageLabel(const QString& label) const
{
    LabelClass resolved {label, classNameForStorageLabel(label), {}};
    // The maker is copied into the result, so creating objects from it needs no further look-ups,
    // and a later registerClass does not affect it. An unknown class is reported here, before any
    // object is made.
    resolved.maker = makers().value(resolved.className);
    if (!resolved.maker && !tabledClassNames().contains(resolved.className)) PLAssertionFailed("class != nil");
    return resolved;
}

std::shared_ptr<IXPersistentObject> IXPersistentObjectManager::createObjectWithLabelClass(const LabelClass& labelClass,
                                                                                          const IXObjectKey& key,
                                                                                          bool* registered)
{
    auto object = makeObject(labelClass.className, labelClass.maker);
    // False means that the key was taken: the table keeps its earlier object, and the new one is
    // still returned but is not registered. The optional flag is how a caller learns of this.
    const bool added = object->initialize(this, key);
    if (registered) *registered = added;
    object->setOriginalStorageLabel(labelClass.label);
    return object;
}

bool IXPersistentObjectManager::addObject(const std::shared_ptr<IXPersistentObject>& object)
{
    PL_ASSERT(object);
    // A keyed object is filed by its bytes without its text being made. Otherwise m_objectId is
    // set, because initialize fills it for every identifier that is not a key. removeObject makes
    // the same choice and so searches the same index.
    if (object->m_keyed) return m_objects.tryInsert(object->m_key, object);
    return m_objects.tryInsert(*object->m_objectId, object);
}

bool IXPersistentObjectManager::removeObject(const IXPersistentObject& object)
{
    if (object.m_keyed) return m_objects.remove(object.m_key);
    return m_objects.remove(*object.m_objectId);
}
