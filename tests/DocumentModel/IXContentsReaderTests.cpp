// A map's contents read as the parser meets them (what opening a package does) against the
// same contents read from their whole tree (IXDocumentNode::initWithParent): the same
// document, the same node for a repeated id, the same errors and warnings.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXContentsReader.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXNodeElementRegistry.h"
#include "DocumentModel/IXWarning.h"
#include "IXFakeServices.h"
#include "IXPackageBytes.h"
#include "IXPackageTestNodes.h"
#include "Platform/Core/PLLog.h"
#include "Platform/XML/PLXMLSchemaValidator.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTZipArchive.h"

#include <QFile>
#include <QScopeGuard>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

QByteArray packageWith(const QByteArray& contents)
{
    return packageOf({{QStringLiteral("contents.xml"), contents}});
}

// The reference: the contents parsed whole and read from the tree.
std::shared_ptr<IXDocumentNode> readFromTree(const QByteArray& contents, PLError* error)
{
    auto document = std::make_shared<IXDocumentNode>();
    const PLXMLDocument tree = PLXMLDocument::fromData(contents, error);
    if (tree.isNull() || !document->initWithParent(nullptr, tree.rootElement(), error)) return nullptr;
    return document;
}

// Which node an id finds: its kind, title and parent's title.
QString describe(const std::shared_ptr<IXNode>& node)
{
    if (!node) return QStringLiteral("none");
    IXNode* parent = node->parentNode();
    const IXNode& object = *node;
    return QStringLiteral("%1 \"%2\" in \"%3\"")
        .arg(QString::fromLatin1(typeid(object).name()), node->title(),
             parent && !parent->isDocument() ? parent->title() : QStringLiteral("the document"));
}

// Whether the reader follows the contents to the end as the parser meets them, rather than
// leaving them to a read of the tree. A reader that leaves them leaves no node it made in its
// document (none of the ids finds one there) and releases none still attached (which logs).
bool readAsStreamed(const QByteArray& contents, const QStringList& ids = {})
{
    QStringList logged;
    const PLLog::Sink previous = PLLog::setSink([&logged](const QString& line) { logged << line; });
    const auto restore = qScopeGuard([&previous] { PLLog::setSink(previous); });
    auto document = std::make_shared<IXDocumentNode>();
    IXContentsReader reader(*document);
    qsizetype at = 0;
    const bool parsed = PLXMLDocument::readTrees(
        [&](char* buffer, int length) {
            const qsizetype count = std::min<qsizetype>({qsizetype(length), 100, contents.size() - at});
            std::memcpy(buffer, contents.constData() + at, size_t(count));
            at += count;
            return int(count);
        },
        reader);
    PLError error;
    const bool streamed = parsed && reader.finish(&error) && !reader.needsTree();
    if (!streamed) {
        for (const QString& id : ids) EXPECT_EQ(describe(document->nodeForId(id)), QStringLiteral("none")) << id.toStdString();
        EXPECT_EQ(logged, QStringList());
    }
    return streamed;
}

QByteArray written(IXDocumentNode& document)
{
    static const QRegularExpression modified(QStringLiteral(" modified=\"[^\"]*\""));
    return QString::fromUtf8(document.XMLDocument().xmlData(PLXMLDocument::Format::Compact))
        .replace(modified, QString())
        .toUtf8();
}

void expectSameDocument(const QByteArray& contents, const QStringList& ids = {})
{
    PLError streamError;
    const std::shared_ptr<IXDocumentNode> streamed = IXDocumentNode::fromZipData(packageWith(contents), &streamError);
    PLError treeError;
    const std::shared_ptr<IXDocumentNode> tree = readFromTree(contents, &treeError);
    ASSERT_TRUE(streamed) << streamError.localizedDescription().toStdString();
    ASSERT_TRUE(tree) << treeError.localizedDescription().toStdString();
    EXPECT_EQ(written(*streamed), written(*tree));
    for (const QString& id : ids) {
        EXPECT_EQ(describe(streamed->nodeForId(id)), describe(tree->nodeForId(id))) << id.toStdString();
        EXPECT_EQ(describe(streamed->branchForId(id)), describe(tree->branchForId(id))) << id.toStdString();
    }
    // The schema's verdict, word for word as a check of the tree gives it.
    PLError invalid;
    const bool valid = PLXMLSchemaValidator::validate(PLXMLDocument::fromData(contents), &invalid);
    ASSERT_EQ(streamed->warnings().size(), valid ? 0 : 1);
    if (!valid) EXPECT_TRUE(streamed->warnings().first()->message().contains(invalid.failureReason()));
}

// A branch with one of every kind of child, in the order the program writes them.
const QByteArray FullBranch = R"(<branch uid="A" export="0" start="Y2020/3" end="Y1999 99:99" end2="not a date">)"
                              R"(<title>Root &amp; more</title>)"
                              R"(<comment uid="C1" title="Comment"><link type="web" target="http://example.com/"/></comment>)"
                              R"(<icon name="flag"/><icon/><icon name="star"/>)"
                              R"(<picture uid="P1" target="file:///tmp/p.png"/>)"
                              R"(<note uid="N1">A note</note><note uid="N2" title="Second"/>)"
                              R"(<connection uid="K1" target="branch:B1"/>)"
                              R"(<reference uid="R1" type="web" target="http://example.com/"><link type="mail" target="mailto:a@b"/></reference>)"
                              R"(<branch uid="B1"><title>First</title><branch uid="B11" title="By attribute"/></branch>)"
                              R"(<branch uid="B2"><![CDATA[ignored]]><title><![CDATA[<Second>]]></title></branch>)"
                              R"(</branch>)";

}  // namespace

TEST(IXContentsReader, ReadsWhatTheTreeReaderReads)
{
    FakeApplicationServices services;
    QByteArray indented = FullBranch;
    indented.replace("><", ">\n    <");
    const struct {
        const char* name;
        QByteArray children;
        QStringList ids;
        bool streamed = true;
    } cases[] = {
        {"no branches", "", {}},
        {"every kind of child", FullBranch, {"A", "C1", "P1", "N1", "K1", "R1", "B1", "B11", "B2"}},
        {"indented", indented, {"A", "B11"}},
        {"time scale, floating nodes and roots in any order",
         R"(<comment uid="FC">Floating</comment><timescale type="daily"/><branch uid="R1"><title>One</title></branch>)"
         R"(<picture uid="FP" target="branch:R1"/><timescale type="historic"/><branch uid="R2"/>)",
         {"FC", "FP", "R1", "R2"}},
        {"repeated ids: the node read first wins",
         R"(<branch uid="X"><title>Outer</title><comment uid="X" title="Its comment"/><note uid="X"/>)"
         R"(<branch uid="X"><title>Inner</title><picture uid="X"/></branch></branch>)"
         R"(<branch uid="X"><title>Second root</title></branch><comment uid="X">Floating</comment>)",
         {"X"}},
        {"repeated ids below the first sub-branch",
         R"(<branch uid="R"><branch uid="Y"><title>Deep</title><note uid="Z"/></branch><branch uid="Z"><title>Later</title></branch></branch>)"
         R"(<branch uid="Y"><title>Root</title></branch>)",
         {"Y", "Z"}},
        {"branches inside other elements are not branches",
         R"(<branch uid="A"><unknown><branch uid="H"><title>Hidden</title></branch></unknown><title>T</title>)"
         R"(<branch uid="B"/><other><title>not a title</title><comment/></other></branch>)"
         R"(<comment uid="C"><branch uid="H2"/></comment><unknown><branch uid="H3"/></unknown>)",
         {"H", "H2", "H3", "A", "B"}},
        {"references in a branch's attributes",
         R"(<branch uid="A&amp;B" export="&#48;" title="T &amp; &#60;"/><branch uid="0123456789ABCDEF0123456789ABCDE&#70;"/>)",
         {"A&B", "0123456789ABCDEF0123456789ABCDEF"}},
        {"dates and flags beside the id, or alone",
         R"(<branch uid="D" start="Y2026/1/2" end="H4" end2="D5" export="false"/><branch uid="E" end="Y1/13/40"/>)"
         R"(<branch end2="W3"/><branch export="0" uid="F"/><branch title="Only a title"/><branch/>)",
         {"D", "E", "F"}},
        {"titles holding text alone or more: the last one wins",
         R"(<branch uid="A"><title>First</title><title>Second &amp; <!-- c -->more</title></branch>)"
         R"(<branch uid="B"><title>x<![CDATA[y]]></title><title>Last &#60;</title></branch>)"
         R"(<branch uid="C"><title>Text</title><title xml:lang="en">With an attribute</title></branch>)"
         R"(<branch uid="D" title="Attribute"><title>T</title><title/></branch><branch uid="E" title="Kept"><title><?pi x?></title></branch>)"
         R"(<branch uid="F"><title>Before</title><title><b>x</b>y</title><title>After</title><branch uid="G"><title> </title></branch></branch>)",
         {"A", "B", "C", "D", "E", "F", "G"}},
        {"text between children",
         "<branch uid=\"A\">loose text<title>T</title>\n more <branch uid=\"B\"/> tail</branch>", {"A", "B"}},
        {"a branch's own children after its first sub-branch",
         R"(<branch uid="A"><title>First</title><comment uid="K"/><branch uid="B"><title>Sub</title></branch>)"
         R"(<title>Last</title><comment uid="K" title="late"/><note uid="N"/><branch uid="K"/></branch>)",
         {"A", "B", "K", "N"}, false},
        {"a late own child deep down",
         R"(<branch uid="A"><branch uid="B"><branch uid="C"/><icon name="late"/></branch><branch uid="D"/></branch>)",
         {"A", "B", "C", "D"}, false},
        {"deep nesting", QByteArray("<branch><title>Level</title>").repeated(200) + QByteArray("</branch>").repeated(200), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameDocument(contentsXml(c.children), c.ids);
        EXPECT_EQ(readAsStreamed(contentsXml(c.children), c.ids), c.streamed);
    }
}

TEST(IXContentsReader, ReadsPackagesAsTheTreeReaderDoes)
{
    FakeApplicationServices services;
    QFile file(QStringLiteral(IX_SOURCE_DIR "/tests/DocumentWindow/data/tree.ixd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(file.readAll());
    ASSERT_TRUE(archive);
    const std::optional<QByteArray> contents = archive->dataByName(QStringLiteral("contents.xml"));
    ASSERT_TRUE(contents);
    expectSameDocument(*contents);
    EXPECT_TRUE(readAsStreamed(*contents));
}

TEST(IXContentsReader, DamagedContentsGiveTheErrorsOfTheTreeReader)
{
    FakeApplicationServices services;
    const QByteArray schema = R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="contents.xsd")";
    const struct {
        const char* name;
        QByteArray contents;
        const char* reason;
        const char* words;
    } cases[] = {
        {"not well-formed deep down",
         "<?xml version=\"1.0\"?>\n<document" + schema + ">\n<branch uid=\"A\"><branch>\n<title>T</titel></branch></branch></document>",
         "failed to load XML", "line 4: Opening and ending tag mismatch"},
        {"cut short", contentsXml("<branch uid=\"A\"><branch>").chopped(30), "failed to load XML", "line "},
        {"another kind of document", R"(<?xml version="1.0"?><styles><branch uid="A"/></styles>)", "invalid content",
         "another kind of document"},
        // The parse decides first, as when the whole tree was parsed before any node was read.
        {"another kind of document, not well-formed further on", R"(<?xml version="1.0"?><styles><branch uid="A"/></style>)",
         "failed to load XML", "not well-formed"},
        {"entity declared after branches", R"(<?xml version="1.0"?><document><branch/><!ENTITY a "b"></document>)",
         "failed to load XML", "not well-formed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PLError error;
        EXPECT_FALSE(IXDocumentNode::fromZipData(packageWith(c.contents), &error));
        EXPECT_EQ(error.failureReason(), QString::fromLatin1(c.reason));
        const QString words = error.userInfo().value(PLError::UnderlyingErrorKey).toString();
        EXPECT_TRUE(words.contains(QLatin1String(c.words))) << words.toStdString();
        // The tree reader's own text for the same bytes.
        PLError treeError;
        if (!readFromTree(c.contents, &treeError) && QByteArrayView(c.reason) == "invalid content")
            EXPECT_EQ(words, treeError.userInfo().value(PLError::UnderlyingErrorKey).toString());
    }
}

TEST(IXContentsReader, SchemaViolationsAreTheTreeCheckWordForWord)
{
    FakeApplicationServices services;
    const QByteArray violations[] = {
        R"(<branch uid="A" export="maybe"><title>x</title></branch>)",
        "\n<branch uid=\"A\">\n  <title>x</title>\n  loose\n  text\n</branch>",
        "\n<branch uid=\"A\">\n  <title>x<i\n  >\n  </i></title>\n</branch>",
        R"(<branch uid="A"><title>x</title><bogus/></branch><timescale/>)",
        R"(<branch uid="A" zap="1"/><timescale type="weekly">text</timescale>)",
    };
    for (const QByteArray& children : violations) {
        SCOPED_TRACE(children.toStdString());
        expectSameDocument(contentsXml(children));
    }

    // The check may end after the document comes back: its warning still comes before one
    // found later.
    const QByteArray contents = contentsXml(violations[0]);
    PLError error;
    const std::shared_ptr<IXDocumentNode> document = IXDocumentNode::fromZipData(packageWith(contents), &error);
    ASSERT_TRUE(document);
    document->rootBranches().first()->warning(QStringLiteral("Found later"));
    PLError invalid;
    ASSERT_FALSE(PLXMLSchemaValidator::validate(PLXMLDocument::fromData(contents), &invalid));
    ASSERT_EQ(document->warnings().size(), 2);
    EXPECT_TRUE(document->warnings()[0]->message().contains(invalid.failureReason()));
    EXPECT_EQ(document->warnings()[1]->message(), QStringLiteral("Found later"));
}

TEST(IXContentsReader, AFloatingNodeThatCannotBeReadFailsTheDocument)
{
    FakeApplicationServices services;
    // Root branches stay the document's own, read as the parser meets them.
    const auto previous = IXNodeElementRegistry::setFactory("comment", XMLTestComment::make);
    for (const QByteArray& children : {QByteArray(R"(<branch uid="A"><branch uid="B"/></branch><comment uid="FAIL"/>)"),
                                       QByteArray(R"(<comment uid="FAIL"/><branch uid="A"/>)")}) {
        PLError error;
        EXPECT_FALSE(IXDocumentNode::fromZipData(packageWith(contentsXml(children)), &error)) << children.toStdString();
        EXPECT_EQ(error.failureReason(), QStringLiteral("unreadable test node"));
    }
    // A parse error further on still wins.
    PLError error;
    EXPECT_FALSE(IXDocumentNode::fromZipData(
        packageWith(contentsXml(R"(<comment uid="FAIL"/><branch uid="A"/>)").replace("</document>", "</documen>")), &error));
    EXPECT_EQ(error.failureReason(), QStringLiteral("failed to load XML"));
    IXNodeElementRegistry::setFactory("comment", previous);
}
