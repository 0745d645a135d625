// The warnings panel over a document with warnings: the clear button's two faces, the repair
// that a branch offers for a missing attachment, rows as tall as their text, and when the
// panel comes to the front.
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentModel/IXWarning.h"
#include "IXInspectorFixtureMap.h"
#include "Inspectors/Inspectors/IXDocumentWarningsInspector.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the inspector goes first, while the map and the tool
// manager it works with still exist. Each test starts from the same three rows: 0 with a repair, 1
// long, 2 short.
class DocumentWarningsInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A damaged map: an attachment whose file is gone, as an export would find it.
        m_attachment = m_map.c->addAttachment();
        m_attachment->setFilePath(m_map.filePath(QStringLiteral("gone.txt")));
        // The text before the first colon becomes the first column and the rest the second. The
        // node stored with the warning leads from the row back to the attachment.
        m_map.c->warning(QStringLiteral("Attachment: The attached file could not be found."),
                         {{IXWarning::ReferenceNodeKey, IXWarning::nodeValue(m_attachment)}});
        // Put on the document and not on a branch, so no branch is there to offer a repair for row
        // 1.
        m_map.controller.m_document->warning(QStringLiteral("Schema: The part \"contents.xml\" does not match its "
                                                            "schema; what could be read was kept, and the rest of "
                                                            "this long description wraps over several lines."));
        // No colon and few words: this row gives the height of a short text to measure the long
        // one against.
        m_map.controller.m_document->warning(QStringLiteral("A picture is missing"));
        m_inspector.inspectorView();
        m_inspector.setController(&m_map.controller);
        // The table is read only after a turn of the event loop, so that updates posted by the
        // binding have run.
        spinEventLoop();
    }
    // Unbinds while the controller inside the map is still alive.
    void TearDown() override { m_inspector.setController(nullptr); }
    void selectRow(int row)
    {
        m_inspector.tableView()->selectRow(row);
        spinEventLoop();
    }

    FakeToolManager m_tools;
    InspectorFixtureMap m_map;
    std::shared_ptr<IXReferenceNode> m_attachment;
    IXDocumentWarningsInspector m_inspector;
};

TEST_F(DocumentWarningsInspectorTest, ClearTakesTheSelectedWarningOrAllOfThem)
{
    QTableWidget* table = m_inspector.tableView();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), "Attachment");
    EXPECT_EQ(table->item(0, 1)->text(), "The attached file could not be found.");
    EXPECT_EQ(m_inspector.clearButton()->text(), "Clear All");
    EXPECT_TRUE(m_inspector.clearButton()->isEnabled());
    // isVisibleTo() tells whether the button would show along with its view, so it also works
    // while the window is hidden; isVisible() would be false either way.
    EXPECT_FALSE(m_inspector.solveButton()->isVisibleTo(m_inspector.inspectorView()));
    // A long description makes its row taller.
    m_inspector.window()->resize(420, 300);
    // Text wraps by the real column width, so the window gets a narrow size, is shown and has a
    // turn to lay out before the rows are measured.
    m_inspector.window()->show();
    spinEventLoop();
    EXPECT_GT(table->rowHeight(1), table->rowHeight(2));
    saveShots(m_inspector.window(), QStringLiteral("warnings"));

    selectRow(2);
    EXPECT_EQ(m_inspector.clearButton()->text(), "Clear");
    // Holding the pointer keeps the warning alive past its removal, so the check below looks for
    // the same object.
    const std::shared_ptr<IXWarning> third = m_inspector.selectedWarning();
    m_inspector.clearButton()->click();
    spinEventLoop();
    EXPECT_EQ(m_inspector.warnings().size(), 2);
    EXPECT_FALSE(m_inspector.warnings().contains(third));
    EXPECT_EQ(m_inspector.clearButton()->text(), "Clear All");

    // Nothing is selected now, so this click takes both remaining warnings, the branch's own among
    // them. The document is checked as well as the table.
    m_inspector.clearButton()->click();
    spinEventLoop();
    EXPECT_TRUE(m_map.controller.m_document->warnings().isEmpty());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(m_inspector.clearButton()->isEnabled());
    m_inspector.window()->hide();
}

TEST_F(DocumentWarningsInspectorTest, SolveRunsTheOwnersRepairAndAWarningWithoutOneHidesIt)
{
    selectRow(0);
    ASSERT_TRUE(m_inspector.solveButton()->isVisibleTo(m_inspector.inspectorView()));
    EXPECT_EQ(m_inspector.solveButton()->text(), "Locate");
    saveShots(m_inspector.inspectorView(), QStringLiteral("warnings-locate"));
    m_inspector.solveButton()->click();
    // Must hold before the entry at index 0 is read.
    ASSERT_EQ(m_tools.activations.size(), 1);
    EXPECT_EQ(m_tools.activations[0].toolClassName, IXToolNames::Attachments.toString());
    // The repair itself changes no file path: it opens the attachments tool on the very attachment
    // the warning names.
    EXPECT_EQ(m_tools.activations[0].object, m_attachment);
    // The repair answers that the warning is not resolved yet: it stays.
    EXPECT_EQ(m_inspector.warnings().size(), 3);

    selectRow(1);
    EXPECT_FALSE(m_inspector.solveButton()->isVisibleTo(m_inspector.inspectorView()));
    // Without a controller: nothing listed, nothing to clear.
    m_inspector.setController(nullptr);
    spinEventLoop();
    EXPECT_EQ(m_inspector.tableView()->rowCount(), 0);
    EXPECT_FALSE(m_inspector.clearButton()->isEnabled());
}

TEST_F(DocumentWarningsInspectorTest, ANewWarningRaisesOnlyAPanelOnScreen)
{
    QWidget* panel = m_inspector.window();
    m_map.controller.m_document->warning(QStringLiteral("Another"));
    spinEventLoop();
    // The window was not shown in this test, so the fourth warning adds its row without bringing
    // the panel up.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(m_inspector.tableView()->rowCount(), 4);
}

}  // namespace
