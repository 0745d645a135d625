/*
 * Supplies the defaults for views that ignore viewport resizes and hold no point still.
 */
#include "DocumentViews/IXScaling.h"

IXScaling::~IXScaling() = default;

void IXScaling::resizeWithOldSuperviewSize(const QSize&) {}

std::optional<QPointF> IXScaling::scalingAnchorAt(QPointF) const
{
    return std::nullopt;
}

QPointF IXScaling::scalingViewPoint(QPointF anchor) const
{
    return anchor;
}
