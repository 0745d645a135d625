/*
 * Keeps a node's title and its appearance as loaded from storage, and serves as the base of the
 * note box. Text, font and colours can be read from outside, while the wrapping and format values
 * have no accessor here.
 */
#pragma once

#include "Platform/Text/PLFont.h"
#include "WindowsProject/Model/IXWINColorStruct.h"
#include "WindowsProject/Model/IXWINNodeView.h"

#include <QString>
#include <optional>

// The title of a Windows node: text, font, colours (literal or from the colour list) and
// wrapping.
class IXWINTextView : public IXWINNodeView {
public:
    QString className() const override { return QStringLiteral("IXWINTextView"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const QString& text() const { return m_text; }
    const std::optional<PLFont>& font() const { return m_font; }
    const IXWINColorStruct& bgColor() const { return m_bgColor; }
    const IXWINColorStruct& textColor() const { return m_textColor; }

private:
    QString m_text;
    // Empty until a load finds a usable font, so readers must test it.
    std::optional<PLFont> m_font;
    IXWINColorStruct m_bgColor;
    IXWINColorStruct m_textColor;
    bool m_doWordWrap = false;
    qint32 m_maxWidthBeforeWrap = 0;
    // Stored under the name "Align".
    qint32 m_stringFormat = 0;
};
