#include "UtilityWidgets/UTFirstInput.h"

#include "TestSupport/TestPatience.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window of three fields, the first holding the keyboard; what each field was sent.
class Fields : public QObject {
public:
    Fields()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QLineEdit* field : {&a, &b, &c}) {
            layout->addWidget(field);
            field->installEventFilter(this);
        }
        window.show();
        window.activateWindow();
        a.setFocus();
    }
    bool ready() { return QTest::qWaitForWindowActive(&window, TestPatience::Milliseconds) && a.hasFocus(); }

    QWidget window;
    QLineEdit a, b, c;
    QList<QObject*> shortcutChecks, presses;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) shortcutChecks << receiver;
        if (event->type() == QEvent::MouseButtonPress) presses << receiver;
        return false;
    }
};

}  // namespace

// The task moves the keyboard to another field before a key is handled. The shortcut check
// that comes first, sent to the field holding the keyboard as the X11 platform sends it, goes
// where the delivery says; the key itself is typed in the new field either way (its window finds
// the field). A key the application object itself is sent is no input of a window.
TEST(UTFirstInput, AKeyGoesWhereTheTaskPutTheKeyboard)
{
    for (const auto delivery : {UTFirstInput::Delivery::AsSent, UTFirstInput::Delivery::Afresh}) {
        const bool afresh = delivery == UTFirstInput::Delivery::Afresh;
        SCOPED_TRACE(afresh ? "afresh" : "as sent");
        Fields fields;
        ASSERT_TRUE(fields.ready());
        int runs = 0;
        UTFirstInput::beforeNextInput(
            &fields,
            [&] {
                ++runs;
                fields.b.setFocus();
            },
            delivery);
        QKeyEvent echo(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &echo);
        EXPECT_EQ(runs, 0);

        QKeyEvent check(QEvent::ShortcutOverride, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(&fields.a, &check);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(fields.shortcutChecks, QList<QObject*> {afresh ? &fields.b : &fields.a});
        QTest::keyClick(fields.window.windowHandle(), 'x');
        EXPECT_EQ(runs, 1) << "once";
        EXPECT_EQ(fields.b.text(), QStringLiteral("x"));
        EXPECT_TRUE(fields.a.text().isEmpty());
    }
}

// A click handed on afresh arrives once and gives the field it hits the keyboard.
TEST(UTFirstInput, AClickHandedOnAfreshArrivesOnceAndGivesTheFocus)
{
    Fields fields;
    ASSERT_TRUE(fields.ready());
    int runs = 0;
    UTFirstInput::beforeNextInput(
        &fields, [&] { ++runs; }, UTFirstInput::Delivery::Afresh);
    QTest::mouseClick(&fields.c, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(fields.presses, QList<QObject*> {&fields.c});
    EXPECT_TRUE(fields.c.hasFocus());
}
