#include "Office/UTOfficeRelationshipList.h"

#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficeXMLText.h"
#include "Platform/XML/PLXMLDocument.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace UTOfficeConstants;

namespace {
// The values of an attribute read last on this thread, by their bytes, so that a value met
// again is shared rather than made again: a large package's relationships repeat a few types
// (and its slides their ids and layout targets) hundreds of thousands of times, and a string
// each was most of the memory they took. Values of reference-free bytes of up to
// MaximumBytes only; a slot holds the last value of its hash.
class UTOfficeRelationshipValues {
public:
    QString value(const PLXMLDocument::StreamedElement& element, QByteArrayView name)
    {
        const std::optional<QByteArrayView> bytes = element.attributeInPlace(name);
        if (!bytes || bytes->isEmpty() || bytes->size() > MaximumBytes) return element.attribute(name);
        Slot& slot = m_slots[qHash(*bytes) % m_slots.size()];
        if (slot.size != bytes->size() || std::memcmp(slot.bytes.data(), bytes->data(), size_t(bytes->size())) != 0) {
            slot.value = QString::fromUtf8(*bytes);
            slot.size = bytes->size();
            std::memcpy(slot.bytes.data(), bytes->data(), size_t(bytes->size()));
        }
        return slot.value;
    }

private:
    static constexpr qsizetype MaximumBytes = 120;
    struct Slot {
        qsizetype size = -1;
        std::array<char, MaximumBytes> bytes;
        QString value;
    };
    std::array<Slot, 32> m_slots;
};
}  // namespace

UTOfficeRelationshipList UTOfficeRelationshipList::fromData(const std::optional<QByteArray>& data,
                                                            const QString& sourcePath)
{
    if (!data) return {};
    // Read as a stream: a tree for each of a large package's parts cost more than the rest of
    // reading its relationships.
    UTOfficeRelationshipList list;
    // A long list is made in its room at once (a relationship an element, counted roughly).
    if (data->size() > 4096) list.m_list.reserve(data->count("<Relationship "));
    thread_local UTOfficeRelationshipValues ids;
    thread_local UTOfficeRelationshipValues types;
    thread_local UTOfficeRelationshipValues targets;
    bool rootIsRelationships = false;
    const bool parsed = PLXMLDocument::readElements(*data, [&](const PLXMLDocument::StreamedElement& element) {
        if (element.depth() == 0) rootIsRelationships = element.hasName(RelationshipsTagName);
        if (!rootIsRelationships || element.depth() != 1 || !element.hasName(RelationshipTagName)) return;
        const QString id = ids.value(element, RelationshipIDPropertyName);
        const QString type = types.value(element, RelationshipTypePropertyName);
        const QString target = targets.value(element, RelationshipTargetPropertyName);
        if (id.isNull() || type.isNull() || target.isNull()) return;
        const QString mode = element.attribute(RelationshipTargetModePropertyName);
        const int targetMode = mode.isNull() || mode == RelationshipTargetModeInternal
            ? UTOfficePackageRelationship::Internal
            : UTOfficePackageRelationship::External;
        list.append(UTOfficePackageRelationship(id, type, sourcePath, target, targetMode));
        list.m_largestNumber = std::max(list.m_largestNumber, UTOfficePackageRelationship::idNumber(id));
    });
    // Nothing of bytes that do not parse or have another root.
    if (!parsed || !rootIsRelationships) return {};
    return list;
}

void UTOfficeRelationshipList::append(UTOfficePackageRelationship relationship)
{
    m_list.append(std::move(relationship));
    if (m_list.size() == IndexedFrom) {
        reindex();
    } else if (m_list.size() > IndexedFrom) {
        const QString& id = m_list.last().relationshipID();
        if (!m_index.contains(id)) m_index.insert(id, m_list.size() - 1);
    }
}

void UTOfficeRelationshipList::reindex()
{
    m_index.clear();
    if (m_list.size() < IndexedFrom) return;
    m_index.reserve(m_list.capacity());
    for (qsizetype i = 0; i < m_list.size(); ++i)
        if (!m_index.contains(m_list[i].relationshipID())) m_index.insert(m_list[i].relationshipID(), i);
}

std::optional<UTOfficePackageRelationship> UTOfficeRelationshipList::forID(const QString& id) const
{
    if (m_list.size() < IndexedFrom) {
        for (const UTOfficePackageRelationship& relationship : m_list)
            if (relationship.relationshipID() == id) return relationship;
        return std::nullopt;
    }
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd()) return std::nullopt;
    return m_list.at(*found);
}

QList<UTOfficePackageRelationship> UTOfficeRelationshipList::forType(const QString& type) const
{
    return UTOfficePackageRelationship::relationshipsByType(type, m_list);
}

UTOfficePackageRelationship UTOfficeRelationshipList::create(const QString& sourcePath, const QString& target,
                                                             int targetMode, const QString& type)
{
    ++m_largestNumber;
    UTOfficePackageRelationship relationship(RelationshipIDPrefix + QString::number(m_largestNumber), type, sourcePath,
                                             target, targetMode);
    append(relationship);
    return relationship;
}

void UTOfficeRelationshipList::remove(const QString& id)
{
    const auto found = std::find_if(m_list.begin(), m_list.end(),
                                    [&id](const UTOfficePackageRelationship& r) { return r.relationshipID() == id; });
    if (found == m_list.end()) return;
    m_list.erase(found);
    // Positions after it moved: the index is made again (removals are rare).
    reindex();
}

QByteArray UTOfficeRelationshipList::xmlData() const
{
    // Written as text when every value is plain ASCII, as the XML writer would write the
    // tree: a package of many parts made a tree per part only to write it out.
    static const QByteArray end = QByteArrayLiteral("</Relationships>");
    static const QByteArray start = QByteArray(RelationshipsDocumentTemplate).chopped(end.size());
    static const QByteArray opening = QByteArrayLiteral("<Relationship");
    const auto eachAttribute = [](const UTOfficePackageRelationship& relationship, const auto& take) {
        return take(RelationshipIDPropertyName, relationship.relationshipID())
            && take(RelationshipTypePropertyName, relationship.type())
            && take(RelationshipTargetPropertyName, relationship.targetPath())
            && take(RelationshipTargetModePropertyName,
                    relationship.targetMode() == UTOfficePackageRelationship::External ? RelationshipTargetModeExternal
                                                                                       : RelationshipTargetModeInternal);
    };
    // Measured first, so that the bytes, kept until the archive is written, take no more room
    // than they need.
    qsizetype size = start.size() + end.size() + 1;
    bool plain = !m_list.isEmpty();
    for (qsizetype i = 0; plain && i < m_list.size(); ++i) {
        size += opening.size() + 2;
        plain = eachAttribute(m_list[i], [&size](const char* name, const QString& value) {
            const qsizetype attribute = UTOfficeXMLText::attributeSize(name, value);
            size += attribute;
            return attribute >= 0;
        });
    }
    QByteArray text;
    if (plain) {
        text.reserve(size);
        text += start;
        for (const UTOfficePackageRelationship& relationship : m_list) {
            text += opening;
            eachAttribute(relationship, [&text](const char* name, const QString& value) {
                return UTOfficeXMLText::appendAttribute(text, name, value);
            });
            text += "/>";
        }
        text += end;
        text += '\n';
        return text;
    }

    PLXMLDocument document = PLXMLDocument::fromData(RelationshipsDocumentTemplate);
    PLXMLElement root = document.rootElement();
    for (const UTOfficePackageRelationship& relationship : m_list) {
        PLXMLElement element = root.addChildElement(RelationshipTagName);
        element.setAttribute(RelationshipIDPropertyName, relationship.relationshipID());
        element.setAttribute(RelationshipTypePropertyName, relationship.type());
        element.setAttribute(RelationshipTargetPropertyName, relationship.targetPath());
        element.setAttribute(RelationshipTargetModePropertyName,
                             relationship.targetMode() == UTOfficePackageRelationship::External
                                 ? RelationshipTargetModeExternal
                                 : RelationshipTargetModeInternal);
    }
    return document.xmlData(PLXMLDocument::Format::Compact);
}
