#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXSLTStyleSheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {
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
    PLXMLDocument out
        = style->transform(input, {{"flag", QStringLiteral("YES")}, {"uid", QStringLiteral("a'b\"c | /")}}, &error);
    ASSERT_TRUE(out) << error.failureReason().toStdString();
    EXPECT_EQ(out.rootElement().attribute("u"), QStringLiteral("a'b\"c | /"));
    EXPECT_FALSE(out.rootElement().firstChildElement("yes").isNull());
    EXPECT_TRUE(style->transform(input, {}).rootElement().firstChildElement("yes").isNull());
}

TEST(PLXSLTStyleSheet, RefusesFilesNetworkAndDeclarationsAndStopsDeepRecursionWithAnError)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("secret.xml"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<secret>words</secret>");
    file.close();
    const QString written = folder.filePath(QStringLiteral("written.xml"));
    PLXMLDocument input = PLXMLDocument::fromData("<in/>");

    struct Case {
        const char* what;
        QByteArray body;
    };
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
        const bool leaked = out && out.xmlData().contains("words");
        EXPECT_FALSE(leaked) << c.what;
        if (!out) EXPECT_FALSE(error.failureReason().isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(written));

    PLError error;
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
    const PLXMLDocument out = style->transform(input, {}, nullptr, [&ranOn] { ranOn = QThread::currentThread(); });
    EXPECT_TRUE(out);
    EXPECT_EQ(ranOn, QThread::currentThread());
    // The transform's thread is waited for before the exception leaves.
    EXPECT_THROW(style->transform(input, {}, nullptr, [] { throw std::runtime_error("stop"); }), std::runtime_error);
}
