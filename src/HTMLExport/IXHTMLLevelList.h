#pragma once

#include "HTMLExport/IXLevelListDef.h"

// The renderer of a level list: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLLevelList : public IXLevelListDef {
public:
    static constexpr const char* ClassName = "IXHTMLLevelList";
    IXHTMLLevelList() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
