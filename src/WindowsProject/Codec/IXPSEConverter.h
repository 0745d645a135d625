#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The XML form of a project file's object stream: root "document"; each object an element
// named by its storage label with a "guid" attribute, nested under the object its "b_Owner"
// names; each property a child element named by its type letter, "_" and its name, with its
// value in one attribute of the kind its code and name give (see IXPSEValueKind). References
// also carry "target", the label of the object they name or "___notfound".
class IXPSEConverter {
public:
    // Reads a container or a bare stream. A null document and an error (domain
    // "IXPSEConverter") for bytes that are not such a stream.
    static PLXMLDocument documentFromPSEStorage(QByteArrayView bytes, PLError* error = nullptr);
    // The bare object stream of a document in the XML form, the objects in document order;
    // nothing and an error for an element the stream cannot hold.
    static std::optional<QByteArray> pseBinaryStorage(const PLXMLDocument& document, PLError* error = nullptr);

    static bool pseIsProperty(const PLXMLElement& element);
    static bool pseIsObject(const PLXMLElement& element);
    // The object elements below the element (its children, with recursive everything below),
    // each before the objects inside it.
    static QList<PLXMLElement> pseAllObjects(const PLXMLElement& element, bool recursive = true);
    // Object elements by their "guid" (the last one of a "guid" several objects carry).
    static QHash<QString, PLXMLElement> pseAllObjectsByGuid(const PLXMLElement& element);

    // The "target" of a reference that names no object.
    static constexpr char NotFoundTarget[] = "___notfound";
};
