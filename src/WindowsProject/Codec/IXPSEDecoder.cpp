/*
 * Builds the XML document from the stream by way of object numbers. The first pass fills a list of
 * ObjectInfo, and the GUID index, owners, parents, depths and child lists all refer to objects by
 * their place in that list, with -1 for the root or for none. The second pass walks the child
 * lists, seeks the reader back to each noted position and lets Builder make the element. The
 * reader is shared by both passes, and the values it hands out are views, so the input bytes must
 * stay in place until decode() returns.
 */
#include "WindowsProject/Codec/IXPSEDecoder.h"

#include "WindowsProject/Codec/IXPSEConverter.h"
#include "WindowsProject/Codec/IXPSEError.h"
#include "WindowsProject/Codec/IXPSEStreamReader.h"
#include "WindowsProject/Codec/IXPSEStreamWriter.h"
#include "WindowsProject/Codec/IXPSEText.h"
#include "WindowsProject/Codec/IXPSEValueKind.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using Guid = std::array<char, 16>;

// Copies the first 16 bytes, so the key no longer depends on the buffer behind the view. The
// length is not checked here: the caller must pass at least 16 bytes.
Guid guidOf(QByteArrayView bytes)
{
    Guid guid;
    std::memcpy(guid.data(), bytes.data(), 16);
    return guid;
}

// What the first pass keeps of an object. The position is where its label begins, the place
// readObject() has to start from again; the owner stays empty when the object has no usable
// "Owner" property.
struct ObjectInfo {
    qint64 position = 0;
    QString label;
    Guid guid {};
    std::optional<Guid> owner;
};

// Objects by GUID: sorted once, searched by halving; of equal GUIDs the last object counts.
class GuidIndex {
public:
    // The sort has to be stable: entries go in by stream order, and equal GUIDs must keep that
    // order for find() to return the last one. If objects 2 and 5 share a GUID, 2 stays ahead of 5
    // and find() gives 5.
    explicit GuidIndex(const std::vector<ObjectInfo>& objects)
    {
        m_entries.reserve(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) m_entries.push_back({objects[i].guid, int(i)});
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.guid < b.guid; });
    }
    int find(const Guid& guid) const
    {
        // upper_bound gives the first entry beyond the GUID, so the entry before it is the last
        // equal one, if there is an equal one at all. At begin() there is no entry before it to
        // look at.
        auto it = std::upper_bound(m_entries.begin(), m_entries.end(), guid,
                                   [](const Guid& g, const Entry& e) { return g < e.guid; });
        if (it == m_entries.begin() || (it - 1)->guid != guid) return -1;
        return (it - 1)->index;
    }

private:
    struct Entry {
        Guid guid;
        int index;
    };
    std::vector<Entry> m_entries;
};

// A colon is refused on top of the XML name check because XML reads it as the end of a namespace
// prefix.
bool validElementName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    return PLXMLElement::isValidName(bytes) && !bytes.contains(':');
}

// The parent of each object (-1: the root) after the owners are followed in stream order: an
// owner that is the object itself or already inside it is not followed. In the graph of
// owners every object has at most one, so each cycle is refused exactly at its last object.
std::vector<int> parentsOf(const std::vector<int>& owners)
{
    const std::size_t n = owners.size();
    // Owners are taken over as they are, and only the links that close a cycle are cut below.
    std::vector<int> parents = owners;
    std::vector<char> state(n, 0);  // 0 not seen, 1 on the walk, 2 done
    std::vector<int> walk;
    for (std::size_t start = 0; start < n; ++start) {
        if (state[start]) continue;
        walk.clear();
        int at = int(start);
        // The walk climbs from owner to owner and stops at the root, at an object of an earlier
        // walk or at one of its own. An object is entered only in state 0, so the total work grows
        // with the number of objects, not with the length of the chains.
        while (at >= 0 && state[std::size_t(at)] == 0) {
            state[std::size_t(at)] = 1;
            walk.push_back(at);
            at = owners[std::size_t(at)];
        }
        // State 1 can only come from the current walk, so meeting it means a cycle. With owners
        // {1, 2, 1} the walk is 0, 1, 2 and comes back to 1: the cycle is 1 and 2, object 2 is
        // moved to the root, and object 0, which only leads into the cycle, keeps its parent. The
        // result is {1, 2, -1}.
        if (at >= 0 && state[std::size_t(at)] == 1) {
            // A cycle from at to the end of the walk: its last object in the stream stays put.
            const auto first = std::find(walk.begin(), walk.end(), at);
            parents[std::size_t(*std::max_element(first, walk.end()))] = -1;
        }
        // Marked done only after the cycle test, so that a later walk running into these objects
        // does not take them for a cycle of its own.
        for (const int i : walk) state[std::size_t(i)] = 2;
    }
    return parents;
}

// The nesting depth of each object (1 under the root), computed along each chain once.
std::vector<int> depthsOf(const std::vector<int>& parents)
{
    std::vector<int> depths(parents.size(), 0);
    std::vector<int> chain;
    for (std::size_t i = 0; i < parents.size(); ++i) {
        int at = int(i);
        chain.clear();
        // Depth 0 means not computed yet. The parents must be free of cycles, as parentsOf()
        // leaves them, or this loop would not end.
        while (at >= 0 && depths[std::size_t(at)] == 0) {
            chain.push_back(at);
            at = parents[std::size_t(at)];
        }
        int depth = at >= 0 ? depths[std::size_t(at)] : 0;
        // The chain was gathered from the inside out, so it is numbered backwards. Parents {1, 2,
        // -1} give the chain 0, 1, 2 and the depths {3, 2, 1}.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) depths[std::size_t(*it)] = ++depth;
    }
    return depths;
}

// Makes the element of one object at a time by reading that object again from the stream. It keeps
// references to the reader, the object list and the index, which must all outlive it.
class Builder {
public:
    Builder(IXPSEStreamReader& reader, const std::vector<ObjectInfo>& objects, const GuidIndex& index)
        : m_reader(reader)
        , m_objects(objects)
        , m_index(index)
    {
    }

    // Reads object i again and appends its element to the parent. The element is attached before
    // its properties are read, so after a failure the document holds a partly filled object and
    // has to be discarded.
    bool addObject(int i, PLXMLElement parent, PLXMLElement& made, PLError* error)
    {
        // Elements are made in document order, which need not be stream order, so the reader
        // cannot simply read on from the last object.
        m_reader.seek(m_objects[std::size_t(i)].position);
        IXPSEStreamReader::Object object;
        if (!m_reader.readObject(object, error)) return false;
        made = parent.addChildElement(object.label.toUtf8());
        made.setAttribute("guid", IXPSEText::guidText(object.guid));
        QString name;
        IXPSEStreamReader::Value value;
        for (quint32 p = 0; p < object.propertyCount; ++p) {
            if (!m_reader.readProperty(name, value, error)) return false;
            addProperty(made, name, value);
        }
        return true;
    }

private:
    // Writes one 16-byte reference as its GUID text and the label of the object it names. When
    // several objects carry that GUID, the label is that of the last one, as in GuidIndex.
    void setGuid(PLXMLElement element, QByteArrayView record)
    {
        element.setAttribute("guid", IXPSEText::guidText(record));
        const int target = m_index.find(guidOf(record));
        element.setAttribute("target",
                             target >= 0 ? m_objects[std::size_t(target)].label
                                         : QString::fromLatin1(IXPSEConverter::NotFoundTarget));
    }

    void addProperty(PLXMLElement object, const QString& name, const IXPSEStreamReader::Value& value)
    {
        const QByteArray nameBytes = name.toLatin1();
        QByteArray elementName(1, IXPSEValueKind::letter(value.code));
        elementName += '_';
        elementName += nameBytes;
        PLXMLElement property = object.addChildElement(elementName);
        // The type code alone does not settle the form: the name and the block's size count too,
        // so two properties with the same code can get different attributes.
        const int kind = IXPSEValueKind::kind(nameBytes, value.code, value.block.size());
        const char* attribute = IXPSEValueKind::attribute(IXPSEValueKind::Kind(kind));
        switch (kind) {
        case IXPSEValueKind::Int32:
        case IXPSEValueKind::Int64:
        case IXPSEValueKind::Bool:
            property.setAttribute(attribute, QString::number(value.integer));
            break;
        case IXPSEValueKind::Color: {
            char bytes[4];
            // The color is written as its four bytes, lowest first whatever the machine's byte
            // order: 0x01020304 goes out as the bytes 4, 3, 2, 1.
            qToLittleEndian(qint32(value.integer), bytes);
            property.setAttribute(attribute, IXPSEText::int8ArrayText(QByteArrayView(bytes, 4)));
            break;
        }
        case IXPSEValueKind::Float64:
            property.setAttribute(attribute, IXPSEText::doubleText(value.real));
            break;
        case IXPSEValueKind::Float32:
            property.setAttribute(attribute, IXPSEText::floatText(float(value.real)));
            break;
        case IXPSEValueKind::String:
            property.setAttribute(attribute, IXPSEText::escaped(value.text));
            break;
        case IXPSEValueKind::Guid:
            setGuid(property, value.block);
            break;
        case IXPSEValueKind::Count:
            // The attribute counts GUIDs, not bytes: a block of 48 bytes gives 3 and three
            // "b_guid" children, each with a target of its own. The block has to be a whole number
            // of 16-byte records, because sliced() needs a full one.
            property.setAttribute(attribute, QString::number(value.block.size() / 16));
            for (qsizetype at = 0; at < value.block.size(); at += 16)
                setGuid(property.addChildElement("b_guid"), value.block.sliced(at, 16));
            break;
        case IXPSEValueKind::TimeDefs:
            property.setAttribute(attribute, IXPSEText::int8ArrayText(value.block));
            break;
        case IXPSEValueKind::Rect:
        case IXPSEValueKind::Point:
        case IXPSEValueKind::Size:
            property.setAttribute(attribute, IXPSEText::int32ArrayText(value.block));
            break;
        default:
            // Blocks of no special kind keep their bytes as Base64 in a child element; the
            // attribute is the number of raw bytes, not the length of that text.
            property.setAttribute(attribute, QString::number(value.block.size()));
            property.addChildElement("b_bytes").setText(QString::fromLatin1(value.block.toByteArray().toBase64()));
            break;
        }
    }

    IXPSEStreamReader& m_reader;
    const std::vector<ObjectInfo>& m_objects;
    const GuidIndex& m_index;
};

}  // namespace

PLXMLDocument IXPSEDecoder::decode(QByteArrayView bytes, PLError* error)
{
    IXPSEStreamReader reader;
    if (!reader.open(bytes, error)) return PLXMLDocument();

    // First pass: every object read and checked, its owner noted.
    std::vector<ObjectInfo> objects;
    // An object takes at least 24 bytes: 4 for the label's length, 16 for the GUID and 4 for the
    // property count. The cap keeps a false count from reserving much memory: 240 bytes of input
    // reserve at most 10 entries. Inflated data may hold more, and then the list just grows.
    objects.reserve(std::min<std::size_t>(reader.objectCount(), std::size_t(bytes.size() / 24)));
    QHash<QString, QString> labels;  // one copy of each label
    QSet<QString> propertyNames;  // the names already checked
    QString name;
    IXPSEStreamReader::Value value;
    for (quint32 i = 0; i < reader.objectCount(); ++i) {
        ObjectInfo info;
        info.position = reader.position();
        IXPSEStreamReader::Object object;
        if (!reader.readObject(object, error)) return PLXMLDocument();
        auto label = labels.constFind(object.label);
        if (label == labels.cend()) {
            // A label that looks like a property name is refused, since IXPSEConverter would later
            // take the object's element for a property.
            if (!validElementName(object.label) || IXPSEStreamWriter::isPropertyName(object.label.toUtf8())) {
                IXPSEError::fail(error, QStringLiteral("Failed to create object element"));
                return PLXMLDocument();
            }
            label = labels.insert(object.label, object.label);
        }
        info.label = *label;
        info.guid = guidOf(object.guid);
        for (quint32 p = 0; p < object.propertyCount; ++p) {
            if (!reader.readProperty(name, value, error)) return PLXMLDocument();
            if (!propertyNames.contains(name)) {
                // The prefix stands in for the type letter and underscore that addProperty() puts
                // in front, so a name is judged as part of an element name and needs checking only
                // once, whatever its type.
                if (!validElementName(QStringLiteral("l_") + name)) {
                    IXPSEError::fail(error, QStringLiteral("Failed to create property element"));
                    return PLXMLDocument();
                }
                propertyNames.insert(name);
            }
            // Only a binary block of exactly 16 bytes counts as an owner, and a later one replaces
            // an earlier one. The property itself is still written out with the others in the
            // second pass.
            if (value.code == 5 && value.block.size() == 16 && name == QLatin1String("Owner"))
                info.owner = guidOf(value.block);
        }
        objects.push_back(std::move(info));
    }

    // The nesting.
    const GuidIndex index(objects);
    std::vector<int> owners(objects.size(), -1);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const int owner = objects[i].owner ? index.find(*objects[i].owner) : -1;
        owners[i] = owner == int(i) ? -1 : owner;
    }
    const std::vector<int> parents = parentsOf(owners);
    const std::vector<int> depths = depthsOf(parents);
    // Below an object lie its properties and their entries, all under the root.
    const int deepest = depths.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
    // The 3 stands for the root, the property and its entry: one object directly under the root
    // already makes 1 + 3 = 4 levels. Checked here, before any element is made.
    if (deepest + 3 > PLXMLDocument::maximumDepth()) {
        IXPSEError::fail(error,
                         QStringLiteral("Objects nest %1 levels deep by their owners, more than %2")
                             .arg(deepest)
                             .arg(PLXMLDocument::maximumDepth() - 3));
        return PLXMLDocument();
    }
    // Children in stream order, as lists in one array.
    std::vector<int> counts(objects.size() + 1, 0);
    // Slot 0 belongs to the root and slot i + 1 to object i, so parent -1 needs no special case.
    // Parents {-1, 0, -1, 0} give counts {2, 2, 0, 0, 0}, starts {0, 2, 4, 4, 4, 4} and children
    // {0, 2, 1, 3}.
    for (const int parent : parents) ++counts[std::size_t(parent + 1)];
    std::vector<int> starts(objects.size() + 2, 0);
    for (std::size_t i = 0; i <= objects.size(); ++i) starts[i + 1] = starts[i] + counts[i];
    std::vector<int> children(objects.size());
    // A second copy of the starts moves forward as the lists fill, because the starts themselves
    // are still needed to find the lists.
    std::vector<int> fill(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < objects.size(); ++i)
        children[std::size_t(fill[std::size_t(parents[i] + 1)]++)] = int(i);

    // Second pass: the elements in document order, each appended to its parent.
    PLXMLDocument document("document");
    Builder builder(reader, objects, index);
    struct Pending {
        int object;
        PLXMLElement parent;
    };
    // An explicit stack, so that deep nesting does not use up the call stack.
    std::vector<Pending> stack;
    const auto pushChildren = [&](int slot, PLXMLElement parent) {
        // Pushed last to first, so that the first child is popped first. In the example above the
        // objects are made in the order 0, 1, 3, 2.
        for (int k = starts[std::size_t(slot) + 1] - 1; k >= starts[std::size_t(slot)]; --k)
            stack.push_back({children[std::size_t(k)], parent});
    };
    pushChildren(0, document.rootElement());
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        PLXMLElement made;
        if (!builder.addObject(next.object, next.parent, made, error)) return PLXMLDocument();
        // An object's children go on top of its waiting siblings, so its whole subtree is finished
        // before the next sibling starts.
        pushChildren(next.object + 1, made);
    }
    return document;
}
