#pragma once

// Gestures through the X server for the tests that run on a real X display (CTest's "X11.*",
// through tests/X11/run-on-display.sh): keys and clicks take the path a person's take.
// Offscreen these tests skip themselves.

#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>

namespace IXX11 {

// Why the X11 tests cannot run here (no X display, no xdotool); empty when they can.
inline QString missing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X display (QT_QPA_PLATFORM=xcb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) return QStringLiteral("needs xdotool");
    return {};
}

// Runs the event loop until the state holds (true) or the tests' patience runs out (false).
template <typename State> bool waitFor(State state)
{
    return QTest::qWaitFor(state, TestPatience::Milliseconds);
}

// Hands on what the X server sent so far: after a round trip to it, every event it sent before
// its answer has arrived, and the events are delivered to the widgets.
inline void deliver()
{
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

// Runs xdotool to its end while this program's event loop keeps answering the X server, then
// delivers the events it caused.
inline void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    waitFor([&process] { return process.state() == QProcess::NotRunning; });
    deliver();
}

// Moves the pointer to the point of the widget (its middle by default) and clicks there.
inline void click(QWidget* widget, std::optional<QPoint> at = std::nullopt)
{
    const QPoint global = widget->mapToGlobal(at.value_or(widget->rect().center()));
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Moves the pointer to the point of the widget.
inline void moveTo(QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

inline void key(const QString& keys)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

}  // namespace IXX11
