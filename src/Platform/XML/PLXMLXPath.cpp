/*
 * Runs an XPath expression against a libxml2 tree and turns the outcome into node handles or a
 * string. Both kinds of query go through one helper, which builds a fresh context per call, binds
 * the namespace table and evaluates; a null result means failure, with the reason passed to the
 * caller's error. Text to be placed inside an expression is quoted beforehand, in a separate step.
 */
#include "Platform/XML/PLXMLXPath.h"

#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNamespaces.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace {
struct ErrorText {
    QString first;
};

// Keeps the first message and ignores later ones; trimming drops the line break libxml2 ends its
// messages with.
void collectError(void* context, const xmlError* error)
{
    auto* text = static_cast<ErrorText*>(context);
    if (text->first.isEmpty() && error && error->message) text->first = QString::fromUtf8(error->message).trimmed();
}

#if LIBXML_VERSION >= 21200
// libxml2 2.12 made the handler's error parameter const, so the signature must follow the version
// to be assignable to the context.
void onError(void* context, const xmlError* error)
{
    collectError(context, error);
}
#else
void onError(void* context, xmlError* error)
{
    collectError(context, error);
}
#endif

struct ContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// Evaluates the expression; null with the error set on failure.
std::unique_ptr<xmlXPathObject, ObjectFree> evaluate(PLXMLNode context, QByteArrayView expression, PLError* error)
{
    const auto fail = [error](const QString& reason) {
        PLSetError(error,
                   PLError(PLXMLDocument::ErrorDomain, XPATH_EXPR_ERROR,
                           {{PLError::FailureReasonKey,
                             reason.isEmpty() ? QStringLiteral("invalid XPath expression") : reason}}));
        return std::unique_ptr<xmlXPathObject, ObjectFree>();
    };
    if (!context) return fail(QStringLiteral("no context node"));
    xmlNode* node = context.rawNode();
    std::unique_ptr<xmlXPathContext, ContextFree> xpath(xmlXPathNewContext(node->doc));
    if (!xpath) throw std::bad_alloc();
    for (const PLXMLNamespaces::Binding& binding : PLXMLNamespaces::table())
        xmlXPathRegisterNs(xpath.get(), reinterpret_cast<const xmlChar*>(binding.prefix),
                           reinterpret_cast<const xmlChar*>(binding.uri));
    xpath->node = node;
    ErrorText errorText;
    xpath->error = onError;
    xpath->userData = &errorText;
    // The view need not end in a null byte, which libxml2 reads up to, so the expression is
    // copied.
    const QByteArray text(expression.data(), expression.size());
    std::unique_ptr<xmlXPathObject, ObjectFree> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(text.constData()), xpath.get()));
    if (!result) return fail(errorText.first);
    return result;
}
}  // namespace

std::optional<QList<PLXMLNode>> PLXMLXPath::nodes(PLXMLNode context, QByteArrayView expression, PLError* error)
{
    const auto result = evaluate(context, expression, error);
    if (!result) return std::nullopt;
    QList<PLXMLNode> found;
    // A number, string or boolean result, as from count(*), gives an empty list, not nullopt.
    if (result->type == XPATH_NODESET && result->nodesetval) {
        const xmlNodeSet* set = result->nodesetval;
        found.reserve(set->nodeNr);
        for (int i = 0; i < set->nodeNr; ++i) {
            // Namespace nodes are copies libxml2 frees with the result: they are not handed out.
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) found.append(PLXMLNode::fromRaw(set->nodeTab[i]));
        }
    }
    return found;
}

std::optional<QString> PLXMLXPath::string(PLXMLNode context, QByteArrayView expression, PLError* error)
{
    const auto result = evaluate(context, expression, error);
    if (!result) return std::nullopt;
    // A node set converts to the text of its first node, an empty one to an empty string. The
    // returned buffer is ours to free.
    xmlChar* text = xmlXPathCastToString(result.get());
    QString value = QString::fromUtf8(text ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
    return value;
}

PLXMLNode PLXMLXPath::lastNode(PLXMLNode context, QByteArrayView expression)
{
    const std::optional<QList<PLXMLNode>> found = nodes(context, expression);
    return found && !found->isEmpty() ? found->last() : PLXMLNode();
}

QByteArray PLXMLXPath::literal(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains('\'')) return '\'' + utf8 + '\'';
    if (!utf8.contains('"')) return '"' + utf8 + '"';
    // XPath 1.0 literals have no escapes, so the text is split at each apostrophe and the
    // apostrophes go between the pieces in double quotes: a'b"c becomes concat('a', "'", 'b"c').
    // An apostrophe at either end leaves an empty piece, written ''.
    QByteArray result("concat(");
    const QList<QByteArray> pieces = utf8.split('\'');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) result += ", \"'\", ";
        result += '\'' + pieces[i] + '\'';
    }
    return result + ')';
}
