// The mouse wheel over the inspectors: it scrolls the side pane across the controls under the
// pointer, and changes a number box only while the box holds the keyboard; in a floating panel
// too.
#include "IXInspectorFixtureMap.h"
#include "IXPaneTestSupport.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXMindMapInspector.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "TestSupport/TestPatience.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

namespace {

// Turns of the wheel (one notch each, positive away from the user) at a point of the window,
// delivered as the window system delivers them: to the widget under the pointer, spontaneous
// (sendEvent would make it not so), so that the application gives the focus as the widgets ask
// and a widget that ignores a turn passes it on to the widgets around it.
void turnWheel(QWidget* window, QPoint at, int notches)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        QWidget* target = window->childAt(at);
        if (!target) target = window;
        QWheelEvent event(target->mapFrom(window, QPointF(at)), window->mapToGlobal(QPointF(at)), QPoint(),
                          QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(target, &event);
    }
}

// The field a form labels with the text.
QDoubleSpinBox* boxLabelled(QWidget* view, const QString& label)
{
    for (QLabel* candidate : view->findChildren<QLabel*>())
        if (candidate->text() == label) return qobject_cast<QDoubleSpinBox*>(candidate->buddy());
    return nullptr;
}

void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
}

class InspectorWheelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IXInspectorManager::registerInspectorClass(QStringLiteral("IXMindMapInspector"),
                                                   [] { return std::make_unique<IXMindMapInspector>(); });
        m_map.select({m_map.a});
    }
    void TearDown() override
    {
        for (const QString& name : IXInspectorManager::inspectorClassNames())
            IXInspectorManager::registerInspectorClass(name, {});
    }
    // The value of every number box under the view.
    static QList<double> values(QWidget* view)
    {
        QList<double> result;
        for (QDoubleSpinBox* box : view->findChildren<QDoubleSpinBox*>()) result << box->value();
        return result;
    }
    // Turns over the box holding the keyboard change it, step by step.
    static void expectFocusedTurnsStep(QWidget* window, QDoubleSpinBox* box)
    {
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        const double value = box->value();
        turnWheel(window, box->mapTo(window, box->rect().center()), 2);
        EXPECT_EQ(box->value(), value + 2);
    }
    // No turn changed the map.
    void expectNoChange()
    {
        spinEventLoop();
        EXPECT_FALSE(m_map.controller.m_undo.canUndo()) << "a turn of the wheel changed the map";
    }

    InspectorFixtureMap m_map;
};

// The side pane as the window makes it: a scroller around the sections. Turns over "Minimum
// length" while the pane scrolls under the pointer bring other fields there: the pane scrolls
// on and no field changes.
TEST_F(InspectorWheelTest, TheSidePaneScrollsOverFieldsThatDoNotHoldTheKeyboard)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* scroller = new QScrollArea;
    auto* target = new IXInspectorView;
    target->setMinimumWidth(220);
    scroller->setWidget(target);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroller);
    window.resize(280, 160);
    IXInspectorManager manager(&m_map.controller);
    manager.setTargetView(target);
    manager.reloadViews();
    showActive(&window);
    QDoubleSpinBox* box = boxLabelled(target, QStringLiteral("Minimum length:"));
    ASSERT_NE(box, nullptr);
    auto* inspector = static_cast<IXMindMapInspector*>(manager.inspectorForName(QStringLiteral("IXMindMapInspector")));
    scroller->ensureWidgetVisible(box);
    spinEventLoop();
    m_map.controller.m_undo.removeAllActions();
    QScrollBar* bar = scroller->verticalScrollBar();
    ASSERT_LT(bar->value(), bar->maximum()) << "the pane has nothing more to scroll to";

    // Towards the user: the pane scrolls down, field after field passing under the pointer.
    const int scrolled = bar->value();
    const QList<double> before = values(target);
    inspector->authorField()->setFocus();
    turnWheel(&window, box->mapTo(&window, box->rect().center()), -6);
    EXPECT_GT(bar->value(), scrolled);
    EXPECT_EQ(values(target), before);
    EXPECT_TRUE(inspector->authorField()->hasFocus()) << "a turn of the wheel took the keyboard";
    expectNoChange();

    scroller->ensureWidgetVisible(box);
    spinEventLoop();
    const int shown = bar->value();
    expectFocusedTurnsStep(&window, box);
    EXPECT_EQ(bar->value(), shown) << "the turns that changed the box scrolled the pane too";
}

// A floating panel does not scroll; a field in it still takes the wheel only while it holds
// the keyboard.
TEST_F(InspectorWheelTest, AFloatingPanelsFieldsTakeTheWheelOnlyWhileTheyHoldTheKeyboard)
{
    IXMindMapInspector inspector;
    inspector.inspectorView();
    inspector.setTracksControllerSelection(true);
    inspector.setController(&m_map.controller);
    m_map.select({m_map.a});
    FakePanelHost host;
    IXInspectorPanel* panel = host.panelWith({&inspector}, QPoint(40, 40));
    showActive(panel);
    QDoubleSpinBox* box = boxLabelled(panel, QStringLiteral("Minimum length:"));
    ASSERT_NE(box, nullptr);
    spinEventLoop();
    m_map.controller.m_undo.removeAllActions();
    const QList<double> before = values(panel);
    inspector.authorField()->setFocus();
    turnWheel(panel, box->mapTo(panel, box->rect().center()), 3);
    EXPECT_EQ(values(panel), before);
    EXPECT_TRUE(inspector.authorField()->hasFocus()) << "a turn of the wheel took the keyboard";
    expectNoChange();
    expectFocusedTurnsStep(panel, box);
}

}  // namespace
