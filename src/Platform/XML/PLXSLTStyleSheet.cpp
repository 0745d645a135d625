#include "Platform/XML/PLXSLTStyleSheet.h"

#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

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

// Far more than any libxslt recursion down to its limit needs; only the used part is committed.
constexpr uint TransformStackSize = 512u << 20;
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
                                          PLError* error, const std::function<void()>& meanwhile) const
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
        } else {
            result.reset(xsltApplyStylesheetUser(m_sheet, const_cast<xmlDoc*>(input.rawDocument()), nullptr,
                                                 nullptr, nullptr, context));
            if (!result || context->state != XSLT_STATE_OK || !xmlDocGetRootElement(result.get())) {
                failure = capture.message("the transformation failed");
                result.reset();
            }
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
    }
    if (!result) {
        PLSetError(error, xsltError(failure));
        return PLXMLDocument();
    }
    // The result is handed over as bytes, read again by our parser with its limits.
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(result.get(), &bytes, &size, "UTF-8");
    result.reset();
    if (!bytes) throw std::bad_alloc();
    PLXMLDocument document = PLXMLDocument::fromData(QByteArrayView(reinterpret_cast<const char*>(bytes), size), error);
    xmlFree(bytes);
    return document;
}
