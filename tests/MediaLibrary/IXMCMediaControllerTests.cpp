// The catalog window through its controller, offscreen, on a fixture catalog: the outline and
// the grid, the item count, the slider, the saved frame, the property pane, the menus and
// their validation for each kind of item, paste and drop rules, connected folders through the
// test dialogs, the window's own keys, and the reset.
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "IXMCMediaWindowTestSupport.h"
#include "MediaCatalog/IXMCSystemFolder.h"
#include "MediaLibrary/IXMCConnectFolderOptions.h"
#include "TestSupport/TestPatience.h"

#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace {

using Action = IXMCMediaController::Action;

// Compares the outline's model and the grid with the fixture store, going from root rows to a
// category's items, then to the count text and a rename made through the model.
TEST_F(MediaWindowTest, TheOutlineListsFoldersAndTheGridTheChosenCategorysItems)
{
    IXMCOutlineModel& model = controller->outlineModel();
    QStringList roots;
    for (int row = 0; row < model.rowCount(); ++row) roots += model.index(row, 0).data().toString();
    EXPECT_EQ(roots, (QStringList {"Recent", "Favorites", "Search", "Clip Art", "User Area"}));
    const QModelIndex clipArt = model.indexForItem(item("CLIPART").get());
    EXPECT_EQ(model.rowCount(clipArt), 2) << "folders only";
    EXPECT_TRUE(model.hasChildren(clipArt));
    // ANIMALS holds three pictures but no folder, so in the outline it is a leaf even though its
    // grid is not empty.
    EXPECT_FALSE(model.hasChildren(model.indexForItem(item("ANIMALS").get())));
    // There are five roots, rows 0 to 4, so row 5 is the first one past the end and must give an
    // invalid index.
    EXPECT_FALSE(model.index(5, 0).isValid());
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).value<QImage>().isNull());
    // Only user folders with a parent can be renamed.
    EXPECT_FALSE(model.flags(clipArt) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.indexForItem(userArea().get())) & Qt::ItemIsEditable);

    // The count: "%i items" for none and many, "1 item" for one.
    EXPECT_EQ(controller->statusText()->text(), QStringLiteral("0 items"));
    choose(item("ANIMALS"));
    EXPECT_EQ(shown(), (QStringList {"Cat", "Dog", "Cow"}));
    EXPECT_EQ(controller->statusText()->text(), QStringLiteral("3 items"));
    store->addToRecent(item("FERN"));
    choose(store->recentFolder()->shared_from_this());
    EXPECT_EQ(controller->statusText()->text(), QStringLiteral("1 item"));
    // The smart folder shown follows its changes.
    store->addToRecent(item("MOSS"));
    EXPECT_EQ(shown(), (QStringList {"Fern", "Moss"}));

    // A user category renamed in the outline keeps the new name.
    const auto mine = userCategory();
    // The index is looked up after the category is made, because a new row can make indexes taken
    // earlier stale.
    const QModelIndex row = model.indexForItem(mine.get());
    ASSERT_TRUE(model.flags(row) & Qt::ItemIsEditable);
    EXPECT_EQ(mine->name(), QStringLiteral("Mine"));
    EXPECT_TRUE(model.setData(row, QStringLiteral("Trips"), Qt::EditRole));
    EXPECT_EQ(mine->name(), QStringLiteral("Trips"));
}

// New Category, chosen from the user area's menu, makes and selects "untitled" with its name
// open for typing: the letters typed replace it and Return keeps them, stored as a rename is;
// Escape keeps "untitled".
TEST_F(MediaWindowTest, ANewCategorysNameIsOpenForTypingAtOnce)
{
    QWidget* window = controller->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
    IXMCOutlineView* outline = controller->outlineView();
    const struct {
        const char* typed;
        Qt::Key end;
        const char* name;
    } cases[] = {{"Trips", Qt::Key_Return, "Trips"}, {"Gone", Qt::Key_Escape, "untitled"}};
    // Both passes share one window and one store, so the second category is made while the renamed
    // "Trips" from the first pass is already there.
    for (const auto& c : cases) {
        const QRect row = outline->visualRect(controller->outlineModel().indexForItem(userArea().get()));
        // Asking for the menu at a row's centre also chooses that row, so New Category acts on the
        // user area even though the previous pass left its new category chosen.
        const std::unique_ptr<QMenu> menu(outline->menuForPoint(row.center()));
        QAction* entry = menu ? menuItemTitled(menu->actions(), QStringLiteral("New Category")) : nullptr;
        ASSERT_TRUE(entry);
        entry->trigger();
        const auto made = controller->firstActiveCategory();
        ASSERT_TRUE(made && made->parentId() == userArea()->uniqueId()) << c.typed;
        EXPECT_EQ(made->name(), QStringLiteral("untitled"));
        QWidget* editor = QApplication::focusWidget();
        // The editor is a child widget of the outline. Focus that is inside the outline but not on
        // the outline itself therefore means that a name is open for editing.
        ASSERT_TRUE(editor && editor != outline && outline->isAncestorOf(editor))
            << c.typed << ": the name is not open for typing";
        // The old name is not cleared or selected here, so ending with "Trips" and not
        // "untitledTrips" shows that the editor opens with its whole text selected.
        QTest::keyClicks(editor, QLatin1String(c.typed));
        QTest::keyClick(editor, c.end);
        // The outline closes its editor on its next turn.
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == outline; }))
            << c.typed << ": the editor stays open";
        EXPECT_EQ(made->name(), QLatin1String(c.name)) << c.typed;
        EXPECT_EQ(controller->outlineModel().indexForItem(made.get()).data().toString(), QLatin1String(c.name));
        // The checks above read the live item only. Flushing and then looking the id up in another
        // store shows that the name was also written, including the "untitled" left by Escape.
        store->flushStorage();
        const auto stored = makeStore()->catalogItemForId(made->uniqueId());
        ASSERT_TRUE(stored) << c.typed;
        EXPECT_EQ(stored->name(), QLatin1String(c.name)) << c.typed;
    }
}

// A grid taller than its view scrolls (the scroll area must not hold it to the view's
// height) and keeps the view's width as the window is resized.
TEST_F(MediaWindowTest, AGridTallerThanItsViewScrollsAndFollowsTheViewsWidth)
{
    // A large thumb in a low window makes three pictures enough to overflow. By the width-plus-14
    // rule a thumb of 160 is 174 high, and the whole window is only 260.
    controller->scaleSlider()->setValue(160);
    controller->window()->resize(420, 260);
    choose(item("ANIMALS"));
    controller->window()->repaint();
    // Resizing and choosing a category can leave layout events pending, so they are handled before
    // the heights and the scroll range are measured.
    QCoreApplication::processEvents();
    IXMCPictureGalleryView* grid = controller->mediaView();
    QScrollArea* area = grid->enclosingScrollArea();
    ASSERT_TRUE(area);
    EXPECT_GT(grid->height(), area->viewport()->height());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->width(), area->viewport()->width());
    controller->window()->resize(900, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->width(), area->viewport()->width());
    // The wider window fits more thumbs in a row, so the grid may no longer overflow. It must
    // still fill the viewport, hence at least as high here and not strictly higher as above.
    EXPECT_GE(grid->height(), area->viewport()->height());
}

// Follows one size from the slider to the grid, to the preferences and into a second controller.
// The default is checked first, as moving the slider replaces it.
TEST_F(MediaWindowTest, TheSliderSetsAnEvenWidthAndKeepsTheSize)
{
    // Rounding to a whole number and then dropping to the even number at or below gives both
    // results: 91.5 becomes 92 and stays, 91 becomes 90. The height is the width plus 14, so 92
    // gives 106 and 90 gives 104.
    EXPECT_EQ(IXMCMediaController::thumbSizeForSliderValue(91.5), QSizeF(92, 106));
    EXPECT_EQ(IXMCMediaController::thumbSizeForSliderValue(91), QSizeF(90, 104));
    EXPECT_EQ(controller->currentThumbSize(), QSizeF(76, 90)) << "the default";
    controller->scaleSlider()->setValue(120);
    EXPECT_EQ(controller->mediaView()->thumbSize(), QSizeF(120, 134));
    EXPECT_EQ(IXPreferences::value(IXMCMediaController::ThumbnailSizeKey).toString(), QStringLiteral("{120, 134}"));
    // This controller shares only the store and the preferences with the first one, so its 120 has
    // to come from the saved size and not from the first slider.
    IXMCMediaController again(*store);
    again.window();
    EXPECT_EQ(again.currentThumbSize(), QSizeF(120, 134));
    EXPECT_EQ(again.scaleSlider()->value(), 120);
}

// Tries one frame inside the available screen area and one that hangs over its right edge. The
// second starts 100 pixels before the last column and is 500 wide, so 399 of its columns lie off
// the screen.
TEST_F(MediaWindowTest, ASavedFrameIsRestoredOnlyWhenWhollyOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QRect saved;
        bool restored;
    } cases[] = {
        {QRect(screen.topLeft() + QPoint(10, 10), QSize(500, 300)), true},
        {QRect(screen.right() - 100, screen.top() + 10, 500, 300), false},
    };
    for (const Case& c : cases) {
        // The frame is stored as text, origin first and then size, for example "{{10, 10}, {500,
        // 300}}" on a screen whose area starts at 0, 0. It has to be in place before the
        // controller below makes its window.
        IXPreferences::setValue(IXMCMediaController::WindowFrameKey,
                                QStringLiteral("{{%1, %2}, {%3, %4}}")
                                    .arg(c.saved.x())
                                    .arg(c.saved.y())
                                    .arg(c.saved.width())
                                    .arg(c.saved.height()));
        IXMCMediaController other(*store);
        const QRect frame = other.window()->geometry();
        if (c.restored) {
            EXPECT_EQ(frame, c.saved);
        } else {
            EXPECT_NE(frame, c.saved);
            // Centres are whole pixels, so an odd difference between the screen's and the window's
            // width can put them one apart. Only the horizontal centre is checked.
            EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << "centred";
        }
    }
    // Closing the window keeps its frame.
    controller->window()->setGeometry(QRect(screen.topLeft() + QPoint(20, 30), QSize(640, 400)));
    // The size 640 by 400 differs from both frames stored by the loop, so finding it in the
    // preferences shows that it was written after them and is not left over.
    controller->window()->show();
    controller->window()->close();
    EXPECT_EQ(IXPreferences::value(IXMCMediaController::WindowFrameKey).toString(),
              QStringLiteral("{{%1, %2}, {640, 400}}").arg(screen.left() + 20).arg(screen.top() + 30));
}

// Adds one picture to a user category through the open panel, then edits it in the property pane.
// The pane's fields are enabled only while an item is chosen in the grid.
TEST_F(MediaWindowTest, ThePaneEditsTheChosenItemsNameAndKeywords)
{
    const auto mine = userCategory();
    const QString file = path(QStringLiteral("files/boat.png"));
    writePicture(file, QSize(30, 30));
    // No answer is queued for the test dialogs yet, which makes the panel behave as if it was
    // cancelled. The same call below succeeds once a file is queued.
    controller->perform(Action::AddElement, mine);  // cancelled: nothing added
    EXPECT_TRUE(shown().isEmpty());
    dialogs.openPanelAnswers.push_back(QStringList {file});
    controller->perform(Action::AddElement, mine);
    ASSERT_EQ(shown(), QStringList {"boat.png"});
    EXPECT_EQ(dialogs.openPanels.last().title, QStringLiteral("Select File"));
    // The folder of the chosen file is remembered, not the file's own path.
    EXPECT_EQ(IXPreferences::value(IXMCMediaController::LastResourceFolderKey).toString(),
              path(QStringLiteral("files")));

    controller->propertyCollapser()->setChecked(true);
    EXPECT_FALSE(controller->propertyPane()->isHidden());
    EXPECT_FALSE(controller->descriptionField()->isEnabled()) << "nothing chosen";
    selectInGrid("boat.png");
    EXPECT_TRUE(controller->descriptionField()->isEnabled());
    EXPECT_EQ(controller->descriptionField()->text(), QStringLiteral("boat.png"));
    EXPECT_EQ(controller->keywordsField()->text(), QString());
    controller->descriptionField()->setText(QStringLiteral("Sail boat"));
    // Setting a line edit's text from code does not emit editingFinished, so the test emits it as
    // Return or a loss of focus would. The controller takes the text over on that signal.
    emit controller->descriptionField()->editingFinished();
    controller->keywordsField()->setText(QStringLiteral("sea travel"));
    emit controller->keywordsField()->editingFinished();
    const auto boat = controller->gallery().itemAtIndex(0);
    EXPECT_EQ(boat->name(), QStringLiteral("Sail boat"));
    EXPECT_EQ(boat->stringAttribute(QStringLiteral("Keywords")), QStringLiteral("sea travel"));
    controller->propertyCollapser()->setChecked(false);
    EXPECT_TRUE(controller->propertyPane()->isHidden());
}

// The menu of each kind of item under each kind of category, and what is enabled in it.
TEST_F(MediaWindowTest, MenusOfferWhatEachKindOfItemAllows)
{
    const auto mine = userCategory();
    const QString folder = path(QStringLiteral("files/photos"));
    writePicture(folder + QStringLiteral("/a.png"), QSize(10, 10));
    dialogs.openPanelAnswers.push_back(QStringList {folder});
    controller->perform(Action::ConnectToFolder, mine);
    // Connecting a folder leaves the new folder chosen, which is how the test gets hold of it. The
    // user category then has to be chosen again.
    const auto connected = controller->firstActiveCategory();
    ASSERT_TRUE(connected && connected->isSystemFolder());
    choose(mine);
    store->addToRecent(item("CAT"));
    const auto link = store->addLinkToItem(*item("DOG"));
    // The link goes straight into the folder, past the controller's own paste and drop paths, so
    // the controller is told to update before the menus are asked for.
    static_cast<IXMCFolder&>(*mine).addSubitem(link);
    controller->update();

    // Each case pairs the chosen category with the item clicked, since the menu depends on both.
    // An entry in parentheses is present but disabled, and "none" means that there is no menu. The
    // user area as the clicked item keeps Rename and Delete Category, but disabled.
    struct Case {
        const char* label;
        std::shared_ptr<IXMCItem> category, clicked;
        const char* menu;
    } cases[] = {
        {"user category", userArea(), mine,
         "New Category, Add File..., Connect Folder..., (Paste), Rename, Delete Category"},
        {"connected folder", mine, connected, "Refresh, Change Folder..., Disconnect"},
        {"user item", mine, link, "Copy, Cut, (Paste), Add to Favorites, Delete"},
        {"Recent item", store->recentFolder()->shared_from_this(), item("CAT"),
         "Copy, Add to Favorites, Remove from Recent"},
        {"Favorites folder", store->favoritesFolder()->shared_from_this(), item("ANIMALS"), "none"},
        {"package item", item("ANIMALS"), item("COW"), "Copy, Add to Favorites"},
        {"package category", item("CLIPART"), item("ANIMALS"), "Add File..., (Paste)"},
        {"search item", store->searchFolder()->shared_from_this(), item("COW"), "Copy, Add to Favorites"},
        {"user area itself", userArea(), userArea(),
         "New Category, Add File..., Connect Folder..., (Paste), (Rename), (Delete Category)"},
    };
    for (const Case& c : cases) {
        // The category is chosen first because it changes what is offered: CAT clicked under
        // Recent gets Remove from Recent, while COW under its own package category does not.
        choose(c.category);
        EXPECT_EQ(entries(controller->menuForItem(c.clicked)), QLatin1String(c.menu)) << c.label;
    }
    // Nothing chosen: no menu; the outline's own click below the rows clears the choice.
    controller->outlineView()->clearSelection();
    EXPECT_EQ(entries(controller->menuForItem(item("COW"))), QStringLiteral("none"));
    choose(item("ANIMALS"));
    // The point must lie below the last row. If more rows are added to the fixture or expanded,
    // 470 may land on one, which would choose it and give a menu.
    EXPECT_EQ(entries(controller->outlineView()->menuForPoint(QPoint(5, 470))), QStringLiteral("none"));
    EXPECT_TRUE(controller->activeCategories().isEmpty());
    // A right click on a row chooses it first.
    const QRect row = controller->outlineView()->visualRect(controller->outlineModel().indexForItem(userArea().get()));
    // Only the first entry is compared: "New Category" is 12 characters long.
    EXPECT_EQ(entries(controller->outlineView()->menuForPoint(row.center())).left(12), QStringLiteral("New Category"));
    EXPECT_EQ(controller->firstActiveCategory(), userArea());
    // Favorites: an item already there is not offered again.
    store->addToFavorites(item("COW"));
    choose(item("ANIMALS"));
    EXPECT_EQ(entries(controller->menuForItem(item("COW"))), QStringLiteral("Copy, (Add to Favorites)"));
}

// Copies one package picture and pastes it into several categories in turn, then does the same
// with files. The cases build on each other, so their order matters.
TEST_F(MediaWindowTest, PasteLinksAnItemOnceIntoUserCategoriesAndNeverIntoRecent)
{
    const auto mine = userCategory();
    choose(item("ANIMALS"));
    selectInGrid("Cow");
    controller->perform(Action::Copy, item("COW"));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    // The clipboard carries the item's id, which paste resolves in the catalog, and beside it a
    // PNG for targets that take only a picture.
    EXPECT_EQ(copied->data(IXPasteboard::CatalogItemType), QByteArray("COW"));
    EXPECT_TRUE(copied->hasFormat(IXPasteboard::PNGType));
    EXPECT_TRUE(store->recentFolder()->contains(*item("COW"))) << "a picture that leaves the grid lands in Recent";

    // The list is what the grid shows after the step. Recent already holds Cow from the copy
    // above, so its refused paste leaves one item; the search folder stays empty. The user
    // category comes twice to show that the second paste adds no second link.
    struct Case {
        std::shared_ptr<IXMCItem> category;
        bool enabled;
        QStringList after;
    } cases[] = {
        {store->recentFolder()->shared_from_this(), false, {"Cow"}},
        {store->searchFolder()->shared_from_this(), false, {}},
        {mine, true, {"Cow"}},
        {mine, true, {"Cow"}},  // already linked there: nothing added
        {store->favoritesFolder()->shared_from_this(), true, {"Cow"}},  // the item itself
    };
    for (const Case& c : cases) {
        choose(c.category);
        EXPECT_EQ(controller->validateAction(Action::Paste, c.category), c.enabled) << qPrintable(c.category->name());
        // A refused paste is only validated and not performed, so for those two categories the
        // grid check shows what was there before.
        if (c.enabled) controller->perform(Action::Paste, c.category);
        EXPECT_EQ(shown(), c.after) << qPrintable(c.category->name());
    }
    choose(mine);
    // The two targets hold different things: the user category gets a separate link item, while
    // Favorites holds the very same object as the package, compared here by pointer.
    EXPECT_TRUE(controller->gallery().itemAtIndex(0)->isLink());
    EXPECT_EQ(store->favoritesFolder()->subitems().value(0), item("COW"));

    // Files on the clipboard become file items; a cut user item leaves its category.
    const QString file = path(QStringLiteral("files/leaf.png"));
    writePicture(file, QSize(12, 12));
    // The second path is never written to disk. The list below shows that paste skips a file that
    // does not exist and still adds the other one.
    QGuiApplication::clipboard()->setMimeData(fileData({file, path(QStringLiteral("files/missing.png"))}));
    controller->perform(Action::Paste, mine);
    EXPECT_EQ(shown(), (QStringList {"Cow", "leaf.png"}));
    selectInGrid("leaf.png");
    // Index 1 is leaf.png, which was added after the Cow link at index 0.
    ASSERT_TRUE(controller->validateAction(Action::Cut, controller->gallery().itemAtIndex(1)));
    controller->perform(Action::Cut, controller->gallery().itemAtIndex(1));
    EXPECT_EQ(shown(), QStringList {"Cow"});
    EXPECT_FALSE(controller->validateAction(Action::Delete, item("COW"))) << "a package item";
}

// Checks the rules twice: first as the action that validation answers for each pairing, then by
// carrying some of the drops out and reading the grid and Favorites.
TEST_F(MediaWindowTest, DropsFollowTheOutlineAndGridRules)
{
    const auto mine = userCategory();
    const QString file = path(QStringLiteral("files/shell.png"));
    writePicture(file, QSize(12, 12));
    const std::unique_ptr<QMimeData> cat(catalogData(QStringLiteral("CAT")));
    const std::unique_ptr<QMimeData> folder(catalogData(QStringLiteral("ANIMALS")));
    const std::unique_ptr<QMimeData> files(fileData({file}));
    const auto favorites = store->favoritesFolder()->shared_from_this();
    const auto recent = store->recentFolder()->shared_from_this();
    const Qt::DropActions all = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    // The allowed actions are what the drag's source offers, and the expected one is what the
    // controller picks. Catalog items are linked into categories but copied to Favorites, which
    // keeps the item itself. Files are linked when that is offered, fall back to a copy when it is
    // not, and are ignored when only a move is left. IgnoreAction means the drop is refused.
    struct Case {
        const char* label;
        const QMimeData* data;
        Qt::DropActions allowed;
        std::shared_ptr<IXMCItem> target;
        bool ontoGrid;
        Qt::DropAction expected;
    } cases[] = {
        {"item onto a user category", cat.get(), all, mine, false, Qt::LinkAction},
        {"item onto Favorites", cat.get(), all, favorites, false, Qt::CopyAction},
        {"item onto Recent", cat.get(), all, recent, false, Qt::IgnoreAction},
        {"item onto its own category", cat.get(), all, item("ANIMALS"), false, Qt::IgnoreAction},
        {"a folder's id", folder.get(), all, mine, false, Qt::IgnoreAction},
        {"item onto the grid", cat.get(), all, mine, true, Qt::IgnoreAction},
        {"files onto a user category", files.get(), all, mine, false, Qt::LinkAction},
        {"files without link", files.get(), Qt::CopyAction | Qt::MoveAction, mine, true, Qt::CopyAction},
        {"files only to move", files.get(), Qt::MoveAction, mine, true, Qt::IgnoreAction},
        {"files onto Favorites", files.get(), all, favorites, false, Qt::IgnoreAction},
        {"files onto a package", files.get(), all, item("ANIMALS"), false, Qt::LinkAction},
        {"item onto a package category", cat.get(), all, item("PLANTS"), false, Qt::LinkAction},
    };
    // Validation must not change the catalog, as it is asked while a drag is still moving. The
    // first accepted drop below would find its link already there if one of these calls had made
    // it.
    for (const Case& c : cases)
        EXPECT_EQ(controller->validateDrop(c.data, c.allowed, c.target.get(), c.ontoGrid), c.expected) << c.label;

    // Carried out: a link, no second link, the file, and Favorites.
    EXPECT_TRUE(controller->acceptDrop(cat.get(), all, mine, false));
    // The same drop is refused this time because the category already holds a link to CAT, so
    // accepting depends on the target's present content.
    EXPECT_FALSE(controller->acceptDrop(cat.get(), all, mine, false)) << "linked already";
    EXPECT_TRUE(controller->acceptDrop(files.get(), all, mine, true));
    EXPECT_TRUE(controller->acceptDrop(cat.get(), all, favorites, false));
    choose(mine);
    EXPECT_EQ(shown(), (QStringList {"Cat", "shell.png"}));
    EXPECT_TRUE(store->favoritesFolder()->contains(*item("CAT")));

    // Through the outline's model, as a drop on a row does it.
    IXMCOutlineModel& model = controller->outlineModel();
    const std::unique_ptr<QMimeData> dog(catalogData(QStringLiteral("DOG")));
    EXPECT_FALSE(model.canDropMimeData(dog.get(), Qt::LinkAction, 0, 0, model.indexForItem(mine.get())))
        << "between rows";
    // In Qt, row and column -1 with a valid parent mean a drop on that parent, while 0, 0 above
    // means a place between its children. Only the first form is accepted here.
    ASSERT_TRUE(model.dropMimeData(dog.get(), Qt::LinkAction, -1, -1, model.indexForItem(mine.get())));
    EXPECT_EQ(shown(), (QStringList {"Cat", "shell.png", "Dog"}));
}

// Takes one folder on disk through connecting, changing, refreshing and disconnecting. Its files
// are picked to separate the filters: an extension in capitals, a sound, and a picture inside a
// sub-folder.
TEST_F(MediaWindowTest, AConnectedFolderIsMadeChangedRefreshedAndDisconnected)
{
    const auto mine = userCategory();
    const QString folder = path(QStringLiteral("files/disk"));
    writePicture(folder + QStringLiteral("/b.png"), QSize(10, 10));
    writePicture(folder + QStringLiteral("/a.JPG"), QSize(10, 10), "JPEG");
    // These four bytes are not a playable sound. The file is still listed later under "*.wav", so
    // its name is enough to match.
    writeFile(folder + QStringLiteral("/tone.wav"), "RIFF");
    writePicture(folder + QStringLiteral("/inner/c.png"), QSize(10, 10));

    // Cancelled: nothing made.
    controller->perform(Action::ConnectToFolder, mine);
    EXPECT_EQ(store->itemsForParent(mine.get()).size(), 0);
    ASSERT_EQ(dialogs.openPanels.size(), 1);
    EXPECT_TRUE(dialogs.openPanels[0].canChooseDirectories);
    EXPECT_TRUE(dialogs.openPanels[0].accessory) << "the filter's options";

    // The defaults' filter (pictures), without sub-folders.
    dialogs.openPanelAnswers.push_back(QStringList {folder});
    controller->perform(Action::ConnectToFolder, mine);
    const auto connected = std::dynamic_pointer_cast<IXMCSystemFolder>(controller->firstActiveCategory());
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->name(), QStringLiteral("disk"));
    EXPECT_EQ(connected->stringAttribute(QStringLiteral("Icon")), QStringLiteral("mmcatalog_sysfolder"));
    EXPECT_EQ(connected->mediaFileType(), QStringLiteral("IMAGE"));
    // The extension matches in either case, as a.JPG shows. The sound fails the picture filter,
    // and the sub-folder's c.png is left out because sub-folders are off.
    EXPECT_EQ(shown(), (QStringList {"a.JPG", "b.png"}));
    EXPECT_EQ(controller->statusText()->text(), QStringLiteral("2 items"));

    // The panel opens on the folder's own choices: kept, they change nothing.
    dialogs.openPanelAnswers.push_back(QStringList {folder});
    controller->perform(Action::ModifyFolder, connected);
    // Changing a folder opens the panel at the place it is already connected to, so accepting at
    // once keeps the connection as it was.
    EXPECT_EQ(dialogs.openPanels.last().directory, folder);
    EXPECT_EQ(shown(), (QStringList {"a.JPG", "b.png"}));
    // A custom filter with sub-folders rebuilds it.
    dialogs.setOptions = [](IXMCConnectFolderOptions& options) {
        EXPECT_FALSE(options.useCustomFilter());
        EXPECT_EQ(options.filterTag(), 0);
        options.setUseCustomFilter(true);
        options.setFilterExtensions(QStringLiteral("*.wav *.png"));
        options.setRecursive(true);
    };
    dialogs.openPanelAnswers.push_back(QStringList {folder});
    controller->perform(Action::ModifyFolder, connected);
    // Cleared at once, so that these expectations do not run again for a later panel, whose
    // options start out differently.
    dialogs.setOptions = nullptr;
    QStringList listed = shown();
    listed.sort();
    // a.JPG drops out because the custom filter names only wav and png. c.png passes the filter
    // but belongs to the sub-folder, which is the single outline row counted next.
    EXPECT_EQ(listed, (QStringList {"b.png", "tone.wav"})) << "sub-folders show in the outline";
    EXPECT_EQ(controller->outlineModel().rowCount(controller->outlineModel().indexForItem(connected.get())), 1);
    EXPECT_EQ(connected->mediaFileType(), QStringLiteral("OTHER"));
    EXPECT_TRUE(connected->isRecursiveLoading());
    EXPECT_EQ(IXPreferences::value(IXMCConnectFolderOptions::FilterExtensionsKey).toString(),
              QStringLiteral("*.wav *.png"));
    EXPECT_EQ(IXMCConnectFolderOptions::tagForMediaType(QStringLiteral("OTHER")), 5);
    // A type without a tag of its own falls back to 0, the tag the picture folder showed above.
    EXPECT_EQ(IXMCConnectFolderOptions::tagForMediaType(QStringLiteral("NEW")), 0);
    EXPECT_EQ(IXMCConnectFolderOptions::mediaTypeForTag(1), QStringLiteral("SOUND"));
    // Back to pictures only, without sub-folders.
    dialogs.setOptions = [](IXMCConnectFolderOptions& options) {
        EXPECT_TRUE(options.useCustomFilter()) << "the folder's custom filter";
        // Read back from the folder, the list ends in a space that was not typed, while the
        // preference checked above keeps the text exactly as entered. A comparison of the two has
        // to allow for that.
        EXPECT_EQ(options.filterExtensions(), QStringLiteral("*.wav *.png "));
        options.setUseCustomFilter(false);
        options.setRecursive(false);
    };
    dialogs.openPanelAnswers.push_back(QStringList {folder});
    controller->perform(Action::ModifyFolder, connected);
    dialogs.setOptions = nullptr;
    EXPECT_EQ(shown(), (QStringList {"a.JPG", "b.png"}));

    // Refresh finds a new file; disconnect removes the folder, never the files.
    writePicture(folder + QStringLiteral("/d.png"), QSize(10, 10));
    controller->perform(Action::RefreshFolder, connected);
    EXPECT_EQ(shown(), (QStringList {"a.JPG", "b.png", "d.png"}));
    controller->perform(Action::DisconnectFolder, connected);
    EXPECT_FALSE(store->itemForIdNoLoad(connected->uniqueId()));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/d.png")));
}

// Runs the reset twice, cancelled and then confirmed, so the same user category shows both that
// nothing is lost before the answer and that it is gone after it.
TEST_F(MediaWindowTest, ResetAsksFirstThenEmptiesTheUsersPart)
{
    const auto mine = userCategory();
    store->addToFavorites(item("CAT"));
    // Answers are used in order and are button indexes: 1 is Cancel for the first reset, 0 is
    // Reset for the second.
    dialogs.alertAnswers = {1, 0};
    controller->resetCatalog();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title,
              QStringLiteral("Are you sure you want to reset all custom settings of the Multimedia Catalog?"));
    EXPECT_EQ(dialogs.alerts[0].message,
              QStringLiteral("You are about to delete all user links and user categories. All links inside the User "
                             "area, Recent, Favorites will be removed as well."));
    EXPECT_EQ(dialogs.alerts[0].buttons, (QStringList {"Reset", "Cancel"}));
    EXPECT_EQ(dialogs.alerts[0].style, IXDialogs::AlertStyle::Critical);
    EXPECT_TRUE(store->itemForIdNoLoad(mine->uniqueId())) << "cancelled";
    controller->resetCatalog();
    // The test's own pointer keeps the category object alive after the reset, so its id can still
    // be asked for; only the store has let go of it.
    EXPECT_FALSE(store->itemForIdNoLoad(mine->uniqueId()));
    EXPECT_TRUE(store->favoritesFolder()->subitems().isEmpty());
    // The user area itself survives the reset as a root, now without rows.
    EXPECT_EQ(controller->outlineModel().rowCount(controller->outlineModel().indexForItem(userArea().get())), 0);
}

// The window has no menu bar: its keys are shortcuts of the window itself.
TEST_F(MediaWindowTest, TheWindowsKeysCopyRenameSearchClearAndClose)
{
    QWidget* window = controller->window();
    window->activateWindow();
    // Key focus and window shortcuts need an active window, so the test stops here if the window
    // does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));

    choose(item("ANIMALS"));
    selectInGrid("Dog");
    controller->mediaView()->setFocus();
    QTest::keyClick(controller->mediaView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(IXPasteboard::CatalogItemType), QByteArray("DOG"));

    const auto mine = userCategory();
    controller->outlineView()->setFocus();
    QTest::keyClick(controller->outlineView(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    EXPECT_TRUE(editor && editor != controller->outlineView() && controller->outlineView()->isAncestorOf(editor))
        << "F2 opens the chosen category's name for editing";
    // The editor must be closed before the next key, or Ctrl+F would go to it and not to the
    // outline. The check above does not end the test, hence the guard against a missing editor.
    if (editor) QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(mine->name(), QStringLiteral("Mine"));

    QTest::keyClick(controller->outlineView(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit* search = controller->searchField();
    EXPECT_TRUE(search->hasFocus()) << "Ctrl+F goes to the search field";
    QTest::keyClicks(search, QStringLiteral("green"));
    EXPECT_EQ(search->text(), QStringLiteral("green"));
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty()) << "Escape clears the search";

    // Focus goes back to the outline, so Ctrl+W is tried from there and not from the search field.
    controller->outlineView()->setFocus();
    QTest::keyClick(controller->outlineView(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible()) << "Ctrl+W closes the window";
}

}  // namespace
