#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLStrokeOutlines.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A knob's ring and an open curve with round caps, in a cell's own space.
std::vector<PLBezierPath> strokeOutlinesShapes(float width)
{
    PLBezierPath ring = PLBezierPath::bezierPathWithOvalInRect(PLRect(4 - 3 * width, 29.5f - 3 * width, 6 * width, 6 * width));
    ring.setLineWidth(width);
    PLBezierPath curve;
    curve.moveToPoint(PLPoint(10, 10));
    curve.curveToPoint(PLPoint(90, 40), PLPoint(30, 80), PLPoint(70, -20));
    curve.setLineWidth(width);
    curve.setLineCapStyle(PLBezierPath::LineCap::Round);
    return {ring, curve};
}

// Many cells at fractional places, each filling and stroking the shapes at the zoom.
QImage strokeOutlinesPicture(float scale, qreal ratio, float width,
                             const std::function<void(PLGraphicsContext&, const PLBezierPath&)>& stroke)
{
    QImage picture(int(240 * ratio), int(180 * ratio), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::white);
    PLGraphicsContext context(picture);
    const std::vector<PLBezierPath> shapes = strokeOutlinesShapes(width);
    for (int i = 0; i < 24; ++i) {
        context.saveGraphicsState();
        PLAffineTransform cell;
        cell.translateXBy(3.3f + float(i % 6) * 37.17f, 5.55f + float(i / 6) * 41.3f);
        cell.scaleBy(scale);
        context.concat(cell);
        for (const PLBezierPath& shape : shapes) {
            context.setColor(PLColor::rgb(0.8f, 0.86f, 1));
            context.fillPath(shape);
            context.setColor(PLColor::rgb(0.1f, 0.35f, 0.8f));
            stroke(context, shape);
        }
        context.restoreGraphicsState();
    }
    return picture;
}

}  // namespace

// Strokes filled from kept outlines paint the very pixels of the painter's own strokes at the
// zooms a large map is seen at, on screens of one and two device pixels a point; strokes Qt
// draws with its line stroker (a pixel wide or less) are not outlined.
TEST(PLStrokeOutlinesTest, OutlinedStrokesPaintWhatStrokesPaint)
{
    struct Case {
        float scale;
        qreal ratio;
        float width;  // in the cell's units
        bool outlined;
    };
    const Case cases[] = {
        {0.1f, 1, 10, true},  // a hair over a pixel (the float zoom's rounding)
        {0.1f, 2, 10, true},
        {0.125f, 1, 8, false},  // exactly one pixel
        {0.125f, 2, 8, true},
        {0.15f, 1, 1 / 0.15f, true},
        {0.2f, 2, 5, true},
        {0.5f, 1, 2, false},
        {0.5f, 1, 3, true},
        {1, 1, 1, false},
        {1.5f, 1, 1, true},
        {3, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.scale << " at " << c.ratio << "x, width " << c.width);
        PLStrokeOutlines outlines;
        const QImage stroked = strokeOutlinesPicture(c.scale, c.ratio, c.width,
                                                     [](PLGraphicsContext& context, const PLBezierPath& path) { context.strokePath(path); });
        const QImage filled = strokeOutlinesPicture(c.scale, c.ratio, c.width, [&](PLGraphicsContext& context, const PLBezierPath& path) {
            context.strokePath(path, outlines);
        });
        EXPECT_TRUE(stroked == filled);

        QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(c.ratio);
        QPainter painter(&target);
        const PLBezierPath ring = strokeOutlinesShapes(c.width).front();
        const QPainterPath path = ring.toQPainterPath();
        const QPen pen = ring.pen(PLColor::black());
        painter.translate(2.5, 7.25);
        painter.scale(c.scale, -c.scale);
        const QPainterPath* here = outlines.outline(path, pen, painter);
        EXPECT_EQ(here != nullptr, c.outlined);
        // Elsewhere in the picture the same ring has the same outline.
        painter.translate(113.3, 41.1);
        EXPECT_EQ(outlines.outline(path, pen, painter), here);
    }
}
