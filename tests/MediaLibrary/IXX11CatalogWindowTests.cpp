// The catalog window on a real X display, driven as a user drives it: clicks, right clicks,
// drags and keys go through the X server (xdotool). The grid's and the shipped categories'
// menus, drops of catalog items and files onto a shipped category, and Delete and Ctrl+X in
// Recent and Favorites, which take the item out of that list only, the name typed after New
// Category, and Escape with a menu open, which closes the menu alone. Offscreen the tests are
// skipped; CTest runs them under a virtual X server as "X11.CatalogWindow"
// (tests/X11/run-on-display.sh).
#include "DocumentWindow/IXX11FileDrag.h"
#include "DocumentWindow/IXX11TestSupport.h"
#include "IXMCMediaWindowTestSupport.h"
#include "MediaCatalog/IXMCLink.h"
#include "TestSupport/TestPatience.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardPaths>

namespace {

// A stand-in for a file manager's window: a press starts a drag of the file, offering what
// file managers offer.
class FileDragSource : public QLabel {
public:
    explicit FileDragSource(QString file)
        : QLabel(QStringLiteral("file"))
        , m_file(std::move(file))
    {
        // Without a frame the window is just the label, so a press at its centre always lands in
        // mousePressEvent.
        setWindowFlag(Qt::FramelessWindowHint);
        resize(120, 60);
    }

protected:
    // The drag starts on the press itself, without waiting for the pointer to move. exec runs its
    // own event loop until the drop or a cancel, and the catalog window, in the same process, gets
    // its drag events during that time.
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        // The drag takes ownership of the data, and Qt disposes of the drag once it is over, so
        // neither is deleted here.
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }

private:
    QString m_file;
};

class X11CatalogWindowTest : public MediaWindowTest {
protected:
    void SetUp() override
    {
        // Both conditions are checked before the base SetUp, so a skipped test creates no store
        // and no window. The macro returns from SetUp, and the body is then not run.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "needs xdotool";
        MediaWindowTest::SetUp();
        QWidget* window = controller->window();
        window->move(40, 40);
        window->activateWindow();
        // xdotool's key presses go to whichever window has the X focus, so typing has to wait
        // until this window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
        // Animals and Plants lie under Clip Art, and a row under a closed parent has no rectangle
        // for inOutline to find.
        controller->outlineView()->expand(controller->outlineModel().indexForItem(item("CLIPART").get()));
        IXX11::deliver();
    }

    static void xdotool(const QStringList& arguments) { IXX11::xdotool(arguments); }
    // xdotool takes the coordinates as two separate arguments, so the point (40, 60) becomes "40",
    // "60".
    static QStringList at(QPoint point) { return {QString::number(point.x()), QString::number(point.y())}; }
    static void click(QPoint point, int button = 1)
    {
        // Both commands go into one xdotool run, which carries them out in order, so the pointer
        // is in place before the button goes down. Button 1 is the left one and 3 the right one.
        xdotool(QStringList {QStringLiteral("mousemove")} + at(point)
                + QStringList {QStringLiteral("click"), QString::number(button)});
    }
    static void key(const char* keys)
    {
        // Modifiers that happen to be held down are released for the key press, so "Delete"
        // arrives as plain Delete and "ctrl+x" with Ctrl alone.
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QLatin1String(keys)});
    }
    // A failed check returns from this helper only; the test that called it continues with its own
    // checks.
    static void drag(QPoint from, QPoint to) { ASSERT_TRUE(IXX11::drag(from, to)) << "the drag was not taken"; }

    // Where the item's picture or the category's row is on the screen.
    QPoint inGrid(const IXMCItem& shownItem) const
    {
        // The index is that in the category shown at the moment, so the category has to be chosen
        // before the position is asked for. An item that is not shown gives a negative index and a
        // recorded failure.
        const int index = controller->gallery().indexOfItem(&shownItem);
        EXPECT_GE(index, 0) << qPrintable(shownItem.name()) << " is not shown";
        IXMCPictureGalleryView* grid = controller->mediaView();
        return grid->mapToGlobal(grid->rectAtItemIndex(index).center().toPoint());
    }
    QPoint inOutline(const IXMCItem& category) const
    {
        IXMCOutlineView* outline = controller->outlineView();
        // visualRect answers in the coordinates of the viewport, not of the outline with its
        // frame, so the point is mapped through the viewport. A row out of reach, such as one
        // under a closed parent, gives an invalid rectangle.
        const QRect row = outline->visualRect(controller->outlineModel().indexForItem(&category));
        EXPECT_TRUE(row.isValid()) << qPrintable(category.name()) << " has no row";
        return outline->viewport()->mapToGlobal(row.center());
    }

    // The context menu the last right click opened, or null.
    static QMenu* openMenu()
    {
        // The menu opens as the click's events are handled, so the loop has to turn first. The
        // popup is then asked for again, and null means that none came in time or that the popup
        // is not a menu.
        waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static void chooseEntry(QMenu* menu, const QString& title)
    {
        // The title has to match in full, dots included, as in "Add File...". The entry is clicked
        // at its place on the screen instead of being triggered, so the path from pointer to
        // action is tested too.
        for (QAction* action : menu->actions())
            if (action->text() == title) {
                click(menu->mapToGlobal(menu->actionGeometry(action).center()));
                return;
            }
        ADD_FAILURE() << "no entry " << qPrintable(title);
    }
    // Closes a menu a failed check left open.
    static void closeMenu()
    {
        // The check matters: with no popup open, Escape would go to the window itself, where it
        // clears the search.
        if (QApplication::activePopupWidget()) key("Escape");
    }

    // The user's own picture "leaf.png" in "Mine", linked from "Other", in Recent and Favorites.
    void makeUsersPicture()
    {
        other = userCategory(QStringLiteral("Other"));
        mine = userCategory(QStringLiteral("Mine"));
        const QString file = path(QStringLiteral("files/leaf.png"));
        writePicture(file, QSize(24, 24));
        // One item for the file goes into "Mine", and a second item that links to the first goes
        // into "Other". The same leaf then enters both lists, so a removal from one can be checked
        // against the other, both categories and the file.
        leaf = store->addLinkToFile(file);
        ASSERT_TRUE(leaf);
        // userCategory returns the base type, while subitems are added through the folder type; a
        // category is a folder, so the cast holds.
        static_cast<IXMCFolder&>(*mine).addSubitem(leaf);
        link = store->addLinkToItem(*leaf);
        static_cast<IXMCFolder&>(*other).addSubitem(link);
        store->addToRecent(leaf);
        store->addToFavorites(leaf);
        // The items were added through the store and not through the window, so the controller is
        // told to update before a test looks at it.
        controller->update();
    }
    // The picture and its link are still in the catalog, in their categories.
    void expectUsersPictureKept(const char* label) const
    {
        // Shared pointers are compared, so this has to be the very same object and not another
        // with the same id. The two lists below also demand that each category holds exactly this
        // one child.
        EXPECT_EQ(store->itemForIdNoLoad(leaf->uniqueId()), leaf) << label;
        EXPECT_EQ(store->itemForIdNoLoad(link->uniqueId()), link) << label;
        EXPECT_EQ(store->itemsForParent(mine.get()), QList {leaf}) << label;
        EXPECT_EQ(store->itemsForParent(other.get()), QList {link}) << label;
        EXPECT_TRUE(QFileInfo::exists(leaf->filePath())) << label;
    }

    // Filled by makeUsersPicture and null until a test calls it.
    std::shared_ptr<IXMCItem> mine, other, leaf, link;
};

TEST_F(X11CatalogWindowTest, ARightClickOnAPictureInRecentOrFavoritesRemovesItFromThatListOnly)
{
    makeUsersPicture();
    // The leaf is in both lists from the start. In Recent the entry for adding it to Favorites is
    // therefore expected in parentheses, that is, disabled, and in Favorites it is expected to be
    // absent.
    struct Case {
        IXMCSmartFolder* list;
        IXMCSmartFolder* otherList;
        const char* menu;
        const char* entry;
    } cases[] = {
        {store->recentFolder(), store->favoritesFolder(), "Copy, (Add to Favorites), Remove from Recent",
         "Remove from Recent"},
        {store->favoritesFolder(), store->recentFolder(), "Copy, Remove from Favorites", "Remove from Favorites"},
    };
    for (const Case& c : cases) {
        const QString label = c.list->name();
        click(inOutline(*c.list));
        // The grid has to show this list before the leaf's place in it is asked for.
        ASSERT_TRUE(waitFor([&] { return controller->firstActiveCategory().get() == c.list; })) << qPrintable(label);
        click(inGrid(*leaf), 3);
        QMenu* menu = openMenu();
        EXPECT_EQ(entriesOf(menu), QLatin1String(c.menu)) << qPrintable(label);
        // Going on, instead of ending the test, still gives the other list its turn.
        if (!menu) continue;
        chooseEntry(menu, QLatin1String(c.entry));
        closeMenu();
        EXPECT_TRUE(waitFor([&] { return !c.list->contains(*leaf); })) << qPrintable(label);
        EXPECT_TRUE(c.otherList->contains(*leaf)) << qPrintable(label);
        // The leaf was the list's sole item, so nothing may be left in the grid.
        EXPECT_TRUE(shown().isEmpty()) << qPrintable(label);
        expectUsersPictureKept(qPrintable(label));
        // Puts the leaf back, so the next case again starts with it in both lists.
        store->addToRecent(leaf);
        store->addToFavorites(leaf);
    }
}

TEST_F(X11CatalogWindowTest, ARightClickOnAShippedCategoryOffersPasteAndAddFile)
{
    // Fern on the clipboard, from its own category.
    choose(item("PLANTS"));
    selectInGrid("Fern");
    controller->perform(IXMCMediaController::Action::Copy, item("FERN"));
    const QString file = path(QStringLiteral("files/shell.png"));
    writePicture(file, QSize(16, 16));
    // The answer is queued before any menu is opened, because the panel that "Add File..." runs
    // takes it at once. The first case, Paste, leaves it alone.
    dialogs.openPanelAnswers.push_back(QStringList {file});

    // The cases build on each other and must keep their order: Paste makes three pictures four,
    // and the added file makes them five.
    struct Case {
        const char* entry;
        QStringList after;
    } cases[] = {
        {"Paste", {"Cat", "Dog", "Cow", "Fern"}},
        {"Add File...", {"Cat", "Dog", "Cow", "Fern", "shell.png"}},
    };
    for (const Case& c : cases) {
        click(inOutline(*item("ANIMALS")), 3);
        EXPECT_EQ(controller->firstActiveCategory(), item("ANIMALS")) << "the right click chooses the row";
        QMenu* menu = openMenu();
        EXPECT_EQ(entriesOf(menu), QStringLiteral("Add File..., Paste")) << c.entry;
        if (!menu) continue;
        chooseEntry(menu, QLatin1String(c.entry));
        closeMenu();
        // The result is not used, because the comparison that follows fails on a timeout as well
        // and prints both lists.
        waitFor([&] { return shown() == c.after; });
        EXPECT_EQ(shown(), c.after) << c.entry;
    }
    // The three shipped pictures hold places 0 to 2, so what was pasted stands at 3. It has to be
    // a link before the cast below is allowed.
    const auto fern = controller->gallery().itemAtIndex(3);
    ASSERT_TRUE(fern && fern->isLink());
    EXPECT_EQ(static_cast<IXMCLink&>(*fern).representedItem(), item("FERN"));
    EXPECT_EQ(store->itemsForParent(item("PLANTS").get()), (QList {item("FERN"), item("MOSS")})) << "Fern stays";
    // The smart folders have no menu.
    click(inOutline(*store->recentFolder()), 3);
    // A menu shows as the click is handled.
    EXPECT_FALSE(QApplication::activePopupWidget());
    closeMenu();
}

TEST_F(X11CatalogWindowTest, APictureOrAFileDroppedOnAShippedCategoryIsLinkedThere)
{
    const QString file = path(QStringLiteral("files/shell.png"));
    writePicture(file, QSize(16, 16));
    FileDragSource files(file);
    // The catalog window starts at x = 40 and is 700 wide, so it ends near 740; at 760 this window
    // stands beside it and covers none of its rows.
    files.move(760, 40);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files, TestPatience::Milliseconds));

    // Cow has to be in the grid to be dragged from there, so Animals is shown while Plants, the
    // target, is just a row in the outline.
    choose(item("ANIMALS"));
    IXX11::deliver();
    drag(inGrid(*item("COW")), inOutline(*item("PLANTS")));
    drag(files.mapToGlobal(files.rect().center()), inOutline(*item("PLANTS")));

    // Each drop is handled as its release arrives.
    waitFor([this] { return store->itemsForParent(item("PLANTS").get()).size() == 4; });
    // Plants is shown after both drops are in the store, two shipped pictures and two links making
    // the four waited for.
    choose(item("PLANTS"));
    EXPECT_EQ(shown(), (QStringList {"Fern", "Moss", "Cow", "shell.png"}));
    const auto cow = controller->gallery().itemAtIndex(2);
    ASSERT_TRUE(cow && cow->isLink()) << "a link, not the item moved";
    EXPECT_EQ(static_cast<IXMCLink&>(*cow).representedItem(), item("COW"));
    EXPECT_EQ(store->itemsForParent(item("ANIMALS").get()), (QList {item("CAT"), item("DOG"), item("COW")}));
    const auto shell = controller->gallery().itemAtIndex(3);
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->isUserItem());
    // The item refers to the file where it lies, not to a copy of it.
    EXPECT_EQ(shell->filePath(), file);
}

// Out of a file manager, another process, the pointer crosses Favorites, which takes no files,
// on its way to the category that takes it.
TEST_F(X11CatalogWindowTest, AFileFromAFileManagerCrossingFavoritesIsLinkedInTheCategoryBelowThePointer)
{
    // The text says what is needed and not there, and is empty when the drag can be made.
    if (const QString missing = IXX11::missingFileDragSource(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString file = path(QStringLiteral("files/notes.txt"));
    QDir().mkpath(QFileInfo(file).path());
    QFile text(file);
    // "Seeds" and the line end are 6 bytes, so a short write fails here and not later as a
    // puzzling drop.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("Seeds\n") == 6);
    // Closing writes out what is buffered, so the file is complete before another process offers
    // it.
    text.close();
    choose(item("ANIMALS"));
    IXX11::deliver();
    const QWidget* window = controller->window();
    // Placed 40 to the right of the window's top right corner and 100 down, so it covers neither
    // of the rows that the pointer has to reach.
    IXX11::FileDrag source({file}, window->geometry().topRight() + QPoint(40, 100));
    ASSERT_TRUE(source.shown()) << "the file manager's window did not show";

    // Both places are worked out before the drag begins, since the whole route is handed over in
    // one call.
    const QPoint favorites = inOutline(*store->favoritesFolder());
    const QPoint plants = inOutline(*item("PLANTS"));
    bool heard = false;
    // The callback gets the index of the point reached: 0 is Favorites and 1 is Plants. Acceptance
    // is awaited at Plants alone, since Favorites takes no files and waiting there would be for
    // nothing.
    ASSERT_TRUE(source.dropThrough({favorites, plants}, [&](size_t at) {
        if (at == 1) heard = source.waitForAcceptance();
    })) << "the drag did not reach the catalog";
    EXPECT_TRUE(heard) << "last answer: " << qPrintable(source.answered());
    EXPECT_TRUE(source.outcome().startsWith(QStringLiteral("dropped "))) << qPrintable(source.outcome());

    // Two shipped pictures and the new file make three.
    waitFor([this] { return store->itemsForParent(item("PLANTS").get()).size() == 3; });
    choose(item("PLANTS"));
    EXPECT_EQ(shown(), (QStringList {"Fern", "Moss", "notes.txt"}));
    const auto notes = controller->gallery().itemAtIndex(2);
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->filePath(), file);
    EXPECT_FALSE(store->favoritesFolder()->contains(*notes)) << "Favorites took nothing";
}

TEST_F(X11CatalogWindowTest, DeleteAndCutInRecentOrFavoritesTakeThePictureOutOfThatListOnly)
{
    makeUsersPicture();
    // Each list is tried with each key, four cases in all, and the loop restores both lists after
    // every one.
    struct Case {
        IXMCSmartFolder* list;
        IXMCSmartFolder* otherList;
        const char* keys;
    } cases[] = {
        {store->recentFolder(), store->favoritesFolder(), "Delete"},
        {store->recentFolder(), store->favoritesFolder(), "ctrl+x"},
        {store->favoritesFolder(), store->recentFolder(), "Delete"},
        {store->favoritesFolder(), store->recentFolder(), "ctrl+x"},
    };
    for (const Case& c : cases) {
        const QString label = c.list->name() + QStringLiteral(" ") + QLatin1String(c.keys);
        // Both cuts put the same id on the clipboard, so without this the second could pass on
        // what the first left there.
        QGuiApplication::clipboard()->clear();
        click(inOutline(*c.list));
        // The click selects the leaf, which the key then acts on.
        click(inGrid(*leaf));
        key(c.keys);
        EXPECT_TRUE(waitFor([&] { return !c.list->contains(*leaf); })) << qPrintable(label);
        EXPECT_TRUE(c.otherList->contains(*leaf)) << qPrintable(label);
        expectUsersPictureKept(qPrintable(label));
        // Cutting also has to put the leaf's id on the clipboard; for Delete the clipboard is not
        // checked.
        if (QLatin1String(c.keys) == QLatin1String("ctrl+x"))
            EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(IXPasteboard::CatalogItemType),
                      leaf->uniqueId().toUtf8())
                << qPrintable(label);
        store->addToRecent(leaf);
        store->addToFavorites(leaf);
    }
    // In the user's own category Delete still removes the picture from the catalog.
    click(inOutline(*mine));
    click(inGrid(*leaf));
    key("Delete");
    // The fixture still holds the leaf, so its id can be read after the catalog has let go of it.
    EXPECT_TRUE(waitFor([this] { return !store->itemForIdNoLoad(leaf->uniqueId()); }));
    EXPECT_FALSE(store->recentFolder()->contains(*leaf));
    EXPECT_TRUE(store->itemForIdNoLoad(mine->uniqueId())) << "the picture went, not its category";
}

// New Category from the user area's menu opens the new row's name: the letters typed through
// the X server replace "untitled" and Return keeps them; Escape keeps "untitled".
TEST_F(X11CatalogWindowTest, TheNameTypedAfterNewCategoryNamesIt)
{
    IXMCOutlineView* outline = controller->outlineView();
    const struct {
        const char* typed;
        const char* end;
        const char* name;
    } cases[] = {{"Trips", "Return", "Trips"}, {"Gone", "Escape", "untitled"}};
    for (const auto& c : cases) {
        // Counted anew for each case, because the category made by the first stays: 0 before
        // "Trips", 1 before "Gone".
        const auto before = store->itemsForParent(userArea().get()).size();
        click(inOutline(*userArea()), 3);
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu) << c.typed;
        chooseEntry(menu, QStringLiteral("New Category"));
        ASSERT_TRUE(waitFor([&] { return store->itemsForParent(userArea().get()).size() == before + 1; })) << c.typed;
        const auto made = store->itemsForParent(userArea().get()).last();
        EXPECT_EQ(controller->firstActiveCategory(), made) << c.typed;
        // The editor is a widget inside the outline, so focus on a descendant, and not on the
        // outline itself, shows that it is open. Letters sent earlier would go to the outline
        // instead of the name.
        const bool typing = waitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus != outline && outline->isAncestorOf(focus);
        });
        ASSERT_TRUE(typing) << c.typed << ": the name is not open for typing";
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QLatin1String(c.typed)});
        key(c.end);
        // Focus returning to the outline shows that the editor has closed, so the name is read
        // after Return or Escape has taken effect.
        EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == outline; })) << c.typed << ": the editor stays";
        EXPECT_EQ(made->name(), QLatin1String(c.name)) << c.typed;
    }
}

// A menu open over the window takes Escape: the menu closes and the search typed stays; the
// next Escape clears the search, as Escape does anywhere in the window.
TEST_F(X11CatalogWindowTest, EscapeWithAMenuOpenClosesTheMenuAloneAndTheNextClearsTheSearch)
{
    QLineEdit* search = controller->searchField();
    // The place is a function because it is not known yet: the first picture found exists only
    // once the search has run, so each case works out its point just before the right click.
    const struct {
        const char* label;
        std::function<QPoint()> at;
    } cases[] = {
        {"a picture found", [this] { return inGrid(*controller->gallery().itemAtIndex(0)); }},
        {"a shipped category", [this] { return inOutline(*item("ANIMALS")); }},
    };
    for (const auto& c : cases) {
        IXX11::click(search);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("fern")});
        // The text alone is not enough, since the results come later; the search must have ended
        // and Fern must be shown before a picture can be clicked.
        ASSERT_TRUE(waitFor([&] {
            return search->text() == QLatin1String("fern") && !controller->isSearching()
                && shown().contains(QStringLiteral("Fern"));
        })) << c.label
            << ": nothing found";
        click(c.at(), 3);
        QMenu* menu = openMenu();
        ASSERT_TRUE(menu) << c.label;

        key("Escape");
        // The menu has to be gone before the second Escape is sent, or that key could go to the
        // menu as well.
        ASSERT_TRUE(waitFor([] { return !QApplication::activePopupWidget(); })) << c.label << ": the menu stays";
        IXX11::deliver();
        EXPECT_EQ(search->text(), QStringLiteral("fern")) << c.label;

        // With no menu open the key reaches the window. It also leaves the field empty, so the
        // next case can type "fern" afresh.
        key("Escape");
        EXPECT_TRUE(waitFor([search] { return search->text().isEmpty(); })) << c.label;
    }
}

}  // namespace
