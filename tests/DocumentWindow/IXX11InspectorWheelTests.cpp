// The mouse wheel over the window's side pane on a real X display: the turns are the X server's
// wheel buttons (xdotool), delivered where the pointer is, as a user's are. Turns over the map
// inspector scroll the pane across its fields and change none of them; a field changes with the
// wheel only once a click has given it the keyboard. Offscreen the test is skipped; CTest runs
// it under a virtual X server as "X11.InspectorWheel" (tests/X11/run-on-display.sh).
#include "IXNoteFocusTestSupport.h"
#include "IXX11TestSupport.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class X11InspectorWheelTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        NoteFocusTest::SetUp();
    }
    // Turns of the wheel where the pointer is: button 4 away from the user, 5 towards.
    static void turn(int button, int notches)
    {
        IXX11::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                        QStringLiteral("--delay"), QStringLiteral("30"), QString::number(button)});
    }
    static QList<double> values(QWidget* view)
    {
        QList<double> result;
        for (QDoubleSpinBox* box : view->findChildren<QDoubleSpinBox*>()) result << box->value();
        return result;
    }
};

TEST_F(X11InspectorWheelTest, TurnsScrollThePaneAndChangeOnlyTheFieldHoldingTheKeyboard)
{
    IXMindMapInspector* inspector = openMapWithAuthor(QStringLiteral("x11-wheel.ixd"));
    ASSERT_TRUE(inspector);
    QWidget* view = inspector->inspectorView();
    QDoubleSpinBox* box = nullptr;
    for (QLabel* label : view->findChildren<QLabel*>())
        if (label->text() == QLatin1String("Minimum length:")) box = qobject_cast<QDoubleSpinBox*>(label->buddy());
    ASSERT_TRUE(box);
    QScrollArea* scroller = nullptr;
    for (QWidget* up = view->parentWidget(); up && !scroller; up = up->parentWidget())
        scroller = qobject_cast<QScrollArea*>(up);
    ASSERT_TRUE(scroller) << "the side pane has no scroller";
    // Low enough that the pane has more below the field than it shows.
    controller->window()->resize(1200, 420);
    QScrollBar* bar = scroller->verticalScrollBar();
    ASSERT_TRUE(IXX11::waitFor([&] { return bar->maximum() > 0 && box->isVisible(); }));
    scroller->ensureWidgetVisible(box);
    IXX11::deliver();
    ASSERT_LT(bar->value(), bar->maximum()) << "the pane has nothing more to scroll to";
    QWidget* map = controller->documentView();
    map->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(IXX11::waitFor([&] { return QApplication::focusWidget() == map; }));
    document->undoManager()->removeAllActions();

    // Towards the user over the field: the pane scrolls, fields pass under the pointer.
    const int scrolled = bar->value();
    const QList<double> before = values(view);
    IXX11::moveTo(box, box->rect().center());
    turn(5, 6);
    // The turns have been delivered; whatever took them has moved.
    IXX11::waitFor([&] { return bar->value() > scrolled || values(view) != before; });
    IXX11::deliver();
    EXPECT_GT(bar->value(), scrolled) << "the pane did not scroll";
    EXPECT_EQ(values(view), before);
    EXPECT_EQ(QApplication::focusWidget(), map) << "a turn of the wheel took the keyboard";
    EXPECT_FALSE(document->undoManager()->canUndo()) << "a turn of the wheel changed the map";

    // A click in the field gives it the keyboard: then its turns are its own.
    scroller->ensureWidgetVisible(box);
    IXX11::deliver();
    const int shown = bar->value();
    IXX11::click(box);
    ASSERT_TRUE(IXX11::waitFor([&] { return box->hasFocus(); }));
    const double value = box->value();
    turn(4, 2);
    ASSERT_TRUE(IXX11::waitFor([&] { return box->value() == value + 2; })) << box->value();
    EXPECT_EQ(bar->value(), shown) << "the turns that changed the field scrolled the pane too";
}

}  // namespace
