/*
 * Converts the stored family, size and weight into values that CSS and Qt accept.
 */
#include "HTMLExport/IXTemplateFont.h"

#include "Platform/Text/PLFontSubstitutions.h"
#include "Utilities/UTFontWeights.h"

#include <QFont>

#include <algorithm>

int IXTemplateFont::cssWeight() const
{
    return std::clamp(UTFontWeights::windowsFontWieghtFromMac(weight), 100, 900);
}

QFont IXTemplateFont::toQFont() const
{
    QFont font(PLFontSubstitutions::availableFamily(family));
    // Qt requires a point size above zero, so 0 becomes 1.
    font.setPointSize(std::max(1, pointSize));
    font.setWeight(QFont::Weight(cssWeight()));
    font.setItalic(italic);
    return font;
}
