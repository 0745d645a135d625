// People, planning, communication and office things.
#include "ClipArt.h"

#include <QtMath>

namespace ClipArt {

namespace {

// A person: head and shoulders, at a scale about a point of the feet's middle.
void person(QPainter& p, QPointF base, qreal scale, QColor fill)
{
    // The callers draw two or three people with one painter, so the move and scale must be undone
    // at the end; otherwise the second person would be placed relative to the first.
    p.save();
    // The translation comes before the scale so that base stays in picture coordinates and only
    // the figure's own points are scaled. For base (64, 116) and scale 1.15 the head's centre at
    // (0, -74) lands at about (64, 30.9).
    p.translate(base);
    p.scale(scale, scale);
    QPainterPath body;
    // The figure stands on y = 0 and grows towards negative y, 34 to each side of the middle.
    // Closing the path draws the flat lower edge.
    body.moveTo(-34, 0);
    body.cubicTo(-34, -40, -20, -52, 0, -52);
    body.cubicTo(20, -52, 34, -40, 34, 0);
    body.closeSubpath();
    shape(p, body, fill);
    // The head spans y -94 to -54, just above the shoulders' top at -52, so the two outlines run
    // into each other and leave no visible neck gap.
    circle(p, QPointF(0, -74), 20, QColor(0xf6, 0xd5, 0xb8));
    p.restore();
}

// Makes the drawing for one centred person. The colour is captured by value because the drawing
// runs long after this call has returned.
Drawing single(QColor fill)
{
    return [=](QPainter& p) { person(p, QPointF(64, 116), 1.15, fill); };
}

// Draws a round badge at the lower right, then the mark on top of it. The mark works in picture
// coordinates, not relative to the badge, so its points have to stay within the circle about (98,
// 98), radius 22. Call it after the person, whose shoulder it overlaps. The mark is called before
// this returns, so holding it by reference is enough.
void corner(QPainter& p, QColor fill, const std::function<void(QPainter&)>& mark)
{
    circle(p, QPointF(98, 98), 22, fill);
    mark(p);
}

// Draws a clock at a full hour: only the hour hand follows the argument, while the red minute hand
// is fixed pointing up.
void clockFace(QPainter& p, int hour)
{
    circle(p, QPointF(64, 64), 50, Paper);
    for (int tick = 0; tick < 12; ++tick) {
        const qreal angle = tick * M_PI / 6;
        // Angles run clockwise from the top. As y grows downwards, the cosine is negated to make
        // angle 0 point up; tick 3 gives 90 degrees and the direction (1, 0), to the right.
        const QPointF direction(qSin(angle), -qCos(angle));
        line(p, QPolygonF {QPointF(64, 64) + direction * 40, QPointF(64, 64) + direction * 44}, Ink, 3);
    }
    // Each hour is 30 degrees. Hour 3 puts the hand's end at (88, 64); hour 12 gives a full turn
    // and so points up without a special case.
    const qreal hourAngle = hour * M_PI / 6;
    line(p, QPolygonF {QPointF(64, 64), QPointF(64 + 24 * qSin(hourAngle), 64 - 24 * qCos(hourAngle))}, Ink, 7);
    // Drawn after the hour hand and narrower, so at 12 o'clock the longer red hand lies on the
    // dark one and both can still be seen.
    line(p, QPolygonF {QPointF(64, 64), QPointF(64, 30)}, Red, 5);
    // The hub comes last to cover the place where the hands meet.
    circle(p, QPointF(64, 64), 5, Ink);
}

// Makes a flag drawing that keeps its own copy of the colour. The pole is drawn first, so the
// cloth's edge lies over it.
Drawing flag(QColor fill)
{
    return [=](QPainter& p) {
        line(p, QPolygonF {QPointF(30, 118), QPointF(30, 12)}, Ink, 7);
        QPainterPath cloth;
        cloth.moveTo(30, 16);
        // The lower edge is this wave moved down by 48 and run backwards: the heights 16, 4, 30,
        // 18 become 66, 78, 52, 64 on the way back. Change both curves together to keep the cloth
        // equally wide along its length.
        cloth.cubicTo(56, 4, 76, 30, 106, 18);
        cloth.lineTo(106, 66);
        cloth.cubicTo(76, 78, 56, 52, 30, 64);
        cloth.closeSubpath();
        shape(p, cloth, fill);
    };
}

// Draws a sheet whose top right corner is folded down. The rectangle has to be wider and higher
// than the fold, or the corner points would pass the opposite edges.
void page(QPainter& p, QRectF rect, QColor fill)
{
    const qreal fold = 22;
    polygon(p,
            QPolygonF {rect.topLeft(), rect.topRight() - QPointF(fold, 0), rect.topRight() + QPointF(0, fold),
                       rect.bottomRight(), rect.bottomLeft()},
            fill);
    // The turned-down corner fills the lower left half of the square that was cut off. For the
    // rectangle (24, 10, 80, 108) its points are (82, 10), (82, 32) and (104, 32).
    polygon(p,
            QPolygonF {rect.topRight() - QPointF(fold, 0), rect.topRight() - QPointF(fold, -fold),
                       rect.topRight() + QPointF(0, fold)},
            Grey);
}

// Draws grey lines standing for text. The top value is the height of the first line itself, not of
// a margin: top 48 with 4 rows and the default gap gives 48, 64, 80 and 96. A count of zero draws
// nothing.
void rows(QPainter& p, qreal left, qreal right, qreal top, int count, qreal gap = 16)
{
    for (int row = 0; row < count; ++row)
        line(p, QPolygonF {QPointF(left, top + row * gap), QPointF(right, top + row * gap)}, Grey, 5);
}

}  // namespace

// Builds the categories in the order they are returned, and the pictures in the order they are
// added. Nothing is painted here: each picture stores a function that paints when it is called.
// Some of these functions move or rotate the painter, or change its font, without restoring it, so
// whoever calls them has to give each picture a fresh or saved painter state.
QList<ClipArtCategory> lifeCategories()
{
    QList<ClipArtCategory> categories;

    ClipArtCategory people {QStringLiteral("People"), QStringLiteral("people person user team"), {}};
    // Each name serves twice, as part of the picture's title and, in lower case, as a keyword:
    // "Blue" gives "Person Blue" and "person user member blue". The names are read as Latin-1, so
    // keep them to that character set.
    const std::pair<const char*, QColor> shirts[]
        = {{"Blue", Blue}, {"Green", Green}, {"Orange", Orange}, {"Red", Red}, {"Purple", Purple}, {"Teal", Teal}};
    // The table is gone once this function returns; single() takes the colour by value, so the
    // stored drawings don't depend on it.
    for (const auto& [name, color] : shirts)
        people.pictures
            += {QStringLiteral("Person %1").arg(QLatin1String(name)),
                QStringLiteral("person user member %1").arg(QString::fromLatin1(name).toLower()), single(color)};
    people.pictures += {QStringLiteral("Pair"), QStringLiteral("people pair two partners"), [](QPainter& p) {
                            // At scale 0.9 each person reaches about 31 to either side, so the two
                            // overlap between x 55 and 75. The one drawn second stands in front.
                            person(p, QPointF(44, 116), 0.9, Teal);
                            person(p, QPointF(86, 116), 0.9, Blue);
                        }};
    people.pictures += {QStringLiteral("Team"), QStringLiteral("people team group three"), [](QPainter& p) {
                            // The outer two are smaller and stand higher, which puts them behind;
                            // the middle one has to be drawn last to overlap their shoulders.
                            person(p, QPointF(30, 112), 0.7, Green);
                            person(p, QPointF(98, 112), 0.7, Orange);
                            person(p, QPointF(64, 120), 0.85, Blue);
                        }};
    people.pictures += {QStringLiteral("Add Person"), QStringLiteral("person add new member"), [](QPainter& p) {
                            // Set 10 left of the centre to leave room for the badge. The body
                            // still reaches x = 88 and the badge begins at 76, hence the badge is
                            // drawn afterwards.
                            person(p, QPointF(54, 116), 1.0, Blue);
                            corner(p, Green, [](QPainter& q) {
                                // Both strokes cross at the badge's centre (98, 98) and reach 12
                                // each way.
                                line(q, QPolygonF {QPointF(98, 86), QPointF(98, 110)}, Paper, 7);
                                line(q, QPolygonF {QPointF(86, 98), QPointF(110, 98)}, Paper, 7);
                            });
                        }};
    people.pictures
        += {QStringLiteral("Approved Person"), QStringLiteral("person approved done check"), [](QPainter& p) {
                person(p, QPointF(54, 116), 1.0, Teal);
                corner(p, Green, [](QPainter& q) {
                    line(q, QPolygonF {QPointF(88, 98), QPointF(95, 106), QPointF(108, 90)}, Paper, 6);
                });
            }};
    people.pictures += {QStringLiteral("Absent Person"), QStringLiteral("person absent away cross"), [](QPainter& p) {
                            person(p, QPointF(54, 116), 1.0, Grey);
                            corner(p, Red, [](QPainter& q) {
                                line(q, QPolygonF {QPointF(90, 90), QPointF(106, 106)}, Paper, 6);
                                line(q, QPolygonF {QPointF(106, 90), QPointF(90, 106)}, Paper, 6);
                            });
                        }};
    people.pictures += {QStringLiteral("Speaker"), QStringLiteral("person speaker talk presenter"), [](QPainter& p) {
                            person(p, QPointF(48, 118), 0.95, Purple);
                            QPainterPath bubble;
                            // The tail's upper points lie inside the bubble, so uniting the paths
                            // gives a single outline around both. Drawn as two shapes, there would
                            // be a line across the tail's root.
                            bubble.addRoundedRect(QRectF(70, 10, 50, 36), 10, 10);
                            QPainterPath tail;
                            tail.addPolygon(QPolygonF {QPointF(76, 40), QPointF(68, 58), QPointF(90, 44)});
                            shape(p, bubble.united(tail), Paper);
                        }};
    categories += people;

    ClipArtCategory planning {QStringLiteral("Planning"), QStringLiteral("plan schedule time project"), {}};
    planning.pictures
        += {QStringLiteral("Calendar"), QStringLiteral("calendar date day schedule"), [](QPainter& p) {
                box(p, QRectF(14, 22, 100, 94), 10, Paper);
                QPainterPath top;
                // The header covers the page's top 30 points with the same left edge, width and
                // corner radius, so it has to follow the page's box if that is changed.
                top.addRoundedRect(QRectF(14, 22, 100, 30), 10, 10);
                shape(p, top, Red);
                // The rings go over the header and stick out above the page, from y 12 to 32
                // across its upper edge at 22.
                for (int ring : {40, 88}) line(p, QPolygonF {QPointF(ring, 12), QPointF(ring, 32)}, Ink, 7);
                // Twelve day cells, 21 apart across and 17 apart down, ending at (101, 105),
                // inside the page. The one in the second row and third column, at (68, 79), is
                // marked in orange.
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 4; ++col)
                        box(p, QRectF(26 + col * 21, 62 + row * 17, 12, 9), 2, row == 1 && col == 2 ? Orange : Sky);
            }};
    // The hour is captured by value since the loop variable no longer exists when the clock is
    // painted. The four clocks share their keywords and differ by name only.
    for (int hour : {3, 6, 9, 12})
        planning.pictures += {QStringLiteral("Clock %1 o'clock").arg(hour), QStringLiteral("clock time hour deadline"),
                              [hour](QPainter& p) { clockFace(p, hour); }};
    planning.pictures += {QStringLiteral("Hourglass"), QStringLiteral("hourglass time wait sand"), [](QPainter& p) {
                              // The outline passes through (64, 64) twice, which makes two
                              // triangles meeting at the waist from one polygon.
                              polygon(p,
                                      QPolygonF {QPointF(36, 20), QPointF(92, 20), QPointF(64, 64), QPointF(92, 108),
                                                 QPointF(36, 108), QPointF(64, 64)},
                                      Sky);
                              polygon(p, QPolygonF {QPointF(46, 104), QPointF(82, 104), QPointF(64, 80)}, Yellow);
                              // The bars are drawn last, so that they overlap the flat ends of the
                              // glass at y 20 and 108.
                              line(p, QPolygonF {QPointF(28, 16), QPointF(100, 16)}, Brown, 9);
                              line(p, QPolygonF {QPointF(28, 112), QPointF(100, 112)}, Brown, 9);
                          }};
    planning.pictures
        += {QStringLiteral("Milestone"), QStringLiteral("milestone goal diamond"), [](QPainter& p) {
                polygon(p, QPolygonF {QPointF(64, 10), QPointF(118, 64), QPointF(64, 118), QPointF(10, 64)}, Purple);
                polygon(p, QPolygonF {QPointF(64, 36), QPointF(92, 64), QPointF(64, 92), QPointF(36, 64)},
                        QColor(0xc4, 0xa6, 0xe6));
            }};
    const std::pair<const char*, QColor> flags[]
        = {{"Red", Red}, {"Orange", Orange}, {"Yellow", Yellow}, {"Green", Green}, {"Blue", Blue}};
    for (const auto& [name, color] : flags)
        planning.pictures
            += {QStringLiteral("Flag %1").arg(QLatin1String(name)),
                QStringLiteral("flag mark goal %1").arg(QString::fromLatin1(name).toLower()), flag(color)};
    planning.pictures += {QStringLiteral("Checklist"), QStringLiteral("checklist tasks todo list"), [](QPainter& p) {
                              box(p, QRectF(20, 10, 88, 108), 8, Paper);
                              for (int row = 0; row < 3; ++row) {
                                  // The first two boxes are filled as done and the third is left
                                  // open. Each line's height is its box's middle: 28 + 16 / 2 = 36
                                  // for the first row.
                                  box(p, QRectF(32, 28 + row * 28, 16, 16), 3, row < 2 ? Green : Paper);
                                  line(p, QPolygonF {QPointF(58, 36 + row * 28), QPointF(96, 36 + row * 28)}, Grey, 5);
                              }
                          }};
    planning.pictures += {QStringLiteral("Timeline"), QStringLiteral("timeline gantt bars schedule"), [](QPainter& p) {
                              box(p, QRectF(12, 14, 104, 100), 8, Paper);
                              // The bars start 24 apart, at 22, 46 and 70, and each starts before
                              // the previous one ends (72 and 90), so they read as overlapping
                              // tasks.
                              box(p, QRectF(22, 28, 50, 16), 4, Blue);
                              box(p, QRectF(46, 54, 44, 16), 4, Orange);
                              box(p, QRectF(70, 80, 36, 16), 4, Green);
                          }};
    categories += planning;

    ClipArtCategory communication {
        QStringLiteral("Communication"), QStringLiteral("communication message contact"), {}};
    communication.pictures
        += {QStringLiteral("Envelope"), QStringLiteral("mail letter envelope message"), [](QPainter& p) {
                box(p, QRectF(12, 30, 104, 70), 6, Paper);
                line(p, QPolygonF {QPointF(16, 34), QPointF(64, 72), QPointF(112, 34)});
            }};
    communication.pictures += {
        QStringLiteral("Open Letter"), QStringLiteral("mail letter open read"), [](QPainter& p) {
            // Three layers in this order: the back with the raised flap, the sheet, then the
            // front. The front's upper edge dips to (64, 90), so it hides the sheet's lower
            // corners and makes it look tucked in, while the text rows at 48 and 62 stay above
            // that edge.
            polygon(p,
                    QPolygonF {QPointF(14, 56), QPointF(64, 20), QPointF(114, 56), QPointF(114, 112), QPointF(14, 112)},
                    Sky);
            box(p, QRectF(30, 34, 68, 50), 3, Paper);
            rows(p, 40, 88, 48, 2, 14);
            polygon(p,
                    QPolygonF {QPointF(14, 56), QPointF(64, 90), QPointF(114, 56), QPointF(114, 112), QPointF(14, 112)},
                    Sky);
        }};
    communication.pictures += {QStringLiteral("Telephone"), QStringLiteral("phone telephone call"), [](QPainter& p) {
                                   QPainterPath handset;
                                   handset.moveTo(30, 20);
                                   handset.lineTo(48, 20);
                                   handset.lineTo(56, 44);
                                   handset.lineTo(44, 54);
                                   handset.cubicTo(52, 72, 58, 78, 74, 86);
                                   handset.lineTo(84, 72);
                                   handset.lineTo(108, 80);
                                   handset.lineTo(108, 98);
                                   handset.cubicTo(108, 108, 98, 112, 88, 110);
                                   handset.cubicTo(52, 100, 28, 76, 18, 40);
                                   // The last curve returns to the starting point (30, 20), so the
                                   // outline is complete without closing the path.
                                   handset.cubicTo(16, 30, 22, 20, 30, 20);
                                   shape(p, handset, Green);
                               }};
    communication.pictures
        += {QStringLiteral("Mobile Phone"), QStringLiteral("mobile phone smartphone call"), [](QPainter& p) {
                box(p, QRectF(36, 10, 56, 108), 10, Ink);
                box(p, QRectF(42, 22, 44, 78), 3, Sky);
                // The button sits halfway between the screen's lower edge at 100 and the phone's
                // at 118.
                circle(p, QPointF(64, 109), 3, Paper);
            }};
    communication.pictures
        += {QStringLiteral("Chat"), QStringLiteral("chat conversation messages"), [](QPainter& p) {
                // The green bubble comes second and covers the blue one's corner where they
                // overlap. Each tail is a shape of its own, drawn after its bubble with its root
                // just inside the bubble's lower edge.
                box(p, QRectF(10, 14, 72, 48), 12, Blue);
                polygon(p, QPolygonF {QPointF(24, 58), QPointF(20, 78), QPointF(40, 60)}, Blue);
                box(p, QRectF(46, 56, 72, 48), 12, Green);
                polygon(p, QPolygonF {QPointF(104, 100), QPointF(108, 120), QPointF(88, 102)}, Green);
            }};
    communication.pictures
        += {QStringLiteral("Bell"), QStringLiteral("bell alarm reminder notification"), [](QPainter& p) {
                QPainterPath bell;
                // The outline runs from the left rim over the top to the right rim, mirrored about
                // x = 64: a point at 32 on the left has its partner at 96. Closing the path draws
                // the straight rim, so a change on one side needs the same on the other.
                bell.moveTo(20, 96);
                bell.cubicTo(32, 86, 30, 70, 32, 54);
                bell.cubicTo(34, 30, 48, 20, 64, 20);
                bell.cubicTo(80, 20, 94, 30, 96, 54);
                bell.cubicTo(98, 70, 96, 86, 108, 96);
                bell.closeSubpath();
                // The clapper is drawn before the bell, which hides all of it above the rim at y =
                // 96.
                circle(p, QPointF(64, 104), 11, Orange);
                shape(p, bell, Yellow);
                circle(p, QPointF(64, 16), 6, Yellow);
            }};
    communication.pictures
        += {QStringLiteral("Megaphone"), QStringLiteral("megaphone announce loud news"), [](QPainter& p) {
                polygon(p, QPolygonF {QPointF(22, 50), QPointF(92, 16), QPointF(92, 104), QPointF(22, 78)}, Red);
                // The mouthpiece lies over the horn's narrow end, hiding its left edge at x = 22.
                box(p, QRectF(12, 48, 16, 32), 4, Grey);
                polygon(p, QPolygonF {QPointF(36, 82), QPointF(56, 88), QPointF(52, 114), QPointF(38, 112)}, Grey);
                // Three strokes for the sound, mirrored about y = 60.
                line(p, QPolygonF {QPointF(104, 40), QPointF(116, 32)}, Ink, 5);
                line(p, QPolygonF {QPointF(106, 60), QPointF(120, 60)}, Ink, 5);
                line(p, QPolygonF {QPointF(104, 80), QPointF(116, 88)}, Ink, 5);
            }};
    communication.pictures += {QStringLiteral("At Sign"), QStringLiteral("at email address"), [](QPainter& p) {
                                   circle(p, QPointF(64, 64), 52, Teal);
                                   // The sign is text, not a path, so its look depends on the
                                   // fonts at hand: Qt picks a substitute if this family isn't
                                   // there. The size is set in pixels so that it doesn't vary with
                                   // the device's resolution as a point size would.
                                   QFont font(QStringLiteral("DejaVu Sans"));
                                   font.setBold(true);
                                   font.setPixelSize(70);
                                   p.setFont(font);
                                   // The text takes its colour from the pen, which circle() has
                                   // left set to the ink, so this has to come after that call.
                                   p.setPen(Paper);
                                   // Centring goes by the font's line height, not by the visible
                                   // sign. The text's rectangle has its middle at y = 60, 4 above
                                   // that of the disc.
                                   p.drawText(QRectF(12, 8, 104, 104), Qt::AlignCenter, QStringLiteral("@"));
                               }};
    communication.pictures += {QStringLiteral("Link"), QStringLiteral("link chain hyperlink connect"), [](QPainter& p) {
                                   // The chain is laid out flat about the origin, then turned; a
                                   // negative angle turns it anticlockwise, so it rises to the
                                   // right.
                                   p.translate(64, 64);
                                   p.rotate(-45);
                                   for (int side : {-1, 1}) {
                                       QPainterPath chain;
                                       // The links span -56 to 4 and -4 to 56, overlapping by 8 in
                                       // the middle. The radius is half the height, which makes
                                       // the ends full half circles.
                                       chain.addRoundedRect(QRectF(side < 0 ? -56 : -4, -18, 60, 36), 18, 18);
                                       band(p, chain, Blue, 10);
                                   }
                               }};
    communication.pictures
        += {QStringLiteral("Signal"), QStringLiteral("wireless signal network wifi"), [](QPainter& p) {
                for (int ring = 3; ring >= 1; --ring) {
                    // The radii are 90, 60 and 30 about the dot at (64, 104). The arcs run from 45
                    // to 135 degrees, the quarter that opens upwards. A band is 8 + 2 * 5 = 18
                    // wide with its edges, so at 30 apart the rings stay separate.
                    const qreal r = ring * 30;
                    band(p, arc(QRectF(64 - r, 104 - r, 2 * r, 2 * r), 45, 90), Blue, 8);
                }
                circle(p, QPointF(64, 104), 9, Blue);
            }};
    communication.pictures += {QStringLiteral("Share"), QStringLiteral("share network nodes"), [](QPainter& p) {
                                   // One line joins the three nodes through the left one. It is
                                   // drawn first so that the circles cover its ends and its bend.
                                   line(p, QPolygonF {QPointF(92, 28), QPointF(36, 64), QPointF(92, 100)}, Ink, 6);
                                   circle(p, QPointF(92, 28), 16, Orange);
                                   circle(p, QPointF(36, 64), 16, Blue);
                                   circle(p, QPointF(92, 100), 16, Green);
                               }};
    communication.pictures
        += {QStringLiteral("Paper Plane"), QStringLiteral("send paper plane message"), [](QPainter& p) {
                polygon(p, QPolygonF {QPointF(12, 60), QPointF(116, 16), QPointF(86, 110), QPointF(60, 80)}, Paper);
                polygon(p, QPolygonF {QPointF(60, 80), QPointF(116, 16), QPointF(52, 110)}, Sky);
            }};
    categories += communication;

    ClipArtCategory office {QStringLiteral("Office"), QStringLiteral("office work desk"), {}};
    office.pictures += {QStringLiteral("Document"), QStringLiteral("document page file text"), [](QPainter& p) {
                            page(p, QRectF(24, 10, 80, 108), Paper);
                            rows(p, 38, 90, 48, 4);
                        }};
    office.pictures += {QStringLiteral("Folder"), QStringLiteral("folder files directory"), [](QPainter& p) {
                            // The back with its tab comes first; the front panel begins lower, at
                            // y = 48, and shares the back's bottom edge at 106.
                            polygon(p,
                                    QPolygonF {QPointF(10, 26), QPointF(50, 26), QPointF(60, 38), QPointF(118, 38),
                                               QPointF(118, 106), QPointF(10, 106)},
                                    Orange);
                            box(p, QRectF(10, 48, 108, 58), 4, Yellow);
                        }};
    office.pictures
        += {QStringLiteral("Pencil"), QStringLiteral("pencil edit write draft"), [](QPainter& p) {
                // The pencil is drawn lying along the x axis, with the tip at (54, 0), and turned
                // about the picture's centre, which puts the tip at about (102, 26), upper right.
                p.translate(64, 64);
                p.rotate(-45);
                box(p, QRectF(-40, -13, 70, 26), 3, Yellow);
                // The eraser overlaps the body by 4 and is drawn after it, hiding the body's
                // rounded end.
                box(p, QRectF(-54, -13, 18, 26), 4, Red);
                polygon(p, QPolygonF {QPointF(30, -13), QPointF(54, 0), QPointF(30, 13)}, QColor(0xf3, 0xd9, 0xb1));
                polygon(p, QPolygonF {QPointF(46, -4), QPointF(54, 0), QPointF(46, 4)}, Ink);
            }};
    office.pictures += {QStringLiteral("Clipboard"), QStringLiteral("clipboard tasks form"), [](QPainter& p) {
                            box(p, QRectF(20, 16, 88, 104), 8, Brown);
                            box(p, QRectF(30, 28, 68, 82), 3, Paper);
                            // The clip is drawn after the board and reaches above the board's edge
                            // at 16, so it appears to grip it from outside.
                            box(p, QRectF(44, 8, 40, 18), 5, Grey);
                            rows(p, 40, 88, 50, 4);
                        }};
    office.pictures += {QStringLiteral("Bar Chart"), QStringLiteral("chart bars statistics report"), [](QPainter& p) {
                            // Colours and heights are paired by index, so both arrays need an
                            // entry for each of the loop's four bars. Since y grows downwards, a
                            // bar's top is 110 minus its height: the last one runs from 20 down to
                            // 110.
                            const QColor colors[] = {Blue, Green, Orange, Purple};
                            const int heights[] = {40, 70, 54, 90};
                            for (int bar = 0; bar < 4; ++bar)
                                box(p, QRectF(16 + bar * 25, 110 - heights[bar], 20, heights[bar]), 3, colors[bar]);
                            // Drawn last, the axis covers the bars' lower outlines.
                            line(p, QPolygonF {QPointF(10, 112), QPointF(118, 112)});
                        }};
    office.pictures += {QStringLiteral("Pie Chart"), QStringLiteral("chart pie share statistics"), [](QPainter& p) {
                            const QColor colors[] = {Blue, Orange, Green};
                            // Degrees, counted anticlockwise from the top. They have to add up to
                            // 360 to close the pie: the slices run 90 to 260, 260 to 370 and 370
                            // to 450, which is the top again.
                            const int spans[] = {170, 110, 80};
                            int start = 90;
                            for (int slice = 0; slice < 3; ++slice) {
                                QPainterPath path;
                                // Starting at the centre makes the arc add the first straight edge
                                // by itself; closing the path adds the second.
                                path.moveTo(64, 64);
                                path.arcTo(QRectF(12, 12, 104, 104), start, spans[slice]);
                                path.closeSubpath();
                                shape(p, path, colors[slice]);
                                start += spans[slice];
                            }
                        }};
    office.pictures
        += {QStringLiteral("Line Chart"), QStringLiteral("chart line trend growth"), [](QPainter& p) {
                box(p, QRectF(10, 14, 108, 100), 8, Paper);
                line(p, QPolygonF {QPointF(24, 94), QPointF(48, 70), QPointF(68, 80), QPointF(102, 36)}, Green, 8);
                circle(p, QPointF(102, 36), 6, Green);
            }};
    office.pictures += {QStringLiteral("Briefcase"), QStringLiteral("briefcase business work job"), [](QPainter& p) {
                            // The handle is a whole box whose lower part disappears behind the
                            // case, which begins at y = 34.
                            box(p, QRectF(44, 18, 40, 22), 6, Paper);
                            box(p, QRectF(12, 34, 104, 78), 10, Brown);
                            line(p, QPolygonF {QPointF(12, 62), QPointF(116, 62)});
                            box(p, QRectF(56, 54, 16, 16), 3, Yellow);
                        }};
    office.pictures += {QStringLiteral("Paperclip"), QStringLiteral("paperclip attachment attach"), [](QPainter& p) {
                            QPainterPath clip;
                            clip.moveTo(80, 44);
                            clip.lineTo(80, 92);
                            // Each arc's start angle matches the point the path has reached, here
                            // (80, 92); otherwise a stray straight line would join them. The
                            // negative span runs clockwise, around the bottom to (48, 92). The
                            // larger arc below goes over the top in the same way, from (48, 32) to
                            // (92, 32).
                            clip.arcTo(QRectF(48, 76, 32, 32), 0, -180);
                            clip.lineTo(48, 32);
                            clip.arcTo(QRectF(48, 12, 44, 40), 180, -180);
                            clip.lineTo(92, 96);
                            band(p, clip, Grey, 6);
                        }};
    office.pictures
        += {QStringLiteral("Pushpin"), QStringLiteral("pin pushpin fix note"), [](QPainter& p) {
                // The needle begins at the collar's lower edge and is drawn first, so that its
                // upper end goes under the collar.
                line(p, QPolygonF {QPointF(64, 78), QPointF(64, 120)}, Ink, 5);
                polygon(p, QPolygonF {QPointF(42, 78), QPointF(86, 78), QPointF(76, 58), QPointF(52, 58)}, Red);
                box(p, QRectF(48, 12, 32, 48), 6, Red);
            }};
    office.pictures += {QStringLiteral("Book"), QStringLiteral("book read manual learn"), [](QPainter& p) {
                            box(p, QRectF(22, 12, 84, 104), 6, Blue);
                            // The strip of pages covers the lower end of the cover, so the spine's
                            // line stops at y = 96, where the strip begins.
                            box(p, QRectF(22, 96, 84, 20), 4, Paper);
                            line(p, QPolygonF {QPointF(36, 12), QPointF(36, 96)}, Ink, 5);
                            box(p, QRectF(50, 30, 42, 16), 3, Paper);
                        }};
    office.pictures += {QStringLiteral("Lock"), QStringLiteral("lock secure private closed"), [](QPainter& p) {
                            // All dark strokes of the shackle come before the grey ones. The
                            // widths 18 and 8 leave an edge of 5 on each side, the same as the
                            // outline; finishing the arc before the legs would put dark ends
                            // across the grey arc.
                            p.setPen(pen(Ink, 18));
                            p.setBrush(Qt::NoBrush);
                            // This call counts in sixteenths of a degree, unlike the path arcs.
                            // The half circle ends at (38, 44) and (90, 44), where the legs begin.
                            p.drawArc(QRectF(38, 14, 52, 60), 0, 180 * 16);
                            line(p, QPolygonF {QPointF(38, 44), QPointF(38, 58)}, Ink, 18);
                            line(p, QPolygonF {QPointF(90, 44), QPointF(90, 58)}, Ink, 18);
                            // The pen has to be set again because line() has replaced it.
                            p.setPen(pen(Grey, 8));
                            p.drawArc(QRectF(38, 14, 52, 60), 0, 180 * 16);
                            line(p, QPolygonF {QPointF(38, 44), QPointF(38, 58)}, Grey, 8);
                            line(p, QPolygonF {QPointF(90, 44), QPointF(90, 58)}, Grey, 8);
                            // The body goes on last and hides the legs' ends, which reach 4 below
                            // its top edge.
                            box(p, QRectF(22, 54, 84, 62), 8, Yellow);
                            circle(p, QPointF(64, 82), 8, Ink);
                        }};
    office.pictures
        += {QStringLiteral("Key"), QStringLiteral("key access password"), [](QPainter& p) {
                p.translate(64, 64);
                p.rotate(-40);
                // The key lies along the x axis before the turn. The two teeth hang down to y =
                // 14, and the shaft's left end at x = -6 is hidden by the round bow, which reaches
                // x = 0.
                polygon(p,
                        QPolygonF {QPointF(-6, -8), QPointF(52, -8), QPointF(52, 14), QPointF(42, 14), QPointF(42, 4),
                                   QPointF(32, 4), QPointF(32, 14), QPointF(22, 14), QPointF(22, 8), QPointF(-6, 8)},
                        Yellow);
                circle(p, QPointF(-26, 0), 26, Yellow);
                // The hole is a white disc, not an opening, so it stays white on a coloured
                // background.
                circle(p, QPointF(-32, 0), 8, Paper);
            }};
    office.pictures
        += {QStringLiteral("Trash"), QStringLiteral("trash bin delete waste"), [](QPainter& p) {
                polygon(p, QPolygonF {QPointF(28, 34), QPointF(100, 34), QPointF(92, 118), QPointF(36, 118)}, Grey);
                // The lid overlaps the bin's upper edge at y = 34, and the handle drawn after it
                // overlaps the lid in turn.
                box(p, QRectF(18, 22, 92, 14), 4, Grey);
                box(p, QRectF(50, 10, 28, 14), 4, Grey);
                for (int x : {48, 64, 80}) line(p, QPolygonF {QPointF(x, 50), QPointF(x, 104)}, Ink, 5);
            }};
    // The list takes a copy, so pictures added to a category after this point would not be
    // returned.
    categories += office;
    return categories;
}

}  // namespace ClipArt
