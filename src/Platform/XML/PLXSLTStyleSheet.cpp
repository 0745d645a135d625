#include "Platform/XML/PLXSLTStyleSheet.h"

#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDeadlineTimer>
#include <QThread>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

const QString PLXSLTStyleSheet::ErrorDomain = QStringLiteral("PLXSLTErrorDomain");

namespace {
// Everything a transform could reach beyond its input is refused.
xsltSecurityPrefsPtr lockedDownPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr made = xsltNewSecurityPrefs();
        for (xsltSecurityOption option :
             {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
              XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(made, option, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(made);
        return made;
    }();
    return prefs;
}

// The first message libxslt (or libxml2 beneath it) gives while one operation runs.
thread_local QString* t_firstMessage = nullptr;

void collectMessage(void*, const char* format, ...)
{
    if (!t_firstMessage || !t_firstMessage->isEmpty()) return;
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    *t_firstMessage = QString::fromUtf8(buffer).trimmed();
}

class MessageCapture {
public:
    MessageCapture()
    {
        t_firstMessage = &m_message;
        xsltSetGenericErrorFunc(nullptr, collectMessage);
        xmlSetGenericErrorFunc(nullptr, collectMessage);
    }
    ~MessageCapture()
    {
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
        t_firstMessage = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    QString message(const char* fallback) const
    {
        return m_message.isEmpty() ? QString::fromUtf8(fallback) : m_message;
    }

private:
    QString m_message;
};

PLError xsltError(const QString& reason)
{
    return PLError(PLXSLTStyleSheet::ErrorDomain, 1, {{PLError::FailureReasonKey, reason}});
}

// What a transform's result tree is for the callers.
enum class ResultCheck { Taken, Refused, ReadAgain };

// The next node of a walk in document order that skips the children of node when told to;
// depth counts the open elements above the node returned.
xmlNode* nextInWalk(xmlNode* node, qint64& depth, bool intoChildren, const xmlDoc* doc)
{
    if (intoChildren && node->type == XML_ELEMENT_NODE && node->children) {
        ++depth;
        return node->children;
    }
    while (!node->next) {
        node = node->parent;
        --depth;
        if (!node || node == reinterpret_cast<const xmlNode*>(doc)) return nullptr;
    }
    return node->next;
}

// The result tree made what our parser would make of its bytes, without writing and reading
// them: the parser's element count and depth limits are applied (with its error codes),
// adjacent text nodes merged and empty ones dropped. Trees whose bytes would read back as
// another tree (text written unescaped, a document type, nodes beside the root element) are
// left to be read again.
ResultCheck checkResult(xmlDoc* doc, PLError* error)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    if (doc->intSubset || doc->extSubset || !root || root->prev || root->next) return ResultCheck::ReadAgain;
    const auto refuse = [error](int code, const QString& reason) {
        PLSetError(error, PLError(PLXMLDocument::ErrorDomain, code, {{PLError::FailureReasonKey, reason}}));
        return ResultCheck::Refused;
    };
    // The parser refuses an element that opens while more than maximumDepth() are open.
    const qint64 deepest = qint64(PLXMLDocument::maximumDepth()) + 1;
    qint64 elements = 0;
    qint64 depth = 0;
    for (xmlNode* node = root; node;) {
        if (node->type == XML_ELEMENT_NODE) {
            if (++elements > PLXMLDocument::MaximumElementCount)
                return refuse(PLXMLDocument::TooManyElementsError,
                              QStringLiteral("the document holds more elements than any map"));
            if (depth + 1 > deepest)
                return refuse(PLXMLDocument::NestedTooDeeplyError,
                              QStringLiteral("elements are nested more than %1 levels deep")
                                  .arg(PLXMLDocument::maximumDepth()));
        } else if (node->type == XML_TEXT_NODE) {
            while (node->next && node->next->type == XML_TEXT_NODE) {
                if (node->name == xmlStringTextNoenc || node->next->name == xmlStringTextNoenc)
                    return ResultCheck::ReadAgain;
                xmlTextMerge(node, node->next);
            }
            if (node->name == xmlStringTextNoenc) return ResultCheck::ReadAgain;
            if (!node->content || !*node->content) {
                xmlNode* empty = node;
                node = nextInWalk(node, depth, false, doc);
                xmlUnlinkNode(empty);
                xmlFreeNode(empty);
                continue;
            }
        }
        node = nextInWalk(node, depth, true, doc);
    }
    return ResultCheck::Taken;
}

// The result's tree moved into a document of our own, as parsed documents are: names are
// taken into its names table, texts out of the transform's (libxml2 leaves both to the caller
// when a tree changes documents), and uses of the xml namespace, which libxslt declares on its
// document itself, are pointed at the new document's.
PLXMLDocument takenResult(xmlDoc* result)
{
    PLXMLDocument taken("taken");
    xmlDoc* ours = const_cast<xmlDoc*>(taken.rawDocument());
    xmlDict* theirNames = result->dict;
    const auto isTheirs = [result](const xmlNs* ns) {
        for (const xmlNs* declared = result->oldNs; ns && declared; declared = declared->next)
            if (declared == ns) return true;
        return false;
    };
    xmlNs* xmlNamespace = nullptr;
    const auto ourXmlNamespace = [&xmlNamespace, ours] {
        if (!xmlNamespace) xmlNamespace = xmlSearchNsByHref(ours, xmlDocGetRootElement(ours), XML_XML_NAMESPACE);
        return xmlNamespace;
    };
    const auto rehome = [&](xmlNode* node) {
        if (node->name && theirNames && xmlDictOwns(theirNames, node->name))
            node->name = xmlDictLookup(ours->dict, node->name, -1);
        if (node->type != XML_ELEMENT_NODE && node->content && theirNames && xmlDictOwns(theirNames, node->content))
            node->content = xmlStrdup(node->content);
        node->doc = ours;
    };
    qint64 depth = 0;
    xmlNode* root = xmlDocGetRootElement(result);
    for (xmlNode* node = root; node; node = nextInWalk(node, depth, true, result)) {
        rehome(node);
        if (node->type != XML_ELEMENT_NODE) continue;
        if (isTheirs(node->ns)) node->ns = ourXmlNamespace();
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
            if (attribute->name && theirNames && xmlDictOwns(theirNames, attribute->name))
                attribute->name = xmlDictLookup(ours->dict, attribute->name, -1);
            attribute->doc = ours;
            if (isTheirs(attribute->ns)) attribute->ns = ourXmlNamespace();
            for (xmlNode* value = attribute->children; value; value = value->next) rehome(value);
        }
    }
    xmlUnlinkNode(root);
    xmlFreeNode(xmlDocSetRootElement(ours, root));
    return taken;
}

// Far more than any libxslt recursion down to its limit needs; only the used part is committed.
constexpr uint TransformStackSize = 512u << 20;
// How often a caller's goOn is asked while a transform runs.
constexpr int StopPollMilliseconds = 20;
}  // namespace

std::shared_ptr<PLXSLTStyleSheet> PLXSLTStyleSheet::fromData(QByteArrayView data, PLError* error)
{
    lockedDownPrefs();
    PLXMLDocument document = PLXMLDocument::fromData(data, error);
    if (!document) return nullptr;
    MessageCapture capture;
    // libxslt takes the tree it compiles: it gets a copy of the one our parser read.
    xmlDoc* doc = xmlCopyDoc(const_cast<xmlDoc*>(document.rawDocument()), 1);
    if (!doc) throw std::bad_alloc();
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(doc);
    if (!sheet || sheet->errors > 0) {
        // On failure libxslt leaves the document to the caller; on errors it owns it.
        if (sheet)
            xsltFreeStylesheet(sheet);
        else
            xmlFreeDoc(doc);
        PLSetError(error, xsltError(capture.message("the style sheet is not valid XSLT")));
        return nullptr;
    }
    return std::shared_ptr<PLXSLTStyleSheet>(new PLXSLTStyleSheet(sheet));
}

PLXSLTStyleSheet::~PLXSLTStyleSheet()
{
    xsltFreeStylesheet(m_sheet);
}

PLXMLDocument PLXSLTStyleSheet::transform(const PLXMLDocument& input, const Parameters& parameters,
                                          PLError* error, const std::function<void()>& meanwhile,
                                          const std::function<bool()>& goOn) const
{
    if (!input) {
        PLSetError(error, xsltError(QStringLiteral("no document to transform")));
        return PLXMLDocument();
    }
    std::vector<QByteArray> texts;
    for (const auto& [name, value] : parameters) {
        texts.push_back(name);
        texts.push_back(value.toUtf8());
    }
    std::vector<const char*> list;
    for (const QByteArray& text : texts) list.push_back(text.constData());
    list.push_back(nullptr);

    // Freed here also when meanwhile throws, after the worker that fills it is joined.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> result(nullptr, xmlFreeDoc);
    QString failure;
    // A stop asked from the calling thread reaches the running transform through its context,
    // whose state libxslt checks as it goes (the stop a terminating message makes).
    std::mutex stopLock;
    xsltTransformContextPtr running = nullptr;
    bool stopAsked = false;
    const auto publish = [&](xsltTransformContextPtr context) {
        const std::lock_guard<std::mutex> locked(stopLock);
        running = context;
        return stopAsked;
    };
    auto* worker = QThread::create([&] {
        MessageCapture capture;
        xsltTransformContextPtr context = xsltNewTransformContext(m_sheet, const_cast<xmlDoc*>(input.rawDocument()));
        if (!context) {
            failure = QStringLiteral("out of memory");
            return;
        }
        xsltSetCtxtSecurityPrefs(lockedDownPrefs(), context);
        if (xsltQuoteUserParams(context, list.data()) != 0) {
            failure = capture.message("the parameters could not be set");
        } else if (!publish(context)) {
            result.reset(xsltApplyStylesheetUser(m_sheet, const_cast<xmlDoc*>(input.rawDocument()), nullptr,
                                                 nullptr, nullptr, context));
            const bool stopped = publish(nullptr);
            if (stopped || !result || context->state != XSLT_STATE_OK || !xmlDocGetRootElement(result.get())) {
                failure = stopped ? QStringLiteral("the transformation was stopped")
                                  : capture.message("the transformation failed");
                result.reset();
            }
        } else {
            failure = QStringLiteral("the transformation was stopped");
        }
        xsltFreeTransformContext(context);
    });
    worker->setStackSize(TransformStackSize);
    worker->start();
    {
        // The worker uses this frame: it is waited for even when meanwhile throws.
        const std::unique_ptr<QThread, void (*)(QThread*)> joined(worker, [](QThread* thread) {
            thread->wait();
            delete thread;
        });
        if (meanwhile) meanwhile();
        if (goOn) {
            while (!worker->wait(QDeadlineTimer(StopPollMilliseconds))) {
                if (goOn()) continue;
                const std::lock_guard<std::mutex> locked(stopLock);
                stopAsked = true;
                if (running) __atomic_store_n(&running->state, XSLT_STATE_STOPPED, __ATOMIC_RELAXED);
                break;
            }
        }
    }
    if (!result) {
        PLSetError(error, xsltError(failure));
        return PLXMLDocument();
    }
    // The tree is taken as it is: writing it out and reading it again cost a third of the
    // transform's time on a large map. Only where its bytes tell what it is, they are read.
    switch (checkResult(result.get(), error)) {
    case ResultCheck::Taken:
        return takenResult(result.get());
    case ResultCheck::Refused:
        return PLXMLDocument();
    case ResultCheck::ReadAgain:
        break;
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(result.get(), &bytes, &size, "UTF-8");
    result.reset();
    if (!bytes) throw std::bad_alloc();
    PLXMLDocument document = PLXMLDocument::fromData(QByteArrayView(reinterpret_cast<const char*>(bytes), size), error);
    xmlFree(bytes);
    return document;
}
