// Page templates: one loaded from its ".tdf" (the fuzz seed of every item kind), copied and laid
// out; 100,000 distinct titles shortened to a bar's width with an ellipsis; and a note of 1 MB
// of styled paragraphs, links and a table written as HTML.
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "Platform/Text/PLFontSubstitutions.h"
#include "Platform/Text/PLParagraphStyle.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// The path is built from IX_SOURCE_DIR, fixed at compile time, so the working directory does not
// matter. A file that cannot be opened gives an empty array and no error here; the caller's check
// of the generator comes later.
QByteArray templateBytes()
{
    QFile file(QStringLiteral(IX_SOURCE_DIR "/fuzz/corpus/htmltemplate/attributes.tdf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_LoadCopyAndLayOutTemplate(benchmark::State& state)
{
    // Read once before the loop, so disk time stays out of the measurement while parsing is timed
    // in every pass.
    const QByteArray bytes = templateBytes();
    for (auto _ : state) {
        PLXMLDocument document = PLXMLDocument::fromData(bytes);
        const auto pom = IXPageDefinitionGenerator::makeObjectManager();
        const auto generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, *pom);
        // SkipWithError does not leave the loop by itself: the break keeps the null generator from
        // being dereferenced below.
        if (!generator) {
            state.SkipWithError("the template does not load");
            break;
        }
        // The copy comes back as a base type; the static cast has no run-time check and relies on
        // a generator copying to its own type.
        const auto copy = std::static_pointer_cast<IXPageDefinitionGenerator>(generator->copy());
        copy->page()->autoPositionChildItems();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_LoadCopyAndLayOutTemplate)->Unit(benchmark::kMillisecond);

void BM_ShortenDistinctTitles(benchmark::State& state)
{
    QStringList titles;
    // The number makes each title different, so no result can be reused from an earlier title.
    for (int i = 0; i < 100'000; ++i)
        titles.append(QStringLiteral("Branch %1 of the exported map, with a title of some length").arg(i));
    const IXTemplateFont font;
    for (auto _ : state) {
        qsizetype kept = 0;
        // Summing the lengths uses every shortened title, so the calls cannot be optimised away.
        for (const QString& title : std::as_const(titles))
            kept += IXHTMLHelper::getTextEllipsesForText(title, font, 150).size();
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_ShortenDistinctTitles)->Unit(benchmark::kMillisecond)->Iterations(1);

// About 1 MB of text: paragraphs of plain, bold, coloured and linked runs, and a table of
// 200 rows every 500 paragraphs.
PLAttributedString largeNote()
{
    PLAttributedString note;
    PLTextAttributes plain;
    plain.font = PLFont(QStringLiteral("Helvetica"), 12);
    PLTextAttributes bold = plain;
    bold.font->bold = true;
    PLTextAttributes coloured = plain;
    coloured.foregroundColor = QColor(200, 30, 30);
    PLTextAttributes link = plain;
    link.link = QStringLiteral("https://example.com/page");
    // One table object serves every group of rows, and row numbers start again at 0 in each group.
    const auto table = PLTextTable::make(2);
    // The length is tested only between rounds, so the note can pass 1,000,000 characters by up to
    // one paragraph or one whole table.
    for (int paragraph = 0; note.length() < 1'000'000; ++paragraph) {
        // Paragraphs 499, 999 and so on are replaced by 200 x 2 = 400 cells, each ending in its
        // own line break.
        if (paragraph % 500 == 499) {
            for (int row = 0; row < 200; ++row)
                for (int column = 0; column < 2; ++column) {
                    PLTextTableBlock block;
                    block.table = table;
                    block.row = row;
                    block.column = column;
                    PLTextAttributes cell = plain;
                    // The style is set on a copy of plain, so the text after the table carries no
                    // table block.
                    cell.paragraphStyle = PLParagraphStyle();
                    cell.paragraphStyle->textBlocks = {block};
                    note.append(QStringLiteral("Cell %1, %2 & more\n").arg(row).arg(column), cell);
                }
            continue;
        }
        note.append(QStringLiteral("Paragraph %1 holds plain words, ").arg(paragraph), plain);
        note.append(QStringLiteral("bold words, "), bold);
        // The angle brackets, like the ampersand in the cells, are characters HTML has to escape.
        note.append(QStringLiteral("coloured <words>, "), coloured);
        note.append(QStringLiteral("and a link"), link);
        note.append(QStringLiteral(" before its end.\n"), plain);
    }
    return note;
}

void BM_NoteToHTML(benchmark::State& state)
{
    const PLAttributedString note = largeNote();
    for (auto _ : state) {
        const QString html = IXHTMLHelper::htmlString(note, false, true);
        benchmark::DoNotOptimize(html.size());
    }
    state.counters["characters"] = note.length();
}
BENCHMARK(BM_NoteToHTML)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Text is measured with the application's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created after the platform is chosen, which Qt reads at construction, and before the
    // benchmark library parses what Qt leaves of the arguments.
    QGuiApplication application(argc, argv);
    PLFontSubstitutions::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
