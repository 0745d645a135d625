#pragma once

#include "HTMLExport/IXBarDef.h"
#include "HTMLExport/IXHTMLRendering.h"

// The renderer of a bar of a page: a title over a group of links, a tree list or a level
// list, or an empty band of the bar's colour or picture. The export fills the bar's generated
// items per page and clears them after it (clearGeneratedItems); the template items stay.
class IXHTMLBar : public IXBarDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLBar";
    IXHTMLBar() = default;
    QString className() const override { return QLatin1String(ClassName); }

    void setLeftBar(bool leftBar) { m_leftBar = leftBar; }
    bool isLeftBar() const { return m_leftBar; }
    int width() const { return int(frame().width()); }
    int height() const { return int(frame().height()); }
    int minHeight() const { return m_minHeight; }
    void setMinHeight(int height) { m_minHeight = height; }
    // Places the children, then raises the bar to its minimum height.
    void autoPositionChildItems() override;
    void clearGeneratedItems();

    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override { return m_styleBlocks; }

private:
    QString backgroundPicture(IXHTMLExport& htmlExport);

    bool m_leftBar = false;
    int m_minHeight = 0;
    QString m_styleBlocks;
};
