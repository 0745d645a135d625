#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLElement.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <initializer_list>
#include <optional>

struct _xmlDoc;
struct _xmlSchemaValidCtxt;

// An XML document that owns its tree (libxml2 underneath). Move-only; the element handles it
// gives out stay valid while it lives.
//
// Parsing treats the bytes as hostile: no network, no external DTD or entity loading, no
// entity declarations at all (a document that declares one is refused before anything is
// expanded), and the parser's built-in size and depth limits stay on.
class PLXMLDocument {
public:
    // The error domain of parse failures; the failure reason names the line and the problem.
    static const QString ErrorDomain;
    // The code of a parse failure for elements nested deeper than maximumDepth(); the other
    // codes are libxml2's.
    static constexpr int NestedTooDeeplyError = -1;
    // The code of a refused document type or entity declaration.
    static constexpr int DeclarationRefusedError = -2;
    // The code of a refusal for more elements than the parse allows.
    static constexpr int TooManyElementsError = -3;
    // How many levels deep elements may nest in a document that is read.
    static int maximumDepth();
    // Far more elements than any map holds (one of 100,000 branches has about half a million):
    // a document beyond a parse's limit is refused while it is read, before its tree takes
    // gigabytes. Readers of smaller parts pass a lower limit.
    static constexpr qint64 MaximumElementCount = 10'000'000;

    // A null document (no tree).
    PLXMLDocument() = default;
    // A new document whose root element has the given name (a valid XML name).
    explicit PLXMLDocument(QByteArrayView rootName);
    ~PLXMLDocument();

    PLXMLDocument(PLXMLDocument&& other) noexcept;
    PLXMLDocument& operator=(PLXMLDocument&& other) noexcept;
    PLXMLDocument(const PLXMLDocument&) = delete;
    PLXMLDocument& operator=(const PLXMLDocument&) = delete;

    // What may be done with a parsed tree: a tree that is only read keeps short texts inside
    // their nodes (one allocation less for each), and must then never be edited.
    enum class Use { Editing, ReadingOnly };
    // Parses UTF-8 (or declared-encoding) bytes; a null document and an error on failure.
    static PLXMLDocument fromData(QByteArrayView data, PLError* error = nullptr,
                                  qint64 maximumElements = MaximumElementCount, Use use = Use::Editing);
    // A new document whose root is a copy of element with everything below it, its bytes
    // those of fromData(element's xmlData()) without the cost of writing and reading them
    // (the element may be left with its namespaces bound within it and empty texts dropped,
    // as a parse of its bytes would have them). A null document when a parse would read those
    // bytes otherwise (see PLXMLTreeEditing::bindWithinSubtree); the caller then parses them.
    // The copy shares nothing with the element's document: it may be used on another thread.
    static PLXMLDocument fromElement(PLXMLElement element);
    // Gives up to length further bytes into buffer: their count, 0 at the end, or -1 to stop
    // parsing (a failure).
    using Reader = std::function<int(char* buffer, int length)>;
    // Parses the bytes as read() gives them, as fromData would parse them all at once, with the
    // same errors; a reader that fails makes the parse fail.
    static PLXMLDocument fromReader(const Reader& read, PLError* error = nullptr,
                                    qint64 maximumElements = MaximumElementCount, Use use = Use::Editing);

    // An element's start as readElements meets it; valid only during the call it is given to.
    class StreamedElement {
    public:
        // The root's depth is 0, its children's 1, and so on.
        int depth() const { return m_depth; }
        // As PLXMLElement::hasName: the qualified name (prefix:local, or local).
        bool hasName(QByteArrayView name) const;
        // As PLXMLElement::attribute: null when missing, empty when empty.
        QString attribute(QByteArrayView name) const;
        // The attribute of that local name in that namespace, whatever its prefix; null when
        // missing.
        QString namespacedAttribute(QByteArrayView localName, QByteArrayView namespaceUri) const;
        // As PLXMLElement::attributeInPlace: the value's bytes in the parser's buffer, valid
        // during the call; none when missing or holding a reference (attribute() reads those).
        std::optional<QByteArrayView> attributeInPlace(QByteArrayView name) const;
        // Whether every attribute of the start tag has one of these qualified names (true for
        // none at all): a reader may then skip looking up the others one by one.
        bool hasOnlyAttributes(std::initializer_list<QByteArrayView> names) const;
        // The element it is in as built so far, when the parse builds a tree (readTrees); null
        // for the root and when no tree is built.
        PLXMLElement parent() const { return m_parent; }

    private:
        friend struct PLXMLDocumentStreamHooks;
        friend struct PLXMLDocumentTreeHooks;
        const unsigned char* const* findAttribute(QByteArrayView name) const;
        void* m_context = nullptr;
        PLXMLElement m_parent;
        const unsigned char* m_localName = nullptr;
        const unsigned char* m_prefix = nullptr;
        const unsigned char** m_attributes = nullptr;
        int m_attributeCount = 0;
        int m_depth = 0;
    };
    using ElementVisitor = std::function<void(const StreamedElement&)>;
    // Parses the bytes as fromData would (the same refusals, limits and errors) without
    // keeping a tree: each element's start is handed to visit in document order. False with
    // the error when they do not parse; visit may have met elements before the fault was
    // found, so the caller keeps what it gathered only on true. visit must not parse XML.
    static bool readElements(QByteArrayView data, const ElementVisitor& visit, PLError* error = nullptr,
                             qint64 maximumElements = MaximumElementCount);
    // Parses the bytes as readElements does, every event of the parse going to the schema
    // validation context (libxml2's) as well, which then holds the verdict. False with the
    // error when they do not parse.
    static bool validateElements(QByteArrayView data, _xmlSchemaValidCtxt* validator, PLError* error = nullptr);

    // What readTrees hands the elements to as the parse meets them; the handles are valid only
    // during the call they are given to, and the tree must not be edited.
    class TreeVisitor {
    public:
        virtual ~TreeVisitor() = default;
        // The start tag before a node is made of it: true when the visitor has read here what
        // it needs of the attributes. The element is then built without them (its name and
        // namespace declarations only, one allocation instead of three or more for each
        // attribute) and started() is not called for it; ended() is, as for any element.
        virtual bool readStartTag(const StreamedElement& element)
        {
            (void)element;
            return false;
        }
        // The element as its start tag made it: its attributes, none of its children yet. The
        // root's depth is 0, its children's 1, and so on.
        virtual void started(PLXMLElement element, int depth) = 0;
        // The element with everything within it. True when the visitor is done with it: it is
        // freed at once with everything within it, and so is blank text just before it.
        virtual bool ended(PLXMLElement element, int depth) = 0;
        // The start tag of an element without attributes or namespace declarations whose tag
        // was not read: true when the visitor takes its text as characters instead of a node.
        // No node is made then, and tookText() is called at its end instead of started() and
        // ended(). Should anything but text come inside it (an element, a comment, CDATA, a
        // processing instruction, a reference), the element is built after all, holding the
        // text so far, started() is called then and the read goes on as for any element.
        virtual bool takesText(const StreamedElement& element)
        {
            (void)element;
            return false;
        }
        // The text of an element taken as characters (UTF-8, valid during the call), as
        // PLXMLElement::text() would give it of the element built; depth as for started().
        virtual void tookText(QByteArrayView text, int depth)
        {
            (void)text;
            (void)depth;
        }
    };
    // Parses the bytes as fromReader would (the same refusals, limits and errors, the tree
    // only read), keeping of the tree only the open elements and what the visitor keeps. False
    // with the error when they do not parse; the visitor may have met elements before the
    // fault was found. What the visitor throws is thrown once the parse is stopped. Neither
    // visitor may parse XML.
    static bool readTrees(const Reader& read, TreeVisitor& visitor, PLError* error = nullptr,
                          qint64 maximumElements = MaximumElementCount);

    // Frees the document's tree on a background thread (PLBackgroundRelease), so that a caller
    // done with a large tree need not wait for it; the document becomes null. Trees still
    // pending when the process exits are freed then.
    static void releaseInBackground(PLXMLDocument&& document);
    // Returns once every tree (and whatever else) handed to the background thread so far has
    // been freed: a caller about to allocate much lets the allocator reuse their memory
    // instead of taking more.
    static void waitForBackgroundRelease();

    bool isNull() const { return m_doc == nullptr; }
    // Whether the tree was read from bytes (fromData, fromReader) rather than built.
    bool isParsed() const { return m_parsed; }
    // The elements the parse met (a reader sizes its tables by them); 0 for a built tree.
    qint64 parsedElementCount() const { return m_parsedElements; }
    explicit operator bool() const { return m_doc != nullptr; }

    PLXMLElement rootElement() const;
    // Replaces the root element (freeing the old tree) by a new one with that name.
    PLXMLElement setRootElement(QByteArrayView name);

    enum class Format { Compact, Indented };
    // The document as UTF-8 bytes with an XML declaration.
    QByteArray xmlData(Format format = Format::Indented) const;

    // The libxml2 tree, for the few Platform classes that hand it to libxml2 themselves
    // (schema validation); null for a null document.
    const _xmlDoc* rawDocument() const { return m_doc; }

private:
    friend struct PLXMLDocumentTreeHooks;
    explicit PLXMLDocument(_xmlDoc* doc) : m_doc(doc) {}
    static PLXMLElement elementOf(_xmlNode* node) { return PLXMLElement(node); }
    // How a parse hands on what it meets instead of keeping the tree: elements to visit (with
    // the validator, if any, seeing every event) or trees to trees. *streamed tells whether
    // the bytes parsed.
    // No member initializers: the default argument below is made inside the class, where
    // clang cannot use them yet (an empty brace list zeroes every member).
    struct Streaming {
        const ElementVisitor* visit;
        _xmlSchemaValidCtxt* validator;
        TreeVisitor* trees;
        bool* streamed;
    };
    // Runs parse(context, options) with the refusals and error capture of every parse. When
    // streaming, no tree is kept (the result is null).
    template <typename Parse>
    static PLXMLDocument parsed(const Parse& parse, qint64 maximumElements, PLError* error,
                                const Streaming& streaming = {});

    _xmlDoc* m_doc = nullptr;
    bool m_parsed = false;
    qint64 m_parsedElements = 0;
};
