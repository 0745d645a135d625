/*
 * Shows that disabling a frame box disables the controls inside it, also those nested deeper,
 * while the box widget itself stays enabled for Qt, and that enabling reverses this. Clicks on a
 * button three levels down confirm what the flags say.
 */
#include "TestSupport/TestPatience.h"
#include "UtilityWidgets/UTControlsFrameBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(UTControlsFrameBox, DisabledBoxReachesControlsAtEveryDepth)
{
    UTControlsFrameBox box(QStringLiteral("Options"));
    auto* layout = new QVBoxLayout(&box);
    auto* nested = new QWidget(&box);
    auto* nestedLayout = new QVBoxLayout(nested);
    auto* deeper = new QWidget(nested);
    auto* button = new QPushButton(QStringLiteral("Apply"), deeper);
    // No layout manages deeper's children, so the button gets its size by hand; the clicks aim at
    // the centre of this rectangle.
    button->setGeometry(0, 0, 80, 24);
    auto* check = new QCheckBox(QStringLiteral("Bold"), nested);
    nestedLayout->addWidget(deeper);
    nestedLayout->addWidget(check);
    layout->addWidget(nested);
    box.resize(200, 120);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, TestPatience::Milliseconds));
    QSignalSpy clicks(button, &QPushButton::clicked);

    EXPECT_TRUE(box.isEnabled());
    box.setEnabled(false);
    // This call answers for the controls, while the qualified call below reads Qt's own flag,
    // which stays true.
    EXPECT_FALSE(box.isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    // The frame itself keeps its look.
    EXPECT_TRUE(box.QWidget::isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks.count(), 0);

    box.setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(deeper->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(clicks.count(), 1);
}
