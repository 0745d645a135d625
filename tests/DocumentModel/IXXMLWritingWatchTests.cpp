#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXXMLWritingWatch.h"
#include "Platform/XML/PLXMLDocument.h"

#include <gtest/gtest.h>

namespace {

// A root with 9 main branches of 110 leaves each: 1,000 branches, every one titled.
std::shared_ptr<IXDocumentNode> thousandBranches()
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->addRootBranch(root);
    for (int m = 0; m < 9; ++m) {
        auto main = std::make_shared<IXBranchNode>();
        root->insertBranch(main, -1);
        main->setTitle(QStringLiteral("Main %1").arg(m));
        for (int l = 0; l < 110; ++l) {
            auto leaf = std::make_shared<IXBranchNode>();
            main->insertBranch(leaf, -1);
            leaf->setTitle(QStringLiteral("Leaf %1 %2").arg(m).arg(l));
        }
    }
    return document;
}

int titledBranches(const PLXMLDocument& xml)
{
    return QString::fromUtf8(xml.xmlData(PLXMLDocument::Format::Compact)).count(QStringLiteral("<title>"));
}

}  // namespace

// The map's XML is written the same under a watch that lets it go on, asked once per AskEvery
// branches; a watch told to stop at an ask is asked no more and the rest of the tree is left
// out. Without a watch (or once it is gone) nothing is asked.
TEST(IXXMLWritingWatch, AsksAtItsPaceAndAStopLeavesTheRestOut)
{
    const auto document = thousandBranches();
    const QByteArray unwatched = document->XMLDocument().xmlData(PLXMLDocument::Format::Compact);
    ASSERT_EQ(QString::fromUtf8(unwatched).count(QStringLiteral("<title>")), 1000);
    constexpr int Asks = 1000 / IXXMLWritingWatch::AskEvery;

    struct Case {
        int stopAt;  // the ask that answers false; 0 for none
        int asked;
        int titled;
    };
    const Case cases[] = {
        {0, Asks, 1000},
        {1, 1, IXXMLWritingWatch::AskEvery - 1},
        {Asks, Asks, Asks * IXXMLWritingWatch::AskEvery - 1},
    };
    for (const Case& c : cases) {
        int asked = 0;
        PLXMLDocument xml;
        bool stopped = false;
        {
            const IXXMLWritingWatch watch([&asked, &c] { return ++asked != c.stopAt; });
            xml = document->XMLDocument();
            stopped = watch.stopped();
        }
        EXPECT_EQ(asked, c.asked) << c.stopAt;
        EXPECT_EQ(stopped, c.stopAt != 0) << c.stopAt;
        EXPECT_EQ(titledBranches(xml), c.titled) << c.stopAt;
        if (c.stopAt == 0) EXPECT_EQ(xml.xmlData(PLXMLDocument::Format::Compact), unwatched);
        // Gone, the watch leaves later writings alone.
        EXPECT_EQ(document->XMLDocument().xmlData(PLXMLDocument::Format::Compact), unwatched) << c.stopAt;
    }

    // Nested, the innermost is asked; the outer one again once it is gone.
    int outerAsked = 0;
    const IXXMLWritingWatch outer([&outerAsked] { return ++outerAsked > 1; });
    {
        const IXXMLWritingWatch inner({});
        EXPECT_EQ(document->XMLDocument().xmlData(PLXMLDocument::Format::Compact), unwatched);
        EXPECT_FALSE(inner.stopped());
    }
    EXPECT_EQ(outerAsked, 0);
    EXPECT_EQ(titledBranches(document->XMLDocument()), IXXMLWritingWatch::AskEvery - 1);
    EXPECT_TRUE(outer.stopped());
    EXPECT_EQ(outerAsked, 1);
}
