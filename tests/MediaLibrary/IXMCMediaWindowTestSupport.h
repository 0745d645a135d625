/*
 * Builds a small catalog on disk for each test, opens the controller's window on it, and gives
 * tests short ways to act on that window and read back what it shows. SetUp writes the root list,
 * then a package whose sections hang under it, and then creates the store and the controller that
 * works on it; TearDown lets go of them in the opposite order. Tests fetch items by the ids
 * written here, such as "CAT" or "USERAREA", choose categories through the controller and compare
 * the names in the gallery. Some results come only as events are handled, so waitFor keeps the
 * event loop turning until a condition holds.
 */
#pragma once

// The catalog window over a fixture catalog, offscreen: the three smart folders, "Clip Art"
// with the package categories "Animals" (Cat, Dog, Cow) and "Plants" (Fern, Moss), and an
// empty "User Area"; private settings; dialogs answered by the test.

#include "DocumentViews/IXPasteboard.h"
#include "DocumentWindow/IXShellTestSupport.h"
#include "DocumentWindow/IXWindowTestHelpers.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaCatalog/IXMCTestSupport.h"
#include "MediaLibrary/IXMCConnectFolderOptions.h"
#include "MediaLibrary/IXMCGallerySource.h"
#include "MediaLibrary/IXMCMediaController.h"
#include "MediaLibrary/IXMCOutlineModel.h"
#include "MediaLibrary/IXMCOutlineView.h"
#include "MediaLibrary/IXMCPictureGalleryView.h"
#include "TestSupport/TestPatience.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QTest>
#include <QUrl>

// The test dialogs, which also set the connect-folder options as a user would.
class CatalogDialogs : public FakeDialogs {
public:
    // Called for each open panel that carries the connect-folder accessory; while it is empty the
    // options stay as the panel brought them.
    std::function<void(IXMCConnectFolderOptions&)> setOptions;
    std::optional<QStringList> runOpenPanel(const OpenPanel& panel, QWidget* window) override
    {
        // The cast gives null for a panel without an accessory or with another kind, and such a
        // panel goes straight to the base class. The options are changed before the answer is
        // returned, so the code that opened the panel finds both when it goes on.
        if (auto* options = qobject_cast<IXMCConnectFolderOptions*>(panel.accessory); options && setOptions)
            setOptions(*options);
        return FakeDialogs::runOpenPanel(panel, window);
    }
};

class MediaWindowTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        // The variable reaches code that asks for the XDG configuration folder, and setPath moves
        // user settings opened in the ini format. setPath has no effect on QSettings objects that
        // already exist, so both come before the store and the controller are made.
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("config")));
        writeRootWithUserArea();
        // The file name comes from the item's name, "Cat" giving "Cat.png", so each picture made
        // here also needs its file in the list at the end of writePackage.
        const auto picture = [](const char* name, const char* keywords, int order, const char* parent) {
            return entry(QStringLiteral("Image"),
                         {{QStringLiteral("Name"), QLatin1String(name)},
                          {QStringLiteral("Keywords"), QLatin1String(keywords)},
                          {QStringLiteral("Order"), order},
                          {QStringLiteral("FileName"), QLatin1String(name) + QStringLiteral(".png")}},
                         QLatin1String(parent));
        };
        // The keys are the ids that tests pass to item(), and the last argument of each entry is
        // its parent's id: "CLIPART" stands in the root list, "ANIMALS" and "PLANTS" in this
        // package. A QVariantMap sorts by key, which would put COW before DOG; the Order numbers,
        // starting at 0 in each section, ask for Cat, Dog, Cow.
        writePackage(QStringLiteral("shipped"), QStringLiteral("Nature"),
                     {{QStringLiteral("ANIMALS"),
                       entry(QStringLiteral("Section"), {{QStringLiteral("Name"), QStringLiteral("Animals")}},
                             QStringLiteral("CLIPART"))},
                      {QStringLiteral("PLANTS"),
                       entry(QStringLiteral("Section"), {{QStringLiteral("Name"), QStringLiteral("Plants")}},
                             QStringLiteral("CLIPART"))},
                      {QStringLiteral("CAT"), picture("Cat", "pet whiskers", 0, "ANIMALS")},
                      {QStringLiteral("DOG"), picture("Dog", "pet", 1, "ANIMALS")},
                      {QStringLiteral("COW"), picture("Cow", "farm", 2, "ANIMALS")},
                      {QStringLiteral("FERN"), picture("Fern", "green", 0, "PLANTS")},
                      {QStringLiteral("MOSS"), picture("Moss", "green", 1, "PLANTS")}},
                     {},
                     {QStringLiteral("Cat.png"), QStringLiteral("Dog.png"), QStringLiteral("Cow.png"),
                      QStringLiteral("Fern.png"), QStringLiteral("Moss.png")});
        store = makeStore();
        controller = std::make_unique<IXMCMediaController>(*store);
        controller->window()->resize(700, 480);
        controller->showWindow();
        // Tests work with rows and pictures on the screen, so the window has to be exposed first.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window(), TestPatience::Milliseconds));
    }
    void TearDown() override
    {
        // The controller was built on a reference to the store and therefore goes first. This also
        // runs after a derived SetUp has skipped the test, when both pointers are still null and
        // reset does nothing.
        controller.reset();
        store.reset();
        // The clipboard belongs to the whole process, so what one test copied would otherwise
        // still be there for the next.
        QGuiApplication::clipboard()->clear();
    }

    void writeRootWithUserArea() const
    {
        QVariantMap items;
        // The id is the name in capitals with "-ID" added, so "Recent" becomes "RECENT-ID". The
        // ordering loop and "Default Roots" below spell out the same ids and must change with it.
        for (const char* name : {"Recent", "Favorites", "Search"})
            items.insert(QString::fromLatin1(name).toUpper() + QStringLiteral("-ID"),
                         entry(QStringLiteral("SmartSection"), {{QStringLiteral("Name"), QLatin1String(name)}}));
        items.insert(QStringLiteral("CLIPART"),
                     entry(QStringLiteral("Section"), {{QStringLiteral("Name"), QStringLiteral("Clip Art")}}));
        QVariantMap user = entry(QStringLiteral("Section"),
                                 {{QStringLiteral("Name"), QStringLiteral("User Area")},
                                  {QStringLiteral("Icon"), QStringLiteral("mmcatalog_userarea")}});
        // The flag stands on the entry itself, beside "Attributes", not among them.
        user.insert(QStringLiteral("UserItem"), true);
        items.insert(QStringLiteral("USERAREA"), user);
        // Shown in this order.
        int order = 0;
        for (const char* id : {"RECENT-ID", "FAVORITES-ID", "SEARCH-ID", "CLIPART", "USERAREA"}) {
            // toMap returns copies, so the changed attributes go back into the root and the root
            // back into the items; without either step the number would be lost. Recent gets 0,
            // Favorites 1, Search 2, Clip Art 3 and User Area 4.
            QVariantMap root = items.value(QLatin1String(id)).toMap();
            QVariantMap attributes = root.value(QStringLiteral("Attributes")).toMap();
            attributes.insert(QStringLiteral("Order"), order++);
            root.insert(QStringLiteral("Attributes"), attributes);
            items.insert(QLatin1String(id), root);
        }
        writePlist(path(QStringLiteral("shipped/ixmcroot.plist")),
                   QVariantMap {{QStringLiteral("Root Items"), items},
                                {QStringLiteral("Default Roots"),
                                 QVariantMap {{QStringLiteral("RECENT"), QStringLiteral("RECENT-ID")},
                                              {QStringLiteral("FAVORITES"), QStringLiteral("FAVORITES-ID")},
                                              {QStringLiteral("SEARCH"), QStringLiteral("SEARCH-ID")}}}});
    }

    std::shared_ptr<IXMCItem> item(const char* id) const { return store->catalogItemForId(QLatin1String(id)); }
    std::shared_ptr<IXMCItem> userArea() const { return item("USERAREA"); }

    // A new user category under the user area, chosen in the outline and named as a user
    // names it: typed over "untitled" in the row's editor that New Category opens, then Return.
    std::shared_ptr<IXMCItem> userCategory(const QString& name = QStringLiteral("Mine"))
    {
        controller->selectCategory(userArea().get());
        controller->perform(IXMCMediaController::Action::CreateCategory, userArea());
        // The command leaves the new category chosen in place of the user area, which is how it is
        // found here.
        const auto category = controller->firstActiveCategory();
        QWidget* editor
            = controller->outlineView()->indexWidget(controller->outlineModel().indexForItem(category.get()));
        EXPECT_TRUE(editor) << "New Category opens no editor for the name";
        if (!editor) {
            // The failure is already recorded. Naming the category directly lets the test go on
            // with the name it expects, and a fatal check is not possible in a function that
            // returns a value.
            category->setName(name);
            return category;
        }
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The outline takes the name on its next turn.
        EXPECT_TRUE(waitFor([&] { return category->name() == name; })) << qPrintable(category->name());
        return category;
    }

    void choose(const std::shared_ptr<IXMCItem>& category) { controller->selectCategory(category.get()); }
    // The names come in the gallery's order, so comparing them with a list also checks the order.
    QStringList shown() const { return names(controller->gallery().items()); }
    // A name that is not shown selects nothing and reports nothing, so the item's category has to
    // be chosen first.
    void selectInGrid(const char* name)
    {
        for (int index = 0; index < controller->gallery().count(); ++index)
            if (controller->gallery().itemAtIndex(index)->name() == QLatin1String(name))
                controller->mediaView()->selectItemAtIndex(index);
    }

    // Each entry of the menu as "Title" or "(Title)" when disabled; "none" without a menu.
    static QString entriesOf(const QMenu* menu)
    {
        if (!menu) return QStringLiteral("none");
        QStringList list;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                list += action->isEnabled() ? action->text() : QStringLiteral("(%1)").arg(action->text());
        return list.join(QStringLiteral(", "));
    }
    // The same for a menu the caller owns, which goes.
    static QString entries(QMenu* menu)
    {
        // The text is built before the owner deletes the menu on return; a null menu gives "none".
        const std::unique_ptr<QMenu> owned(menu);
        return entriesOf(menu);
    }

    // The caller owns the result until it hands it on, for example to the clipboard. The id is
    // stored as UTF-8 bytes.
    static QMimeData* catalogData(const QString& id)
    {
        auto* data = new QMimeData;
        data->setData(IXPasteboard::CatalogItemType, id.toUtf8());
        return data;
    }
    static QMimeData* fileData(const QStringList& files)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files) urls += QUrl::fromLocalFile(file);
        data->setUrls(urls);
        return data;
    }

    // Lets queued results arrive until the condition holds (at most the time, by default the
    // tests' patience).
    template <typename Condition> static bool waitFor(Condition done, int milliseconds = TestPatience::Milliseconds)
    {
        // The condition is tried before any event is handled, so one that already holds returns at
        // once, even with a time of 0.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asked once more, so a condition that came true in the last turn counts although the time
        // is up.
        return done();
    }

    CatalogDialogs dialogs;
    // Members are destroyed in reverse order, so declared this way the controller goes before its
    // store even without TearDown.
    std::unique_ptr<IXMCStorage> store;
    std::unique_ptr<IXMCMediaController> controller;
};
