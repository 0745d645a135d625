#pragma once

#include "PersistentObjects/IXFactoryDictionary.h"
#include "PersistentObjects/IXObjectTable.h"
#include "PersistentObjects/IXPersistentObject.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

// The table of the live objects of one persistent graph, by identifier, and the factory that
// turns a storage label into an object of the class its factory dictionary names.
//
// Classes are found by name among the makers registered with registerClass; a class that a
// factory dictionary names but that is not built (yet) makes a plain IXPersistentObject, which
// keeps its owner and label and ignores the rest. The manager owns every registered object;
// on its destruction the objects lose their manager link. Main thread, or one thread at a time.
class IXPersistentObjectManager {
public:
    using Maker = std::function<std::shared_ptr<IXPersistentObject>()>;

    // Without a dictionary labels are class names themselves.
    explicit IXPersistentObjectManager(std::optional<IXFactoryDictionary> factoryDictionary = std::nullopt);
    ~IXPersistentObjectManager();
    IXPersistentObjectManager(const IXPersistentObjectManager&) = delete;
    IXPersistentObjectManager& operator=(const IXPersistentObjectManager&) = delete;

    // Registers the maker of a class by its name (each class once, at start-up).
    static void registerClass(const QString& className, Maker maker);

    // A new braced upper-case UUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    static QString createObjectId();

    // The factory tables: reading Windows project files and HTML page templates.
    static IXFactoryDictionary winDocumentImportFactory();
    static IXFactoryDictionary htmlExportFactory();

    const std::optional<IXFactoryDictionary>& factoryDictionary() const { return m_factory; }
    // The dictionary's class for a label ("IXPersistentObject" when it has none); without a
    // dictionary the label itself.
    QString classNameForStorageLabel(const QString& label) const;
    // Without a dictionary the class name itself; with one its last label, or a null string.
    QString storageLabelForClassName(const QString& className) const;

    // Whether createObjectWithType can make an object of that class name.
    static bool canCreateClass(const QString& className);
    // A new registered object of the class, under the identifier (a fresh one for none or
    // the zero identifier). A class name that neither a maker nor a factory table knows is a
    // programming error.
    std::shared_ptr<IXPersistentObject> createObjectWithType(const QString& className, const QString& objectId);
    // The same for the class of the label; the object remembers the label.
    std::shared_ptr<IXPersistentObject> createObjectWithStorageLabel(const QString& label, const QString& objectId);

    // The class of a storage label, resolved once for the many objects of one label that a
    // reader makes (the same programming error as createObjectWithType for an unknown class).
    struct LabelClass {
        QString label;
        QString className;
        Maker maker;  // none: a plain IXPersistentObject
    };
    LabelClass resolveStorageLabel(const QString& label) const;
    // A new object of the resolved label's class under the key, registered unless the key is
    // taken (*registered tells which).
    std::shared_ptr<IXPersistentObject> createObjectWithLabelClass(const LabelClass& labelClass, const IXObjectKey& key,
                                                                   bool* registered = nullptr);

    // False, leaving the table as it is, when the identifier is taken.
    bool addObject(const std::shared_ptr<IXPersistentObject>& object);
    // Removes the entry under the object's identifier; false when there is none.
    bool removeObject(const IXPersistentObject& object);

    std::shared_ptr<IXPersistentObject> getObjectById(const QString& objectId) const
    {
        return m_objects.value(objectId);
    }
    std::shared_ptr<IXPersistentObject> getObjectById(const IXObjectKey& key) const { return m_objects.value(key); }
    QList<std::shared_ptr<IXPersistentObject>> getAllObjects() const
    {
        QList<std::shared_ptr<IXPersistentObject>> result;
        result.reserve(m_objects.size());
        m_objects.forEachValue([&](const auto& object) { result.append(object); });
        return result;
    }
    // Every registered object of the class T or a subclass. Whether an object is one depends
    // on its class alone, so each class is cast once: a graph of many objects has few classes.
    template <typename T> QList<std::shared_ptr<T>> getObjectsByType() const
    {
        QList<std::shared_ptr<T>> result;
        std::vector<std::pair<const std::type_info*, bool>> classes;
        m_objects.forEachValue([&](const std::shared_ptr<IXPersistentObject>& object) {
            if (!object) return;
            const IXPersistentObject& instance = *object;
            const std::type_info* type = &typeid(instance);
            auto known = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.first == type; });
            if (known == classes.end())
                known = classes.insert(classes.end(), {type, dynamic_cast<T*>(object.get()) != nullptr});
            if (known->second) result.append(std::dynamic_pointer_cast<T>(object));
        });
        return result;
    }
    qsizetype size() const { return m_objects.size(); }
    // Records nothing and agrees.
    bool dirtyObject(const IXPersistentObject&) { return true; }
    // Makes room for that many objects (callers that know the count from what they parsed).
    void reserve(qsizetype count) { m_objects.reserve(count); }
    // Readers entering many objects ask for the table's line of the next ones ahead.
    void prefetch(const IXObjectKey& key) const { m_objects.prefetch(key); }

private:
    std::optional<IXFactoryDictionary> m_factory;
    IXObjectTable<IXPersistentObject> m_objects;
};
