#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXLevelListDef.h"

// The renderer of a level list: its link items one after another, indented by level, each
// level with a CSS class of its own.
class IXHTMLLevelList : public IXLevelListDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLLevelList";
    IXHTMLLevelList() = default;
    QString className() const override { return QLatin1String(ClassName); }

    void usePredefinedStyle(const QString& styleId) { m_styleId = styleId; }
    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override { return m_styleBlocks; }

private:
    QString m_styleId;
    QString m_styleBlocks;
};
