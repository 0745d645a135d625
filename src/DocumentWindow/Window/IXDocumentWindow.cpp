/*
 * Routes keyboard focus and commands for a document window and limits its frame to the screen. The
 * controller is reached through the window's delegate, and from it comes the document view that
 * stands in whenever nothing useful inside has the focus. The application object holds the key
 * child window, which takes precedence in firstResponder() while this window is main and is
 * cleared as this window becomes key, stops being main or gives up that child.
 */
#include "DocumentWindow/Window/IXDocumentWindow.h"

#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Documents/IXDocumentViewOwning.h"
#include "DocumentWindow/Window/IXWindowExtensions.h"

#include <QMetaMethod>
#include <QScreen>

#include <algorithm>

IXDocumentWindow::IXDocumentWindow(QWidget* parent) : QMainWindow(parent) {}

void IXDocumentWindow::setWindowController(QObject* controller)
{
    IXWindowExtensions::setDelegate(this, controller);
}

QObject* IXDocumentWindow::windowController() const
{
    return IXWindowExtensions::delegate(this);
}

QObject* IXDocumentWindow::firstResponder()
{
    IXApplication* application = IXApplication::instance();
    if (application && application->mainWindow() == this)
        if (QWidget* keyChild = application->keyChildWindow(); keyChild && keyChild != this)
            return IXWindowExtensions::firstResponder(keyChild);
    QWidget* focus = focusWidget();
    // With nothing inside focused (a window just made, or its focus widget gone) the window
    // stands for its document view, so that the view's and its scroll view's commands stay
    // reachable whatever had the focus last.
    if (!focus || focus == this || !focus->isVisible())
        if (QWidget* view = documentView()) return view;
    // Reached with a hidden focus widget only when there is no document view; the window itself is
    // the last resort, so the result is never null.
    return focus ? static_cast<QObject*>(focus) : this;
}

QWidget* IXDocumentWindow::documentView() const
{
    // The cast goes sideways from QObject to an interface, so a controller that does not implement
    // it, or no controller, gives null.
    auto* owner = dynamic_cast<IXDocumentViewOwning*>(windowController());
    QWidget* view = owner ? owner->documentView() : nullptr;
    // A view that now sits in another window is not offered, since focusing it would act outside
    // this one.
    return view && isAncestorOf(view) ? view : nullptr;
}

bool IXDocumentWindow::makeFirstResponder(QObject* responder)
{
    // Without a document view the window keeps its own place and takes the focus itself.
    if (responder == this)
        if (QWidget* view = documentView()) responder = view;
    auto* widget = qobject_cast<QWidget*>(responder);
    if (!widget) return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

void IXDocumentWindow::removeChildWindow(QWidget* child)
{
    if (!child) return;
    IXApplication* application = IXApplication::instance();
    // Cleared while the child still belongs to this window, so commands are not sent on to a
    // detached panel.
    if (application && application->keyChildWindow() == child) application->setKeyChildWindow(nullptr);
    // Passing the flags keeps the child the same kind of window, which the one-argument
    // setParent() would not. Qt hides a reparented widget, and with no parent it is no longer
    // deleted along with this window.
    child->setParent(nullptr, child->windowFlags());
}

void IXDocumentWindow::becomeKeyWindow()
{
    if (IXApplication* application = IXApplication::instance()) application->setKeyChildWindow(nullptr);
    // Keys go to the map unless something inside already has the focus.
    QWidget* focus = focusWidget();
    if (!focus || focus == this || !focus->isVisible()) makeFirstResponder(this);
}

void IXDocumentWindow::resignMainWindow()
{
    if (IXApplication* application = IXApplication::instance()) application->setKeyChildWindow(nullptr);
}

namespace {
// The delegate is asked by method name through Qt's meta-object, so it needs no common base class
// but must declare the method as a slot or invokable. No delegate, no such method or a failed call
// all count as false.
bool applicationIsInFullScreenMode()
{
    IXApplication* application = IXApplication::instance();
    QObject* delegate = application ? application->delegate() : nullptr;
    if (!delegate) return false;
    const int index = delegate->metaObject()->indexOfMethod("isFullScreenMode()");
    bool fullScreen = false;
    if (index >= 0)
        delegate->metaObject()->method(index).invoke(delegate, Qt::DirectConnection, Q_RETURN_ARG(bool, fullScreen));
    return fullScreen;
}
}

QRect IXDocumentWindow::constrainFrameRect(const QRect& frame, QScreen* screen) const
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!screen) screen = primary;
    if (!screen) return frame;
    if (screen == primary && applicationIsInFullScreenMode()) return primary->geometry();
    const QRect available = screen->availableGeometry();
    QRect constrained = frame;
    // The height is cut first so that the moves below work with the final size. With an available
    // area from 25 to 799, a frame at top 10 and 900 high becomes 775 high at top 25.
    constrained.setHeight(std::min(constrained.height(), available.height()));
    if (constrained.top() < available.top()) constrained.moveTop(available.top());
    // Only a frame that starts below the area is pulled up: in the same area, one at top 850 and
    // 300 high moves to top 500. A frame that merely runs off the bottom stays, and horizontal
    // position and width are never changed.
    if (constrained.top() > available.bottom()) constrained.moveBottom(available.bottom());
    return constrained;
}
