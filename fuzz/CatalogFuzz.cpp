// Feeds arbitrary bytes as a catalog package's "content.plist" and "attributes.plist" and the
// user's "content.plist", "attributes.plist", "favorites.plist" and "recent.plist" (the parts
// separated by "\n--8<--\n"), loads the catalog, walks it, writes the user's part and loads it
// again.
// Seeds: fuzz/corpus/catalog
#include "FuzzSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCItem.h"
#include "MediaCatalog/IXMCStorage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// A file that cannot be opened is skipped silently, so the catalog then loads without it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Calls the accessors for their side effects alone and drops the results, so only a crash, a hang
// or a sanitizer report can show a fault. It runs on both the fresh and the reloaded store.
void walk(IXMCStorage& store)
{
    for (const std::shared_ptr<IXMCItem>& item : store.allItems()) {
        (void)item->filePath();
        (void)item->name();
        (void)item->order();
        (void)item->attributes();
        (void)item->descendantOf(*item);
        // The folder test must come first, as the static cast below is valid only for folders.
        if (item->isFolder() && !item->isSystemFolder()) {
            for (const auto& sub : static_cast<IXMCFolder&>(*item).subitems()) (void)sub->parent();
        }
    }
    IXMCStorage::SearchContext context {QStringLiteral("a"), 0};
    // The context carries the position from one call to the next. The loop ends only when the
    // search reports no further match, so a search that stopped advancing would show as a hang.
    while (store.searchNextForContext(context)) { }
    (void)store.mmcTargetForWindowsPath(QStringLiteral("MMC\\1.a\\b.png"));
}

}  // namespace

// The application and the temporary folder are made once per process and shared by all inputs,
// while the files in the folder are written anew for each one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "CatalogFuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir home;
    static const bool ready = [] {
        FuzzSupport::useSourceResources();
        return home.isValid();
    }();
    if (!ready) return 0;

    // Wraps the fuzzer's buffer without copying it, which is valid only during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = bytes.split('\n');
    QList<QByteArray> files(6);
    qsizetype index = 0;
    // Collects lines into the current file until a separator line moves on to the next. "a", a
    // separator and "b" give "a\n" and "b\n" and leave the other four files empty. A sixth
    // separator ends the loop, so whatever follows it is ignored.
    for (const QByteArray& line : parts) {
        if (line == "--8<--") {
            if (++index == files.size()) break;
            continue;
        }
        files[index] += line + '\n';
    }
    // Removes what the previous input left, including the files its store wrote, so that a result
    // depends on the current input alone. This deletes the folder itself too, and the mkpath calls
    // below create it again.
    QDir(home.path()).removeRecursively();
    const QString resources = home.filePath(QStringLiteral("shipped/Fuzz.ixmc/en.lproj"));
    QDir().mkpath(resources);
    QDir().mkpath(home.filePath(QStringLiteral("user")));
    writeFile(home.filePath(QStringLiteral("shipped/Fuzz.ixmc/content.plist")), files[0]);
    writeFile(resources + QStringLiteral("/attributes.plist"), files[1]);
    writeFile(home.filePath(QStringLiteral("user/content.plist")), files[2]);
    writeFile(home.filePath(QStringLiteral("user/attributes.plist")), files[3]);
    writeFile(home.filePath(QStringLiteral("user/favorites.plist")), files[4]);
    writeFile(home.filePath(QStringLiteral("user/recent.plist")), files[5]);

    IXMCFolders folders;
    folders.user = home.filePath(QStringLiteral("user"));
    folders.shipped = home.filePath(QStringLiteral("shipped"));
    folders.shippedRoot = QStringLiteral(IX_SOURCE_DIR "/resources/ixmcroot.plist");
    folders.fileTypes = QStringLiteral(IX_SOURCE_DIR "/resources/RefFileTypes.plist");
    {
        // The inner scope destroys the first store, after its flush, before the second one reads
        // the same folders.
        IXMCStorage store(folders);
        walk(store);
        store.flushStorage();
    }
    IXMCStorage again(folders);
    walk(again);
    return 0;
}
