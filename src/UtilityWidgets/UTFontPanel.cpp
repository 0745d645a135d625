#include "UtilityWidgets/UTFontPanel.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QFontInfo>
#include <QSignalBlocker>

namespace {

bool sameFace(const QFont& one, const QFont& other)
{
    return one.weight() == other.weight() && one.style() == other.style();
}

}  // namespace

UTFontPanel::UTFontPanel(QWidget* parent)
    : QFontDialog(parent)
    , m_shown(currentFont())
{
    // Connected before any other receiver, so that they find the pick measured.
    PLExceptionBoundary::connect(this, &QFontDialog::currentFontChanged, this, &UTFontPanel::fontPicked);
}

void UTFontPanel::setPanelFont(const QFont& font)
{
    // The lists hold installed families and their own face names: a stored family such as
    // "Arial" shows as the one drawn for it, with the face that draws it.
    const QFontInfo drawn(font);
    QFont shown = font;
    shown.setFamily(drawn.family());
    shown.setStyleName(drawn.styleName());
    {
        const QSignalBlocker blocker(this);
        setCurrentFont(shown);
    }
    m_shown = currentFont();
    m_changes = {};
}

void UTFontPanel::fontPicked(const QFont& font)
{
    Changes changes;
    // A new family brings the face of it nearest to the one shown: that is not a face picked.
    if (font.family() != m_shown.family())
        changes |= Family;
    else if (!sameFace(font, m_shown))
        changes |= Face;
    if (font.pointSizeF() != m_shown.pointSizeF()) changes |= Size;
    m_shown = font;
    m_changes = changes;
}

QFont UTFontPanel::convertFont(const QFont& font) const
{
    QFont converted = font;
    if (m_changes & Family) converted.setFamily(m_shown.family());
    if (m_changes & Face) {
        converted.setWeight(m_shown.weight());
        converted.setStyle(m_shown.style());
    }
    if (m_changes & Size) converted.setPointSizeF(m_shown.pointSizeF());
    // A face name would outweigh the weight and slant, and need not exist in another family.
    if (m_changes) converted.setStyleName(QString());
    return converted;
}
