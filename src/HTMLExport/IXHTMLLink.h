#pragma once

#include "HTMLExport/IXLinkDef.h"

// The renderer of a link: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLLink : public IXLinkDef {
public:
    static constexpr const char* ClassName = "IXHTMLLink";
    IXHTMLLink() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
