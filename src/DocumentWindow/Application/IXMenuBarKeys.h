#pragma once

class QEvent;
class QObject;

// Escape in a menu of a menu bar closes the menu and gives the keyboard back to where it was
// (a title being typed, the map), as on the desktops' other editors. Qt leaves the bar holding
// the keyboard after it, so that the next letters opened menus and Return the closed one.
// Escape in a submenu still closes only the submenu. Main thread only.
class IXMenuBarKeys {
public:
    // Called by the application around the dispatch of each event: before, to learn whether
    // the event closes a menu bar's menu; after, to let the bar give the keyboard back.
    static bool closesMenuOfMenuBar(QObject* receiver, const QEvent* event);
    static void menuClosedByEscape(QObject* menu);
};
