/*
 * Creates persistent objects from class names or storage labels and keeps a table of them keyed by
 * object id. A label is first turned into a class name, through the factory dictionary if one was
 * given, and the class name then picks a maker from a registry shared by all managers. Creating an
 * object does not enter it in the table; that takes a separate addObject call.
 */
#include "WindowsProject/IXPersistentObjectManager.h"

#include "Platform/Core/PLAssert.h"
#include "WindowsProject/IXFileHandle.h"

#include <QSet>
#include <QUuid>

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
    // Built once, on first use. The base class name is put in by hand because
    // classNameForStorageLabel falls back to it, and createObjectWithType would otherwise assert
    // on that fallback if neither dictionary listed it.
    static const QSet<QString> names = [] {
        QSet<QString> all {kBaseClassName};
        for (const auto& dictionary :
             {IXPersistentObjectManager::winDocumentImportFactory(), IXPersistentObjectManager::htmlExportFactory()})
            for (const QString& className : dictionary.pairs()) all.insert(className);
        return all;
    }();
    return names;
}

}  // namespace

IXPersistentObjectManager::IXPersistentObjectManager(std::optional<IXFactoryDictionary> factoryDictionary)
    : m_factory(std::move(factoryDictionary))
{
}

IXPersistentObjectManager::~IXPersistentObjectManager()
{
    for (const auto& object : std::as_const(m_objects)) {
        object->removeAllChildren();
        // Shared pointers held elsewhere can keep an object alive after the manager is gone, so
        // its back pointer must not be left dangling.
        object->m_pom = nullptr;
    }
}

void IXPersistentObjectManager::registerClass(const QString& className, Maker maker)
{
    // Inserting under a name already present replaces the earlier maker, built-in ones included.
    makers().insert(className, std::move(maker));
}

QString IXPersistentObjectManager::createObjectId()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString IXPersistentObjectManager::classNameForStorageLabel(const QString& label) const
{
    const QString className = m_factory ? m_factory->classNameForLabel(label) : label;
    // An empty class name, whether from the dictionary or from an empty label, becomes the base
    // class.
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

std::shared_ptr<IXPersistentObject> IXPersistentObjectManager::createObjectWithType(const QString& className,
                                                                                    const QString& objectId)
{
    std::shared_ptr<IXPersistentObject> object;
    if (const auto maker = makers().constFind(className); maker != makers().constEnd()) {
        object = (*maker)();
    } else {
        // A class that is tabled but has no maker quietly becomes a plain object; only a name
        // found in neither place asserts.
        if (!tabledClassNames().contains(className)) PLAssertionFailed("class != nil");
        object.reset(new IXPersistentObject());
    }
    PL_ASSERT(object);
    object->initialize(this, objectId);
    return object;
}

std::shared_ptr<IXPersistentObject> IXPersistentObjectManager::createObjectWithStorageLabel(const QString& label,
                                                                                            const QString& objectId)
{
    auto object = createObjectWithType(classNameForStorageLabel(label), objectId);
    // Keeps the label as given, since several labels may end up as the same base class and the
    // class name alone could not restore it.
    object->setOriginalStorageLabel(label);
    return object;
}

bool IXPersistentObjectManager::addObject(const std::shared_ptr<IXPersistentObject>& object)
{
    PL_ASSERT(object);
    const qsizetype before = m_objects.size();
    // One lookup both tests and inserts: a new id grows the table from, say, 3 to 4 entries, while
    // a known id leaves it at 3 and the object already stored is kept.
    auto& entry = m_objects[object->objectId()];
    if (m_objects.size() == before) return false;
    entry = object;
    return true;
}

bool IXPersistentObjectManager::removeObject(const IXPersistentObject& object)
{
    return m_objects.remove(object.objectId());
}
