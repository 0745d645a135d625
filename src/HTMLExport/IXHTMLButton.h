#pragma once

#include "HTMLExport/IXButtonDef.h"

// The renderer of a picture button: the object a template's label makes, so that a loaded template can
// be written as HTML. Its writing comes with the site export.
class IXHTMLButton : public IXButtonDef {
public:
    static constexpr const char* ClassName = "IXHTMLButton";
    IXHTMLButton() = default;
    QString className() const override { return QLatin1String(ClassName); }
};
