#pragma once

// Gestures through the X server for the tests that run on a real X display (CTest's "X11.*",
// through tests/X11/run-on-display.sh): keys and clicks take the path a person's take.
// Offscreen these tests skip themselves.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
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

inline void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs xdotool while this program's event loop keeps answering the X server, then lets what it
// sent arrive for a while.
inline void xdotool(const QStringList& arguments, int settleMilliseconds = 200)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 10000) wait(20);
    if (settleMilliseconds > 0) wait(settleMilliseconds);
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
