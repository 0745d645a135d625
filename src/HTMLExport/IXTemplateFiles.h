#pragma once

#include "PersistentObjects/IXFileHandle.h"
#include "PersistentObjects/IXXMLObjectStorage.h"

#include <QByteArrayView>

#include <memory>

// The owned children of template objects: file handles (pictures, folders) made on first
// use, children loaded from and saved to the XML form, and their deep copies.
class IXTemplateFiles {
public:
    // The handle's path, or the empty text without one.
    static QString path(const std::shared_ptr<IXFileHandle>& handle);
    // Makes the handle (label "CFileHandle", owned by the holder) when there is none, then
    // sets its path.
    static void setPath(std::shared_ptr<IXFileHandle>& handle, IXPersistentObject& holder, const QString& path);
    // The handle the attribute names, owned by the holder; none for another kind of object.
    static std::shared_ptr<IXFileHandle> load(const PLXMLElement& element, IXXMLObjectStorage& storage,
                                              QByteArrayView attribute, IXPersistentObject& holder);
    // A child of the holder's own class the attribute names, owned by the holder.
    template <typename T>
    static std::shared_ptr<T> loadChild(const PLXMLElement& element, IXXMLObjectStorage& storage,
                                        QByteArrayView attribute, IXPersistentObject& holder)
    {
        auto child = std::dynamic_pointer_cast<T>(storage.loadObjectRefForAttributeName(element, attribute));
        if (child) child->setOwner(holder.shared_from_this());
        return child;
    }
    // The children the attribute lists that are of the class, owned by the holder.
    template <typename T>
    static QList<std::shared_ptr<T>> loadChildren(const PLXMLElement& element, IXXMLObjectStorage& storage,
                                                  QByteArrayView attribute, IXPersistentObject& holder)
    {
        QList<std::shared_ptr<T>> children;
        for (const auto& object : storage.loadArrayForAttributeName(element, attribute))
            if (auto child = std::dynamic_pointer_cast<T>(object)) {
                child->setOwner(holder.shared_from_this());
                children.append(std::move(child));
            }
        return children;
    }
    // A copy of an owned child for a copy of its holder, owned by that copy.
    template <typename T>
    static std::shared_ptr<T> copyOwned(const std::shared_ptr<T>& child, IXPersistentObject& holder)
    {
        if (!child) return nullptr;
        auto copy = std::static_pointer_cast<T>(child->copy());
        copy->setOwner(holder.shared_from_this());
        return copy;
    }
    // Detaches the child when it is the one held (the holder lets go, the owner is cleared).
    template <typename T> static bool detach(IXPersistentObject* child, std::shared_ptr<T>& held)
    {
        if (!child || held.get() != child) return false;
        child->setOwner(nullptr);
        held.reset();
        return true;
    }
    // The same for a child of a list: where it was, or -1.
    template <typename T> static qsizetype detachFromList(IXPersistentObject* child, QList<std::shared_ptr<T>>& list)
    {
        for (qsizetype i = 0; child && i < list.size(); ++i)
            if (list[i].get() == child) {
                child->setOwner(nullptr);
                list.removeAt(i);
                return i;
            }
        return -1;
    }
    // The objects of a list, as the storage saves them.
    template <typename T>
    static QList<std::shared_ptr<IXPersistentObject>> objects(const QList<std::shared_ptr<T>>& list)
    {
        return QList<std::shared_ptr<IXPersistentObject>>(list.cbegin(), list.cend());
    }
};
