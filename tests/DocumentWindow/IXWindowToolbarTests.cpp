// The document window's toolbar: its items and pictures, their state in every layout, the
// pop-ups, the item set kept in the settings with its dialog, and full screen.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Window/IXToolbarCustomizationDialog.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "IXWindowShellTestSupport.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "TestSupport/IXSavedRenders.h"
#include "UtilityWidgets/UTToolbarItem.h"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include <set>

namespace {

// Exercises the toolbar through live windows, each opened on its own copy of the same document, so
// one test cannot change what the next one loads. Most tests follow one path: open a window,
// change its layout, selection or mode, let pending events run, validate an item, then read its
// enabled state, check mark or picture. Validation is what refreshes a check mark, picture or menu
// text, so it has to come before those reads. Items are either the toolbar's own, which belong to
// it, or extra ones from makeItem, which the test owns and can aim at another target. Pictures are
// compared pixel by pixel.
class WindowToolbarTest : public WindowShellTest {
protected:
    // Gives null when the document did not open, so callers assert on the result before they use
    // it. The window is shown and the events run, because visibility and geometry mean nothing on
    // a window not yet shown.
    IXWindowController* openWindow(const QString& name)
    {
        IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), name));
        if (!document) return nullptr;
        IXWindowController* controller = controllerOf(document);
        controller->showWindow();
        spin();
        return controller;
    }

    // Looks up the text the way the item is expected to: the identifier plus "Caption" in the
    // "toolbar" table, so IXViews is found under IXViewsCaption.
    static QString caption(const QString& identifier)
    {
        return PLLocalizedStrings::string(identifier + QStringLiteral("Caption"), QStringLiteral("toolbar"));
    }

    // Turns an icon into an image that can be compared with ==. Both sides get the same format, so
    // a difference is one of pixels and not of storage. The size is 32 by 32 logical units: ratio
    // 1 gives 32 pixels a side, ratio 2 gives 64.
    static QImage pixels(const QIcon& icon, qreal ratio)
    {
        return icon.pixmap(QSize(32, 32), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Searches by action name and not by text, since the text of an item such as the toolbar
    // toggle changes with its state. It covers all menus of the menu bar but goes only one level
    // deep, so items in submenus are not found; every entry of the bar must carry a menu.
    static QAction* viewMenuItem(IXWindowController* controller, const QByteArray& action)
    {
        for (QAction* menu : controller->documentWindow()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (IXActionItem::actionOf(item) == action) return item;
        return nullptr;
    }
};

TEST_F(WindowToolbarTest, TheWindowShowsTheDefaultSetWithTheTableTextsAndSharpPictures)
{
    IXWindowController* controller = openWindow(QStringLiteral("items.ixd"));
    ASSERT_TRUE(controller);
    IXWindowToolbar& toolbar = controller->toolbar();
    ASSERT_TRUE(toolbar.toolBar());
    EXPECT_EQ(toolbar.toolBar()->objectName(), QStringLiteral("IXToolbar"));
    EXPECT_TRUE(toolbar.toolBar()->isVisible());
    EXPECT_EQ(toolbar.itemIdentifiers(), IXWindowToolbar::defaultItemIdentifiers());
    // Another toolbar has no items at all.
    EXPECT_TRUE(IXWindowToolbar::defaultItemIdentifiers(QStringLiteral("Other")).isEmpty());
    // The allowed and selectable sets are tied to the toolbar's name in the same way as the
    // default set.
    EXPECT_TRUE(IXWindowToolbar::allowedItemIdentifiers(QStringLiteral("Other")).isEmpty());
    EXPECT_TRUE(IXWindowToolbar::selectableItemIdentifiers(QStringLiteral("Other")).isEmpty());

    // Used below as the expected answer for which items can be checked: those in this list and no
    // others.
    const QStringList selectable = IXWindowToolbar::selectableItemIdentifiers();
    for (const QString& identifier : IXWindowToolbar::allowedItemIdentifiers()) {
        // Separators and spaces are passed over, as the checks below ask for a caption, an action
        // and a picture.
        if (IXWindowToolbar::isRepeatable(identifier)) continue;
        SCOPED_TRACE(identifier.toStdString());
        // A separate item, not the one in the toolbar; the caller owns it, and the pointer deletes
        // it at the end of each round.
        std::unique_ptr<UTToolbarItem> item(toolbar.makeItem(identifier));
        ASSERT_TRUE(item);
        // A caption equal to its own key would mean that the table has no text for it. Without
        // this check the next one could pass with the key on both sides.
        EXPECT_NE(caption(identifier), identifier + QStringLiteral("Caption"));
        EXPECT_EQ(item->text(), caption(identifier));
        EXPECT_FALSE(IXActionItem::actionOf(item.get()).isEmpty());
        EXPECT_EQ(item->isCheckable(), selectable.contains(identifier));
        // Drawn for both scales: the 2x picture is no blown-up 1x one.
        const QImage single = pixels(item->icon(), 1);
        const QImage twice = pixels(item->icon(), 2);
        ASSERT_EQ(single.size(), QSize(32, 32));
        ASSERT_EQ(twice.size(), QSize(64, 64));
        // The 32 pixel picture is enlarged to 64 and must differ from the real 64 pixel one; if
        // they were equal, the icon would only be repeating its small picture.
        EXPECT_NE(twice, single.scaled(64, 64)) << "no picture of its own at 2x";
    }
    // An unknown identifier gives null rather than an empty item.
    EXPECT_FALSE(toolbar.makeItem(QStringLiteral("IXNoSuchItem")));
    // The view types carry their names and pictures.
    ASSERT_EQ(IXWindowToolbar::viewsTypes().size(), 5);
    for (const QString& type : IXWindowToolbar::viewsTypes()) {
        // The same test as for the captions: a name equal to its key would be a missing text.
        EXPECT_NE(IXWindowToolbar::viewNameForType(type), type + QStringLiteral("_title"));
        EXPECT_FALSE(IXWindowToolbar::iconForViewType(type).isNull());
        EXPECT_FALSE(IXWindowToolbar::toolbarMenuIconForType(type).isNull());
    }
}

// Which layouts enable an item when its command exists: 0-2 maps, 3 outline, 4 timeline,
// 9 print layout.
struct LayoutCase {
    // Plain Latin-1 text, turned into a QString where the table is read.
    const char* identifier;
    // A layout missing from the set means the item must be disabled there.
    std::set<int> enabledIn;
};

// Only IXPrintPreview, IXInspector and IXPrint list 9, so the print layout disables all the others
// here. IXFitToScreen and IXOverview leave out 3, the outline, but keep 4.
const LayoutCase LayoutCases[] = {
    {"IXViews", {0, 1, 2, 3, 4}},
    {"IXRootShapes", {0, 1, 2}},
    {"IXStyles", {0, 1, 2}},
    {"IXBranchCnct", {0, 1, 2}},
    {"IXBrainStorm", {0, 1, 2}},
    {"IXFitToScreen", {0, 1, 2, 4}},
    {"IXPrintPreview", {0, 1, 2, 3, 4, 9}},
    {"IXLevel1", {0, 1, 2, 3}},
    {"IXLevel4", {0, 1, 2, 3}},
    {"IXAllLevels", {0, 1, 2, 3}},
    {"IXTextEditor", {0, 1, 2, 3, 4}},
    {"IXInspector", {0, 1, 2, 3, 4, 9}},
    {"IXOverview", {0, 1, 2, 4}},
    {"IXPrint", {0, 1, 2, 3, 4, 9}},
};

// Two conditions are kept apart: what the layout permits, and whether the controller has a handler
// for the action. A free-standing item tests the first alone, the toolbar's own item tests both.
TEST_F(WindowToolbarTest, EachLayoutEnablesItsItemsAndCommandsNotBuiltStayDisabled)
{
    IXWindowController* controller = openWindow(QStringLiteral("layouts.ixd"));
    ASSERT_TRUE(controller);
    IXWindowToolbar& toolbar = controller->toolbar();
    // An item aimed at another object shows what the layout alone allows.
    QObject elsewhere;
    for (int layout : {0, 1, 2, 3, 4, 9}) {
        controller->setDocumentLayout(layout);
        spin();
        ASSERT_EQ(controller->documentLayout(), layout);
        for (const LayoutCase& c : LayoutCases) {
            const QString identifier = QString::fromLatin1(c.identifier);
            SCOPED_TRACE(identifier.toStdString() + " in layout " + std::to_string(layout));
            // For example, IXOverview in layout 3: its set is 0, 1, 2, 4, the count is 0, and both
            // the probe and the toolbar's item must be disabled.
            const bool allowed = c.enabledIn.count(layout) > 0;
            // What the layout allows, asked of an item aimed elsewhere.
            std::unique_ptr<UTToolbarItem> probe(toolbar.makeItem(identifier));
            IXActionItem::setTarget(probe.get(), &elsewhere);
            EXPECT_EQ(toolbar.validateToolbarItem(probe.get()), allowed);
            // The toolbar's own item: allowed and carried out by the controller.
            UTToolbarItem* item = toolbar.item(identifier);
            // An identifier in the table need not be in the toolbar's present set; then there is
            // only the probe to check.
            if (!item) continue;
            // Asked of the registry instead of being written into the table, so the expectation
            // follows by itself when a handler for the action is added.
            const bool built = IXCommandRegistry::handlerFrom(controller, IXActionItem::actionOf(item)) != nullptr;
            EXPECT_EQ(IXActionBridge::validate(item), allowed && built);
        }
        // Selected only in the print layout.
        IXActionBridge::validate(toolbar.item(QStringLiteral("IXPrintPreview")));
        // The validation just before this sets the check mark; without it the mark would still be
        // that of the previous layout.
        EXPECT_EQ(toolbar.item(QStringLiteral("IXPrintPreview"))->isChecked(), layout == 9);
    }
    // Nothing in the window carries the media browser yet.
    EXPECT_FALSE(IXActionBridge::validate(toolbar.item(QStringLiteral("IXMedia"))));
    // The full-screen item answers to the application delegate: a document is open, and the
    // picture says that the item enters full screen.
    UTToolbarItem* fullScreen = toolbar.item(QStringLiteral("IXFullScreen"));
    // The application controller is asked directly here, as it and not the window's toolbar
    // decides on this item.
    EXPECT_TRUE(IXAppController::sharedController().validateToolbarItem(fullScreen));
    EXPECT_EQ(pixels(fullScreen->icon(), 1),
              pixels(IXWindowToolbar::namedIcon(QStringLiteral("toolbar_fullscreen_on")), 1));
}

// Walks the filter item through its states: nothing to filter by, ready to set, ready to clear,
// and barred by the layout. Then it follows the brainstorm item through the start and end of a
// run.
TEST_F(WindowToolbarTest, TheFilterAndBrainstormItemsFollowTheSelectionAndTheMode)
{
    IXWindowController* controller = openWindow(QStringLiteral("filter.ixd"));
    ASSERT_TRUE(controller);
    IXWindowToolbar& toolbar = controller->toolbar();
    // An item aimed at another object shows what the layout alone allows.
    QObject elsewhere;
    std::unique_ptr<UTToolbarItem> filter(toolbar.makeItem(QStringLiteral("IXFilter")));
    std::unique_ptr<UTToolbarItem> brainstorm(toolbar.makeItem(QStringLiteral("IXBrainStorm")));
    IXActionItem::setTarget(filter.get(), &elsewhere);
    IXActionItem::setTarget(brainstorm.get(), &elsewhere);
    const QImage setPicture = pixels(IXWindowToolbar::namedIcon(QStringLiteral("toolbar_filter_set")), 1);
    const QImage clearPicture = pixels(IXWindowToolbar::namedIcon(QStringLiteral("toolbar_filter_clear")), 1);
    // Were the two pictures alike, the comparisons below could not tell setting from clearing.
    ASSERT_NE(setPicture, clearPicture);

    controller->setSelection(IXSelection());
    spin();
    EXPECT_FALSE(toolbar.validateToolbarItem(filter.get())) << "nothing to filter by";
    const auto root = std::static_pointer_cast<IXBranchNode>(controller->documentNode()->rootBranches().first());
    controller->setSelection(IXSelection::selectionWithNode(root));
    spin();
    EXPECT_TRUE(toolbar.validateToolbarItem(filter.get()));
    EXPECT_EQ(pixels(filter->icon(), 1), setPicture);
    // The filter is set before the selection is emptied, so the filter alone must keep the item
    // enabled now. The same empty selection disabled it above.
    controller->layoutContext()->setBranchFilter(root);
    controller->setSelection(IXSelection());
    spin();
    EXPECT_TRUE(toolbar.validateToolbarItem(filter.get())) << "a filter set can always be cleared";
    EXPECT_EQ(pixels(filter->icon(), 1), clearPicture);
    // The filter is still set at this point, so the print layout must win over it.
    controller->setDocumentLayout(9);
    EXPECT_FALSE(toolbar.validateToolbarItem(filter.get()));
    // Brainstorming is allowed only in layouts 0 to 2, so the map has to be back before the next
    // checks.
    controller->setDocumentLayout(0);

    controller->setSelection(IXSelection::selectionWithNode(root));
    EXPECT_TRUE(toolbar.validateToolbarItem(brainstorm.get()));
    EXPECT_FALSE(brainstorm->isChecked());
    controller->brainStorm().begin();
    ASSERT_TRUE(controller->brainStorm().isRunning());
    // The result is not needed; the call is made to bring the check mark and the picture up to
    // date.
    toolbar.validateToolbarItem(brainstorm.get());
    EXPECT_TRUE(brainstorm->isChecked());
    EXPECT_EQ(pixels(brainstorm->icon(), 1),
              pixels(IXWindowToolbar::namedIcon(QStringLiteral("toolbar_brainstorm_on")), 1));
    controller->brainStorm().endAndApplyLastChange(false);
    toolbar.validateToolbarItem(brainstorm.get());
    EXPECT_FALSE(brainstorm->isChecked());
    EXPECT_EQ(pixels(brainstorm->icon(), 1),
              pixels(IXWindowToolbar::namedIcon(QStringLiteral("toolbar_brainstorm_off")), 1));
}

// The number stored in each entry tells which view, shape or style it stands for, and each menu
// counts in its own way: views and styles from 0, shapes from 1.
TEST_F(WindowToolbarTest, ThePopUpsListTheirEntriesOnceAndSwitchTheView)
{
    IXWindowController* controller = openWindow(QStringLiteral("popups.ixd"));
    ASSERT_TRUE(controller);
    IXWindowToolbar& toolbar = controller->toolbar();
    QMenu* views = toolbar.popUpMenu(QStringLiteral("IXViews"));
    QMenu* shapes = toolbar.popUpMenu(QStringLiteral("IXRootShapes"));
    QMenu* styles = toolbar.popUpMenu(QStringLiteral("IXStyles"));
    ASSERT_TRUE(views && shapes && styles);

    ASSERT_EQ(views->actions().size(), 5);
    for (int layout = 0; layout < 5; ++layout) {
        QAction* entry = views->actions().at(layout);
        EXPECT_EQ(entry->text(), IXWindowToolbar::viewNameForType(IXWindowToolbar::viewsTypes().at(layout)));
        // The position in the menu, the position in viewsTypes and the layout number must agree,
        // so reordering one of them alone breaks the switch.
        EXPECT_EQ(entry->data().toInt(), layout);
        EXPECT_EQ(IXActionItem::targetOf(entry), controller);
        EXPECT_FALSE(entry->icon().isNull());
    }
    const QVariantList& shapeList = IXWindowToolbar::rootShapesList();
    ASSERT_EQ(shapeList.size(), 10);
    ASSERT_EQ(shapes->actions().size(), shapeList.size());
    for (int index = 0; index < shapeList.size(); ++index) {
        QAction* entry = shapes->actions().at(index);
        // The ten shapes carry the tags 1 to 10: index 0 has tag 1, index 9 has tag 10.
        EXPECT_EQ(entry->data().toInt(), index + 1) << "shape tags count from 1";
        EXPECT_EQ(entry->text(), shapeList.at(index).toMap().value(QStringLiteral("Title")).toString());
        EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
    }
    // The shipped map styles, by name and with their previews (read as the menu opens).
    ASSERT_GE(IXWindowToolbar::stylesList().size(), 1);
    EXPECT_EQ(styles->actions().size(), IXWindowToolbar::stylesList().size());
    // The menu is never opened here, so its signal is sent by hand; the icons checked in the loop
    // depend on it.
    emit styles->aboutToShow();
    for (int index = 0; index < styles->actions().size(); ++index) {
        QAction* entry = styles->actions().at(index);
        EXPECT_EQ(entry->data().toInt(), index) << "style tags count from 0";
        EXPECT_EQ(entry->text(),
                  IXWindowToolbar::stylesList().at(index).toMap().value(QStringLiteral("Name")).toString());
        EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
    }

    // The buttons open their menus at once.
    auto* button
        = qobject_cast<QToolButton*>(toolbar.toolBar()->widgetForAction(toolbar.item(QStringLiteral("IXViews"))));
    // The button is the widget the tool bar made for the item; it is null if the item is not in
    // the bar.
    ASSERT_TRUE(button);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    EXPECT_GE(button->width(), 40);

    // Inserting a pop-up it already holds neither doubles the item nor its entries.
    toolbar.insertItem(QStringLiteral("IXViews"), 0);
    // IXViews was already in the bar, so asking for it again at position 0 must leave one item and
    // the same five entries.
    EXPECT_EQ(toolbar.itemIdentifiers().count(QStringLiteral("IXViews")), 1);
    EXPECT_EQ(views->actions().size(), 5);

    // An entry switches the view and is checked in it.
    QAction* outline = views->actions().at(3);
    // Triggering the entry goes the way of a user's choice: entry 3 carries the number 3, the
    // outline.
    outline->trigger();
    spin();
    EXPECT_EQ(controller->documentLayout(), 3);
    IXActionBridge::validate(outline);
    EXPECT_TRUE(outline->isChecked());
}

TEST_F(WindowToolbarTest, TheChosenItemsAndVisibilityAreKeptForTheNextWindow)
{
    IXWindowController* first = openWindow(QStringLiteral("first.ixd"));
    ASSERT_TRUE(first);
    const QStringList chosen
        = {QStringLiteral("IXPrintPreview"), QStringLiteral("IXSeparator"),     QStringLiteral("IXViews"),
           QStringLiteral("IXSeparator"),    QStringLiteral("IXFlexibleSpace"), QStringLiteral("IXFullScreen")};
    // Unknown items and second copies of an item are dropped; separators and spaces repeat.
    first->toolbar().setItemIdentifiers(QStringList(chosen)
                                        << QStringLiteral("IXNoSuchItem") << QStringLiteral("IXViews"));
    // Eight identifiers go in and six come out: the unknown one and the second IXViews are
    // dropped, while both separators stay in their places.
    EXPECT_EQ(first->toolbar().itemIdentifiers(), chosen);
    first->toolbar().setShown(false);
    EXPECT_FALSE(first->toolbar().toolBar()->isVisible());
    ASSERT_TRUE(first->toolbar().popUpMenu(QStringLiteral("IXViews")));
    // The pop-up must survive the change of the set and the hiding of the bar, with its entries
    // neither lost nor doubled.
    EXPECT_EQ(first->toolbar().popUpMenu(QStringLiteral("IXViews"))->actions().size(), 5);

    // The first window stays open. The second is never told about the set or the visibility, so it
    // can only have taken them from what was kept.
    IXWindowController* second = openWindow(QStringLiteral("second.ixd"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->toolbar().itemIdentifiers(), chosen);
    EXPECT_FALSE(second->toolbar().isShown());

    // The View menu's item says what it will do and does it.
    QAction* toggle = viewMenuItem(second, "toggleToolbarShown:");
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(IXActionBridge::validate(toggle));
    EXPECT_EQ(toggle->text(), QStringLiteral("Show Toolbar"));
    toggle->trigger();
    spin();
    EXPECT_TRUE(second->toolbar().toolBar()->isVisible());
    // The text changes only when the item is validated again, so this has to come before it is
    // read.
    IXActionBridge::validate(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide Toolbar"));
    QAction* customize = viewMenuItem(second, "runToolbarCustomizationPalette:");
    ASSERT_TRUE(customize);
    EXPECT_TRUE(IXActionBridge::validate(customize));
}

// Works on the dialog alone, without a window. The chosen set is made of the checked rows from top
// to bottom, so both moving and unchecking a row change it.
TEST_F(WindowToolbarTest, TheDialogArrangesTheAllowedItems)
{
    const QStringList current = {QStringLiteral("IXViews"), QStringLiteral("IXSeparator"), QStringLiteral("IXFilter")};
    IXToolbarCustomizationDialog dialog(current);
    QListWidget* list = dialog.list();
    EXPECT_EQ(dialog.chosenIdentifiers(), current);
    // Every allowed item is offered; separators and spaces once more besides those in use.
    const QStringList allowed = IXWindowToolbar::allowedItemIdentifiers();
    // Each allowed item takes one row, and the separator takes two: the one in use and a spare.
    // That makes one row more than there are allowed items.
    EXPECT_EQ(list->count(), allowed.size() + 1);

    // Row 2 is IXFilter. It stays the current row as it moves, from 2 to 1 to 0, and the third
    // move finds it at the top and changes nothing.
    list->setCurrentRow(2);
    dialog.moveCurrentRow(-1);
    dialog.moveCurrentRow(-1);
    dialog.moveCurrentRow(-1);  // stays first
    EXPECT_EQ(dialog.chosenIdentifiers(),
              (QStringList {QStringLiteral("IXFilter"), QStringLiteral("IXViews"), QStringLiteral("IXSeparator")}));
    // After the moves row 1 is IXViews; unchecking it takes it out of the chosen set, but its row
    // stays in the list.
    list->item(1)->setCheckState(Qt::Unchecked);
    list->item(list->count() - 1)->setCheckState(Qt::Checked);
    // The identifier is read from the row, so the test does not depend on which item happens to be
    // offered last.
    const QString last = list->item(list->count() - 1)->data(Qt::UserRole).toString();
    EXPECT_EQ(dialog.chosenIdentifiers(),
              (QStringList {QStringLiteral("IXFilter"), QStringLiteral("IXSeparator"), last}));

    // Showing a set replaces the whole arrangement, the moves and check marks made above included.
    dialog.showSet(IXWindowToolbar::defaultItemIdentifiers());
    EXPECT_EQ(dialog.chosenIdentifiers(), IXWindowToolbar::defaultItemIdentifiers());
}

// Full screen always hides the bar, yet the wish to see it is remembered apart from that. On
// leaving, the latest wish decides, whether it was made before or inside full screen.
TEST_F(WindowToolbarTest, LeavingFullScreenShowsTheToolbarOnlyIfItWasShown)
{
    IXWindowController* controller = openWindow(QStringLiteral("full.ixd"));
    ASSERT_TRUE(controller);
    IXWindowToolbar& toolbar = controller->toolbar();
    QAction* toggle = viewMenuItem(controller, "toggleToolbarShown:");
    ASSERT_TRUE(toggle);
    IXAppController& delegate = IXAppController::sharedController();
    struct Case {
        // The wish set before full screen is entered.
        bool shownBefore;
        // Shown or hidden from the View menu while in full screen, or left alone.
        std::optional<bool> choiceInside;
        // Equals the choice made inside if there is one, else the state before.
        bool shownAfter;
    };
    // The first two cases leave the bar alone inside and must get the old state back; the last two
    // change it inside, and the change must win: shown then hidden ends hidden, hidden then shown
    // ends shown.
    const Case cases[]
        = {{true, std::nullopt, true}, {false, std::nullopt, false}, {true, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("shown before: ") + (c.shownBefore ? "yes" : "no"));
        // Set in each round, since the round before may have ended with the other state.
        toolbar.setShown(c.shownBefore);
        delegate.toggleFullScreenMode(nullptr);
        spin();
        // An assertion, because a failed switch would turn the second toggle into an entry and
        // upset the later rounds.
        ASSERT_TRUE(delegate.isFullScreenMode());
        EXPECT_TRUE(controller->window()->isFullScreen());
        EXPECT_FALSE(toolbar.toolBar()->isVisible());
        EXPECT_FALSE(IXActionBridge::validate(toggle)) << "full screen has no toolbar to show";
        UTToolbarItem* fullScreen = toolbar.item(QStringLiteral("IXFullScreen"));
        // Called for its effect on the picture, which must now offer the way out of full screen.
        delegate.validateToolbarItem(fullScreen);
        EXPECT_EQ(pixels(fullScreen->icon(), 1),
                  pixels(IXWindowToolbar::namedIcon(QStringLiteral("toolbar_fullscreen_off")), 1));
        if (c.choiceInside) toolbar.setShown(*c.choiceInside);
        // Even a choice to show the bar must not bring it up inside; it takes effect after the
        // toggle below.
        EXPECT_FALSE(toolbar.toolBar()->isVisible());
        delegate.toggleFullScreenMode(nullptr);
        spin();
        ASSERT_FALSE(delegate.isFullScreenMode());
        EXPECT_EQ(toolbar.toolBar()->isVisible(), c.shownAfter);
    }
}

// Pictures of the window with its toolbar in every layout, at 1x and 2x, for a person to look
// at (IX_SAVE_RENDERS names the folder that keeps them); the toolbar stands above the map in each.
TEST_F(WindowToolbarTest, TheToolbarStandsAboveTheViewInEveryLayout)
{
    IXWindowController* controller = openWindow(QStringLiteral("pictures.ixd"));
    ASSERT_TRUE(controller);
    QWidget* window = controller->window();
    // A fixed size needs a normal window, neither maximized nor full screen, so this comes before
    // the resize.
    window->showNormal();
    window->resize(1180, 640);
    settle();
    QToolBar* bar = controller->toolbar().toolBar();
    for (int layout : {0, 1, 2, 3, 4, 9}) {
        controller->setDocumentLayout(layout);
        settle();
        ASSERT_TRUE(controller->documentView());
        // Fetched anew in each layout, so the check uses the widget that is in place after the
        // switch.
        QWidget* area = controller->documentWindow()->centralWidget();
        ASSERT_TRUE(area && bar->isVisible());
        // QRect's bottom is the last row inside the rectangle, so a greater top means that the two
        // do not share a single row.
        EXPECT_GT(area->geometry().top(), bar->geometry().bottom()) << "layout " << layout;
        for (int scale : {1, 2}) {
            // The image grows with the scale while the pixel ratio keeps the drawing in window
            // units: a window of 1180 by 640 gives 2360 by 1280 pixels at scale 2.
            QImage picture(window->size() * scale, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(scale);
            // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
            picture.fill(Qt::white);
            window->render(&picture);
            EXPECT_FALSE(picture.isNull());
            IXSavedRenders::save(picture, QStringLiteral("toolbar-layout%1@%2x.png").arg(layout).arg(scale));
        }
    }
}

}  // namespace
