// Reads arbitrary bytes as a page template (".tdf"), then lays it out, copies it, reads every
// option of it and saves it: nothing may crash, hang or assert, and a refusal carries its
// reason. Seeds: fuzz/corpus/htmltemplate (a template of each layout type and hostile ones:
// cycles, self-references, a doubling chain, many references to one element, missing owners,
// huge counts, frames and fonts). Options: -detect_leaks=0 (the font caches that measuring
// titles and drawing button previews fill outlive single inputs; the sanitized tests check leaks).
#include "FuzzSupport.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "Platform/Core/PLLog.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);  // the button preview measures with fonts
    PLLog::setSink([](const QString&) {});             // refused options are logged
    FuzzSupport::useSourceResources();                 // the shipped button styles
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PLXMLDocument document
        = PLXMLDocument::fromData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isNull()) return 0;
    const auto pom = IXPageDefinitionGenerator::makeObjectManager();
    PLError error;
    const auto generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, *pom, &error);
    if (!generator) {
        if (error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty()) {
            std::fprintf(stderr, "a refusal without its reason\n");
            __builtin_trap();
        }
        return 0;
    }
    generator->determineTemplateType();
    if (const auto page = generator->page()) page->autoPositionChildItems();
    const auto copy = std::static_pointer_cast<IXPageDefinitionGenerator>(generator->copy());
    IXHTMLTemplateOptions options(copy);
    for (const QString& key : IXHTMLTemplateOptions::keys()) options.valueForKey(key);
    generator->saveToXMLDocument().xmlData();
    return 0;
}
