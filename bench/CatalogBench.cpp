// The catalog store on a generated catalog of 10,000 items (2,000 categories of four
// pictures): loading, the sub-items of every category, connecting a disk folder of 10,000
// files, removing 5,000 user items that links point to, flushing 10,000 user items, and the
// thumbnail of a 12-megapixel JPEG (reduced-size decoding) beside a full decode of it; and
// opening and laying out a map of 10,000 branches of which every tenth shows one of 20
// shipped catalog pictures, beside the same map without pictures.
#include "BenchFiles.h"
#include "BenchSupport.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCItem.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaCatalog/IXMCSystemFolder.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// With four pictures in each of 2,000 categories this makes 8,000 pictures plus 2,000 categories,
// the 10,000 items that BM_Load10000Items counts in its name. The names of the benchmarks carry
// these totals as text, so a change here must be followed there.
constexpr int kFolders = 2000;
constexpr int kPicturesPerFolder = 4;

using BenchFiles::home;
using BenchFiles::writeFile;

// Pads the number to eight digits, so id("P", 42) gives "P-00000042". The generated keys, the
// Parent entries and the later lookups all go through this function; that is what makes them
// match.
QString id(const char* kind, int number)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(number, 8, 10, QLatin1Char('0'));
}

// The catalog's folders, written once: a shipped package of 10,000 items.
IXMCFolders catalogFolders()
{
    // The lambda runs on the first call only, and later calls copy the finished paths. Callers
    // make that first call before their loop or with the timer paused, so writing the catalog is
    // not measured.
    static const IXMCFolders folders = [] {
        const QString root = home().filePath(QStringLiteral("catalog"));
        QVariantMap content;
        for (int folder = 0; folder < kFolders; ++folder) {
            content.insert(
                id("F", folder),
                QVariantMap {{QStringLiteral("Type"), QStringLiteral("Section")},
                             {QStringLiteral("Attributes"),
                              QVariantMap {{QStringLiteral("Name"), QStringLiteral("Category %1").arg(folder)}}}});
            for (int picture = 0; picture < kPicturesPerFolder; ++picture) {
                // Numbers run on across categories, which keeps the picture ids unique: picture 2
                // of category 3 is 3 * 4 + 2 = 14.
                const int number = folder * kPicturesPerFolder + picture;
                // The Order values are a permutation of 0 to 3 that differs from the order of the
                // numbers: 7919 leaves 3 when divided by 4, so the pictures of a category get 0,
                // 3, 2, 1. Sorting by Order therefore has something to move.
                content.insert(
                    id("P", number),
                    QVariantMap {{QStringLiteral("Type"), QStringLiteral("Image")},
                                 {QStringLiteral("Parent"), id("F", folder)},
                                 {QStringLiteral("Attributes"),
                                  QVariantMap {{QStringLiteral("Name"), QStringLiteral("Picture %1").arg(number)},
                                               {QStringLiteral("Order"), (number * 7919) % kPicturesPerFolder},
                                               {QStringLiteral("Keywords"), QStringLiteral("generated picture")},
                                               {QStringLiteral("FileName"), QStringLiteral("p%1.png").arg(number)}}}});
            }
        }
        // Only the property list is written; the PNG names in it have no files behind them, so
        // this catalog serves for loading and listing, not for decoding.
        writeFile(root + QStringLiteral("/shipped/Generated.ixmc/content.plist"), PLPropertyList::write(content));
        IXMCFolders result;
        result.user = root + QStringLiteral("/user");
        result.shipped = root + QStringLiteral("/shipped");
        result.shippedRoot = BenchSupport::resourceFolder() + QStringLiteral("/ixmcroot.plist");
        result.fileTypes = BenchSupport::resourceFolder() + QStringLiteral("/RefFileTypes.plist");
        return result;
    }();
    return folders;
}

// Paths for a store without a shipped package: the shipped folder keeps its default value. Each
// benchmark passes its own name, which keeps the user folders apart, and the folder itself is not
// created here.
IXMCFolders emptyFolders(const QString& name)
{
    IXMCFolders folders;
    folders.user = home().filePath(name + QStringLiteral("/user"));
    folders.shippedRoot = BenchSupport::resourceFolder() + QStringLiteral("/ixmcroot.plist");
    folders.fileTypes = BenchSupport::resourceFolder() + QStringLiteral("/RefFileTypes.plist");
    return folders;
}

// The store is built and destroyed inside the timed loop, so a result covers construction, loading
// and teardown together.
void BM_Load10000Items(benchmark::State& state)
{
    const IXMCFolders folders = catalogFolders();
    for (auto _ : state) {
        IXMCStorage store(folders);
        store.loadData();
        benchmark::DoNotOptimize(store.itemCount());
    }
}
BENCHMARK(BM_Load10000Items)->Unit(benchmark::kMillisecond);

void BM_SubitemsOf2000Folders(benchmark::State& state)
{
    // A newly loaded store for each iteration means that no sub-item list worked out in an earlier
    // one can be reused.
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<IXMCStorage>(catalogFolders());
        store->loadData();
        QList<std::shared_ptr<IXMCItem>> folders;
        // The lookups happen before the clock starts. The ids must be the ones catalogFolders
        // wrote as sections, because the timed loop dereferences each result and casts it to a
        // folder without checking.
        for (int folder = 0; folder < kFolders; ++folder) folders += store->catalogItemForId(id("F", folder));
        state.ResumeTiming();
        qsizetype total = 0;
        for (const auto& folder : folders) total += static_cast<IXMCFolder&>(*folder).subitems().size();
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubitemsOf2000Folders)->Unit(benchmark::kMillisecond);

void BM_ConnectFolderOf10000Files(benchmark::State& state)
{
    // The files are written once, before the loop. Each holds a single byte, so they count as
    // JPEGs by their extension alone.
    static const QString disk = [] {
        const QString folder = home().filePath(QStringLiteral("disk"));
        QDir().mkpath(folder);
        for (int file = 0; file < 10000; ++file) writeFile(folder + QStringLiteral("/photo %1.jpg").arg(file), "x");
        return folder;
    }();
    for (auto _ : state) {
        IXMCStorage store(emptyFolders(QStringLiteral("connect")));
        const auto folder = std::static_pointer_cast<IXMCSystemFolder>(store.addLinkToFolder(disk));
        // The filter is set before the reload, so that the listing which follows is made with it.
        folder->setFilterTypes({QStringLiteral("jpg")});
        folder->reloadSubitems();
        benchmark::DoNotOptimize(folder->subitems().size());
        state.PauseTiming();
        // Nothing of it is written.
        store.resetUserSection();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConnectFolderOf10000Files)->Unit(benchmark::kMillisecond);

// A user category of count pictures, each with a link in a second category.
std::shared_ptr<IXMCFolder> userPictures(IXMCStorage& store, int count, bool withLinks)
{
    const auto group = store.addGroup();
    group->setUserItem(true);
    const auto links = store.addGroup();
    links->setUserItem(true);
    for (int number = 0; number < count; ++number) {
        auto picture = std::make_shared<IXMCImage>(
            IXMCStorage::uniqueId(),
            QVariantMap {{QStringLiteral("Name"), QStringLiteral("Picture %1").arg(number)},
                         {QStringLiteral("FileName"), QStringLiteral("/pictures/%1.png").arg(number)},
                         {QStringLiteral("Order"), number}},
            group->uniqueId(), nullptr);
        picture->setUserItem(true);
        store.addItem(picture);
        if (withLinks) {
            const auto link = store.addLinkToItem(*picture);
            // Moving the link to the second category leaves the returned one with the pictures
            // alone, which is what BM_Remove5000LinkedItems then lists and removes.
            link->setParentId(links->uniqueId());
        }
    }
    return group;
}

void BM_Remove5000LinkedItems(benchmark::State& state)
{
    // Removal uses up the store, so each iteration builds another one with 5,000 pictures and
    // 5,000 links while the timer is paused.
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<IXMCStorage>(emptyFolders(QStringLiteral("remove")));
        store->loadData();
        const auto group = userPictures(*store, 5000, true);
        // The list is taken before the removals and holds the items itself, so the loop does not
        // walk a collection that it is shrinking.
        const auto items = store->itemsForParent(group.get());
        state.ResumeTiming();
        for (const auto& item : items) store->removeItem(item);
        benchmark::DoNotOptimize(store->itemCount());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Remove5000LinkedItems)->Unit(benchmark::kMillisecond);

void BM_Flush10000UserItems(benchmark::State& state)
{
    IXMCStorage store(emptyFolders(QStringLiteral("flush")));
    store.loadData();
    userPictures(store, 10000, false);
    // The store is filled once, outside the loop, and nothing is added or changed between the
    // flushes.
    for (auto _ : state) store.flushStorage();
}
BENCHMARK(BM_Flush10000UserItems)->Unit(benchmark::kMillisecond);

const QString& photo()
{
    static const QString path = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 stores four bytes per pixel in the layout of QRgb, which is what
            // permits writing a scan line through this cast.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Red and green are smooth ramps across and down the picture, while the exclusive or
            // gives blue fine detail, so the JPEG is not a flat area. The pixel at x 2000, y 1500
            // becomes (127, 127, 12).
            for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x * 255) / 4000, (y * 255) / 3000, (x ^ y) & 0xff);
        }
        const QString file = home().filePath(QStringLiteral("photo.jpg"));
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void BM_Thumbnail12MegapixelJPEG(benchmark::State& state)
{
    IXMCStorage store(emptyFolders(QStringLiteral("thumbnail")));
    // Asking for the photo's path here creates the file before the timed loop begins.
    IXMCImage item(QStringLiteral("PHOTO"), {{QStringLiteral("FileName"), photo()}}, QString(), nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(item.previewWithSize(QSize(128, 128)));
}
BENCHMARK(BM_Thumbnail12MegapixelJPEG)->Unit(benchmark::kMillisecond);

void BM_FullDecode12MegapixelJPEG(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(PLImage::decodedFile(photo()));
}
BENCHMARK(BM_FullDecode12MegapixelJPEG)->Unit(benchmark::kMillisecond);

// The shipped catalog over an empty user folder, installed for the maps.
IXMCStorage& shippedCatalog()
{
    // The store is not deleted, so the installed pointer stays valid for the rest of the process,
    // whichever benchmark asks first.
    static IXMCStorage* store = [] {
        IXMCFolders folders = emptyFolders(QStringLiteral("shipped"));
        folders.shipped = BenchSupport::resourceFolder() + QStringLiteral("/mmc");
        auto* made = new IXMCStorage(folders);
        IXMCStoring::install(made);
        return made;
    }();
    return *store;
}

QByteArray mapPackage(bool pictures)
{
    QStringList ids;
    // Takes the ids of at most the first 20 images. This runs without pictures too, so the catalog
    // is installed for both variants of the map.
    for (const auto& item : shippedCatalog().allItems()) {
        if (item->isImage() && ids.size() < 20) ids += item->uniqueId();
    }
    auto document = std::make_shared<IXDocumentNode>();
    int count = 0;
    // 100 root branches with 99 children each give 100 + 9,900 = 10,000 branches.
    for (int root = 0; root < 100; ++root) {
        auto parent = std::make_shared<IXBranchNode>();
        parent->setTitle(QStringLiteral("Topic %1").arg(root));
        document->addRootBranch(parent);
        for (int child = 0; child < 99; ++child) {
            auto branch = std::make_shared<IXBranchNode>();
            branch->setTitle(QStringLiteral("Item %1").arg(child));
            parent->insertBranch(branch, -1);
            // The count advances for children only, and only when pictures are wanted, so 990 of
            // the 9,900 children get one. The tenth child takes ids index 1, the twentieth index
            // 2, and with 20 ids the two hundredth wraps round to index 0. The catalog must offer
            // at least one image, as the size of the list is the divisor.
            if (pictures && ++count % 10 == 0) {
                auto picture = std::make_shared<IXPictureNode>();
                picture->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationCatalog,
                                                                             ids.at(count / 10 % ids.size())));
                branch->setPicture(picture);
            }
        }
    }
    return document->zipData().value_or(QByteArray());
}

void BM_OpenMapOf10000Branches(benchmark::State& state)
{
    IXStartupServices::install();
    // The package is built once, ahead of the loop, so the timing starts with reading it.
    const QByteArray package = mapPackage(state.range(0) != 0);
    for (auto _ : state) {
        PLError error;
        IXDocumentOnlyController controller(IXDocumentNode::fromZipData(package, &error));
        // The context keeps to the controller made just before it; being declared later, it is
        // also destroyed first.
        IXLayoutContext context(&controller, controller.documentNode()->layoutForName(IXLayoutMindMapName).get());
        // Laying out directly gives the result at once, without turning the event loop for a
        // posted layout.
        context.performLayout();
        benchmark::DoNotOptimize(context.cellsBounds());
        // Invalidated while the controller and its document still exist, since both go at the end
        // of the iteration.
        context.invalidate();
    }
}
// The argument is the switch for pictures: 0 measures the plain map and 1 the same map with them,
// so the difference between the two rows is the cost of the pictures.
BENCHMARK(BM_OpenMapOf10000Branches)->ArgName("catalog_pictures")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInGuiApplication(argc, argv);
}
