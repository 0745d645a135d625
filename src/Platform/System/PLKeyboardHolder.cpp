/*
 * Asks the X server which window has the input focus and compares it with the given window's
 * native id, waiting for the reply.
 */
#include "Platform/System/PLKeyboardHolder.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

bool PLKeyboardHolder::holds(const QWindow* window)
{
    // The handle is tested first because winId() would otherwise create a native window just to
    // answer the question.
    if (!window || !window->handle() || !qGuiApp) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply && reply->focus == xcb_window_t(window->winId());
}
