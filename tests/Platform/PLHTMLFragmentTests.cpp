/*
 * Feeds small HTML strings to PLHTMLFragment and checks what comes back from its serialiser and
 * its accessors. One test covers what is dropped while the string is parsed. The other edits
 * pictures and links by index, then serialises to see the edits, and ends with a table of
 * addresses for the static isScriptTarget.
 */
#include "Platform/XML/PLHTMLFragment.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(PLHTMLFragment, ScriptsHandlersAndScriptTargetsAreDroppedOnReading)
{
    // The second address starts with a space, mixes case and holds a real tab inside the scheme
    // name, so a plain prefix comparison would not catch it.
    const PLHTMLFragment fragment(QStringLiteral(
        "<p onclick=\"steal()\">a<script>alert(1)</script><b>b</b></p><a href=\" JaVa\tScript:alert(2)\">c</a>"
        "<a href=\"data:text/html,x\">d</a><a href=\"http://example.org/\">e</a><iframe src=\"x\"></iframe>"
        "<img src=\"vbscript:x\" onerror=\"y()\"><p></p>"));
    ASSERT_TRUE(fragment.isValid());
    const QString html = QString::fromUtf8(fragment.html("div"));
    // One search covers three cases: the script element, the tab-split link, which still contains
    // "Script", and the vbscript picture source.
    EXPECT_FALSE(html.contains(QLatin1String("script"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("onclick"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("onerror"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("data:"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("iframe"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("href=\"http://example.org/\""))) << html.toStdString();
    // The HTML serialiser closes empty elements as HTML does.
    EXPECT_TRUE(html.contains(QLatin1String("<p></p>"))) << html.toStdString();
    EXPECT_TRUE(html.startsWith(QLatin1String("<div>"))) << html.toStdString();
}

TEST(PLHTMLFragment, PicturesAndLinksAreReadChangedAndRemoved)
{
    PLHTMLFragment fragment(QStringLiteral("<img src=\"file:///a.png\" width=\"640\" height=\"480\">text "
                                           "<a href=\"file:///etc/passwd\">x</a><img src=\"b.png\">"));
    ASSERT_EQ(fragment.imageCount(), 2);
    EXPECT_EQ(fragment.imageAttribute(0, "width"), QStringLiteral("640"));
    // A missing attribute reads as a null string, and so does an attribute of a removed picture
    // below.
    EXPECT_TRUE(fragment.imageAttribute(1, "width").isNull());
    fragment.setImageAttribute(0, "src", QStringLiteral("img/a \"quoted\".png"));
    fragment.removeImage(1);
    EXPECT_TRUE(fragment.imageAttribute(1, "src").isNull());
    ASSERT_EQ(fragment.linkCount(), 1);
    EXPECT_EQ(fragment.linkTarget(0), QStringLiteral("file:///etc/passwd"));
    fragment.removeLinkTarget(0);
    const QString html = QString::fromUtf8(fragment.html("p"));
    // The serialiser escapes addresses itself: a quote never ends the attribute.
    EXPECT_TRUE(html.contains(QLatin1String("src=\"img/a%20%22quoted%22.png\""))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("b.png"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("passwd"))) << html.toStdString();
    // Removing the target keeps the link element and its text.
    EXPECT_TRUE(html.contains(QLatin1String(">x</a>"))) << html.toStdString();

    for (const char* target : {"javascript:x", " javascript:x", "JAVASCRIPT:x", "java\nscript:x", "vbscript:x", "data:x"})
        EXPECT_TRUE(PLHTMLFragment::isScriptTarget(QString::fromLatin1(target))) << target;
    // In "a/javascript:x" a slash comes before the colon, so it is a relative path with no scheme.
    for (const char* target : {"http://x", "page.htm", "C%23.htm", "a/javascript:x", ""})
        EXPECT_FALSE(PLHTMLFragment::isScriptTarget(QString::fromLatin1(target))) << target;
}
