#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

// What the PDF module (ideaflux-pdf.so, loaded by PLPdfDocument) gives the program: plain
// functions over a document it owns, so that the module takes nothing from the program and
// the program links nothing of the PDF library. The module's entry "ixPdfModuleFunctions"
// returns them.
struct PLPdfModuleFunctions {
    // A document with at least one page read from a copy of the data, else null.
    void* (*open)(const QByteArray& data);
    void (*close)(void* document);
    QSizeF (*firstPagePointSize)(void* document);
    QImage (*renderFirstPage)(void* document, QSize pixels);
};

using PLPdfModuleEntry = const PLPdfModuleFunctions* (*)();
