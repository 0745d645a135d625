#include "DocumentWindow/Application/IXApplication.h"

#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXTool.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXMenuBarKeys.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Window/IXWindowExtensions.h"
#include "Inspectors/Panels/IXInspectorController.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLRunLoopModeScope.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLKeyboardHolder.h"
#include "UtilityWidgets/UTMenuBarStyle.h"

#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>

struct IXApplication::TrackingRequest {
    QList<QEvent::Type> types;
    QEventLoop* loop = nullptr;
    std::unique_ptr<QEvent> event;
};

IXApplication::IXApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        // In pixels: the window manager takes each size as it is.
        QImage picture = PLNamedImages::imageNamedAtScale(QStringLiteral("ideaflux_app"), scale);
        picture.setDevicePixelRatio(1);
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    if (!icon.isNull()) setWindowIcon(icon);
    UTMenuBarStyle::install();
    PLExceptionBoundary::connect(this, &QGuiApplication::focusWindowChanged, this, &IXApplication::windowActivated);
}

IXApplication::~IXApplication() = default;

IXApplication* IXApplication::instance()
{
    return qobject_cast<IXApplication*>(QCoreApplication::instance());
}

namespace {
QString describe(QObject* receiver, QEvent* event)
{
    return QStringLiteral("event %1 to %2")
        .arg(int(event->type()))
        .arg(QString::fromLatin1(receiver ? receiver->metaObject()->className() : "nothing"));
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick;
}

QWindow* windowOf(QObject* receiver)
{
    if (auto* window = qobject_cast<QWindow*>(receiver)) return window;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window()->windowHandle();
    return nullptr;
}
}

bool IXApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Windows live on the main thread; events of other threads never reach the tool.
        if (receiver && receiver->isWindowType() && !m_trackingRequests.isEmpty()) {
            TrackingRequest* request = m_trackingRequests.last();
            if (!request->event && request->types.contains(event->type())) {
                request->event.reset(event->clone());
                request->loop->quit();
                return true;
            }
        }
        if (m_trackingTakenMove && !receiver->isWindowType() && isMouseEvent(event->type())) return true;
        if (offerToCurrentTool(receiver, event)) {
            if (event->type() == QEvent::MouseMove && receiver->isWindowType()) trackPointer(receiver, event);
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride)
            IXActionBridge::validateShortcuts(activeWindow(), static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::Hide && receiver->isWidgetType()) windowHidden(static_cast<QWidget*>(receiver));
        if (IXMenuBarKeys::closesMenuOfMenuBar(receiver, event)) {
            const QPointer<QObject> menu(receiver);
            const bool handled = QApplication::notify(receiver, event);
            if (menu) IXMenuBarKeys::menuClosedByEscape(menu);
            return handled;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The last resort, for a handler that lacks a boundary of its own: by now the
        // exception has unwound through Qt's frames.
        PLExceptionBoundary::caught(QStringLiteral("Abandoned %1 after an exception").arg(describe(receiver, event)));
        return false;
    }
}

std::unique_ptr<QEvent> IXApplication::nextEventMatchingMask(const QList<QEvent::Type>& types,
                                                           std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    TrackingRequest request{types, &loop, nullptr};
    m_trackingRequests.append(&request);
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeout);
    {
        PLRunLoopModeScope tracking(PLRunLoopMode::EventTracking);
        loop.exec();
    }
    m_trackingRequests.removeOne(&request);
    if (!request.event) return nullptr;
    if (IXTool* tool = IXToolManager::sharedManager()->currentTool(); tool && tool->onNextEvent(request.event.get()))
        return nullptr;
    return std::move(request.event);
}

bool IXApplication::offerToCurrentTool(QObject* receiver, QEvent* event)
{
    if (!receiver || !event->isInputEvent() || receiver->thread() != thread()) return false;
    const bool keyPress = event->type() == QEvent::KeyPress;
    if (event->type() == QEvent::ShortcutOverride) {
        // Qt tries shortcuts before a key press reaches its window: the tool sees the press now.
        IXTool* tool = IXToolManager::sharedManager()->currentTool();
        if (!tool) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        press.setTimestamp(key->timestamp());
        const bool taken = tool->onSendEvent(windowOf(receiver), &press);
        m_offeredKey = {key->key(), key->modifiers(), key->timestamp(), taken, true};
        if (taken) event->accept();
        return taken;
    }
    if (!receiver->isWindowType()) return false;
    bool taken = false;
    auto* key = keyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    if (key && m_offeredKey.pending && key->key() == m_offeredKey.key && key->modifiers() == m_offeredKey.modifiers
        && key->timestamp() == m_offeredKey.timestamp) {
        m_offeredKey.pending = false;
        taken = m_offeredKey.taken;
    } else {
        IXTool* tool = IXToolManager::sharedManager()->currentTool();
        taken = tool && tool->onSendEvent(static_cast<QWindow*>(receiver), event);
    }
    // A key the tool took was still pressed: the application's event filters, which watch
    // every key, see it (the menu bar, armed by Alt alone, stands down at the next key; else
    // Alt+Return in a title left the keyboard on the menu bar when Alt was let go). The
    // application itself does nothing with it.
    if (taken && key) QApplication::notify(this, event);
    return taken;
}

void IXApplication::trackPointer(QObject* window, QEvent* move)
{
    // Qt learns from the window's moves which widget the pointer is over, and only then gives
    // that widget its pointer shape and hover look: a tool that follows the pointer over the
    // map (with a pointer of its own) must not leave the toolbar button it came from lit.
    const QScopedValueRollback tracking(m_trackingTakenMove, true);
    QApplication::notify(window, move);
}

QObject* IXApplication::targetForAction(const QByteArray& action, QObject* target, QObject* sender)
{
    QObject* fallback = defaultTarget(action, target);
    if (action.isEmpty() || target) return fallback;

    QObject* candidate = IXCommandRegistry::handlerFrom(IXToolManager::sharedManager()->currentTool(), action);

    QWidget* key = keyWindow();
    if (IXWindowExtensions::isSheet(key)) key = nullptr;
    if (key && !candidate) candidate = targetInWindow(action, key);
    if (m_keyChildWindow && m_keyChildWindow != key && !candidate) candidate = targetInWindow(action, m_keyChildWindow);

    QWidget* main = mainWindow();
    if ((key && key == main) || candidate) return candidate ? candidate : fallback;
    QObject* inMain = targetInWindow(action, main);
    return inMain ? inMain : fallback;
}

bool IXApplication::sendAction(const QByteArray& action, QObject* target, QObject* sender)
{
    QObject* receiver = targetForAction(action, target, sender);
    if (!receiver) {
        PLLog::writeOnce(QStringLiteral("The command %1 has no receiver").arg(QString::fromLatin1(action)));
        return false;
    }
    IXCommandRegistry::perform(receiver, action, sender);
    emit actionSent();
    return true;
}

QObject* IXApplication::targetInWindow(const QByteArray& action, QWidget* window) const
{
    if (!window) return nullptr;
    if (QObject* inParent = targetInWindow(action, IXWindowExtensions::parentWindow(window))) return inParent;
    if (QObject* found = searchChain(action, window)) return found;
    return targetInWindow(action, IXWindowExtensions::attachedSheet(window));
}

QObject* IXApplication::searchChain(const QByteArray& action, QWidget* window)
{
    if (!window) return nullptr;
    // The contexts in order: the first responder and its parents, then the window's delegate
    // (its controller) and the contexts after it (the document).
    for (QObject* responder = IXWindowExtensions::firstResponder(window); responder;
         responder = IXWindowExtensions::nextResponder(responder))
        if (QObject* handler = IXCommandRegistry::handlerFrom(responder, action)) return handler;
    return IXCommandRegistry::handlerFrom(IXWindowExtensions::delegate(window), action);
}

QObject* IXApplication::defaultTarget(const QByteArray& action, QObject* target) const
{
    if (target) return IXCommandRegistry::handlerFrom(target, action);
    if (QObject* found = searchChain(action, keyWindow())) return found;
    if (mainWindow() != keyWindow())
        if (QObject* found = searchChain(action, mainWindow())) return found;
    // Last the application's context: the application and its delegate (IXAppController).
    if (QObject* found = IXCommandRegistry::handlerFrom(const_cast<IXApplication*>(this), action)) return found;
    return IXCommandRegistry::handlerFrom(m_delegate, action);
}

void IXApplication::setKeyChildWindow(QWidget* window)
{
    if (window && !IXWindowExtensions::canBecomeKeyChildWindow(window)) window = nullptr;
    if (window == m_keyChildWindow) return;
    if (m_keyChildWindow) IXWindowExtensions::resignKeyChildWindow(m_keyChildWindow);
    m_keyChildWindow = window;
    if (window) IXWindowExtensions::becomeKeyChildWindow(window);
}

QWidget* IXApplication::keyWindow() const
{
    return QApplication::activeWindow();
}

QWidget* IXApplication::mainWindow() const
{
    return m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data() : nullptr;
}

void IXApplication::windowHidden(QWidget* window)
{
    // The key window as last activated: Qt may already count none active by now. A box that goes
    // while none is (its window was handed the keyboard meanwhile, which Qt passed back to the
    // box, and the server then took from it) leaves the keyboard to its heir as well.
    if (!window->isWindow()) return;
    if (window != m_keyWindow && window != m_keyboardHeir && !(window->isModal() && !QApplication::activeWindow()))
        return;
    const auto shown = [window](QWidget* candidate) {
        return candidate && candidate != window && candidate->isVisible() ? candidate : nullptr;
    };
    // A box still open takes the keyboard (a panel's alert closed over its sheet), else the
    // window the box belonged to, else the main window.
    QWidget* heir = shown(activeModalWidget());
    if (!heir && window->parentWidget()) heir = shown(window->parentWidget()->window());
    if (!heir) heir = shown(mainWindow());
    // A main window closing leaves the keyboard to the main window before it that is still shown.
    for (qsizetype i = m_formerMainWindows.size() - 1; !heir && i >= 0; --i) heir = shown(m_formerMainWindows[i]);
    m_keyboardHeir = heir;
    if (!heir) return;
    heir->activateWindow();
    // The server may have given the heir the keyboard already: it reports no change then, so Qt
    // would count no window active and leave the heir deaf to its shortcuts and menus.
    if (!QApplication::activeWindow() && PLKeyboardHolder::holds(heir->windowHandle()))
        QApplication::setActiveWindow(heir);
}

void IXApplication::windowActivated()
{
    QWidget* key = QApplication::activeWindow();
    if (key == m_keyWindow) return;
    m_keyWindow = key;
    if (!key) return;
    m_keyboardHeir = nullptr;
    if (IXWindowExtensions::canBecomeMainWindow(key) && key != m_mainWindow) {
        if (auto* oldMain = qobject_cast<IXDocumentWindow*>(m_mainWindow.data())) oldMain->resignMainWindow();
        m_formerMainWindows.removeAll(nullptr);
        m_formerMainWindows.removeAll(key);
        if (m_mainWindow) m_formerMainWindows.append(m_mainWindow);
        m_mainWindow = key;
        IXInspectorController::windowDidBecomeMain(key);
    }
    if (auto* document = qobject_cast<IXDocumentWindow*>(key)) document->becomeKeyWindow();
}
