#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXTextDef.h"

// The renderer of a text: an absolutely placed block of its font and colour, the text cut to
// the item's width with an ellipsis. No CSS of its own.
class IXHTMLText : public IXTextDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLText";
    IXHTMLText() = default;
    QString className() const override { return QLatin1String(ClassName); }

    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override { return QString(); }

    // "left", "right" or "center" for the alignment 0, 2 or any other.
    static QString alignmentName(int alignment);
};
