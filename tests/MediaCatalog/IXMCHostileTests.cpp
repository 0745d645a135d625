/*
 * Feeds the catalog store damaged and hostile input and checks that loading survives it, that no
 * item's path leads to a file outside its package, and that unreadable user files aren't lost. The
 * fixture writes a package of faulty entries, a broken neighbour and garbage user files before a
 * store exists. Each test then makes its own store from those folders and looks at the items,
 * their pictures or the files left by a flush. chunk and bombPNG put together by hand a picture
 * that is far larger decoded than on disk.
 */
#include "IXMCTestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "Platform/Drawing/PLImage.h"
#include "TestSupport/Crc32.h"

#include <QBuffer>
#include <QtEndian>

namespace {

// Builds one PNG chunk: length, four-letter type, data, CRC, with both numbers big-endian. The
// length counts the data alone while the CRC covers type and data, so the two are joined in body
// first. Empty data, as for IEND, gives a length of 0 and a chunk of 12 bytes.
QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, 0);
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    out += body;
    QByteArray crc(4, 0);
    qToBigEndian<quint32>(crc32Of(body), crc.data());
    return out + crc;
}

// A valid PNG of side × side black pixels at one bit each: a few hundred kilobytes that
// would decode to gigabytes.
QByteArray bombPNG(quint32 side)
{
    QByteArray header(13, 0);
    qToBigEndian<quint32>(side, header.data());
    qToBigEndian<quint32>(side, header.data() + 4);
    header[8] = 1;  // bit depth; colour type 0 (grey)
    // A row is one filter byte plus eight pixels to a byte, rounded up. A side of 30000 gives 1 +
    // 3750 = 3751 bytes a row, about 112 MB before compression.
    const qsizetype row = 1 + (side + 7) / 8;
    const QByteArray raw(row * side, 0);
    const QByteArray compressed = qCompress(raw, 9).mid(4);  // the zlib stream without Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", {});
}

class CatalogHostileTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        writeRoot();
        // The sentinel lies outside the shipped and user folders, so an item whose file resolves
        // to it has escaped. Its 4 × 4 pixels also tell it by size from the package's own
        // pictures.
        sentinel = path(QStringLiteral("files/sentinel.png"));
        writePicture(sentinel, QSize(4, 4));

        writeFile(path(QStringLiteral("shipped/Broken.ixmc/content.plist")), "<plist><dict><key>X</key>");
        // Name and file are QVariants so that an entry can carry values of the wrong type, as
        // NUMBER does with 12 and 13.
        const auto image
            = [](const QVariant& name, const QVariant& file, const QString& parent = QStringLiteral("CLIPART")) {
                  return entry(QStringLiteral("Image"),
                               {{QStringLiteral("Name"), name}, {QStringLiteral("FileName"), file}}, parent);
              };
        const auto link = [](const QString& target) {
            return entry(QStringLiteral("Link"), {{QStringLiteral("Target"), target}}, QStringLiteral("CLIPART"));
        };
        // value() hands out a copy of the nested map, so the changed attributes have to be
        // inserted again or the thumbnail path would be lost.
        QVariantMap thumbEscape = image(QStringLiteral("thumb"), QStringLiteral("good.png"));
        QVariantMap attributes = thumbEscape.value(QStringLiteral("Attributes")).toMap();
        attributes.insert(QStringLiteral("Thumbnail"), QStringLiteral("../../../files/sentinel.png"));
        thumbEscape.insert(QStringLiteral("Attributes"), attributes);
        const QString resources = writePackage(
            QStringLiteral("shipped"), QStringLiteral("Hostile"),
            {{QStringLiteral("GOOD"), image(QStringLiteral("good"), QStringLiteral("good.png"))},
             {QStringLiteral("THUMB"), thumbEscape},
             {QStringLiteral("UP"), image(QStringLiteral("up"), QStringLiteral("../../../../files/sentinel.png"))},
             {QStringLiteral("ABS"), image(QStringLiteral("abs"), sentinel)},
             {QStringLiteral("OUT"), image(QStringLiteral("out"), QStringLiteral("out.png"))},
             {QStringLiteral("BOMB"), image(QStringLiteral("bomb"), QStringLiteral("bomb.png"))},
             {QStringLiteral("CUT"), image(QStringLiteral("cut"), QStringLiteral("cut.jpg"))},
             {QStringLiteral("NUMBER"), image(12, 13)},
             {QStringLiteral("CYC1"), entry(QStringLiteral("Section"), {}, QStringLiteral("CYC2"))},
             {QStringLiteral("CYC2"), entry(QStringLiteral("Section"), {}, QStringLiteral("CYC1"))},
             {QStringLiteral("SELF"), entry(QStringLiteral("Section"), {}, QStringLiteral("SELF"))},
             {QStringLiteral("L1"), link(QStringLiteral("GOOD"))},
             {QStringLiteral("LL"), link(QStringLiteral("L1"))},
             {QStringLiteral("LSELF"), link(QStringLiteral("LSELF"))},
             {QStringLiteral("ICON"),
              entry(QStringLiteral("Section"), {{QStringLiteral("Icon"), QStringLiteral("../mmcatalog_clipart")}},
                    QStringLiteral("CLIPART"))},
             {QStringLiteral("NOTYPE"), QVariantMap {{QStringLiteral("Type"), 5}}},
             {QStringLiteral("NOTMAP"), QStringLiteral("text")},
             {QStringLiteral("BADATTR"),
              QVariantMap {{QStringLiteral("Type"), QStringLiteral("Section")},
                           {QStringLiteral("Attributes"), QVariantList {1, 2}},
                           {QStringLiteral("Parent"), QVariantList {}}}}},
            {}, {QStringLiteral("good.png")});
        writeFile(resources + QStringLiteral("/en.lproj/attributes.plist"), PLPropertyList::write(QVariantList {1}));
        // Nothing in the name "out.png" looks wrong; the escape shows only once the symbolic link
        // is resolved.
        ASSERT_TRUE(QFile::link(sentinel, resources + QStringLiteral("/out.png")));
        writeFile(resources + QStringLiteral("/bomb.png"), bombPNG(30000));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage photo(600, 400, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        photo.save(&buffer, "JPEG");
        // Only the first third of the bytes is kept, so the data ends before the picture does.
        writeFile(resources + QStringLiteral("/cut.jpg"), jpeg.left(jpeg.size() / 3));

        writeFile(path(QStringLiteral("user/favorites.plist")), "garbage, not a list");
        writePlist(path(QStringLiteral("user/content.plist")), QVariantList {QStringLiteral("wrong kind")});
    }

    QString sentinel;
};

TEST_F(CatalogHostileTest, LoadsOnlyTheGoodItemsAndNothingResolvesOutside)
{
    auto store = makeStore();
    QStringList loaded = ids(store->allItems());
    loaded.sort();
    // A bad path doesn't cost an item its place: UP, ABS and OUT are loaded. Left out are the
    // parent loops (CYC1, CYC2, SELF), the link to a link (LL), the link to itself (LSELF) and the
    // entries without a usable type (NOTYPE, NOTMAP).
    EXPECT_EQ(loaded,
              (QStringList {"ABS", "BADATTR", "BOMB", "CLIPART", "CUT", "FAVORITES-ID", "GOOD", "ICON", "L1", "NUMBER",
                            "OUT", "RECENT-ID", "SEARCH-ID", "THUMB", "UP"}));
    // Canonical paths have ".." and symbolic links resolved, which a comparison of the plain text
    // would miss. A missing file gives an empty one, which can't equal that of the existing
    // sentinel.
    const QString canonicalSentinel = QFileInfo(sentinel).canonicalFilePath();
    for (const auto& item : store->allItems()) {
        const QString file = item->filePath();
        EXPECT_TRUE(file.isEmpty() || QFileInfo(file).canonicalFilePath() != canonicalSentinel)
            << qPrintable(item->uniqueId());
        if (const auto picture = std::dynamic_pointer_cast<IXMCImage>(item))
            EXPECT_NE(QFileInfo(picture->thumbnailPath()).canonicalFilePath(), canonicalSentinel)
                << qPrintable(item->uniqueId());
    }
    EXPECT_FALSE(store->catalogItemForId(QStringLiteral("GOOD"))->filePath().isEmpty());
    // A name or parent of the wrong type reads as empty, and the entry itself stays.
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("NUMBER"))->name().isEmpty());
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("BADATTR"))->parentId().isEmpty());
    // The icon name leads nowhere: the folder shows the inherited icon.
    EXPECT_TRUE(store->iconForIconKey(QStringLiteral("../mmcatalog_clipart")).isNull());
    // The thumbnail that would escape is not used; the preview of the picture is.
    EXPECT_EQ(store->catalogItemForId(QStringLiteral("THUMB"))->thumbnailImage().size(), QSize(40, 20));
}

TEST_F(CatalogHostileTest, BombsAndDamagedPicturesGiveNoThumbnail)
{
    auto store = makeStore();
    const auto bomb = store->catalogItemForId(QStringLiteral("BOMB"));
    PLError error;
    // The picture is refused although no more than 128 × 128 is asked for: 30000 × 30000 pixels at
    // four bytes each would take 3.6 GB.
    EXPECT_TRUE(PLImage::decodedFile(bomb->filePath(), QSize(128, 128), nullptr, &error).isNull());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_TRUE(bomb->thumbnailImage().isNull());
    EXPECT_TRUE(bomb->image().isNull());
    // What a damaged JPEG still gives stays within the thumbnail's size.
    const QImage cut = store->catalogItemForId(QStringLiteral("CUT"))->thumbnailImage();
    // A null image has width and height 0, so giving up on the file passes as well.
    EXPECT_LE(cut.width(), 128);
    EXPECT_LE(cut.height(), 128);
}

TEST_F(CatalogHostileTest, UnreadableUserFilesAreKeptAsideNotOverwritten)
{
    auto store = makeStore();
    store->addToRecent(store->catalogItemForId(QStringLiteral("GOOD")));
    const auto group = store->addGroup();
    // As a user item the group belongs in content.plist, which gives the flush something to write
    // there.
    group->setUserItem(true);
    std::dynamic_pointer_cast<IXMCFolder>(store->catalogItemForId(QStringLiteral("CLIPART")))->addSubitem(group);
    store->flushStorage();
    // Recent is stored in favorites.plist, so the item added to Recent above turns up in this
    // file.
    EXPECT_EQ(readPlist(path(QStringLiteral("user/favorites.plist"))).toStringList(), (QStringList {"GOOD"}));
    QFile aside(path(QStringLiteral("user/favorites.plist.unreadable")));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("garbage, not a list"));
    // The old file parsed but held a list, and it is set aside just like the garbage. The new one
    // is a map with the group as its single entry.
    EXPECT_EQ(readPlist(path(QStringLiteral("user/content.plist.unreadable"))).toList().size(), 1);
    EXPECT_EQ(readPlist(path(QStringLiteral("user/content.plist"))).toMap().size(), 1);
}

}  // namespace
