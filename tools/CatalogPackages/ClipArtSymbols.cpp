// Arrows, marks, status signs and callouts.
#include "ClipArt.h"

#include <QtMath>

namespace ClipArt {

namespace {

// A block arrow pointing right, turned by the angle (degrees, clockwise) about the centre.
Drawing blockArrow(qreal angle, QColor fill, bool twoHeads = false)
{
    // The lambda copies the angle, colour and flag, because the drawing runs after this function
    // has returned.
    return [=](QPainter& p) {
        // Moving the origin to the centre first makes the arrow turn in place and lets the points
        // be given relative to (64, 64). The painter stays moved and turned afterwards, so
        // anything drawn later with the same state would be too.
        p.translate(64, 64);
        p.rotate(angle);
        QPolygonF points;
        // No corner lies more than 52 units from the origin, so the arrow keeps within the same
        // circle at every angle. The tail corner (-48, -14), for instance, is 50 away.
        if (twoHeads)
            points << QPointF(-52, 0) << QPointF(-24, -30) << QPointF(-24, -13) << QPointF(24, -13) << QPointF(24, -30)
                   << QPointF(52, 0) << QPointF(24, 30) << QPointF(24, 13) << QPointF(-24, 13) << QPointF(-24, 30);
        else
            points << QPointF(-48, -14) << QPointF(10, -14) << QPointF(10, -36) << QPointF(50, 0) << QPointF(10, 36)
                   << QPointF(10, 14) << QPointF(-48, 14);
        polygon(p, points, fill);
    };
}

// A thick arc with a head at its end: a turn or a round trip.
Drawing curvedArrow(qreal startAngle, qreal span, QColor fill, bool full)
{
    return [=](QPainter& p) {
        const QRectF ring(24, 24, 80, 80);
        band(p, arc(ring, startAngle, span), fill, 12);
        // The head at the arc's end, pointing along it.
        const qreal end = qDegreesToRadians(startAngle + span);
        // The ring's centre is (64, 64) and its radius 40. Angles grow counterclockwise while y
        // grows downwards, hence the minus before the sine.
        const QPointF tip(64 + 40 * qCos(end), 64 - 40 * qSin(end));
        // The tangent is a quarter turn ahead of the end angle for a counterclockwise arc and a
        // quarter turn behind it for a clockwise one. With start 0 and span 180 the arc ends at
        // (24, 64) and the direction is 270 degrees, straight down, so the head's point is (24,
        // 86) and its base runs from x 4 to 44.
        const qreal direction = span > 0 ? end + M_PI / 2 : end - M_PI / 2;
        const QPointF along(qCos(direction), -qSin(direction));
        const QPointF across(qCos(end), -qSin(end));
        polygon(p, QPolygonF {tip + along * 22, tip + across * 20, tip - across * 20}, fill);
        // A round trip also gets a dot on the arc's starting point, in the same colour and without
        // an outline.
        if (full) {
            const qreal start = qDegreesToRadians(startAngle);
            const QPointF back(64 + 40 * qCos(start), 64 - 40 * qSin(start));
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(back, 5, 5);
        }
    };
}

// Puts a mark on a filled disc. The mark is copied into the returned drawing, since the reference
// may be to a temporary made from a lambda at the call.
Drawing badge(QColor fill, const std::function<void(QPainter&)>& mark)
{
    return [=](QPainter& p) {
        circle(p, QPointF(64, 64), 52, fill);
        mark(p);
    };
}

void checkMark(QPainter& p, QColor color = Paper)
{
    line(p, QPolygonF {QPointF(38, 66), QPointF(56, 84), QPointF(92, 44)}, color, 14);
}

void crossMark(QPainter& p, QColor color = Paper)
{
    line(p, QPolygonF {QPointF(42, 42), QPointF(86, 86)}, color, 14);
    line(p, QPolygonF {QPointF(86, 42), QPointF(42, 86)}, color, 14);
}

// Centres bold characters in the rectangle. The size is in pixels rather than points, so it scales
// with the painter's coordinates and not with the device's resolution. If the named font is not
// installed, Qt picks another one. The font and pen stay set on the painter.
void text(QPainter& p, const QString& characters, QRectF rect, QColor color, int size)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(size);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, characters);
}

// Builds a star by alternating between the outer and inner radius, which takes two vertices per
// point.
QPainterPath starPath(QPointF centre, qreal outer, qreal inner, int points)
{
    QPolygonF polygon;
    for (int i = 0; i < points * 2; ++i) {
        // Starting at minus a quarter turn puts the first outer vertex straight above the centre.
        // Five points give steps of 36 degrees.
        const qreal angle = -M_PI / 2 + i * M_PI / points;
        const qreal radius = i % 2 ? inner : outer;
        polygon << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    // A polygon added to a path stays open, so the last edge back to the first vertex has to be
    // closed for the outline to go all the way round.
    path.closeSubpath();
    return path;
}

// Runs from the bottom tip up the left lobe to the dip at (64, 40), then back down the right lobe,
// whose points mirror the left ones about x = 64.
QPainterPath heartPath()
{
    QPainterPath path;
    path.moveTo(64, 108);
    path.cubicTo(20, 78, 10, 52, 22, 34);
    path.cubicTo(36, 14, 60, 22, 64, 40);
    path.cubicTo(68, 22, 92, 14, 106, 34);
    path.cubicTo(118, 52, 108, 78, 64, 108);
    return path;
}

// Shows a fraction from 0 to 1 as a slice over a blank disc. Zero leaves the disc empty, and a
// full one turns from blue to green.
Drawing pie(qreal fraction)
{
    return [=](QPainter& p) {
        circle(p, QPointF(64, 64), 50, Paper);
        if (fraction > 0) {
            QPainterPath slice;
            slice.moveTo(64, 64);
            // The sweep starts at the top, and the minus makes it run clockwise: 0.25 gives -90
            // degrees, the upper right quarter.
            slice.arcTo(QRectF(14, 14, 100, 100), 90, -360 * fraction);
            slice.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(fraction >= 1 ? Green : Blue);
            p.drawPath(slice);
        }
        // The rim comes last so that the slice does not cover its inner half.
        p.setPen(pen(Ink, Stroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(64, 64), 50, 50);
    };
}

// Draws three bars of rising height on a common baseline at y = 112 and fills the first ones up to
// the given count. The heights are 28, 54 and 80.
Drawing priority(QColor fill, int bars)
{
    return [=](QPainter& p) {
        for (int bar = 0; bar < 3; ++bar) {
            const qreal height = 28 + bar * 26;
            box(p, QRectF(18 + bar * 34, 112 - height, 24, height), 4, bar < bars ? fill : Paper);
        }
    };
}

// A rounded speech bubble with its tail under one of four corners, or a round one.
Drawing speech(int corner, QColor fill)
{
    return [=](QPainter& p) {
        // The corners are numbered bottom left, bottom right, top left, top right: an odd number
        // means right, and 2 or more means top.
        const bool left = corner % 2 == 0;
        const bool bottom = corner < 2;
        // Only the bottom left bubble is defined; the others are mirrored about the centre. For
        // corner 3 the tail's tip moves from (24, 114) to (104, 14).
        p.save();
        p.translate(64, 64);
        p.scale(left ? 1 : -1, bottom ? 1 : -1);
        p.translate(-64, -64);
        QPainterPath path;
        path.addRoundedRect(QRectF(10, 18, 108, 70), 18, 18);
        QPainterPath tail;
        tail.addPolygon(QPolygonF {QPointF(30, 80), QPointF(24, 114), QPointF(58, 84)});
        tail.closeSubpath();
        // Uniting the tail with the body leaves one outline, with no line across the place where
        // they meet.
        shape(p, path.united(tail), fill);
        p.restore();
        // The dots are drawn after the mirroring is undone, so their height is chosen by hand: the
        // body's middle is at 53, or 128 - 53 = 75 when flipped.
        for (int dot = 0; dot < 3; ++dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(Paper);
            p.drawEllipse(QPointF(40 + dot * 24, bottom ? 53 : 75), 7, 7);
        }
    };
}

Drawing roundSpeech(QColor fill)
{
    return [=](QPainter& p) {
        QPainterPath path;
        path.addEllipse(QRectF(10, 12, 108, 86));
        QPainterPath tail;
        // The first and last points lie inside the ellipse, so the tail overlaps the body and the
        // union has no gap.
        tail.addPolygon(QPolygonF {QPointF(34, 84), QPointF(18, 118), QPointF(58, 94)});
        tail.closeSubpath();
        shape(p, path.united(tail), fill);
    };
}

Drawing thought(QColor fill)
{
    return [=](QPainter& p) {
        QPainterPath cloud;
        for (const QRectF& puff :
             {QRectF(14, 30, 46, 46), QRectF(38, 12, 54, 54), QRectF(72, 26, 44, 46), QRectF(24, 50, 80, 40)})
            cloud.addEllipse(puff);
        // With winding fill the overlapping puffs stay filled instead of cancelling out. It has to
        // be set before simplified(), which uses the rule to merge them into one outline.
        cloud.setFillRule(Qt::WindingFill);
        shape(p, cloud.simplified(), fill);
        circle(p, QPointF(30, 100), 8, fill);
        circle(p, QPointF(16, 116), 5, fill);
    };
}

Drawing shout(QColor fill)
{
    return [=](QPainter& p) {
        shape(p, starPath(QPointF(64, 64), 58, 40, 12), fill);
        text(p, QStringLiteral("!"), QRectF(34, 34, 60, 60), Ink, 46);
    };
}

Drawing note(QColor fill)
{
    return [=](QPainter& p) {
        polygon(p, QPolygonF {QPointF(18, 14), QPointF(110, 14), QPointF(110, 88), QPointF(84, 114), QPointF(18, 114)},
                fill);
        // The triangle fills the inside of the cut corner in a darker shade, which makes it look
        // folded over.
        polygon(p, QPolygonF {QPointF(110, 88), QPointF(84, 88), QPointF(84, 114)}, fill.darker(115));
        for (int row = 0; row < 3; ++row)
            line(p, QPolygonF {QPointF(32, 40 + row * 18), QPointF(92, 40 + row * 18)}, Ink, 4);
    };
}

}  // namespace

QList<ClipArtCategory> symbolCategories()
{
    // Each category is filled completely before it is added, because the list keeps a copy. The
    // order of adding is the order of the result.
    QList<ClipArtCategory> categories;

    ClipArtCategory arrows {QStringLiteral("Arrows"), QStringLiteral("arrow direction"), {}};
    // The names go clockwise in steps of 45 degrees from the right, matching the angle given to
    // blockArrow(): index 2 is 90 degrees, or down. Odd indices are the diagonals.
    const char* const directions[] = {"Right", "Down Right", "Down", "Down Left", "Left", "Up Left", "Up", "Up Right"};
    for (int i = 0; i < 8; ++i)
        arrows.pictures += {QStringLiteral("Arrow %1").arg(QLatin1String(directions[i])),
                            QStringLiteral("arrow %1 direction").arg(QString::fromLatin1(directions[i]).toLower()),
                            blockArrow(i * 45, i % 2 ? Teal : Blue)};
    arrows.pictures += {QStringLiteral("Double Arrow Horizontal"), QStringLiteral("arrow both ways left right"),
                        blockArrow(0, Orange, true)};
    arrows.pictures += {QStringLiteral("Double Arrow Vertical"), QStringLiteral("arrow both ways up down"),
                        blockArrow(90, Orange, true)};
    arrows.pictures += {QStringLiteral("Double Arrow Rising"), QStringLiteral("arrow both ways diagonal"),
                        blockArrow(-45, Purple, true)};
    arrows.pictures += {QStringLiteral("Double Arrow Falling"), QStringLiteral("arrow both ways diagonal"),
                        blockArrow(45, Purple, true)};
    arrows.pictures
        += {QStringLiteral("Turn Left"), QStringLiteral("arrow turn back undo"), curvedArrow(0, 180, Green, false)};
    arrows.pictures += {QStringLiteral("Turn Right"), QStringLiteral("arrow turn forward redo"),
                        curvedArrow(180, -180, Green, false)};
    // The arc goes from 120 to 410 degrees, which is 50 again, so a gap of 70 degrees stays open
    // at the top.
    arrows.pictures += {QStringLiteral("Cycle"), QStringLiteral("arrow cycle repeat refresh loop"),
                        curvedArrow(120, 290, Blue, true)};
    // The mirror image of the arrow above: clockwise from 60 degrees to -230, which is 130.
    arrows.pictures += {QStringLiteral("Cycle Back"), QStringLiteral("arrow cycle repeat refresh loop"),
                        curvedArrow(60, -290, Teal, true)};
    categories += arrows;

    ClipArtCategory marks {QStringLiteral("Marks"), QStringLiteral("mark sign symbol"), {}};
    // The lambda is needed because a default argument is lost when a function is passed as a
    // value.
    marks.pictures += {QStringLiteral("Check"), QStringLiteral("check done yes ok tick"),
                       badge(Green, [](QPainter& p) { checkMark(p); })};
    marks.pictures += {QStringLiteral("Cross"), QStringLiteral("cross no wrong cancel"),
                       badge(Red, [](QPainter& p) { crossMark(p); })};
    marks.pictures += {QStringLiteral("Plus"), QStringLiteral("plus add more"), badge(Blue, [](QPainter& p) {
                           line(p, QPolygonF {QPointF(64, 36), QPointF(64, 92)}, Paper, 14);
                           line(p, QPolygonF {QPointF(36, 64), QPointF(92, 64)}, Paper, 14);
                       })};
    marks.pictures += {QStringLiteral("Minus"), QStringLiteral("minus remove less"), badge(Orange, [](QPainter& p) {
                           line(p, QPolygonF {QPointF(36, 64), QPointF(92, 64)}, Paper, 14);
                       })};
    marks.pictures
        += {QStringLiteral("Question"), QStringLiteral("question help unknown"),
            badge(Purple, [](QPainter& p) { text(p, QStringLiteral("?"), QRectF(14, 14, 100, 100), Paper, 68); })};
    marks.pictures
        += {QStringLiteral("Exclamation"), QStringLiteral("exclamation important warning"),
            badge(Yellow, [](QPainter& p) { text(p, QStringLiteral("!"), QRectF(14, 14, 100, 100), Ink, 68); })};
    marks.pictures
        += {QStringLiteral("Information"), QStringLiteral("information info note"),
            badge(Teal, [](QPainter& p) { text(p, QStringLiteral("i"), QRectF(14, 14, 100, 100), Paper, 68); })};
    // The centre is 4 units low because a five-pointed star reaches less far down than up: this
    // one spans from y = 12 to about 113.
    marks.pictures += {QStringLiteral("Star"), QStringLiteral("star favorite best rating"),
                       [](QPainter& p) { shape(p, starPath(QPointF(64, 68), 56, 24, 5), Yellow); }};
    marks.pictures += {QStringLiteral("Heart"), QStringLiteral("heart love like"),
                       [](QPainter& p) { shape(p, heartPath(), Red); }};
    // One colour for each number, looked up by number - 1. A longer loop needs more entries here.
    const QColor numberColors[] = {Blue, Green, Orange, Purple, Teal};
    for (int number = 1; number <= 5; ++number)
        marks.pictures += {QStringLiteral("Number %1").arg(number), QStringLiteral("number step order %1").arg(number),
                           badge(numberColors[number - 1], [number](QPainter& p) {
                               text(p, QString::number(number), QRectF(14, 14, 100, 100), Paper, 64);
                           })};
    categories += marks;

    ClipArtCategory status {QStringLiteral("Status"), QStringLiteral("status state progress"), {}};
    const std::pair<const char*, QColor> lights[]
        = {{"Red", Red}, {"Orange", Orange}, {"Yellow", Yellow}, {"Green", Green}, {"Blue", Blue}, {"Grey", Grey}};
    for (const auto& [name, color] : lights) {
        // A plain copy for the lambda to capture, since capturing a structured binding is not
        // allowed before C++20.
        const QColor fill = color;
        status.pictures
            += {QStringLiteral("Status %1").arg(QLatin1String(name)),
                QStringLiteral("status light dot %1").arg(QString::fromLatin1(name).toLower()), [fill](QPainter& p) {
                    circle(p, QPointF(64, 64), 44, fill);
                    p.setPen(Qt::NoPen);
                    // A translucent white ellipse up and left of the middle gives the light a
                    // glint.
                    p.setBrush(QColor(255, 255, 255, 110));
                    p.drawEllipse(QPointF(50, 48), 14, 10);
                }};
    }
    // Dividing by 4.0 keeps the fraction; integer division would give 0 for the first three
    // quarters. The percent sign at the end of the name has no digit after it, so arg() leaves it
    // alone.
    for (int quarter = 0; quarter <= 4; ++quarter)
        status.pictures += {QStringLiteral("Progress %1%").arg(quarter * 25),
                            QStringLiteral("progress done percent %1").arg(quarter * 25), pie(quarter / 4.0)};
    status.pictures += {QStringLiteral("Priority High"), QStringLiteral("priority high urgent"), priority(Red, 3)};
    status.pictures
        += {QStringLiteral("Priority Medium"), QStringLiteral("priority medium normal"), priority(Orange, 2)};
    status.pictures += {QStringLiteral("Priority Low"), QStringLiteral("priority low"), priority(Green, 1)};
    categories += status;

    ClipArtCategory callouts {QStringLiteral("Callouts"), QStringLiteral("callout speech bubble say"), {}};
    // The order has to match the corner numbers that speech() decodes.
    const char* const corners[] = {"Bottom Left", "Bottom Right", "Top Left", "Top Right"};
    for (int corner = 0; corner < 4; ++corner) {
        callouts.pictures += {QStringLiteral("Speech %1").arg(QLatin1String(corners[corner])),
                              QStringLiteral("speech bubble talk say"), speech(corner, Blue)};
        callouts.pictures += {QStringLiteral("Speech %1 Light").arg(QLatin1String(corners[corner])),
                              QStringLiteral("speech bubble talk say"), speech(corner, Sky)};
    }
    callouts.pictures
        += {QStringLiteral("Round Speech"), QStringLiteral("speech bubble talk oval"), roundSpeech(Paper)};
    callouts.pictures
        += {QStringLiteral("Round Speech Green"), QStringLiteral("speech bubble talk oval"), roundSpeech(Green)};
    callouts.pictures += {QStringLiteral("Thought"), QStringLiteral("thought think idea cloud"), thought(Paper)};
    callouts.pictures
        += {QStringLiteral("Thought Yellow"), QStringLiteral("thought think idea cloud"), thought(Yellow)};
    callouts.pictures += {QStringLiteral("Shout"), QStringLiteral("shout loud alert burst"), shout(Yellow)};
    callouts.pictures += {QStringLiteral("Shout Red"), QStringLiteral("shout loud alert burst"), shout(Orange)};
    callouts.pictures += {QStringLiteral("Note"), QStringLiteral("note sticky memo"), note(Yellow)};
    callouts.pictures += {QStringLiteral("Note Blue"), QStringLiteral("note sticky memo"), note(Sky)};
    categories += callouts;
    return categories;
}

}  // namespace ClipArt
