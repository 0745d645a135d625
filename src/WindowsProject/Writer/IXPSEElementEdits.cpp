/*
 * Edits object elements in place through IXPSEElement handles. Properties and objects are children
 * of the same element, told apart by isProperty, and a property refers to an object by an equal
 * "guid" attribute, so edits that drop or move a property also deal with the object it names.
 * Taking an element out and discarding the result destroys it, so GUIDs and next siblings are read
 * before the take. Tree walks use an explicit pending list instead of recursion.
 */
#include "WindowsProject/Writer/IXPSEElementEdits.h"

#include "Platform/Core/PLAssert.h"
#include "WindowsProject/Codec/IXPSEStreamWriter.h"
#include "WindowsProject/Codec/IXPSEText.h"

#include <algorithm>
#include <optional>
#include <vector>

bool IXPSEElementEdits::isProperty(const IXPSEElement& element)
{
    return IXPSEStreamWriter::isPropertyName(element.nameBytes());
}

IXPSEElement IXPSEElementEdits::child(const IXPSEElement& element, QByteArrayView name, const char* assertion)
{
    const IXPSEElement found = element.firstChildElement(name);
    if (!found) PLAssertionFailed(assertion);
    return found;
}

void IXPSEElementEdits::setProperty(IXPSEElement element, QByteArrayView name, const QByteArray& value,
                                    QByteArrayView type)
{
    IXPSEElement property = element.firstChildElement(name);
    if (!property) {
        if (type.isEmpty()) PLAssertionFailed("prop");
        property = element.addChildElement(name);
        // Added empty so that the lookup below finds it as the first attribute and fills in the
        // value.
        property.setAttribute(type, {});
    }
    // The name of the value attribute differs between properties, so it is taken from the element;
    // its first attribute must be the one that holds the value.
    const QByteArray attribute = property.firstAttributeName();
    if (attribute.isEmpty()) PLAssertionFailed("[attrs count] > 0");
    // Most values (numbers, rectangles, colours, plain titles) are their own escaped form.
    property.setAttribute(
        attribute, IXPSEText::isKeptAsIs(value) ? value : IXPSEText::escaped(QString::fromUtf8(value)).toLatin1());
}

void IXPSEElementEdits::setBytes(IXPSEElement element, QByteArrayView name, const QByteArray& bytes)
{
    IXPSEElement property = child(element, name, "prop");
    // The length counts the raw bytes, not the text: 4 bytes give length 4 and 8 base64
    // characters.
    property.setAttribute("length", QByteArray::number(bytes.size()));
    // An existing block is reused, so setting the bytes again replaces them instead of adding a
    // second block.
    IXPSEElement content = property.lastChildElement("b_bytes");
    if (!content) content = property.addChildElement("b_bytes");
    content.setText(bytes.toBase64());
}

QList<IXPSEElement> IXPSEElementEdits::objectsInside(const IXPSEElement& element)
{
    QList<IXPSEElement> objects;
    std::vector<IXPSEElement> pending;
    const auto pushChildren = [&pending](const IXPSEElement& parent) {
        const std::size_t at = pending.size();
        for (IXPSEElement c = parent.firstChildElement(); c; c = c.nextSiblingElement())
            if (!isProperty(c)) pending.push_back(c);
        // The list is popped from its end, so the new children are reversed to come out in
        // document order: A(a1) followed by B gives A, a1, B.
        std::reverse(pending.begin() + qsizetype(at), pending.end());
    };
    pushChildren(element);
    while (!pending.empty()) {
        const IXPSEElement next = pending.back();
        pending.pop_back();
        objects.append(next);
        pushChildren(next);
    }
    return objects;
}

void IXPSEElementEdits::replaceGuids(IXPSEElement root, const QHash<QByteArray, QByteArray>& renamed)
{
    std::vector<IXPSEElement> pending {root};
    while (!pending.empty()) {
        IXPSEElement e = pending.back();
        pending.pop_back();
        if (const auto guid = e.attributeBytes("guid")) {
            const auto it = renamed.constFind(*guid);
            // Each element is visited once, so a new GUID is not looked up again: a map with X to
            // Y and Y to X swaps the two.
            if (it != renamed.cend()) e.setAttribute("guid", *it);
        }
        for (IXPSEElement c = e.firstChildElement(); c; c = c.nextSiblingElement()) pending.push_back(c);
    }
}

void IXPSEElementEdits::removeProperty(IXPSEElement element, QByteArrayView name)
{
    IXPSEElement property = element.firstChildElement(name);
    if (!property) return;
    // Read now, because the take below destroys the property. Without a GUID it names no object
    // and there is nothing more to remove.
    const std::optional<QByteArray> guid = property.attributeBytes("guid");
    property.take();
    if (!guid) return;
    for (IXPSEElement c = element.firstChildElement(); c;) {
        // Found before c may be taken, since a taken element has no siblings to step to.
        const IXPSEElement next = c.nextSiblingElement();
        if (!isProperty(c) && c.attributeBytes("guid") == guid) c.take();
        c = next;
    }
}

void IXPSEElementEdits::moveLinkObject(IXPSEElement from, const QByteArray& guid, IXPSEElement into)
{
    std::vector<IXPSEElement::Tree> moved, objects;
    for (IXPSEElement c = from.firstChildElement(); c;) {
        const IXPSEElement next = c.nextSiblingElement();
        // Matches the property and the object alike, as both carry the GUID.
        if (c.attributeBytes("guid") == guid) moved.push_back(c.take());
        c = next;
    }
    for (IXPSEElement c = into.firstChildElement(); c;) {
        const IXPSEElement next = c.nextSiblingElement();
        // The target's own objects are set aside so that the incoming properties can be appended
        // straight after its properties. With p1, O1 in the target and p2, O2 moved in, the result
        // is p1, p2, O1, O2.
        if (!isProperty(c)) objects.push_back(c.take());
        c = next;
    }
    for (auto& tree : moved)
        if (isProperty(IXPSEElement(tree.get()))) into.appendChild(std::move(tree));
    for (auto& tree : objects) into.appendChild(std::move(tree));
    for (auto& tree : moved) {
        // Properties appended above left a null pointer in the list.
        if (!tree) continue;
        IXPSEElement object(tree.get());
        // The moved object's owner entry must name its new parent.
        if (IXPSEElement owner = object.firstChildElement("b_Owner"))
            owner.setAttribute("guid", into.attributeBytes("guid").value_or(QByteArray()));
        into.appendChild(std::move(tree));
    }
}

void IXPSEElementEdits::clearList(IXPSEElement element, QByteArrayView name)
{
    IXPSEElement list = element.firstChildElement(name);
    if (!list) return;
    // Takes the first entry until none is left; the list element itself stays, ready for
    // appendEntry.
    while (IXPSEElement entry = list.firstChildElement("b_guid")) {
        const std::optional<QByteArray> guid = entry.attributeBytes("guid");
        if (!guid) PLAssertionFailed("invalud b_guid element");
        entry.take();
        for (IXPSEElement c = element.firstChildElement(); c; c = c.nextSiblingElement()) {
            if (!isProperty(c) && c.attributeBytes("guid") == guid) {
                c.take();
                // c is destroyed by the take, so the loop must not step on from it. One entry
                // removes at most one object.
                break;
            }
        }
    }
}

void IXPSEElementEdits::appendEntry(IXPSEElement element, QByteArrayView list, const QByteArray& guid)
{
    IXPSEElement property = element.firstChildElement(list);
    if (!property) {
        property = element.addChildElement(list);
        property.setAttribute("count", "0");
    }
    // Entries keep the order of the calls, and a GUID added twice is listed twice.
    property.addChildElement("b_guid").setAttribute("guid", guid);
}

void IXPSEElementEdits::removeView(IXPSEElement branch, IXPSEElement view)
{
    const std::optional<QByteArray> guid = view.attributeBytes("guid");
    // An empty GUID is refused too, as it could match a holder that contains nothing.
    if (!guid || guid->isEmpty()) PLAssertionFailed("invalid object guid");
    for (const IXPSEElement& object : objectsInside(branch)) {
        const IXPSEElement contained = object.firstChildElement("b_ContainedObject");
        if (!contained || contained.attributeBytes("guid") != guid) continue;
        IXPSEElement holder = object;
        IXPSEElement container = holder.parent();
        // Copied while the holder still exists, to find its entry in the container's list.
        const auto holderGuid = holder.attributeBytes("guid");
        if (IXPSEElement list = container.firstChildElement("b_ObjectListBin")) {
            for (IXPSEElement entry = list.firstChildElement("b_guid"); entry;
                 entry = entry.nextSiblingElement("b_guid")) {
                if (entry.attributeBytes("guid") == holderGuid) {
                    entry.take();
                    break;
                }
            }
        }
        holder.take();
        // The list being walked may hold handles to objects inside the destroyed holder, so the
        // walk ends here.
        break;
    }
    // The view goes even when no holder names it.
    view.take();
}
