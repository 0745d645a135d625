/*
 * Holds a fixed list of prefix and URI pairs and answers from it, either with the whole list as a
 * view or with the URI of one prefix. Nothing in the list changes at run time, so both calls can
 * run on any thread and in any order.
 */
#include "Platform/XML/PLXMLNamespaces.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// The size must equal the number of rows: one row too many does not compile, while one too few
// leaves an entry of null pointers that an empty prefix would match.
constexpr std::array<PLXMLNamespaces::Binding, 17> Bindings {{
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"v", "urn:schemas-microsoft-com:vml"},
    {"o", "urn:schemas-microsoft-com:office:office"},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"dcmitype", "http://purl.org/dc/dcmitype/"},
    {"vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {"ep", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
    {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
    {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
    {"p", "http://schemas.openxmlformats.org/presentationml/2006/main"},
}};
}  // namespace

std::span<const PLXMLNamespaces::Binding> PLXMLNamespaces::table()
{
    return Bindings;
}

QByteArray PLXMLNamespaces::uriForPrefix(QByteArrayView prefix)
{
    const auto found = std::find_if(Bindings.begin(), Bindings.end(), [prefix](const Binding& binding) {
        // Length and bytes must both agree, so case counts: "w" finds the wordprocessingml URI,
        // "W" finds nothing.
        return prefix == QByteArrayView(binding.prefix);
    });
    return found == Bindings.end() ? QByteArray() : QByteArray(found->uri);
}
