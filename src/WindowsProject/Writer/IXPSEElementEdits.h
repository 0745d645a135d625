#pragma once

#include "WindowsProject/Writer/IXPSEElement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

// The edits the project-file writer makes on an object's element copied from a template:
// properties set, emptied or removed with the objects they name, views removed with their
// holders, GUIDs renamed. A missing element the template must hold is an assertion failure
// (the writer's caller turns it into the export's error).
class IXPSEElementEdits {
public:
    // Whether the element is a property ("_" as its name's second character) and not an object.
    static bool isProperty(const IXPSEElement& element);
    // The first child of that name; an assertion failure with the text when there is none.
    static IXPSEElement child(const IXPSEElement& element, QByteArrayView name, const char* assertion);
    // Sets the property's first value attribute to the escaped value. A missing property is
    // added with the attribute named by the type, or is an assertion failure without one.
    static void setProperty(IXPSEElement element, QByteArrayView name, const QByteArray& value,
                            QByteArrayView type = {});
    // A byte block's length and its "b_bytes" text (base64).
    static void setBytes(IXPSEElement element, QByteArrayView name, const QByteArray& bytes);
    // The object elements inside the element (not itself), each before those inside it.
    static QList<IXPSEElement> objectsInside(const IXPSEElement& element);
    // Every "guid" attribute under the root (and its own) equal to a key of the map.
    static void replaceGuids(IXPSEElement root, const QHash<QByteArray, QByteArray>& renamed);
    // Detaches the property and, when it names an object, the object children with that GUID.
    static void removeProperty(IXPSEElement element, QByteArrayView name);
    // Moves the property and the object of that GUID from one object element into another,
    // which owns the object then. Properties stay ahead of objects, as the stream orders them.
    static void moveLinkObject(IXPSEElement from, const QByteArray& guid, IXPSEElement into);
    // Empties a list property: each entry goes, with the object child it names.
    static void clearList(IXPSEElement element, QByteArrayView name);
    static void appendEntry(IXPSEElement element, QByteArrayView list, const QByteArray& guid);
    // Removes the holder (in its container's "b_ObjectListBin") of a view inside the branch's
    // element, and the view itself.
    static void removeView(IXPSEElement branch, IXPSEElement view);
};
