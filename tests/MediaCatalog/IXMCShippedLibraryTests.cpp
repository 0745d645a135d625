// The catalog that ships in resources/: every picture and thumbnail resolves inside its
// package and decodes, ids are unique and stay what documents hold; a shipped picture placed
// on a map as the map view's drop does it saves as "mmc:<id>", lands in Recent and shows when
// a fresh process (the map renderer) opens the saved map.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXMCStoring.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "IXMCTestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "Platform/Drawing/PLImage.h"

#include <QDirIterator>
#include <QProcess>
#include <QSet>

namespace {

class ShippedCatalogTest : public CatalogTest {
protected:
    IXMCFolders shippedFolders() const
    {
        IXMCFolders folders = CatalogTest::folders();
        folders.shipped = QStringLiteral(IX_SOURCE_DIR "/resources/mmc");
        folders.shippedRoot = QStringLiteral(IX_SOURCE_DIR "/resources/ixmcroot.plist");
        folders.application.clear();
        return folders;
    }
};

TEST_F(ShippedCatalogTest, EveryPictureResolvesInItsPackageAndDecodes)
{
    IXMCStorage store(shippedFolders());
    const QString shipped = QFileInfo(QStringLiteral(IX_SOURCE_DIR "/resources/mmc")).canonicalFilePath();
    int pictures = 0, sounds = 0;
    QSet<QString> categories;
    for (const auto& item : store.allItems()) {
        EXPECT_EQ(item->uniqueId().size(), 36);
        EXPECT_FALSE(item->name().isEmpty()) << qPrintable(item->uniqueId());
        if (const auto picture = std::dynamic_pointer_cast<IXMCImage>(item)) {
            ++pictures;
            categories.insert(picture->parentId());
            for (const QString& file : {picture->filePath(), picture->thumbnailPath()}) {
                ASSERT_FALSE(file.isEmpty()) << qPrintable(picture->name());
                EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(shipped)) << qPrintable(file);
            }
            QSize full;
            EXPECT_EQ(PLImage::decodedFile(picture->filePath(), {}, &full).size(), QSize(256, 256))
                << qPrintable(picture->name());
            EXPECT_EQ(picture->thumbnailImage().size(), QSize(128, 128)) << qPrintable(picture->name());
            EXPECT_FALSE(picture->stringAttribute(QStringLiteral("Keywords")).isEmpty()) << qPrintable(picture->name());
        } else if (item->mediaFileType() == QLatin1String("SOUND")) {
            ++sounds;
            EXPECT_TRUE(QFileInfo(item->filePath()).isFile()) << qPrintable(item->name());
            EXPECT_FALSE(item->thumbnailImage().isNull());
        }
    }
    EXPECT_GE(pictures, 150);
    EXPECT_LE(pictures, 200);
    EXPECT_GE(categories.size(), 12);
    EXPECT_GE(sounds, 4);
    // The roots and the smart folders.
    EXPECT_EQ(names(store.rootItems()), (QStringList {"Recent", "Favorites", "Search", "Clip Art", "User Area"}));
    EXPECT_TRUE(store.recentFolder() && store.favoritesFolder() && store.searchFolder());
    EXPECT_TRUE(store.rootItems().last()->isUserItem());
    for (const char* icon :
         {"mmcatalog_clipart", "mmcatalog_userarea", "mmcatalog_sysfolder", "mmcatalog_linkedfolder",
          "mmcatalog_preview_sound", "mmcatalog_preview_movie", "mmcatalog_preview_flash", "mmcatalog_preview_other"})
        EXPECT_FALSE(store.iconForIconKey(QLatin1String(icon)).isNull()) << icon;

    qint64 bytes = 0;
    for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        bytes += QFileInfo(it.next()).size();
    EXPECT_LT(bytes, 3 * 1024 * 1024);
}

TEST_F(ShippedCatalogTest, IdsStayWhatDocumentsHold)
{
    IXMCStorage store(shippedFolders());
    const struct {
        const char* id;
        const char* name;
    } pinned[] = {
        {"A4FC187A-7614-5145-86B4-B718CAB1D657", "Check"},
        {"1CEB63B2-33D0-5857-AAFE-F54B347E4854", "Arrow Right"},
        {"841FFE65-C3A0-5CCC-B23A-68C8031C26E5", "Globe"},
    };
    for (const auto& pin : pinned) {
        const auto item = store.catalogItemForId(QLatin1String(pin.id));
        ASSERT_TRUE(item) << pin.name;
        EXPECT_EQ(item->name(), QLatin1String(pin.name));
    }
}

TEST_F(ShippedCatalogTest, ADroppedPictureSavesAsItsIdLandsInRecentAndShowsInAFreshProcess)
{
    IXMCStorage store(shippedFolders());
    IXMCStoring::install(&store);
    auto context = IXMCStorage::searchContextWithKeyword(QStringLiteral("Heart"));
    const auto heart = store.searchNextForContext(*context);
    ASSERT_TRUE(heart && heart->isImage());

    // What the map view's drop does with a catalog picture on a branch.
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Ideas"));
    document->addRootBranch(root);
    auto picture = std::make_shared<IXPictureNode>();
    picture->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationCatalog, heart->uniqueId()));
    picture->setTitle(heart->name());
    root->setPicture(picture);
    IXMCStoring::sharedInstance()->addToRecent(std::static_pointer_cast<IXMCStoredItem>(heart));
    EXPECT_EQ(picture->image().cacheKey(), heart->image().cacheKey());  // one decoded picture
    store.flushStorage();
    IXMCStoring::install(nullptr);

    const QString map = path(QStringLiteral("files/heart.ixd"));
    const QByteArray saved = document->zipData().value_or(QByteArray());
    writeFile(map, saved);
    PLError error;
    const auto reopened = IXDocumentNode::fromZipData(saved, &error);
    ASSERT_TRUE(reopened);
    const auto reopenedRoot = std::dynamic_pointer_cast<IXBranchNode>(reopened->rootBranches().value(0));
    ASSERT_TRUE(reopenedRoot && reopenedRoot->picture());
    EXPECT_EQ(reopenedRoot->picture()->targetRef(), QStringLiteral("mmc:") + heart->uniqueId());
    EXPECT_EQ(readPlist(path(QStringLiteral("user/favorites.plist"))).toStringList(),
              (QStringList {heart->uniqueId()}));

    // A fresh process finds the user's folder in the desktop's data folder.
    const QString data = path(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/Ideaflux/Ideaflux"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("user")), data + QStringLiteral("/Ideaflux/Ideaflux/mmc")));
    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    render.setProcessEnvironment(environment);
    const QString out = path(QStringLiteral("files/heart.png"));
    render.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapRender")),
                 {map, QStringLiteral("mindmap"), QStringLiteral("1"), out});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage rendered = PLImage::decodedFile(out);
    ASSERT_FALSE(rendered.isNull());
    // The heart's red is on the map.
    int red = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) {
            const QColor c = rendered.pixelColor(x, y);
            if (std::abs(c.red() - 0xd9) < 8 && std::abs(c.green() - 0x48) < 8 && std::abs(c.blue() - 0x3b) < 8) ++red;
        }
    EXPECT_GT(red, 500);
}

}  // namespace
