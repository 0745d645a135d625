// The inspectors' side pane of the all-in-one layout as a person sees it: in every layout,
// with the object list open, each label, check box and button shows its whole text, and the
// pane is as wide as its widest section, so nothing lies beyond its right edge. CTest runs
// these tests at 1x and again at 2x (QT_SCALE_FACTOR=2); pictures where IX_SAVE_RENDERS says.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "IXWindowShellTestSupport.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "TestSupport/IXSavedRenders.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class SidePaneLayoutTest : public WindowShellTest {
protected:
    // The texts of the pane that do not fit their widgets, as "text (width < needed)".
    static QStringList cutTexts(QWidget* pane)
    {
        QStringList cut;
        const auto check = [&](QWidget* widget, const QString& text) {
            if (!widget->isVisibleTo(pane) || text.isEmpty()) return;
            const int needed = widget->sizeHint().width();
            if (widget->width() < needed)
                cut << QStringLiteral("%1 (%2 < %3)").arg(text).arg(widget->width()).arg(needed);
        };
        for (QLabel* label : pane->findChildren<QLabel*>())
            if (!label->wordWrap()) check(label, label->text());
        for (QAbstractButton* button : pane->findChildren<QAbstractButton*>()) check(button, button->text());
        return cut;
    }
    // Widgets whose right edge lies beyond the pane's visible width.
    static QStringList beyondTheEdge(QScrollArea* scroller)
    {
        QStringList beyond;
        QWidget* pane = scroller->widget();
        for (QWidget* widget : pane->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(pane)) continue;
            const int right = widget->mapTo(pane, QPoint(widget->width(), 0)).x();
            if (right > scroller->viewport()->width())
                beyond << QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                      widget->objectName());
        }
        return beyond;
    }
};

TEST_F(SidePaneLayoutTest, EveryTextIsWholeAndNothingScrollsSidewaysInEveryLayout)
{
    IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, 0);
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("pane.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    controller->window()->resize(1200, 800);
    controller->window()->show();
    QDockWidget* dock = controller->inspectors()->sidePane();
    ASSERT_TRUE(dock);
    auto* scroller = qobject_cast<QScrollArea*>(dock->widget());
    ASSERT_TRUE(scroller);
    const auto branch = document->documentNode()->rootBranches().first();
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));

    const struct {
        int layout;
        const char* name;
    } layouts[] = {{0, "mindmap"}, {1, "topdown"}, {2, "leftright"}, {3, "outline"}, {4, "timeline"}, {9, "print"}};
    for (const auto& [layout, name] : layouts) {
        controller->setDocumentLayout(layout);
        settle();
        // A branch opens the branch, icons and object list inspectors beside the map's.
        controller->setSelection(IXSelection::selectionWithNode(branch));
        settle();
        QWidget* pane = scroller->widget();
        ASSERT_TRUE(pane) << name;
        // Every section open, as a person opens them one by one.
        for (IXInspectorView* section : pane->findChildren<IXInspectorView*>())
            if (!section->title().isNull()) section->setCollapsed(false);
        settle();
        // The print layout shows the map's inspector only.
        ASSERT_GE(pane->findChildren<IXInspectorView*>(Qt::FindDirectChildrenOnly).size(), layout == 9 ? 1 : 3) << name;
        EXPECT_EQ(cutTexts(pane), QStringList()) << name;
        EXPECT_EQ(beyondTheEdge(scroller), QStringList()) << name;
        // A field at the right takes the focus: the pane does not scroll sideways to it.
        for (QLineEdit* field : pane->findChildren<QLineEdit*>())
            if (field->isVisibleTo(pane)) scroller->ensureWidgetVisible(field);
        EXPECT_EQ(scroller->horizontalScrollBar()->value(), 0) << name;
        IXSavedRenders::save(dock->grab(),
                             QStringLiteral("side-pane-%1@%2x.png").arg(QString::fromLatin1(name), scale));
    }
}

}  // namespace
