/*
 * Puts a proxy style over the application's style and alters the drawing of one kind of menu bar
 * item, passing the rest on.
 */
#include "UtilityWidgets/UTMenuBarStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

UTMenuBarStyle::UTMenuBarStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void UTMenuBarStyle::install()
{
    QStyle* present = QApplication::style();
    // A style that is already wrapped is left alone, so calling again does not stack proxies.
    if (!present || qobject_cast<UTMenuBarStyle*>(present)) return;
    // The base is a new style made by name, not the present object, which belongs to the
    // application. An unknown name gives null, and the proxy then uses the default style.
    QApplication::setStyle(new UTMenuBarStyle(QStyleFactory::create(present->name())));
}

void UTMenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    // The bar's current item while the bar has the keyboard focus: lit as an open menu's item.
    if (element == CE_MenuBarItem && option && (option->state & State_Selected) && !(option->state & State_Sunken)
        && qobject_cast<const QMenuBar*>(widget) && widget->hasFocus()) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // The caller's option is const, so the extra flag goes on a copy.
            QStyleOptionMenuItem lit(*item);
            lit.state |= State_Sunken;
            QProxyStyle::drawControl(element, &lit, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
