// The picture, comment and connection inspectors over a map with every kind of node: what
// they take from a selection, their sections, common and mixed values, changes over every
// selected node in one undo step, and the picture file chosen through the open panel.
#include "DocumentModel/IXFakeServices.h"
#include "IXInspectorFixtureMap.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXCommentInspector.h"
#include "Inspectors/Inspectors/IXConnectionInspector.h"
#include "Inspectors/Inspectors/IXPictureInspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs one inspector of the given type against a fresh map for each test. A test selects nodes in
// the map, reads or works the inspector's controls, and then checks the nodes and their layout
// styles. Changes travel through the event loop, so spinEventLoop stands between a change and the
// check that depends on it. The map is declared before the inspector and so outlives it, and
// TearDown takes the controller away while both still exist.
template <typename Inspector> class ReferencesInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned view is not needed here; the call is made so that the view is asked for
        // before a controller and its selection arrive.
        m_inspector.inspectorView();
        m_inspector.setTracksControllerSelection(true);
        m_inspector.setController(&m_map.controller);
    }
    void TearDown() override { m_inspector.setController(nullptr); }
    QStringList sectionNames()
    {
        m_inspector.inspectorView();
        QStringList names;
        // The first two characters of each object name are cut off, so the expected lists hold the
        // names without that prefix. The order is the one in which the sections are shown.
        for (QWidget* section : m_inspector.shownSections()) names.append(section->objectName().mid(2));
        return names;
    }

    InspectorFixtureMap m_map;
    Inspector m_inspector;
};

using PictureInspectorTest = ReferencesInspectorTest<IXPictureInspector>;
using CommentInspectorTest = ReferencesInspectorTest<IXCommentInspector>;
using ConnectionInspectorTest = ReferencesInspectorTest<IXConnectionInspector>;

TEST_F(PictureInspectorTest, SectionsFollowTargetsAspectAndFiles)
{
    // A floating picture placed by a branch and a branch's picture: targets differ, the line
    // applies; both refer to files.
    m_map.select({m_map.floatingP, m_map.a});
    // The branch itself is not a picture; it stands for the picture it carries, so a floating
    // picture and a branch give two nodes.
    ASSERT_EQ(m_inspector.nodes().size(), 2U);
    EXPECT_EQ(m_inspector.inspectorTitle(), "Picture");
    EXPECT_EQ(sectionNames(),
              QStringList({"PictureSection", "PictureKeptSizeSection", "PictureLineSection", "PictureFileSection"}));
    EXPECT_TRUE(m_inspector.exportBox()->isEnabled());
    saveShots(m_inspector.inspectorView(), QStringLiteral("picture-mixed"));

    // A web link has no file section; a free picture alone no line.
    m_map.select({m_map.b});
    EXPECT_EQ(sectionNames(), QStringList({"PictureSection", "PictureKeptSizeSection"}));
    // The export flag only applies to pictures connected to a branch.
    EXPECT_TRUE(m_inspector.includeInExport().isNotApplicable());
    EXPECT_FALSE(m_inspector.exportBox()->isEnabled());

    // Letting the aspect go swaps the size section at once, without a new selection.
    m_map.select({m_map.floatingP, m_map.a});
    // The address of this counter also serves as the observer's identity. The block captures it by
    // reference, so the observer has to be removed before the counter goes out of scope.
    int updates = 0;
    PLNotificationCenter::defaultCenter().addObserver(&updates, IXInspectorViewUpdateNotification, nullptr,
                                                      [&](const PLNotification&) { ++updates; });
    m_inspector.keepAspectBox()->click();
    spinEventLoop();
    PLNotificationCenter::defaultCenter().removeObserver(&updates);
    // At least one update is asked for, not exactly one, so several notifications for the same
    // click are accepted.
    EXPECT_GE(updates, 1);
    EXPECT_EQ(sectionNames(),
              QStringList({"PictureSection", "PictureFreeSizeSection", "PictureLineSection", "PictureFileSection"}));
    saveShots(m_inspector.inspectorView(), QStringLiteral("picture-free"));
    // Not inspected in the print view.
    m_map.controller.m_documentLayout = 9;
    // The layout was changed by a plain assignment to a member, so the inspector is told to look
    // again.
    m_inspector.reloadSelection();
    EXPECT_FALSE(m_inspector.isApplicable());
}

TEST_F(PictureInspectorTest, ChangesReachEveryPictureInOneUndoStep)
{
    m_map.select({m_map.floatingP, m_map.floatingQ});
    // Only the first picture gets 0.5, which makes the two opacities differ and the box show its
    // text for mixed values.
    m_map.layoutStyleOf(m_map.floatingP.get())->setValue(IXStyle::PictureOpacity, 0.5F);
    spinEventLoop();
    // Setting up the mixed opacity must not count as a step, or the undos at the end would not
    // match the two changes made through the inspector.
    m_map.controller.m_undo.removeAllActions();
    EXPECT_EQ(m_inspector.opacityBox()->specialValueText(), "Multiple Values");
    EXPECT_EQ(m_inspector.nameField()->placeholderText(), "Multiple Values");

    // The event loop runs after each change, and the test expects a separate undo step for each:
    // first the opacity, then the name.
    m_inspector.opacityBox()->setValue(0.8);
    spinEventLoop();
    QTest::keyClicks(m_inspector.nameField(), "Same");
    // Return ends the editing, so that the typed name is taken over.
    QTest::keyClick(m_inspector.nameField(), Qt::Key_Return);
    spinEventLoop();
    for (const auto& picture : {m_map.floatingP, m_map.floatingQ}) {
        EXPECT_FLOAT_EQ(m_map.layoutStyleOf(picture.get())->value(IXStyle::PictureOpacity), 0.8F);
        EXPECT_EQ(picture->title(), "Same");
    }
    // As a double, 0.8F is about 0.800000012, too far off for this comparison. A QDoubleSpinBox
    // rounds to its number of decimals, so a value read back from the style can still compare
    // equal to 0.8.
    EXPECT_DOUBLE_EQ(m_inspector.opacityBox()->value(), 0.8);
    // The later change goes first: this undo brings back both names at once, the next one both
    // opacities.
    m_map.undo();
    EXPECT_EQ(m_map.floatingP->title(), "P");
    EXPECT_EQ(m_map.floatingQ->title(), "Q");
    m_map.undo();
    EXPECT_FLOAT_EQ(m_map.layoutStyleOf(m_map.floatingP.get())->value(IXStyle::PictureOpacity), 0.5F);
    // The second picture's opacity was never set by the test, so it is only checked that 0.8 is
    // gone.
    EXPECT_NE(m_map.layoutStyleOf(m_map.floatingQ.get())->value(IXStyle::PictureOpacity), 0.8F);
}

TEST_F(PictureInspectorTest, BrowseGivesEveryPictureTheFileAndRemembersItsFolder)
{
    FakeApplicationServices services;
    m_map.select({m_map.floatingP, m_map.a});
    // A stored folder that is gone is not offered.
    services.defaults.insert(QStringLiteral("IXLastPictureFolder"), m_map.filePath(QStringLiteral("gone")));
    // An empty optional plays the user cancelling the panel; the target must then stay as it was.
    services.panelResult = std::nullopt;
    const QString before = m_map.pictureA->targetRef();
    QTest::mouseClick(m_inspector.browseButton(), Qt::LeftButton);
    ASSERT_EQ(services.openPanels.size(), 1);
    EXPECT_TRUE(services.openPanels[0].directory.isEmpty());
    EXPECT_EQ(services.openPanels[0].title, "Select Picture File");
    EXPECT_EQ(m_map.pictureA->targetRef(), before);

    // A real image is written so that the path handed back by the panel leads to a readable
    // picture.
    QImage(10, 10, QImage::Format_ARGB32).save(m_map.filePath(QStringLiteral("new.png")));
    services.defaults.insert(QStringLiteral("IXLastPictureFolder"), m_map.folder.path());
    // The result names a file but leaves its folder empty. The stored folder must still be the
    // map's folder afterwards, so the empty value may not overwrite it.
    services.panelResult = IXApplicationServices::OpenPanelResult {{m_map.filePath(QStringLiteral("new.png"))}, {}};
    QTest::mouseClick(m_inspector.browseButton(), Qt::LeftButton);
    EXPECT_EQ(services.openPanels[1].directory, m_map.folder.path());
    // The branch was selected, and the file goes to the picture it carries.
    for (const auto& picture : {m_map.floatingP, m_map.pictureA})
        EXPECT_TRUE(picture->targetRef().endsWith(QStringLiteral("new.png"))) << picture->targetRef().toStdString();
    EXPECT_EQ(services.defaults.value(QStringLiteral("IXLastPictureFolder")).toString(), m_map.folder.path());
    EXPECT_TRUE(m_inspector.filePathField()->text().endsWith(QStringLiteral("new.png")));
    // One undo takes the file back; the floating picture is looked at for both.
    m_map.undo();
    EXPECT_TRUE(m_map.floatingP->targetRef().endsWith(QStringLiteral("p.png")));
}

TEST_F(CommentInspectorTest, CommentsShowMixedValuesChangeTogetherAndStayInThePrintView)
{
    m_map.select({m_map.commentN});
    EXPECT_EQ(m_inspector.inspectorTitle(), "Comment");
    EXPECT_EQ(sectionNames(), QStringList({"CommentSection", "CommentLineSection"}));
    EXPECT_EQ(m_inspector.nameField()->text(), "N");
    saveShots(m_inspector.inspectorView(), QStringLiteral("comment-one"));

    // Yellow for one comment makes the two fill colours differ once both are selected.
    m_map.layoutStyleOf(m_map.commentN.get())->setValue(IXStyle::FloatingFrameBackgroundColor, PLColor::rgb(1, 1, 0));
    m_map.select({m_map.commentN, m_map.commentM, m_map.a});
    // Three nodes are selected and two are taken: the branch adds nothing to this inspector.
    ASSERT_EQ(m_inspector.nodes().size(), 2U);
    EXPECT_TRUE(m_inspector.frameFillColorWell()->mixedColor().isMultipleValues());
    m_map.controller.m_undo.removeAllActions();
    m_inspector.frameFillColorWell()->takeColor(PLColor::rgb(0, 1, 0));
    spinEventLoop();
    m_inspector.frameWidthBox()->setValue(3);
    spinEventLoop();
    for (const auto& comment : {m_map.commentN, m_map.commentM}) {
        EXPECT_EQ(m_map.layoutStyleOf(comment.get())->value(IXStyle::FloatingFrameBackgroundColor),
                  PLColor::rgb(0, 1, 0));
        EXPECT_FLOAT_EQ(m_map.layoutStyleOf(comment.get())->value(IXStyle::FloatingFrameWidth), 3.0F);
    }
    // The width was changed last, so it goes first, and the green fill has to survive this undo.
    m_map.undo();
    EXPECT_EQ(m_map.layoutStyleOf(m_map.commentM.get())->value(IXStyle::FloatingFrameBackgroundColor),
              PLColor::rgb(0, 1, 0));
    EXPECT_NE(m_map.layoutStyleOf(m_map.commentM.get())->value(IXStyle::FloatingFrameWidth), 3.0F);
    m_map.undo();
    EXPECT_EQ(m_map.layoutStyleOf(m_map.commentN.get())->value(IXStyle::FloatingFrameBackgroundColor),
              PLColor::rgb(1, 1, 0));
    // The second comment's own fill is not known to the test, so it only checks that green is
    // gone.
    EXPECT_NE(m_map.layoutStyleOf(m_map.commentM.get())->value(IXStyle::FloatingFrameBackgroundColor),
              PLColor::rgb(0, 1, 0));
    saveShots(m_inspector.inspectorView(), QStringLiteral("comment-mixed"));

    m_map.controller.m_documentLayout = 9;
    m_inspector.reloadSelection();
    EXPECT_TRUE(m_inspector.isApplicable());
}

TEST_F(ConnectionInspectorTest, ConnectionsShowMixedValuesAndChangeTogether)
{
    // The comment is selected along with the links to show that it is left out.
    m_map.select({m_map.linkAB, m_map.linkBC, m_map.commentN});
    ASSERT_EQ(m_inspector.nodes().size(), 2U);
    EXPECT_EQ(m_inspector.inspectorTitle(), "Connection");
    EXPECT_EQ(sectionNames(), QStringList({"ConnectionSection"}));
    EXPECT_EQ(m_inspector.nameField()->placeholderText(), "Multiple Values");
    // The export flag of connections always applies.
    EXPECT_EQ(m_inspector.exportBox()->checkState(), Qt::Checked);
    m_map.controller.m_undo.removeAllActions();
    // Three changes follow, width, hover colour and export flag, with the event loop run after
    // each so that each can be undone alone.
    m_inspector.lineWidthBox()->setValue(4);
    spinEventLoop();
    m_inspector.hoverColorWell()->takeColor(PLColor::rgb(1, 0, 1));
    spinEventLoop();
    // The box was checked for both links, so one click clears the flag on both.
    m_inspector.exportBox()->click();
    spinEventLoop();
    for (const auto& link : {m_map.linkAB, m_map.linkBC}) {
        EXPECT_FLOAT_EQ(m_map.layoutStyleOf(link.get())->value(IXStyle::ConnectionLineWidth), 4.0F);
        EXPECT_EQ(m_map.layoutStyleOf(link.get())->value(IXStyle::ConnectionHoverColor), PLColor::rgb(1, 0, 1));
        EXPECT_FALSE(link->includeInExport());
    }
    saveShots(m_inspector.inspectorView(), QStringLiteral("connection-mixed"));
    // One step per change, each over both connections.
    m_map.undo();
    for (const auto& link : {m_map.linkAB, m_map.linkBC}) {
        EXPECT_TRUE(link->includeInExport());
        EXPECT_EQ(m_map.layoutStyleOf(link.get())->value(IXStyle::ConnectionHoverColor), PLColor::rgb(1, 0, 1));
    }
    // After the export flag, these two undos take back the hover colour and then the width, in the
    // reverse of the order in which they were made.
    m_map.undo();
    m_map.undo();
    for (const auto& link : {m_map.linkAB, m_map.linkBC})
        EXPECT_NE(m_map.layoutStyleOf(link.get())->value(IXStyle::ConnectionLineWidth), 4.0F);
    m_map.controller.m_documentLayout = 9;
    m_inspector.reloadSelection();
    EXPECT_FALSE(m_inspector.isApplicable());
}

}  // namespace
