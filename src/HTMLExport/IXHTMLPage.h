#pragma once

#include "HTMLExport/IXPageDef.h"

// The renderer of a page of the site: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLPage : public IXPageDef {
public:
    static constexpr const char* ClassName = "IXHTMLPage";
    IXHTMLPage() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
