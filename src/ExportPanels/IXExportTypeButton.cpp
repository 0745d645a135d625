#include "ExportPanels/IXExportTypeButton.h"

#include <QKeySequence>
#include <QLinearGradient>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

IXExportTypeButton::IXExportTypeButton(int type, const QString& title, const QIcon& icon, QWidget* parent)
    : QToolButton(parent)
    , m_type(type)
{
    setText(title);
    setIcon(icon);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

QSize IXExportTypeButton::sizeHint() const
{
    // Wide enough for three pictures side by side, as the row's cells are.
    QSize size = QToolButton::sizeHint();
    size.setWidth(std::max(size.width(), iconSize().width() * 3));
    return size;
}

bool IXExportTypeButton::event(QEvent* event)
{
    // Alt and the letter choose the type at once. The button's own answer is a click a tenth of
    // a second later, after a Return typed right behind the letter has already run the type
    // chosen before.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (!shortcut->isAmbiguous() && shortcut->key() == QKeySequence::mnemonic(text())) {
            click();
            return true;
        }
    }
    return QToolButton::event(event);
}

void IXExportTypeButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (isChecked()) {
        const QRectF frame = rect();
        painter.fillRect(frame, palette().color(QPalette::Highlight));
        // Shaded bands 1.5 points wide along both sides.
        for (const double x : {0.0, frame.width() - 2.0}) {
            QLinearGradient shade(QPointF(x, 0), QPointF(x + 1.5, 0));
            shade.setColorAt(0, QColor(0, 0, 0, 77));
            shade.setColorAt(1, QColor(0, 0, 0, 51));
            painter.fillRect(QRectF(x, 0, 1.5, frame.height()), shade);
        }
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The highlight is drawn above: the style draws only picture and title.
    option.state &= ~(QStyle::State_On | QStyle::State_Sunken | QStyle::State_MouseOver | QStyle::State_Raised);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    if (isChecked()) option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
}
