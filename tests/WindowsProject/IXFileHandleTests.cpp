#include "PersistentObjects/IXFileHandle.h"
#include "WindowsProject/Model/IXFontInfo.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include "DocumentModel/IXMCStoring.h"

#include "TestSupport/IXWinStreamBuilder.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using B = IXWinStreamBuilder;

// A catalog that knows one Windows path and records what it was asked.
class FakeCatalog : public IXMCStoring {
public:
    FakeCatalog() { install(this); }
    ~FakeCatalog() override { install(nullptr); }
    std::shared_ptr<IXMCStoredItem> itemForId(const QString&) override { return nullptr; }
    std::optional<QString> mmcTargetForWindowsPath(const QString& path) override
    {
        asked << path;
        if (path == QStringLiteral("\\Animals\\1.cat.png")) return QStringLiteral("mmc:ITEM1");
        return std::nullopt;
    }
    QStringList asked;
};

std::shared_ptr<IXFileHandle> handleFrom(std::unique_ptr<IXWINProjectFile>& file, const B& builder)
{
    PLError error;
    file = IXWINProjectFile::fromData(builder.stream(), &error);
    EXPECT_TRUE(file) << error.userInfo().value(PLError::UnderlyingErrorKey).toString().toStdString();
    if (!file) return nullptr;
    const auto handles = file->objectManager().getObjectsByType<IXFileHandle>();
    return handles.size() == 1 ? handles.first() : nullptr;
}

}  // namespace

TEST(IXFileHandleTest, WindowsPathsLoseTheCatalogTagAndBackslashes)
{
    FakeCatalog catalog;
    struct Row {
        QString stored;
        QString relative;
        QString filePath;
        QString forImporting;
    };
    const Row rows[] = {
        {QStringLiteral("$MMCDIR\\Animals\\1.cat.png"), QString(), QStringLiteral("mmc:ITEM1"),
         QStringLiteral("mmc:ITEM1")},
        {QStringLiteral("$MMCDIR\\Maps\\old.jpg"), QString(), QStringLiteral("/Maps/old.jpg"),
         QStringLiteral("/Maps/old.jpg")},
        {QStringLiteral("C:\\Pictures\\a.png"), QStringLiteral("Pictures\\a.png"), QStringLiteral("C:/Pictures/a.png"),
         QStringLiteral("Pictures/a.png")},
        {QStringLiteral("mmc:ITEM2"), QStringLiteral("ignored\\b.png"), QStringLiteral("mmc:ITEM2"),
         QStringLiteral("mmc:ITEM2")},
    };
    for (const Row& row : rows) {
        std::unique_ptr<IXWINProjectFile> file;
        B builder;
        builder.object("CFileHandle", B::guid(0)).text("FilePath", row.stored).text("BaseDir", QStringLiteral("C:\\"));
        if (!row.relative.isNull()) builder.text("RelFilePath", row.relative);
        builder.block("FileStream", "PNG");
        const auto handle = handleFrom(file, builder);
        ASSERT_TRUE(handle) << row.stored.toStdString();
        EXPECT_EQ(handle->filePath(), row.filePath);
        EXPECT_EQ(handle->getFilePathForWinImporting(), row.forImporting);
        EXPECT_EQ(handle->baseDir(), QStringLiteral("C:\\"));
        EXPECT_EQ(handle->fileData(), QByteArray("PNG"));
    }
    // Only tagged paths are offered to the catalog, without their tag.
    EXPECT_EQ(catalog.asked, (QStringList {QStringLiteral("\\Animals\\1.cat.png"), QStringLiteral("\\Maps\\old.jpg")}));

    std::unique_ptr<IXWINProjectFile> file;
    const auto bare = handleFrom(file, B().object("CFileHandle", B::guid(0)));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->filePath(), QString(QLatin1String("")));
    EXPECT_EQ(bare->fileData(), std::nullopt);
}

TEST(IXFileHandleTest, NamesAndPathChanges)
{
    IXPersistentObjectManager pom(IXPersistentObjectManager::htmlExportFactory());
    auto handle = std::static_pointer_cast<IXFileHandle>(
        pom.createObjectWithStorageLabel(QStringLiteral("CFileHandle"), QString()));
    EXPECT_EQ(handle->filePath(), QString(QLatin1String("")));
    EXPECT_FALSE(handle->filePath().isNull());
    handle->setFilePath(QStringLiteral("/a/b/photo.v2.jpeg"));
    EXPECT_EQ(handle->fileName(), QStringLiteral("photo.v2"));
    EXPECT_EQ(handle->fileExtention(), QStringLiteral("jpeg"));
    handle->updateRelativeFilePath(QStringLiteral("/a/c"));
    EXPECT_EQ(handle->relativeFilePath(), QStringLiteral("../b/photo.v2.jpeg"));
    handle->setFilePath(QStringLiteral("/x"));
    EXPECT_TRUE(handle->relativeFilePath().isEmpty());
    EXPECT_EQ(IXFileHandle::removeTagFromFilePath(QString()), QString(QLatin1String("")));
}

TEST(IXFontInfoTest, FontTexts)
{
    const auto font = IXFontInfo::fontWithStringFontInfo(QStringLiteral("DejaVu Sans\t14\t3"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font->pointSize, 14);
    EXPECT_TRUE(font->bold && font->italic);
    EXPECT_FALSE(IXFontInfo::fontWithStringFontInfo(QStringLiteral("DejaVu Sans\t14\t2"))->bold);
    EXPECT_EQ(IXFontInfo::fontWithStringFontInfo(QStringLiteral("DejaVu Sans\t14")), std::nullopt);
    EXPECT_EQ(IXFontInfo::fontWithStringFontInfo(QStringLiteral("No Such Family Anywhere\t14\t0")), std::nullopt);
}
