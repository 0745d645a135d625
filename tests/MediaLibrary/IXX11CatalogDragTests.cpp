// A library picture dragged with the mouse, through the X server (xdotool), from the catalog
// window onto a branch of a map: it becomes the branch's picture and the saved map holds its
// "mmc:" target. Offscreen the test is skipped; CTest runs it under a virtual X server as
// "X11.CatalogDrag" (tests/X11/run-on-display.sh).
#include "DocumentModel/IXMCStoring.h"
#include "DocumentWindow/IXClipboardTestSupport.h"
#include "DocumentWindow/IXX11TestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaLibrary/IXMCGallerySource.h"
#include "MediaLibrary/IXMCMediaController.h"
#include "MediaLibrary/IXMCPictureGalleryView.h"
#include "TestSupport/TestPatience.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

class X11CatalogDragTest : public ClipboardWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
        ClipboardWindowTest::SetUp();
    }
};

TEST_F(X11CatalogDragTest, ALibraryPictureDraggedOntoABranchBecomesItsPicture)
{
    IXMCFolders folders;
    folders.user = filePath(QStringLiteral("user"));
    folders.shipped = QStringLiteral(IX_SOURCE_DIR "/resources/mmc");
    folders.shippedRoot = QStringLiteral(IX_SOURCE_DIR "/resources/ixmcroot.plist");
    folders.fileTypes = QStringLiteral(IX_SOURCE_DIR "/resources/RefFileTypes.plist");
    folders.cache = filePath(QStringLiteral("cache"));
    IXMCStorage store(folders);
    IXMCStoring::install(&store);
    auto context = IXMCStorage::searchContextWithKeyword(QStringLiteral("Heart"));
    const auto heart = store.searchNextForContext(*context);
    ASSERT_TRUE(heart);

    // The map on the left, the catalog on the right, the heart's category shown.
    QWidget* map = controller->documentWindow();
    map->setGeometry(20, 40, 760, 700);
    IXMCMediaController catalog(store);
    QWidget* window = catalog.window();
    window->setGeometry(800, 40, 700, 600);
    catalog.showWindow();
    catalog.selectCategory(heart->parent().get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestPatience::Milliseconds));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map, TestPatience::Milliseconds));
    controller->layoutContext()->performLayoutIfNeeded();
    const int index = catalog.gallery().indexOfItem(heart.get());
    ASSERT_GE(index, 0);
    IXMCPictureGalleryView* grid = catalog.mediaView();
    const QPoint from = grid->mapToGlobal(grid->rectAtItemIndex(index).center().toPoint());
    // The map is larger than its window: "Two" is scrolled into sight first, as a user would,
    // or the point lies beyond the map's viewport (over the catalog window).
    const QPointF two = centreOf(QStringLiteral("Two"));
    mapView()->scrollRectToVisible(mapView()->rectFromQt(QRectF(two - QPointF(40, 20), QSizeF(80, 40))));
    spin();
    const QPoint to = mapView()->mapToGlobal(centreOf(QStringLiteral("Two")).toPoint());
    const QWidget* viewport = mapView()->parentWidget();
    ASSERT_TRUE(QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).contains(to)) << "Two is out of sight";

    ASSERT_TRUE(IXX11::drag(from, to)) << "the drag was not taken";
    // The drop is handled when the release arrives.
    EXPECT_TRUE(QTest::qWaitFor([this] { return branch(QStringLiteral("Two"))->picture() != nullptr; },
                                TestPatience::Milliseconds));

    const auto picture = branch(QStringLiteral("Two"))->picture();
    ASSERT_TRUE(picture) << "the drop made no picture";
    EXPECT_EQ(picture->targetRef(), QStringLiteral("mmc:") + heart->uniqueId());
    ASSERT_TRUE(document->saveDocument());
    PLError error;
    const auto saved = IXDocumentNode::fromZipData(readFile(filePath(QStringLiteral("map.ixd"))), &error);
    ASSERT_TRUE(saved && branch(QStringLiteral("Two"), saved.get())->picture());
    EXPECT_EQ(branch(QStringLiteral("Two"), saved.get())->picture()->targetRef(),
              QStringLiteral("mmc:") + heart->uniqueId());
    IXMCStoring::install(nullptr);
}

}  // namespace
