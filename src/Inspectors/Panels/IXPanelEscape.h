#pragma once

#include <QObject>

class QWidget;

// Makes Escape close a panel window, as it closes a dialog. The key reaches the panel only when
// the control with the focus leaves it unused, so an open list or completer closes first.
// Owned by the panel it serves.
class IXPanelEscape : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit IXPanelEscape(QWidget* panel);
};
