// The catalog that ships in resources/: every picture and thumbnail resolves inside its
// package and decodes, ids are unique and stay what documents hold. (A shipped picture dropped
// on a map is tested with the catalog's grid, in the catalog window's tests.)
#include "IXMCTestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "Platform/Drawing/PLImage.h"

#include <QDirIterator>
#include <QSet>

namespace {

// Points the store at the catalog in the source tree instead of the small test packages. The
// application folders are cleared so that packages installed on the machine can't add items or
// replace shipped ones; the remaining folders stay those of the test.
class ShippedCatalogTest : public CatalogTest {
protected:
    IXMCFolders shippedFolders() const
    {
        // The qualified name is needed: the new variable already hides the method of the same name
        // within its own initializer.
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
    // Resolved once here, since the files are compared by their canonical paths; a source tree
    // reached through a symbolic link would otherwise match nothing.
    const QString shipped = QFileInfo(QStringLiteral(IX_SOURCE_DIR "/resources/mmc")).canonicalFilePath();
    int pictures = 0, sounds = 0;
    QSet<QString> categories;
    for (const auto& item : store.allItems()) {
        // 36 characters is the length of a UUID written with its hyphens. This holds for the root
        // items and folders too, as they are among all items.
        EXPECT_EQ(item->uniqueId().size(), 36);
        EXPECT_FALSE(item->name().isEmpty()) << qPrintable(item->uniqueId());
        if (const auto picture = std::dynamic_pointer_cast<IXMCImage>(item)) {
            ++pictures;
            categories.insert(picture->parentId());
            // The thumbnail has to lie in the catalog just like the picture. A missing file has an
            // empty canonical path and so fails the check of the start as well.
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
    // The bounds leave room to add or drop a few pictures without touching the test. Categories
    // are counted by the parents of pictures, so a category without any doesn't count.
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

    // Adds up all files below the catalog folder, plists included, and holds them under 3 MiB
    // (3145728 bytes).
    qint64 bytes = 0;
    for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        bytes += QFileInfo(it.next()).size();
    EXPECT_LT(bytes, 3 * 1024 * 1024);
}

TEST_F(ShippedCatalogTest, IdsStayWhatDocumentsHold)
{
    IXMCStorage store(shippedFolders());
    // The name beside each id shows that the id still stands for the same picture, not merely that
    // it exists. Giving a picture a new id would leave documents that hold the old one without it.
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
    // No id given twice, across the packages and the root list (a later one would hide the
    // first).
    QStringList given = readPlist(QStringLiteral(IX_SOURCE_DIR "/resources/ixmcroot.plist"))
                            .toMap()
                            .value(QStringLiteral("Root Items"))
                            .toMap()
                            .keys();
    for (QDirIterator it(QStringLiteral(IX_SOURCE_DIR "/resources/mmc"), {QStringLiteral("content.plist")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        given += readPlist(it.next()).toMap().keys();
    // Guards the next check: if no list could be read, an empty list would count as free of
    // duplicates.
    EXPECT_GT(given.size(), 150);
    // A set drops repeats, so 160 ids with one given twice would leave 159 and fail.
    EXPECT_EQ(QSet<QString>(given.cbegin(), given.cend()).size(), given.size());
    // As many items as ids also means that loading dropped no entry and added none.
    EXPECT_EQ(given.size(), store.allItems().size());
}

}  // namespace
