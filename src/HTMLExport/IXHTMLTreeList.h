#pragma once

#include "HTMLExport/IXTreeListDef.h"

// The renderer of a tree list: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLTreeList : public IXTreeListDef {
public:
    static constexpr const char* ClassName = "IXHTMLTreeList";
    IXHTMLTreeList() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
