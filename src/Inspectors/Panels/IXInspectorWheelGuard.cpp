#include "Inspectors/Panels/IXInspectorWheelGuard.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace {

// A control whose value a wheel turn changes; scroll bars scroll, and keep the wheel.
bool changesOnWheel(const QWidget* widget)
{
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

}  // namespace

IXInspectorWheelGuard::IXInspectorWheelGuard(QObject* parent)
    : QObject(parent)
{
}

void IXInspectorWheelGuard::guard(QWidget* view)
{
    static QPointer<IXInspectorWheelGuard> shared;
    if (!view) return;
    if (!shared) shared = new IXInspectorWheelGuard(QCoreApplication::instance());
    shared->watch(view);
}

void IXInspectorWheelGuard::watch(QWidget* widget)
{
    watchOne(widget);
    // A dialog or pop-up made by a control is a window of its own, with its own rules.
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (widget->isAncestorOf(child)) watchOne(child);
}

void IXInspectorWheelGuard::watchOne(QWidget* widget)
{
    // Installing again only moves the filter to the front.
    widget->installEventFilter(this);
    if (changesOnWheel(widget) && widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
}

bool IXInspectorWheelGuard::eventFilter(QObject* watched, QEvent* event)
try {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished: {
        // A child is polished once it is complete, before it is first shown; at ChildAdded it
        // may still be under construction, and is looked at again then.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) watch(static_cast<QWidget*>(child));
        break;
    }
    case QEvent::Wheel: {
        auto* control = static_cast<QWidget*>(watched);
        if (changesOnWheel(control) && !control->hasFocus()) {
            // Ignored, the turn goes on to the widget around the control.
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
