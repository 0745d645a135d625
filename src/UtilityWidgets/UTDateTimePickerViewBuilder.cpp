/*
 * Lays out one picker view as a grid of three columns, filled from the top. The row methods place
 * their controls at the shared row counter and move it on, so the order of the calls is the order
 * on screen, and buttons() has to come last. The pointers handed back are children of the view and
 * go when it goes. Controls that would take the keyboard by default are set to refuse it, so the
 * field being edited keeps the focus. Apart from the steppers and the close button, nothing is
 * connected here: reacting to the controls is left to the caller.
 */
#include "UtilityWidgets/UTDateTimePickerViewBuilder.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTFlexibleSlider.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The builder is not a QObject, so a plain tr() in its methods finds this function and not
// QObject::tr().
QString tr(const char* key)
{
    return PLLocalizedStrings::string(QString::fromUtf8(key));
}

// Steps a year, week or day count by one unit up or down.
QWidget* makeStepper(const QString& name, QWidget* parent, std::function<void(int)> step)
{
    auto* stepper = new QWidget(parent);
    stepper->setObjectName(name);
    auto* layout = new QVBoxLayout(stepper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up is made first so that it stands on top; the direction is also the value handed to step.
    for (int direction : {1, -1}) {
        auto* button = new QToolButton(stepper);
        button->setObjectName(name + (direction > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        // A button held down sends clicked again and again, so step runs repeatedly until it is
        // let go.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(18, 11);
        // Both lambdas hold their own copy of step, so whatever step points to must live as long
        // as the buttons can be clicked.
        PLExceptionBoundary::connect(button, &QToolButton::clicked, stepper, [step, direction] { step(direction); });
        layout->addWidget(button);
    }
    return stepper;
}

}  // namespace

// preview is written without a check, so it must point to a variable.
UTDateTimePickerViewBuilder::UTDateTimePickerViewBuilder(const QString& name, QLineEdit** preview,
                                                         const char* placeholder)
{
    view = new QWidget;
    // The first two characters of this name also begin the names of the preview and the buttons of
    // the last row: "AbView" gives AbPreviewField, AbSwitchButton and AbCloseButton.
    view->setObjectName(name);
    grid = new QGridLayout(view);
    grid->setContentsMargins(10, 10, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    *preview = new QLineEdit(view);
    (*preview)->setObjectName(name.left(2) + QStringLiteral("PreviewField"));
    (*preview)->setReadOnly(true);
    (*preview)->setFocusPolicy(Qt::NoFocus);
    (*preview)->setPlaceholderText(tr(placeholder));
    (*preview)->setMinimumWidth(260);
    // The preview fills row 0 across all columns, which is why the row counter starts at 1.
    grid->addWidget(*preview, 0, 0, 1, 3);
}

QSlider* UTDateTimePickerViewBuilder::slider(const QString& name, QWidget* label, int minimum, int maximum)
{
    auto* slider = new QSlider(Qt::Horizontal, view);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    slider->setFocusPolicy(Qt::NoFocus);
    // Label and slider share a row, so the counter moves on only with the second call. The slider
    // spans the two columns that a count slider divides with its stepper.
    grid->addWidget(label, row, 0);
    grid->addWidget(slider, row++, 1, 1, 2);
    return slider;
}

QSlider* UTDateTimePickerViewBuilder::slider(const QString& name, const char* label, int minimum, int maximum)
{
    return slider(name, new QLabel(tr(label), view), minimum, maximum);
}

// The box gets no place in the grid here: timeRows() gives it a row of its own, while
// yearMonthDayRows() passes it to slider() as the label.
QCheckBox* UTDateTimePickerViewBuilder::checkBox(const QString& name, const char* title)
{
    auto* box = new QCheckBox(tr(title), view);
    box->setObjectName(name);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

UTFlexibleSlider* UTDateTimePickerViewBuilder::countSlider(const QString& name, const char* label, double minimum,
                                                           double maximum, std::function<void(int)> step)
{
    auto* slider = new UTFlexibleSlider(view);
    slider->setObjectName(name);
    slider->setMinValue(minimum);
    slider->setMaxValue(maximum);
    // Takes the bounds set just above as the real range and from then on shows a window of about
    // 100 units of it.
    slider->setFlexible(true);
    grid->addWidget(new QLabel(tr(label), view), row, 0);
    grid->addWidget(slider, row, 1);
    // The stepper's name uses the label's key, not its translation, so it is the same in every
    // language: "AbYearSlider" with "Year" gives AbYearStepper, whose buttons are AbYearStepperUp
    // and AbYearStepperDown.
    grid->addWidget(
        makeStepper(name.left(2) + QString::fromUtf8(label) + QStringLiteral("Stepper"), view, std::move(step)), row++,
        2);
    return slider;
}

// Takes four rows of the grid. The check box is not tied to the sliders here.
UTDateTimePickerViewBuilder::TimeControls UTDateTimePickerViewBuilder::timeRows(const QString& prefix)
{
    TimeControls controls;
    controls.checkBox = checkBox(prefix + QStringLiteral("TimeCheckBox"), "Time");
    grid->addWidget(controls.checkBox, row++, 0, 1, 3);
    controls.hour = slider(prefix + QStringLiteral("HourSlider"), "Hour", 0, 23);
    controls.minute = slider(prefix + QStringLiteral("MinuteSlider"), "Minute", 0, 59);
    controls.second = slider(prefix + QStringLiteral("SecondSlider"), "Second", 0, 59);
    return controls;
}

// Takes three rows; step serves the year alone. As built, the day runs from 1 to 31 whatever the
// month.
UTDateTimePickerViewBuilder::YearMonthDay UTDateTimePickerViewBuilder::yearMonthDayRows(
    const QString& prefix, double minYear, double maxYear, std::function<void(int)> step)
{
    YearMonthDay controls;
    controls.year = countSlider(prefix + QStringLiteral("YearSlider"), "Year", minYear, maxYear, std::move(step));
    controls.monthCheckBox = checkBox(prefix + QStringLiteral("MonthCheckBox"), "Month");
    controls.month = slider(prefix + QStringLiteral("MonthSlider"), controls.monthCheckBox, 1, 12);
    controls.month->setTickPosition(QSlider::TicksBelow);
    controls.month->setTickInterval(1);
    controls.dayCheckBox = checkBox(prefix + QStringLiteral("DayCheckBox"), "Day");
    controls.day = slider(prefix + QStringLiteral("DaySlider"), controls.dayCheckBox, 1, 31);
    controls.day->setTickPosition(QSlider::TicksBelow);
    controls.day->setTickInterval(1);
    return controls;
}

QCalendarWidget* UTDateTimePickerViewBuilder::calendarRow(const QString& name)
{
    auto* calendar = new QCalendarWidget(view);
    calendar->setObjectName(name);
    calendar->setFocusPolicy(Qt::NoFocus);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(QDate(1, 1, 1));
    calendar->setMaximumDate(QDate(3000, 12, 31));
    // The calendar's own children would otherwise take the keyboard from the field.
    for (QWidget* child : calendar->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(calendar, row++, 0, 1, 3);
    return calendar;
}

QTimeEdit* UTDateTimePickerViewBuilder::timeEditRow(const QString& name)
{
    auto* edit = new QTimeEdit(view);
    edit->setObjectName(name);
    // The format also decides which parts can be edited: hours from 00 to 23, minutes and seconds.
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel(tr("Time"), view), row, 0);
    grid->addWidget(edit, row++, 1, 1, 2);
    return edit;
}

// Returns null when switchTitle is null. The close button is connected here, but the switch button
// is not: the caller connects the one it gets back.
QPushButton* UTDateTimePickerViewBuilder::buttons(const char* switchTitle, std::function<void()> close)
{
    auto* buttonRow = new QHBoxLayout;
    QPushButton* switchButton = nullptr;
    if (switchTitle) {
        switchButton = new QPushButton(tr(switchTitle), view);
        switchButton->setObjectName(view->objectName().left(2) + QStringLiteral("SwitchButton"));
        switchButton->setFocusPolicy(Qt::NoFocus);
        buttonRow->addWidget(switchButton);
    }
    // The stretch keeps the switch button at the near end and pushes the close button to the far
    // one, even when it stands alone.
    buttonRow->addStretch();
    auto* done = new QPushButton(tr("Done"), view);
    done->setObjectName(view->objectName().left(2) + QStringLiteral("CloseButton"));
    done->setFocusPolicy(Qt::NoFocus);
    PLExceptionBoundary::connect(done, &QPushButton::clicked, view, std::move(close));
    buttonRow->addWidget(done);
    grid->addLayout(buttonRow, row++, 0, 1, 3);
    return switchButton;
}
