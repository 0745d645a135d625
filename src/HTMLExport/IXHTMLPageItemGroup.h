#pragma once

#include "HTMLExport/IXPageItemGroupDef.h"

// The renderer of a group of links or buttons: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLPageItemGroup : public IXPageItemGroupDef {
public:
    static constexpr const char* ClassName = "IXHTMLPageItemGroup";
    IXHTMLPageItemGroup() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
