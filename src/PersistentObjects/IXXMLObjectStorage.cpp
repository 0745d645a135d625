/*
 * Reads and writes a graph of persistent objects as sibling XML elements that refer to one another
 * by identifier. A load goes from an identifier through the index to an element, makes the object
 * through the manager and has it load itself with this storage, so its references come back
 * through the same methods. A store replaces the object's element and has the object fill the new
 * one in the same way. The identifiers being loaded and the objects being stored are kept in sets,
 * which is how both directions stop at cycles.
 */
#include "PersistentObjects/IXXMLObjectStorage.h"

#include "PersistentObjects/IXPersistentObject.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "PersistentObjects/IXStringTree.h"
#include "Platform/Core/PLAssert.h"
#include "Utilities/UTXMLAttributes.h"

#include <vector>

IXXMLObjectStorage::IXXMLObjectStorage(PLXMLDocument& document, IXPersistentObjectManager& pom)
    : m_document(document)
    , m_pom(pom)
{
}

void IXXMLObjectStorage::buildIndex()
{
    // The index is filled on the first call only, so an element that other code adds to the
    // document afterwards is not found; storePersistentObject enters its own.
    if (m_indexed) return;
    m_indexed = true;
    const PLXMLElement root = m_document.rootElement();
    if (!root.hasName("Document")) return;
    for (PLXMLElement child = root.firstChildElement(); child; child = child.nextSiblingElement())
        if (child.hasAttribute("OId")) m_elements[child.attribute("OId")].append(child);
}

PLXMLElement IXXMLObjectStorage::elementForObjectId(const QString& objectId)
{
    buildIndex();
    const auto it = m_elements.constFind(objectId);
    return it == m_elements.constEnd() || it->isEmpty() ? PLXMLElement() : it->last();
}

std::shared_ptr<IXPersistentObject> IXXMLObjectStorage::persistentObjectWithXMLElement(const PLXMLElement& element)
{
    if (!element) return nullptr;
    const QString objectId = element.attribute("OId");
    const QString label = element.name();
    // This test must come before the object is made, because the result of the creation below is
    // used at once without a null test.
    if (!m_pom.canCreateClass(m_pom.classNameForStorageLabel(label))) {
        fail(QStringLiteral("\u201c%1\u201d is no kind of object that can be read.").arg(label));
        return nullptr;
    }
    // With A referring to B and B to A, the load of A is still open when B asks for it, and is
    // refused here. This stands before the once-only test because an element still loading may be
    // in m_loaded too, and would there give null without a recorded reason.
    if (!objectId.isEmpty() && m_loading.contains(objectId)) {
        fail(QStringLiteral("The object \u201c%1\u201d refers to itself.").arg(objectId));
        return nullptr;
    }
    if (m_loadsEachElementOnce && !objectId.isEmpty()) {
        // A repeated look-up is no failure, so no reason is recorded. The identifier is entered
        // before the load, so an element whose load fails is not tried again either.
        if (m_loaded.contains(objectId)) return nullptr;
        m_loaded.insert(objectId);
    }
    // An identifier stays in m_loading while its object loads, so the size of the set measures the
    // nesting: with 256 loads open, the next is refused.
    if (m_loading.size() >= MaximumLoadDepth) {
        fail(QStringLiteral("The objects refer to one another more than %1 levels deep.").arg(MaximumLoadDepth));
        return nullptr;
    }
    auto object = m_pom.createObjectWithStorageLabel(label, objectId);
    m_loading.insert(objectId);
    // The identifier must be in m_loading before this call, which can come back into this method
    // for the objects referred to. It is taken out afterwards whether or not the load succeeded,
    // so that a later reference is not mistaken for a cycle.
    const bool loaded = object->loadFromXMLElement(element, *this);
    m_loading.remove(objectId);
    return loaded ? object : nullptr;
}

std::shared_ptr<IXPersistentObject> IXXMLObjectStorage::persistentObjectForObjectId(const QString& objectId)
{
    // A reference to an element loading now is a cycle, which the load below refuses.
    if (m_loadsEachElementOnce && m_loaded.contains(objectId) && !m_loading.contains(objectId)) return nullptr;
    // An unknown identifier yields a null element here, and so null without a recorded reason.
    return persistentObjectWithXMLElement(elementForObjectId(objectId));
}

void IXXMLObjectStorage::storePersistentObject(IXPersistentObject& object, bool recursive)
{
    // An object already being stored up the chain is written once, by that store.
    if (m_storing.contains(&object)) return;
    // Must run before the new element is added, so that elements already in the document under
    // this identifier are known and can be removed.
    buildIndex();
    const QString label = m_pom.storageLabelForClassName(object.className());
    // A class without a storage label throws here, before old elements are removed.
    PL_ASSERT(!label.isEmpty());
    PLXMLElement root = m_document.rootElement();
    PL_ASSERT(root);
    // This reference into the hash is good only up to the append below: stores nested in
    // saveToXMLElement can insert other identifiers and move the lists.
    QList<PLXMLElement>& elements = m_elements[object.objectId()];
    for (PLXMLElement& old : elements) old.remove();
    elements.clear();
    PLXMLElement element = root.addChildElement(label.toLatin1());
    UTXMLAttributes::setStringValue(element, object.objectId(), "OId");
    elements.append(element);
    // Covers just the time of this store. An object reached again after its store has ended is
    // written anew, and its element moves to the end of the root.
    m_storing.insert(&object);
    object.saveToXMLElement(element, *this, recursive);
    m_storing.remove(&object);
}

void IXXMLObjectStorage::saveObjectRef(PLXMLElement element, IXPersistentObject* object, QByteArrayView attributeName,
                                       bool recursive)
{
    if (!object) return;
    UTXMLAttributes::setStringValue(element, object->objectId(), attributeName);
    if (recursive) storePersistentObject(*object, true);
}

std::shared_ptr<IXPersistentObject> IXXMLObjectStorage::loadObjectRefForAttributeName(const PLXMLElement& element,
                                                                                      QByteArrayView attributeName)
{
    // Null stands alike for a missing attribute, an unknown identifier and a failed load.
    if (attributeName.isEmpty() || !element.hasAttribute(attributeName)) return nullptr;
    return persistentObjectForObjectId(element.attribute(attributeName));
}

void IXXMLObjectStorage::saveArray(PLXMLElement element, const QList<std::shared_ptr<IXPersistentObject>>& objects,
                                   QByteArrayView attributeName, bool recursive)
{
    QString value;
    for (const auto& object : objects) {
        if (!object) continue;
        // The last identifier gets its semicolon too: A and B become "A;B;".
        value += object->objectId() + QLatin1Char(';');
    }
    UTXMLAttributes::setStringValue(element, value, attributeName);
    if (!recursive) return;
    for (const auto& object : objects)
        if (object) storePersistentObject(*object, true);
}

QList<std::shared_ptr<IXPersistentObject>> IXXMLObjectStorage::loadArrayForAttributeName(const PLXMLElement& element,
                                                                                         QByteArrayView attributeName)
{
    QList<std::shared_ptr<IXPersistentObject>> objects;
    if (attributeName.isEmpty()) return objects;
    const QString value = element.attribute(attributeName);
    // The closing semicolon leaves an empty last part, which is skipped: "A;B;" gives A and B. An
    // object that fails to load is left out while the others still load, but its reason stays
    // recorded.
    for (const QString& objectId : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (auto object = persistentObjectForObjectId(objectId)) objects.append(std::move(object));
    return objects;
}

void IXXMLObjectStorage::saveStringTree(PLXMLElement element, const IXStringTree& tree, const QString& attributeName)
{
    // Children before their parent, each under its parent's name and "_i", without recursion.
    struct Step {
        const IXStringTree* tree;
        QString name;
        qsizetype next;
    };
    // The stack holds the path from the root to the current node. For the name "T" and two
    // children, the first with a child of its own, the attributes are written in the order T_0_0,
    // T_0, T_1, T.
    std::vector<Step> pending {{&tree, attributeName, 0}};
    while (!pending.empty()) {
        Step& step = pending.back();
        if (step.next < step.tree->childCount()) {
            const qsizetype index = step.next++;
            // Growing the vector can move its steps, so step must not be used after this call; the
            // loop fetches it again.
            pending.push_back({&step.tree->childAtIndex(index), step.name + QStringLiteral("_%1").arg(index), 0});
            continue;
        }
        UTXMLAttributes::setStringValue(element, step.tree->string(), step.name.toLatin1());
        pending.pop_back();
    }
}

std::shared_ptr<IXStringTree> IXXMLObjectStorage::loadStringTreeForAttributeName(const PLXMLElement& element,
                                                                                 const QString& attributeName)
{
    const QByteArray name = attributeName.toLatin1();
    if (name.isEmpty() || !element.hasAttribute(name)) return nullptr;
    auto tree = std::make_shared<IXStringTree>(element.attribute(name));
    // Numbering must be without gaps: with _0 and _2 present, reading stops at the missing _1 and
    // _2 is ignored.
    for (quint32 i = 0;; ++i) {
        const QByteArray childName = name + '_' + QByteArray::number(i);
        if (!element.hasAttribute(childName)) break;
        tree->addChildStr(element.attribute(childName), QString());
    }
    return tree;
}

bool IXXMLObjectStorage::fail(const QString& reason)
{
    // The reason is never cleared, so a storage goes on reporting its earliest failure even after
    // later loads succeed.
    if (m_failureReason.isEmpty()) m_failureReason = reason;
    return false;
}
