#include "Platform/XML/PLXMLDocument.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLBackgroundRelease.h"
#include "Platform/XML/PLXMLTreeEditing.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/dict.h>
#include <libxml/tree.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

const QString PLXMLDocument::ErrorDomain = QStringLiteral("PLXMLErrorDomain");

int PLXMLDocument::maximumDepth()
{
    return int(xmlParserMaxDepth);
}

namespace {
void initialiseLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// Set while one parse runs on this thread; the SAX hooks record why they stopped it.
thread_local const char* t_refusal = nullptr;
thread_local int t_refusalCode = 0;

void refuse(void* context, const char* reason, int code = PLXMLDocument::DeclarationRefusedError)
{
    if (!t_refusal) {
        t_refusal = reason;
        t_refusalCode = code;
    }
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void onInternalSubset(void* context, const xmlChar* name, const xmlChar* externalID, const xmlChar* systemID)
{
    if (externalID || systemID) {
        refuse(context, "external document type definitions are not allowed");
        return;
    }
    xmlSAX2InternalSubset(context, name, externalID, systemID);
}

// Called after every DOCTYPE; the external subset is never loaded.
void onExternalSubset(void* context, const xmlChar*, const xmlChar* externalID, const xmlChar* systemID)
{
    if (externalID || systemID) refuse(context, "external document type definitions are not allowed");
}

// Entities are refused at their declaration, before any reference could expand them.
void onEntityDecl(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    refuse(context, "entity declarations are not allowed");
}

void onUnparsedEntityDecl(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*)
{
    refuse(context, "entity declarations are not allowed");
}

// The elements the running parse on this thread has met, and how many it takes.
thread_local qint64 t_elementCount = 0;
thread_local qint64 t_maximumElements = PLXMLDocument::MaximumElementCount;

// Counts an element the parse meets; false (the parse stopped) past the limit.
bool countElement(void* context)
{
    if (++t_elementCount <= t_maximumElements) return true;
    refuse(context, "the document holds more elements than any map", PLXMLDocument::TooManyElementsError);
    return false;
}

void onStartElementNs(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
                      const xmlChar** namespaces, int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    if (!countElement(context)) return;
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount, attributes);
}

QString describe(const xmlError* error)
{
    if (!error || !error->message) return QStringLiteral("the document is not well-formed XML");
    const QString message = QString::fromUtf8(error->message).trimmed();
    return error->line > 0 ? QStringLiteral("line %1: %2").arg(error->line).arg(message) : message;
}

#if LIBXML_VERSION >= 21200
using ErrorArgument = const xmlError*;
#else
using ErrorArgument = xmlError*;
#endif

void ignoreMessage(void*, const char*, ...) {}

// While it lives, libxml2 prints nothing on this thread (its error handlers are per thread)
// and the first error it raises, parser or encoding, is kept for the reason of the failure.
class ErrorCapture {
public:
    ErrorCapture()
        : m_outerGeneric(xmlGenericError), m_outerGenericContext(xmlGenericErrorContext),
          m_outerStructured(xmlStructuredError), m_outerStructuredContext(xmlStructuredErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreMessage);
        xmlSetStructuredErrorFunc(this, collect);
    }
    ~ErrorCapture()
    {
        xmlSetStructuredErrorFunc(m_outerStructuredContext, m_outerStructured);
        xmlSetGenericErrorFunc(m_outerGenericContext, m_outerGeneric);
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // The first error's text, or empty when there was none.
    const QString& firstError() const { return m_firstError; }
    int firstCode() const { return m_firstCode; }

private:
    static void collect(void* context, ErrorArgument error)
    {
        auto* capture = static_cast<ErrorCapture*>(context);
        if (!error || error->level < XML_ERR_ERROR || !capture->m_firstError.isEmpty()) return;
        if (!error->message || QByteArrayView(error->message).trimmed().isEmpty()) return;
        capture->m_firstError = describe(error);
        capture->m_firstCode = error->code;
        // libxml2 tells this limit only in its message, and in words of its own options.
        if (QByteArrayView(error->message).contains("Excessive depth")) {
            capture->m_firstError = QStringLiteral("line %1: elements are nested more than %2 levels deep")
                                        .arg(error->line)
                                        .arg(PLXMLDocument::maximumDepth());
            capture->m_firstCode = PLXMLDocument::NestedTooDeeplyError;
        }
    }

    xmlGenericErrorFunc m_outerGeneric;
    void* m_outerGenericContext;
    xmlStructuredErrorFunc m_outerStructured;
    void* m_outerStructuredContext;
    QString m_firstError;
    int m_firstCode = 0;
};

PLError parseError(const QString& reason, int code)
{
    return PLError(PLXMLDocument::ErrorDomain, code, {{PLError::FailureReasonKey, reason}});
}

// Sets the error when bytes in memory cannot be parsed at all, before trying.
bool unparsable(QByteArrayView data, PLError* error)
{
    if (data.isEmpty()) {
        PLSetError(error, parseError(QStringLiteral("the document is empty"), XML_ERR_DOCUMENT_EMPTY));
        return true;
    }
    if (data.size() > INT_MAX) {
        PLSetError(error, parseError(QStringLiteral("the document is too large"), XML_ERR_NO_MEMORY));
        return true;
    }
    return false;
}

// The parse of bytes in memory.
auto fromMemory(QByteArrayView data, PLXMLDocument::Use use = PLXMLDocument::Use::Editing)
{
    return [data, use](xmlParserCtxtPtr context, int options) {
        if (use == PLXMLDocument::Use::ReadingOnly) options |= XML_PARSE_COMPACT;
        return xmlCtxtReadMemory(context, data.data(), int(data.size()), nullptr, nullptr, options);
    };
}

xmlNode* newElement(xmlDoc* doc, QByteArrayView name)
{
    PL_ASSERT(PLXMLElement::isValidName(name));
    const QByteArray bytes(name.data(), name.size());
    xmlNode* node = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(bytes.constData()), nullptr);
    if (!node) throw std::bad_alloc();
    return node;
}
}

// The SAX hooks of readElements: elements go to the visitor of the parse running on this
// thread, and nothing else the parser meets is kept.
struct PLXMLDocumentStreamHooks {
    struct State {
        const PLXMLDocument::ElementVisitor* visit;
        int depth = 0;
        // What the visitor threw, thrown again once the parser is freed.
        std::exception_ptr thrown;
    };
    static thread_local State* t_state;

    static void prepare(xmlParserCtxtPtr context, State* state)
    {
        t_state = state;
        xmlSAXHandler* sax = context->sax;
        sax->startElementNs = start;
        sax->endElementNs = end;
        sax->characters = nullptr;
        sax->ignorableWhitespace = nullptr;
        sax->cdataBlock = nullptr;
        sax->comment = nullptr;
        sax->processingInstruction = nullptr;
        sax->reference = nullptr;
    }

    static void start(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
                      int attributeCount, int defaultedCount, const xmlChar** attributes)
    {
        if (!countElement(context)) return;
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        State* state = t_state;
        const PLXMLDocument::StreamedElement element
            = tag(parser, localName, prefix, attributeCount, defaultedCount, attributes, state->depth++);
        try {
            (*state->visit)(element);
        } catch (...) {
            // Never through libxml2's frames.
            if (!state->thrown) state->thrown = std::current_exception();
            xmlStopParser(parser);
        }
    }

    static void end(void*, const xmlChar*, const xmlChar*, const xmlChar*) { --t_state->depth; }

    static PLXMLDocument::StreamedElement tag(xmlParserCtxtPtr parser, const xmlChar* localName, const xmlChar* prefix,
                                              int attributeCount, int defaultedCount, const xmlChar** attributes,
                                              int depth)
    {
        PLXMLDocument::StreamedElement element;
        element.m_context = parser;
        element.m_localName = localName;
        element.m_prefix = prefix;
        element.m_attributes = attributes;
        // Values a DTD gives by default come last; the tree leaves them out (no
        // XML_PARSE_DTDATTR), and so does the stream.
        element.m_attributeCount = attributeCount - defaultedCount;
        element.m_depth = depth;
        return element;
    }
};
thread_local PLXMLDocumentStreamHooks::State* PLXMLDocumentStreamHooks::t_state = nullptr;

// The SAX hooks of readTrees: libxml2's tree builder makes each element, the visitor of the
// parse running on this thread sees it at its start and its end, and what it is done with is
// freed there. An element whose text the visitor takes is not built while only text comes.
struct PLXMLDocumentTreeHooks {
    // The element whose text is being taken: its name as the parser interned it, and the text
    // so far.
    struct Taken {
        const xmlChar* localName = nullptr;
        const xmlChar* prefix = nullptr;
        const xmlChar* uri = nullptr;
        std::string text;
        bool active = false;
    };
    struct State {
        PLXMLDocument::TreeVisitor* visitor;
        int depth = 0;
        // What the visitor threw, thrown again once the parser is freed.
        std::exception_ptr thrown;
        Taken taken;
        // The tree builder's own handlers of what may come inside an element.
        charactersSAXFunc characters = nullptr;
        ignorableWhitespaceSAXFunc ignorableWhitespace = nullptr;
        cdataBlockSAXFunc cdataBlock = nullptr;
        commentSAXFunc comment = nullptr;
        processingInstructionSAXFunc processingInstruction = nullptr;
        referenceSAXFunc reference = nullptr;
    };
    static thread_local State* t_state;

    static void prepare(xmlParserCtxtPtr context, State* state)
    {
        t_state = state;
        xmlSAXHandler* sax = context->sax;
        sax->startElementNs = start;
        sax->endElementNs = end;
        state->characters = std::exchange(sax->characters, characters);
        // The parser tells blank text apart only when the two handlers differ: they stay alike.
        state->ignorableWhitespace = sax->ignorableWhitespace;
        sax->ignorableWhitespace = state->ignorableWhitespace == state->characters ? characters : ignorableWhitespace;
        state->cdataBlock = std::exchange(sax->cdataBlock, cdataBlock);
        state->comment = std::exchange(sax->comment, comment);
        state->processingInstruction = std::exchange(sax->processingInstruction, processingInstruction);
        state->reference = std::exchange(sax->reference, reference);
    }

    static void start(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                      int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                      const xmlChar** attributes)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        if (!countElement(context)) return;
        State* state = t_state;
        if (state->taken.active && !buildTaken(parser, state)) return;
        const int open = parser->nodeNr;
        PLXMLDocument::StreamedElement element = PLXMLDocumentStreamHooks::tag(
            parser, localName, prefix, attributeCount, defaultedCount, attributes, state->depth);
        element.m_parent = PLXMLDocument::elementOf(parser->node);
        bool read = false;
        visit(parser, [&] { read = state->visitor->readStartTag(element); });
        if (state->thrown) return;
        if (!read && attributeCount == 0 && namespaceCount == 0) {
            bool takes = false;
            visit(parser, [&] { takes = state->visitor->takesText(element); });
            if (state->thrown) return;
            if (takes) {
                Taken& taken = state->taken;
                taken.localName = localName;
                taken.prefix = prefix;
                taken.uri = uri;
                taken.text.clear();
                taken.active = true;
                return;
            }
        }
        // An element whose tag the visitor read is built without its attributes.
        xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, read ? 0 : attributeCount,
                              read ? 0 : defaultedCount, read ? nullptr : attributes);
        // Out of memory: the parser stops and ends no element.
        if (parser->nodeNr <= open || !parser->node) return;
        if (!read) visit(parser, [&] { state->visitor->started(PLXMLDocument::elementOf(parser->node), state->depth); });
        ++state->depth;
    }

    static void end(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        State* state = t_state;
        if (state->taken.active) {
            // Nothing but text came: the element ends as it started, without a node.
            state->taken.active = false;
            visit(parser, [&] { state->visitor->tookText(QByteArrayView(state->taken.text), state->depth); });
            // The builder appends text in place only to the text node it made last.
            parser->nodemem = 0;
            parser->nodelen = 0;
            return;
        }
        xmlNode* node = parser->node;
        const int depth = --state->depth;
        bool done = false;
        if (node) visit(parser, [&] { done = state->visitor->ended(PLXMLDocument::elementOf(node), depth); });
        xmlSAX2EndElementNs(context, localName, prefix, uri);
        if (!done || !node) return;
        xmlNode* before = node->prev;
        xmlUnlinkNode(node);
        xmlFreeNode(node);
        // The layout of an indented file, which would pile up in the open elements.
        if (before && before->type == XML_TEXT_NODE && xmlIsBlankNode(before)) {
            xmlUnlinkNode(before);
            xmlFreeNode(before);
        }
        // The builder appends text in place to the text node it made last, which may be gone
        // or no longer last: it is told to append the slow, safe way.
        parser->nodemem = 0;
        parser->nodelen = 0;
    }

    // Something other than text inside the element whose text was being taken: the element is
    // built now, as its start tag would have made it, with the text so far. False when the
    // parse stopped.
    static bool buildTaken(xmlParserCtxtPtr parser, State* state)
    {
        Taken& taken = state->taken;
        taken.active = false;
        const int open = parser->nodeNr;
        xmlSAX2StartElementNs(parser, taken.localName, taken.prefix, taken.uri, 0, nullptr, 0, 0, nullptr);
        if (parser->nodeNr <= open || !parser->node) return false;
        visit(parser, [&] { state->visitor->started(PLXMLDocument::elementOf(parser->node), state->depth); });
        ++state->depth;
        if (state->thrown) return false;
        if (!taken.text.empty())
            state->characters(parser, reinterpret_cast<const xmlChar*>(taken.text.data()), int(taken.text.size()));
        return true;
    }

    static void characters(void* context, const xmlChar* text, int length)
    {
        State* state = t_state;
        // Past the tree builder's own limit of a text the element is built, and the builder
        // refuses the text as it always did.
        if (state->taken.active && state->taken.text.size() + size_t(length) <= XML_MAX_TEXT_LENGTH) {
            state->taken.text.append(reinterpret_cast<const char*>(text), size_t(length));
        } else if (readyForMore(context)) {
            state->characters(context, text, length);
        }
    }

    // The handlers of whatever else may come inside an element: the element taken is built
    // first.
    static bool readyForMore(void* context)
    {
        State* state = t_state;
        return !state->taken.active || buildTaken(static_cast<xmlParserCtxtPtr>(context), state);
    }
    static void ignorableWhitespace(void* context, const xmlChar* text, int length)
    {
        if (readyForMore(context) && t_state->ignorableWhitespace) t_state->ignorableWhitespace(context, text, length);
    }
    static void cdataBlock(void* context, const xmlChar* text, int length)
    {
        if (readyForMore(context) && t_state->cdataBlock) t_state->cdataBlock(context, text, length);
    }
    static void comment(void* context, const xmlChar* text)
    {
        if (readyForMore(context) && t_state->comment) t_state->comment(context, text);
    }
    static void processingInstruction(void* context, const xmlChar* target, const xmlChar* data)
    {
        if (readyForMore(context) && t_state->processingInstruction)
            t_state->processingInstruction(context, target, data);
    }
    static void reference(void* context, const xmlChar* name)
    {
        if (readyForMore(context) && t_state->reference) t_state->reference(context, name);
    }

    template <typename Call>
    static void visit(xmlParserCtxtPtr parser, const Call& call)
    {
        try {
            call();
        } catch (...) {
            // Never through libxml2's frames.
            if (!t_state->thrown) t_state->thrown = std::current_exception();
            xmlStopParser(parser);
        }
    }
};
thread_local PLXMLDocumentTreeHooks::State* PLXMLDocumentTreeHooks::t_state = nullptr;

namespace {
// Whether a name as the parser gives it (local name and prefix, NUL-terminated) is the
// qualified name wanted, without measuring the local name first: branches ask a few each.
bool streamedNameEquals(const xmlChar* localName, const xmlChar* prefix, QByteArrayView wanted)
{
    if (prefix) {
        const size_t prefixLength = std::strlen(reinterpret_cast<const char*>(prefix));
        if (size_t(wanted.size()) <= prefixLength || wanted[qsizetype(prefixLength)] != ':'
            || std::memcmp(wanted.data(), prefix, prefixLength) != 0)
            return false;
        wanted = wanted.sliced(qsizetype(prefixLength) + 1);
    }
    // A shorter local name ends (NUL) where wanted goes on; a longer one goes on past it. The
    // names are a few bytes: a loop here costs less than a call.
    const char* name = reinterpret_cast<const char*>(localName);
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        if (name[i] != wanted[i]) return false;
    }
    return name[wanted.size()] == 0;
}
}

bool PLXMLDocument::StreamedElement::hasName(QByteArrayView name) const
{
    return streamedNameEquals(m_localName, m_prefix, name);
}

namespace {
// The value of a streamed attribute (local name, prefix, namespace, value, end of value).
QString streamedValue(void* context, const xmlChar* const* at)
{
    const char* value = reinterpret_cast<const char*>(at[3]);
    const int length = int(at[4] - at[3]);
    QString text;
    if (!std::memchr(value, '&', size_t(length))) {
        text = QString::fromUtf8(value, length);
    } else {
        // A reference the parser left in the value ("&#38;" for an ampersand), resolved as
        // the tree's attribute would have it.
        xmlChar* decoded = xmlStringLenDecodeEntities(static_cast<xmlParserCtxtPtr>(context), at[3], length,
                                                      XML_SUBSTITUTE_REF, 0, 0, 0);
        if (!decoded) throw std::bad_alloc();
        text = QString::fromUtf8(reinterpret_cast<const char*>(decoded));
        xmlFree(decoded);
    }
    if (text.isNull()) text = QStringLiteral("");  // present but empty is not missing
    return text;
}
}

const unsigned char* const* PLXMLDocument::StreamedElement::findAttribute(QByteArrayView name) const
{
    // Most of a branch's look-ups are for attributes it does not have: an unprefixed name that
    // differs in its first byte is passed over without a call.
    const xmlChar first = name.isEmpty() ? 0 : xmlChar(name[0]);
    for (int i = 0; i < m_attributeCount; ++i) {
        // (local name, prefix, namespace, value, end of value) for each.
        const xmlChar* const* at = m_attributes + 5 * i;
        if (!at[1] && at[0][0] != first) continue;
        if (streamedNameEquals(at[0], at[1], name)) return at;
    }
    return nullptr;
}

bool PLXMLDocument::StreamedElement::hasOnlyAttributes(std::initializer_list<QByteArrayView> names) const
{
    for (int i = 0; i < m_attributeCount; ++i) {
        const xmlChar* const* at = m_attributes + 5 * i;
        if (std::none_of(names.begin(), names.end(),
                         [at](QByteArrayView name) { return streamedNameEquals(at[0], at[1], name); }))
            return false;
    }
    return true;
}

std::optional<QByteArrayView> PLXMLDocument::StreamedElement::attributeInPlace(QByteArrayView name) const
{
    const xmlChar* const* at = findAttribute(name);
    if (!at) return std::nullopt;
    const QByteArrayView value(reinterpret_cast<const char*>(at[3]), at[4] - at[3]);
    if (value.contains('&')) return std::nullopt;
    return value;
}

QString PLXMLDocument::StreamedElement::namespacedAttribute(QByteArrayView localName, QByteArrayView namespaceUri) const
{
    for (int i = 0; i < m_attributeCount; ++i) {
        const xmlChar* const* at = m_attributes + 5 * i;
        if (at[2] && QByteArrayView(reinterpret_cast<const char*>(at[2])) == namespaceUri
            && QByteArrayView(reinterpret_cast<const char*>(at[0])) == localName)
            return streamedValue(m_context, at);
    }
    return QString();
}

QString PLXMLDocument::StreamedElement::attribute(QByteArrayView name) const
{
    const xmlChar* const* at = findAttribute(name);
    return at ? streamedValue(m_context, at) : QString();
}

bool PLXMLDocument::readElements(QByteArrayView data, const ElementVisitor& visit, PLError* error,
                                 qint64 maximumElements)
{
    initialiseLibxml();
    if (unparsable(data, error)) return false;
    bool streamed = false;
    parsed(fromMemory(data), maximumElements, error, Streaming{&visit, nullptr, nullptr, &streamed});
    return streamed;
}

bool PLXMLDocument::validateElements(QByteArrayView data, _xmlSchemaValidCtxt* validator, PLError* error)
{
    PL_ASSERT(validator);
    const ElementVisitor none = [](const StreamedElement&) {};
    initialiseLibxml();
    if (unparsable(data, error)) return false;
    bool streamed = false;
    parsed(fromMemory(data), MaximumElementCount, error, Streaming{&none, validator, nullptr, &streamed});
    return streamed;
}

void PLXMLDocument::releaseInBackground(PLXMLDocument&& document)
{
    if (xmlDoc* doc = std::exchange(document.m_doc, nullptr))
        PLBackgroundRelease::release(std::shared_ptr<xmlDoc>(doc, xmlFreeDoc));
}

void PLXMLDocument::waitForBackgroundRelease()
{
    PLBackgroundRelease::waitUntilIdle();
}

PLXMLDocument::PLXMLDocument(QByteArrayView rootName)
{
    initialiseLibxml();
    PL_ASSERT(PLXMLElement::isValidName(rootName));
    m_doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!m_doc) throw std::bad_alloc();
    // Names are interned once per document instead of copied into every node and attribute.
    m_doc->dict = xmlDictCreate();
    xmlDocSetRootElement(m_doc, newElement(m_doc, rootName));
}

PLXMLDocument::~PLXMLDocument()
{
    if (m_doc) xmlFreeDoc(m_doc);
}

PLXMLDocument::PLXMLDocument(PLXMLDocument&& other) noexcept
    : m_doc(other.m_doc)
    , m_parsed(other.m_parsed)
    , m_parsedElements(other.m_parsedElements)
{
    other.m_doc = nullptr;
    other.m_parsed = false;
    other.m_parsedElements = 0;
}

PLXMLDocument& PLXMLDocument::operator=(PLXMLDocument&& other) noexcept
{
    if (this != &other) {
        if (m_doc) xmlFreeDoc(m_doc);
        m_doc = other.m_doc;
        m_parsed = other.m_parsed;
        m_parsedElements = other.m_parsedElements;
        other.m_doc = nullptr;
        other.m_parsed = false;
        other.m_parsedElements = 0;
    }
    return *this;
}

PLXMLDocument PLXMLDocument::fromData(QByteArrayView data, PLError* error, qint64 maximumElements, Use use)
{
    initialiseLibxml();
    if (unparsable(data, error)) return PLXMLDocument();
    return parsed(fromMemory(data, use), maximumElements, error);
}

PLXMLDocument PLXMLDocument::fromElement(PLXMLElement element)
{
    initialiseLibxml();
    xmlNode* node = element.m_node;
    PL_ASSERT(node && node->type == XML_ELEMENT_NODE);
    if (!PLXMLTreeEditing::bindWithinSubtree(node)) return PLXMLDocument();
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) throw std::bad_alloc();
    // No names table: the copy's names are its own, so that it may be written out and freed
    // on another thread while the element's document is still edited. The namespaces in use
    // are declared within the element, so the copy declares none again.
    xmlNode* copy = xmlDocCopyNode(node, doc, 1);
    if (!copy) {
        xmlFreeDoc(doc);
        throw std::bad_alloc();
    }
    xmlDocSetRootElement(doc, copy);
    return PLXMLDocument(doc);
}

namespace {
// The reader of fromReader, with the first bytes it gave, read ahead to tell an empty
// document before parsing.
struct ReaderInput {
    const PLXMLDocument::Reader* read;
    QByteArray ahead;
    qsizetype aheadAt = 0;
    std::optional<int> end;  // 0 or -1 when the reader ended while reading ahead
};

int readInput(void* context, char* buffer, int length)
{
    auto* input = static_cast<ReaderInput*>(context);
    if (input->aheadAt < input->ahead.size()) {
        const int count = int(std::min<qsizetype>(length, input->ahead.size() - input->aheadAt));
        std::memcpy(buffer, input->ahead.constData() + input->aheadAt, size_t(count));
        input->aheadAt += count;
        return count;
    }
    return input->end ? *input->end : (*input->read)(buffer, length);
}

int closeInput(void*)
{
    return 0;
}

// The reader with the start of its bytes read ahead whole, so that the XML declaration (and the
// encoding it names) reaches the parser in one piece, as it does from memory; none, with the
// error fromData gives, when there are no bytes at all.
std::optional<ReaderInput> readAhead(const PLXMLDocument::Reader& read, PLError* error)
{
    ReaderInput input{&read, QByteArray(4096, Qt::Uninitialized), 0, std::nullopt};
    qsizetype filled = 0;
    while (filled < input.ahead.size()) {
        const int count = read(input.ahead.data() + filled, int(input.ahead.size() - filled));
        if (count <= 0) {
            input.end = count < 0 ? -1 : 0;
            break;
        }
        filled += count;
    }
    input.ahead.truncate(filled);
    if (filled == 0) {
        PLSetError(error, parseError(QStringLiteral("the document is empty"), XML_ERR_DOCUMENT_EMPTY));
        return std::nullopt;
    }
    return input;
}
}

PLXMLDocument PLXMLDocument::fromReader(const Reader& read, PLError* error, qint64 maximumElements, Use use)
{
    initialiseLibxml();
    std::optional<ReaderInput> input = readAhead(read, error);
    if (!input) return PLXMLDocument();
    return parsed(
        [&input, use](xmlParserCtxtPtr context, int options) {
            if (use == Use::ReadingOnly) options |= XML_PARSE_COMPACT;
            return xmlCtxtReadIO(context, readInput, closeInput, &*input, nullptr, nullptr, options);
        },
        maximumElements, error);
}

bool PLXMLDocument::readTrees(const Reader& read, TreeVisitor& visitor, PLError* error, qint64 maximumElements)
{
    initialiseLibxml();
    std::optional<ReaderInput> input = readAhead(read, error);
    if (!input) return false;
    bool streamed = false;
    parsed(
        [&input](xmlParserCtxtPtr context, int options) {
            return xmlCtxtReadIO(context, readInput, closeInput, &*input, nullptr, nullptr, options | XML_PARSE_COMPACT);
        },
        maximumElements, error, Streaming{nullptr, nullptr, &visitor, &streamed});
    return streamed;
}

template <typename Parse>
PLXMLDocument PLXMLDocument::parsed(const Parse& parse, qint64 maximumElements, PLError* error,
                                    const Streaming& streaming)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) throw std::bad_alloc();
    context->sax->internalSubset = onInternalSubset;
    context->sax->externalSubset = onExternalSubset;
    context->sax->entityDecl = onEntityDecl;
    context->sax->unparsedEntityDecl = onUnparsedEntityDecl;
    context->sax->startElementNs = onStartElementNs;
    const ElementVisitor* visit = streaming.visit;
    PLXMLDocumentStreamHooks::State stream {visit, 0, nullptr};
    if (visit) PLXMLDocumentStreamHooks::prepare(context, &stream);
    PLXMLDocumentTreeHooks::State trees{};
    trees.visitor = streaming.trees;
    if (streaming.trees) PLXMLDocumentTreeHooks::prepare(context, &trees);
    // The validator sees every event first and hands it on to the hooks above; unplugged
    // before the parser goes, which gives the hooks back to it.
    xmlSchemaSAXPlugPtr plug = nullptr;
    if (streaming.validator) {
        plug = xmlSchemaSAXPlug(streaming.validator, &context->sax, &context->userData);
        if (!plug) {
            xmlFreeParserCtxt(context);
            throw std::bad_alloc();
        }
    }
    t_elementCount = 0;
    t_maximumElements = maximumElements;

    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: nothing is substituted or
    // fetched and the parser's limits on sizes and nesting depth stay in force.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    t_refusal = nullptr;
    ErrorCapture capture;
    xmlDocPtr doc = parse(context, options);
    if (plug) xmlSchemaSAXUnplug(plug);
    const char* refusal = t_refusal;
    const int refusalCode = t_refusalCode;
    t_refusal = nullptr;

    PLXMLDocument result;
    if (refusal) {
        PLSetError(error, parseError(QString::fromUtf8(refusal), refusalCode));
        if (doc) xmlFreeDoc(doc);
    } else if ((visit || streaming.trees) && !stream.thrown && !trees.thrown && context->wellFormed
               && t_elementCount > 0) {
        *streaming.streamed = true;
        if (doc) xmlFreeDoc(doc);
    } else if (visit || streaming.trees || !doc || !context->wellFormed || !xmlDocGetRootElement(doc)) {
        const xmlError* last = xmlCtxtGetLastError(context);
        const bool captured = !capture.firstError().isEmpty();
        const int code = captured ? capture.firstCode() : last ? last->code : 0;
        PLSetError(error, parseError(captured ? capture.firstError() : describe(last), code ? code : XML_ERR_DOCUMENT_END));
        if (doc) xmlFreeDoc(doc);
    } else {
        result.m_doc = doc;
        result.m_parsed = true;
        result.m_parsedElements = t_elementCount;
    }
    xmlFreeParserCtxt(context);
    if (stream.thrown) std::rethrow_exception(stream.thrown);
    if (trees.thrown) std::rethrow_exception(trees.thrown);
    return result;
}

PLXMLElement PLXMLDocument::rootElement() const
{
    return PLXMLElement(m_doc ? xmlDocGetRootElement(m_doc) : nullptr);
}

PLXMLElement PLXMLDocument::setRootElement(QByteArrayView name)
{
    PL_ASSERT(m_doc);
    xmlNode* root = newElement(m_doc, name);
    if (xmlNode* old = xmlDocSetRootElement(m_doc, root)) xmlFreeNode(old);
    return PLXMLElement(root);
}

QByteArray PLXMLDocument::xmlData(Format format) const
{
    if (!m_doc) return QByteArray();
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_doc, &memory, &size, "UTF-8", format == Format::Indented ? 1 : 0);
    if (!memory) throw std::bad_alloc();
    QByteArray result(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return result;
}
