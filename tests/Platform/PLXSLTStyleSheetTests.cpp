/*
 * Runs small style sheets through loading and transforming, and checks both what comes out and
 * what is refused. Each test wraps its templates with sheet(), loads them with fromData(), and
 * passes an input document and named parameters to transform(). Problems in the sheet itself show
 * at loading, while forbidden access and runaway work show only when the transform runs. The later
 * tests also use the two optional callbacks, one for work done alongside the transform and one
 * that decides whether it may go on.
 */
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLNode.h"
#include "Platform/XML/PLXSLTStyleSheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {
// Every sheet built here declares flag and uid, so a test may pass them or leave them out. The
// inner quotes in 'NO' make the default a string; without them it would select elements named NO.
QByteArray sheet(const QByteArray& body)
{
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:param name=\"flag\" select=\"'NO'\"/><xsl:param name=\"uid\"/>"
        + body + "</xsl:stylesheet>";
}
}  // namespace

TEST(PLXSLTStyleSheet, ParametersAreStringsNeverExpressions)
{
    auto style = PLXSLTStyleSheet::fromData(sheet(
        "<xsl:template match=\"/\"><out f=\"{$flag}\" u=\"{$uid}\"><xsl:if test=\"$flag = 'YES'\"><yes/></xsl:if></out>"
        "</xsl:template>"));
    ASSERT_TRUE(style);
    PLXMLDocument input = PLXMLDocument::fromData("<in/>");
    PLError error;
    // The uid value mixes both quote kinds with XPath operators. It is no valid expression, so it
    // can arrive unchanged only if it is never evaluated or pasted between quotes.
    PLXMLDocument out
        = style->transform(input, {{"flag", QStringLiteral("YES")}, {"uid", QStringLiteral("a'b\"c | /")}}, &error);
    ASSERT_TRUE(out) << error.failureReason().toStdString();
    EXPECT_EQ(out.rootElement().attribute("u"), QStringLiteral("a'b\"c | /"));
    EXPECT_FALSE(out.rootElement().firstChildElement("yes").isNull());
    // With no parameters given, flag falls back to NO and the xsl:if writes nothing.
    EXPECT_TRUE(style->transform(input, {}).rootElement().firstChildElement("yes").isNull());
}

TEST(PLXSLTStyleSheet, RefusesFilesNetworkAndDeclarationsAndStopsDeepRecursionWithAnError)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("secret.xml"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The word inside this file is the marker searched for in each result below.
    file.write("<secret>words</secret>");
    file.close();
    const QString written = folder.filePath(QStringLiteral("written.xml"));
    PLXMLDocument input = PLXMLDocument::fromData("<in/>");

    struct Case {
        const char* what;
        QByteArray body;
    };
    // All four sheets are well formed and must load; what they attempt happens only during the
    // transform.
    const Case cases[] = {
        {"reading a file",
         "<xsl:template match=\"/\"><o><xsl:value-of select=\"document('" + secret.toUtf8()
             + "')\"/></o></xsl:template>"},
        {"writing a file",
         "<xsl:template match=\"/\"><o><xsl:document href=\"" + written.toUtf8()
             + "\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><x/></xsl:document></o></xsl:template>"},
        {"the network",
         "<xsl:template match=\"/\"><o><xsl:copy-of "
         "select=\"document('http://127.0.0.1:9/x.xml')\"/></o></xsl:template>"},
        {"endless recursion",
         "<xsl:template match=\"/\"><o><xsl:call-template name=\"r\"/></o></xsl:template>"
         "<xsl:template name=\"r\"><a><xsl:call-template name=\"r\"/></a></xsl:template>"},
    };
    for (const Case& c : cases) {
        auto style = PLXSLTStyleSheet::fromData(sheet(c.body));
        ASSERT_TRUE(style) << c.what;
        PLError error;
        const PLXMLDocument out = style->transform(input, {}, &error);
        // A case may end in two ways: no document, which then needs a stated reason, or a document
        // without the marker.
        const bool leaked = out && out.xmlData().contains("words");
        EXPECT_FALSE(leaked) << c.what;
        if (!out) EXPECT_FALSE(error.failureReason().isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(written));

    PLError error;
    // The sheet after the DOCTYPE is a valid one with no templates, so the declaration alone is
    // the ground for refusal.
    EXPECT_FALSE(PLXSLTStyleSheet::fromData("<!DOCTYPE x [<!ENTITY e \"e\">]>" + sheet(""), &error));
    EXPECT_FALSE(PLXSLTStyleSheet::fromData(
        sheet("<xsl:template match=\"/\"><xsl:value-of select=\"(((\"/></xsl:template>"), &error));
    EXPECT_FALSE(error.failureReason().isEmpty());
}

TEST(PLXSLTStyleSheet, OtherWorkRunsOnTheCallingThreadDuringTheTransformAndMayThrow)
{
    auto style = PLXSLTStyleSheet::fromData(sheet("<xsl:template match=\"/\"><out/></xsl:template>"));
    ASSERT_TRUE(style);
    const PLXMLDocument input = PLXMLDocument::fromData("<in/>");
    QThread* ranOn = nullptr;
    // The callback writes to a local by reference, which is sound because it has run by the time
    // transform() returns.
    const PLXMLDocument out = style->transform(input, {}, nullptr, [&ranOn] { ranOn = QThread::currentThread(); });
    EXPECT_TRUE(out);
    EXPECT_EQ(ranOn, QThread::currentThread());
    // The transform's thread is waited for before the exception leaves.
    EXPECT_THROW(style->transform(input, {}, nullptr, [] { throw std::runtime_error("stop"); }), std::runtime_error);
}

TEST(PLXSLTStyleSheet, TheResultIsTheTreeItsBytesReadBackAs)
{
    const PLXMLDocument input = PLXMLDocument::fromData("<in a=\"x\"/>");
    // Texts written one after another make one text node, empty ones none; the xml namespace
    // stays usable once the transform's own document is gone.
    auto style = PLXSLTStyleSheet::fromData(sheet(
        "<xsl:template match=\"/\"><o xmlns:w=\"urn:w\"><t><xsl:value-of select=\"in/@a\"/>-<xsl:value-of "
        "select=\"''\"/><xsl:text>y</xsl:text></t><e><xsl:value-of select=\"''\"/></e><w:n/>"
        "<s xml:space=\"preserve\"> </s></o></xsl:template>"));
    ASSERT_TRUE(style);
    PLError error;
    const PLXMLDocument out = style->transform(input, {}, &error);
    ASSERT_TRUE(out) << error.failureReason().toStdString();
    const PLXMLNode t = PLXMLNode(out.rootElement().firstChildElement("t"));
    // The pieces written into t are "x", "-", an empty string and "y". They must form the single
    // text node "x-y", as parsing the serialised result would give.
    EXPECT_EQ(t.childCount(), 1);
    EXPECT_EQ(t.firstChild().text(), QStringLiteral("x-y"));
    EXPECT_EQ(PLXMLNode(out.rootElement().firstChildElement("e")).childCount(), 0);
    EXPECT_EQ(PLXMLNode(out.rootElement().firstChildElement("w:n")).namespaceURI(), QStringLiteral("urn:w"));
    // The lone space survives only if neither the transform nor the compact format treats it as
    // layout.
    EXPECT_TRUE(out.xmlData(PLXMLDocument::Format::Compact).contains("<s xml:space=\"preserve\"> </s>"));
    // Text written unescaped is read as what it spells.
    auto unescaped = PLXSLTStyleSheet::fromData(sheet(
        "<xsl:template match=\"/\"><u><xsl:text disable-output-escaping=\"yes\">&lt;b/&gt;</xsl:text></u>"
        "</xsl:template>"));
    ASSERT_TRUE(unescaped);
    EXPECT_TRUE(unescaped->transform(input, {}).rootElement().firstChildElement("b"));

    // Results nested around the parser's depth limit are refused exactly where their bytes are.
    auto nesting = PLXSLTStyleSheet::fromData(sheet(
        "<xsl:param name=\"levels\"/><xsl:template match=\"/\"><xsl:call-template name=\"n\">"
        "<xsl:with-param name=\"left\" select=\"number($levels)\"/></xsl:call-template></xsl:template>"
        "<xsl:template name=\"n\"><xsl:param name=\"left\"/><a><xsl:if test=\"$left &gt; 1\">"
        "<xsl:call-template name=\"n\"><xsl:with-param name=\"left\" select=\"$left - 1\"/></xsl:call-template>"
        "</xsl:if></a></xsl:template>"));
    ASSERT_TRUE(nesting);
    // Template n writes one a element and calls itself while left is above 1, so levels = 3 passes
    // 3, 2, 1 and nests three elements. The loop takes four depths, from one below the limit to
    // two above it, and compares each with the parser's verdict on the same nesting written as
    // bytes.
    for (int levels = PLXMLDocument::maximumDepth() - 1; levels <= PLXMLDocument::maximumDepth() + 2; ++levels) {
        const QByteArray bytes = QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
        PLError parseError;
        const bool parsed = bool(PLXMLDocument::fromData(bytes, &parseError));
        PLError transformError;
        const PLXMLDocument nested
            = nesting->transform(input, {{"levels", QString::number(levels)}}, &transformError);
        EXPECT_EQ(bool(nested), parsed) << levels;
        // Both errors are declared afresh on each pass, so a code left from a refused depth cannot
        // carry over to the next.
        EXPECT_EQ(transformError.code(), parseError.code()) << levels;
    }
}

// A transform that would run for minutes (each item counts the items before it) ends once the
// caller's question says no; a short one is returned whatever is asked meanwhile.
TEST(PLXSLTStyleSheet, TheCallerIsAskedWhileItRunsAndAStopEndsIt)
{
    // The item at position k counts k - 1 earlier ones, so 60000 items need 60000 * 59999 / 2,
    // about 1.8 billion, steps if each is counted anew. That leaves ample time for the question to
    // be asked repeatedly.
    auto quadratic = PLXSLTStyleSheet::fromData(
        sheet("<xsl:template match=\"/\"><out><xsl:apply-templates select=\"//i\"/></out></xsl:template>"
              "<xsl:template match=\"i\"><n><xsl:value-of select=\"count(preceding::i)\"/></n></xsl:template>"));
    ASSERT_TRUE(quadratic);
    QByteArray items = "<in>";
    for (int i = 0; i < 60000; ++i) items += "<i/>";
    const PLXMLDocument input = PLXMLDocument::fromData(items + "</in>");
    ASSERT_TRUE(input);

    int asked = 0;
    PLError error;
    // The answers are yes, yes, no, as asked goes 1, 2, 3. A final count of exactly 3 shows that
    // the question is not put again after the refusal.
    const PLXMLDocument stopped = quadratic->transform(input, {}, &error, {}, [&asked] { return ++asked < 3; });
    EXPECT_FALSE(stopped);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(error.domain(), PLXSLTStyleSheet::ErrorDomain);
    EXPECT_TRUE(error.localizedDescription().contains("stopped")) << error.localizedDescription().toStdString();

    auto small = PLXSLTStyleSheet::fromData(sheet("<xsl:template match=\"/\"><out/></xsl:template>"));
    ASSERT_TRUE(small);
    bool drawn = false;
    // How often the question is asked is not checked here, since so short a transform may finish
    // before the first time. The input is a temporary, which lives until the whole call has ended.
    const PLXMLDocument out = small->transform(PLXMLDocument::fromData("<in/>"), {}, nullptr, [&drawn] { drawn = true; },
                                               [] { return true; });
    ASSERT_TRUE(out);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(out.rootElement().name(), QStringLiteral("out"));
}
