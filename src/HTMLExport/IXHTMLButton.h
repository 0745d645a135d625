#pragma once

#include "HTMLExport/IXButtonDef.h"
#include "HTMLExport/IXHTMLRendering.h"

#include <QImage>

// The renderer of a picture button: each state's picture stretched in three slices to the
// button's size with the caption in the state's colour, stored once per look (source, size,
// state, caption and colours), and a link whose picture follows the mouse.
class IXHTMLButton : public IXButtonDef, public IXHTMLRendering {
public:
    static constexpr const char* ClassName = "IXHTMLButton";
    IXHTMLButton() = default;
    QString className() const override { return QLatin1String(ClassName); }

    void usePredefinedStyle(const QString& styleId);
    void setButtonXGap(int xGap, int yGap)
    {
        m_xGap = xGap;
        m_yGap = yGap;
    }

    QString getHTMLAsString(IXHTMLExport& htmlExport) override;
    QString getStyleBlocksAsString() override;

    // The source drawn into width x height: caps of a quarter of its width each side, the
    // middle stretched; null for a null source or an empty size.
    static QImage stretched(const QImage& source, int width, int height);

private:
    // The state's picture (0 normal, 1 hovered, 2 pressed) with the caption; its address or empty.
    QString statePicture(IXHTMLExport& htmlExport, int state, const QString& caption);

    QString m_styleId;
    QString m_styleBlocks;
    int m_xGap = 0;
    int m_yGap = 0;
};
