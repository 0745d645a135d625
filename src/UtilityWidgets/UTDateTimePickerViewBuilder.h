#pragma once

#include <QString>

#include <functional>

class QCalendarWidget;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimeEdit;
class QWidget;
class UTFlexibleSlider;

// Builds one view of the date picker (UTDateTimePicker): a grid whose first row is a read-only
// preview field, then rows of sliders, check boxes and count sliders with steppers, and a last
// row of buttons. The view has no parent: the caller owns it; the controls are its children.
class UTDateTimePickerViewBuilder {
public:
    // The controls of a view's time of day, or nulls.
    struct TimeControls {
        QCheckBox* checkBox = nullptr;
        QSlider* hour = nullptr;
        QSlider* minute = nullptr;
        QSlider* second = nullptr;
    };
    // The controls of a view's year, month and day.
    struct YearMonthDay {
        UTFlexibleSlider* year = nullptr;
        QCheckBox* monthCheckBox = nullptr;
        QSlider* month = nullptr;
        QCheckBox* dayCheckBox = nullptr;
        QSlider* day = nullptr;
    };

    UTDateTimePickerViewBuilder(const QString& name, QLineEdit** preview, const char* placeholder);

    QSlider* slider(const QString& name, QWidget* label, int minimum, int maximum);
    QSlider* slider(const QString& name, const char* label, int minimum, int maximum);
    QCheckBox* checkBox(const QString& name, const char* title);
    // A slider of counts with a stepper that calls step with 1 or -1.
    UTFlexibleSlider* countSlider(const QString& name, const char* label, double minimum, double maximum,
                                  std::function<void(int)> step);
    // The rows of a time of day: its check box, then hour, minute and second.
    TimeControls timeRows(const QString& prefix);
    // The rows of a year (a count slider), a month and a day, each of these behind a check box.
    YearMonthDay yearMonthDayRows(const QString& prefix, double minYear, double maxYear, std::function<void(int)> step);
    // A calendar of the years 1 to 3000, and a time of day in hours, minutes and seconds.
    QCalendarWidget* calendarRow(const QString& name);
    QTimeEdit* timeEditRow(const QString& name);
    // The last row: an optional button that switches views (returned), and the close button.
    QPushButton* buttons(const char* switchTitle, std::function<void()> close);

    QWidget* view;
    QGridLayout* grid;
    int row = 1;
};
