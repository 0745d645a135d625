// Packages with more parts than the classic zip format counts: a map with a note on every
// tenth of a million branches has some 100,000 parts.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "IXFakeServices.h"
#include "Utilities/UTZipArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(IXLargePackage, MoreNotePartsThanTheClassicCountSaveAndReopen)
{
    FakeApplicationServices services;
    // Just above 65535, the largest number a 16-bit count can hold. Cut to 16 bits, 66000 would
    // read as 66000 - 65536 = 464.
    constexpr int Notes = 66000;
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->addRootBranch(root);
    // Each note carries its own index, so a lost or displaced note shows in its text after
    // reopening.
    for (int i = 0; i < Notes; ++i) root->addTextnote()->setTextString(QStringLiteral("Note %1").arg(i));

    PLError error;
    const std::optional<QByteArray> package = document->zipData(&error);
    ASSERT_TRUE(package) << error.failureReason().toStdString();
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(*package);
    ASSERT_TRUE(archive);
    // Confirms that the package really crosses the limit; otherwise the reopening below would
    // prove nothing about it.
    EXPECT_GT(archive->items().size(), size_t(65535));
    EXPECT_TRUE(package->contains("PK\x06\x06"));  // the Zip64 end record

    const std::shared_ptr<IXDocumentNode> reopened = IXDocumentNode::fromZipData(*package, &error);
    ASSERT_TRUE(reopened) << error.failureReason().toStdString();
    ASSERT_EQ(reopened->rootBranches().size(), 1);
    const auto branch = std::dynamic_pointer_cast<IXBranchNode>(reopened->rootBranches().front());
    ASSERT_TRUE(branch);
    const auto& notes = branch->textnotes();
    ASSERT_EQ(notes.size(), Notes);
    // Samples the first note, the two at the edge of the 16-bit range and the last one, 65999,
    // rather than comparing all of them.
    for (const int i : {0, 65534, 65535, Notes - 1})
        EXPECT_EQ(notes[i]->text().string(), QStringLiteral("Note %1").arg(i)) << i;
}

}  // namespace
