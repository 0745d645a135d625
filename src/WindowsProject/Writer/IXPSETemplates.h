#pragma once

#include "Platform/Core/PLError.h"
#include "WindowsProject/Writer/IXPSEElement.h"

// The writer's two template documents in the XML form of an object stream, read once from the
// shipped resources ("pse_template.xml" for files embedded in the project file,
// "pse_template_2.xml" for files in folders) and kept for the life of the process. Callers
// work on copies.
class IXPSETemplates {
public:
    // The template's root element ("document"), or null with an error (logged as well) when
    // the resource cannot be read.
    static IXPSEElement templateDocument(bool withFolders, PLError* error);
    // Reads the XML form from bytes (no DTD, no entities).
    static IXPSEElement::Tree parse(QByteArrayView xml, QString* failure);
};
