#pragma once

#include "Platform/Text/PLFont.h"

#include <QString>

#include <optional>

// The font texts of the Windows edition's model: family, size in whole points and style flags
// (bit 0 bold, bit 1 italic), separated by tabs.
// No caller yet: opening Windows project files as maps reads them.
class IXFontInfo {
public:
    // The font of such a text; nothing for fewer than three fields or a family that is not
    // installed (nor has a substitute). Numbers are read as their leading digits.
    static std::optional<PLFont> fontWithStringFontInfo(const QString& text);
};
