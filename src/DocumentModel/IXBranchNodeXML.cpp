// IXBranchNode read from and written to its "branch" element: title, dates (kept as read when
// they cannot be read back the same), comment, picture, icons, references and sub-branches.
#include "DocumentModel/IXBranchNode.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXXMLWritingWatch.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Utilities/UTXMLAttributes.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace {

// A date that cannot be read is left out, so the branch stays usable; its text is kept in
// unread to be written back as it was. So is the text of a date read in part or repaired (a
// tail past the grammar, a day past the month), which would not be written as it was read.
template <typename Element>
std::optional<UTDateTime> dateAttribute(const Element& element, QByteArrayView name, QString& unread)
{
    const QString text = element.attribute(name);
    if (text.isEmpty()) return std::nullopt;
    std::optional<UTDateTime> date = UTDateTime::fromString(text);
    if (!date || date->stringRepresentation() != text) unread = text;
    return date;
}

// The last "title", "comment" and "picture" elements of a branch element and the count of its
// sub-branches, found in one pass over its children instead of one search each.
struct LastChildren {
    PLXMLElement title;
    PLXMLElement comment;
    PLXMLElement picture;
    qsizetype branchCount = 0;
};

LastChildren lastChildren(const PLXMLElement& element)
{
    LastChildren last;
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
        // Sub-branches first: most children are.
        if (child.hasName("branch")) {
            ++last.branchCount;
        } else if (child.hasName("title")) {
            last.title = child;
        } else if (child.hasName("comment")) {
            last.comment = child;
        } else if (child.hasName("picture")) {
            last.picture = child;
        }
    }
    return last;
}

void writeDate(PLXMLElement& element, const char* name, const std::optional<UTDateTime>& date, const QString& unread)
{
    if (!unread.isEmpty()) {
        element.setAttribute(name, unread);
    } else if (date) {
        element.setAttribute(name, date->stringRepresentation());
    }
}

template <typename Node>
bool readInto(IXNode* parent, const PLXMLElement& element, PLError* error, QList<std::shared_ptr<Node>>& list)
{
    std::shared_ptr<Node> node = IXReferenceNode::readNode<Node>(parent, element, error);
    if (!node) return false;
    list.append(std::move(node));
    return true;
}

}  // namespace

bool IXBranchNode::initWithParent(IXNode* parent, const PLXMLElement& element, PLError* error)
{
    if (!readAttributes(parent, element, error) || !readLastChildren(element, error)) return false;
    for (PLXMLElement child = element.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasName("branch")) {
            auto branch = std::make_shared<IXBranchNode>();
            if (!branch->initWithParent(this, child, error)) {
                if (branch->parentNode()) branch->setParentNode(nullptr);  // never released while attached
                return false;
            }
            appendReadBranch(std::move(branch));
        } else if (!readChild(child, error)) {
            return false;
        }
    }
    return true;
}

template <typename Element>
bool IXBranchNode::readAttributes(IXNode* parent, const Element& element, PLError*)
{
    readId(element);
    setParentNode(parent);
    // Most branches hold an id alone: their start tag is not searched for each attribute
    // they lack (what the look-ups below give when all are missing).
    if constexpr (std::is_same_v<Element, PLXMLDocument::StreamedElement>) {
        if (element.hasOnlyAttributes({"uid"})) {
            m_includeInExport = true;
            m_title = QString();
            return true;
        }
    }
    if (const std::optional<QByteArrayView> flag = element.attributeInPlace("export")) {
        m_includeInExport = UTXMLAttributes::boolValue(*flag, true);
    } else {
        const QString text = element.attribute("export");  // missing, or holding a reference
        m_includeInExport = text.isNull() || UTXMLAttributes::boolValue(text.toUtf8(), true);
    }
    // The title's text, when the branch has no "title" child.
    m_title = element.attribute("title");
    std::array<QString, 3> unread;
    std::optional<UTDateTime> begin = dateAttribute(element, "start", unread[BeginSlot]);
    std::optional<UTDateTime> end = dateAttribute(element, "end", unread[EndSlot]);
    std::optional<UTDateTime> end2 = dateAttribute(element, "end2", unread[End2Slot]);
    if (begin || end || end2
        || std::any_of(unread.begin(), unread.end(), [](const QString& text) { return !text.isEmpty(); })) {
        Extras& extras = editExtras();
        extras.beginDate = std::move(begin);
        extras.endDate = std::move(end);
        extras.endDate2 = std::move(end2);
        extras.unreadDates = std::move(unread);
    }
    return true;
}

template bool IXBranchNode::readAttributes(IXNode*, const PLXMLElement&, PLError*);
template bool IXBranchNode::readAttributes(IXNode*, const PLXMLDocument::StreamedElement&, PLError*);

bool IXBranchNode::readLastChildren(const PLXMLElement& element, PLError* error, const QString* takenTitle)
{
    const LastChildren last = lastChildren(element);
    if (takenTitle) {
        m_title = *takenTitle;
    } else if (last.title) {
        m_title = last.title.text();
    }
    if (m_title.isEmpty()) m_title = defaultTitle();
    // Of the picture and the comment the last one counts.
    if (const PLXMLElement comment = last.comment) {
        std::shared_ptr<IXCommentNode> node = IXReferenceNode::readNode<IXCommentNode>(this, comment, error);
        if (!node) return false;
        node->addObserver(this);
        editExtras().comment = std::move(node);
    }
    if (const PLXMLElement picture = last.picture) {
        std::shared_ptr<IXPictureNode> node = IXReferenceNode::readNode<IXPictureNode>(this, picture, error);
        if (!node) return false;
        node->addObserver(this);
        editExtras().picture = std::move(node);
    }
    // The list made to size at once: no regrowing, no room left over.
    if (last.branchCount > 0) m_branches.reserve(m_branches.size() + last.branchCount);
    return true;
}

bool IXBranchNode::readChild(const PLXMLElement& child, PLError* error)
{
    if (child.hasName("branch") || child.hasName("title")) {
        // Sub-branches are the caller's; the title was read with the last children (nearly
        // every branch has one, so it is told apart before the rarer kinds).
    } else if (child.hasName("icon")) {
        if (child.hasAttribute("name")) editExtras().icons.append(child.attribute("name"));
    } else if (child.hasName("note")) {
        return readInto(this, child, error, editExtras().textnotes);
    } else if (child.hasName("connection")) {
        return readInto(this, child, error, editExtras().connections);
    } else if (child.hasName("reference")) {
        return readInto(this, child, error, editExtras().attachments);
    }
    return true;
}

void IXBranchNode::appendReadBranch(std::shared_ptr<IXBranchNode> branch)
{
    m_branches.append(std::move(branch));
}

PLXMLElement IXBranchNode::XMLElement(PLXMLElement parent)
{
    PLXMLElement element = parent.addChildElement("branch");
    // A writing told to stop leaves the rest of the tree out; its caller drops the document.
    if (!IXXMLWritingWatch::goesOn()) return element;
    writeBaseXMLAttributes(element);
    UTXMLAttributes::setIntValue(element, m_level, "level");
    UTXMLAttributes::setBoolValue(element, m_includeInExport, "export");
    const Extras& extras = this->extras();
    writeDate(element, "start", extras.beginDate, extras.unreadDates[BeginSlot]);
    writeDate(element, "end", extras.endDate, extras.unreadDates[EndSlot]);
    writeDate(element, "end2", extras.endDate2, extras.unreadDates[End2Slot]);
    if (!m_title.isEmpty()) element.addChildElement("title").setText(m_title);
    if (extras.comment) extras.comment->XMLElement(element);
    for (const QString& icon : extras.icons) element.addChildElement("icon").setAttribute("name", icon);
    if (extras.picture) extras.picture->XMLElement(element);
    // Copies: writing may make ids, which must not disturb the iteration.
    for (const auto& note : QList(extras.textnotes)) note->XMLElement(element);
    for (const auto& connection : QList(extras.connections)) connection->XMLElement(element);
    for (const auto& attachment : ReferenceList(extras.attachments)) attachment->XMLElement(element);
    for (const auto& branch : BranchList(m_branches)) branch->XMLElement(element);
    return element;
}
