/*
 * Shows a floating panel by an edited date field and keeps the two in step, with the field's text
 * as the source of the value during the edit. attachCell ties the shared picker to one cell and
 * editor and installs the view for the cell's format; endEditing undoes this and must run before
 * the next attachment. Most control actions go through changeDate, which parses the text, alters
 * the value and writes it back, after which updateControls parses it again to set the controls.
 * While updateControlsWithDate moves them, m_updating makes the actions they trigger return early.
 */
#include "UtilityWidgets/UTDateTimePicker.h"

#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Utilities/UTDateTimeFormatter.h"
#include "Utilities/UTDateTimeInvalid.h"
#include "UtilityWidgets/UTDateTimeCell.h"
#include "UtilityWidgets/UTDateTimePickerDelegate.h"
#include "UtilityWidgets/UTDateTimePickerViewBuilder.h"
#include "UtilityWidgets/UTDateTimePickerWindow.h"
#include "UtilityWidgets/UTFlexibleSlider.h"
#include "UtilityWidgets/UTViewAdditions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimeEdit>

#include <cmath>

namespace {

using ViewBuilder = UTDateTimePickerViewBuilder;

// Multiplies in whole numbers, so year scales stay exact: 0 gives 1, 3 gives 1,000 and 6 gives
// 1,000,000. The result fits a qint64 up to exponent 18.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

// Runs before a day is taken away, so that the value does not keep a time without a day to belong
// to.
void clearTime(UTDateTime& value)
{
    value.setHour(0);
    value.setMinute(0);
    value.setSecond(0);
}

// Midnight counts as no time: 0:00:00 leaves the time box unticked and the end-time option open,
// while 0:00:01 is a time.
bool hasTime(const UTDateTime& value)
{
    return value.hour() != 0 || value.minute() != 0 || value.second() != 0;
}

// The scale of values a style edits.
UTDateTime::Scale scaleOfStyle(int style)
{
    switch (style) {
    case UTDateTimeFormatter::Weekly: return UTDateTime::Weeks;
    case UTDateTimeFormatter::Daily: return UTDateTime::Days;
    // CommonEra, Historic and Geological all edit values counted in years.
    default: return UTDateTime::Years;
    }
}

} // namespace

// Created at first use, when the QApplication must already exist because the constructor builds
// widgets. The object is kept for the life of the process and not deleted here.
UTDateTimePicker* UTDateTimePicker::sharedPicker()
{
    static UTDateTimePicker* picker = new UTDateTimePicker;
    return picker;
}

// Closes by way of closeAction, so text that parses is committed and not dropped.
void UTDateTimePicker::dismissAllPickers()
{
    sharedPicker()->closeAction();
}

UTDateTimePicker::UTDateTimePicker()
{
    m_pickerWindow = std::make_unique<UTDateTimePickerWindow>();
    m_pickerWindow->setObjectName(QStringLiteral("DateTimePicker"));
    buildViews();
}

// Ends the edit while the window still exists, since endEditing hides it and resets the cell's
// formatter.
UTDateTimePicker::~UTDateTimePicker()
{
    endEditing();
}

// Builds the six format views and the end-time row once. They are put into the window later by
// installPickerView and filled by updateControlsWithDate, so nothing here depends on a cell.
void UTDateTimePicker::buildViews()
{
    const auto close = [this] { closeAction(); };
    const auto step = [this](int direction) { stepAction(direction); };
    const auto time = [this](ViewBuilder& b, const QString& prefix, TimeControls* controls) {
        *controls = b.timeRows(prefix);
        PLExceptionBoundary::connect(controls->checkBox, &QCheckBox::clicked, this, [this] { timeCheckBoxAction(); });
        // Setting a slider from code emits valueChanged too, so timeSliderAction has to test
        // m_updating. A check box's clicked signal comes from a click or click(), not from
        // setChecked.
        for (QSlider* slider : {controls->hour, controls->minute, controls->second})
            PLExceptionBoundary::connect(slider, &QSlider::valueChanged, this, [this] { timeSliderAction(); });
    };
    // Wires the year, month and day rows of the ce and hs views. The handlers capture the widget
    // pointers by value, so one set of actions serves both views. clearsTime is true for the view
    // that also has time rows, where removing the month or the day must remove the time.
    const auto yearMonthDay = [this, step](ViewBuilder& b, const QString& prefix, double minYear, double maxYear, UTFlexibleSlider** year,
                                          QCheckBox** monthBox, QSlider** month, QCheckBox** dayBox, QSlider** day, bool clearsTime) {
        const ViewBuilder::YearMonthDay made = b.yearMonthDayRows(prefix, minYear, maxYear, step);
        UTFlexibleSlider* yearSlider = *year = made.year;
        QCheckBox* monthCheck = *monthBox = made.monthCheckBox;
        QSlider* monthSlider = *month = made.month;
        QCheckBox* dayCheck = *dayBox = made.dayCheckBox;
        QSlider* daySlider = *day = made.day;
        PLExceptionBoundary::connect(yearSlider, &UTFlexibleSlider::actionTriggered, this, [this, yearSlider] { yearSliderAction(yearSlider); });
        PLExceptionBoundary::connect(monthCheck, &QCheckBox::clicked, this, [=, this] { monthCheckBoxAction(monthCheck, monthSlider, clearsTime); });
        PLExceptionBoundary::connect(monthSlider, &QSlider::valueChanged, this, [=, this] { monthSliderAction(monthSlider); });
        PLExceptionBoundary::connect(dayCheck, &QCheckBox::clicked, this, [=, this] { dayCheckBoxAction(dayCheck, monthCheck, daySlider, clearsTime); });
        PLExceptionBoundary::connect(daySlider, &QSlider::valueChanged, this, [=, this] { daySliderAction(monthCheck, daySlider); });
    };

    {
        ViewBuilder b(QStringLiteral("cePickerView"), &m_cePreviewField, "Enter date/time or use sliders below");
        yearMonthDay(b, QStringLiteral("ce"), 1, 3000, &m_ceYearSlider, &m_ceMonthCheckBox, &m_ceMonthSlider, &m_ceDayCheckBox, &m_ceDaySlider, true);
        time(b, QStringLiteral("ce"), &m_ceTime);
        // This button and the "Sliders" button of the next view swap the two CommonEra views; the
        // other formats have one view each and pass nullptr.
        PLExceptionBoundary::connect(b.buttons("Calendar", close), &QPushButton::clicked, this, [this] { nsSetupView(); });
        m_cePickerView = b.view;
    }
    {
        ViewBuilder b(QStringLiteral("nsPickerView"), &m_nsPreviewField, "Enter date/time or use calendar below");
        m_nsDatePicker = b.calendarRow(QStringLiteral("nsDatePicker"));
        m_nsTimeEdit = b.timeEditRow(QStringLiteral("nsTimeEdit"));
        PLExceptionBoundary::connect(m_nsDatePicker, &QCalendarWidget::clicked, this, [this] { nsDatePickerAction(); });
        PLExceptionBoundary::connect(m_nsTimeEdit, &QTimeEdit::timeChanged, this, [this] { nsDatePickerAction(); });
        PLExceptionBoundary::connect(b.buttons("Sliders", close), &QPushButton::clicked, this, [this] { ceSetupView(); });
        m_nsPickerView = b.view;
    }
    {
        ViewBuilder b(QStringLiteral("hsPickerView"), &m_hsPreviewField, "Enter date or use sliders below");
        yearMonthDay(b, QStringLiteral("hs"), -5'000'000, 3000, &m_hsYearSlider, &m_hsMonthCheckBox, &m_hsMonthSlider, &m_hsDayCheckBox, &m_hsDaySlider, false);
        b.buttons(nullptr, close);
        m_hsPickerView = b.view;
    }
    {
        ViewBuilder b(QStringLiteral("glPickerView"), &m_glPreviewField, "Enter year or use slider below");
        m_glYearSlider = b.countSlider(QStringLiteral("glYearSlider"), "Year", -20'000'000'000.0, 20'000'000'000.0, step);
        PLExceptionBoundary::connect(m_glYearSlider, &UTFlexibleSlider::actionTriggered, this, [this] { glYearSliderAction(); });
        m_glScaleMatrix = new QButtonGroup(b.view);
        auto* scales = new QHBoxLayout;
        // The tags are the ids that glScaleMatrixAction receives and updateControlsWithDate looks
        // up: 1 for thousands, 2 for millions.
        int tag = 1;
        for (const char* title : {"Thousands of years", "Millions of years"}) {
            auto* button = new QRadioButton(tr(title), b.view);
            button->setObjectName(QStringLiteral("glScale%1").arg(tag));
            // A click must leave the keyboard focus in the edited field, where typing goes on.
            button->setFocusPolicy(Qt::NoFocus);
            m_glScaleMatrix->addButton(button, tag++);
            scales->addWidget(button);
        }
        scales->addStretch();
        b.grid->addLayout(scales, b.row++, 0, 1, 3);
        PLExceptionBoundary::connect(m_glScaleMatrix, &QButtonGroup::idClicked, this, [this](int id) { glScaleMatrixAction(id); });
        b.buttons(nullptr, close);
        m_glPickerView = b.view;
    }
    {
        ViewBuilder b(QStringLiteral("wkPickerView"), &m_wkPreviewField, "Enter week/day/time or use sliders below");
        m_wkWeekSlider = b.countSlider(QStringLiteral("wkWeekSlider"), "Week", -100'000, 100'000, step);
        PLExceptionBoundary::connect(m_wkWeekSlider, &UTFlexibleSlider::actionTriggered, this, [this] { countSliderAction(m_wkWeekSlider); });
        m_wkDayCheckBox = b.checkBox(QStringLiteral("wkDayCheckBox"), "Day");
        m_wkDaySlider = b.slider(QStringLiteral("wkDaySlider"), m_wkDayCheckBox, 1, 7);
        m_wkDaySlider->setTickPosition(QSlider::TicksBelow);
        m_wkDaySlider->setTickInterval(1);
        PLExceptionBoundary::connect(m_wkDayCheckBox, &QCheckBox::clicked, this, [this] { wkDayCheckBoxAction(); });
        PLExceptionBoundary::connect(m_wkDaySlider, &QSlider::valueChanged, this, [this] { wkDaySliderAction(); });
        time(b, QStringLiteral("wk"), &m_wkTime);
        b.buttons(nullptr, close);
        m_wkPickerView = b.view;
    }
    {
        ViewBuilder b(QStringLiteral("dlPickerView"), &m_dlPreviewField, "Enter day/time or use sliders below");
        m_dlDaySlider = b.countSlider(QStringLiteral("dlDaySlider"), "Day", -1'000'000, 1'000'000, step);
        PLExceptionBoundary::connect(m_dlDaySlider, &UTFlexibleSlider::actionTriggered, this, [this] { countSliderAction(m_dlDaySlider); });
        time(b, QStringLiteral("dl"), &m_dlTime);
        b.buttons(nullptr, close);
        m_dlPickerView = b.view;
    }
    {
        m_etPickerView = new QWidget;
        m_etPickerView->setObjectName(QStringLiteral("etPickerView"));
        auto* layout = new QHBoxLayout(m_etPickerView);
        layout->setContentsMargins(10, 0, 10, 10);
        m_etCheckBox = new QCheckBox(m_etPickerView);
        m_etCheckBox->setObjectName(QStringLiteral("etCheckBox"));
        m_etCheckBox->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_etCheckBox);
        PLExceptionBoundary::connect(m_etCheckBox, &QCheckBox::clicked, this, [this] { etCheckBoxAction(); });
    }
    // Every view is kept here, because installPickerView takes them in and out of the window and a
    // view outside it has no parent to hold it.
    for (QWidget* view : {m_cePickerView, m_nsPickerView, m_hsPickerView, m_glPickerView, m_wkPickerView, m_dlPickerView, m_etPickerView})
        m_views.emplace_back(view);
}

// Editing

void UTDateTimePicker::editCell(UTDateTimeCell* cell, const QRect& frame, QWidget* view, QLineEdit* editor, UTDateTimePickerDelegate* delegate)
{
    // Attaching comes first: it sets m_cellWindow, which showPickerPanel uses, and gives the
    // window its size and place.
    attachCell(cell, frame, view, editor, delegate);
    showPickerPanel();
}

// Attaches without showing the panel, which then appears when the user types, through
// textDidChange.
void UTDateTimePicker::selectCell(UTDateTimeCell* cell, const QRect& frame, QWidget* view, QLineEdit* editor, UTDateTimePickerDelegate* delegate)
{
    attachCell(cell, frame, view, editor, delegate);
}

// Requires that no editor is attached, so a caller switching fields runs endEditing first. frame
// is in view's coordinates. delegate may be null; cell, view and editor may not.
void UTDateTimePicker::attachCell(UTDateTimeCell* cell, const QRect& frame, QWidget* view, QLineEdit* editor, UTDateTimePickerDelegate* delegate)
{
    PL_ASSERT(!m_currentEditor);
    PL_ASSERT(m_pickerWindow);
    PL_ASSERT_PARAM(cell && view && editor, "cell && view && editor");
    m_currentCell = cell;
    m_currentView = view;
    m_currentEditor = editor;
    m_currentDelegate = delegate;
    m_cellWindow = view->window();
    // Kept relative to the cell's window and not to the screen, so installPickerView can map it
    // afresh if that window has moved by the time the views are swapped.
    m_cellWindowRect = QRect(view->mapTo(m_cellWindow, frame.topLeft()), frame.size());

    if (m_currentDelegate) m_currentDelegate->dateTimePickerWillBeginEditingForCell(this, cell);

    // The format is read after the delegate was told, so a formatter the delegate adjusts at that
    // moment still decides the view.
    QWidget* pickerView = nullptr;
    switch (formatType()) {
    case UTDateTimeFormatter::CommonEra: pickerView = m_usingStandardView ? m_nsPickerView : m_cePickerView; break;
    case UTDateTimeFormatter::Historic: pickerView = m_hsPickerView; break;
    case UTDateTimeFormatter::Geological: pickerView = m_glPickerView; break;
    case UTDateTimeFormatter::Weekly: pickerView = m_wkPickerView; break;
    case UTDateTimeFormatter::Daily: pickerView = m_dlPickerView; break;
    }
    if (!pickerView) {
        // The attachment is undone before the failure is reported, so the next attachCell finds no
        // editor in its first check.
        m_currentEditor = nullptr;
        m_currentCell = nullptr;
        m_currentView = nullptr;
        m_currentDelegate = nullptr;
        m_cellWindow = nullptr;
        PLAssertionFailed("invalid date format");
    }
    installPickerView(pickerView);
    cell->dateFormatter().setPicker(this);
    // textEdited fires for the user's typing and not for setText, so the picker's own rewriting of
    // the field does not come back through textDidChange.
    m_editorConnections.push_back(PLExceptionBoundary::connect(editor, &QLineEdit::textEdited, this, &UTDateTimePicker::textDidChange));
    m_editorConnections.push_back(PLExceptionBoundary::connect(editor, &QObject::destroyed, this, [this] {
        // The field went away without ending: forget it without reading it.
        m_currentEditor = nullptr;
        // The cell is still set, so this takes the branch that resets the formatter and tells the
        // delegate but leaves the cell's value alone.
        endEditing();
    }));
    // Comes after the formatter and editor are in place, since it formats the preview and may
    // choose the year scale for a geological value.
    updateControlsWithDate(cell->objectValue());
}

// Does nothing when no edit is attached, so the paths that end one (the cell's commit,
// destroyEditor and destructor, closeAction, the field's destruction) may follow one another.
void UTDateTimePicker::endEditing()
{
    if (!m_currentCell && !m_currentEditor) return;
    UTDateTimeCell* cell = m_currentCell;
    if (cell) {
        UTDateTimeFormatter& formatter = cell->dateFormatter();
        if (m_currentEditor) {
            std::optional<UTDateTime> value;
            // Parsed while the year scale still applies; resetting it to 0 first would change what
            // geological digits mean. Text that does not parse leaves the cell's value as it was.
            const bool parsed = formatter.getObjectValue(&value, m_currentEditor->text());
            formatter.setYearScale(0, QString());
            formatter.setPicker(nullptr);
            if (parsed) cell->setObjectValue(value);
        } else {
            formatter.setYearScale(0, QString());
            formatter.setPicker(nullptr);
        }
        // Called after the value is stored and before the members are cleared, so the delegate can
        // read the result from the cell.
        if (m_currentDelegate) m_currentDelegate->dateTimePickerDidEndEditingForCell(this, cell);
    }
    for (const auto& connection : m_editorConnections) disconnect(connection);
    m_editorConnections.clear();
    m_currentEditor = nullptr;
    m_pickerWindow->hide();
    m_currentCell = nullptr;
    m_currentView = nullptr;
    m_currentDelegate = nullptr;
    m_cellWindow = nullptr;
}

// In an item view the cell's endEditing emits commitData, the view answers with setModelData, and
// that calls this picker's endEditing, which clears m_currentEditor. An editor still set
// afterwards therefore means that no view took part.
void UTDateTimePicker::closeAction()
{
    if (m_currentCell && m_currentEditor) {
        m_currentCell->endEditing(m_currentEditor);
        // A field outside an item view has nobody to end the edit for it.
        if (m_currentEditor) endEditing();
    } else {
        endEditing();
    }
}

void UTDateTimePicker::textDidChange()
{
    if (!m_pickerWindow->isVisible() && m_cellWindow) showPickerPanel();
    updateControls();
}

// Without a cell the answer is CommonEra, so the Geological branches that use m_currentCell run
// only while a cell is attached.
int UTDateTimePicker::formatType() const
{
    return m_currentCell ? m_currentCell->formatter().formatType() : UTDateTimeFormatter::CommonEra;
}

// Placing the window

QRect UTDateTimePicker::pickerWindowFrame(const QRect& cellFrame, const QSize& windowSize, const QRect& visible)
{
    // Centres the window on the cell: for a cell at x 100 that is 80 wide and a window 200 wide, x
    // is 100 - 120 / 2 = 40.
    int x = cellFrame.x() - (windowSize.width() - cellFrame.width()) / 2;
    int y = cellFrame.y() + cellFrame.height() + Gap;
    // Without room below, the window goes above the cell. On a screen 1,000 high starting at 0, a
    // cell at y 900 that is 20 high and a window 150 high would end at 1,070 + Gap, so y becomes
    // 750 - Gap.
    if (y + windowSize.height() > visible.y() + visible.height()) y = cellFrame.y() - Gap - windowSize.height();
    if (visible.x() + Gap > x)
        x = visible.x() + Gap;
    else if (x + windowSize.width() > visible.x() + visible.width() - Gap)
        x = visible.x() + visible.width() - Gap - windowSize.width();
    return QRect(QPoint(x, y), windowSize);
}

// Sizes the window before placing it, because pickerWindowFrame needs the final height to decide
// between below and above. A view 300 high with an end-time row of 30 makes a window 330 high,
// with the row at y 300.
void UTDateTimePicker::installPickerView(QWidget* view)
{
    UTDateTimePickerWindow* window = m_pickerWindow.get();
    // Painting is held back until the swap is complete, so the emptied window is not seen; it must
    // be turned on again at the end.
    window->setUpdatesEnabled(false);
    // The views are kept by the picker, not by the window.
    for (auto& removed : UTViewAdditions::removeAllSubviews(window)) (void)removed.release();
    view->adjustSize();
    const QSize viewSize = view->sizeHint().expandedTo(view->minimumSizeHint());
    int endTimeHeight = 0;
    if (m_usingEndTime) endTimeHeight = m_etPickerView->sizeHint().height();
    const QSize windowSize(viewSize.width(), viewSize.height() + endTimeHeight);

    QScreen* screen = m_cellWindow ? m_cellWindow->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, a square of 1,048,576 pixels keeps the right and lower limits out of
    // play.
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    const QRect cell(m_cellWindow ? m_cellWindow->mapToGlobal(m_cellWindowRect.topLeft()) : m_cellWindowRect.topLeft(), m_cellWindowRect.size());
    window->setGeometry(pickerWindowFrame(cell, windowSize, visible));

    view->setParent(window);
    view->setGeometry(0, 0, viewSize.width(), viewSize.height());
    // setParent hides a widget, so the view has to be shown again each time it is put in.
    view->show();
    if (m_usingEndTime) {
        m_etPickerView->setParent(window);
        m_etPickerView->setGeometry(0, viewSize.height(), viewSize.width(), endTimeHeight);
        m_etPickerView->show();
    }
    m_installedView = view;
    window->setUpdatesEnabled(true);
}

void UTDateTimePicker::showPickerPanel()
{
    m_pickerWindow->showAbove(m_cellWindow);
}

// The choice outlives the edit, as m_usingStandardView also picks the view for the next CommonEra
// cell. The controls are refilled after the swap because updateControlsWithDate sets only those of
// the CommonEra view in use.
void UTDateTimePicker::ceSetupView()
{
    m_usingStandardView = false;
    if (m_currentEditor && formatType() == UTDateTimeFormatter::CommonEra) {
        installPickerView(m_cePickerView);
        updateControls();
    }
}

void UTDateTimePicker::nsSetupView()
{
    m_usingStandardView = true;
    if (m_currentEditor && formatType() == UTDateTimeFormatter::CommonEra) {
        installPickerView(m_nsPickerView);
        updateControls();
    }
}

// The value

UTDateTime UTDateTimePicker::currentDate() const
{
    // This is the value an action starts from. Empty or unreadable text, or a value of another
    // scale, falls back to a fixed start, so the controls work in an empty field too: moving the
    // Historic month slider to 3 there gives March 2007.
    std::optional<UTDateTime> value;
    if (m_currentCell && m_currentEditor && m_currentCell->formatter().getObjectValue(&value, m_currentEditor->text()) && value
        && value->scale() == scaleOfStyle(formatType()))
        return *value;
    switch (formatType()) {
    case UTDateTimeFormatter::CommonEra:
    case UTDateTimeFormatter::Historic: return UTDateTime::fromYears(2007);
    case UTDateTimeFormatter::Weekly: return UTDateTime::fromWeeks(0, 0);
    case UTDateTimeFormatter::Daily: return UTDateTime::fromDays(0);
    default: return UTDateTime::fromYears(0);
    }
}

// The controls are refreshed by hand, as setText does not emit textEdited. They are set from the
// written text, parsed again, and not from value, so they show what the field will give when it is
// committed.
void UTDateTimePicker::updateEditorWithDate(const UTDateTime& value)
{
    if (!m_currentEditor || !m_currentCell) return;
    m_currentEditor->setText(m_currentCell->formatter().editingStringForObjectValue(value));
    m_currentEditor->selectAll();
    updateControls();
}

// The change works on a copy, so if it throws halfway, say after the hour but before the minute,
// nothing of it reaches the field. Returning early under m_updating keeps signals from controls
// that are being set from writing the field.
template <typename Change>
void UTDateTimePicker::changeDate(Change change)
{
    if (m_updating || !m_currentEditor) return;
    UTDateTime value = currentDate();
    try {
        change(value);
    } catch (const UTDateTimeInvalid&) {
        // The controls stay within the value's ranges; a refusal leaves the text alone.
        QApplication::beep();
        // Puts the moved control back to what the unchanged text says.
        updateControls();
        return;
    }
    updateEditorWithDate(value);
}

void UTDateTimePicker::updateControls()
{
    if (!m_currentCell || !m_currentEditor) return;
    std::optional<UTDateTime> value;
    PLError error;
    if (!m_currentCell->formatter().getObjectValue(&value, m_currentEditor->text(), &error)) {
        QString text = error.failureReason();
        if (text.isEmpty()) text = tr("Invalid date entered");
        // Runs before the loop because it clears the current format's preview. The reason is then
        // written to all six previews, whichever view is installed. The sliders keep their
        // positions meanwhile.
        updateControlsWithDate(std::nullopt, false);
        for (QLineEdit* preview : {m_cePreviewField, m_nsPreviewField, m_hsPreviewField, m_glPreviewField, m_wkPreviewField, m_dlPreviewField})
            setPreview(preview, std::nullopt, text);
        return;
    }
    updateControlsWithDate(value, false);
}

void UTDateTimePicker::setPreview(QLineEdit* preview, const std::optional<UTDateTime>& value, const QString& error)
{
    if (!error.isEmpty())
        preview->setText(error);
    else if (value && m_currentCell)
        preview->setText(m_currentCell->formatter().stringForObjectValue(value));
    else
        preview->clear();
}

void UTDateTimePicker::updateTimeControls(const TimeControls& controls, const std::optional<UTDateTime>& value)
{
    const bool timeSet = value && hasTime(*value);
    controls.checkBox->setChecked(timeSet);
    // The sliders stay where they are when the value has no time, so ticking the box later writes
    // the time they were left at.
    if (!timeSet) return;
    controls.hour->setValue(static_cast<int>(value->hour()));
    controls.minute->setValue(value->minute());
    controls.second->setValue(value->second());
}

// Serves values that were not typed into the field, so a geological one may still choose its year
// scale.
void UTDateTimePicker::updateControlsWithDate(const std::optional<UTDateTime>& value)
{
    updateControlsWithDate(value, true);
}

void UTDateTimePicker::updateControlsWithDate(const std::optional<UTDateTime>& given, bool choosesYearScale)
{
    const int style = formatType();
    // A value of another scale than the style edits shows as no value.
    const std::optional<UTDateTime> value = given && given->scale() == scaleOfStyle(style) ? given : std::nullopt;
    // Stays set while the controls move: setValue and setTime emit change signals, and their
    // actions would otherwise write the field from controls that are only partly updated.
    m_updating = true;
    const auto yearControls = [&](QLineEdit* preview, UTFlexibleSlider* year, QCheckBox* monthBox, QSlider* month, QCheckBox* dayBox, QSlider* day) {
        setPreview(preview, value, QString());
        if (value) year->setDoubleValue(double(value->year()));
        const bool hasMonth = value && value->month() > 0;
        monthBox->setChecked(hasMonth);
        if (hasMonth) month->setValue(static_cast<int>(value->month()));
        const bool hasDay = value && value->day() > 0;
        dayBox->setChecked(hasDay);
        if (hasDay) {
            // The maximum goes first: coming from a February of 28 days, setValue(31) would be cut
            // to 28.
            day->setMaximum(value->daysInMonth());
            day->setTickInterval(1);
            day->setValue(static_cast<int>(value->day()));
        }
    };
    switch (style) {
    case UTDateTimeFormatter::CommonEra:
        if (m_usingStandardView) {
            setPreview(m_nsPreviewField, value, QString());
            if (value) {
                // The calendar needs a full date, so a missing month or day counts as 1: the year
                // 2007 selects 1 January 2007. QDate has no year 0; such a date is not valid and
                // leaves the selection as it was.
                const QDate date(static_cast<int>(value->year()), value->month() > 0 ? static_cast<int>(value->month()) : 1,
                                 value->day() > 0 ? static_cast<int>(value->day()) : 1);
                if (date.isValid()) m_nsDatePicker->setSelectedDate(date);
                m_nsTimeEdit->setTime(QTime(static_cast<int>(value->hour()), value->minute(), value->second()));
            }
        } else {
            yearControls(m_cePreviewField, m_ceYearSlider, m_ceMonthCheckBox, m_ceMonthSlider, m_ceDayCheckBox, m_ceDaySlider);
            updateTimeControls(m_ceTime, value);
        }
        break;
    case UTDateTimeFormatter::Historic:
        yearControls(m_hsPreviewField, m_hsYearSlider, m_hsMonthCheckBox, m_hsMonthSlider, m_hsDayCheckBox, m_hsDaySlider);
        break;
    case UTDateTimeFormatter::Geological: {
        setPreview(m_glPreviewField, value, QString());
        UTDateTimeFormatter& formatter = m_currentCell->dateFormatter();
        // Only a value the field did not type chooses the scale: typed digits keep the
        // meaning they had when they were typed.
        if (choosesYearScale && formatter.yearScale() == 0 && value) {
            // For example, 65,000,000 is shown in millions and 12,000 in thousands; 1,500,500 is
            // no whole number of thousands and also goes to thousands.
            const qint64 year = value->year();
            if (year < 0 || year < 1'000'000 || year % 1000 != 0)
                formatter.setYearScale(3, QStringLiteral(" ty"));
            else
                formatter.setYearScale(6, QStringLiteral(" my"));
            // Written again because the preview above was formatted before the scale was chosen.
            setPreview(m_glPreviewField, value, QString());
        }
        const int scale = formatter.yearScale();
        // Scale 0 means that none has been chosen yet and leaves the buttons as they are.
        if (QAbstractButton* button = m_glScaleMatrix->button(scale == 6 ? 2 : 1); button && scale != 0) button->setChecked(true);
        // The slider counts in units of the scale. At scale 6 it runs from -20,000 to 20,000 and
        // the year 65,000,000 stands at 65; at scale 3 it runs to 20,000,000 either way.
        const double unit = double(powerOfTen(scale));
        const double minimum = -20'000'000'000.0 / unit;
        const double maximum = 20'000'000'000.0 / unit;
        if (m_glYearSlider->minValue() != minimum) m_glYearSlider->setMinValue(minimum);
        if (m_glYearSlider->maxValue() != maximum) m_glYearSlider->setMaxValue(maximum);
        if (value) m_glYearSlider->setDoubleValue(double(value->year()) / unit);
        break;
    }
    case UTDateTimeFormatter::Weekly:
        setPreview(m_wkPreviewField, value, QString());
        if (value) m_wkWeekSlider->setDoubleValue(double(value->week()));
        m_wkDayCheckBox->setChecked(value && value->day() > 0);
        if (value && value->day() > 0) m_wkDaySlider->setValue(static_cast<int>(value->day()));
        updateTimeControls(m_wkTime, value);
        break;
    case UTDateTimeFormatter::Daily:
        setPreview(m_dlPreviewField, value, QString());
        if (value) m_dlDaySlider->setDoubleValue(double(value->day()));
        updateTimeControls(m_dlTime, value);
        break;
    }
    m_updating = false;
    // Gets the filtered value, so one of another scale than the format's turns the end-time option
    // off.
    updateEndTimeDefsWithDate(value);
}

// Control actions

void UTDateTimePicker::yearSliderAction(UTFlexibleSlider* slider)
{
    // Rounds to the nearest whole year, halves away from zero: 2006.5 becomes 2007.
    changeDate([&](UTDateTime& value) { value.setYear(std::llround(slider->doubleValue())); });
}

// Rounds before multiplying, so the slider gives whole units: 65.4 at scale 6 becomes 65,000,000
// and not 65,400,000.
void UTDateTimePicker::glYearSliderAction()
{
    const qint64 unit = powerOfTen(m_currentCell ? m_currentCell->formatter().yearScale() : 0);
    changeDate([&](UTDateTime& value) { value.setYear(std::llround(m_glYearSlider->doubleValue()) * unit); });
}

// A step is one unit of what the view's main slider counts. With direction 1 at scale 3, the year
// 12,000 becomes 13,000. An empty CommonEra field steps from currentDate's 2007 to 2008.
void UTDateTimePicker::stepAction(int direction)
{
    changeDate([&](UTDateTime& value) {
        switch (formatType()) {
        case UTDateTimeFormatter::Geological:
            value.setYear(value.year() + direction * powerOfTen(m_currentCell->formatter().yearScale()));
            break;
        case UTDateTimeFormatter::Weekly: value.setWeek(value.week() + direction); break;
        case UTDateTimeFormatter::Daily: value.setDay(value.day() + direction); break;
        default: value.setYear(value.year() + direction); break;
        }
    });
}

// Ticking takes the month from the slider's present position. Unticking clears from the finest
// part up (time, day, month), so that no step leaves a day without its month.
void UTDateTimePicker::monthCheckBoxAction(QCheckBox* monthCheckBox, QSlider* monthSlider, bool clearsTime)
{
    changeDate([&](UTDateTime& value) {
        if (monthCheckBox->isChecked()) {
            value.setMonth(monthSlider->value());
            return;
        }
        if (clearsTime) clearTime(value);
        value.setDay(0);
        value.setMonth(0);
    });
}

void UTDateTimePicker::monthSliderAction(QSlider* monthSlider)
{
    changeDate([&](UTDateTime& value) {
        const int day = static_cast<int>(value.day());
        // The day is lifted off while the month changes, so that 31 January 2007 moved to February
        // does not pass through 31 February; it comes back as min(31, 28) = 28.
        if (day > 0) value.setDay(0);
        value.setMonth(monthSlider->value());
        if (day > 0) value.setDay(std::min(day, value.daysInMonth()));
    });
}

void UTDateTimePicker::dayCheckBoxAction(QCheckBox* dayCheckBox, QCheckBox* monthCheckBox, QSlider* daySlider, bool clearsTime)
{
    // Tested here as well as in changeDate, because the month's click comes before changeDate is
    // reached.
    if (m_updating) return;
    // Taken first: the month's click rewrites the field and with it every check box.
    const bool on = dayCheckBox->isChecked();
    // click() runs monthCheckBoxAction, which writes a month into the field. changeDate then
    // parses that text, so daysInMonth has a month to count: with the slider at 31 in April, the
    // day becomes 30.
    if (on && !monthCheckBox->isChecked()) monthCheckBox->click();
    changeDate([&](UTDateTime& value) {
        if (on) {
            value.setDay(std::min(daySlider->value(), value.daysInMonth()));
            return;
        }
        if (clearsTime) clearTime(value);
        value.setDay(0);
    });
}

// A day needs a month, so an unticked month box is clicked first. The refresh this causes leaves
// the day slider where the user put it, since the value has no day yet.
void UTDateTimePicker::daySliderAction(QCheckBox* monthCheckBox, QSlider* daySlider)
{
    if (m_updating) return;
    if (!monthCheckBox->isChecked()) monthCheckBox->click();
    changeDate([&](UTDateTime& value) { value.setDay(std::min(daySlider->value(), value.daysInMonth())); });
}

// Historic and Geological have no time rows and get an empty set, whose null checkBox the callers
// test for.
UTDateTimePicker::TimeControls UTDateTimePicker::currentTimeControls() const
{
    switch (formatType()) {
    case UTDateTimeFormatter::CommonEra: return m_ceTime;
    case UTDateTimeFormatter::Weekly: return m_wkTime;
    case UTDateTimeFormatter::Daily: return m_dlTime;
    default: return {};
    }
}

void UTDateTimePicker::timeCheckBoxAction()
{
    if (m_updating) return;
    const TimeControls controls = currentTimeControls();
    if (!controls.checkBox) return;
    // Taken first: the clicks below rewrite the field and with it every check box.
    const bool on = controls.checkBox->isChecked();
    // A time needs a day, and in CommonEra a day needs a month, so the missing boxes are clicked
    // from the coarsest down. Each click rewrites the field, and changeDate below starts from the
    // text they leave.
    if (on) {
        if (formatType() == UTDateTimeFormatter::CommonEra) {
            if (!m_ceMonthCheckBox->isChecked()) m_ceMonthCheckBox->click();
            if (!m_ceDayCheckBox->isChecked()) m_ceDayCheckBox->click();
        } else if (formatType() == UTDateTimeFormatter::Weekly && !m_wkDayCheckBox->isChecked()) {
            m_wkDayCheckBox->click();
        }
    }
    changeDate([&](UTDateTime& value) {
        value.setHour(on ? controls.hour->value() : 0);
        value.setMinute(on ? controls.minute->value() : 0);
        value.setSecond(on ? controls.second->value() : 0);
    });
}

void UTDateTimePicker::timeSliderAction()
{
    if (m_updating) return;
    const TimeControls controls = currentTimeControls();
    if (!controls.checkBox) return;
    // Checking the box writes all three sliders into the time.
    if (!controls.checkBox->isChecked()) {
        // The refreshes on the way leave the time sliders alone while the value has no time, so
        // the position the user has just set is still there to be read.
        controls.checkBox->click();
        return;
    }
    changeDate([&](UTDateTime& value) {
        // The three sliders share this action, which does not know which one moved, so all three
        // are written.
        value.setHour(controls.hour->value());
        value.setMinute(controls.minute->value());
        value.setSecond(controls.second->value());
    });
}

void UTDateTimePicker::wkDayCheckBoxAction()
{
    changeDate([&](UTDateTime& value) {
        if (m_wkDayCheckBox->isChecked()) {
            value.setDay(m_wkDaySlider->value());
            return;
        }
        // The time goes with the day, as the day and time rows describe one moment within the
        // week.
        clearTime(value);
        value.setDay(0);
    });
}

void UTDateTimePicker::wkDaySliderAction()
{
    changeDate([&](UTDateTime& value) { value.setDay(m_wkDaySlider->value()); });
}

// Serves both the week and the day slider. currentDate returns a value in the format's own scale,
// so isWeeks() is enough to tell them apart.
void UTDateTimePicker::countSliderAction(UTFlexibleSlider* slider)
{
    changeDate([&](UTDateTime& value) {
        const qint64 count = std::llround(slider->doubleValue());
        if (value.isWeeks())
            value.setWeek(count);
        else
            value.setDay(count);
    });
}

// Replaces the whole value instead of altering parts of it, so the month and day are set even if
// the field held only a year: changing just the time of 2007 also writes the day selected in the
// calendar.
void UTDateTimePicker::nsDatePickerAction()
{
    const QDate date = m_nsDatePicker->selectedDate();
    const QTime time = m_nsTimeEdit->time();
    changeDate([&](UTDateTime& value) {
        value = UTDateTime::fromYears(date.year(), date.month(), date.day());
        value.setHour(time.hour());
        value.setMinute(time.minute());
        value.setSecond(time.second());
    });
}

// Keeps the year and changes only the unit it is written in. The value has to be taken before
// setYearScale, and updateEditorWithDate must follow it so that the text, the preview and the
// slider's range all move to the new unit.
void UTDateTimePicker::glScaleMatrixAction(int tag)
{
    if (m_updating || !m_currentCell || !m_currentEditor) return;
    // The text is read in the scale it was written in.
    const UTDateTime value = currentDate();
    UTDateTimeFormatter& formatter = m_currentCell->dateFormatter();
    if (tag == 1)
        formatter.setYearScale(3, QStringLiteral(" ty"));
    else if (tag == 2)
        formatter.setYearScale(6, QStringLiteral(" my"));
    else
        formatter.setYearScale(1, QString());
    updateEditorWithDate(value);
}

// Writes through the pointer to the flag that fits the present value; the field's text is not
// touched.
void UTDateTimePicker::etCheckBoxAction()
{
    if (!m_endTimeOption) return;
    *m_endTimeOption = m_etCheckBox->isChecked();
    updateControls();
}

// The end-time option

void UTDateTimePicker::updateEndTimeDefsWithDate(const std::optional<UTDateTime>& value)
{
    // The pointer selects the flag for the finest part of the value: 2007 uses the year's, March
    // 2007 the month's and 5 March 2007 the day's. Each flag keeps its tick while another is
    // shown. Null means that the option does not apply.
    m_endTimeOption = nullptr;
    QString title;
    const QLocale locale;
    // A value with a time of day names a moment, not a whole year, month, week or day that could
    // be included.
    if (value && !hasTime(*value)) {
        if (value->isYears() && value->year() != 0) {
            if (value->month() == 0) {
                m_endTimeOption = &m_endTimeYear;
                // The placeholder is filled in after tr(), so a translation can put the number
                // where its language needs it.
                title = tr("Include %d year in the period").replace(QStringLiteral("%d"), QString::number(value->year()));
            } else if (value->day() == 0) {
                m_endTimeOption = &m_endTimeMonth;
                title = tr("Include %@ in the period").replace(QStringLiteral("%@"), locale.standaloneMonthName(static_cast<int>(value->month())));
            } else {
                m_endTimeOption = &m_endTimeDay;
                title = tr("Include the day in the period");
            }
        } else if (value->isWeeks()) {
            if (value->day() == 0) {
                m_endTimeOption = &m_endTimeWeek;
                title = tr("Include %d week in the period").replace(QStringLiteral("%d"), QString::number(value->week()));
            } else {
                m_endTimeOption = &m_endTimeDay;
                // Week values count days from Sunday; Qt counts from Monday.
                const int weekday = static_cast<int>(value->day()) == 1 ? 7 : static_cast<int>(value->day()) - 1;
                // Day 1 (Sunday) becomes 7, day 2 (Monday) becomes 1 and day 7 (Saturday) becomes
                // 6, the numbers QLocale::dayName takes.
                title = tr("Include %@ in the period").replace(QStringLiteral("%@"), locale.dayName(weekday));
            }
        } else if (value->isDays()) {
            m_endTimeOption = &m_endTimeDay;
            title = tr("Include %d day in the period").replace(QStringLiteral("%d"), QString::number(value->day()));
        }
    }
    if (m_endTimeOption) {
        m_etCheckBox->setEnabled(true);
        m_etCheckBox->setChecked(*m_endTimeOption);
        m_etCheckBox->setText(title);
    } else {
        m_etCheckBox->setEnabled(false);
        m_etCheckBox->setChecked(false);
        m_etCheckBox->setText(tr("(end time definitions is not applicable)"));
    }
}

// Moves a period's end to the start of the next unit, so that the last unit counts in full: 2007
// becomes 2008. The flag is the one picked by the latest updateEndTimeDefsWithDate, so given must
// be as fine as the value shown then. With no option, or an unticked one, the value comes back
// unchanged.
UTDateTime UTDateTimePicker::applyEndTimeOptionToDate(const UTDateTime& given) const
{
    UTDateTime value = given;
    if (!m_endTimeOption || !*m_endTimeOption) return value;
    if (m_endTimeOption == &m_endTimeYear && value.isYears()) {
        value.setYear(value.year() + 1);
    } else if (m_endTimeOption == &m_endTimeMonth && value.isYears()) {
        if (value.month() >= 12) {
            // December carries into the next year: December 2007 becomes January 2008.
            value.setYear(value.year() + 1);
            value.setMonth(1);
        } else {
            value.setMonth(value.month() + 1);
        }
    } else if (m_endTimeOption == &m_endTimeWeek && value.isWeeks()) {
        value.setWeek(value.week() + 1);
    } else if (m_endTimeOption == &m_endTimeDay) {
        if (value.isYears()) {
            // The month's own length decides: 28 February 2008 goes to the 29th, while 28 February
            // 2007 goes on to 1 March.
            if (value.day() < value.daysInMonth()) {
                value.setDay(value.day() + 1);
            } else {
                // The day drops to 1 before the month moves, so 31 January does not pass through
                // 31 February.
                value.setDay(1);
                if (value.month() >= 12) {
                    value.setYear(value.year() + 1);
                    value.setMonth(1);
                } else {
                    value.setMonth(value.month() + 1);
                }
            }
        } else if (value.isWeeks()) {
            // Days of a week run from 1 to 7, so day 7 of week 5 becomes day 1 of week 6.
            if (value.day() < 7) {
                value.setDay(value.day() + 1);
            } else {
                value.setWeek(value.week() + 1);
                value.setDay(1);
            }
        } else if (value.isDays()) {
            // A plain day count has no larger unit to carry into.
            value.setDay(value.day() + 1);
        }
    }
    return value;
}
