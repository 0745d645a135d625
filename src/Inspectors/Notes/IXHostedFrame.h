#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// The geometry of a panel glued over a document window's map area, as free functions: the host
// frame (the area in window coordinates, inset by 2), a frame relative to the host frame's
// bottom left with y upward (as the "ui-state" options keep it) and that frame's text form.
class IXHostedFrame {
public:
    static constexpr int HostInset = 2;

    // The area's frame in the host window, or the whole window's where the area is not in it.
    static QRect hostFrame(const QWidget* host, const QWidget* area);
    static QRect frameInHost(const QRect& frame, const QRect& host);
    // The window frame of a frame in the host, at least the minimum size.
    static QRect frameFromHost(const QRect& frameInHost, const QRect& host, QSize minimum);

    // "{{x, y}, {w, h}}"; fromString refuses other texts and values beyond a million.
    static QString toString(const QRect& rect);
    static std::optional<QRect> fromString(const QString& text);
};
