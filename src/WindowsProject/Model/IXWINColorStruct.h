#pragma once

#include "Platform/Drawing/PLColor.h"

#include <QtGlobal>

#include <optional>

class IXWINColorList;

// A colour of a Windows view: literal, or (style set) the entry of the document's colour list
// under an identifier, which the import looks up once the whole file is read.
struct IXWINColorStruct {
    bool style = false;
    quint32 colorID = 0;
    std::optional<PLColor> color;

    // The literal colour, else the list's entry (nothing without a list or an entry).
    std::optional<PLColor> resolved(const IXWINColorList* list) const;
};
