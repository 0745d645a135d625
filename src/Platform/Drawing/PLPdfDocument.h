#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <memory>

class QByteArray;
struct PLPdfModuleFunctions;

// The first page of a PDF document (a PDF picture), read and drawn by the PDF module
// (ideaflux-pdf.so, found by PLLoadedModule). The module, and Qt's PDF library with what it
// stands on, is loaded when the first PDF is opened, not at every start. Any thread; one
// document is used by one thread at a time.
class PLPdfDocument {
public:
    // Null when the data holds no readable document with a page, or the module cannot be
    // loaded (written to the log once).
    static std::unique_ptr<PLPdfDocument> open(const QByteArray& data);

    ~PLPdfDocument();
    PLPdfDocument(const PLPdfDocument&) = delete;
    PLPdfDocument& operator=(const PLPdfDocument&) = delete;

    QSizeF firstPagePointSize() const;
    // The page drawn over transparency at this size.
    QImage renderFirstPage(QSize pixels) const;

private:
    PLPdfDocument(const PLPdfModuleFunctions& module, void* document);

    const PLPdfModuleFunctions& m_module;
    void* m_document;
};
