#include "Platform/Core/PLAssert.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLTakenElement.h"
#include "Platform/XML/PLXMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace {
PLXMLDocument parse(const QByteArray& bytes, PLError* error = nullptr)
{
    return PLXMLDocument::fromData(bytes, error);
}

// A reader that gives the bytes step at a time.
PLXMLDocument::Reader pieces(const QByteArray& bytes, int step)
{
    return [bytes, step, at = qsizetype(0)](char* buffer, int length) mutable {
        const int count = int(std::min<qsizetype>({qsizetype(length), qsizetype(step), bytes.size() - at}));
        std::memcpy(buffer, bytes.constData() + at, size_t(count));
        at += count;
        return count;
    };
}

// Takes the text of every element named "t", or of every element offered, and logs what it
// meets.
class TextTaker : public PLXMLDocument::TreeVisitor {
public:
    QStringList log;
    bool takesEverything = false;
    bool takesText(const PLXMLDocument::StreamedElement& element) override
    {
        return takesEverything || element.hasName("t");
    }
    void tookText(QByteArrayView text, int depth) override
    {
        log << QStringLiteral("took %1 [%2]").arg(depth).arg(QString::fromUtf8(text));
    }
    void started(PLXMLElement element, int depth) override
    {
        log << QStringLiteral("start %1 %2").arg(depth).arg(element.name());
    }
    bool ended(PLXMLElement element, int depth) override
    {
        log << QStringLiteral("end %1 %2 [%3]").arg(depth).arg(element.name(), element.text());
        return depth > 0;
    }
};
}

TEST(PLXMLDocument, BuildSerializeParseRoundTrip)
{
    PLXMLDocument document("document");
    PLXMLElement root = document.rootElement();
    root.setAttribute("version", u"2");
    PLXMLElement branch = root.addChildElement("branch");
    branch.setAttribute("title", u"Fish & Chips <\"quoted\"> 'single' \u00e9\u4e2d\U0001F600");
    branch.setAttribute("empty", u"");
    branch.addChildElement("note").setText(u"line one\nline two\t&amp; <b>not markup</b>");
    root.addChildElement("branch").setAttribute("title", u"second");

    for (auto format : {PLXMLDocument::Format::Compact, PLXMLDocument::Format::Indented}) {
        const QByteArray bytes = document.xmlData(format);
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.constData();
        PLError error;
        const PLXMLDocument reread = parse(bytes, &error);
        ASSERT_TRUE(reread) << qPrintable(error.failureReason());
        const PLXMLElement readRoot = reread.rootElement();
        EXPECT_EQ(readRoot.name(), QStringLiteral("document"));
        EXPECT_EQ(readRoot.attribute("version"), QStringLiteral("2"));
        const QList<PLXMLElement> branches = readRoot.childElements("branch");
        ASSERT_EQ(branches.size(), 2);
        EXPECT_EQ(branches[0].attribute("title"), branch.attribute("title"));
        EXPECT_EQ(branches[0].attribute("title"),
                  QString::fromUtf8("Fish & Chips <\"quoted\"> 'single' \u00e9\u4e2d\U0001F600"));
        EXPECT_TRUE(branches[0].hasAttribute("empty"));
        EXPECT_EQ(branches[0].firstChildElement("note").text(),
                  QStringLiteral("line one\nline two\t&amp; <b>not markup</b>"));
        EXPECT_EQ(branches[1].attribute("title"), QStringLiteral("second"));
        // Serialising the re-read document gives the same bytes again.
        EXPECT_EQ(reread.xmlData(format), bytes);
    }
}

namespace {

struct HostileInput {
    const char* what;
    QByteArray bytes;
    const char* reasonPart;
};

const std::vector<HostileInput>& hostileInputs()
{
    static const HostileInput table[] = {
        {"empty", "", "empty"},
        {"not XML", "hello", "line 1"},
        {"unclosed element", "<a><b></a>", "line 1"},
        {"truncated", "<a attr=\"1", "line 1"},
        {"no root", "<?xml version=\"1.0\"?>\n", "line"},
        {"entity bomb",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
         " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
         " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
         " <!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
         " <!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
         " <!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
         " <!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
         " <!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
         " <!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
         "]>\n<lolz a=\"&lol9;\">&lol9;</lolz>\n",
         "entity declarations are not allowed"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
         "entity declarations are not allowed"},
        {"parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://127.0.0.1/x.dtd\"> %p;]><a/>",
         "entity declarations are not allowed"},
        {"unparsed entity", "<!DOCTYPE a [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>]><a/>",
         "entity declarations are not allowed"},
        {"external DOCTYPE", "<!DOCTYPE a SYSTEM \"http://127.0.0.1/a.dtd\"><a/>",
         "external document type definitions are not allowed"},
        {"public DOCTYPE", "<!DOCTYPE a PUBLIC \"-//x//y\" \"file:///etc/passwd\"><a/>",
         "external document type definitions are not allowed"},
        {"undeclared entity", "<a>&nope;</a>", "nope"},
        {"forbidden character", QByteArray("<a>\x01</a>", 8), "line 1"},
        {"deep nesting", QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000),
         "line 1: elements are nested more than 256 levels deep"},
        {"more elements than any map", "<a>" + QByteArray("<b/>").repeated(10'000'001) + "</a>",
         "the document holds more elements than any map"},
        {"undecodable bytes", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\xff\xff\xff\xff</a>", "conversion failed"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>", "no-such-encoding"},
        {"bad UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xc3\x28</a>", "line 1"},
    };
    static const std::vector<HostileInput> inputs(std::begin(table), std::end(table));
    return inputs;
}

}  // namespace

TEST(PLXMLDocument, RefusesHostileOrBrokenInputWithAnError)
{
    const std::vector<HostileInput>& table = hostileInputs();
    for (const auto& row : table) {
        PLError error;
        testing::internal::CaptureStderr();
        const PLXMLDocument document = parse(row.bytes, &error);
        // The reason goes into the error only: the parser prints nothing.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << row.what;
        EXPECT_FALSE(document) << row.what;
        EXPECT_TRUE(document.rootElement().isNull()) << row.what;
        EXPECT_EQ(error.domain(), PLXMLDocument::ErrorDomain) << row.what;
        EXPECT_TRUE(error.failureReason().contains(QLatin1String(row.reasonPart)))
            << row.what << ": " << qPrintable(error.failureReason());
    }
}

// A reader of small parts passes a lower limit on elements: a document at it is read, one
// past it refused with its own code, whether parsed from memory or as read.
TEST(PLXMLDocument, ElementLimitOfTheParseIsKept)
{
    const auto fromReader = [](const QByteArray& bytes, PLError* error, qint64 limit) {
        qsizetype at = 0;
        return PLXMLDocument::fromReader(
            [&](char* buffer, int length) {
                const int count = int(std::min<qsizetype>(std::min(length, 7), bytes.size() - at));
                std::memcpy(buffer, bytes.constData() + at, size_t(count));
                at += count;
                return count;
            },
            error, limit);
    };
    const auto fromData = [](const QByteArray& bytes, PLError* error, qint64 limit) {
        return PLXMLDocument::fromData(bytes, error, limit);
    };
    for (const auto& read : {std::function<PLXMLDocument(const QByteArray&, PLError*, qint64)>(fromData),
                             std::function<PLXMLDocument(const QByteArray&, PLError*, qint64)>(fromReader)}) {
        const QByteArray hundred = "<a>" + QByteArray("<b/>").repeated(99) + "</a>";
        PLError error;
        PLXMLDocument kept = read(hundred, &error, 100);
        EXPECT_TRUE(kept) << qPrintable(error.failureReason());
        // The count the parse met travels with the tree; a built tree has none.
        EXPECT_EQ(kept.parsedElementCount(), 100);
        const PLXMLDocument moved(std::move(kept));
        EXPECT_EQ(moved.parsedElementCount(), 100);
        EXPECT_EQ(kept.parsedElementCount(), 0);
        EXPECT_EQ(PLXMLDocument("built").parsedElementCount(), 0);
        const PLXMLDocument refused = read(hundred, &error, 99);
        EXPECT_FALSE(refused);
        EXPECT_EQ(error.code(), PLXMLDocument::TooManyElementsError);
        EXPECT_EQ(error.failureReason(), QStringLiteral("the document holds more elements than any map"));
    }
    // Elements whose text a tree reader takes are never built, and count all the same.
    const QByteArray hundred = "<a>" + QByteArray("<b/>").repeated(99) + "</a>";
    for (const qint64 limit : {100, 99}) {
        TextTaker taker;
        taker.takesEverything = true;
        PLError error;
        EXPECT_EQ(PLXMLDocument::readTrees(pieces(hundred, 7), taker, &error, limit), limit == 100) << limit;
        EXPECT_EQ(error.code(), limit == 100 ? 0 : int(PLXMLDocument::TooManyElementsError)) << limit;
    }
}

TEST(PLXMLDocument, AcceptsAPlainDoctypeAndOtherEncodings)
{
    PLError error;
    PLXMLDocument html = parse("<!DOCTYPE html><html><body>x</body></html>", &error);
    ASSERT_TRUE(html) << qPrintable(error.failureReason());
    EXPECT_EQ(html.rootElement().firstChildElement("body").text(), QStringLiteral("x"));

    PLXMLDocument latin1 = parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a t=\"caf\xe9\"/>", &error);
    ASSERT_TRUE(latin1) << qPrintable(error.failureReason());
    EXPECT_EQ(latin1.rootElement().attribute("t"), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(parse("<a>&amp;&lt;&#65;</a>").rootElement().text(), QStringLiteral("&<A"));
}

TEST(PLXMLDocument, OwnsItsTreeAcrossMovesAndRootReplacement)
{
    PLXMLDocument first("one");
    PLXMLElement child = first.rootElement().addChildElement("child");
    child.setAttribute("k", u"v");
    PLXMLDocument moved(std::move(first));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(child.attribute("k"), QStringLiteral("v"));
    EXPECT_EQ(moved.rootElement().firstChildElement(), child);

    PLXMLDocument assigned;
    assigned = std::move(moved);
    const PLXMLElement newRoot = assigned.setRootElement("two");
    EXPECT_EQ(assigned.rootElement(), newRoot);
    EXPECT_EQ(newRoot.name(), QStringLiteral("two"));
    EXPECT_TRUE(newRoot.firstChildElement().isNull());
    EXPECT_TRUE(PLXMLDocument().xmlData().isEmpty());
    EXPECT_THROW(PLXMLDocument("not a name"), PLAssertionFailure);
}

TEST(PLXMLDocument, ReleasedInTheBackgroundWhileOthersAreParsed)
{
    PLXMLDocument none;
    PLXMLDocument::releaseInBackground(std::move(none));
    for (int round = 0; round < 50; ++round) {
        PLXMLDocument document = PLXMLDocument::fromData("<a><b c=\"1\"/>text</a>");
        ASSERT_FALSE(document.isNull());
        PLXMLDocument::releaseInBackground(std::move(document));
        EXPECT_TRUE(document.isNull());  // NOLINT(bugprone-use-after-move): the handle is emptied
        // Parsing goes on while trees are freed.
        EXPECT_EQ(PLXMLDocument::fromData("<x y=\"2\"/>").rootElement().attribute("y"), QStringLiteral("2"));
    }
    // Returns once they are all freed, and at once when nothing is pending.
    PLXMLDocument::waitForBackgroundRelease();
    PLXMLDocument::waitForBackgroundRelease();
}

// The reader gives the bytes a few at a time: the parse must end as fromData's does, with
// the same reason, for every hostile or broken input, and build the same tree from good ones.
TEST(PLXMLDocument, ReadingInPiecesGivesWhatParsingAllAtOnceGives)
{
    for (const HostileInput& row : hostileInputs()) {
        PLError whole;
        PLError inPieces;
        EXPECT_FALSE(PLXMLDocument::fromData(row.bytes, &whole)) << row.what;
        EXPECT_FALSE(PLXMLDocument::fromReader(pieces(row.bytes, 7), &inPieces)) << row.what;
        EXPECT_EQ(inPieces.code(), whole.code()) << row.what;
        EXPECT_EQ(inPieces.failureReason(), whole.failureReason()) << row.what;
    }
    const QByteArray good = "<?xml version=\"1.0\"?><a x=\"1\"><b>t&amp;u</b>" + QByteArray("<c/>").repeated(5000) + "</a>";
    const PLXMLDocument read = PLXMLDocument::fromReader(pieces(good, 1000));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.xmlData(), PLXMLDocument::fromData(good).xmlData());
    // A tree only read keeps short texts in its nodes: it reads, copies and writes the same,
    // with texts short and long, in attributes and elements.
    const QByteArray texts = "<a s=\"short\" l=\"" + QByteArray("long").repeated(9) + "\"><b>t&amp;u</b><c>fifteen letters</c>"
                             "<c>sixteen letters!</c><d>" + QByteArray("x").repeated(40) + "</d></a>";
    const PLXMLDocument readOnly =
        PLXMLDocument::fromReader(pieces(texts, 5), nullptr, PLXMLDocument::MaximumElementCount, PLXMLDocument::Use::ReadingOnly);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly.xmlData(), PLXMLDocument::fromData(texts).xmlData());
    EXPECT_EQ(readOnly.rootElement().attribute("s"), QStringLiteral("short"));
    EXPECT_EQ(readOnly.rootElement().firstChildElement("c").text(), QStringLiteral("fifteen letters"));
    EXPECT_EQ(PLXMLDocument::fromElement(readOnly.rootElement()).xmlData(), readOnly.xmlData());
    PLXMLDocument shortTexts = PLXMLDocument::fromReader(pieces(texts, 5), nullptr, PLXMLDocument::MaximumElementCount,
                                                         PLXMLDocument::Use::ReadingOnly);
    EXPECT_EQ(PLXMLTakenElement::document(shortTexts.rootElement()).xmlData(), readOnly.xmlData());

    // A reader that fails stops the parse, however much was well-formed so far.
    PLError error;
    auto failing = [inner = pieces(good, 1000), calls = 0](char* buffer, int length) mutable {
        return ++calls < 3 ? inner(buffer, length) : -1;
    };
    EXPECT_FALSE(PLXMLDocument::fromReader(failing, &error));
    EXPECT_EQ(error.domain(), PLXMLDocument::ErrorDomain);
}

// A copy of an element, or the element taken out of its document, stands as a document's
// root exactly as a parse of the element's bytes would (bytes and namespaces), or is refused
// where a parse would read the bytes otherwise; either outlives the element's document.
TEST(PLXMLDocument, AnElementsCopyIsWhatParsingItsBytesGives)
{
    struct Case {
        const char* what;
        QByteArray source;  // the element is the root's first child element
        bool copied;
        QByteArray innerURI;  // the namespace of the element's first child element
    };
    const Case cases[] = {
        {"prefixes declared on the element",
         "<r><p:e xmlns:p=\"urn:p\" a=\"1\"><p:f p:g=\"x\">t &amp; \xc3\xa9</p:f></p:e></r>", true, "urn:p"},
        {"a prefix bound again below", "<r><p:e xmlns:p=\"urn:p\"><p:f xmlns:p=\"urn:q\"><p:g/></p:f></p:e></r>", true,
         "urn:q"},
        {"a prefix bound again below and used after",
         "<r><p:e xmlns:p=\"urn:p\"><p:d/><p:f xmlns:p=\"urn:q\"><p:g p:a=\"1\"/></p:f><p:h p:a=\"2\"/></p:e></r>", true,
         "urn:p"},
        {"the xml prefix", "<r><e><f xml:lang=\"en\">x</f></e></r>", true, ""},
        {"texts and attributes with markup", "<r><e a=\"&lt;&quot;&#10;\"><f>&lt;b&gt; ]]&gt; \r</f></e></r>", true,
         ""},
        {"a prefix declared only above", "<r xmlns:p=\"urn:p\"><e><p:f/></e></r>", false, ""},
        {"a default namespace", "<r><e xmlns=\"urn:d\"><f/></e></r>", false, ""},
        {"CDATA", "<r><e><f><![CDATA[x]]></f></e></r>", false, ""},
        {"a comment", "<r><e><!--c--><f/></e></r>", false, ""},
    };
    for (const Case& row : cases) {
        auto source = std::make_unique<PLXMLDocument>(parse(row.source));
        ASSERT_TRUE(*source) << row.what;
        PLXMLElement element = source->rootElement().firstChildElement();
        const QByteArray bytes = PLXMLNode(element).xmlData();
        PLXMLDocument copy = PLXMLDocument::fromElement(element);
        EXPECT_EQ(bool(copy), row.copied) << row.what;
        // The element stays in its document, the same in its bytes.
        EXPECT_EQ(PLXMLNode(source->rootElement().firstChildElement()).xmlData(), bytes) << row.what;

        // Taken, it leaves its document, or stays there as it was when refused.
        auto other = std::make_unique<PLXMLDocument>(parse(row.source));
        other->rootElement().addChildElement("next");
        PLXMLDocument taken = PLXMLTakenElement::document(other->rootElement().firstChildElement());
        EXPECT_EQ(bool(taken), row.copied) << row.what;
        EXPECT_EQ(other->rootElement().firstChildElement().name(), row.copied ? QStringLiteral("next") : QStringLiteral("e"))
            << row.what;
        if (!taken) EXPECT_EQ(PLXMLNode(other->rootElement().firstChildElement()).xmlData(), bytes) << row.what;
        other.reset();

        if (!copy) continue;
        source.reset();
        EXPECT_EQ(copy.xmlData(), parse(bytes).xmlData()) << row.what;
        EXPECT_EQ(taken.xmlData(), copy.xmlData()) << row.what;
        EXPECT_EQ(PLXMLNode(taken.rootElement().firstChildElement()).namespaceURI(), QString::fromUtf8(row.innerURI))
            << row.what;
        // Every element bound as the parse binds it.
        const auto uris = [](const PLXMLDocument& document) {
            QStringList list;
            for (PLXMLElement at = document.rootElement(); at;) {
                list << PLXMLNode(at).namespaceURI();
                PLXMLElement next = at.firstChildElement();
                for (; !next && at; at = at.parent()) next = at.nextSiblingElement();
                at = next;
            }
            return list;
        };
        EXPECT_EQ(uris(taken), uris(parse(bytes))) << row.what;
        // Still edited as any document, the names its old document held now its own.
        taken.rootElement().addChildElement("added").setAttribute("a", QStringLiteral("v"));
        EXPECT_TRUE(taken.xmlData().contains("<added a=\"v\"/>")) << row.what;
        EXPECT_EQ(PLXMLNode(copy.rootElement().firstChildElement()).namespaceURI(), QString::fromUtf8(row.innerURI))
            << row.what;
    }

    // A prefix declared again on an element after a child below it was bound: the child takes the
    // nearer declaration, as a parse of the bytes binds it, however its siblings were bound.
    PLXMLDocument edited = parse("<r xmlns:p=\"urn:p\"><e xmlns:p=\"urn:p\"><p:d/><g/></e></r>");
    PLXMLElement g = edited.rootElement().firstChildElement("e").firstChildElement("g");
    g.addChildElement("p:k");
    PLXMLNode(g).declareNamespace("p", "urn:q");
    const QByteArray editedBytes = PLXMLNode(edited.rootElement().firstChildElement("e")).xmlData();
    const PLXMLDocument takenEdited = PLXMLTakenElement::document(edited.rootElement().firstChildElement("e"));
    ASSERT_TRUE(takenEdited);
    EXPECT_EQ(PLXMLNode(takenEdited.rootElement().firstChildElement("g").firstChildElement()).namespaceURI(),
              QStringLiteral("urn:q"));
    EXPECT_EQ(takenEdited.xmlData(), parse(editedBytes).xmlData());

    // An empty text (which no parse makes) is dropped: "<t/>", as the parse of "<t></t>" writes it.
    PLXMLDocument built("r");
    PLXMLElement element = built.rootElement().addChildElement("e");
    PLXMLNode empty = element.addChildElement("t");
    empty.addText(u"");
    ASSERT_EQ(empty.childCount(), 1);
    element.addChildElement("u").setText(u"x");
    const PLXMLDocument copy = PLXMLDocument::fromElement(element);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.xmlData(PLXMLDocument::Format::Compact),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<e><t/><u>x</u></e>\n"));
}

// Read as a stream, a document shows the elements and attribute values its tree holds, in
// document order; what fromData refuses is refused with the same reason.
TEST(PLXMLDocument, ReadingAsAStreamMeetsWhatTheTreeHolds)
{
    for (const HostileInput& row : hostileInputs()) {
        PLError tree;
        PLError stream;
        EXPECT_FALSE(PLXMLDocument::fromData(row.bytes, &tree)) << row.what;
        EXPECT_FALSE(PLXMLDocument::readElements(row.bytes, [](const auto&) {}, &stream))
            << row.what;
        EXPECT_EQ(stream.code(), tree.code()) << row.what;
        EXPECT_EQ(stream.failureReason(), tree.failureReason()) << row.what;
    }

    const QByteArrayView names[] = {"a", "b", "r:b", "x", "r:x", "y", "Id", "z:x", "missing", "e", "end", "end2", "xml:lang"};
    const auto describe = [&names](int depth, const auto& hasName, const auto& attribute) {
        QString text = QString::number(depth);
        for (const QByteArrayView name : names)
            text += QLatin1Char('|') + (hasName(name) ? QStringLiteral("N") : QString())
                + (attribute(name).isNull() ? QStringLiteral("-") : QLatin1Char('=') + attribute(name));
        return text;
    };
    const QByteArray good[] = {
        "<a/>",
        "<a x=\"1\" y=\"\"><b x=\"t&amp;u &#38; &lt;&#x41;&#66;\"/><b>text</b><!-- c --><?pi?></a>",
        "<a xmlns:r=\"urn:r\" xmlns=\"urn:d\"><r:b r:x=\"1\" x=\"2\"><b Id=\"rId1\"/></r:b></a>",
        // An undeclared prefix is part of the name, as the tree keeps it.
        "<a><z:b z:x=\"v\"/></a>",
        // Names that begin alike, one behind a prefix.
        "<a end2=\"1\" e=\"2\" xml:lang=\"3\" end=\"4\"><b x:end=\"5\" en=\"6\"/></a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xe9\tt\nu\"/>",
        "<!DOCTYPE a [<!ATTLIST b y CDATA \"default\">]><a><b/><![CDATA[<b/>]]></a>",
        "<a>" + QByteArray("<b x=\"&amp;\"><a/></b>").repeated(300) + "</a>",
    };
    for (const QByteArray& bytes : good) {
        const PLXMLDocument document = PLXMLDocument::fromData(bytes);
        ASSERT_TRUE(document) << bytes.constData();
        QStringList fromTree;
        std::function<void(const PLXMLElement&, int)> walk = [&](const PLXMLElement& element, int depth) {
            fromTree += describe(
                depth, [&element](QByteArrayView name) { return element.hasName(name); },
                [&element](QByteArrayView name) { return element.attribute(name); });
            for (const PLXMLElement& child : element.childElements()) walk(child, depth + 1);
        };
        walk(document.rootElement(), 0);
        QStringList fromStream;
        PLError error;
        EXPECT_TRUE(PLXMLDocument::readElements(
            bytes,
            [&](const PLXMLDocument::StreamedElement& element) {
                fromStream += describe(
                    element.depth(), [&element](QByteArrayView name) { return element.hasName(name); },
                    [&element](QByteArrayView name) { return element.attribute(name); });
            },
            &error))
            << qPrintable(error.failureReason());
        EXPECT_EQ(fromStream.join(QLatin1Char('\n')).toStdString(), fromTree.join(QLatin1Char('\n')).toStdString())
            << bytes.constData();
    }

    // What the visitor throws comes out of the read, the parser freed.
    EXPECT_THROW(PLXMLDocument::readElements("<a><b/></a>", [](const auto&) { throw std::bad_alloc(); }),
                 std::bad_alloc);
}

TEST(PLXMLDocument, AStartTagHoldsOnlyTheAttributesNamed)
{
    struct Row {
        QByteArray bytes;
        std::vector<QByteArrayView> names;  // one or two
        bool only;
    };
    const Row rows[] = {
        {"<a/>", {"uid"}, true},
        {"<a uid=\"1\"/>", {"uid"}, true},
        {"<a uid=\"&amp;\" title=\"t\"/>", {"uid", "title"}, true},
        {"<a uid=\"1\" title=\"t\"/>", {"uid"}, false},
        {"<a title=\"t\" uid=\"1\"/>", {"uid"}, false},
        // Names that begin alike are not taken for each other.
        {"<a u=\"1\"/>", {"uid"}, false},
        {"<a uidx=\"1\"/>", {"uid"}, false},
        {"<a uid=\"1\"/>", {"ui", "uidx"}, false},
        // Prefixed names are compared whole; namespace declarations are no attributes.
        {"<a xmlns:x=\"urn:x\" x:uid=\"1\"/>", {"uid"}, false},
        {"<a xmlns:x=\"urn:x\" x:uid=\"1\"/>", {"x:uid"}, true},
        {"<a xmlns=\"urn:d\" xmlns:x=\"urn:x\" uid=\"1\"/>", {"uid"}, true},
    };
    for (const Row& row : rows) {
        std::optional<bool> only;
        EXPECT_TRUE(PLXMLDocument::readElements(row.bytes, [&](const PLXMLDocument::StreamedElement& element) {
            if (element.depth() != 0) return;
            only = row.names.size() == 1 ? element.hasOnlyAttributes({row.names[0]})
                                         : element.hasOnlyAttributes({row.names[0], row.names[1]});
        })) << row.bytes.constData();
        EXPECT_EQ(only, std::optional<bool>(row.only)) << row.bytes.constData();
    }
}

// Read as trees, a document shows each element at its start (its attributes, no children) and
// at its end (everything within it but what the visitor was done with, which is gone with the
// blank text before it); an element whose start tag the visitor read is built without its
// attributes; what fromReader refuses is refused with the same reason.
TEST(PLXMLDocument, ReadingAsTreesShowsEachElementAndFreesWhatIsDone)
{
    class Recorder : public PLXMLDocument::TreeVisitor {
    public:
        QStringList log;
        bool readStartTag(const PLXMLDocument::StreamedElement& element) override
        {
            if (!element.hasName("tag")) return false;
            const std::optional<QByteArrayView> y = element.attributeInPlace("y");
            log << QStringLiteral("tag %1 in %2 x=%3 y=%4")
                       .arg(element.depth())
                       .arg(element.parent().name(), element.attribute("x"),
                            y ? QString::fromUtf8(*y) : QStringLiteral("none"));
            return true;
        }
        void started(PLXMLElement element, int depth) override
        {
            log << QStringLiteral("start %1 %2 x=%3 children %4")
                       .arg(depth)
                       .arg(element.name(), element.attribute("x"))
                       .arg(element.childElements().size());
        }
        bool ended(PLXMLElement element, int depth) override
        {
            QStringList children;
            for (const PLXMLElement& child : element.childElements()) children << child.name();
            log << QStringLiteral("end %1 %2 x=%3 [%4] %5")
                       .arg(depth)
                       .arg(element.name(), element.attribute("x"), element.text(), children.join(u','));
            return element.hasName("done") || depth == 0;
        }
    };
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<a x=\"1\">\n  <done x=\"&amp;\"><b/>in</done>\n  <keep>k<done/></keep>\n"
                             "  x<done/>y<done>z</done>w\n  <tag x=\"&amp;\" y=\"v\"><tag x=\"2\" y=\"&amp;\"/>t</tag>\n</a>";
    Recorder recorder;
    PLError error;
    ASSERT_TRUE(PLXMLDocument::readTrees(pieces(bytes, 3), recorder, &error)) << qPrintable(error.failureReason());
    EXPECT_EQ(recorder.log.join(u'\n').toStdString(), QStringList({
        "start 0 a x=1 children 0",
        "start 1 done x=& children 0",
        "start 2 b x= children 0",
        "end 2 b x= [] ",
        "end 1 done x=& [in] b",
        "start 1 keep x= children 0",
        "start 2 done x= children 0",
        "end 2 done x= [] ",
        "end 1 keep x= [k] ",
        "start 1 done x= children 0",
        "end 1 done x= [] ",
        "start 1 done x= children 0",
        "end 1 done x= [z] ",
        "tag 1 in a x=& y=v",
        "tag 2 in tag x=2 y=none",
        "end 2 tag x= [] ",
        "end 1 tag x= [t] tag",
        // Text on either side of freed elements runs on; only the blank before them is gone.
        "end 0 a x=1 [\n  k\n  xyw\n  t\n] keep,tag",
    }).join(u'\n').toStdString());

    // Refusals are compared with a visitor that keeps and records nothing: a recorder keeping
    // the ten million elements of the largest row took most of the suite's time.
    class Discarder : public PLXMLDocument::TreeVisitor {
        void started(PLXMLElement, int) override {}
        bool ended(PLXMLElement, int) override { return true; }
    };
    for (const HostileInput& row : hostileInputs()) {
        PLError tree;
        PLError trees;
        Discarder ignored;
        // Small pieces, but not for the rows of megabytes: read 7 bytes at a time they took minutes.
        const int size = row.bytes.size() > 65536 ? 65536 : 7;
        EXPECT_FALSE(PLXMLDocument::fromReader(pieces(row.bytes, size), &tree)) << row.what;
        EXPECT_FALSE(PLXMLDocument::readTrees(pieces(row.bytes, size), ignored, &trees)) << row.what;
        EXPECT_EQ(trees.code(), tree.code()) << row.what;
        EXPECT_EQ(trees.failureReason(), tree.failureReason()) << row.what;
        // The same when the text of every element without attributes is taken. (Not for the rows
        // of megabytes, a third read of which took minutes: the element limit of a taking read is
        // held by ElementLimitOfTheParseIsKept.)
        if (row.bytes.size() > 1'000'000) continue;
        PLError taking;
        TextTaker taker;
        taker.takesEverything = true;
        EXPECT_FALSE(PLXMLDocument::readTrees(pieces(row.bytes, size), taker, &taking)) << row.what;
        EXPECT_EQ(taking.code(), tree.code()) << row.what;
        EXPECT_EQ(taking.failureReason(), tree.failureReason()) << row.what;
    }

    // What the visitor throws comes out of the read, the parser freed.
    class Thrower : public PLXMLDocument::TreeVisitor {
        void started(PLXMLElement element, int) override
        {
            if (element.hasName("b")) throw std::bad_alloc();
        }
        bool ended(PLXMLElement, int) override { return true; }
    } thrower;
    EXPECT_THROW(PLXMLDocument::readTrees(pieces("<a><c/><b/><c/></a>", 100), thrower), std::bad_alloc);
}

// An element without attributes whose text the visitor takes is not built while only text
// comes inside it; anything else builds it there with the text so far, and it is read as any
// other element. The text the visitor gets is the one the element built would hold. (Bytes that
// do not parse fail as they do without taking: ReadingAsTreesShowsEachElementAndFreesWhatIsDone.)
TEST(PLXMLDocument, ReadingAsTreesTakesTheTextOfElementsThatHoldOnlyText)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList log;
    } rows[] = {
        {"text and references",
         "<a><t>x &amp; &#60;y\n z</t><t/><t></t><u>k</u></a>",
         {"start 0 a", "took 1 [x & <y\n z]", "took 1 []", "took 1 []", "start 1 u", "end 1 u [k]", "end 0 a []"}},
        {"an element inside", "<a><t>x<t>y</t>z</t></a>", {"start 0 a", "start 1 t", "took 2 [y]", "end 1 t [xz]", "end 0 a []"}},
        {"a comment, CDATA, a processing instruction inside",
         "<a><t>x<!--c-->y</t><t><![CDATA[<c>]]></t><t>p<?pi d?></t></a>",
         {"start 0 a", "start 1 t", "end 1 t [xy]", "start 1 t", "end 1 t [<c>]", "start 1 t", "end 1 t [p]", "end 0 a []"}},
        {"attributes or namespace declarations",
         "<a><t k=\"v\">x</t><t xmlns=\"urn:n\">y</t><p:t xmlns:p=\"urn:p\">z</p:t></a>",
         {"start 0 a", "start 1 t", "end 1 t [x]", "start 1 t", "end 1 t [y]", "start 1 p:t", "end 1 p:t [z]", "end 0 a []"}},
        // The text around a taken element runs on in its parent.
        {"blank text around", "<a>\n <t> </t>\n</a>", {"start 0 a", "took 1 [ ]", "end 0 a [\n \n]"}},
    };
    for (const auto& row : rows) {
        TextTaker taker;
        PLError error;
        ASSERT_TRUE(PLXMLDocument::readTrees(pieces(row.bytes, 2), taker, &error)) << row.what;
        EXPECT_EQ(taker.log.join(u'|').toStdString(), row.log.join(u'|').toStdString()) << row.what;
    }
}

// Read in pieces, a text past the tree builder's limit of a text is refused whether or not the
// visitor takes it: taking must not read a hostile text whole that a built tree would refuse.
TEST(PLXMLDocument, ReadingInPiecesRefusesAHugeTextTakenOrNot)
{
    const QByteArray bytes = "<a><t>" + QByteArray(10'000'001, 'x') + "</t></a>";
    PLError tree;
    EXPECT_FALSE(PLXMLDocument::fromReader(pieces(bytes, 65536), &tree));
    EXPECT_TRUE(tree.failureReason().contains(QLatin1String("huge text node"))) << qPrintable(tree.failureReason());
    for (const bool taking : {false, true}) {
        TextTaker visitor;
        visitor.takesEverything = taking;
        PLError error;
        EXPECT_FALSE(PLXMLDocument::readTrees(pieces(bytes, 65536), visitor, &error)) << taking;
        EXPECT_EQ(error.code(), tree.code()) << taking;
        EXPECT_EQ(error.failureReason(), tree.failureReason()) << taking;
        EXPECT_FALSE(visitor.log.join(u'|').contains(QLatin1String("took"))) << taking;
    }
}
