// The Word import of a generated document of N headings (levels 1 to 5, each in the export's
// "brt" bookmark, two paragraphs under each; N = 10,000 is the reference size), and of our
// own export of a map of about 100,000 branches (one root, 10 main branches of 100
// sub-branches of 99 leaves), plain and with a note on every 10th branch and a comment on every
// 20th. Several sizes show the growth: doubling the input about doubles
// the time. The bytes are made before the timed runs; a run opens the package, parses it and
// builds the map.
#include "BenchSupport.h"
#include "LargeExportMap.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "Office/IXWordDocumentImporter.h"
#include "Office/IXWordExport.h"
#include "Office/IXWordExportOptions.h"
#include "Utilities/UTZipArchive.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Packs the given main part into a package of just two entries: the content types list, which
// declares "/word/document.xml" as the main document, and that part itself. No relationship, style
// or comment parts are added, so headings are known only by the style ids in the markup.
QByteArray packageOf(const QByteArray& documentXML)
{
    UTZipArchive archive;
    archive.setDataForFilePath(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
        "PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>",
        QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath(documentXML, QStringLiteral("word/document.xml"));
    return archive.getZipData();
}

// Builds the document as text, cycling the heading level with h % 5 + 1: headings 0 to 4 get
// levels 1 to 5 and heading 5 starts again at level 1. For N = 10,000 this makes 2,000 headings of
// each level and 20,000 body paragraphs.
QByteArray headingsDocument(int headings)
{
    QByteArray body;
    // A heading with its two paragraphs takes under 400 bytes at the sizes used here, so 600 each
    // lets the text grow without reallocating. The cast comes first so that the product is
    // computed in qsizetype and not in int.
    body.reserve(qsizetype(headings) * 600);
    int id = 0;
    for (int h = 0; h < headings; ++h) {
        const QByteArray level = QByteArray::number(h % 5 + 1);
        const QByteArray number = QByteArray::number(h);
        // Ids start at 1 while names use the heading's own number: heading 0 has the id 1 and the
        // name "brtB0". The start and end marks must carry the same id to form one bookmark.
        const QByteArray bookmark = QByteArray::number(++id);
        body += "<w:p><w:pPr><w:pStyle w:val=\"Heading" + level + "\"/></w:pPr><w:bookmarkStart w:id=\"" + bookmark
            + "\" w:name=\"brtB" + number + "\"/><w:r><w:t>Heading " + number + "</w:t></w:r><w:bookmarkEnd w:id=\""
            + bookmark + "\"/></w:p>";
        for (int p = 0; p < 2; ++p)
            body += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Paragraph " + QByteArray::number(p)
                + " under the heading, with some words.</w:t></w:r></w:p>";
    }
    return packageOf("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                     + body + "</w:body></w:document>");
}

// Builds the plain map and exports it with neither a map picture nor a progress callback, as both
// arguments are empty. One counter numbers all the levels depth first, so titles are unique: the
// first main branch is 1, its first sub-branch 2 and that one's first leaf 3. A failed export
// gives empty bytes and its error is dropped here.
QByteArray exportedMap(int leaves)
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Large map"));
    document->addRootBranch(root);
    int number = 0;
    for (int m = 0; m < 10; ++m) {
        auto main = std::make_shared<IXBranchNode>();
        main->setTitle(QStringLiteral("Branch %1").arg(++number));
        root->insertBranch(main, -1);
        for (int s = 0; s < 100; ++s) {
            auto sub = std::make_shared<IXBranchNode>();
            sub->setTitle(QStringLiteral("Branch %1").arg(++number));
            main->insertBranch(sub, -1);
            for (int l = 0; l < leaves; ++l) {
                auto leaf = std::make_shared<IXBranchNode>();
                leaf->setTitle(QStringLiteral("Branch %1").arg(++number));
                sub->insertBranch(leaf, -1);
            }
        }
    }
    PLError error;
    return IXWordExport::exportToWord(*document, root, IXWordExportOptions::wordExportOptions(), {}, {}, &error)
        .value_or(QByteArray());
}

// Times the import of ready bytes. The importer and the document are locals of the loop body, so
// freeing them counts in the time too. The value n only feeds the complexity fit and must grow
// with the input's size.
void importBytes(benchmark::State& state, const QByteArray& bytes, qint64 n)
{
    for (auto _ : state) {
        PLError error;
        const auto importer = IXWordDocumentImporter::importerWithWordXMLDocumentData(bytes, &error);
        // The one error object serves both steps: without an importer it holds the reason from
        // opening the package, otherwise the one from building the map.
        const auto document = importer ? importer->getMacDocumentNode(&error) : nullptr;
        if (!document) state.SkipWithError(qPrintable(error.failureReason()));
        benchmark::DoNotOptimize(document.get());
    }
    state.counters["docx_mb"] = double(bytes.size()) / (1 << 20);
    state.SetComplexityN(n);
}

// The argument is built before importBytes starts its loop, so generating the document is not
// timed. The fit counts headings, not paragraphs.
void BM_WordImportHeadings(benchmark::State& state)
{
    importBytes(state, headingsDocument(int(state.range(0))), state.range(0));
}
BENCHMARK(BM_WordImportHeadings)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The fit counts the branches below the root: 10 main, 1,000 sub-branches and 1,000 for each leaf
// of the argument. 99 leaves give 1010 + 99,000 = 100,010.
void BM_WordImportOurExport(benchmark::State& state)
{
    importBytes(state, exportedMap(int(state.range(0))), 1010 + 1000 * state.range(0));
}
BENCHMARK(BM_WordImportOurExport)->Arg(24)->Arg(49)->Arg(99)->Unit(benchmark::kMillisecond)->Complexity()->Iterations(1);

// Repeats the export call of exportedMap on the decorated map. Notes and comments grow in step
// with the branches, so the same branch count serves for the fit.
void BM_WordImportOurExportNotesAndComments(benchmark::State& state)
{
    std::shared_ptr<IXBranchNode> root;
    const auto document = LargeExportMap::buildMap(int(state.range(0)), true, &root);
    PLError error;
    const QByteArray bytes
        = IXWordExport::exportToWord(*document, root, IXWordExportOptions::wordExportOptions(), {}, {}, &error)
              .value_or(QByteArray());
    importBytes(state, bytes, 1010 + 1000 * state.range(0));
}
BENCHMARK(BM_WordImportOurExportNotesAndComments)
    ->Arg(49)
    ->Arg(99)
    ->Unit(benchmark::kMillisecond)
    ->Complexity()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runInApplication<QGuiApplication>(argc, argv);
}
