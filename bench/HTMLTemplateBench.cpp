// Page templates: one loaded from its ".tdf" (the fuzz seed of every item kind), copied and laid
// out; and 100,000 distinct titles shortened to a bar's width with an ellipsis.
#include "HTMLExport/IXHTMLHelper.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "Platform/Text/PLFontSubstitutions.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray templateBytes()
{
    QFile file(QStringLiteral(IX_SOURCE_DIR "/fuzz/corpus/htmltemplate/attributes.tdf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_LoadCopyAndLayOutTemplate(benchmark::State& state)
{
    const QByteArray bytes = templateBytes();
    for (auto _ : state) {
        PLXMLDocument document = PLXMLDocument::fromData(bytes);
        const auto pom = IXPageDefinitionGenerator::makeObjectManager();
        const auto generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, *pom);
        if (!generator) {
            state.SkipWithError("the template does not load");
            break;
        }
        const auto copy = std::static_pointer_cast<IXPageDefinitionGenerator>(generator->copy());
        copy->page()->autoPositionChildItems();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_LoadCopyAndLayOutTemplate)->Unit(benchmark::kMillisecond);

void BM_ShortenDistinctTitles(benchmark::State& state)
{
    QStringList titles;
    for (int i = 0; i < 100'000; ++i)
        titles.append(QStringLiteral("Branch %1 of the exported map, with a title of some length").arg(i));
    const IXTemplateFont font;
    for (auto _ : state) {
        qsizetype kept = 0;
        for (const QString& title : std::as_const(titles))
            kept += IXHTMLHelper::getTextEllipsesForText(title, font, 150).size();
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(BM_ShortenDistinctTitles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // Text is measured with the application's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    PLFontSubstitutions::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
