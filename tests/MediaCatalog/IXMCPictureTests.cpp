/*
 * Checks pictures from the file to the cached thumbnail. The cache's eviction and the arithmetic
 * of preview sizes are tested alone, without a store. The fixture tests write files, add them to a
 * store with addLinkToFile and ask the items for previews and thumbnails. Thumbnails are kept once
 * made, and sounds share one through the store's cache.
 */
#include "IXMCTestSupport.h"
#include "MediaCatalog/IXMCCache.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCMedia.h"

#include <QImageWriter>
#include <QThread>

namespace {

TEST(CatalogCache, KeepsLimitPlusOneAndEvictsTheOldestSave)
{
    // A limit of 3 holds four pictures: one is evicted only when a save would make it five.
    IXMCCache cache(QString(), 3);
    QImage picture(1, 1, QImage::Format_RGB32);
    for (const char* key : {"a", "b", "c", "d"}) cache.saveInCacheObject(picture, QLatin1String(key));
    EXPECT_EQ(cache.count(), 4);
    // Saving a key again makes it the newest without evicting.
    cache.saveInCacheObject(picture, QStringLiteral("a"));
    EXPECT_EQ(cache.count(), 4);
    // Reading refreshes nothing.
    EXPECT_FALSE(cache.cachedObjectForKey(QStringLiteral("b")).isNull());
    // The order of saving is now b, c, d, a. Saving e drops b although it was just read, and
    // saving f drops c; a survives because it was saved again.
    cache.saveInCacheObject(picture, QStringLiteral("e"));
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    cache.saveInCacheObject(picture, QStringLiteral("f"));
    EXPECT_FALSE(cache.contains(QStringLiteral("c")));
    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    cache.saveInCacheObject(QImage(), QStringLiteral("g"));
    cache.saveInCacheObject(picture, QString());
    EXPECT_EQ(cache.count(), 4);
    // The limit depends on the machine, so the expected value is worked out here as well: 3000
    // below two threads, otherwise 1000.
    EXPECT_EQ(IXMCCache::defaultLimit(), QThread::idealThreadCount() < 2 ? 3000u : 1000u);
}

TEST(CatalogPicture, PreviewTargetsFitTheRequestedSize)
{
    struct Case {
        QSize picture, requested, target;
    };
    // 400 × 100 shrinks by 128/400, which gives a height of 32. For 300 × 299 the height comes to
    // 127.6 and becomes 128; for 10000 × 1 it comes to 0.01 and becomes 1.
    const Case cases[] = {
        {{400, 100}, {128, 128}, {128, 32}},  {{100, 400}, {128, 128}, {32, 128}},
        {{300, 299}, {128, 128}, {128, 128}},  // rounded up, capped
        {{10000, 1}, {128, 128}, {128, 1}},  // at least one pixel
        {{3, 2}, {100, 50}, {100, 34}},
    };
    for (const Case& c : cases) EXPECT_EQ(IXMCImage::previewTargetSize(c.picture, c.requested), c.target);
}

class CatalogPictureTest : public CatalogTest {
protected:
    // The cast gives null for a file that the store doesn't take as a picture. The tests use the
    // result unchecked, so pass picture files only.
    std::shared_ptr<IXMCImage> userImage(IXMCStorage& store, const QString& file)
    {
        return std::dynamic_pointer_cast<IXMCImage>(store.addLinkToFile(file));
    }
};

TEST_F(CatalogPictureTest, PreviewsScaleLargePicturesAndKeepSmallOnes)
{
    auto store = makeStore();
    const QString wide = path(QStringLiteral("files/wide.png"));
    writePicture(wide, QSize(400, 100));
    const QString small = path(QStringLiteral("files/small.png"));
    writePicture(small, QSize(100, 60));
    EXPECT_EQ(userImage(*store, wide)->previewWithSize(QSize(128, 128)).size(), QSize(128, 32));
    // 100 × 60 already fits, and a preview never enlarges: the picture keeps its size.
    EXPECT_EQ(userImage(*store, small)->previewWithSize(QSize(128, 128)).size(), QSize(100, 60));
    EXPECT_TRUE(userImage(*store, small)->previewWithSize(QSize(0, 128)).isNull());
    // A camera's picture turned by its EXIF orientation is measured as shown.
    const QString photo = path(QStringLiteral("files/turned.jpg"));
    QImage landscape(400, 200, QImage::Format_RGB32);
    landscape.fill(Qt::red);
    QImageWriter writer(photo, "jpeg");
    // The pixels are stored as 400 × 200 and the turn is only noted in the file. Shown, the
    // picture is 200 × 400, which fits 64 × 64 as 32 × 64.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(landscape));
    EXPECT_EQ(userImage(*store, photo)->previewWithSize(QSize(64, 64)).size(), QSize(32, 64));

    // The thumbnail is made once and then comes from the cache.
    const auto item = userImage(*store, wide);
    EXPECT_FALSE(item->isThumbnailLoaded());
    EXPECT_EQ(item->thumbnailImage().size(), QSize(128, 32));
    EXPECT_TRUE(item->isThumbnailLoaded());
    // With the file gone, a second thumbnail can't come from decoding it again.
    QFile::remove(wide);
    EXPECT_EQ(item->thumbnailImage().size(), QSize(128, 32));
}

TEST_F(CatalogPictureTest, MediaThumbnailsAreSharedPerTypeAndTextHasNone)
{
    auto store = makeStore();
    const QString sound = path(QStringLiteral("files/beep.wav"));
    const QString text = path(QStringLiteral("files/notes.txt"));
    writeFile(sound, "RIFF");
    writeFile(text, "text");
    const auto beep = store->addLinkToFile(sound);
    EXPECT_EQ(beep->mediaFileType(), QStringLiteral("SOUND"));
    const QImage thumbnail = beep->thumbnailImage();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(128, 128));
    EXPECT_TRUE(store->cache().contains(QStringLiteral("SOUND_Thumbnail")));
    // Equal cache keys mean that both items hold the same image data, not just pictures that look
    // alike.
    EXPECT_EQ(store->addLinkToFile(sound)->thumbnailImage().cacheKey(), thumbnail.cacheKey());
    const auto notes = store->addLinkToFile(text);
    EXPECT_EQ(notes->mediaFileType(), QStringLiteral("OTHER"));
    // A .txt file added from disk gets the type OTHER, so an item of type TEXT has to be made by
    // hand.
    auto textItem = std::make_shared<IXMCMedia>(QStringLiteral("T"),
                                                QVariantMap {{QStringLiteral("MediaFileType"), QStringLiteral("TEXT")}},
                                                QString(), nullptr);
    store->addItem(textItem);
    EXPECT_TRUE(textItem->thumbnailImage().isNull());
}

}  // namespace
