// Science, nature, travel and weather.
#include "ClipArt.h"

#include <QtMath>

namespace ClipArt {

namespace {

// Draws a cloud that measures 94 by 58 units before scaling. The offset is its top left corner in
// unscaled units, because the translation is applied outside the scaling. The scale must not be
// zero, as the pen width is divided by it.
void cloud(QPainter& p, QPointF offset, qreal scale, QColor fill)
{
    QPainterPath path;
    for (const QRectF& puff :
         {QRectF(0, 22, 44, 36), QRectF(20, 0, 52, 52), QRectF(54, 16, 40, 40), QRectF(8, 30, 80, 28)})
        path.addRoundedRect(puff, puff.height() / 2, puff.height() / 2);
    // Winding fill keeps the overlaps between the puffs solid, and simplified() then merges them,
    // so that no outline runs through the inside of the cloud.
    path.setFillRule(Qt::WindingFill);
    p.save();
    p.translate(offset);
    p.scale(scale, scale);
    // The scaling would thicken or thin the outline as well. Dividing by the scale cancels that,
    // so clouds of different sizes have the same line width.
    p.setPen(pen(Ink, Stroke / scale));
    p.setBrush(fill);
    p.drawPath(path.simplified());
    p.restore();
}

// Draws eight rays, 45 degrees apart, and then the disc. The rays run from 8 to 20 units outside
// the disc, so a radius of 30 needs at least 50 units of room on each side.
void sun(QPainter& p, QPointF centre, qreal radius)
{
    for (int ray = 0; ray < 8; ++ray) {
        const qreal angle = ray * M_PI / 4;
        const QPointF direction(qCos(angle), qSin(angle));
        line(p, QPolygonF {centre + direction * (radius + 8), centre + direction * (radius + 20)}, Orange, 8);
    }
    circle(p, centre, radius, Yellow);
}

// Draws slanted strokes side by side, 22 units apart, each leaning 6 units to the left on its way
// down. Their height is fixed at 94 to 112, so the cloud above has to end before that.
void drops(QPainter& p, int count, QColor color)
{
    for (int drop = 0; drop < count; ++drop)
        line(p, QPolygonF {QPointF(36 + drop * 22, 94), QPointF(30 + drop * 22, 112)}, color, 7);
}

// Builds a drop hanging from its tip, with the left side mirroring the right. It is 1.05 times the
// size in height and roughly as wide as the size. The last curve returns to the tip, which closes
// the outline.
QPainterPath dropPath(QPointF tip, qreal size)
{
    QPainterPath path;
    path.moveTo(tip);
    path.cubicTo(tip + QPointF(size * 0.6, size * 0.5), tip + QPointF(size * 0.75, size),
                 tip + QPointF(0, size * 1.05));
    path.cubicTo(tip + QPointF(-size * 0.75, size), tip + QPointF(-size * 0.6, size * 0.5), tip);
    return path;
}

// Draws six arms, 60 degrees apart, each with a pair of twigs. The twigs leave the arm at 60% of
// its length, turn 45 degrees to either side and measure 35% of the radius. With a radius of 52
// they start 31.2 units out and are 18.2 long, which keeps their ends inside the arm's reach.
void snowflake(QPainter& p, QPointF centre, qreal radius, QColor color, qreal width)
{
    for (int arm = 0; arm < 6; ++arm) {
        const qreal angle = arm * M_PI / 3;
        const QPointF direction(qCos(angle), qSin(angle));
        const QPointF end = centre + direction * radius;
        line(p, QPolygonF {centre, end}, color, width);
        const QPointF branch = centre + direction * radius * 0.6;
        for (int side : {-1, 1}) {
            const qreal twig = angle + side * M_PI / 4;
            line(p, QPolygonF {branch, branch + QPointF(qCos(twig), qSin(twig)) * radius * 0.35}, color, width);
        }
    }
}

// Returns a map pin whose point is at (64, 120), with a blank disc in the middle of its round
// head.
Drawing pin(QColor fill)
{
    return [=](QPainter& p) {
        QPainterPath marker;
        marker.moveTo(64, 120);
        marker.cubicTo(40, 86, 22, 66, 22, 50);
        // The arc's circle has its centre at (64, 50) and a radius of 42. It starts on the left at
        // (22, 50), exactly where the curve before it ends, and the negative sweep takes it over
        // the top to (106, 50). If the start did not match, arcTo() would add a straight joining
        // line.
        marker.arcTo(QRectF(22, 8, 84, 84), 180, -180);
        marker.cubicTo(106, 66, 88, 86, 64, 120);
        shape(p, marker, fill);
        circle(p, QPointF(64, 50), 16, Paper);
    };
}

// Draws a dark tyre with a grey hub at 45% of its radius; for a radius of 14 the hub is 6.3.
void wheel(QPainter& p, QPointF centre, qreal radius)
{
    circle(p, centre, radius, Ink);
    circle(p, centre, radius * 0.45, Grey);
}

}  // namespace

QList<ClipArtCategory> worldCategories()
{
    // Most of the drawings below are built from back to front, so the order of calls inside a
    // lambda decides what covers what. Each category is added to the list only once its pictures
    // are complete, since the list stores a copy.
    QList<ClipArtCategory> categories;

    ClipArtCategory science {QStringLiteral("Science"), QStringLiteral("science research lab"), {}};
    science.pictures += {QStringLiteral("Atom"), QStringLiteral("atom physics nucleus"), [](QPainter& p) {
                             for (int orbit = 0; orbit < 3; ++orbit) {
                                 // Saving and restoring around each orbit keeps the turns from
                                 // adding up, giving 0, 60 and 120 degrees. It also leaves the
                                 // painter unmoved for the nucleus, which uses plain coordinates.
                                 p.save();
                                 p.translate(64, 64);
                                 p.rotate(orbit * 60);
                                 p.setPen(pen(Blue, 6));
                                 p.setBrush(Qt::NoBrush);
                                 p.drawEllipse(QRectF(-54, -20, 108, 40));
                                 p.restore();
                             }
                             circle(p, QPointF(64, 64), 12, Red);
                         }};
    science.pictures
        += {QStringLiteral("Flask"), QStringLiteral("flask chemistry experiment"), [](QPainter& p) {
                polygon(p,
                        QPolygonF {QPointF(50, 12), QPointF(78, 12), QPointF(78, 46), QPointF(112, 110),
                                   QPointF(16, 110), QPointF(50, 46)},
                        Paper);
                // The liquid shares the flask's bottom corners, and its upper ones sit on the
                // sloping walls. At y = 76 the right wall is at 78 + 34 * 30 / 64, or about 94.
                // Moving the level means working out both x values again.
                polygon(p, QPolygonF {QPointF(34, 76), QPointF(94, 76), QPointF(112, 110), QPointF(16, 110)}, Green);
                circle(p, QPointF(58, 92), 5, Paper);
            }};
    science.pictures += {QStringLiteral("Test Tube"), QStringLiteral("test tube sample chemistry"), [](QPainter& p) {
                             // The tube is drawn upright around the origin and leans 30 degrees
                             // clockwise, so its mouth ends up to the right.
                             p.translate(64, 64);
                             p.rotate(30);
                             box(p, QRectF(-14, -56, 28, 108), 14, Paper);
                             // The liquid ends at y = 52 like the glass and has the same corner
                             // radius, so the rounded bottoms coincide.
                             box(p, QRectF(-14, 0, 28, 52), 14, Purple);
                             box(p, QRectF(-20, -58, 40, 10), 3, Grey);
                         }};
    science.pictures
        += {QStringLiteral("Beaker"), QStringLiteral("beaker measure chemistry"), [](QPainter& p) {
                polygon(p, QPolygonF {QPointF(24, 14), QPointF(104, 14), QPointF(98, 116), QPointF(30, 116)}, Paper);
                // The walls narrow by 6 units over a height of 102, so at the liquid's surface, y
                // = 64, they have moved in by about 3: from 24 to 27 and from 104 to 101.
                polygon(p, QPolygonF {QPointF(27, 64), QPointF(101, 64), QPointF(98, 116), QPointF(30, 116)}, Teal);
                for (int mark = 0; mark < 3; ++mark)
                    line(p, QPolygonF {QPointF(78, 34 + mark * 14), QPointF(94, 34 + mark * 14)}, Ink, 4);
            }};
    science.pictures += {QStringLiteral("Molecule"), QStringLiteral("molecule chemistry bond"), [](QPainter& p) {
                             // The bonds go first, running from centre to centre, so that the
                             // atoms hide their ends.
                             line(p, QPolygonF {QPointF(34, 36), QPointF(64, 66), QPointF(100, 44)}, Ink, 7);
                             line(p, QPolygonF {QPointF(64, 66), QPointF(58, 104)}, Ink, 7);
                             circle(p, QPointF(64, 66), 18, Red);
                             circle(p, QPointF(34, 36), 14, Blue);
                             circle(p, QPointF(100, 44), 14, Blue);
                             circle(p, QPointF(58, 104), 14, Paper);
                         }};
    science.pictures += {QStringLiteral("Magnifier"), QStringLiteral("magnifier search find zoom"), [](QPainter& p) {
                             // The wide dark stroke under the narrower brown one serves as the
                             // handle's outline. Its upper end lies about 34 units from the lens's
                             // centre, inside the radius of 36, so the lens drawn last covers it.
                             line(p, QPolygonF {QPointF(76, 76), QPointF(112, 112)}, Ink, 18);
                             line(p, QPolygonF {QPointF(80, 80), QPointF(110, 110)}, Brown, 8);
                             circle(p, QPointF(52, 52), 36, Sky);
                         }};
    science.pictures += {QStringLiteral("Light Bulb"), QStringLiteral("idea light bulb insight"), [](QPainter& p) {
                             QPainterPath bulb;
                             bulb.moveTo(46, 86);
                             bulb.cubicTo(42, 72, 24, 64, 24, 46);
                             // The glass is a half circle of radius 40 around (64, 46), entered at
                             // (24, 46) and left at (104, 46), which are the ends of the curves on
                             // either side.
                             bulb.arcTo(QRectF(24, 6, 80, 80), 180, -180);
                             bulb.cubicTo(104, 64, 86, 72, 82, 86);
                             // Closing the path adds the straight edge from (82, 86) back to (46,
                             // 86). The socket below starts at that height and has the same width,
                             // 36.
                             bulb.closeSubpath();
                             shape(p, bulb, Yellow);
                             box(p, QRectF(46, 86, 36, 24), 5, Grey);
                             line(p, QPolygonF {QPointF(50, 98), QPointF(78, 98)}, Ink, 4);
                         }};
    // Draws a gear with eight teeth and a blank hole of 30% of the radius. It is a local lambda,
    // so the pictures that use it capture a copy that outlives this function.
    const auto gear = [](QPainter& p, QPointF centre, qreal radius, QColor fill) {
        QPolygonF teeth;
        for (int step = 0; step < 32; ++step) {
            const qreal angle = step * M_PI / 16;
            // The 32 vertices come in pairs, two on the inner radius and then two on the outer
            // one, which gives the teeth their width. Steps 0 and 1 are inner, 2 and 3 outer, 4
            // and 5 inner again: four steps for each tooth.
            const qreal r = (step / 2) % 2 ? radius : radius * 0.78;
            teeth << centre + QPointF(r * qCos(angle), r * qSin(angle));
        }
        polygon(p, teeth, fill);
        circle(p, centre, radius * 0.3, Paper);
    };
    science.pictures += {QStringLiteral("Gear"), QStringLiteral("gear settings machine engineering"),
                         [gear](QPainter& p) { gear(p, QPointF(64, 64), 54, Grey); }};
    science.pictures
        += {QStringLiteral("Gears"), QStringLiteral("gears mechanism process engineering"), [gear](QPainter& p) {
                gear(p, QPointF(46, 50), 38, Blue);
                // The centres are about 61 units apart while the radii add up to 68, so the gears
                // overlap, and the orange one lies in front.
                gear(p, QPointF(90, 92), 30, Orange);
            }};
    science.pictures += {QStringLiteral("Magnet"), QStringLiteral("magnet attract physics"), [](QPainter& p) {
                             // The whole shape is drawn in Ink at width 40 and then again in Red
                             // at width 30, which leaves a dark rim of 5 units on both sides. Each
                             // Ink part has to come before the first Red one, or a leg's rim would
                             // cut across the red arc.
                             p.setPen(pen(Ink, 40));
                             p.setBrush(Qt::NoBrush);
                             // drawArc() takes sixteenths of a degree. Starting on the left and
                             // going 180 degrees counterclockwise passes through the bottom, so
                             // the arc opens upwards and ends at (28, 56) and (100, 56), where the
                             // legs begin.
                             p.drawArc(QRectF(28, 20, 72, 72), 180 * 16, 180 * 16);
                             line(p, QPolygonF {QPointF(28, 56), QPointF(28, 30)}, Ink, 40);
                             line(p, QPolygonF {QPointF(100, 56), QPointF(100, 30)}, Ink, 40);
                             p.setPen(pen(Red, 30));
                             p.drawArc(QRectF(28, 20, 72, 72), 180 * 16, 180 * 16);
                             line(p, QPolygonF {QPointF(28, 56), QPointF(28, 34)}, Red, 30);
                             line(p, QPolygonF {QPointF(100, 56), QPointF(100, 34)}, Red, 30);
                             // Short grey strokes over the upper ends of the red legs make the
                             // poles.
                             line(p, QPolygonF {QPointF(28, 26), QPointF(28, 22)}, Grey, 30);
                             line(p, QPolygonF {QPointF(100, 26), QPointF(100, 22)}, Grey, 30);
                         }};
    science.pictures
        += {QStringLiteral("Thermometer"), QStringLiteral("thermometer temperature measure"), [](QPainter& p) {
                box(p, QRectF(52, 10, 24, 86), 12, Paper);
                circle(p, QPointF(64, 100), 20, Red);
                // The column starts at y = 90, inside the bulb whose top is at 80, and is drawn
                // after it, so the two run together without a line between them.
                line(p, QPolygonF {QPointF(64, 90), QPointF(64, 44)}, Red, 10);
                for (int mark = 0; mark < 4; ++mark)
                    line(p, QPolygonF {QPointF(80, 24 + mark * 16), QPointF(90, 24 + mark * 16)}, Ink, 4);
            }};
    science.pictures += {QStringLiteral("Battery"), QStringLiteral("battery energy power charge"), [](QPainter& p) {
                             box(p, QRectF(10, 34, 98, 60), 8, Paper);
                             box(p, QRectF(108, 52, 10, 24), 3, Ink);
                             // Cells 22 wide at a pitch of 28 fill x from 20 to 98, leaving 10
                             // units to the case on either side.
                             for (int cell = 0; cell < 3; ++cell) box(p, QRectF(20 + cell * 28, 44, 22, 40), 3, Green);
                         }};
    categories += science;

    ClipArtCategory nature {QStringLiteral("Nature"), QStringLiteral("nature plant environment outdoor"), {}};
    nature.pictures += {QStringLiteral("Tree"), QStringLiteral("tree forest wood"), [](QPainter& p) {
                            // The trunk starts at y = 70, above the lower edge of the crown at 84,
                            // so the crown drawn afterwards hides its top.
                            box(p, QRectF(54, 70, 20, 48), 4, Brown);
                            QPainterPath crown;
                            for (const QRectF& puff : {QRectF(20, 28, 50, 50), QRectF(52, 22, 56, 56),
                                                       QRectF(34, 6, 60, 56), QRectF(30, 44, 68, 40)})
                                crown.addEllipse(puff);
                            // As in cloud(), the winding rule must be set before simplified() so
                            // that overlapping puffs merge into one solid crown.
                            crown.setFillRule(Qt::WindingFill);
                            shape(p, crown.simplified(), Green);
                        }};
    nature.pictures += {QStringLiteral("Pine Tree"), QStringLiteral("pine fir tree forest winter"), [](QPainter& p) {
                            box(p, QRectF(56, 96, 16, 24), 3, Brown);
                            polygon(p,
                                    QPolygonF {QPointF(64, 8), QPointF(96, 52), QPointF(82, 52), QPointF(108, 96),
                                               QPointF(20, 96), QPointF(46, 52), QPointF(32, 52)},
                                    Teal);
                        }};
    nature.pictures += {QStringLiteral("Leaf"), QStringLiteral("leaf plant green ecology"), [](QPainter& p) {
                            QPainterPath leaf;
                            // Both curves join the stem end (20, 108) to the tip (112, 14). The
                            // vein starts at the same stem end and is drawn over the fill.
                            leaf.moveTo(20, 108);
                            leaf.cubicTo(10, 50, 50, 14, 112, 14);
                            leaf.cubicTo(114, 78, 80, 116, 20, 108);
                            shape(p, leaf, Green);
                            line(p, QPolygonF {QPointF(20, 108), QPointF(86, 42)}, Ink, 4);
                        }};
    nature.pictures
        += {QStringLiteral("Flower"), QStringLiteral("flower blossom spring"), [](QPainter& p) {
                // The stem starts at y = 70, behind the petals that are drawn after it.
                line(p, QPolygonF {QPointF(64, 70), QPointF(64, 120)}, Green, 8);
                for (int petal = 0; petal < 6; ++petal) {
                    const qreal angle = petal * M_PI / 3;
                    // The petals' centres lie 26 units from the middle and, at 60 degrees, also 26
                    // from each other. With a radius of 16 neighbours overlap by 6. Their inner
                    // edges are 10 units from the middle, so the yellow disc of radius 15 covers
                    // the gap there.
                    circle(p, QPointF(64 + 26 * qCos(angle), 50 + 26 * qSin(angle)), 16, QColor(0xf0, 0x8c, 0xb8));
                }
                circle(p, QPointF(64, 50), 15, Yellow);
            }};
    nature.pictures
        += {QStringLiteral("Mountains"), QStringLiteral("mountain peak landscape summit"), [](QPainter& p) {
                polygon(p, QPolygonF {QPointF(6, 112), QPointF(48, 40), QPointF(90, 112)}, Grey);
                polygon(p, QPolygonF {QPointF(40, 112), QPointF(82, 20), QPointF(122, 112)}, Blue);
                // The snow shares the blue mountain's summit, and its outer corners lie within
                // about a unit of the slopes. If the mountain moves, these points have to move
                // with it.
                polygon(p, QPolygonF {QPointF(82, 20), QPointF(96, 50), QPointF(82, 44), QPointF(70, 48)}, Paper);
            }};
    // With size 104 the drop reaches from y = 10 to about 119.
    nature.pictures += {QStringLiteral("Water Drop"), QStringLiteral("water drop liquid"),
                        [](QPainter& p) { shape(p, dropPath(QPointF(64, 10), 104), Blue); }};
    nature.pictures += {QStringLiteral("Flame"), QStringLiteral("fire flame hot energy"), [](QPainter& p) {
                            QPainterPath flame;
                            // The outline starts and ends at the bottom, (64, 118). It goes up the
                            // left side to the higher tongue at (46, 24), down to the notch at
                            // (70, 60), and over the second tongue at (80, 34).
                            flame.moveTo(64, 118);
                            flame.cubicTo(28, 118, 16, 88, 30, 62);
                            flame.cubicTo(38, 48, 46, 44, 46, 24);
                            flame.cubicTo(62, 34, 70, 48, 70, 60);
                            flame.cubicTo(76, 52, 80, 44, 80, 34);
                            flame.cubicTo(100, 52, 112, 80, 98, 102);
                            flame.cubicTo(90, 114, 78, 118, 64, 118);
                            shape(p, flame, Orange);
                            // The inner flame's foot is at 70 + 46 * 1.05, about 118, level with
                            // the foot of the outer one.
                            shape(p, dropPath(QPointF(64, 70), 46), Yellow);
                        }};
    nature.pictures += {QStringLiteral("Waves"), QStringLiteral("waves sea water ocean"), [](QPainter& p) {
                            for (int wave = 0; wave < 3; ++wave) {
                                QPainterPath path;
                                const qreal y = 40 + wave * 26;
                                path.moveTo(10, y);
                                for (int hump = 0; hump < 3; ++hump)
                                    path.cubicTo(20 + hump * 36, y - 14, 28 + hump * 36, y - 14, 46 + hump * 36, y);
                                band(p, path, wave == 1 ? Teal : Blue, 6);
                            }
                        }};
    nature.pictures += {QStringLiteral("Seedling"), QStringLiteral("seedling sprout grow start"), [](QPainter& p) {
                            box(p, QRectF(10, 96, 108, 22), 6, Brown);
                            line(p, QPolygonF {QPointF(64, 96), QPointF(64, 54)}, Green, 8);
                            QPainterPath left;
                            // The leaf starts and ends on the stem at (64, 60). The right one
                            // below is attached slightly higher, at the stem's tip.
                            left.moveTo(64, 60);
                            left.cubicTo(44, 64, 22, 50, 20, 30);
                            left.cubicTo(42, 28, 60, 40, 64, 60);
                            shape(p, left, Green);
                            QPainterPath right;
                            right.moveTo(64, 54);
                            right.cubicTo(70, 30, 90, 18, 110, 22);
                            right.cubicTo(108, 44, 88, 56, 64, 54);
                            shape(p, right, Green);
                        }};
    nature.pictures += {QStringLiteral("Apple"), QStringLiteral("apple fruit food"), [](QPainter& p) {
                            QPainterPath apple;
                            // The outline goes clockwise from the dip at the top, and its left
                            // half mirrors the right about x = 64. The control points at y = 120
                            // lie below the end point at 110, which makes the dimple at the
                            // bottom.
                            apple.moveTo(64, 40);
                            apple.cubicTo(90, 24, 116, 40, 110, 74);
                            apple.cubicTo(104, 108, 80, 120, 64, 110);
                            apple.cubicTo(48, 120, 24, 108, 18, 74);
                            apple.cubicTo(12, 40, 38, 24, 64, 40);
                            shape(p, apple, Red);
                            line(p, QPolygonF {QPointF(64, 40), QPointF(68, 16)}, Brown, 6);
                            QPainterPath leaf;
                            leaf.moveTo(68, 24);
                            leaf.cubicTo(76, 10, 92, 8, 100, 12);
                            leaf.cubicTo(94, 24, 80, 28, 68, 24);
                            shape(p, leaf, Green);
                        }};
    nature.pictures += {QStringLiteral("Fish"), QStringLiteral("fish sea animal"), [](QPainter& p) {
                            QPainterPath fish;
                            fish.moveTo(12, 64);
                            fish.cubicTo(36, 26, 76, 26, 96, 64);
                            fish.cubicTo(76, 102, 36, 102, 12, 64);
                            QPainterPath tail;
                            // The tail's front point at x = 90 reaches into the body, which ends
                            // at 96. That overlap lets united() make a single outline out of the
                            // two.
                            tail.addPolygon(QPolygonF {QPointF(90, 64), QPointF(120, 40), QPointF(120, 88)});
                            shape(p, fish.united(tail), Orange);
                            circle(p, QPointF(36, 58), 6, Ink);
                        }};
    nature.pictures += {QStringLiteral("Clover"), QStringLiteral("clover luck plant"), [](QPainter& p) {
                            line(p, QPolygonF {QPointF(64, 64), QPointF(80, 118)}, Green, 8);
                            for (int leaf = 0; leaf < 4; ++leaf) {
                                // Each leaf is a heart standing on the origin and pointing up,
                                // turned to 45, 135, 225 or 315 degrees. The restore at the end of
                                // each pass keeps the turns from adding up, and all four tips meet
                                // at (64, 64).
                                p.save();
                                p.translate(64, 64);
                                p.rotate(45 + leaf * 90);
                                QPainterPath heart;
                                heart.moveTo(0, 0);
                                heart.cubicTo(-30, -10, -30, -44, -12, -44);
                                heart.cubicTo(-4, -44, 0, -38, 0, -32);
                                heart.cubicTo(0, -38, 4, -44, 12, -44);
                                heart.cubicTo(30, -44, 30, -10, 0, 0);
                                shape(p, heart, Green);
                                p.restore();
                            }
                        }};
    categories += nature;

    ClipArtCategory travel {QStringLiteral("Travel"), QStringLiteral("travel trip journey place"), {}};
    travel.pictures
        += {QStringLiteral("Airplane"), QStringLiteral("airplane flight plane trip"), [](QPainter& p) {
                // The plane is drawn nose up around the origin and then turned 45 degrees
                // counterclockwise, so it flies towards the upper left. The middle of the nose,
                // (0, -56), lands at about (24, 24).
                p.translate(64, 64);
                p.rotate(-45);
                polygon(p,
                        QPolygonF {QPointF(-8, -56), QPointF(8, -56), QPointF(10, -12), QPointF(54, 12),
                                   QPointF(54, 24), QPointF(10, 12), QPointF(8, 40), QPointF(22, 52), QPointF(22, 60),
                                   QPointF(0, 54), QPointF(-22, 60), QPointF(-22, 52), QPointF(-8, 40),
                                   QPointF(-10, 12), QPointF(-54, 24), QPointF(-54, 12), QPointF(-10, -12)},
                        Paper);
            }};
    travel.pictures
        += {QStringLiteral("Car"), QStringLiteral("car drive road vehicle"), [](QPainter& p) {
                // The cabin reaches down to y = 56 while the body starts at 54, so the body hides
                // its lower edge. The wheels come last, over the body's bottom edge.
                polygon(p, QPolygonF {QPointF(34, 56), QPointF(44, 30), QPointF(86, 30), QPointF(98, 56)}, Sky);
                box(p, QRectF(10, 54, 108, 38), 12, Red);
                wheel(p, QPointF(36, 94), 14);
                wheel(p, QPointF(92, 94), 14);
            }};
    travel.pictures += {QStringLiteral("House"), QStringLiteral("house home building"), [](QPainter& p) {
                            box(p, QRectF(24, 58, 80, 58), 3, Paper);
                            // The roof is drawn over the walls: its base at y = 64 covers their
                            // top at 58. The door ends at 116, the same as the walls.
                            polygon(p, QPolygonF {QPointF(12, 64), QPointF(64, 14), QPointF(116, 64)}, Red);
                            box(p, QRectF(54, 82, 22, 34), 3, Brown);
                            box(p, QRectF(32, 72, 16, 16), 2, Sky);
                        }};
    const std::pair<const char*, QColor> pins[] = {{"Red", Red}, {"Blue", Blue}, {"Green", Green}};
    // pin() takes its colour by value, so the structured binding can be passed on directly without
    // being captured by a lambda.
    for (const auto& [name, color] : pins)
        travel.pictures
            += {QStringLiteral("Map Pin %1").arg(QLatin1String(name)),
                QStringLiteral("pin location place map %1").arg(QString::fromLatin1(name).toLower()), pin(color)};
    travel.pictures += {QStringLiteral("Globe"), QStringLiteral("globe world earth international"), [](QPainter& p) {
                            circle(p, QPointF(64, 64), 54, Blue);
                            QPainterPath land;
                            land.moveTo(36, 30);
                            land.cubicTo(56, 22, 70, 34, 62, 50);
                            land.cubicTo(54, 64, 30, 60, 24, 76);
                            land.cubicTo(16, 60, 20, 40, 36, 30);
                            // A second moveTo() starts another closed outline in the same path.
                            // The two land masses do not overlap, so one call fills both.
                            land.moveTo(76, 70);
                            land.cubicTo(96, 64, 108, 76, 100, 92);
                            land.cubicTo(92, 104, 76, 106, 72, 94);
                            land.cubicTo(68, 84, 70, 74, 76, 70);
                            shape(p, land, Green);
                        }};
    travel.pictures
        += {QStringLiteral("Compass"), QStringLiteral("compass direction navigation north"), [](QPainter& p) {
                circle(p, QPointF(64, 64), 54, Paper);
                polygon(p, QPolygonF {QPointF(64, 20), QPointF(76, 64), QPointF(52, 64)}, Red);
                polygon(p, QPolygonF {QPointF(64, 108), QPointF(76, 64), QPointF(52, 64)}, Grey);
                // The two needle halves share their base at y = 64, and the small disc covers the
                // middle of that seam.
                circle(p, QPointF(64, 64), 5, Ink);
            }};
    travel.pictures += {QStringLiteral("Suitcase"), QStringLiteral("suitcase luggage baggage trip"), [](QPainter& p) {
                            box(p, QRectF(46, 12, 36, 22), 6, Paper);
                            // The case starts at y = 28 and covers the lower 6 units of the
                            // handle, which therefore seems to come out from behind it.
                            box(p, QRectF(22, 28, 84, 84), 10, Orange);
                            for (int strap : {44, 84})
                                line(p, QPolygonF {QPointF(strap, 30), QPointF(strap, 110)}, Ink, 6);
                            circle(p, QPointF(38, 116), 5, Ink);
                            circle(p, QPointF(90, 116), 5, Ink);
                        }};
    travel.pictures += {
        QStringLiteral("Signpost"), QStringLiteral("signpost direction way choice"), [](QPainter& p) {
            box(p, QRectF(58, 14, 12, 106), 3, Brown);
            polygon(p,
                    QPolygonF {QPointF(30, 24), QPointF(100, 24), QPointF(116, 38), QPointF(100, 52), QPointF(30, 52)},
                    Green);
            // This board is the upper one mirrored about x = 64 and moved down by 38, so it points
            // the other way: the tip goes from (116, 38) to (12, 76).
            polygon(p, QPolygonF {QPointF(98, 62), QPointF(28, 62), QPointF(12, 76), QPointF(28, 90), QPointF(98, 90)},
                    Blue);
        }};
    travel.pictures += {QStringLiteral("Ticket"), QStringLiteral("ticket pass admission event"), [](QPainter& p) {
                            QPainterPath ticket;
                            ticket.addRoundedRect(QRectF(8, 32, 112, 64), 8, 8);
                            QPainterPath notches;
                            // The circles are centred on the left and right edges at half height,
                            // so half of each cuts into the ticket. Subtracting them takes the
                            // notches out of the shape, and whatever lies behind stays visible
                            // there.
                            notches.addEllipse(QPointF(8, 64), 12, 12);
                            notches.addEllipse(QPointF(120, 64), 12, 12);
                            shape(p, ticket.subtracted(notches), Yellow);
                            // The tear line sets its own pen because it is dashed, unlike the
                            // strokes that go through line().
                            p.setPen(QPen(Ink, 4, Qt::DashLine));
                            p.drawLine(QPointF(86, 38), QPointF(86, 90));
                            line(p, QPolygonF {QPointF(30, 54), QPointF(68, 54)}, Ink, 5);
                            line(p, QPolygonF {QPointF(30, 72), QPointF(58, 72)}, Ink, 5);
                        }};
    travel.pictures += {QStringLiteral("Tent"), QStringLiteral("tent camping outdoor"), [](QPainter& p) {
                            polygon(p, QPolygonF {QPointF(10, 108), QPointF(64, 20), QPointF(118, 108)}, Green);
                            polygon(p, QPolygonF {QPointF(46, 108), QPointF(64, 66), QPointF(82, 108)}, Ink);
                        }};
    categories += travel;

    ClipArtCategory weather {QStringLiteral("Weather"), QStringLiteral("weather forecast sky"), {}};
    weather.pictures += {QStringLiteral("Sun"), QStringLiteral("sun sunny bright day"),
                         [](QPainter& p) { sun(p, QPointF(64, 64), 30); }};
    weather.pictures += {QStringLiteral("Moon"), QStringLiteral("moon night sleep"), [](QPainter& p) {
                             QPainterPath moon;
                             // The crescent is what remains of a disc after a second one, moved up
                             // and to the right, is taken away. The centres are about 34 units
                             // apart, which leaves the crescent about 40 wide at its thickest, on
                             // the lower left.
                             moon.addEllipse(QPointF(60, 64), 48, 48);
                             QPainterPath bite;
                             bite.addEllipse(QPointF(88, 44), 42, 42);
                             shape(p, moon.subtracted(bite), Yellow);
                         }};
    // At scale 1.2 the cloud covers x from 8 to about 121 and y from 28 to about 98, without its
    // outline.
    weather.pictures += {QStringLiteral("Cloud"), QStringLiteral("cloud cloudy overcast"),
                         [](QPainter& p) { cloud(p, QPointF(8, 28), 1.2, Paper); }};
    weather.pictures += {QStringLiteral("Partly Sunny"), QStringLiteral("sun cloud partly sunny"), [](QPainter& p) {
                             // The sun goes first, so the cloud hides its lower right part.
                             sun(p, QPointF(46, 46), 22);
                             cloud(p, QPointF(26, 50), 0.95, Paper);
                         }};
    weather.pictures += {QStringLiteral("Rain"), QStringLiteral("rain rainy shower"), [](QPainter& p) {
                             // The cloud's lower edge is at 12 + 58 * 1.15, about 79, which leaves
                             // a gap above the drops at 94.
                             cloud(p, QPointF(10, 12), 1.15, Grey);
                             drops(p, 3, Blue);
                         }};
    weather.pictures += {QStringLiteral("Snow"), QStringLiteral("snow snowy winter"), [](QPainter& p) {
                             cloud(p, QPointF(10, 8), 1.15, Paper);
                             // The flakes are centred at x = 34, 64 and 94. Their radius of 10
                             // puts their tops at about y = 94, below the cloud's edge at about
                             // 75.
                             for (int flake = 0; flake < 3; ++flake)
                                 snowflake(p, QPointF(34 + flake * 30, 104), 10, Blue, 4);
                         }};
    weather.pictures += {QStringLiteral("Storm"), QStringLiteral("storm thunder lightning"), [](QPainter& p) {
                             cloud(p, QPointF(10, 8), 1.15, Grey);
                             // The bolt starts at y = 62, inside the cloud, and is drawn after it,
                             // so it seems to strike out of its front.
                             polygon(p,
                                     QPolygonF {QPointF(66, 62), QPointF(46, 96), QPointF(62, 96), QPointF(52, 122),
                                                QPointF(84, 84), QPointF(68, 84), QPointF(80, 62)},
                                     Yellow);
                         }};
    weather.pictures += {QStringLiteral("Wind"), QStringLiteral("wind windy breeze air"), [](QPainter& p) {
                             const auto gust = [&p](qreal y, qreal length, qreal curl) {
                                 QPainterPath path;
                                 path.moveTo(12, y);
                                 path.lineTo(12 + length, y);
                                 // The circle sits on the end of the straight part, with its
                                 // centre one curl radius above it. From its lowest point the arc
                                 // goes 270 degrees counterclockwise: right, over the top and back
                                 // to the left. For the first gust the line ends at (88, 54) and
                                 // the curl at (74, 40).
                                 path.arcTo(QRectF(12 + length - curl, y - 2 * curl, 2 * curl, 2 * curl), -90, 270);
                                 band(p, path, Sky, 6);
                             };
                             gust(54, 76, 14);
                             gust(80, 92, 12);
                             gust(104, 56, 10);
                         }};
    weather.pictures += {QStringLiteral("Rainbow"), QStringLiteral("rainbow colors hope"), [](QPainter& p) {
                             const QColor bands[] = {Red, Orange, Yellow, Green, Blue, Purple};
                             // A single wide dark arc goes behind the bands, so Ink shows beyond
                             // the outermost one.
                             p.setPen(pen(Ink, 60));
                             p.setBrush(Qt::NoBrush);
                             p.drawArc(QRectF(24, 38, 80, 80), 0, 180 * 16);
                             for (int band = 0; band < 6; ++band) {
                                 // The radius shrinks by 8, the same as the pen width, so the
                                 // bands touch without gaps or overlaps: the first covers 50 to
                                 // 58, the next 42 to 50. Changing one of the two numbers means
                                 // changing the other.
                                 const qreal r = 54 - band * 8;
                                 // Flat caps end each band exactly on the baseline at y = 78;
                                 // round or square ones would stick out below it.
                                 p.setPen(QPen(bands[band], 8, Qt::SolidLine, Qt::FlatCap));
                                 p.drawArc(QRectF(64 - r, 78 - r, 2 * r, 2 * r), 0, 180 * 16);
                             }
                         }};
    weather.pictures += {QStringLiteral("Umbrella"), QStringLiteral("umbrella rain protection"), [](QPainter& p) {
                             line(p, QPolygonF {QPointF(64, 40), QPointF(64, 104)}, Ink, 7);
                             p.setPen(pen(Ink, 7));
                             p.setBrush(Qt::NoBrush);
                             // The hook is the lower half of a circle of radius 10. It begins at
                             // (64, 104), where the shaft ends, and finishes at (84, 104).
                             p.drawArc(QRectF(64, 94, 20, 20), 180 * 16, 180 * 16);
                             QPainterPath canopy;
                             canopy.moveTo(10, 64);
                             canopy.arcTo(QRectF(10, 14, 108, 100), 180, -180);
                             // The arc has just ended on the right at (118, 64), so the scallops
                             // are counted down to run back to the left: the first goes to x = 91,
                             // the last to 10, where the path began. Counting up would make the
                             // outline cross itself. Each scallop's middle rises to y = 58,
                             // halfway to its control point.
                             for (int scallop = 3; scallop >= 0; --scallop)
                                 canopy.quadTo(10 + scallop * 27 + 13.5, 52, 10 + scallop * 27, 64);
                             shape(p, canopy, Purple);
                         }};
    weather.pictures += {QStringLiteral("Snowflake"), QStringLiteral("snowflake cold winter frost"), [](QPainter& p) {
                             // The wide dark flake under the narrow light one leaves a rim of 4
                             // units on both sides of each stroke.
                             snowflake(p, QPointF(64, 64), 52, Ink, 14);
                             snowflake(p, QPointF(64, 64), 52, Sky, 6);
                         }};
    weather.pictures += {QStringLiteral("Heat"), QStringLiteral("heat hot summer temperature"), [](QPainter& p) {
                             sun(p, QPointF(46, 44), 22);
                             box(p, QRectF(84, 24, 20, 72), 10, Paper);
                             circle(p, QPointF(94, 100), 16, Red);
                             // As in the thermometer, the red column starts inside the bulb and is
                             // drawn after it, so that the two join up.
                             line(p, QPolygonF {QPointF(94, 92), QPointF(94, 40)}, Red, 8);
                         }};
    categories += weather;
    return categories;
}

}  // namespace ClipArt
