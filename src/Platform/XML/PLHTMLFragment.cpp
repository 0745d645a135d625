/*
 * Parses a piece of HTML into a libxml2 tree, drops listed elements and attributes, and lets
 * callers edit pictures and links by index before writing it back. The constructor finds the body,
 * sanitizes it, and only then collects pointers to the img and a elements. Those pointers lead
 * into the tree that m_doc owns, so they live no longer than that document.
 */
#include "Platform/XML/PLHTMLFragment.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <utility>

namespace {

const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, xml(name)) == 0;
}

// The next node in document order, staying below the top node; children are skipped when asked.
xmlNode* nextNode(xmlNode* node, const xmlNode* top, bool skipChildren)
{
    if (!skipChildren && node->children) return node->children;
    // Climbs until a node has a following sibling; reaching top ends the walk, so siblings of top
    // are not visited. In a body holding a div with one b, then a p, the step after b climbs to
    // the div and returns the p.
    while (node && node != top) {
        if (node->next) return node->next;
        node = node->parent;
    }
    return nullptr;
}

bool isTargetAttribute(const xmlChar* name)
{
    for (const char* target : {"href", "src", "action", "formaction", "background", "poster", "lowsrc", "dynsrc",
                               "xlink:href", "data", "codebase", "longdesc", "usemap", "cite"})
        if (xmlStrcasecmp(name, xml(target)) == 0) return true;
    return false;
}

}  // namespace

PLHTMLFragment::PLHTMLFragment(const QString& html)
{
    const QByteArray bytes = "<!DOCTYPE html><html><body>" + html.toUtf8() + "</body></html>";
    m_doc = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                           HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!m_doc) return;
    xmlNode* root = xmlDocGetRootElement(m_doc);
    for (xmlNode* node = root; node; node = nextNode(node, root, false))
        if (named(node, "body")) {
            m_body = node;
            break;
        }
    if (!m_body) return;
    // Must come before the lists are filled: an img inside a dropped form is freed here, and a
    // pointer taken earlier would dangle.
    sanitize();
    for (xmlNode* node = m_body; node; node = nextNode(node, m_body, false))
        if (named(node, "img"))
            m_images.push_back(node);
        else if (named(node, "a"))
            m_links.push_back(node);
}

PLHTMLFragment::~PLHTMLFragment()
{
    if (m_doc) xmlFreeDoc(m_doc);
}

// The tree stays where it is in memory, so the collected node pointers remain good in the new
// object. The source keeps null pointers, and its destructor frees nothing.
PLHTMLFragment::PLHTMLFragment(PLHTMLFragment&& other) noexcept
    : m_doc(std::exchange(other.m_doc, nullptr))
    , m_body(std::exchange(other.m_body, nullptr))
    , m_images(std::move(other.m_images))
    , m_links(std::move(other.m_links))
{
}

PLHTMLFragment& PLHTMLFragment::operator=(PLHTMLFragment&& other) noexcept
{
    if (this != &other) {
        if (m_doc) xmlFreeDoc(m_doc);
        m_doc = std::exchange(other.m_doc, nullptr);
        m_body = std::exchange(other.m_body, nullptr);
        m_images = std::move(other.m_images);
        m_links = std::move(other.m_links);
    }
    return *this;
}

void PLHTMLFragment::sanitize()
{
    xmlNode* node = m_body;
    while (node) {
        const bool drop = node != m_body
            && (named(node, "script") || named(node, "iframe") || named(node, "frame") || named(node, "object")
                || named(node, "applet") || named(node, "meta") || named(node, "link") || named(node, "base")
                || named(node, "style") || named(node, "form"));
        // Taken while the node is still linked, as the walk needs its sibling and parent. A
        // dropped node is passed over with its whole subtree, which xmlFreeNode is about to
        // release.
        xmlNode* next = nextNode(node, m_body, drop);
        if (drop) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        } else if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr* attribute = node->properties; attribute;) {
                // xmlRemoveProp frees the attribute, so its successor is read first.
                xmlAttr* following = attribute->next;
                bool remove = xmlStrncasecmp(attribute->name, xml("on"), 2) == 0;
                if (!remove && isTargetAttribute(attribute->name)) {
                    xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
                    remove = value && isScriptTarget(QString::fromUtf8(reinterpret_cast<const char*>(value)));
                    xmlFree(value);
                }
                if (remove) xmlRemoveProp(attribute);
                attribute = following;
            }
        }
        node = next;
    }
}

QString PLHTMLFragment::imageAttribute(qsizetype index, QByteArrayView name) const
{
    if (index < 0 || index >= imageCount() || !m_images[size_t(index)]) return QString();
    const QByteArray key = name.toByteArray();
    // Gives an allocated copy that has to be freed here. Null means no such attribute, while an
    // empty attribute ends as an empty but non-null text.
    xmlChar* value = xmlGetProp(m_images[size_t(index)], xml(key.constData()));
    if (!value) return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void PLHTMLFragment::setImageAttribute(qsizetype index, QByteArrayView name, const QString& value)
{
    if (index < 0 || index >= imageCount() || !m_images[size_t(index)]) return;
    const QByteArray key = name.toByteArray();
    xmlSetProp(m_images[size_t(index)], xml(key.constData()), xml(value.toUtf8().constData()));
}

void PLHTMLFragment::removeImage(qsizetype index)
{
    if (index < 0 || index >= imageCount() || !m_images[size_t(index)]) return;
    xmlUnlinkNode(m_images[size_t(index)]);
    xmlFreeNode(m_images[size_t(index)]);
    // The slot stays, so later pictures keep their indexes: with three pictures, removing index 1
    // leaves the last one at index 2.
    m_images[size_t(index)] = nullptr;
}

QString PLHTMLFragment::linkTarget(qsizetype index) const
{
    if (index < 0 || index >= linkCount()) return QString();
    xmlChar* value = xmlGetProp(m_links[size_t(index)], xml("href"));
    if (!value) return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

void PLHTMLFragment::removeLinkTarget(qsizetype index)
{
    if (index < 0 || index >= linkCount()) return;
    // The element stays in the tree and in m_links, so indexes hold and linkTarget then gives a
    // null text for it.
    xmlUnsetProp(m_links[size_t(index)], xml("href"));
}

QByteArray PLHTMLFragment::html(QByteArrayView elementName) const
{
    if (!m_body) return QByteArray();
    const QByteArray name = elementName.toByteArray();
    // The serialiser writes the node's own name, so the body is renamed for the dump and renamed
    // back afterwards. The tree changes meanwhile although the method is const, so two threads
    // must not call it on one fragment at once.
    xmlNodeSetName(m_body, xml(name.constData()));
    xmlOutputBuffer* out = xmlAllocOutputBuffer(nullptr);
    htmlNodeDumpFormatOutput(out, m_doc, m_body, "UTF-8", 0);
    xmlOutputBufferFlush(out);
    const QByteArray bytes(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out)),
                           qsizetype(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    xmlNodeSetName(m_body, xml("body"));
    return bytes;
}

bool PLHTMLFragment::isScriptTarget(const QString& target)
{
    QString scheme;
    for (const QChar c : target) {
        if (c == QLatin1Char(':')) break;
        // Skips these characters wherever they stand, so "Java script:" with a blank or tab inside
        // still gives "javascript".
        if (c.unicode() <= 0x20) continue;
        scheme.append(c.toLower());
        // The longest scheme looked for has 10 letters, so a long target need not be collected to
        // its end.
        if (scheme.size() > 16) return false;
    }
    // Without a colon there is no scheme: a relative link that is just "data" would otherwise
    // match below.
    if (!target.contains(QLatin1Char(':'))) return false;
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
        || scheme == QLatin1String("data");
}
