// Choosing the file of an attachment: the open panel starts in the folder last used for the
// kind and remembers the folder chosen.
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Inspectors/ObjectList/IXReferenceFileChooser.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs the chooser against a fake set of services, which records the panels it is asked for and
// answers with panelResult. One test walks through no services, a cancelled panel, a choice and an
// empty choice, with the stored folders carried along. The assertions show which key serves which
// kind: SubtypePicture starts in IXLastResourceFolder, while SubtypeFile reads and writes
// IXLastPictureFolder.
TEST(IXReferenceFileChooser, ChoosingAFileRemembersTheFolder)
{
    EXPECT_TRUE(IXReferenceFileChooser::choosePathForType(IXReferenceNode::SubtypePicture).isEmpty());  // no services

    QTemporaryDir pictures;
    QTemporaryDir chosen;
    FakeApplicationServices services;
    services.defaults.insert(QStringLiteral("IXLastResourceFolder"), pictures.path());
    services.defaults.insert(QStringLiteral("IXLastPictureFolder"), QStringLiteral("/no/such/folder"));

    // Cancelled: nothing chosen, nothing remembered.
    EXPECT_TRUE(IXReferenceFileChooser::choosePathForType(IXReferenceNode::SubtypePicture).isEmpty());
    ASSERT_EQ(services.openPanels.size(), 1);
    // This refers into the recorded list, so it is read before the next call adds another panel.
    const auto& panel = services.openPanels.first();
    EXPECT_EQ(panel.title, QStringLiteral("Select File"));
    EXPECT_EQ(panel.directory, pictures.path());
    EXPECT_TRUE(panel.allowedFileTypes.contains("png"));
    EXPECT_FALSE(panel.canChooseDirectories);
    EXPECT_FALSE(panel.allowsMultipleSelection);
    EXPECT_EQ(services.defaults.value(QStringLiteral("IXLastResourceFolder")).toString(), pictures.path());

    // Two paths come back although one is wanted: the first, a.bin, is the answer. Neither file is
    // created on disk.
    services.panelResult
        = IXApplicationServices::OpenPanelResult {{chosen.filePath("a.bin"), chosen.filePath("b.bin")}, chosen.path()};
    EXPECT_EQ(IXReferenceFileChooser::choosePathForType(IXReferenceNode::SubtypeFile), chosen.filePath("a.bin"));
    EXPECT_TRUE(services.openPanels.last().directory.isEmpty());  // the remembered folder does not exist
    EXPECT_TRUE(services.openPanels.last().allowedFileTypes.isEmpty());
    EXPECT_EQ(services.defaults.value(QStringLiteral("IXLastPictureFolder")).toString(), chosen.path());
    EXPECT_EQ(services.defaults.value(QStringLiteral("IXLastResourceFolder")).toString(), pictures.path());

    // A folder without a path counts as no choice.
    services.panelResult = IXApplicationServices::OpenPanelResult {{}, chosen.path()};
    EXPECT_TRUE(IXReferenceFileChooser::choosePathForType(IXReferenceNode::SubtypeSound).isEmpty());
}
