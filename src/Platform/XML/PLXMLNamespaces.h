#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <span>

// The one table of namespace prefixes our documents use: prefixed names written by code
// ("w:p") resolve through it when no declaration of the prefix is in scope, and XPath
// expressions see exactly these prefixes, bound by URI.
class PLXMLNamespaces {
public:
    struct Binding {
        const char* prefix;
        const char* uri;
    };

    static std::span<const Binding> table();
    // The URI of a prefix of the table; empty for an unknown one.
    static QByteArray uriForPrefix(QByteArrayView prefix);
};
