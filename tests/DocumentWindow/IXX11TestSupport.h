#pragma once

// Gestures through the X server for the tests that run on a real X display (CTest's "X11.*",
// through tests/X11/run-on-display.sh): keys and clicks take the path a person's take.
// Offscreen these tests skip themselves.

#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListView>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>
#include <vector>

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

// Picks the row of the list that shows the text with a click, as a user does; false without
// one or when the click did not make it current.
inline bool clickRow(QListView* list, const QString& text)
{
    const QModelIndexList found
        = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list->scrollTo(found.first());
    deliver();
    click(list->viewport(), list->visualRect(found.first()).center());
    return waitFor([&] { return list->currentIndex() == found.first(); });
}

// Moves the pointer to the point of the widget.
inline void moveTo(QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

// Records where this program last saw a drag over one of its windows (global coordinates).
class IXX11DragWatch : public QObject {
public:
    IXX11DragWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~IXX11DragWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::optional<QPoint> lastDragAt;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            const QPoint at = static_cast<QDropEvent*>(event)->position().toPoint();
            if (auto* window = qobject_cast<QWindow*>(receiver))
                lastDragAt = window->mapToGlobal(at);
            else if (auto* widget = qobject_cast<QWidget*>(receiver))
                lastDragAt = widget->mapToGlobal(at);
        }
        return false;
    }
};

// Presses at one point, moves to the other in steps and releases there, as a user drags. Each
// step is sent once the program has taken what it needs of the one before: the pointer at the
// start, the press, and the drag seen over its target before the release. The steps are sent
// from a timer, so they go on inside the drag's own event loop; returns once all were sent.
inline bool drag(QPoint from, QPoint to)
{
    IXX11DragWatch watch;
    const auto near
        = [](std::optional<QPoint> seen, QPoint point) { return seen && (*seen - point).manhattanLength() <= 2; };
    struct Step {
        QStringList arguments;
        std::function<bool()> taken;
    };
    const auto at = [](QPoint point) { return QStringList {QString::number(point.x()), QString::number(point.y())}; };
    std::vector<Step> steps;
    steps.push_back({QStringList {QStringLiteral("mousemove")} + at(from), [from] { return QCursor::pos() == from; }});
    steps.push_back({{QStringLiteral("mousedown"), QStringLiteral("1")},
                     [] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }});
    for (int step = 1; step <= 8; ++step) {
        const QPoint point = from + (to - from) * step / 8;
        std::function<bool()> taken = [point] { return QCursor::pos() == point; };
        if (step == 8) taken = [&watch, near, to] { return near(watch.lastDragAt, to); };
        steps.push_back({QStringList {QStringLiteral("mousemove")} + at(point), taken});
    }
    steps.push_back({{QStringLiteral("mouseup"), QStringLiteral("1")}, [] { return true; }});

    size_t next = 0;
    QProcess process;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (process.state() != QProcess::NotRunning) return;
        if (next > 0 && !steps[next - 1].taken()) return;
        if (next == steps.size()) {
            pace.stop();
            return;
        }
        process.start(QStringLiteral("xdotool"), steps[next++].arguments);
    });
    pace.start(20);
    const bool sent = waitFor([&] { return !pace.isActive(); });
    pace.stop();
    process.waitForFinished(TestPatience::Milliseconds);
    deliver();
    return sent;
}

inline void key(const QString& keys)
{
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

}  // namespace IXX11
