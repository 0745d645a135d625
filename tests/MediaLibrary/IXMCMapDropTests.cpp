// A shipped catalog picture dragged out of the catalog's grid and dropped on a map view through
// synthesized drag events: the map holds "mmc:<id>", the picture lands in Recent, and the
// saved map shows it when a fresh process (the map renderer) opens it with the user's catalog.
#include "DocumentModel/IXMCStoring.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentViews/IXPasteboard.h"
#include "DocumentWindow/IXClipboardTestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaLibrary/IXMCGallerySource.h"
#include "MediaLibrary/IXMCPictureGalleryView.h"
#include "Platform/Drawing/PLImage.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/TestPatience.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>

namespace {

class CatalogMapDropTest : public ClipboardWindowTest {
protected:
    // The shipped library over a user folder where a fresh process looks for it.
    IXMCFolders shippedFolders() const
    {
        IXMCFolders folders;
        folders.user = userFolder();
        folders.shipped = QStringLiteral(IX_SOURCE_DIR "/resources/mmc");
        folders.shippedRoot = QStringLiteral(IX_SOURCE_DIR "/resources/ixmcroot.plist");
        folders.fileTypes = QStringLiteral(IX_SOURCE_DIR "/resources/RefFileTypes.plist");
        folders.cache = filePath(QStringLiteral("cache"));
        return folders;
    }
    QString userFolder() const { return dataHome() + QStringLiteral("/Ideaflux/Ideaflux/mmc"); }
    static QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }

    // Enters, moves over and drops on the point, as a drag from another window does.
    bool dropOnMap(QMimeData* data, QPointF point)
    {
        const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
        QDragEnterEvent enter(point.toPoint(), offered, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(mapView(), &enter);
        QDragMoveEvent move(point.toPoint(), offered, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(mapView(), &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(point, offered, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(mapView(), &drop);
        spin();
        return drop.isAccepted();
    }
};

TEST_F(CatalogMapDropTest, AShippedPictureDroppedOnABranchSavesAsItsIdLandsInRecentAndShowsInAFreshProcess)
{
    IXMCStorage store(shippedFolders());
    IXMCStoring::install(&store);
    auto context = IXMCStorage::searchContextWithKeyword(QStringLiteral("Heart"));
    const auto heart = store.searchNextForContext(*context);
    ASSERT_TRUE(heart && heart->isImage());
    ASSERT_TRUE(store.recentFolder()->subitems().isEmpty());

    // The heart's category in the grid, the heart selected, its drag data taken.
    IXMCGallerySource source(store);
    QList<std::shared_ptr<IXMCItem>> shown;
    for (const auto& each : store.itemsForParent(heart->parent().get()))
        if (!each->isFolder()) shown += each;
    source.setItems(shown);
    IXMCPictureGalleryView grid;
    grid.setGallerySource(&source);
    grid.selectItemAtIndex(source.indexOfItem(heart.get()));
    const std::unique_ptr<QMimeData> data(grid.dragDataForIndexes(grid.selectedIndexes()));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), (QStringList {IXPasteboard::CatalogItemType, IXPasteboard::PNGType}));

    ASSERT_TRUE(dropOnMap(data.get(), centreOf(QStringLiteral("Two"))));
    const auto picture = branch(QStringLiteral("Two"))->picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->targetRef(), QStringLiteral("mmc:") + heart->uniqueId());
    EXPECT_EQ(picture->image().cacheKey(), heart->image().cacheKey()) << "one decoded picture";
    EXPECT_TRUE(store.recentFolder()->contains(*heart));
    ASSERT_TRUE(document->saveDocument());
    store.flushStorage();
    IXMCStoring::install(nullptr);

    // Saved as the item's id, and Recent kept in the user's folder ("favorites.plist" holds
    // Recent, as the store's files have it).
    PLError error;
    const auto saved = IXDocumentNode::fromZipData(readFile(filePath(QStringLiteral("map.ixd"))), &error);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(branch(QStringLiteral("Two"), saved.get())->picture());
    EXPECT_EQ(branch(QStringLiteral("Two"), saved.get())->picture()->targetRef(),
              QStringLiteral("mmc:") + heart->uniqueId());
    IXMCStorage reopened(shippedFolders());
    EXPECT_EQ(reopened.recentFolder()->subitems().value(0)->uniqueId(), heart->uniqueId());

    // A fresh process finds the catalog and draws the heart.
    QProcess render;
    const QString out = filePath(QStringLiteral("heart.png"));
    render.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapRender")),
                 {filePath(QStringLiteral("map.ixd")), QStringLiteral("mindmap"), QStringLiteral("1"), out});
    ASSERT_TRUE(render.waitForFinished(TestPatience::Milliseconds));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage rendered = PLImage::decodedFile(out);
    ASSERT_FALSE(rendered.isNull());
    IXSavedRenders::save(rendered, QStringLiteral("catalog-drop-fresh-process.png"));
    int red = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) {
            const QColor c = rendered.pixelColor(x, y);
            if (std::abs(c.red() - 0xd9) < 8 && std::abs(c.green() - 0x48) < 8 && std::abs(c.blue() - 0x3b) < 8) ++red;
        }
    EXPECT_GT(red, 500) << "the heart's red on the map";
}

// A sound dragged out of the grid becomes a sound attachment of the branch, its file the
// shipped one.
TEST_F(CatalogMapDropTest, AShippedSoundDroppedOnABranchBecomesASoundAttachment)
{
    IXMCStorage store(shippedFolders());
    IXMCStoring::install(&store);
    std::shared_ptr<IXMCItem> sound;
    for (const auto& each : store.allItems())
        if (each->mediaFileType() == QLatin1String("SOUND")) sound = each;
    ASSERT_TRUE(sound);
    IXMCGallerySource source(store);
    source.setItems({sound});
    IXMCPictureGalleryView grid;
    grid.setGallerySource(&source);
    grid.selectItemAtIndex(0);
    const std::unique_ptr<QMimeData> data(grid.dragDataForIndexes(grid.selectedIndexes()));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList {IXPasteboard::CatalogItemType}) << "no picture for a sound";
    ASSERT_TRUE(dropOnMap(data.get(), centreOf(QStringLiteral("Two"))));
    ASSERT_EQ(branch(QStringLiteral("Two"))->attachments().size(), 1);
    const auto attachment = branch(QStringLiteral("Two"))->attachments().first();
    EXPECT_EQ(attachment->subtype(), IXReferenceNode::SubtypeSound);
    EXPECT_EQ(attachment->title(), sound->name());
    EXPECT_TRUE(store.recentFolder()->contains(*sound));
    IXMCStoring::install(nullptr);
}

}  // namespace
