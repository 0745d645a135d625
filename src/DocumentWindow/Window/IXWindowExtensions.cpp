/*
 * Answers window questions for plain widgets, so that a window needs no common base class. The
 * delegate is kept in a dynamic property of the widget and the key child window in the application
 * object; the functions here hold no state of their own. The parent and main-window answers
 * exclude whatever counts as a sheet. The become and resign calls only notify the delegate, whose
 * method is looked up by its signature at run time.
 */
#include "DocumentWindow/Window/IXWindowExtensions.h"

#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Window/IXKeyChildCapable.h"

#include <QMetaMethod>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char DelegateProperty[] = "IXWindowDelegate";
}

QObject* IXWindowExtensions::delegate(const QWidget* window)
{
    return window ? window->property(DelegateProperty).value<QPointer<QObject>>().data() : nullptr;
}

void IXWindowExtensions::setDelegate(QWidget* window, QObject* delegate)
{
    // The property holds a QPointer, so a destroyed delegate reads back as null. Unlike
    // delegate(), this needs a window that is not null.
    window->setProperty(DelegateProperty, QVariant::fromValue(QPointer<QObject>(delegate)));
}

bool IXWindowExtensions::isSheet(const QWidget* window)
{
    // Either the sheet type or window modality is enough, but a modal window without a parent has
    // nothing to be attached to and does not count.
    return window && window->isWindow() && window->parentWidget() &&
           (window->windowType() == Qt::Sheet || window->windowModality() == Qt::WindowModal);
}

QWidget* IXWindowExtensions::attachedSheet(const QWidget* window)
{
    if (!window) return nullptr;
    // Only direct children are searched: a sheet whose parent is a widget inside the window is not
    // found.
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isVisible() && isSheet(widget)) return widget;
    }
    return nullptr;
}

QWidget* IXWindowExtensions::parentWindow(const QWidget* window)
{
    // A sheet is attached to its window, not a child of it.
    return window && window->isWindow() && window->parentWidget() && !isSheet(window) ? window->parentWidget()->window()
                                                                                      : nullptr;
}

bool IXWindowExtensions::canBecomeMainWindow(const QWidget* window)
{
    // The type must be exactly Qt::Window; Qt::Dialog and Qt::Tool are types of their own and fail
    // here.
    return window && window->isWindow() && window->windowType() == Qt::Window && !isSheet(window);
}

QObject* IXWindowExtensions::firstResponder(QWidget* window)
{
    if (!window) return nullptr;
    if (auto* documentWindow = qobject_cast<IXDocumentWindow*>(window)) return documentWindow->firstResponder();
    QWidget* focus = window->focusWidget();
    return focus ? static_cast<QObject*>(focus) : window;
}

QObject* IXWindowExtensions::nextResponder(QObject* responder)
{
    auto* widget = qobject_cast<QWidget*>(responder);
    // The walk stops at the window, because the parent widget of a window belongs to another
    // window.
    return widget && !widget->isWindow() ? widget->parentWidget() : nullptr;
}

bool IXWindowExtensions::canBecomeKeyChildWindow(const QWidget* window)
{
    // A null window passes through the cast as null and gives false.
    const auto* capable = dynamic_cast<const IXKeyChildCapable*>(window);
    return capable && capable->canBecomeKeyChildWindow();
}

void IXWindowExtensions::makeKeyChildWindow(QWidget* window)
{
    if (IXApplication* application = IXApplication::instance()) application->setKeyChildWindow(window);
}

void IXWindowExtensions::becomeKeyChildWindow(QWidget* window)
{
    invokeIfPresent(delegate(window), "windowDidBecomeKeyChild(QObject*)");
}

void IXWindowExtensions::resignKeyChildWindow(QWidget* window)
{
    invokeIfPresent(delegate(window), "windowDidResignKeyChild(QObject*)");
}

bool IXWindowExtensions::isKeyChildWindow(const QWidget* window)
{
    IXApplication* application = IXApplication::instance();
    return window && application && application->keyChildWindow() == window;
}

bool IXWindowExtensions::invokeIfPresent(QObject* object, const char* signature, QObject* argument)
{
    if (!object) return false;
    const QMetaObject* meta = object->metaObject();
    // indexOfMethod() needs the normalized spelling: "f( QObject * )" has to become "f(QObject*)"
    // to match. Inherited methods are found too.
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0) return false;
    const QMetaMethod method = meta->method(index);
    // The call runs before this returns. The result tells whether the method could be invoked, not
    // what it returned.
    if (method.parameterCount() == 0) return method.invoke(object, Qt::DirectConnection);
    return method.invoke(object, Qt::DirectConnection, Q_ARG(QObject*, argument));
}
