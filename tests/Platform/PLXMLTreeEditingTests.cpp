/*
 * Exercises building, moving and querying XML trees, with the compact serialisation as the main
 * witness of what an edit did. The first test settles which namespace a prefix gets when an
 * element or attribute is added. The second moves nodes out of a document that is then destroyed,
 * and goes on detaching and inserting in the one that received them, so each step depends on the
 * child order left by the last. The third queries by XPath with prefixes that the queried document
 * need not use itself.
 */
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNodeFactory.h"
#include "Platform/XML/PLXMLXPath.h"

#include <gtest/gtest.h>

namespace {
constexpr const char* W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

QByteArray compact(const PLXMLDocument& document)
{
    QByteArray data = document.xmlData(PLXMLDocument::Format::Compact);
    // Drops the XML declaration: two characters for "?>" and one for the line break after it. The
    // output must have a declaration, since a failed search gives -1 and the cut would then fall
    // at offset 2, inside the root tag.
    return data.mid(data.indexOf("?>") + 3).trimmed();
}
}  // namespace

TEST(PLXMLTreeEditing, PrefixesBindToTheDeclarationInScopeElseToTheTableOnceOnTheRoot)
{
    PLXMLDocument bound = PLXMLDocument::fromData("<doc xmlns:w=\"urn:other\"><body/></doc>");
    // The root already binds w to urn:other, so that binding wins over the table's, and no second
    // declaration may appear in the output.
    PLXMLElement p = bound.rootElement().firstChildElement("body").addChildElement("w:p");
    p.setAttribute("w:val", u"1");
    EXPECT_EQ(PLXMLNode(p).namespaceURI(), QStringLiteral("urn:other"));
    EXPECT_EQ(compact(bound), QByteArray("<doc xmlns:w=\"urn:other\"><body><w:p w:val=\"1\"/></body></doc>"));

    // Nothing is declared here, so w has to come from the table. The second w:p and the deeply
    // nested r:x check that a declaration is neither repeated nor placed on the element that first
    // needed it.
    PLXMLDocument fresh("w:document");
    PLXMLElement body = fresh.rootElement().addChildElement("w:body");
    body.addChildElement("w:p").addChildElement("r:x");
    body.addChildElement("w:p");
    EXPECT_EQ(PLXMLNode(body).namespaceURI(), QString::fromLatin1(W));
    const QByteArray text = compact(fresh);
    EXPECT_EQ(text.count("xmlns:w="), 1) << text.constData();
    EXPECT_EQ(text.count("xmlns:r="), 1) << text.constData();
    EXPECT_TRUE(text.startsWith("<w:document xmlns:w=")) << text.constData();

    // Unknown prefixes and xmlns attributes stay literal names, as before.
    PLXMLDocument literal("root");
    literal.rootElement().setAttribute("xmlns:xsi", u"urn:x");
    literal.rootElement().setAttribute("zz:a", u"1");
    EXPECT_EQ(compact(literal), QByteArray("<root xmlns:xsi=\"urn:x\" zz:a=\"1\"/>"));
}

TEST(PLXMLTreeEditing, NodesOfEveryKindMoveWithinAndBetweenDocumentsKeepingTheirNamespaces)
{
    PLXMLDocument target = PLXMLDocument::fromData(QByteArray("<w:document xmlns:w=\"") + W
                                                   + "\"><w:body><w:sectPr/></w:body></w:document>");
    PLXMLNode body = target.rootElement().firstChildElement("w:body");
    PLXMLNodeFactory nodes(target);
    {
        PLXMLDocument source = PLXMLDocument::fromData(QByteArray("<out xmlns:w=\"") + W
                                                       + "\"><w:p>one</w:p>text<!--c--><w:p>two</w:p></out>");
        PLXMLNode out = source.rootElement();
        // Inserting a node takes it out of the source, so firstChild() yields the next one until
        // none is left. The rising index keeps the source order and pushes w:sectPr from 0 to 4.
        int index = 0;
        while (PLXMLNode node = out.firstChild()) body.insertChild(index++, node);
    }  // the source is gone: the moved nodes belong to the target now
    EXPECT_EQ(body.childCount(), 5);
    EXPECT_EQ(body.childAt(1).kind(), PLXMLNode::Kind::Text);
    EXPECT_EQ(body.childAt(2).kind(), PLXMLNode::Kind::Comment);
    EXPECT_EQ(body.childAt(4).name(), QStringLiteral("w:sectPr"));
    const QByteArray text = compact(target);
    EXPECT_EQ(text.count("xmlns:w="), 1) << text.constData();

    // Detached nodes stand nowhere until inserted, and adjacent texts are never merged.
    PLXMLNode two = body.childAt(3);
    nodes.detach(two);
    EXPECT_TRUE(two.parent().isNull());
    EXPECT_EQ(body.childCount(), 4);
    // The children are now p, text, comment, sectPr. The two insertions make them p, two, text,
    // more, comment, sectPr.
    PLXMLNode textNode = body.childAt(1);
    textNode.insertAfter(nodes.createText(u"more"));
    textNode.insertBefore(two);
    EXPECT_EQ(two.index(), 1);
    EXPECT_EQ(textNode.nextSibling().text(), QStringLiteral("more"));
    PLXMLNode made = nodes.createElement("w:tbl");
    // An index past the end appends: there are six children at this point, not 100.
    body.insertChild(100, made);
    EXPECT_EQ(body.lastChild(), PLXMLNode(made));
    EXPECT_EQ(made.namespaceURI(), QString::fromLatin1(W));
    EXPECT_EQ(compact(target).count("xmlns:w="), 1);
}

TEST(PLXMLXPath, FindsNodesThroughThePrefixTableAndReportsBadExpressions)
{
    PLXMLDocument document
        = PLXMLDocument::fromData(QByteArray("<x:document xmlns:x=\"") + W
                                  + "\"><x:body><x:p><x:bookmarkStart x:id=\"7\"/></x:p><x:p/></x:body></x:document>");
    // The document spells the prefix x and the query w. They match because both stand for the same
    // URI.
    const auto paragraphs = PLXMLXPath::nodes(document.rootElement(), "/w:document/w:body/w:p");
    ASSERT_TRUE(paragraphs);
    EXPECT_EQ(paragraphs->size(), 2);
    EXPECT_EQ(PLXMLXPath::string(paragraphs->first(), "w:bookmarkStart/@w:id"), QStringLiteral("7"));
    // No match is still a result, an empty list. Only a bad expression or an unknown prefix, as
    // below, gives no result.
    EXPECT_EQ(PLXMLXPath::nodes(document.rootElement(), "//p")->size(), 0);  // names need their namespace

    PLError error;
    EXPECT_FALSE(PLXMLXPath::nodes(document.rootElement(), "//w:p[", &error));
    EXPECT_FALSE(error.failureReason().isEmpty());
    EXPECT_FALSE(PLXMLXPath::nodes(document.rootElement(), "//nope:p", &error));

    // XPath 1.0 has no escape for quotes within a string, so text holding both kinds is split into
    // pieces, each quoted with the kind it lacks. Evaluating the literal must give the text back.
    EXPECT_EQ(PLXMLXPath::literal(u"a'b\"c"), QByteArray("concat('a', \"'\", 'b\"c')"));
    EXPECT_EQ(PLXMLXPath::string(document.rootElement(), PLXMLXPath::literal(u"a'b\"c")), QStringLiteral("a'b\"c"));
}
