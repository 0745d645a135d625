// The branch inspector: what its controls show for one, two and no selected branches, that
// each control changes every selected branch in one undo step, the dates and their alert, the
// sections per layout and selection, and rebinding to the active window.
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "IXInspectorTestSupport.h"
#include "Inspectors/Inspectors/IXBranchInspector.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "TestSupport/QStringPrinter.h"
#include "Utilities/UTDateLocale.h"
#include "Utilities/UTDateTimeFormatter.h"
#include "UtilityWidgets/UTDateTimeCell.h"
#include "UtilityWidgets/UTDateTimePicker.h"
#include "UtilityWidgets/UTDateTimePickerWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

const PLColor Red = PLColor::rgb(1, 0, 0);
const PLColor Green = PLColor::rgb(0, 1, 0);

// A document with a root branch "Root" and its children "A" and "B", shown in the mind map.
class BranchInspectorTest : public ::testing::Test {
protected:
    // The order matters: the layout is set first because styles are looked up through it, and the
    // branches' pending events run before the undo stack is emptied, so a test starts with nothing
    // to undo. The inspector comes last and sees a finished document.
    void SetUp() override
    {
        m_controller.m_layout = m_controller.m_document->layoutForName(QStringLiteral("mindmap"));
        m_root = m_controller.addBranch(QStringLiteral("Root"));
        for (const char* title : {"A", "B"}) {
            auto branch = std::make_shared<IXBranchNode>();
            branch->setTitle(QString::fromUtf8(title));
            // The index is the number of children so far, so A goes to 0 and B to 1, in the order
            // of m_children.
            m_root->insertBranch(branch, int(m_children.size()));
            m_children.push_back(branch);
        }
        spinEventLoop();
        m_controller.m_undo.removeAllActions();
        m_inspector = std::make_unique<IXBranchInspector>();
        m_inspector->inspectorView();
        m_inspector->setTracksControllerSelection(true);
        m_inspector->setController(&m_controller);
    }

    // The selection goes to the controller and reaches the inspector from there, since it tracks
    // the controller. Running the event loop afterwards lets the controls refresh before the test
    // reads them; an empty list clears the selection.
    void select(const QList<std::shared_ptr<IXBranchNode>>& branches)
    {
        IXSelection::NodeList nodes;
        for (const auto& branch : branches) nodes.append(branch);
        const IXSelection selection = IXSelection::selectionWithArray(nodes);
        {
            // As the inspector manager hands a selection over: within the shared walk's scope.
            std::optional<IXSelectionSurvey::Scope> survey;
            // The scope lives until the end of this block, so it covers the controller's call and
            // is gone before the events run. Left empty, it makes the inspector walk the selection
            // itself.
            if (m_surveyed) survey.emplace(selection, m_controller.m_layout->styleSheet());
            m_controller.select(selection);
        }
        spinEventLoop();
    }
    void selectChildren() { select({m_children[0], m_children[1]}); }
    // Styles belong to the layout's style sheet, not to the branch, so m_layout must be set.
    // Setting a value on the node returned changes what the inspector reads and can be undone.
    std::shared_ptr<IXStyleNode> styleOf(const std::shared_ptr<IXBranchNode>& branch)
    {
        return m_controller.m_layout->styleSheet()->styleForNode(branch.get());
    }
    QStringList sectionNames()
    {
        QStringList names;
        // The object names carry eight leading characters that the expected lists leave out.
        for (QWidget* section : m_inspector->shownSections()) names.append(section->objectName().mid(8));
        return names;
    }

    FakeInspectedController m_controller;
    bool m_surveyed = false;
    std::shared_ptr<IXBranchNode> m_root;
    QList<std::shared_ptr<IXBranchNode>> m_children;
    // Declared last so that it is destroyed first, while the controller it points to still exists.
    std::unique_ptr<IXBranchInspector> m_inspector;
};

// What a selection shows, read by the inspector's own walk or from the walk the inspectors share.
class BranchInspectorReadsTest : public BranchInspectorTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        m_surveyed = GetParam();
        BranchInspectorTest::SetUp();
    }
};
// Bool() yields false and true, so each TEST_P of this fixture runs twice and must give the same
// answers both ways.
INSTANTIATE_TEST_SUITE_P(OwnOrSharedWalk, BranchInspectorReadsTest, ::testing::Bool());

TEST_P(BranchInspectorReadsTest, ControlsShowTheValueMultipleValuesOrNoSelection)
{
    for (const auto& child : m_children) {
        styleOf(child)->setValue(IXStyle::BranchLineColor, Red);
        // Type 0 is no frame, which the check on the frame colour below needs.
        styleOf(child)->setValue(IXStyle::BranchFrameType, 0);
    }
    // A alone gets a text colour and B alone leaves the export, so with both selected these two
    // differ while the red line colour is common.
    styleOf(m_children[0])->setValue(IXStyle::BranchTextColor, Green);
    m_children[1]->setIncludeInExport(false);

    select({m_children[0]});
    EXPECT_EQ(m_inspector->inspectorTitle(), "Branch");
    EXPECT_EQ(m_inspector->titleField()->text(), "A");
    EXPECT_TRUE(m_inspector->titleField()->placeholderText().isEmpty());
    EXPECT_EQ(m_inspector->textColorWell()->mixedColor(), IXMixedValue<PLColor>(Green));
    EXPECT_EQ(m_inspector->exportBox()->checkState(), Qt::Checked);
    // Without a frame the frame's colours do not apply.
    EXPECT_TRUE(m_inspector->frameColorWell()->mixedColor().isNotApplicable());
    EXPECT_FALSE(m_inspector->frameColorWell()->isEnabled());

    selectChildren();
    EXPECT_TRUE(m_inspector->titleField()->text().isEmpty());
    EXPECT_EQ(m_inspector->titleField()->placeholderText(), "Multiple Values");
    EXPECT_TRUE(m_inspector->titleField()->isEnabled());
    EXPECT_TRUE(m_inspector->textColorWell()->mixedColor().isMultipleValues());
    EXPECT_EQ(m_inspector->lineColorWell()->mixedColor(), IXMixedValue<PLColor>(Red));
    EXPECT_EQ(m_inspector->exportBox()->checkState(), Qt::PartiallyChecked);
    // A value read when the selection came follows a later change.
    m_children[1]->setIncludeInExport(true);
    spinEventLoop();
    EXPECT_EQ(m_inspector->exportBox()->checkState(), Qt::Checked);
    // Frames that differ only in type show their common colour.
    styleOf(m_children[0])->setValue(IXStyle::BranchFrameType, 1);
    styleOf(m_children[1])->setValue(IXStyle::BranchFrameType, 2);
    spinEventLoop();
    EXPECT_FALSE(m_inspector->frameColorWell()->mixedColor().isNotApplicable());
    EXPECT_TRUE(m_inspector->frameColorWell()->isEnabled());

    select({});
    EXPECT_FALSE(m_inspector->isApplicable());
    EXPECT_EQ(m_inspector->titleField()->placeholderText(), "No Selection");
    EXPECT_FALSE(m_inspector->titleField()->isEnabled());
    EXPECT_TRUE(m_inspector->lineColorWell()->mixedColor().isNoSelection());
    EXPECT_FALSE(m_inspector->lineColorWell()->isEnabled());
    EXPECT_FALSE(m_inspector->exportBox()->isEnabled());
    // A spin box has no placeholder, so the marker goes into its special value text, which Qt
    // shows at the minimum.
    EXPECT_EQ(m_inspector->lineWidthBox()->specialValueText(), "No Selection");
}

// Each case works one control, then checks that both branches have the new value, that one undo
// takes it back from both and that redo brings it again. The cases run one after the other on the
// same document, so each has to leave it as it was found.
TEST_F(BranchInspectorTest, EachControlChangesEverySelectedBranchInOneUndoStep)
{
    // A frame makes the frame's colours apply; without it their wells would be disabled.
    for (const auto& child : m_children) styleOf(child)->setValue(IXStyle::BranchFrameType, 1);
    // Shown on A alone, so the boundary box starts partly checked.
    styleOf(m_children[0])->setValue(IXStyle::BoundaryShow, true);
    spinEventLoop();
    m_controller.m_undo.removeAllActions();
    selectChildren();
    IXBranchInspector& ins = *m_inspector;
    using Branch = std::shared_ptr<IXBranchNode>;
    // change works the control; changed tells whether one branch carries the new value, so
    // counting it over m_children gives how far the change reached.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(const Branch&)> changed;
    };
    const auto style = [this](const Branch& b) { return styleOf(b); };
    // The pop-ups' activated signal is emitted by hand, because Qt sends it for a user's choice
    // and not when code sets the index.
    const QList<Case> cases = {
        {"title",
         [&] {
             // The field is empty while the titles differ, so the typed text is the whole new
             // title; Return commits it.
             QTest::keyClicks(ins.titleField(), "Same");
             QTest::keyClick(ins.titleField(), Qt::Key_Return);
         },
         [](const Branch& b) { return b->title() == "Same"; }},
        {"alignment", [&] { emit ins.alignmentPopUp()->activated(ins.alignmentPopUp()->findData(1)); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchTextAlignment) == 1; }},
        {"text colour", [&] { ins.textColorWell()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchTextColor) == Red; }},
        {"text background", [&] { ins.textBackgroundColorWell()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchTextBackgroundColor) == Red; }},
        {"frame colour", [&] { ins.frameColorWell()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchFrameLineColor) == Red; }},
        {"fill colour", [&] { ins.frameFillColorWell1()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchFrameFillColor) == Red; }},
        {"second fill colour", [&] { ins.frameFillColorWell2()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchFrameFillAltColor) == Red; }},
        {"line colour", [&] { ins.lineColorWell()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchLineColor) == Red; }},
        {"line width", [&] { ins.lineWidthBox()->setValue(7); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BranchLineWidth) == 7; }},
        {"export", [&] { ins.exportBox()->click(); }, [](const Branch& b) { return !b->includeInExport(); }},
        // Differing values: the partly checked box turns on for all.
        {"boundary", [&] { ins.boundaryShowBox()->click(); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BoundaryShow); }},
        {"boundary line colour", [&] { ins.boundaryLineColorWell()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BoundaryLineColor) == Red; }},
        {"boundary fill colour", [&] { ins.boundaryFillColorWell()->takeColor(Red); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BoundaryFillColor) == Red; }},
        {"boundary style", [&] { emit ins.boundaryStylePopUp()->activated(ins.boundaryStylePopUp()->findData(2)); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BoundaryLineDash) == 2; }},
        {"boundary width", [&] { ins.boundaryWidthBox()->setValue(3); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BoundaryLineWidth) == 3; }},
        {"boundary roundness", [&] { ins.boundaryRoundnessBox()->setValue(20); },
         [&](const Branch& b) { return style(b)->value(IXStyle::BoundaryRoundness) == 20; }},
    };
    PLUndoManager& undo = m_controller.m_undo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto count = [&] { return std::count_if(m_children.begin(), m_children.end(), c.changed); };
        const auto before = count();
        // There must be something to change: at most one branch may have the value already, as A
        // has the boundary.
        ASSERT_LT(before, 2);
        c.change();
        spinEventLoop();
        EXPECT_EQ(count(), 2);
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        spinEventLoop();
        EXPECT_EQ(count(), before) << "one undo restores every branch";
        EXPECT_FALSE(undo.canUndo()) << "the change was one step";
        undo.redo();
        EXPECT_EQ(count(), 2);
        // Back to the starting state, with the redo step dropped too, so the next case finds an
        // empty stack.
        undo.undo();
        undo.removeAllActions();
        spinEventLoop();
    }
}

TEST_F(BranchInspectorTest, ColourDialogServesTheLastWellClickedAndShowingNeverWrites)
{
    selectChildren();
    IXColorWell* line = m_inspector->lineColorWell();
    IXColorWell* text = m_inspector->textColorWell();
    QSignalSpy chosen(line, &IXColorWell::colorChosen);
    line->show();
    QTest::mouseClick(line, Qt::LeftButton);
    ASSERT_TRUE(line->isActive());
    // One dialog serves the wells in turn, so a colour set in it goes to whichever well is active.
    QColorDialog* dialog = IXColorWell::colorDialog();
    EXPECT_TRUE(dialog->isVisible());
    // Setting the current colour is enough, without an OK; the styles are checked before the event
    // loop runs, so the change has to be written at once.
    dialog->setCurrentColor(QColor(0, 0, 255));
    for (const auto& child : m_children)
        EXPECT_EQ(styleOf(child)->value(IXStyle::BranchLineColor), PLColor::rgb(0, 0, 1));
    spinEventLoop();
    EXPECT_EQ(chosen.count(), 1) << "the refresh after the change announces nothing";

    // Another well takes the dialog over; the first one hears no more.
    text->activate();
    EXPECT_FALSE(line->isActive());
    dialog->setCurrentColor(QColor(0, 255, 0));
    EXPECT_EQ(chosen.count(), 1);
    for (const auto& child : m_children)
        EXPECT_EQ(styleOf(child)->value(IXStyle::BranchTextColor), PLColor::rgb(0, 1, 0));
    // With nothing selected the well lets the dialog go.
    select({});
    EXPECT_FALSE(text->isActive());
    // The dialog outlives the test, as later wells use it, so it is hidden here.
    dialog->hide();
}

TEST_F(BranchInspectorTest, LeavingAMixedFieldKeepsTheDifferingValues)
{
    selectChildren();
    QLineEdit* field = m_inspector->titleField();
    // The field shows no text while the titles differ, so Return must not be taken as an empty
    // title for both branches.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(m_children[0]->title(), "A");
    EXPECT_EQ(m_children[1]->title(), "B");
    EXPECT_FALSE(m_controller.m_undo.canUndo());
}

// Follows dates through four stages: none, differing begins, an end that is refused, and an end
// that is accepted. In each refusal nothing is stored for either branch, even when the date would
// suit one of them.
TEST_P(BranchInspectorReadsTest, DatesShowCommonValuesAndAnEndBeforeTheBeginIsRefused)
{
    // Collects the alerts in place of a dialog, so the test can read them.
    FakeApplicationServices services;
    UTDateTimeFormatter format(UTDateTimeFormatter::formatTypeForTimeScale(0));
    const UTDateTime begin = UTDateTime::fromYears(2020, 3, 1);
    const UTDateTime laterBegin = UTDateTime::fromYears(2021, 3, 1);
    QLineEdit* beginField = m_inspector->beginDateField();
    QLineEdit* endField = m_inspector->endDateField();

    // No dates: both empty without a placeholder, and no end before a begin.
    selectChildren();
    EXPECT_TRUE(beginField->text().isEmpty());
    EXPECT_TRUE(beginField->placeholderText().isEmpty());
    EXPECT_TRUE(beginField->isEnabled());
    EXPECT_FALSE(endField->isEnabled());

    m_children[0]->setBeginDate(begin);
    m_children[1]->setBeginDate(laterBegin);
    spinEventLoop();
    EXPECT_EQ(beginField->placeholderText(), "Multiple Values");
    EXPECT_TRUE(endField->isEnabled());

    // The begin field takes one date for all.
    beginField->setText(format.stringForObjectValue(begin));
    // setText does not send editingFinished, which is the signal the field commits on, so it is
    // emitted by hand.
    emit beginField->editingFinished();
    spinEventLoop();
    EXPECT_EQ(m_children[1]->beginDate(), begin);
    EXPECT_EQ(beginField->text(), format.stringForObjectValue(begin));

    // An end before the begin: the alert, the field cleared, nothing changed.
    m_controller.m_undo.removeAllActions();
    endField->setText(format.stringForObjectValue(UTDateTime::fromYears(2019, 1, 1)));
    emit endField->editingFinished();
    ASSERT_EQ(services.alerts.size(), 1);
    EXPECT_EQ(services.alerts[0], "The value can not be applied|The date is invalid or out of range.|OK");
    EXPECT_TRUE(endField->text().isEmpty());
    for (const auto& child : m_children) EXPECT_FALSE(child->endDate());
    EXPECT_FALSE(m_controller.m_undo.canUndo());

    // Under differing begin dates each branch's own begin counts.
    m_children[1]->setBeginDate(laterBegin);
    spinEventLoop();
    // June 2020 is after A's begin in March 2020 but before B's in March 2021, so one branch
    // suffices to refuse the date for both.
    endField->setText(format.stringForObjectValue(UTDateTime::fromYears(2020, 6, 1)));
    emit endField->editingFinished();
    EXPECT_EQ(services.alerts.size(), 2);
    for (const auto& child : m_children) EXPECT_FALSE(child->endDate());

    // A valid end date reaches every branch and drops a second end date of an earlier end.
    m_children[1]->setBeginDate(begin);
    m_children[0]->setEndDate2(UTDateTime::fromYears(2022, 1, 1));
    spinEventLoop();
    const UTDateTime end = UTDateTime::fromYears(2020, 9, 1);
    endField->setText(format.stringForObjectValue(end));
    emit endField->editingFinished();
    EXPECT_EQ(services.alerts.size(), 2);
    for (const auto& child : m_children) {
        EXPECT_EQ(child->endDate(), end);
        // For A this is the 2022 date replaced; B had no second end date, and endDate2 gives the
        // end there too.
        EXPECT_EQ(child->endDate2(), end);
    }
}

TEST_F(BranchInspectorTest, DatesTypedAsShownAndTextThatIsNoDateKeepsTheDates)
{
    FakeApplicationServices services;
    // Day before month, so a typed March 15, 2024 is shown as 15 Mar 2024. The locale is installed
    // for the whole program and has to be taken out again at the end.
    UTDateLocale::install(UTDateLocale({}, {}, QStringLiteral("dd/MM/yyyy")));
    QLineEdit* beginField = m_inspector->beginDateField();
    QLineEdit* endField = m_inspector->endDateField();
    const auto type = [](QLineEdit* field, const char* text) {
        field->setText(QString::fromLatin1(text));
        emit field->editingFinished();
        spinEventLoop();
    };
    const auto stored
        = [](const std::optional<UTDateTime>& date) { return date ? date->stringRepresentation() : QString(); };
    // The stored forms differ by scale. In the week row the day is a number counted from Sunday as
    // 1, as W9/1 shown as week 9 Sun tells, so week 3 Tue is stored as W3/3. In the day row D5
    // 10:30:0 is day 5 with a time.
    const struct {
        int timeScale;
        const char* begin;
        const char* end;
        const char* typedBegin;  // in the form the field shows
        const char* newBegin;
        const char* shownBegin;
        const char* shownEnd;
    } table[] = {
        {0, "Y2000/1/2", "Y2030/1/1", "March 15, 2024", "Y2024/3/15", "15 Mar 2024", "1 Jan 2030"},
        {2, "W5/4", "W9/1", "week 3 Tue", "W3/3", "week 3 Tue", "week 9 Sun"},
        {1, "D7", "D9 12:0:0", "day 5, 10:30", "D5 10:30:0", "day 5, 10:30", "day 9, 12:00"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE("time scale " + std::to_string(row.timeScale));
        // The scale is set before the branch is selected, so the fields show and read the dates in
        // it.
        m_controller.m_document->setTimeScaleType(row.timeScale);
        m_children[0]->setBeginDate(UTDateTime::fromString(QString::fromLatin1(row.begin)));
        m_children[0]->setEndDate(UTDateTime::fromString(QString::fromLatin1(row.end)));
        select({m_children[0]});
        type(beginField, row.typedBegin);
        EXPECT_EQ(stored(m_children[0]->beginDate()), QString::fromLatin1(row.newBegin));
        EXPECT_EQ(beginField->text(), QString::fromLatin1(row.shownBegin));
        EXPECT_TRUE(services.alerts.isEmpty());

        // Text that is no date: the alert, both dates kept and shown again.
        type(beginField, "someday");
        type(endField, "never");
        EXPECT_EQ(services.alerts.size(), 2);
        EXPECT_EQ(stored(m_children[0]->beginDate()), QString::fromLatin1(row.newBegin));
        EXPECT_EQ(stored(m_children[0]->endDate()), QString::fromLatin1(row.end));
        EXPECT_EQ(beginField->text(), QString::fromLatin1(row.shownBegin));
        EXPECT_EQ(endField->text(), QString::fromLatin1(row.shownEnd));
        // The next row expects no alerts before its bad input.
        services.alerts.clear();
    }
    UTDateLocale::install(std::nullopt);
}

// The document counts plain years while the picker here works in millions, so 66 in the field has
// to be committed as 66000000 and not as the year 66.
TEST_F(BranchInspectorTest, GeologicalYearsPickedInMillionsStayMillions)
{
    m_controller.m_document->setTimeScaleType(4);
    m_children[0]->setBeginDate(UTDateTime::fromYears(65000000));
    select({m_children[0]});
    QLineEdit* field = m_inspector->beginDateField();
    EXPECT_EQ(field->text(), QStringLiteral("65,000,000"));
    QFocusEvent focusIn(QEvent::FocusIn);
    // Sent by hand, so the picker opens without the window having real focus.
    QApplication::sendEvent(field, &focusIn);
    UTDateTimePicker* picker = UTDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isEditing());
    // The picker writes millions of years, which the field then shows.
    auto* millions = picker->pickerWindow()->findChild<QRadioButton*>(QStringLiteral("glScale2"));
    auto* up = picker->pickerWindow()->findChild<QToolButton*>(QStringLiteral("glYearStepperUp"));
    ASSERT_TRUE(millions && up);
    // Turns 65000000 into 65 in millions, which the stepper then raises to 66.
    millions->click();
    up->click();
    EXPECT_EQ(field->text(), QStringLiteral("66"));
    emit field->editingFinished();
    spinEventLoop();
    EXPECT_FALSE(picker->isEditing());
    EXPECT_EQ(m_children[0]->beginDate()->stringRepresentation(), QStringLiteral("Y66000000"));
    EXPECT_EQ(field->text(), QStringLiteral("66,000,000"));
}

// The sections depend on three things that are varied in turn: whether a root is selected, whether
// a boundary is shown, and the document layout.
TEST_P(BranchInspectorReadsTest, SectionsFollowTheLayoutTheRootAndTheBoundary)
{
    select({m_root});
    EXPECT_EQ(m_inspector->inspectorTitle(), "Root Branch");
    m_inspector->inspectorView();
    EXPECT_EQ(sectionNames(), QStringList({"TextColorsSection", "DatesSection"}));
    select({m_root, m_children[0]});
    EXPECT_EQ(m_inspector->inspectorTitle(), "Branch");

    selectChildren();
    m_inspector->inspectorView();
    EXPECT_EQ(sectionNames(), QStringList({"TextColorsSection", "LineSection", "DatesSection", "OptionsSection"}));

    // A boundary turned on elsewhere (here: undo of turning it off) shows the section, with
    // one view update however many styles changed.
    int updates = 0;
    // Two style changes are expected to give one notification, because the refresh waits for the
    // event loop. The counter's address also identifies the observer, which must be removed before
    // the counter goes out of scope.
    PLNotificationCenter::defaultCenter().addObserver(&updates, IXInspectorViewUpdateNotification, nullptr,
                                                      [&](const PLNotification&) { ++updates; });
    for (const auto& child : m_children) styleOf(child)->setValue(IXStyle::BoundaryShow, true);
    spinEventLoop();
    EXPECT_TRUE(m_inspector->hasBoundary());
    EXPECT_EQ(updates, 1);
    m_inspector->inspectorView();
    EXPECT_EQ(sectionNames().last(), "BoundarySection");
    m_controller.m_undo.undo();
    spinEventLoop();
    EXPECT_FALSE(m_inspector->hasBoundary());
    EXPECT_EQ(updates, 2);
    PLNotificationCenter::defaultCenter().removeObserver(&updates);

    // Setting the member sends no notification, so the inspector has to be told to reload.
    m_controller.m_documentLayout = IXBranchInspector::OutlineLayout;
    m_inspector->reloadSelection();
    m_inspector->inspectorView();
    EXPECT_EQ(sectionNames(), QStringList({"TextColorsSection", "OutlineSection", "DatesSection"}));

    // The selection is unchanged here, yet in the print layout the inspector does not apply to it.
    m_controller.m_documentLayout = IXBranchInspector::PrintLayout;
    m_inspector->reloadSelection();
    EXPECT_FALSE(m_inspector->isApplicable());
}

// Detaches a selected branch, selects it while it has no parent and then makes it a root.
TEST_F(BranchInspectorTest, ABranchMovedToTheTopBecomesTheRootBranch)
{
    select({m_children[0]});
    EXPECT_EQ(m_inspector->inspectorTitle(), "Branch");
    int updates = 0;
    PLNotificationCenter::defaultCenter().addObserver(&updates, IXInspectorViewUpdateNotification, nullptr,
                                                      [&](const PLNotification&) { ++updates; });
    // Checked without running the event loop: the inspector drops the branch at once.
    m_root->removeBranch(m_children[0]);
    EXPECT_FALSE(m_inspector->isApplicable());
    select({m_children[0]});
    m_controller.m_document->addRootBranch(m_children[0]);
    spinEventLoop();
    PLNotificationCenter::defaultCenter().removeObserver(&updates);
    EXPECT_EQ(m_inspector->inspectorTitle(), "Root Branch");
    // The whole sequence has to give a single view update.
    EXPECT_EQ(updates, 1);
    m_inspector->inspectorView();
    EXPECT_EQ(sectionNames(), QStringList({"TextColorsSection", "DatesSection"}));
}

TEST_F(BranchInspectorTest, DetachedBranchClearsTheSelectionAndOtherChangesAreIgnored)
{
    selectChildren();
    // A change of a branch that is not selected posts no refresh.
    m_root->setTitle(QStringLiteral("Other"));
    EXPECT_FALSE(m_inspector->isUpdatePosted());
    // The refresh is only posted here and runs with the event loop, so it can be checked before it
    // happens.
    m_children[0]->setTitle(QStringLiteral("A2"));
    EXPECT_TRUE(m_inspector->isUpdatePosted());
    spinEventLoop();
    // Losing one of two selected branches clears the whole selection, at once and without the
    // event loop.
    m_root->removeBranch(m_children[1]);
    EXPECT_FALSE(m_inspector->isApplicable());
}

// Both windows get their selection before the inspector exists, so it has to fetch the controller
// and its selection when a window becomes main. The window events are called by hand, as no real
// window is activated.
TEST(BranchInspectorWindowsTest, SwitchingTheActiveWindowRebindsTheInspector)
{
    FakeInspectedController first;
    FakeInspectedController second;
    FakeControllerLookup lookup({&first, &second});
    for (FakeInspectedController* controller : {&first, &second}) {
        controller->m_layout = controller->m_document->layoutForName(QStringLiteral("mindmap"));
        auto branch = controller->addBranch(controller == &first ? QStringLiteral("First") : QStringLiteral("Second"));
        controller->select(IXSelection::selectionWithNode(branch));
    }
    IXBranchInspector inspector;
    inspector.inspectorView();
    inspector.setTracksActiveController(true);
    IXInspectorController::windowDidBecomeMain(first.window());
    spinEventLoop();
    EXPECT_EQ(inspector.titleField()->text(), "First");
    IXInspectorController::windowDidBecomeMain(second.window());
    spinEventLoop();
    EXPECT_EQ(inspector.titleField()->text(), "Second");
    // Closing the active window leaves the inspector without a selection; it does not fall back to
    // the first window, which is still open.
    IXInspectorController::windowWillClose(second.window());
    spinEventLoop();
    EXPECT_FALSE(inspector.isApplicable());
}

}  // namespace
