// The template store (packs and the user's folder, categories and their order, previews,
// rescanning), the chooser (new untitled documents from templates, replacing the untouched
// default document) and the shipped packs.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Dialogs/IXWidgetDialogs.h"
#include "DocumentWindow/Templates/IXTemplateController.h"
#include "DocumentWindow/Templates/IXTemplateFolder.h"
#include "DocumentWindow/Templates/IXTemplateItem.h"
#include "DocumentWindow/Templates/IXTemplateStorage.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXShellTestSupport.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXMapCellFactory.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/XML/PLPropertyList.h"
#include "TestSupport/IXSavedRenders.h"

#include <QBuffer>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// The name a new map should carry: the account's full name (the comment field's first part),
// else its login name.
QString accountFullName()
{
    // getpwuid returns null when the user id has no account entry, and the USER variable then
    // stands in.
    const passwd* entry = getpwuid(getuid());
    if (!entry) return qEnvironmentVariable("USER");
    // The comment field is a comma-separated list. A value like "Ada Example,Room 4,555" gives
    // "Ada Example", while an empty or null field gives an empty string, and the login name is
    // returned instead.
    const QString fullName = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "").section(',', 0, 0).trimmed();
    return fullName.isEmpty() ? QString::fromLocal8Bit(entry->pw_name) : fullName;
}

// Maps made by mapWithRoot have one root branch named after their template, so this list tells
// which template a document came from.
QStringList rootTitles(const IXDocument* document)
{
    QStringList titles;
    for (const auto& node : document->documentNode()->rootBranches()) titles += node->title();
    return titles;
}

// Separators are written as "--" so that one comparison checks their places as well as the titles.
// A position in this list is also the index into categories() and the row in the chooser's
// category table.
QStringList categoryTitles(const IXTemplateStorage& storage)
{
    QStringList titles;
    for (const auto& folder : storage.categories())
        titles += folder->isSeparator() ? QStringLiteral("--") : folder->title();
    return titles;
}

// Order and repeats are kept, so comparing with the expected list also catches an item that is
// listed twice.
QStringList itemTitles(const QList<IXTemplateItem*>& items)
{
    QStringList titles;
    for (const IXTemplateItem* item : items) titles += item->title();
    return titles;
}

// Packs and a user folder in the test's folder; each template is a map whose one root
// branch carries its name.
class TemplatesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The factory is installed by pointer and belongs to the fixture, so TearDown has to clear
        // it before the fixture is destroyed.
        IXLayoutCellFactory::install(&m_cells);
        IXWindowController::installAsShellControllers();
        resources = filePath(QStringLiteral("resources"));
        userFolder = filePath(QStringLiteral("user"));
        // The preference is set before a test makes its storage. The folder may not exist yet, as
        // write() creates it on the first file.
        IXPreferences::setValue(IXTemplateStorage::UserTemplatesFolderKey, userFolder);
    }
    // Documents are removed first, while both factories are still installed, and only then are the
    // factories withdrawn.
    void TearDown() override
    {
        for (IXDocument* document : IXDocumentController::shared().documents())
            IXDocumentController::shared().removeDocument(document);
        IXDocument::setWindowControllerFactory({});
        IXLayoutCellFactory::install(nullptr);
        // Lets work that is still queued run while the fixture and its cell factory are alive.
        spin(10);
    }

    // Builds a map in memory and returns its package bytes: one root branch with the title, and
    // one child named "<title> detail". A thumbnail is stored as a package part before zipping, so
    // it is included in the bytes. If zipping fails the result is empty, and the failure shows
    // later, when the template is read.
    static QByteArray mapWithRoot(const QString& title, const QByteArray& thumbnail = {})
    {
        auto document = std::make_shared<IXDocumentNode>();
        auto root = std::make_shared<IXBranchNode>();
        document->addRootBranch(root);
        root->setTitle(title);
        auto sub = std::make_shared<IXBranchNode>();
        root->insertBranch(sub, -1);
        sub->setTitle(title + QStringLiteral(" detail"));
        if (!thumbnail.isEmpty()) document->packageParts().setData(thumbnail, QStringLiteral("thumbnail"));
        return document->zipData().value_or(QByteArray());
    }

    // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper: the
    // test is marked as failed but carries on. The file is closed when the function returns, so a
    // store loaded afterwards sees all the data.
    static void write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // A pack: templates key -> (file, title), categories key -> (title, template keys).
    void writePack(const QString& name, const QList<std::tuple<QString, QString, QString>>& templates,
                   const QList<std::tuple<QString, QString, QStringList>>& categories, const QStringList& missing = {})
    {
        // These maps sort by key and case-sensitively, so the order in which a caller lists
        // templates or categories is not kept. The order a test expects of the categories must
        // come from their keys.
        QVariantMap items, folders;
        for (const auto& [key, file, title] : templates) {
            items.insert(key,
                         QVariantMap {{QStringLiteral("FileName"), file},
                                      {QStringLiteral("Name"), title},
                                      {QStringLiteral("Description"), title + QStringLiteral(" text")}});
            // A key in missing is entered in the property list but gets no file. For "escape" this
            // matters twice: its path leads to the other pack's Blank.ixd, and writing it would
            // replace that map with one titled "Escape".
            if (!missing.contains(key))
                write(resources + QLatin1Char('/') + name + QLatin1Char('/') + file, mapWithRoot(title));
        }
        // Categories refer to templates by key, not by file or title, so one template can stand in
        // several categories.
        for (const auto& [key, title, keys] : categories)
            folders.insert(
                key, QVariantMap {{QStringLiteral("Name"), title}, {QStringLiteral("Templates"), QVariant(keys)}});
        write(resources + QLatin1Char('/') + name + QStringLiteral("/templates.plist"),
              PLPropertyList::write(
                  QVariantMap {{QStringLiteral("Templates"), items}, {QStringLiteral("Categories"), folders}}));
    }

    // With these packs the category rows are 0 All, 1 separator, 2 Blank Maps, 3 separator, 4
    // Home, 5 Work and 6 Misc. The tests below use these row numbers directly, so a category added
    // here shifts them.
    void writeFixturePacks()
    {
        writePack(QStringLiteral("Default.pack"),
                  {{QStringLiteral("blank"), QStringLiteral("Blank.ixd"), QStringLiteral("Blank")}},
                  {{QStringLiteral("Blank"), QStringLiteral("Blank Maps"), {QStringLiteral("blank")}}});
        // "w2" is in both Work and Misc, and "h1" in both Home and Misc, which lets the tests
        // check that repeats are dropped. By plain character order "C-misc" would come before
        // "a-home", so the expected order also proves that case is ignored.
        writePack(QStringLiteral("Templates.pack"),
                  {{QStringLiteral("w1"), QStringLiteral("Meeting.ixd"), QStringLiteral("Meeting")},
                   {QStringLiteral("w2"), QStringLiteral("Plan.ixd"), QStringLiteral("Plan")},
                   {QStringLiteral("h1"), QStringLiteral("Week.ixd"), QStringLiteral("Week")},
                   {QStringLiteral("gone"), QStringLiteral("Gone.ixd"), QStringLiteral("Gone")},
                   // A file outside the pack is no template of it, though it exists.
                   {QStringLiteral("escape"), QStringLiteral("../Default.pack/Blank.ixd"), QStringLiteral("Escape")}},
                  // Sorted by key ignoring case: a-home, b-Work, C-misc.
                  {{QStringLiteral("b-Work"), QStringLiteral("Work"), {QStringLiteral("w1"), QStringLiteral("w2")}},
                   {QStringLiteral("C-misc"),
                    QStringLiteral("Misc"),
                    {QStringLiteral("gone"), QStringLiteral("w2"), QStringLiteral("escape"), QStringLiteral("h1")}},
                   {QStringLiteral("a-home"), QStringLiteral("Home"), {QStringLiteral("h1")}}},
                  {QStringLiteral("gone"), QStringLiteral("escape")});
    }

    // Handed to the store as its root; the packs are folders directly below it.
    QString resources;
    QString userFolder;

private:
    // Has to live as long as it is installed, which is why it is a member and not a local of
    // SetUp.
    IXMapCellFactory m_cells;
};

TEST_F(TemplatesTest, TheStoreReadsPacksAndTheUserFolderIntoOrderedCategories)
{
    writeFixturePacks();
    write(userFolder + QStringLiteral("/Mine.ixd"), mapWithRoot(QStringLiteral("Mine")));
    // The upper-case extension must be recognised too. The content is no map, so listing the item
    // as "old" shows that the title comes from the file name and that loading does not need to
    // open the file.
    write(userFolder + QStringLiteral("/old.IXP"), QByteArray("not read until chosen"));
    write(userFolder + QStringLiteral("/notes.txt"), QByteArray("no template"));
    // A folder with a template's extension must not be listed as a template.
    QDir().mkpath(userFolder + QStringLiteral("/folder.ixd"));

    IXTemplateStorage storage(resources);
    storage.load();
    EXPECT_EQ(categoryTitles(storage),
              (QStringList {"All", "--", "Blank Maps", "--", "Home", "Work", "Misc", "--", "User templates"}));
    // The indexes below count separators, so 6 is Misc and 8 the user's category. "All" follows
    // the category order: Blank, then Week from Home, then Meeting and Plan from Work. Misc adds
    // nothing new, and the user's files come last.
    const auto categories = storage.categories();
    // Every template once under "All", the missing one nowhere.
    EXPECT_EQ(itemTitles(categories[0]->items()), (QStringList {"Blank", "Week", "Meeting", "Plan", "Mine", "old"}));
    // Misc lists gone, w2, escape and h1. The first and third are dropped, and the remaining two
    // keep the order of the list, not that of the file names or titles.
    EXPECT_EQ(itemTitles(categories[6]->items()), (QStringList {"Plan", "Week"}));
    // The result follows category order, not the order of the indexes asked for: 4 gives Week, 5
    // gives Meeting and Plan, and 6 only repeats. Taken as given, the indexes would yield Plan,
    // Week, Meeting. Index 99 is out of range and is ignored.
    EXPECT_EQ(itemTitles(storage.itemsForCategoryIndexes({6, 4, 99, 5})), (QStringList {"Week", "Meeting", "Plan"}));
    EXPECT_EQ(storage.defaultTemplateItem()->title(), QStringLiteral("Blank"));
    EXPECT_EQ(storage.defaultTemplateItem()->filePath(), resources + QStringLiteral("/Default.pack/Blank.ixd"));
    // writePack does not write this attribute, so the store must add it when it reads the pack.
    EXPECT_EQ(storage.defaultTemplateItem()->attribute(QStringLiteral("AbsolutePath")).toString(),
              storage.defaultTemplateItem()->filePath());
    EXPECT_EQ(storage.defaultTemplateItem()->attribute(QStringLiteral("Description")).toString(),
              QStringLiteral("Blank text"));
    IXTemplateItem* mine = storage.itemAtPath(userFolder + QStringLiteral("/Mine.ixd"));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->isUserItem());
    // A user's template has no property list entry, so this attribute has to come from the file
    // itself.
    EXPECT_EQ(mine->attribute(QStringLiteral("FileName")).toString(), QStringLiteral("Mine.ixd"));
    EXPECT_TRUE(categories[8]->isDynamic());
    EXPECT_FALSE(categories[6]->isDynamic());

    // An empty user folder gives no user category; without packs only "All" remains.
    QFile::remove(userFolder + QStringLiteral("/Mine.ixd"));
    QFile::remove(userFolder + QStringLiteral("/old.IXP"));
    // Loading again must replace the earlier categories and not add to them. The text file and the
    // folder are still in the user folder, yet neither is enough to bring the user category or its
    // separator back.
    storage.load();
    EXPECT_EQ(categoryTitles(storage), (QStringList {"All", "--", "Blank Maps", "--", "Home", "Work", "Misc"}));
    IXTemplateStorage none(filePath(QStringLiteral("nothing")));
    none.load();
    EXPECT_EQ(categoryTitles(none), (QStringList {"All", "--"}));
    // A null default is a valid state that callers must handle; the chooser test further down
    // opens a document from such a store.
    EXPECT_EQ(none.defaultTemplateItem(), nullptr);
}

TEST_F(TemplatesTest, TheUserCategoryIsRescannedAfterASaveAsTemplate)
{
    writeFixturePacks();
    write(userFolder + QStringLiteral("/First.ixd"), mapWithRoot(QStringLiteral("First")));
    IXTemplateStorage storage(resources);
    storage.load();
    // Makes this store the one that saving as a template notifies. It is a local object, so it is
    // uninstalled at the end of the test.
    IXTemplateStoring::install(&storage);
    int notices = 0;
    // The observer listens to this store only. Its callback refers to the local counter, so it
    // must be removed before the counter goes out of scope.
    PLNotificationCenter::defaultCenter().addObserver(this, IXTemplateStorage::StateDidChangeNotification, &storage,
                                                      [&notices](const PLNotification&) { ++notices; });

    // Saved as a template: the save panel starts in the user folder, the store rescans.
    std::unique_ptr<IXDocument> document
        = IXDocument::fromData(mapWithRoot(QStringLiteral("Saved")), QStringLiteral("Ideaflux Document"), nullptr);
    ASSERT_TRUE(document);
    // Stands in for the real panels and has to exist before the save, which takes its path from
    // the queued answer.
    FakeDialogs dialogs;
    dialogs.savePanelAnswers = {userFolder + QStringLiteral("/Saved.ixd")};
    ASSERT_TRUE(document->saveDocumentAsTemplate());
    EXPECT_EQ(dialogs.savePanels.value(0).directory, userFolder);
    // One save must give exactly one notice, even though the rescan replaces the category's items.
    EXPECT_EQ(notices, 1);
    const auto user = storage.categories().last();
    EXPECT_EQ(itemTitles(user->items()), (QStringList {"First", "Saved"}));

    QFile::remove(userFolder + QStringLiteral("/First.ixd"));
    // The category fetched earlier is not fetched again: the rescan must change the same folder
    // object in place, so that whoever holds it sees the new items.
    storage.updateDynamicItems();
    EXPECT_EQ(itemTitles(user->items()), QStringList {"Saved"});
    EXPECT_EQ(storage.itemAtPath(userFolder + QStringLiteral("/First.ixd")), nullptr);
    PLNotificationCenter::defaultCenter().removeObserver(this);
    IXTemplateStoring::install(nullptr);
}

// Each file covers one source of a preview: Thumb has a picture inside its package, Pictured a
// picture beside it, Sharp a pair for both resolutions, and Plain none, which leads to the general
// document icon.
TEST_F(TemplatesTest, PreviewsComeFromAPictureBesideThePackageOrItsThumbnail)
{
    // The pictures differ in size so that the size alone tells which source was used. Only the PNG
    // is also checked by colour, since JPEG does not keep colours exactly.
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    red.save(&png, "PNG");
    write(userFolder + QStringLiteral("/Thumb.ixd"), mapWithRoot(QStringLiteral("Thumb"), png.data()));
    write(userFolder + QStringLiteral("/Plain.ixd"), mapWithRoot(QStringLiteral("Plain")));
    write(userFolder + QStringLiteral("/Pictured.ixd"), mapWithRoot(QStringLiteral("Pictured")));
    QImage blue(20, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(userFolder + QStringLiteral("/Pictured.jpg"), "JPEG"));
    QImage sharp(40, 20, QImage::Format_RGB32);
    sharp.fill(Qt::blue);
    ASSERT_TRUE(sharp.save(userFolder + QStringLiteral("/Sharp.jpg"), "JPEG"));
    // Both files hold 40 by 20 pixels. Only the @2x one, read at a pixel ratio of 2, measures 20
    // by 10 in device-independent units, so the check below shows which was taken.
    ASSERT_TRUE(sharp.save(userFolder + QStringLiteral("/Sharp@2x.jpg"), "JPEG"));
    write(userFolder + QStringLiteral("/Sharp.ixd"), mapWithRoot(QStringLiteral("Sharp")));

    IXTemplateStorage storage(resources);
    storage.load();
    const QImage thumbnail = storage.previewImageForPath(userFolder + QStringLiteral("/Thumb.ixd"));
    EXPECT_EQ(thumbnail.size(), QSize(8, 6));
    EXPECT_EQ(thumbnail.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(storage.previewImageForPath(userFolder + QStringLiteral("/Pictured.ixd")).size(), QSize(20, 10));
    const QImage twice = storage.previewImageForPath(userFolder + QStringLiteral("/Sharp.ixd"));
    EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(20, 10));
    const QImage fallback = PLNamedImages::imageNamed(QStringLiteral("ix_ixd"));
    // Without this, two null images would compare as equal and the next check would prove nothing.
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(storage.previewImageForPath(userFolder + QStringLiteral("/Plain.ixd")), fallback);
    // The item keeps what it was given first.
    IXTemplateItem* item = storage.itemAtPath(userFolder + QStringLiteral("/Pictured.ixd"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->previewImage().size(), QSize(20, 10));
    // With the file gone, a fresh lookup could not return 20 by 10 again, so the same size below
    // means that the item kept its first picture.
    QFile::remove(userFolder + QStringLiteral("/Pictured.jpg"));
    EXPECT_EQ(item->previewImage().size(), QSize(20, 10));
}

// The steps build on one another: they share one chooser and the application-wide document list,
// so each expected document count depends on what the earlier steps left open.
TEST_F(TemplatesTest, ChoosingATemplateOpensAnUntitledDocumentAndReplacesTheUntouchedDefault)
{
    writeFixturePacks();
    IXTemplateStorage storage(resources);
    storage.load();
    IXTemplateController chooser(storage);
    FakeDialogs dialogs;
    IXDocumentController& documents = IXDocumentController::shared();

    IXDocument* first = chooser.openNewDocumentWithDefaultTemplate();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->usesDefaultTemplate());
    EXPECT_EQ(rootTitles(first), QStringList {"Blank"});
    EXPECT_TRUE(first->fileName().isEmpty());
    // Waits until the delayed part of opening is over, so that an edit made by it would be noticed
    // in the next check.
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    EXPECT_FALSE(first->isDocumentEdited());

    chooser.showChoosePanel();
    QDialog* window = chooser.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("New Ideaflux Document"));
    // Row 2, the first category, is selected; separators cannot be.
    EXPECT_EQ(chooser.categoryTable()->currentRow(), 2);
    EXPECT_FALSE(chooser.categoryTable()->item(1)->flags() & Qt::ItemIsSelectable);
    chooser.categoryTable()->setCurrentRow(5);  // Work
    EXPECT_EQ(itemTitles(chooser.activeItems()), (QStringList {"Meeting", "Plan"}));
    // Changing the category selects its first template. The later steps rely on this when they
    // choose without selecting an item.
    EXPECT_EQ(chooser.gridView()->selectedItem(), 0);
    chooser.gridView()->selectItemAtIndex(1);

    // Choose: the untouched default document goes, the new one is untitled with the contents.
    chooser.buttonAction(IXTemplateController::ChooseTag);
    // The default document was removed and the chosen one added, which leaves one. The old
    // document may no longer exist, so only its pointer is compared below.
    ASSERT_EQ(documents.documents().size(), 1);
    IXDocument* plan = documents.documents().front();
    EXPECT_NE(plan, first);
    EXPECT_EQ(rootTitles(plan), QStringList {"Plan"});
    EXPECT_EQ(plan->documentNode()->rootBranches().front()->title(), QStringLiteral("Plan"));
    EXPECT_TRUE(plan->fileName().isEmpty());
    // A document from a chosen template does not count as the default one, so later choices leave
    // it open.
    EXPECT_FALSE(plan->usesDefaultTemplate());
    EXPECT_FALSE(window->isVisible());

    // An edited default document stays; a double click on a slot chooses too.
    IXDocument* edited = chooser.openNewDocumentWithDefaultTemplate();
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    // Changes the model directly, as typing would in the end; the events run afterwards let the
    // document take note of the edit.
    std::dynamic_pointer_cast<IXBranchNode>(edited->documentNode()->rootBranches().front())
        ->setTitle(QStringLiteral("Typed"));
    spin();
    ASSERT_TRUE(edited->isDocumentEdited());
    chooser.showChoosePanel();
    chooser.categoryTable()->setCurrentRow(4);  // Home
    // With the grid's action cleared, the double click must reach the chooser by a path of its
    // own.
    chooser.gridView()->setAction({});
    QTest::mouseDClick(chooser.gridView(), Qt::LeftButton, {},
                       chooser.gridView()->rectAtItemIndex(0).center().toPoint());
    // The three are the Plan map, the edited default document and the new Week map.
    EXPECT_EQ(documents.documents().size(), 3);
    EXPECT_TRUE(documents.documents().contains(edited));

    // A template that is not a map: the error is shown and the chooser stays.
    write(resources + QStringLiteral("/Templates.pack/Meeting.ixd"), QByteArray("garbage"));
    // The store is not reloaded after the file was overwritten, so Meeting is still listed and the
    // failure comes only when it is opened. It is the first item of row 5 and is therefore
    // selected already.
    chooser.showChoosePanel();
    chooser.categoryTable()->setCurrentRow(5);
    chooser.buttonAction(IXTemplateController::ChooseTag);
    ASSERT_EQ(dialogs.presentedErrors.size(), 1);
    // The user's sentence, then why, and the reader's own words last.
    const QString shown = IXWidgetDialogs::errorText(dialogs.presentedErrors[0]);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The template “Meeting.ixd” could not be opened.\n\nThe file is ")))
        << shown.toStdString();
    // Section -1 is the text after the last line break, so the check holds however many lines the
    // explanation takes.
    EXPECT_TRUE(shown.section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("failed to load "))) << shown.toStdString();
    // The count is unchanged, so the failed attempt left no half-made document behind.
    EXPECT_EQ(documents.documents().size(), 3);
    EXPECT_TRUE(window->isVisible());
    chooser.buttonAction(IXTemplateController::CancelTag);
    EXPECT_FALSE(window->isVisible());

    // Without any readable template a new document is still a map to work on.
    IXTemplateStorage none(filePath(QStringLiteral("nothing")));
    none.load();
    IXTemplateController empty(none);
    IXDocument* fallback = empty.openNewDocumentWithDefaultTemplate();
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->usesDefaultTemplate());
    EXPECT_EQ(fallback->documentNode()->rootBranches().size(), 1);

    // "Open..." opens a map from a file instead; an untouched default document then goes.
    for (IXDocument* document : documents.documents()) documents.removeDocument(document);
    // The list was emptied just before, so the single document found at the end can only be this
    // one or the opened file.
    IXDocument* start = chooser.openNewDocumentWithDefaultTemplate();
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    dialogs.openPanelAnswers = {QStringList {copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd"))}};
    chooser.showChoosePanel();
    chooser.buttonAction(IXTemplateController::OpenTag);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(documents.documents().size(), 1);
    EXPECT_NE(documents.documents().front(), start);
    EXPECT_FALSE(documents.documents().front()->fileName().isEmpty());
}

// A new map has not been modified when its template was: until it is saved it shows the
// time it was made, and a save records its own date.
TEST_F(TemplatesTest, ADocumentFromATemplateIsModifiedWhenItIsMade)
{
    // The two times are far apart, so a date carried over from the template would show as 2009 and
    // not pass for the present.
    const QDateTime made(QDate(2009, 3, 14), QTime(0, 0));
    const QDateTime now(QDate(2026, 6, 1), QTime(10, 30));
    // The clock is shared by all document nodes and stays set until replaced. The lambda holds its
    // own copy of the time, and the last line of the test restores the normal clock.
    IXDocumentNode::setClock([made] { return made; });
    // The templates are written while the earlier clock is in force; the clock moves on before the
    // store loads them.
    writeFixturePacks();
    IXDocumentNode::setClock([now] { return now; });
    IXTemplateStorage storage(resources);
    storage.load();
    IXTemplateController chooser(storage);
    FakeDialogs dialogs;
    IXDocument* start = chooser.openNewDocumentWithDefaultTemplate();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->documentNode()->modificationDate().toString(Qt::ISODate), now.toString(Qt::ISODate));
    // (This one replaces the untouched start document.)
    IXDocument* plan = chooser.openNewDocumentWithTemplate(resources + QStringLiteral("/Templates.pack/Plan.ixd"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->documentNode()->modificationDate().toString(Qt::ISODate), now.toString(Qt::ISODate));
    IXDocumentNode::setClock(nullptr);
}

// A new map is the user's: neither a shipped template nor one saved by somebody else gives it
// an author, and its first save names the user. (Also run as an ordinary user when the suite
// runs as root.)
TEST_F(TemplatesTest, ADocumentFromATemplateIsTheCurrentUsers)
{
    PLError error;
    auto made = IXDocumentNode::fromZipData(mapWithRoot(QStringLiteral("Theirs")), &error);
    ASSERT_TRUE(made) << error.localizedDescription().toStdString();
    // The bytes are read back into a node first, and the foreign author is set on that, so the
    // template looks like one saved by somebody else.
    made->setUserName(QStringLiteral("Template Maker"));
    write(userFolder + QStringLiteral("/Theirs.ixd"), made->zipData().value_or(QByteArray()));
    IXTemplateStorage storage(QStringLiteral(IX_SOURCE_DIR "/resources"));
    storage.load();
    IXTemplateController chooser(storage);
    FakeDialogs dialogs;
    const QString expected = accountFullName();
    // An empty name would also match a document that has no author, and the checks below would
    // then pass without proving anything.
    ASSERT_FALSE(expected.isEmpty());
    for (const QString& path : {QStringLiteral(IX_SOURCE_DIR "/resources/Default.pack/Mind Map.ixd"),
                                QStringLiteral(IX_SOURCE_DIR "/resources/Templates.pack/Meeting Notes.ixd"),
                                userFolder + QStringLiteral("/Theirs.ixd")}) {
        SCOPED_TRACE(path.toStdString());
        IXDocument* document = chooser.openNewDocumentWithTemplate(path);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->documentNode()->userName(), expected);
        // The name is checked again after a round trip through the package bytes, which shows that
        // it is really stored and not just held in memory.
        const auto saved = IXDocumentNode::fromZipData(document->documentNode()->zipData().value_or(QByteArray()), &error);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->userName(), expected);
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// Uses the shared chooser and application controller, so the state they keep must be put back: the
// preference ends as false and the panel is closed.
TEST_F(TemplatesTest, NewDocumentFollowsTheChooserSetting)
{
    IXTemplateController& chooser = IXTemplateController::sharedController();
    IXAppController& delegate = IXAppController::sharedController();
    IXPreferences::setValue(IXPreferences::DontShowTemplateChooserKey, true);
    delegate.newDocument(nullptr);
    ASSERT_EQ(IXDocumentController::shared().documents().size(), 1);
    EXPECT_TRUE(IXDocumentController::shared().documents().front()->usesDefaultTemplate());
    EXPECT_FALSE(chooser.window()->isVisible());
    IXPreferences::setValue(IXPreferences::DontShowTemplateChooserKey, false);
    delegate.newDocument(nullptr);
    EXPECT_TRUE(chooser.window()->isVisible());
    // Showing the chooser creates nothing by itself. The one document is still that of the first
    // call.
    EXPECT_EQ(IXDocumentController::shared().documents().size(), 1);
    chooser.buttonAction(IXTemplateController::CancelTag);
}

// The packs that ship: every template opens as a map with a preview of its own, and the
// chooser shows them (pictures where IX_SAVE_RENDERS says).
TEST_F(TemplatesTest, TheShippedPacksOpenAndShowInTheChooser)
{
    IXTemplateStorage storage(QStringLiteral(IX_SOURCE_DIR "/resources"));
    storage.load();
    // Only the fixed beginning is compared, so categories can be added to the shipped packs
    // without changing this test. The user folder was never filled here, so everything listed
    // comes from the packs.
    EXPECT_EQ(categoryTitles(storage).mid(0, 4), (QStringList {"All", "--", "Blank Maps", "--"}));
    EXPECT_GE(storage.categories().size(), 7);
    ASSERT_TRUE(storage.defaultTemplateItem());
    EXPECT_EQ(storage.defaultTemplateItem()->title(), QStringLiteral("Mind Map"));
    const QImage fallback = PLNamedImages::imageNamed(QStringLiteral("ix_ixd"));
    const auto all = storage.categories().front()->items();
    EXPECT_GE(all.size(), 12);
    for (IXTemplateItem* item : all) {
        SCOPED_TRACE(item->title().toStdString());
        PLError error;
        // Reads the file straight into a node, without a document or window, so that the author
        // and warnings are those of the shipped file itself and not of a new document made from
        // it.
        const auto node = IXDocumentNode::fromZipData(readFile(item->filePath()), &error);
        ASSERT_TRUE(node) << error.localizedDescription().toStdString();
        EXPECT_EQ(node->rootBranches().size(), 1);
        EXPECT_TRUE(node->warnings().isEmpty());
        // No shipped map names whoever built it.
        EXPECT_EQ(node->userName(), QString());
        // A template without a picture would get the general icon, so being different from it
        // means having a preview. The ratio of 2 further requires that the picture is a
        // high-resolution one.
        EXPECT_NE(item->previewImage(), fallback);
        EXPECT_EQ(item->previewImage().devicePixelRatio(), 2);
    }

    IXTemplateController chooser(storage);
    // The welcome form uses the same window as the chooser, with another title.
    chooser.showWelcomePanel();
    QDialog* window = chooser.window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to Quorvanta Ideaflux"));
    // Row 0 is All and row 2 is Blank Maps; row 1 is a separator and cannot be selected. The
    // events run in between let the grid show the new category before the picture is taken.
    for (const auto& [row, name] : {std::pair {0, QStringLiteral("all")}, std::pair {2, QStringLiteral("blank")}}) {
        chooser.categoryTable()->setCurrentRow(row);
        spin();
        IXSavedRenders::saveWidget(window, QStringLiteral("chooser-%1").arg(name));
    }
    chooser.buttonAction(IXTemplateController::CancelTag);
}

}  // namespace
