#pragma once

#include "HTMLExport/IXContentAreaDef.h"

// The renderer of the content area of a page: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLContentArea : public IXContentAreaDef {
public:
    static constexpr const char* ClassName = "IXHTMLContentArea";
    IXHTMLContentArea() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
