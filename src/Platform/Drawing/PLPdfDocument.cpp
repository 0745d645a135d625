/*
 * Reads PDFs through a separately loaded module, reached by a table of functions. The first open
 * loads the module, and each document then passes its opaque handle back to that table until the
 * destructor closes it.
 */
#include "Platform/Drawing/PLPdfDocument.h"

#include "Platform/Core/PLLog.h"
#include "Platform/Drawing/PLPdfModuleFunctions.h"
#include "Platform/System/PLLoadedModule.h"

#include <QString>

namespace {

struct PdfModuleLoad {
    const PLPdfModuleFunctions* functions = nullptr;
    QString failure;
};

PdfModuleLoad loadPdfModule()
{
    PdfModuleLoad load;
    const auto entry = reinterpret_cast<PLPdfModuleEntry>(PLLoadedModule::entry(
        QStringLiteral("ideaflux-pdf.so"), "ixPdfModuleFunctions", PLLoadedModule::defaultFolders(), &load.failure));
    // Without an entry point the table stays null and failure holds what the loader reported.
    load.functions = entry ? entry() : nullptr;
    return load;
}

const PdfModuleLoad& pdfModule()
{
    // Initialised once, even with several threads calling. A failed load is kept too, so it is not
    // tried again while the program runs.
    static const PdfModuleLoad load = loadPdfModule();
    return load;
}

}  // namespace

std::unique_ptr<PLPdfDocument> PLPdfDocument::open(const QByteArray& data)
{
    const PdfModuleLoad& load = pdfModule();
    if (!load.functions) {
        PLLog::writeOnce(QStringLiteral("PDF pictures cannot be read: %1").arg(load.failure));
        return nullptr;
    }
    void* document = load.functions->open(data);
    if (!document) return nullptr;
    return std::unique_ptr<PLPdfDocument>(new PLPdfDocument(*load.functions, document));
}

PLPdfDocument::PLPdfDocument(const PLPdfModuleFunctions& module, void* document)
    : m_module(module)
    , m_document(document)
{
}

PLPdfDocument::~PLPdfDocument()
{
    // Needs no null check, since open creates an object only for a non-null handle.
    m_module.close(m_document);
}

QSizeF PLPdfDocument::firstPagePointSize() const
{
    return m_module.firstPagePointSize(m_document);
}

QImage PLPdfDocument::renderFirstPage(QSize pixels) const
{
    return m_module.renderFirstPage(m_document, pixels);
}
