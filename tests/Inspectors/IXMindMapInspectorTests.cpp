// The map inspector: its sections per layout, values read from the layout's style, changes
// as one undo step each, the opaque branch fill, the time-scale change with its confirmation,
// and the print controls, which need the window's printing view.
#include "DocumentModel/IXFakeServices.h"
#include "IXInspectorFixtureMap.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXMindMapInspector.h"
#include "MapLayout/IXPrintLayoutViewing.h"
#include "MapLayout/IXPrintingViewing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One object plays both printing interfaces, so the controller below can hand out the same pointer
// for either. It records what the inspector asks of it: `fits` counts the fit requests and
// `limited` keeps the last printing area set.
class FakePrinting : public IXPrintingViewing, public IXPrintLayoutViewing {
public:
    std::shared_ptr<IXLayoutNode> layout;
    int fits = 0;
    bool limited = false;
    std::shared_ptr<IXLayoutNode> layoutNode() const override { return layout; }
    void scaleToFitPages() override { ++fits; }
    // Does nothing, so the page scale of 1 that the print test finds after its click has to be
    // written to the layout's style by the caller's side.
    void scaleToActualSize() override { }
    bool printingAreaEnabled() const override { return true; }
    bool printingArea() const override { return limited; }
    void setPrintingArea(bool area) override { limited = area; }
};

class PrintingController : public FakeInspectedController {
public:
    IXPrintingViewing* printingView() const override { return m_printing; }
    IXPrintLayoutViewing* printLayoutView() const override { return m_printing; }
    // Not owned. While it is null the inspector sees a window without a printing view.
    FakePrinting* m_printing = nullptr;
};

class MindMapInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_inspector.inspectorView();
        m_inspector.setTracksControllerSelection(true);
        m_inspector.setController(&m_map.controller);
        // Selecting posts the selection notice, so it comes after tracking is on and the
        // controller is set.
        m_map.select({m_map.a});
    }
    void showLayout(int layout)
    {
        // Assigning the field posts no notice, so the inspector is told to reload by hand; the
        // turn of the event loop then lets deferred work finish before a test looks.
        m_map.controller.m_documentLayout = layout;
        m_inspector.reloadSelection();
        m_inspector.inspectorView();
        spinEventLoop();
    }
    QStringList sectionNames()
    {
        QStringList names;
        // Drops the first five characters of each object name, a prefix the expected names in the
        // tests leave out.
        for (QWidget* section : m_inspector.shownSections()) names.append(section->objectName().mid(5));
        return names;
    }
    // Gives the live style, not a copy, so a value set through it is a change to the map. The
    // controller's layout must not be null.
    IXStyleNode& style() { return *m_map.controller.m_layout->style(); }

    InspectorFixtureMap m_map;
    IXMindMapInspector m_inspector;
};

TEST_F(MindMapInspectorTest, SectionsAndTitleFollowTheLayout)
{
    const struct {
        int layout;
        const char* title;
        QStringList sections;
    } cases[] = {
        {0,
         "Mind Map View",
         {"DocumentInfoSection", "DisplaySection", "SpacingSection", "TimeInfoSection", "ColorsSection"}},
        {2,
         "Left Right View",
         {"DocumentInfoSection", "DisplaySection", "LeftRightSection", "SpacingSection", "TimeInfoSection",
          "ColorsSection"}},
        {3, "Outline View", {"DocumentInfoSection", "TimeInfoSection", "OutlineSection"}},
        {4, "Timeline View", {"DocumentInfoSection", "TimeInfoSection", "TimelineSection", "TimelineScaleSection"}},
        {9, "Print View", {"DocumentInfoSection", "PrintSection"}},
    };
    // One inspector goes through all the cases, so each also shows that the sections of the layout
    // before are gone: from 2 to 3, "LeftRightSection" has to disappear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        showLayout(c.layout);
        EXPECT_EQ(m_inspector.inspectorTitle(), c.title);
        EXPECT_EQ(sectionNames(), c.sections);
        saveShots(m_inspector.inspectorView(), QStringLiteral("mindmap-layout%1").arg(c.layout));
    }
}

TEST_F(MindMapInspectorTest, ValuesComeFromTheLayoutStyleAndEachChangeIsOneUndoStep)
{
    style().setValue(IXStyle::DocumentGapVertical, 12.7F);
    m_map.controller.m_document->setUserName(QStringLiteral("Ada"));
    spinEventLoop();
    // The setup's own changes must not be left to undo, or a later undo could take back the wrong
    // step. The event loop turns first, so that deferred work is over by then.
    m_map.controller.m_undo.removeAllActions();
    // The box drops the fraction and does not round: 12.7 shows as 12, not 13.
    EXPECT_EQ(m_inspector.verticalGapBox()->value(), 12);
    EXPECT_EQ(m_inspector.authorField()->text(), "Ada");

    // A translucent fill is stored opaque and clears the second fill colour.
    style().setValue(IXStyle::BranchFrameFillAltColor, PLColor::rgb(0, 0, 1));
    spinEventLoop();
    m_map.controller.m_undo.removeAllActions();
    m_inspector.branchFillColorWell()->takeColor(PLColor::rgb(1, 0, 0, 0.25F));
    spinEventLoop();
    EXPECT_EQ(style().value(IXStyle::BranchFrameFillColor), PLColor::rgb(1, 0, 0, 1));
    EXPECT_EQ(style().value(IXStyle::BranchFrameFillAltColor), PLColor::clear());
    m_map.undo();
    EXPECT_EQ(style().value(IXStyle::BranchFrameFillAltColor), PLColor::rgb(0, 0, 1));

    // The gap is stored as the whole number typed, and undone in one step.
    m_inspector.verticalGapBox()->setValue(30);
    spinEventLoop();
    EXPECT_EQ(style().value(IXStyle::DocumentGapVertical), 30.0F);
    m_map.undo();
    // Undo brings back the stored 12.7, not the 12 the box showed, so showing a value must not
    // write it back to the style.
    EXPECT_FLOAT_EQ(style().value(IXStyle::DocumentGapVertical), 12.7F);

    // Without a controller everything reads as no selection.
    m_inspector.setController(nullptr);
    spinEventLoop();
    EXPECT_TRUE(m_inspector.read(IXStyle::DocumentWordWrap).isNoSelection());
    EXPECT_FALSE(m_inspector.wordWrapBox()->isEnabled());
}

TEST_F(MindMapInspectorTest, TimeScaleChangeAsksAndClearsBeginDatesOnlyWhenConfirmed)
{
    FakeApplicationServices services;
    const UTDateTime begin = UTDateTime::fromYears(2020, 3, 1);
    // Two branches get a date, to show that the change reaches beyond the selected one.
    for (const auto& branch : {m_map.a, m_map.b}) branch->setBeginDate(begin);
    spinEventLoop();
    m_map.controller.m_undo.removeAllActions();
    QComboBox* popUp = m_inspector.timeScalePopUp();

    services.confirms = false;
    // Qt emits `activated` only for a choice by the user, so the test emits it itself. It carries
    // an index, hence the lookup of the item whose data is 3.
    emit popUp->activated(popUp->findData(3));
    spinEventLoop();
    ASSERT_EQ(services.confirmations.size(), 1);
    EXPECT_EQ(services.confirmations[0],
              "Do you really want to change the time scale?|The begin dates of all branches "
              "will be removed. You can undo this change.|OK|Cancel");
    EXPECT_EQ(m_map.controller.m_document->timeScaleType(), 0);
    EXPECT_EQ(m_map.a->beginDate(), begin);
    EXPECT_EQ(popUp->currentData().toInt(), 0);

    services.confirms = true;
    emit popUp->activated(popUp->findData(3));
    spinEventLoop();
    EXPECT_EQ(m_map.controller.m_document->timeScaleType(), 3);
    EXPECT_FALSE(m_map.a->beginDate());
    EXPECT_FALSE(m_map.b->beginDate());
    // Emitting the signal does not move the pop-up, so the 3 here comes from the inspector showing
    // the document's new scale.
    EXPECT_EQ(popUp->currentData().toInt(), 3);
    // A single undo restores the scale and both dates, so they must have been changed in one step.
    m_map.undo();
    EXPECT_EQ(m_map.controller.m_document->timeScaleType(), 0);
    EXPECT_EQ(m_map.a->beginDate(), begin);
    EXPECT_EQ(m_map.b->beginDate(), begin);
}

TEST_F(MindMapInspectorTest, PrintControlsNeedThePrintingView)
{
    PrintingController controller;
    controller.m_layout = controller.m_document->layoutForName(QStringLiteral("mindmap"));
    controller.m_documentLayout = 9;
    m_inspector.setController(&controller);
    m_inspector.inspectorView();
    spinEventLoop();
    EXPECT_FALSE(m_inspector.fitButton()->isEnabled());
    EXPECT_FALSE(m_inspector.actualSizeButton()->isEnabled());
    EXPECT_FALSE(m_inspector.printingAreaBox()->isEnabled());
    // The controller has a mind map layout, yet the page scale reads as no selection: print values
    // come from the printing view's layout.
    EXPECT_TRUE(m_inspector.read(IXStyle::PrintPageScale).isNoSelection());

    FakePrinting printing;
    printing.layout = controller.m_document->layoutForName(QStringLiteral("print"));
    controller.m_printing = &printing;
    m_inspector.reloadSelection();
    spinEventLoop();
    ASSERT_TRUE(m_inspector.fitButton()->isEnabled());
    QTest::mouseClick(m_inspector.fitButton(), Qt::LeftButton);
    EXPECT_EQ(printing.fits, 1);
    // Starts from 2.5 so that the return to 1 can be seen.
    printing.layout->style()->setValue(IXStyle::PrintPageScale, 2.5F);
    spinEventLoop();
    QTest::mouseClick(m_inspector.actualSizeButton(), Qt::LeftButton);
    EXPECT_EQ(printing.layout->style()->value(IXStyle::PrintPageScale), 1.0F);
    m_inspector.printingAreaBox()->click();
    EXPECT_TRUE(printing.limited);
    // The inspector belongs to the fixture and outlives the local controller and printing view, so
    // it lets go of them before they are destroyed.
    m_inspector.setController(nullptr);
}

}  // namespace
