#pragma once

#include "UtilityWidgets/UTFontPanel.h"

#include <QFont>

class QWidget;

// The application's one font panel: a non-modal font dialog without buttons, made on first
// use and deleted with the application. Each font the user picks in it is sent as
// "changeFont:" (sender: the panel) along the responder chain, to the document view that is
// its window's first responder, which converts each selected object's own font by the pick
// (UTFontPanel::convertFont). Main thread only.
class IXFontPanel {
public:
    // The panel, or null while it was never shown (create: make it now).
    static UTFontPanel* sharedPanel(bool create = false);
    // Shows the panel and brings it to the front. Given the window it is opened from, the
    // panel floats over that window: its picks go there, and the window's menu keys (Undo)
    // work while the panel has the keyboard.
    static void orderFront(QWidget* window = nullptr);
    static bool isVisible();
    // Shows a font without sending it on; given the window whose selection has the font, a
    // shown panel moves over to float over that window.
    static void setPanelFont(const QFont& font, QWidget* window = nullptr);
};
