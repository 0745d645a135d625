#pragma once

// Files dragged out of another program onto this one's windows, on a real X display, as a user
// drags them out of a GTK file manager: the files go as a URL list, the source proposes a copy
// and offers what it is told (by default copy, move, link and ask, as file managers do), and
// the drag crosses the X server's drag protocol between two processes. The source is
// tests/X11/file-drag-source.py; the pointer is moved by xdotool.

#include "IXX11TestSupport.h"
#include "TestSupport/TestPatience.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

namespace IXX11 {

// Why a file manager's drag cannot be played here (besides missing()); empty when it can.
inline QString missingFileDragSource()
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk")});
    if (!probe.waitForFinished(TestPatience::Milliseconds) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        return QStringLiteral("needs Python's GTK 3 bindings (python3-gi, gir1.2-gtk-3.0)");
    return {};
}

class FileDrag {
public:
    // Shows the source's window at the point of the screen, holding the files.
    FileDrag(const QStringList& files, QPoint at, const QString& actions = {})
    {
        QStringList arguments {QStringLiteral(IX_SOURCE_DIR "/tests/X11/file-drag-source.py"), QStringLiteral("--at"),
                               QStringLiteral("%1,%2").arg(at.x()).arg(at.y())};
        if (!actions.isEmpty()) arguments << QStringLiteral("--actions") << actions;
        m_source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_source, &QProcess::readyReadStandardOutput, [this] {
            while (m_source.canReadLine()) m_said << QString::fromUtf8(m_source.readLine()).trimmed();
        });
        m_source.start(QStringLiteral("/usr/bin/python3"), arguments + files);
    }
    ~FileDrag()
    {
        if (m_source.state() != QProcess::NotRunning) {
            m_source.kill();
            m_source.waitForFinished(TestPatience::Milliseconds);
        }
    }

    // Waits for the window; false when it never showed.
    bool shown()
    {
        waitFor([this] { return !lineStarting(QStringLiteral("ready ")).isEmpty() || ended(); });
        const QStringList ready = lineStarting(QStringLiteral("ready ")).split(QLatin1Char(' '));
        if (ready.size() != 5) return false;
        m_area = QRect(ready[1].toInt(), ready[2].toInt(), ready[3].toInt(), ready[4].toInt());
        return true;
    }

    // Presses on the source and moves the pointer to each point in turn, waiting at each until
    // this program has seen the drag there; `atEach` then looks at what it shows. Releases the
    // button after the last one and waits for the source's end. False when a step was not
    // taken.
    bool dropThrough(const std::vector<QPoint>& points, const std::function<void(size_t)>& atEach)
    {
        IXX11DragWatch watch;
        const QPoint start = m_area.center();
        xdotool({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y())});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // GTK starts a drag once the pointer moved past its threshold with the button held.
        xdotool({QStringLiteral("mousemove"), QString::number(start.x() + 20), QString::number(start.y() + 10)});
        if (!waitFor([this] { return said(QStringLiteral("dragging")) || ended(); }) || ended()) return false;
        for (size_t i = 0; i < points.size(); ++i) {
            const QPoint point = points[i];
            xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
            if (!waitFor(
                    [&watch, point] { return watch.lastDragAt && (*watch.lastDragAt - point).manhattanLength() <= 2; }))
                return false;
            atEach(i);
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        return waitFor([this] { return ended(); });
    }

    // What the source saw of the drop: "dropped <action>" or "failed <why>".
    QString outcome() const
    {
        const QString dropped = lineStarting(QStringLiteral("dropped "));
        return dropped.isEmpty() ? lineStarting(QStringLiteral("failed ")) : dropped;
    }
    // The source's last word of the action the program under the pointer answered ("none" for a
    // refusal, empty before any answer changed it).
    QString answered() const { return lineStarting(QStringLiteral("action ")).section(QLatin1Char(' '), 1); }
    // Waits until the source has heard that the program under the pointer takes the drop.
    bool waitForAcceptance()
    {
        return waitFor([this] { return !answered().isEmpty() && answered() != QLatin1String("none"); });
    }

private:
    bool ended() const { return m_source.state() == QProcess::NotRunning; }
    bool said(const QString& line) const { return m_said.contains(line); }
    QString lineStarting(const QString& start) const
    {
        for (auto line = m_said.crbegin(); line != m_said.crend(); ++line)
            if (line->startsWith(start)) return *line;
        return {};
    }

    QProcess m_source;
    QStringList m_said;
    QRect m_area;
};

}  // namespace IXX11
