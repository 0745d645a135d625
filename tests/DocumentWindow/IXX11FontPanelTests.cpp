// The font panel opened from the branch inspector's Font... button on a real X display: clicks
// and keys go through the X server (xdotool). The panel shows the selected branch's family, face
// and size, and follows the selection while open; a face picked in it is that face on every
// selected branch, each keeping its own family and size; Ctrl+Z takes the change back in one
// step. Offscreen the tests are skipped; CTest runs them under a virtual X server as
// "X11.FontPanel" (tests/X11/run-on-display.sh).
#include "DocumentViews/IXMapView.h"
#include "DocumentWindow/Dialogs/IXFontPanel.h"
#include "IXNoteFocusTestSupport.h"
#include "IXX11TestSupport.h"
#include "Inspectors/Inspectors/IXBranchInspector.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "TestSupport/IXSavedRenders.h"

#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <map>

namespace {

class X11FontPanelTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        NoteFocusTest::SetUp();
    }
    void TearDown() override
    {
        if (QFontDialog* panel = IXFontPanel::sharedPanel()) panel->hide();
        NoteFocusTest::TearDown();
    }

    QFont fontOf(const std::shared_ptr<IXBranchNode>& node) const
    {
        const std::optional<QFont> font
            = controller->layoutContext()->styleForReading(node.get())->font(IXStyle::BranchText);
        return font.value_or(QFont());
    }
    // What the test checks of a font: family, size, bold, italic.
    static std::string described(const QFont& font)
    {
        return QStringLiteral("%1 %2%3%4")
            .arg(font.family())
            .arg(font.pointSizeF())
            .arg(QLatin1String(font.bold() ? " bold" : ""), QLatin1String(font.italic() ? " italic" : ""))
            .toStdString();
    }

    // Clicks the branch on the map, with Shift to add it to the selection. Alone it is clicked
    // after a click on the empty canvas, so that the click selects it and starts no title.
    void clickBranch(const std::shared_ptr<IXBranchNode>& node, bool adding = false)
    {
        IXLayoutContext* context = controller->layoutContext();
        context->performLayoutIfNeeded();
        auto* map = qobject_cast<IXMapView*>(controller->documentView());
        ASSERT_TRUE(map);
        IXBranchCell* cell = context->cells().branchCellForNode(node.get());
        ASSERT_TRUE(cell);
        const QRectF shown = map->rectToQt(context->coordinates().convertRectFromCell(cell->bounds(), cell));
        if (!adding) {
            IXX11::click(map, map->visibleRegion().boundingRect().topLeft() + QPoint(12, 12));
            ASSERT_TRUE(IXX11::waitFor([&] { return !controller->selectedBranch(); }));
        }
        IXX11::moveTo(map, shown.center().toPoint());
        if (adding) IXX11::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
        IXX11::xdotool({QStringLiteral("click"), QStringLiteral("1")});
        if (adding) IXX11::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
        ASSERT_TRUE(IXX11::waitFor([&] { return controller->selection().containsNode(node.get()); }));
    }
    IXBranchInspector* branchInspector() const
    {
        return dynamic_cast<IXBranchInspector*>(
            controller->inspectors()->manager()->inspectorForName(QStringLiteral("IXBranchInspector")));
    }
    // Clicks the branch inspector's Font... button; the panel it shows, or null.
    QFontDialog* openPanel()
    {
        QPushButton* button = nullptr;
        EXPECT_TRUE(IXX11::waitFor([&] {
            IXBranchInspector* inspector = branchInspector();
            button = inspector ? inspector->fontButton() : nullptr;
            return button && button->isVisible() && button->isEnabled();
        })) << "no Font... button";
        if (!button) return nullptr;
        IXX11::click(button);
        if (!IXX11::waitFor([] { return IXFontPanel::isVisible(); })) {
            ADD_FAILURE() << "Font... showed no font panel";
            return nullptr;
        }
        // Put aside, as a user would, in the screen's corner below the map's branches.
        QFontDialog* panel = IXFontPanel::sharedPanel();
        const QRect screen = panel->screen()->geometry();
        panel->move(screen.left(), screen.bottom() + 1 - panel->frameGeometry().height());
        IXX11::deliver();
        return panel;
    }
    // The panel's family, face and size lists, in that order.
    static QList<QListView*> lists(QFontDialog* panel) { return panel->findChildren<QListView*>(); }
    // The family, face and size the panel shows (in what its labels name).
    static QString shown(QFontDialog* panel)
    {
        QStringList texts;
        for (const char* label : {"&Font", "Font st&yle", "&Size"})
            for (QLabel* found : panel->findChildren<QLabel*>()) {
                if (found->text() != QLatin1String(label)) continue;
                if (auto* list = qobject_cast<QListView*>(found->buddy()))
                    texts << list->currentIndex().data().toString();
                else if (auto* field = qobject_cast<QLineEdit*>(found->buddy()))
                    texts << field->text();
            }
        return texts.join(QStringLiteral(" / "));
    }
};

// The branches keep the fonts of the document's styles: Arial, bold, 18 points for a root
// and 14 for a main branch. Arial is not installed: the panel shows the family drawn for it.
TEST_F(X11FontPanelTest, ItalicPickedForBoldBranchesMakesThemItalicKeepingEachOnesFamilyAndSize)
{
    const struct {
        const char* name;
        bool withSub;
    } cases[] = {{"one branch", false}, {"two branches of different sizes", true}};
    for (const auto& which : cases) {
        SCOPED_TRACE(which.name);
        ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-font-panel-%1.ixd").arg(int(which.withSub))));
        const auto sub = branch->branches().first();
        const auto second = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().last());
        const std::vector<std::shared_ptr<IXBranchNode>> all {branch, sub, second};
        std::vector<std::shared_ptr<IXBranchNode>> selected {second};
        if (which.withSub) selected.insert(selected.begin(), sub);
        std::map<std::shared_ptr<IXBranchNode>, QFont> before;
        for (const auto& node : all) before[node] = fontOf(node);
        ASSERT_EQ(described(before[second]), "Arial 18 bold");
        ASSERT_EQ(described(before[sub]), "Arial 14 bold");
        PLUndoManager* undo = document->documentNode()->undoManager();
        undo->removeAllActions();

        clickBranch(selected.front());
        if (which.withSub) clickBranch(second, true);
        ASSERT_EQ(controller->selection().nodes().size(), selected.size());
        QFontDialog* panel = openPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(shown(panel), QStringLiteral("Liberation Sans / Bold / 18"));
        IXSavedRenders::saveWidget(panel, QStringLiteral("font-panel-%1").arg(int(which.withSub)));

        ASSERT_TRUE(IXX11::clickRow(lists(panel)[1], QStringLiteral("Italic")));
        EXPECT_EQ(shown(panel), QStringLiteral("Liberation Sans / Italic / 18"));
        for (const auto& node : all) {
            const bool picked = std::find(selected.begin(), selected.end(), node) != selected.end();
            QFont expected = before[node];
            if (picked) {
                expected.setBold(false);
                expected.setItalic(true);
            }
            EXPECT_EQ(described(fontOf(node)), described(expected)) << node->title().toStdString();
        }

        // Ctrl+Z, pressed with the keyboard in the panel, takes the change back at once.
        IXX11::key(QStringLiteral("ctrl+z"));
        for (const auto& node : all)
            EXPECT_EQ(described(fontOf(node)), described(before[node])) << node->title().toStdString();
        EXPECT_FALSE(undo->canUndo()) << "the change took more than one undo step";

        // The open panel follows the selection.
        clickBranch(sub);
        ASSERT_EQ(controller->selection().nodes().size(), 1);
        // The window tells of a new selection once the click's work is done.
        IXX11::waitFor([&] { return shown(panel) == QLatin1String("Liberation Sans / Bold / 14"); });
        EXPECT_EQ(shown(panel), QStringLiteral("Liberation Sans / Bold / 14"));
        panel->hide();
        IXDocumentController::shared().removeDocument(document);
    }
}

}  // namespace
