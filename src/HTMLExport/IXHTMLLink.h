#pragma once

#include "HTMLExport/IXHTMLRendering.h"
#include "HTMLExport/IXLinkDef.h"

// The renderer of a link to a branch's page: inline styles, or a CSS class shared by a family
// of links (its rules made once); the text cut to the frame with the whole text as tooltip.
class IXHTMLLink : public IXLinkDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLLink";
    IXHTMLLink() = default;
    QString className() const override { return QLatin1String(ClassName); }

    // The class (a safe id) and no rules made yet.
    void usePredefinedStyle(const QString& styleId);
    void setLinkXGap(int xGap, int yGap)
    {
        m_xGap = xGap;
        m_yGap = yGap;
    }
    void setLeftMargin(int margin) { m_leftMargin = margin; }
    void setForceInline(bool forceInline) { m_forceInline = forceInline; }

    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override;

private:
    QString m_styleId;
    QString m_styleBlocks;
    int m_xGap = 0;
    int m_yGap = 0;
    int m_leftMargin = 0;
    bool m_forceInline = false;
};
