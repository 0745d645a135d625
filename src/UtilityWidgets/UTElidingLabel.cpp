/*
 * Paints the label by cutting its text to the contents width and comparing: an uncut text is left
 * to QLabel, a cut one is drawn here with the label's own frame, alignment and palette.
 */
#include "UtilityWidgets/UTElidingLabel.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

UTElidingLabel::UTElidingLabel(QWidget* parent)
    : QLabel(parent)
{
}

QString UTElidingLabel::shownText() const
{
    // Margins wider than the label make the contents width negative, so it is held at 0.
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width()));
}

bool UTElidingLabel::isElided() const
{
    return shownText() != text();
}

void UTElidingLabel::paintEvent(QPaintEvent* event)
try {
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
} catch (...) {
    PLExceptionBoundary::caught();
}
