/*
 * Watches the key presses of one panel and closes it on a plain Escape, which is then used up. The
 * filter is made as the panel's child, so it goes away with the panel and install need not return
 * it.
 */
#include "Inspectors/Panels/IXPanelEscape.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QKeyEvent>
#include <QWidget>

IXPanelEscape::IXPanelEscape(QWidget* panel)
    : QObject(panel)
{
    panel->installEventFilter(this);
}

void IXPanelEscape::install(QWidget* panel)
{
    if (panel) new IXPanelEscape(panel);
}

bool IXPanelEscape::eventFilter(QObject* watched, QEvent* event)
try {
    if (event->type() != QEvent::KeyPress || watched != parent()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    static_cast<QWidget*>(watched)->close();
    return true;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
