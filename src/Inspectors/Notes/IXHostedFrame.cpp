/*
 * Converts panel frames between window coordinates, with y downward, and coordinates from the host
 * frame's bottom left, with y upward, and turns rectangles into text and back.
 */
#include "Inspectors/Notes/IXHostedFrame.h"

#include <QRegularExpression>
#include <QWidget>

#include <cmath>

QRect IXHostedFrame::hostFrame(const QWidget* host, const QWidget* area)
{
    if (!area || !host || !host->isAncestorOf(area))
        return host ? host->rect().adjusted(HostInset, HostInset, -HostInset, -HostInset) : QRect();
    const QPoint origin = area->mapTo(host, QPoint(0, 0));
    return QRect(origin, area->size()).adjusted(HostInset, HostInset, -HostInset, -HostInset);
}

QRect IXHostedFrame::frameInHost(const QRect& frame, const QRect& host)
{
    // For a host at y 100 with height 500 and a frame at y 150 with height 200, the result is 100
    // + 500 - 350 = 250.
    return QRect(frame.x() - host.x(), host.y() + host.height() - (frame.y() + frame.height()), frame.width(),
                 frame.height());
}

QRect IXHostedFrame::frameFromHost(const QRect& frameInHost, const QRect& host, QSize minimum)
{
    // Growing to the minimum happens before y is computed, so the bottom edge stays put and the
    // panel grows upward.
    const QSize size = frameInHost.size().expandedTo(minimum);
    return QRect(host.x() + frameInHost.x(), host.y() + host.height() - frameInHost.y() - size.height(), size.width(),
                 size.height());
}

QString IXHostedFrame::toString(const QRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

std::optional<QRect> IXHostedFrame::fromString(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?[\d.]+)\s*,\s*(-?[\d.]+)\s*\}\s*,\s*\{\s*([\d.]+)\s*,\s*([\d.]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[i]) || std::abs(values[i]) > 1e6) return std::nullopt;
    }
    return QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}
