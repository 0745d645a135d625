/*
 * Reads and edits elements by walking the libxml2 node structures directly; a handle is one node
 * pointer, so each call works on the live tree and caches nothing. Lookups of children and
 * attributes go through the name comparisons at the top, either by the prefix as written or by
 * namespace URI. Reads take the usual single text node in place and let libxml2 join the value
 * only when it is in pieces. Writes check the name first, have PLXMLTreeEditing resolve its
 * namespace, and pass values through xmlSafeUtf8 before libxml2 stores them.
 */
#include "Platform/XML/PLXMLElement.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLNamespaces.h"
#include "Platform/XML/PLXMLTreeEditing.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

namespace {
const char* chars(const xmlChar* s)
{
    return reinterpret_cast<const char*>(s);
}

// Whether the NUL-terminated text is wanted, read no further than the first difference: the
// reading of a large map compares every element's name this way, a few times each.
bool textEquals(const xmlChar* text, QByteArrayView wanted)
{
    for (const char c : wanted) {
        // A NUL inside wanted must fail here: it would equal the terminator of text, and the loop
        // would then read past the end. With that ruled out, a text shorter than wanted stops at
        // its own terminator, which differs from c.
        if (c == '\0' || xmlChar(c) != *text++) return false;
    }
    // The whole of wanted has matched; text must end here too, or "title" would match "titles".
    return *text == 0;
}

// Compares a node's qualified name (prefix:local or local) with wanted, without allocating.
bool qualifiedNameEquals(const xmlChar* local, const xmlNs* ns, QByteArrayView wanted)
{
    if (!local) return false;
    if (ns && ns->prefix) {
        const qsizetype prefixLength = qsizetype(std::strlen(chars(ns->prefix)));
        // The size test comes first, so that the colon and the prefix bytes can be read. For
        // prefix "a" and wanted "a:title", the length is 1, wanted[1] is the colon, and "title" is
        // left to compare with the local name. A default namespace has no prefix, so the local
        // name is then compared with all of wanted.
        if (wanted.size() <= prefixLength || wanted[prefixLength] != ':'
            || std::memcmp(wanted.data(), ns->prefix, size_t(prefixLength)) != 0)
            return false;
        wanted = wanted.sliced(prefixLength + 1);
    }
    return textEquals(local, wanted);
}

// Compares a node's namespace and local name with a name whose prefix is one of the table's.
bool namespacedNameEquals(const xmlChar* local, const xmlNs* ns, QByteArrayView wanted)
{
    if (!local) return false;
    const qsizetype colon = wanted.indexOf(':');
    if (colon < 0) {
        // A name without a colon means no namespace at all, so a node in a default namespace does
        // not match it.
        if (ns) return false;
    } else {
        // The local name first: most names asked about differ there, and it is the cheap part.
        if (!textEquals(local, wanted.sliced(colon + 1))) return false;
        const QByteArrayView prefix = wanted.first(colon);
        const auto table = PLXMLNamespaces::table();
        const auto binding = std::find_if(table.begin(), table.end(), [prefix](const PLXMLNamespaces::Binding& b) {
            return prefix == QByteArrayView(b.prefix);
        });
        // The document's own prefix plays no part, only its URI: "w:p" matches an element written
        // "x:p" if x is bound to the URI the table gives for w. A prefix that the table lacks
        // matches nothing.
        if (binding == table.end() || !ns || !ns->href || std::strcmp(chars(ns->href), binding->uri) != 0)
            return false;
        wanted = wanted.sliced(colon + 1);
    }
    return textEquals(local, wanted);
}

// The type test is needed because child lists also hold text, comments and other nodes, which must
// not become element handles.
bool isElementNamed(const xmlNode* node, QByteArrayView name)
{
    return node->type == XML_ELEMENT_NODE && (name.isEmpty() || qualifiedNameEquals(node->name, node->ns, name));
}

// Accepts a null node, so the attribute readers and removeAttribute need no null check of their
// own: on a null handle they find nothing.
xmlAttr* findAttribute(const xmlNode* node, QByteArrayView name)
{
    if (!node) return nullptr;
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (qualifiedNameEquals(attribute->name, attribute->ns, name)) return attribute;
    }
    return nullptr;
}

// A name as a NUL-terminated string, on the stack for the short names documents use.
class NameBuffer {
public:
    explicit NameBuffer(QByteArrayView name)
    {
        // The strict comparison leaves room for the terminator: 127 bytes fit inline, 128 go to
        // the heap. m_chars may point into this very object, so a buffer is used where it was made
        // and not copied.
        if (name.size() < qsizetype(sizeof m_inline)) {
            std::memcpy(m_inline, name.data(), size_t(name.size()));
            m_inline[name.size()] = '\0';
            m_chars = m_inline;
        } else {
            m_heap = QByteArray(name.data(), name.size());
            m_chars = m_heap.constData();
        }
    }
    const xmlChar* get() const { return reinterpret_cast<const xmlChar*>(m_chars); }

private:
    char m_inline[128];
    QByteArray m_heap;
    const char* m_chars;
};

// Sees the name only up to its first NUL, so callers rule out embedded NULs beforehand. The 0
// given to xmlValidateQName disallows surrounding spaces, and its result is 0 for a valid name.
bool isValidTerminatedName(const NameBuffer& name)
{
    return name.get()[0] != 0 && xmlValidateQName(name.get(), 0) == 0;
}

// The characters XML 1.0 allows; the gap between 0xD7FF and 0xE000 is the surrogates.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code point that passed isXmlChar, as it checks nothing itself. For example, U+20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}
}

QString PLXMLElement::name() const
{
    if (!m_node) return QString();
    const QString local = QString::fromUtf8(chars(m_node->name));
    if (m_node->ns && m_node->ns->prefix) return QString::fromUtf8(chars(m_node->ns->prefix)) + QLatin1Char(':') + local;
    return local;
}

bool PLXMLElement::hasName(QByteArrayView name) const
{
    return m_node && qualifiedNameEquals(m_node->name, m_node->ns, name);
}

bool PLXMLElement::hasNamespacedName(QByteArrayView name) const
{
    return m_node && namespacedNameEquals(m_node->name, m_node->ns, name);
}

QString PLXMLElement::namespacedAttribute(QByteArrayView name) const
{
    if (!m_node) return QString();
    for (const xmlAttr* attribute = m_node->properties; attribute; attribute = attribute->next) {
        if (!namespacedNameEquals(attribute->name, attribute->ns, name)) continue;
        // The common case, one text node, is read in place.
        if (const xmlNode* only = attribute->children; only && only->type == XML_TEXT_NODE && !only->next)
            return only->content && *only->content ? QString::fromUtf8(chars(only->content)) : QStringLiteral("");
        // Reached for an empty value or one in pieces, such as text around an entity reference;
        // the 1 asks for references to be substituted. The returned string is ours to free.
        xmlChar* value = xmlNodeListGetString(m_node->doc, attribute->children, 1);
        QString text = value ? QString::fromUtf8(chars(value)) : QString();
        xmlFree(value);
        // An attribute that is present but empty must not look like a missing one, which is the
        // null string.
        if (text.isNull()) text = QStringLiteral("");
        return text;
    }
    return QString();
}

PLXMLElement PLXMLElement::parent() const
{
    // The holder of detached nodes (an element outside the tree) is no parent.
    if (!m_node || !m_node->parent || m_node->parent->type != XML_ELEMENT_NODE || !m_node->parent->parent)
        return PLXMLElement();
    return PLXMLElement(m_node->parent);
}

PLXMLElement PLXMLElement::firstChildElement(QByteArrayView name) const
{
    if (!m_node) return PLXMLElement();
    for (xmlNode* child = m_node->children; child; child = child->next) {
        if (isElementNamed(child, name)) return PLXMLElement(child);
    }
    return PLXMLElement();
}

PLXMLElement PLXMLElement::lastChildElement(QByteArrayView name) const
{
    if (!m_node) return PLXMLElement();
    for (xmlNode* child = m_node->last; child; child = child->prev) {
        if (isElementNamed(child, name)) return PLXMLElement(child);
    }
    return PLXMLElement();
}

PLXMLElement PLXMLElement::nextSiblingElement(QByteArrayView name) const
{
    if (!m_node) return PLXMLElement();
    for (xmlNode* sibling = m_node->next; sibling; sibling = sibling->next) {
        if (isElementNamed(sibling, name)) return PLXMLElement(sibling);
    }
    return PLXMLElement();
}

// The handles are collected before the caller sees any, so removing one of them does not disturb a
// loop over the list.
QList<PLXMLElement> PLXMLElement::childElements(QByteArrayView name) const
{
    QList<PLXMLElement> result;
    for (PLXMLElement child = firstChildElement(name); child; child = child.nextSiblingElement(name)) result.append(child);
    return result;
}

PLXMLElement PLXMLElement::addChildElement(QByteArrayView name)
{
    PL_ASSERT(m_node);
    const NameBuffer nameBytes(name);
    PL_ASSERT(!name.contains('\0') && isValidTerminatedName(nameBytes));
    QByteArray local;
    xmlNs* ns = PLXMLTreeEditing::resolveNamespace(m_node, name, &local);
    // The new node copies the name, so local may go out of scope. It belongs to no tree until the
    // move below.
    xmlNode* child = xmlNewDocNode(m_node->doc, ns, reinterpret_cast<const xmlChar*>(local.constData()), nullptr);
    if (!child) throw std::bad_alloc();
    PLXMLTreeEditing::move(child, m_node, nullptr);
    return PLXMLElement(child);
}

// Unlinking comes before freeing, since xmlFreeNode leaves the neighbours' and parent's pointers
// as they are. Only this handle is cleared; copies of it, and handles to anything below, dangle.
void PLXMLElement::remove()
{
    if (!m_node) return;
    xmlUnlinkNode(m_node);
    xmlFreeNode(m_node);
    m_node = nullptr;
}

bool PLXMLElement::hasAttribute(QByteArrayView name) const
{
    return findAttribute(m_node, name) != nullptr;
}

std::optional<QByteArray> PLXMLElement::attributeBytes(QByteArrayView name) const
{
    const xmlAttr* attribute = findAttribute(m_node, name);
    if (!attribute) return std::nullopt;
    const xmlNode* value = attribute->children;
    if (!value) return QByteArray("");
    // The common case, one text node, is read in place.
    if (value->type == XML_TEXT_NODE && !value->next) return QByteArray(chars(value->content));
    xmlChar* joined = xmlNodeListGetString(m_node->doc, value, 1);
    QByteArray result(joined ? chars(joined) : "");
    xmlFree(joined);
    return result;
}

std::optional<QByteArrayView> PLXMLElement::attributeInPlace(QByteArrayView name) const
{
    const xmlAttr* attribute = findAttribute(m_node, name);
    if (!attribute) return std::nullopt;
    const xmlNode* value = attribute->children;
    if (!value) return QByteArrayView("");
    // A value in several nodes has no single run of bytes to view, so the caller gets none and
    // must fall back on attribute().
    if (value->type != XML_TEXT_NODE || value->next || !value->content) return std::nullopt;
    return QByteArrayView(chars(value->content));
}

QString PLXMLElement::attribute(QByteArrayView name) const
{
    const xmlAttr* found = findAttribute(m_node, name);
    if (!found) return QString();
    const xmlNode* value = found->children;
    // The common case, one text node, is converted in place, without a copy of the bytes.
    if (value && value->type == XML_TEXT_NODE && !value->next && value->content && value->content[0])
        return QString::fromUtf8(chars(value->content));
    // Left for this path are the empty value and the value in pieces, which attributeBytes joins.
    const std::optional<QByteArray> bytes = attributeBytes(name);
    QString text = QString::fromUtf8(bytes.value_or(QByteArray()));
    if (text.isNull()) text = QStringLiteral(""); // present but empty is not missing
    return text;
}

void PLXMLElement::setAttribute(QByteArrayView name, QStringView value)
{
    PL_ASSERT(m_node);
    const NameBuffer nameBytes(name);
    PL_ASSERT(!name.contains('\0') && isValidTerminatedName(nameBytes));
    const QByteArray valueBytes = xmlSafeUtf8(value);
    QByteArray local;
    if (xmlNs* ns = PLXMLTreeEditing::resolveNamespace(m_node, name, &local, PLXMLTreeEditing::Kind::Attribute)) {
        xmlSetNsProp(m_node, ns, reinterpret_cast<const xmlChar*>(local.constData()),
                     reinterpret_cast<const xmlChar*>(valueBytes.constData()));
        return;
    }
    // No namespace was resolved, so the name goes in as given. Either call replaces the value of
    // an attribute that already exists.
    xmlSetProp(m_node, nameBytes.get(), reinterpret_cast<const xmlChar*>(valueBytes.constData()));
}

void PLXMLElement::removeAttribute(QByteArrayView name)
{
    if (xmlAttr* attribute = findAttribute(m_node, name)) xmlRemoveProp(attribute);
}

QString PLXMLElement::text() const
{
    if (!m_node) return QString();
    // The common case, one text node, is converted in place, without a copy of the bytes.
    if (const xmlNode* only = m_node->children; only && !only->next && only->type == XML_TEXT_NODE && only->content)
        return QString::fromUtf8(chars(only->content));
    xmlChar* content = xmlNodeGetContent(m_node);
    QString result = QString::fromUtf8(content ? chars(content) : "");
    xmlFree(content);
    return result;
}

void PLXMLElement::setText(QStringView text)
{
    PL_ASSERT(m_node);
    for (xmlNode* child = m_node->children; child;) {
        // The next pointer is saved before the node holding it is freed.
        xmlNode* next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    const QByteArray bytes = xmlSafeUtf8(text);
    // Empty text, or text with nothing but forbidden characters, leaves the element without
    // children.
    if (bytes.isEmpty()) return;
    // A text node holds its content literally; "&" and "<" are escaped when serialised.
    xmlNode* node = xmlNewDocTextLen(m_node->doc, reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
    if (!node) throw std::bad_alloc();
    // With all children gone there is no text node for xmlAddChild to merge this one into, so it
    // stays the only child, the form text() reads in place.
    xmlAddChild(m_node, node);
}

bool PLXMLElement::isValidName(QByteArrayView name)
{
    return !name.contains('\0') && isValidTerminatedName(NameBuffer(name));
}

QByteArray PLXMLElement::xmlSafeUtf8(QStringView text)
{
    // Most text needs no filtering and is converted whole. A surrogate sends the text to the slow
    // path even when it is properly paired, because this scan looks at one unit at a time.
    const bool clean = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE;
    });
    if (clean) return text.toUtf8();

    QByteArray out;
    // Enough for the worst case: a single UTF-16 unit needs at most 3 bytes, and a pair needs 4
    // for its two units.
    out.reserve(text.size() * 3);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                // The pair D83D DE00 becomes U+1F600, written as F0 9F 98 80; the extra step of i
                // keeps the low half from being seen again.
                c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
                ++i;
            } else {
                continue; // a lone high surrogate
            }
        }
        if (isXmlChar(c)) appendUtf8(out, c); // lone low surrogates fall outside as well
    }
    return out;
}
