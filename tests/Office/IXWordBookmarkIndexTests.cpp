// The bookmark index answers as the bookmarks around an element are defined with XPath:
// starts before the element or among its children whose id has an end after it or among its
// children. Compared on our export and on hand-made overlapping, nested and broken bookmarks.
#include "WordExportTestSupport.h"
#include "WordImportTestSupport.h"

#include "Office/IXWordBookmarkIndex.h"

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

// The names of the bookmarks around the element, by the definition.
QStringList aroundByXPath(const PLXMLElement& element)
{
    QList<PLXMLNode> starts = PLXMLXPath::nodes(element, "preceding::w:bookmarkStart").value_or(QList<PLXMLNode>());
    starts += PLXMLXPath::nodes(element, "w:bookmarkStart").value_or(QList<PLXMLNode>());
    QList<PLXMLNode> ends = PLXMLXPath::nodes(element, "following::w:bookmarkEnd").value_or(QList<PLXMLNode>());
    ends += PLXMLXPath::nodes(element, "w:bookmarkEnd").value_or(QList<PLXMLNode>());
    QSet<QString> endIds;
    for (const PLXMLNode& end : ends) endIds.insert(end.toElement().attribute("w:id"));
    QStringList names;
    for (const PLXMLNode& start : starts)
        if (endIds.contains(start.toElement().attribute("w:id"))) names << start.toElement().attribute("w:name");
    return names;
}

QString firstWith(const QStringList& names, const QString& prefix)
{
    for (const QString& name : names)
        if (name.startsWith(prefix)) return name;
    return QString();
}

// Every child of the body, every "w:t" and every child of a paragraph or hyperlink.
void compare(const PLXMLDocument& document, const char* what)
{
    const IXWordBookmarkIndex index(document.rootElement(), {QStringLiteral("cnt_br"), QStringLiteral("img")},
                                    QStringLiteral("txt_noimp"));
    int compared = 0;
    for (const PLXMLNode& node : PLXMLXPath::nodes(document.rootElement(), "/w:document/w:body/*").value_or(QList<PLXMLNode>())) {
        const QStringList names = aroundByXPath(node.toElement());
        EXPECT_EQ(index.firstName(node.toElement()), names.value(0)) << what << " " << node.xmlData().left(200).constData();
        for (const QString& prefix : {QStringLiteral("cnt_br"), QStringLiteral("img")})
            EXPECT_EQ(index.firstNameWithPrefix(node.toElement(), prefix), firstWith(names, prefix)) << what;
        ++compared;
    }
    for (const PLXMLNode& node :
         PLXMLXPath::nodes(document.rootElement(), "//w:t | //w:p/* | //w:hyperlink/*").value_or(QList<PLXMLNode>())) {
        const bool hidden = !firstWith(aroundByXPath(node.toElement()), QStringLiteral("txt_noimp")).isEmpty();
        EXPECT_EQ(index.isHidden(node.toElement()), hidden) << what << " " << node.xmlData().left(200).constData();
        ++compared;
    }
    EXPECT_GT(compared, 0) << what;
}

QByteArray start(int id, const QByteArray& name)
{
    return "<w:bookmarkStart w:id=\"" + QByteArray::number(id) + "\" w:name=\"" + name + "\"/>";
}

QByteArray end(int id)
{
    return "<w:bookmarkEnd w:id=\"" + QByteArray::number(id) + "\"/>";
}

TEST(IXWordBookmarkIndex, AnswersAsTheXPathDefinitionOnEveryFixture)
{
    const ExportedWord exported;
    ASSERT_TRUE(exported.body);
    compare(exported.body, "export");

    const QByteArray t = "<w:r><w:t>x</w:t></w:r>";
    const QByteArray body
        // Spanning several paragraphs, ending inside one, starting inside one.
        = start(1, "txt_noimp_a") + "<w:p>" + t + "</w:p><w:p>" + t + end(1) + t + "</w:p>"
        + "<w:p>" + t + start(2, "cnt_br_1_2_3_4_c") + t + "</w:p><w:p>" + t + "</w:p>" + end(2)
        // Nested and crossing, a start without end, an end without start, a repeated id.
        + "<w:p>" + start(3, "img_br_a") + start(4, "brtX") + t + end(4) + start(5, "loose") + t + end(3) + end(99) + "</w:p>"
        + "<w:p>" + start(6, "img_fl_b") + "<w:hyperlink>" + start(7, "txt_noimp_in") + t + end(7) + t
        + "</w:hyperlink>" + t + "</w:p>" + end(6)
        + "<w:p>" + start(6, "again") + t + "</w:p><w:p>" + t + end(6) + "</w:p>"
        // Inside a table.
        + "<w:tbl><w:tr><w:tc><w:p>" + start(8, "cnt_br_cell") + t + "</w:p></w:tc></w:tr></w:tbl><w:p>" + t + end(8)
        + "</w:p>"
        // A table and a paragraph with a link wholly inside a hiding bookmark, and one after it.
        + start(9, "txt_noimp_whole") + "<w:tbl><w:tr><w:tc><w:p>" + t + "</w:p></w:tc></w:tr></w:tbl>"
        + "<w:p><w:hyperlink>" + t + "</w:hyperlink></w:p>" + end(9)
        + "<w:p><w:hyperlink>" + t + "</w:hyperlink></w:p>";
    const PLXMLDocument handMade = PLXMLDocument::fromData(documentXML(body));
    ASSERT_TRUE(handMade);
    compare(handMade, "hand-made");

    // A hiding bookmark from the body's last paragraph to past a paragraph after the body.
    QByteArray beyond = documentXML(start(1, "txt_noimp_end") + "<w:p>" + t + "</w:p>");
    beyond.replace("</w:body></w:document>",
                   "</w:body><w:p><w:hyperlink>" + t + "</w:hyperlink></w:p>" + end(1) + "</w:document>");
    const PLXMLDocument pastTheBody = PLXMLDocument::fromData(beyond);
    ASSERT_TRUE(pastTheBody);
    compare(pastTheBody, "past the body");
}

}  // namespace
