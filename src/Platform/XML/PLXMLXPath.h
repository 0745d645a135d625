#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLNode.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// XPath 1.0 over a PLXMLDocument (libxml2), evaluated at a context node, with exactly the
// prefixes of PLXMLNamespaces bound. An expression that does not compile or evaluate gives
// nothing and an error in PLXMLDocument's domain with libxml2's words.
class PLXMLXPath {
public:
    // The nodes of a node-set result (elements, attributes, texts), in document order.
    static std::optional<QList<PLXMLNode>> nodes(PLXMLNode context, QByteArrayView expression,
                                                 PLError* error = nullptr);
    // The result converted to a string by XPath's string() rule.
    static std::optional<QString> string(PLXMLNode context, QByteArrayView expression, PLError* error = nullptr);
    // The last node of nodes(), or a null node (also on error).
    static PLXMLNode lastNode(PLXMLNode context, QByteArrayView expression);
    // A string literal for an expression: quoted with ' or ", or built with concat() when the
    // text holds both.
    static QByteArray literal(QStringView text);
};
