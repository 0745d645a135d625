/*
 * Passes project data between its XML form and the binary object stream. Decoding goes whole to
 * IXPSEDecoder, while writing lists the object elements below the root and hands them one by one
 * to an IXPSEStreamWriter, whose finish() gives the bytes. Objects and properties are told apart
 * by element name alone, and the listing, the GUID lookup and the writing rest on that one test.
 */
#include "WindowsProject/Codec/IXPSEConverter.h"

#include "WindowsProject/Codec/IXPSEDecoder.h"
#include "WindowsProject/Codec/IXPSEStreamWriter.h"

PLXMLDocument IXPSEConverter::documentFromPSEStorage(QByteArrayView bytes, PLError* error)
{
    return IXPSEDecoder::decode(bytes, error);
}

std::optional<QByteArray> IXPSEConverter::pseBinaryStorage(const PLXMLDocument& document, PLError* error)
{
    IXPSEStreamWriter writer;
    // The first object that cannot be written ends the work, and what the writer holds so far is
    // dropped.
    for (const PLXMLElement& object : pseAllObjects(document.rootElement()))
        if (!writer.writeObject(object, error)) return std::nullopt;
    return writer.finish();
}

bool IXPSEConverter::pseIsProperty(const PLXMLElement& element)
{
    return element && IXPSEStreamWriter::isPropertyName(element.name().toUtf8());
}

bool IXPSEConverter::pseIsObject(const PLXMLElement& element)
{
    return element && !pseIsProperty(element);
}

QList<PLXMLElement> IXPSEConverter::pseAllObjects(const PLXMLElement& element, bool recursive)
{
    QList<PLXMLElement> objects;
    if (!recursive) {
        for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement())
            if (pseIsObject(child)) objects.append(child);
        return objects;
    }
    // Depth first without recursion: a document read from a file nests as deep as its parser
    // allows.
    PLXMLElement next = element.firstChildElement();
    while (next) {
        if (pseIsObject(next)) objects.append(next);
        if (PLXMLElement child = next.firstChildElement()) {
            next = child;
            continue;
        }
        while (next && !next.nextSiblingElement() && next != element) next = next.parent();
        // The climb stops at the starting element, so its own siblings are never listed.
        if (!next || next == element) break;
        next = next.nextSiblingElement();
    }
    return objects;
}

QHash<QString, PLXMLElement> IXPSEConverter::pseAllObjectsByGuid(const PLXMLElement& element)
{
    QHash<QString, PLXMLElement> byGuid;
    // insert() replaces an earlier entry, which is why the last object in document order wins.
    for (const PLXMLElement& object : pseAllObjects(element)) byGuid.insert(object.attribute("guid"), object);
    return byGuid;
}
