#pragma once

#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLElement.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class IXPersistentObject;
class IXPersistentObjectManager;
class IXStringTree;

// The XML form of a persistent graph (page templates): one element per object, named by its
// storage label, side by side under the root "Document", with "OId" and "Owner" attributes;
// references are identifiers, lists "%@;" runs of them, string trees "_%u"-numbered attributes.
//
// Works on a document it does not own, through the object manager it was given. Elements are
// found by "OId" through an index built once per document (the last element of an identifier
// counts) and kept up to date by storePersistentObject. Every look-up makes a new object. A load
// that meets unusable contents (an owner that names no object, a reference cycle, nesting
// beyond MaximumLoadDepth) fails, and failureReason() tells why.
class IXXMLObjectStorage {
public:
    static constexpr int MaximumLoadDepth = 256;

    IXXMLObjectStorage(PLXMLDocument& document, IXPersistentObjectManager& pom);

    PLXMLDocument& document() const { return m_document; }
    IXPersistentObjectManager& pom() const { return m_pom; }

    // With the flag, an element with an "OId" makes and loads an object at most once; a further
    // look-up of it gives none (a file whose elements refer to one element many times, or in
    // a doubling chain, would otherwise multiply the work).
    void setLoadsEachElementOnce(bool once) { m_loadsEachElementOnce = once; }

    PLXMLElement elementForObjectId(const QString& objectId);
    // Makes an object from the element's name and "OId" and loads it: null when the load fails.
    std::shared_ptr<IXPersistentObject> persistentObjectWithXMLElement(const PLXMLElement& element);
    // The same for the element of the identifier; null when no element has it.
    std::shared_ptr<IXPersistentObject> persistentObjectForObjectId(const QString& objectId);
    // Replaces every element of the object's identifier by a new one at the end of the root.
    void storePersistentObject(IXPersistentObject& object, bool recursive);

    // A reference: the identifier; with recursive, the object is stored too. None saves nothing.
    void saveObjectRef(PLXMLElement element, IXPersistentObject* object, QByteArrayView attributeName, bool recursive);
    std::shared_ptr<IXPersistentObject> loadObjectRefForAttributeName(const PLXMLElement& element,
                                                                      QByteArrayView attributeName);
    void saveArray(PLXMLElement element, const QList<std::shared_ptr<IXPersistentObject>>& objects,
                   QByteArrayView attributeName, bool recursive);
    // The objects the identifiers name, in order; empty parts and identifiers that yield none
    // are skipped.
    QList<std::shared_ptr<IXPersistentObject>> loadArrayForAttributeName(const PLXMLElement& element,
                                                                         QByteArrayView attributeName);

    // Every level: the root's text under the name, child i's under name + "_i", its children's
    // under name + "_i_j" and so on.
    static void saveStringTree(PLXMLElement element, const IXStringTree& tree, const QString& attributeName);
    // The root and one level of children; deeper attributes stay unread. Null when missing.
    static std::shared_ptr<IXStringTree> loadStringTreeForAttributeName(const PLXMLElement& element,
                                                                        const QString& attributeName);

    // Records why the load fails (the first reason is kept) and answers false.
    bool fail(const QString& reason);
    const QString& failureReason() const { return m_failureReason; }

private:
    void buildIndex();

    PLXMLDocument& m_document;
    IXPersistentObjectManager& m_pom;
    bool m_indexed = false;
    QHash<QString, QList<PLXMLElement>> m_elements;
    QSet<QString> m_loading;
    bool m_loadsEachElementOnce = false;
    QSet<QString> m_loaded;
    QSet<const IXPersistentObject*> m_storing;
    QString m_failureReason;
};
