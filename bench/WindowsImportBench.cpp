// Importing a Windows project file as a native document: a generated stream of 100,000
// branches (one root, then ten children a branch, breadth first), each a node with its title
// view (text, font, indirect colours), container cell, shape and branch line, a colour list
// and a style group of four levels: the bytes to the document node, bare stream. Counters:
// "peak_rss_mb", the process's peak resident size after the run.
// The same map written back as a project file, read back, and scanned by the timeline fix-up.
// "WindowsImportBench --write-ixp <file> [branches]" writes that map as a compressed
// container instead, for the first frame of the editor ("IX_STARTUP_TRACE=1 ideaflux <file>");
// "--write-project <file> [branches | project.ixp [folders]]" writes the stream the project-file
// writer makes of that map or of an opened project (to compare the writer's output before and
// after a change); "--write-ixd <file> [branches | project.ixp]" writes the map the import makes
// as a package (to compare the import's result before and after a change, part by part).
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXLayoutNode.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "WindowsProject/Import/IXPSETimelineSettings.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/PackAndGo/IXPackAndGoConverter.h"
#include "WindowsProject/Writer/IXPSEWriter.h"

#include "BenchSupport.h"
#include "TestSupport/IXWinStreamBuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <cstring>
#include <string>

namespace {

using B = IXWinStreamBuilder;

struct Writer {
    QByteArray out = B::u32(0);
    quint32 objects = 0;
    quint32 count = 0;
    quint32 next() { return ++objects; }
    // An object record: label, GUID, the properties already laid out.
    void add(const QByteArray& label, quint32 id, const QList<QByteArray>& properties)
    {
        ++count;
        out += B::counted(label) + B::numberedGuid(id) + B::u32(quint32(properties.size()));
        for (const QByteArray& p : properties) out += p;
    }
    static QByteArray prop(const QByteArray& name, quint16 code, const QByteArray& value)
    {
        return B::counted(name) + B::u16(code) + value;
    }
    static QByteArray ref(const QByteArray& name, quint32 id)
    {
        return prop(name, B::Binary, B::counted(B::numberedGuid(id)));
    }
    static QByteArray refs(const QByteArray& name, const QList<quint32>& ids)
    {
        QByteArray bytes;
        for (quint32 id : ids) bytes += B::numberedGuid(id);
        return prop(name, B::Binary, B::counted(bytes));
    }
    static QByteArray longValue(const QByteArray& name, qint32 value) { return prop(name, B::Long, B::i32(value)); }
    static QByteArray text(const QByteArray& name, const QString& value)
    {
        return prop(name, B::String, B::textValue(value));
    }
};

QByteArray largeMap(int branches)
{
    Writer w;
    const quint32 colours = w.next();
    w.add("CColorList", colours,
          {Writer::longValue("ColorCount", 2), Writer::text("ColorIDs", QStringLiteral("2*6*")),
           Writer::text("name_2", QStringLiteral("Branch Color")), Writer::longValue("color_2", qint32(0xFF3060A0)),
           Writer::text("name_6", QStringLiteral("Text Color")), Writer::longValue("color_6", qint32(0xFF202020))});
    QList<quint32> levels;
    for (int level = 0; level < 4; ++level) {
        const quint32 shape = w.next(), width = w.next(), map = w.next();
        w.add("CNamedProperty", shape,
              {Writer::text("PropertyName", QStringLiteral("BranchShape")),
               Writer::longValue("Value", level == 0 ? 4 : 1)});
        w.add("CNamedProperty", width,
              {Writer::text("PropertyName", QStringLiteral("BranchLineWidth")), Writer::longValue("Value", 4 - level)});
        w.add("CPropertyMap", map, {Writer::refs("Properties", {shape, width})});
        levels << map;
    }
    const quint32 styles = w.next();
    w.add("CStyleGroup", styles, {Writer::refs("LevelStyles", levels)});

    // Ids: each branch takes 6 in a row, so children's ids are known before they are written.
    const quint32 first = w.objects + 1;
    const auto nodeId = [first](int index) { return first + quint32(index) * 6; };
    w.objects += quint32(branches) * 6;
    for (int index = 0; index < branches; ++index) {
        const quint32 node = nodeId(index), cell = node + 1, item = node + 2, text = node + 3, line = node + 4,
                      shape = node + 5;
        QList<quint32> subs;
        for (int child = index * 10 + 1; child <= index * 10 + 10 && child < branches; ++child) subs << nodeId(child);
        const qint32 x = (index % 1000) * 130, y = (index / 1000) * 30;
        w.add("CNode", node,
              {Writer::refs("ObjectListBin", {cell}), Writer::refs("SubnodesBin", subs),
               Writer::prop("BoundingRect", B::Binary,
                            B::counted(B::i32(x) + B::i32(y) + B::i32(x + 120) + B::i32(y + 24))),
               Writer::ref("BaseView", shape), Writer::ref("BranchView", line),
               Writer::prop("IncludeInExport", B::Bool, QByteArray(1, '\1'))});
        w.add("CContainerItem", cell, {Writer::refs("ObjectListBin", {item})});
        w.add("CItemObject", item, {Writer::ref("ContainedObject", text)});
        w.add("CTextView", text,
              {Writer::text("Text", QStringLiteral("Branch %1").arg(index)),
               Writer::text("FontInfo", QStringLiteral("Helvetica\t12\t%1").arg(index == 0 ? 1 : 0)),
               Writer::longValue("TextColorID", 6), Writer::longValue("BGColorValue", qint32(0xFFFFFFFF))});
        w.add("CMMVLineBranch", line, {Writer::longValue("BranchColorID", 2)});
        if (index == 0)
            w.add("MapStyle1RootNodeMM", shape, {Writer::longValue("BGColorValue", qint32(0xFFE0E8F0))});
        else
            w.add("CMMVSubNode", shape, {Writer::longValue("LineWidth", 2)});
    }
    const quint32 documentNode = w.next(), document = w.next();
    w.add("CMMDocumentNode", documentNode,
          {Writer::refs("SubnodesBin", {nodeId(0)}), Writer::ref("ColorList", colours), Writer::ref("Style", styles),
           Writer::longValue("DocBGColor", qint32(0xFFFFFFFF))});
    w.add("CMindMapDoc", document,
          {Writer::ref("DocumentNode", documentNode),
           Writer::prop("DocumentSize", B::Binary, B::counted(B::i32(130000) + B::i32(3000)))});
    const QByteArray count = B::u32(w.count);
    std::memcpy(w.out.data(), count.constData(), 4);
    return w.out;
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_ImportToDocumentNode(benchmark::State& state)
{
    const QByteArray stream = largeMap(int(state.range(0)));
    for (auto _ : state) {
        PLError error;
        std::shared_ptr<IXDocumentNode> document
            = IXDocumentReading::documentNodeFromData(stream, IXDocumentTypes::WindowsProject, QString(), &error);
        if (!document) state.SkipWithError(qPrintable(error.userInfo().value(PLError::UnderlyingErrorKey).toString()));
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["stream_mb"] = double(stream.size()) / (1 << 20);
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
}
BENCHMARK(BM_ImportToDocumentNode)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same map written as a Windows project file through the writer (laid out as the Windows
// edition lays it out), read back, and scanned by the timeline fix-up that runs at every open.
// Counters: "stream_mb" (the written stream), "peak_rss_mb" and "rss_above_document_mb" (the
// peak resident size above what the open document took).
struct WrittenMap {
    std::shared_ptr<IXDocumentNode> document;
    QByteArray written;
    double documentRss = 0;
};

WrittenMap& writtenMap(int branches)
{
    static std::map<int, WrittenMap> maps;
    WrittenMap& map = maps[branches];
    if (!map.document) {
        PLError error;
        map.document = IXDocumentReading::documentNodeFromData(largeMap(branches), IXDocumentTypes::WindowsProject,
                                                               QString(), &error);
        map.documentRss = peakResidentMegabytes();
    }
    return map;
}

std::optional<QByteArray> writeProject(const std::shared_ptr<IXDocumentNode>& document, PLError* error,
                                       QVariantMap* folders = nullptr)
{
    IXDocumentOnlyController controller(document);
    IXLayoutContext context(&controller, document->layoutForName(IXLayoutMindMapName).get());
    std::optional<QByteArray> bytes = IXPSEWriter::pseData(&context, folders, error);
    context.invalidate();
    return bytes;
}

void BM_WriteProjectFile(benchmark::State& state)
{
    WrittenMap& map = writtenMap(int(state.range(0)));
    if (!map.document) return state.SkipWithError("the map did not open");
    for (auto _ : state) {
        PLError error;
        std::optional<QByteArray> bytes = writeProject(map.document, &error);
        if (!bytes) return state.SkipWithError(qPrintable(error.failureReason()));
        map.written = std::move(*bytes);
    }
    state.counters["stream_mb"] = double(map.written.size()) / (1 << 20);
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    state.counters["rss_above_document_mb"] = peakResidentMegabytes() - map.documentRss;
}
BENCHMARK(BM_WriteProjectFile)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadBackWrittenProjectFile(benchmark::State& state)
{
    WrittenMap& map = writtenMap(int(state.range(0)));
    if (map.written.isEmpty()) return state.SkipWithError("run BM_WriteProjectFile first");
    for (auto _ : state) {
        PLError error;
        std::shared_ptr<IXDocumentNode> document = IXDocumentReading::documentNodeFromData(
            map.written, IXDocumentTypes::WindowsProject, QString(), &error);
        if (!document) return state.SkipWithError(qPrintable(error.userInfo().value(PLError::UnderlyingErrorKey).toString()));
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadBackWrittenProjectFile)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TimelineFixUp(benchmark::State& state)
{
    WrittenMap& map = writtenMap(int(state.range(0)));
    if (map.written.isEmpty()) return state.SkipWithError("run BM_WriteProjectFile first");
    // No timeline object: the scan reads the whole stream, its worst case.
    const QByteArray contained = B::container(B::dataSection(map.written));
    for (auto _ : state) benchmark::DoNotOptimize(IXPSETimelineSettings::read(contained));
}
BENCHMARK(BM_TimelineFixUp)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Pack-and-go of the opened map into a temporary folder: the map's package, the project file,
// the folders and the zip tool. Counters: the steps' times ("<step>_ms"), the longest wait
// within each step between two reports ("<step>_longest_ms": the longest the panel waits for a
// chance to repaint and cancel) and the archive's size.
void BM_PackAndGo(benchmark::State& state)
{
    WrittenMap& map = writtenMap(int(state.range(0)));
    if (!map.document) return state.SkipWithError("the map did not open");
    QTemporaryDir folder;
    QElapsedTimer clock;
    QString lastLabel;
    QMap<QString, double> steps, longest;
    const UTProgress progress = [&](const QString& label, double) {
        if (!lastLabel.isEmpty()) {
            const double waited = double(clock.nsecsElapsed()) / 1e6;
            steps[lastLabel] += waited;
            longest[lastLabel] = std::max(longest.value(lastLabel), waited);
        }
        lastLabel = label.startsWith(QLatin1String("Copying")) ? QStringLiteral("Copying") : label;
        clock.restart();
        return true;
    };
    for (auto _ : state) {
        IXDocumentOnlyController controller(map.document);
        IXLayoutContext context(&controller, map.document->layoutForName(IXLayoutMindMapName).get());
        PLError error;
        clock.start();
        const bool done = IXPackAndGoConverter::savePackAndGoFile(*map.document, folder.filePath(QStringLiteral("Big.zip")),
                                                                  &context, progress, &error);
        context.invalidate();
        if (!done) return state.SkipWithError(qPrintable(error.localizedDescription()));
    }
    for (auto it = steps.cbegin(); it != steps.cend(); ++it) {
        QString name = it.key().toLower();
        name.replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_"));
        state.counters[(name + QStringLiteral("_ms")).toStdString()] = it.value();
        state.counters[(name + QStringLiteral("_longest_ms")).toStdString()] = longest.value(it.key());
    }
    state.counters["archive_mb"] = double(QFileInfo(folder.filePath(QStringLiteral("Big.zip"))).size()) / (1 << 20);
}
BENCHMARK(BM_PackAndGo)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--write-ixp") == 0) {
        const int branches = argc >= 4 ? std::atoi(argv[3]) : 100000;
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = B::container(B::dataSection(largeMap(branches)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
        std::printf("%s: %d branches, %lld bytes\n", argv[2], branches, static_cast<long long>(bytes.size()));
        return 0;
    }
    if (argc >= 3 && (std::strcmp(argv[1], "--write-project") == 0 || std::strcmp(argv[1], "--write-ixd") == 0)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        int one = 1;
        QGuiApplication application(one, argv);
        PLFontSubstitutions::install();
        BenchSupport::useSourceResources();
        IXStartupServices::install();
        IXWINDocumentImporter::install();
        PLError error;
        // A project file given instead of a number of branches is opened and written back;
        // "folders" writes it as pack-and-go does, its files registered in folders.
        std::shared_ptr<IXDocumentNode> document;
        QFile input(argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
        if (input.exists() && input.open(QIODevice::ReadOnly))
            document = IXDocumentReading::documentNodeFromData(input.readAll(), IXDocumentTypes::WindowsProject,
                                                               QString(), &error);
        else
            document = writtenMap(argc >= 4 ? std::atoi(argv[3]) : 100000).document;
        if (!document) return 1;
        if (std::strcmp(argv[1], "--write-ixd") == 0) {
            const std::optional<QByteArray> package = document->zipData(&error);
            QFile file(QString::fromLocal8Bit(argv[2]));
            if (!package || !file.open(QIODevice::WriteOnly) || file.write(*package) != package->size()) return 1;
            std::printf("%s: %lld bytes\n", argv[2], static_cast<long long>(package->size()));
            return 0;
        }
        QVariantMap folders;
        const bool withFolders = argc >= 5 && std::strcmp(argv[4], "folders") == 0;
        const std::optional<QByteArray> bytes = writeProject(document, &error, withFolders ? &folders : nullptr);
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) return 1;
        std::printf("%s: %lld bytes, %lld folder entries\n", argv[2], static_cast<long long>(bytes->size()),
                    static_cast<long long>(folders.size()));
        return 0;
    }
    return BenchSupport::runInApplication<QGuiApplication>(
        argc, argv,
        [] {
            IXStartupServices::install();
            IXWINDocumentImporter::install();
        },
        [] {});
}
