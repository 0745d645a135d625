#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel for scrolling over the inspectors: a control that a wheel turn would
// change (a number box, a pop-up, a slider) takes the turn only while it holds the keyboard
// focus, and a turn no longer gives it the focus; otherwise the turn goes on to the widgets
// around it, up to the scroller of the pane, so that a user who only scrolls changes nothing.
//
// guard() watches a view and every widget under it in its window, also those added later. The
// one guard belongs to the application. Main thread only.
class IXInspectorWheelGuard : public QObject {
    Q_OBJECT
public:
    static void guard(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit IXInspectorWheelGuard(QObject* parent);
    // The widget and those under it in its window.
    void watch(QWidget* widget);
    void watchOne(QWidget* widget);
};
