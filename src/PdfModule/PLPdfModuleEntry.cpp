// The PDF module: reads and draws PDF pictures with Qt's PDF library, which the program loads
// with this module on first use (PLPdfDocument) rather than at every start.
#include "Platform/Drawing/PLPdfModuleFunctions.h"

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>

#include <memory>

namespace {

// The document reads its bytes lazily: they stay with it.
struct PdfModuleDocument {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument pdf;
};

void* openPdfDocument(const QByteArray& data)
{
    auto document = std::make_unique<PdfModuleDocument>();
    document->bytes = data;
    document->buffer.setBuffer(&document->bytes);
    document->buffer.open(QIODevice::ReadOnly);
    document->pdf.load(&document->buffer);
    if (document->pdf.status() != QPdfDocument::Status::Ready || document->pdf.pageCount() < 1) return nullptr;
    return document.release();
}

void closePdfDocument(void* document)
{
    delete static_cast<PdfModuleDocument*>(document);
}

QSizeF pdfFirstPagePointSize(void* document)
{
    return static_cast<PdfModuleDocument*>(document)->pdf.pagePointSize(0);
}

QImage renderPdfFirstPage(void* document, QSize pixels)
{
    return static_cast<PdfModuleDocument*>(document)->pdf.render(0, pixels);
}

}  // namespace

extern "C" Q_DECL_EXPORT const PLPdfModuleFunctions* ixPdfModuleFunctions()
{
    static const PLPdfModuleFunctions functions{openPdfDocument, closePdfDocument, pdfFirstPagePointSize,
                                                renderPdfFirstPage};
    return &functions;
}
