#pragma once

#include "Utilities/UTEmbeddedFiles.h"

#include <QHash>
#include <QString>

class IXDocumentNode;
class IXWINColorList;

// What the steps of one import share: the native document being built, the Windows
// document's colour list (indirect colours), its height (y is turned with it), the native
// time scale, where embedded files go, and the library's icon names by their upper case.
// Lives for one import; nothing of it is process-wide.
struct IXWINImportContext {
    IXDocumentNode* document = nullptr;
    const IXWINColorList* colorList = nullptr;
    // Height of the Windows document, when its document object has a size.
    double documentHeight = 0;
    bool hasDocumentSize = false;
    int timeScale = 0;
    UTEmbeddedFiles embeddedFiles {QString()};
    QHash<QString, QString> iconNames;
};
