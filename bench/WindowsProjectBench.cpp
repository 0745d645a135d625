// Reading a Windows project file: a generated object stream of 100,000 branches (the tree of
// make_large_map.py: one root, main branches each a tree of 10 branches per level), six objects
// a branch with six to nine properties each, parsed into storages and loaded into objects,
// bare and as a compressed container; and the refusal of a compression bomb.
// "peak_x_stream" is the resident memory the read added at its peak, over the stream's size.
// "WindowsProjectBench --write-corpus <folder>" writes the seeds of the fuzz target
// WindowsProjectFuzz (fuzz/corpus/windowsproject) instead.
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include "TestSupport/IXWinStreamBuilder.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using B = IXWinStreamBuilder;

// Appends one object record: label, GUID, and the properties already laid out.
void appendObject(QByteArray& out, const QByteArray& label, quint32 id, int propertyCount, const QByteArray& properties)
{
    out += B::counted(label);
    out += B::numberedGuid(id);
    out += B::u32(quint32(propertyCount));
    out += properties;
}

QByteArray property(const QByteArray& name, quint16 code, const QByteArray& value)
{
    return B::counted(name) + B::u16(code) + value;
}

// The stream, written straight into one buffer (a builder would hold every object twice).
QByteArray largeStream(int branches)
{
    QByteArray out = B::u32(0);
    quint32 objects = 0;
    int count = 0;
    const auto branch = [&](auto& self, int depth, quint32 parentNode) -> void {
        ++count;
        const quint32 node = ++objects;
        const quint32 container = ++objects, item = ++objects, text = ++objects, line = ++objects, shape = ++objects;
        const QByteArray owner = property("Owner", B::Binary, B::counted(B::numberedGuid(parentNode)));
        const QByteArray self_ = B::numberedGuid(node);
        const QByteArray colors = property("TextColor", B::Long, B::i32(0x202020))
            + property("BGColor", B::Long, B::i32(-1)) + property("Transparent", B::Bool, QByteArray(1, '\0'));
        const QByteArray rect = B::counted(B::i32(0) + B::i32(0) + B::i32(120) + B::i32(24));
        appendObject(out, "CNode", node, 7,
                     owner + property("ContainerNode", B::Binary, B::counted(B::numberedGuid(container)))
                         + property("Level", B::Long, B::i32(depth))
                         + property("Expanded", B::Bool, QByteArray(1, '\1')) + property("Priority", B::Long, B::i32(0))
                         + property("IncludeInExport", B::Bool, QByteArray(1, '\1'))
                         + property("Created", B::Int64, B::i64(1'200'000'000)));
        appendObject(out, "ContainerNode", container, 5,
                     property("Owner", B::Binary, B::counted(self_))
                         + property("ItemList", B::Binary, B::counted(B::numberedGuid(item)))
                         + property("Gap", B::Long, B::i32(4)) + property("ContainerRect", B::Binary, rect)
                         + property("Alignment", B::Long, B::i32(1)));
        appendObject(out, "CContainerItem", item, 4,
                     property("Owner", B::Binary, B::counted(self_))
                         + property("ObjectList", B::Binary,
                                    B::counted(B::numberedGuid(text) + B::numberedGuid(line) + B::numberedGuid(shape)))
                         + property("ItemRect", B::Binary, rect) + property("Visible", B::Bool, QByteArray(1, '\1')));
        appendObject(out, "CTextView", text, 9,
                     property("Owner", B::Binary, B::counted(self_))
                         + property("Text", B::String, B::textValue(QStringLiteral("Branch %1").arg(count)))
                         + property("Font", B::String, B::textValue(QStringLiteral("Arial\t10\t0"))) + colors
                         + property("ViewRect", B::Binary, rect) + property("Alignment", B::Long, B::i32(2))
                         + property("WordWrap", B::Bool, QByteArray(1, '\1')));
        appendObject(
            out, "CBranchView", line, 7,
            property("Owner", B::Binary, B::counted(self_)) + property("BranchColor", B::Long, B::i32(0x336699))
                + property("LineWidth", B::Double, B::f64(1.5)) + property("LineStyle", B::Long, B::i32(0))
                + property("ArrowStart", B::Bool, QByteArray(1, '\0'))
                + property("ArrowEnd", B::Bool, QByteArray(1, '\0')) + property("Curvature", B::Float, B::f32(0.5f)));
        appendObject(out, depth < 0 ? "MapStyle1RootNodeMM" : "CSubNode", shape, 7,
                     property("Owner", B::Binary, B::counted(self_)) + colors
                         + property("OffsetPnt", B::Binary, B::counted(B::i32(10) + B::i32(-4)))
                         + property("ShapeSize", B::Binary, B::counted(B::i32(120) + B::i32(24)))
                         + property("Shape", B::Long, B::i32(3)));
        if (depth < 4 && depth >= 0)
            for (int i = 0; i < 10 && count < branches; ++i) self(self, depth + 1, node);
    };
    branch(branch, -1, 0);
    const quint32 root = 1;
    while (count < branches) branch(branch, 0, root);
    const QByteArray total = B::u32(objects);
    std::memcpy(out.data(), total.constData(), 4);
    return out;
}

const QByteArray& stream()
{
    static const QByteArray bytes = largeStream(100'000);
    return bytes;
}

// Resident kilobytes now, or at the peak since the last reset.
qint64 statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
    return -1;
}

void read(benchmark::State& state, const QByteArray& bytes)
{
    qint64 objects = 0;
    for (auto _ : state) {
        PLError error;
        auto file = IXWINProjectFile::fromData(bytes, &error);
        if (!file)
            state.SkipWithError(qPrintable(error.userInfo().value(PLError::UnderlyingErrorKey).toString()));
        else
            objects = file->objectManager().size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["objects"] = double(objects);
    state.counters["stream_MB"] = double(stream().size()) / 1e6;
    // The peak of one more read, from the resident size before it (the hiwater mark is reset).
    std::ofstream("/proc/self/clear_refs") << "5";
    const qint64 before = statusKilobytes("VmRSS:");
    {
        auto file = IXWINProjectFile::fromData(bytes);
        benchmark::DoNotOptimize(file);
    }
    const qint64 peak = statusKilobytes("VmHWM:");
    if (before > 0 && peak > 0)
        state.counters["peak_x_stream"] = double(peak - before) * 1024 / double(stream().size());
}

void BM_ReadBareStream(benchmark::State& state)
{
    read(state, stream());
}
BENCHMARK(BM_ReadBareStream)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadCompressedContainer(benchmark::State& state)
{
    static const QByteArray container = B::container(B::dataSection(stream()));
    read(state, container);
}
BENCHMARK(BM_ReadCompressedContainer)->Unit(benchmark::kMillisecond)->Iterations(2);

// A container of 1 GiB of zeros deflated into 1 MB that declares all of it: the time to refuse
// it and the resident memory the refusal added at its peak ("peak_MB").
void BM_RefuseCompressionBomb(benchmark::State& state)
{
    static const QByteArray bomb = B::header(true, 1u << 30) + B::zerosBomb(1024);
    // The hiwater mark is reset once the bomb is made, so the peak is the refusals'.
    std::ofstream("/proc/self/clear_refs") << "5";
    const qint64 before = statusKilobytes("VmRSS:");
    for (auto _ : state) {
        PLError error;
        auto file = IXWINProjectFile::fromData(bomb, &error);
        if (file) state.SkipWithError("the bomb was read");
        benchmark::DoNotOptimize(file);
    }
    const qint64 peak = statusKilobytes("VmHWM:");
    if (before > 0 && peak > 0) state.counters["peak_MB"] = double(peak - before) / 1024;
    state.counters["file_MB"] = double(bomb.size()) / 1e6;
}
BENCHMARK(BM_RefuseCompressionBomb)->Unit(benchmark::kMillisecond)->Iterations(5);

// The fuzz target's seeds: small files of every form the reader takes, and a few it refuses.
int writeCorpus(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray g1 = B::guid(0x10), g2 = B::guid(0x20), g3 = B::guid(0x30);
    const QByteArray stream = B().object("CMMDocumentNode", g1)
                                  .references("NodeList", {g2, g3})
                                  .text("Title", QStringLiteral("Map"))
                                  .object("CNode", g2)
                                  .reference("Owner", g1)
                                  .longValue("Level", 1)
                                  .doubleValue("X", 2.5)
                                  .boolValue("Shown", 1)
                                  .floatValue("Zoom", 1.25f)
                                  .int64Value("Time", 1234567)
                                  .block("ViewRect", B::i32(1) + B::i32(2) + B::i32(3) + B::i32(4))
                                  .text("Note", QStringLiteral("w"), B::String2)
                                  .object("CFileHandle", g3)
                                  .reference("Owner", g2)
                                  .text("FilePath", QStringLiteral("$MMCDIR\\Pictures\\a.png"))
                                  .text("RelFilePath", QStringLiteral("Pictures\\a.png"))
                                  .block("FileStream", "bytes")
                                  .stream();
    const std::pair<const char*, QByteArray> seeds[] = {
        {"bare.ixp", stream},
        {"compressed.ixp", B::container(B::dataSection(stream))},
        {"stored.ixp", B::container(B::sections({{"Other", "x"}, {"IdeafluxData", stream}}), false)},
        {"empty.ixp", B::u32(0)},
        {"variant.ixp", B().object("C", g1).property("V", B::Variant, B::u32(0)).stream()},
    };
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0) return writeCorpus(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
