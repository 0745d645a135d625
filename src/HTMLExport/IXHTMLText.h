#pragma once

#include "HTMLExport/IXTextDef.h"

// The renderer of a text: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLText : public IXTextDef {
public:
    static constexpr const char* ClassName = "IXHTMLText";
    IXHTMLText() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
