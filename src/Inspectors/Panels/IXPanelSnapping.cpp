/*
 * Works out where a dragged panel lands. snap() makes one pass over the other frames with a
 * running x and top, and returns at once when it finds a panel to dock under; otherwise the screen
 * limits are applied to what the pass left. It keeps no state, so the result depends on the
 * arguments alone.
 */
#include "Inspectors/Panels/IXPanelSnapping.h"

#include <cstdlib>

IXPanelSnapping::Result IXPanelSnapping::snap(QPoint origin, QSize size, const QList<QRect>& others,
                                              const QRect& visible)
{
    const int w = size.width();
    int x = origin.x();
    int top = origin.y();
    for (int i = 0; i < others.size(); ++i) {
        const QRect& other = others[i];
        const int otherBottom = other.y() + other.height();
        if (std::abs(other.x() - x) < AlignLeftDistance) {
            if (std::abs(otherBottom - top) < DockDistance) return {QPoint(other.x(), otherBottom), i};
            // Later frames are compared with the x taken here, so the order of the list can change
            // the result.
            x = other.x();
            continue;
        }
        const int otherRight = other.x() + other.width();
        if (std::abs(otherRight - x) < SideDistance)
            x = otherRight + Gap;
        else if (std::abs(other.x() - (x + w)) < SideDistance)
            x = other.x() - w - Gap;
        if (std::abs(other.y() - top) < SideDistance) top = other.y();
    }
    const int right = visible.x() + visible.width();
    const int bottom = visible.y() + visible.height();
    if (std::abs(right - (x + w)) < ScreenEdgeDistance)
        x = right - w - Gap;
    else if (std::abs(x - visible.x()) < ScreenEdgeDistance)
        x = visible.x() + Gap;
    if (top > bottom - MinimumAboveBottom) top = bottom - MinimumAboveBottom;
    // Applied after the limit at the bottom, so on a very low area the top edge wins.
    if (top < visible.y() + Gap) top = visible.y() + Gap;
    if (x + w < visible.x() + MinimumOnScreen) x = visible.x() - w + SideDistance;
    if (x + MinimumOnScreen > right) x = right - MinimumOnScreen;
    return {QPoint(x, top), -1};
}
