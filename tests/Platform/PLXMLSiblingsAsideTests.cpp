#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXMLSiblingsAside.h"
#include "Platform/XML/PLXSLTStyleSheet.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
const QByteArray Map = "<r><a/>t<b><x/></b><c/><d/><e/></r>";

QByteArray bytes(const PLXMLDocument& document)
{
    return PLXMLNode(document.rootElement()).xmlData();
}

PLXMLElement child(const PLXMLDocument& document, const char* name)
{
    return name ? document.rootElement().firstChildElement(name) : PLXMLElement();
}
}  // namespace

// While set aside, the document is the span alone (as any walk from its root sees it); after,
// it is what it was.
TEST(PLXMLSiblingsAside, ThePartHoldsTheSpanAloneUntilTheChildrenComeBackInPlace)
{
    const struct {
        const char* first;
        const char* last;
        QByteArray seen;
        const char* lastSeen;
    } cases[] = {
        {"b", "d", "<r><b><x/></b><c/><d/></r>", "d"},
        {"a", "a", "<r><a/></r>", "a"},
        {"e", "e", "<r><e/></r>", "e"},
        {"a", "c", "<r><a/>t<b><x/></b><c/></r>", "c"},
        {"a", "e", Map, "e"},
        // Not a span of siblings: nothing is set aside.
        {"d", "b", Map, "e"},
        {"b", nullptr, Map, "e"},
        {nullptr, nullptr, Map, "e"},
    };
    for (const auto& each : cases) {
        const PLXMLDocument document = PLXMLDocument::fromData(Map);
        PLXMLElement last = child(document, each.last);
        {
            const PLXMLSiblingsAside aside(child(document, each.first), last);
            EXPECT_EQ(bytes(document), each.seen) << each.first;
            EXPECT_EQ(document.rootElement().lastChildElement().name(), QLatin1String(each.lastSeen)) << each.first;
        }
        EXPECT_EQ(bytes(document), Map) << each.first;
        // The ends are the parent's again: a child added goes last.
        document.rootElement().addChildElement("z");
        EXPECT_EQ(bytes(document), QByteArray(Map).replace("</r>", "<z/></r>")) << each.first;
    }
    // An element of another parent is no sibling.
    const PLXMLDocument document = PLXMLDocument::fromData(Map);
    {
        const PLXMLSiblingsAside aside(child(document, "a"), child(document, "b").firstChildElement("x"));
        EXPECT_EQ(bytes(document), Map);
    }
    EXPECT_EQ(bytes(document), Map);
}

// A style sheet that strips white space run over a span strips it there alone; the children
// set aside come back around what the run left.
TEST(PLXMLSiblingsAside, AStyleSheetRunOverTheSpanChangesItAloneAndTheRestComesBack)
{
    const auto sheet = PLXSLTStyleSheet::fromData(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:strip-space elements=\"*\"/><xsl:template match=\"/\"><n><xsl:value-of select=\"count(//*)\"/></n>"
        "</xsl:template></xsl:stylesheet>");
    ASSERT_TRUE(sheet);
    const PLXMLDocument document = PLXMLDocument::fromData("<r>\n <a/>\n <b> <x/> </b>\n <c/>\n <d/>\n</r>");
    std::optional<PLXMLDocument> counted;
    {
        const PLXMLSiblingsAside aside(child(document, "b"), child(document, "c"));
        counted = sheet->transform(document, {});
    }
    ASSERT_TRUE(counted && *counted);
    EXPECT_EQ(counted->rootElement().text(), QStringLiteral("4"));
    EXPECT_EQ(bytes(document),
              QByteArray("<r>\n <a/>\n <b><x/></b><c/>\n <d/>\n</r>"));
}
