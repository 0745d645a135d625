#pragma once

#include "HTMLExport/IXBarDef.h"

// The renderer of a bar of a page: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLBar : public IXBarDef {
public:
    static constexpr const char* ClassName = "IXHTMLBar";
    IXHTMLBar() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
