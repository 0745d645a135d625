#include "DocumentWindow/Application/IXMenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {
QMenuBar* menuBarOf(QObject* receiver)
{
    const auto* menu = qobject_cast<QMenu*>(receiver);
    if (!menu) return nullptr;
    for (QObject* owner : menu->menuAction()->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(owner)) return bar;
    return nullptr;
}
}  // namespace

bool IXMenuBarKeys::closesMenuOfMenuBar(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->matches(QKeySequence::Cancel) && menuBarOf(receiver) && static_cast<QMenu*>(receiver)->isVisible();
}

void IXMenuBarKeys::menuClosedByEscape(QObject* menu)
{
    // The bar took the keyboard as the menu went; its own Escape hands it back to the widget
    // that had it before. A menu still open (the Escape was not the menu's) leaves all as is.
    QMenuBar* bar = menuBarOf(menu);
    if (!bar || static_cast<QMenu*>(menu)->isVisible() || QApplication::activePopupWidget() || !bar->hasFocus()) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
}
