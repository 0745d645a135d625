#pragma once

#include <QProxyStyle>

// The application's style around the desktop's own: a menu bar that holds the keyboard (Alt
// pressed alone) shows its current item lit, as when its menu is open. Some styles light an item
// only while its menu is open, which left the bar taking the keys with nothing to show for it.
// Everything else is the base style's.
class UTMenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of the base style; null stands for the application's default style.
    explicit UTMenuBarStyle(QStyle* base = nullptr);

    // Wraps the application's present style (as chosen by the desktop or -style) once.
    static void install();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
