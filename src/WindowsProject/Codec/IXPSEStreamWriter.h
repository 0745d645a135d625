#pragma once

#include "Platform/Core/PLError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// Writes a bare object stream from elements of the project file's XML form, one object at a
// time, so that a caller can make each object's element, write it and drop it before the
// next. The element type is PLXMLElement or any type with its reading operations (hasName,
// name, attributeBytes, firstChildElement, nextSiblingElement, lastChildElement, text).
class IXPSEStreamWriter {
public:
    IXPSEStreamWriter();

    // Writes the object (label, "guid", then its child elements that are properties, in
    // order); objects nested in it are not written. False, with the codec's message, for an
    // element the stream cannot hold.
    template <typename Element> bool writeObject(const Element& object, PLError* error);

    quint32 objectCount() const { return m_count; }
    // The bytes written so far, and room for a stream expected to grow to the given size (so
    // that a large stream is not copied as it grows).
    qsizetype size() const { return m_stream.size(); }
    void reserve(qsizetype bytes) { m_stream.reserve(bytes); }
    // The stream: the object count, then the objects written. The writer is empty afterwards.
    QByteArray finish();

    // Whether an element's name makes it a property ("_" as its second character).
    static bool isPropertyName(QByteArrayView name) { return name.size() > 1 && name[1] == '_'; }

    // The value attributes a type code is written from, in the order they are looked for.
    static const QList<QByteArrayView>& valueAttributes(int code);

private:
    // The most value attributes a type code has (the byte blocks').
    static constexpr int MaximumValueAttributes = 10;
    // One property's element, reduced to what the stream needs of it.
    struct Property {
        QByteArray elementName;
        // Of valueAttributes(code), in that order; none past their count.
        std::array<std::optional<QByteArray>, MaximumValueAttributes> values;
        QByteArray bytesText;  // the last "b_bytes" child's text
        QList<std::optional<QByteArray>> guids;  // each "b_guid" child's "guid"
    };
    // The element's name as bytes, without a detour through a text where the element keeps
    // bytes (the writer's elements do).
    template <typename Element> static QByteArray nameOf(const Element& element)
    {
        if constexpr (requires { element.nameBytes(); })
            return element.nameBytes();
        else
            return element.name().toUtf8();
    }

    bool writeHeader(QByteArrayView label, const std::optional<QByteArray>& guid, quint32 propertyCount,
                     PLError* error);
    bool writeProperty(const Property& property, PLError* error);
    bool writeName(QByteArrayView name, PLError* error);
    void appendU32(quint32 value);
    static int codeOf(char letter);

    QByteArray m_stream;
    quint32 m_count = 0;
};

template <typename Element> bool IXPSEStreamWriter::writeObject(const Element& object, PLError* error)
{
    quint32 properties = 0;
    for (Element child = object.firstChildElement(); child; child = child.nextSiblingElement())
        if (isPropertyName(nameOf(child))) ++properties;
    if (!writeHeader(nameOf(object), object.attributeBytes("guid"), properties, error)) return false;
    for (Element child = object.firstChildElement(); child; child = child.nextSiblingElement()) {
        Property property;
        property.elementName = nameOf(child);
        if (!isPropertyName(property.elementName)) continue;
        int index = 0;
        for (const QByteArrayView attribute :
             valueAttributes(property.elementName.size() > 1 ? codeOf(property.elementName[0]) : -1))
            if (index < MaximumValueAttributes) property.values[std::size_t(index++)] = child.attributeBytes(attribute);
        if (property.elementName.startsWith("b_")) {
            if (const Element bytes = child.lastChildElement("b_bytes")) property.bytesText = bytes.text().toLatin1();
            for (Element entry = child.firstChildElement("b_guid"); entry; entry = entry.nextSiblingElement("b_guid"))
                property.guids.append(entry.attributeBytes("guid"));
        }
        if (!writeProperty(property, error)) return false;
    }
    ++m_count;
    return true;
}
