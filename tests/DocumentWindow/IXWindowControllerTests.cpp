// The document window end to end through the application object, offscreen: opening a
// package into its window, switching layouts, the selection and its notice, saving the
// window's state and pictures, closing with changes, brainstorm mode and the start-up.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Application/IXApplication.h"
#include "DocumentWindow/Application/IXRecoveryStore.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Templates/IXTemplateController.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "IXWindowShellTestSupport.h"
#include "Inspectors/Inspectors/IXDocumentWarningsInspector.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapCellFactory.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/TestPatience.h"
#include "Utilities/UTZipArchive.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>
#include <random>

namespace {

// Adds to the shell fixture what these tests share: printable branch trees, a search for layout
// items in the menu bar, and dialogs that record their alerts and take their answers from a list,
// so that no test waits for a person.
class WindowControllerTest : public WindowShellTest {
protected:
    // The titles of the branches, indented by depth.
    static QStringList titles(const QList<std::shared_ptr<IXBranchNode>>& branches)
    {
        // Depth-first: a branch comes before its children, and each return from the recursion puts
        // two more spaces in front. The fixture map gives "Main", "  Sub", "Second"; a grandchild
        // would be indented by four.
        QStringList result;
        for (const auto& branch : branches) {
            result << branch->title();
            for (const QString& title : titles(branch->branches())) result << QStringLiteral("  ") + title;
        }
        return result;
    }
    static QStringList titles(const std::shared_ptr<IXDocumentNode>& node)
    {
        // The cast is unchecked and relies on the roots of a document being IXBranchNode objects.
        QList<std::shared_ptr<IXBranchNode>> roots;
        for (const auto& root : node->rootBranches()) roots << std::static_pointer_cast<IXBranchNode>(root);
        return titles(roots);
    }

    // The View menu's item for a layout, as the user chooses it.
    static QAction* viewItem(IXWindowController* controller, int layout)
    {
        // The layout number alone does not identify an item, since other commands carry numbers in
        // their data too (New Text Note has 1), hence the test for "Map" in the text. Each entry
        // of the menu bar must have a submenu, as it is followed without a check. Null means no
        // such item.
        for (QAction* menu : controller->documentWindow()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->data().isValid() && item->data().toInt() == layout && item->text().contains(QStringLiteral("Map")))
                    return item;
        return nullptr;
    }

    // Answers in alertAnswers are used in order, one per alert, as button indices. The alerts list
    // grows through a test unless the test clears it, so its size counts the alerts so far.
    FakeDialogs dialogs;
};

TEST_F(WindowControllerTest, OpenSwitchLayoutsEditSaveAndReopenGiveTheSameMap)
{
    // The test saves over this path, so it works on a copy and leaves the fixture as it is for the
    // others.
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd"));
    IXDocument* document = open(path);
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    ASSERT_TRUE(controller);
    QWidget* window = controller->window();
    ASSERT_TRUE(window && window->isVisible());

    // Opened and laid out: in the saved view (top-down), not edited, the last root selected.
    EXPECT_EQ(controller->documentLayout(), 1);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("tree[*]"));
    ASSERT_TRUE(controller->selectedBranch());
    EXPECT_EQ(controller->selectedBranch()->title(), QStringLiteral("Second"));

    // Layouts switch through the View menu; each view has its own context; 7 and 9 are not
    // offered and change nothing.
    const struct {
        // The file opens in 1, so each step is a real change of layout. Ending on 2 sets up the
        // keyboard steps that follow.
        int layout;
        QString name;
    } layouts[] = {{2, IXLayoutLeftRightName}, {0, IXLayoutMindMapName}, {1, IXLayoutTopDownName}, {2, IXLayoutLeftRightName}};
    for (const auto& step : layouts) {
        QAction* item = viewItem(controller, step.layout);
        ASSERT_TRUE(item);
        // A disabled QAction ignores trigger(), so the item has to be usable before the choice can
        // mean anything.
        EXPECT_TRUE(IXActionBridge::validate(item));
        item->trigger();
        spin();
        EXPECT_EQ(controller->documentLayout(), step.layout);
        ASSERT_TRUE(controller->layoutContext());
        EXPECT_EQ(controller->layoutContext()->layoutNode()->layoutName(), step.name);
        // The view shown must be the one the controller hands out for this layout number, not just
        // a view with the right layout name.
        EXPECT_EQ(controller->documentView(), controller->mapViewForLayout(step.layout));
        EXPECT_TRUE(item->isChecked());
    }
    // The outline and the timeline with their keys, as a user switches (the side pane shows
    // the timeline's scale): a view is no edit.
    for (const auto& [key, layout] : {std::pair {Qt::Key_4, 3}, std::pair {Qt::Key_5, 4}, std::pair {Qt::Key_3, 2}}) {
        QTest::keyClick(window, key, Qt::ControlModifier);
        // The layout is copied into the lambda under a new name because C++17 does not let a
        // lambda capture a structured binding directly.
        waitUntil([&, wanted = layout] { return controller->documentLayout() == wanted; });
        EXPECT_EQ(controller->documentLayout(), layout);
        EXPECT_FALSE(document->isDocumentEdited()) << "in view " << layout;
        EXPECT_FALSE(window->isWindowModified());
    }
    // Numbers this window has no view for must leave layout 2 in place. A file may still carry
    // such a number; the last test of this file covers that.
    for (int ignored : {7, 5, -1}) {
        controller->setDocumentLayout(ignored);
        EXPECT_EQ(controller->documentLayout(), 2);
    }
    EXPECT_FALSE(document->isDocumentEdited());

    // An edit through the model marks the window.
    auto main = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first());
    main->setTitle(QStringLiteral("Renamed"));
    spin();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(window->isWindowModified());
    // Taken after the rename, so the comparison with the reopened file also shows that the new
    // title was stored.
    const QStringList before = titles(document->documentNode());

    // Saving stores the view, the preview and the thumbnail.
    ASSERT_TRUE(document->saveDocument());
    EXPECT_FALSE(window->isWindowModified());
    const auto archive = UTZipArchive::fromFilePath(path);
    ASSERT_TRUE(archive);
    // Part name, image format and the largest allowed length of the longer side, in pixels. A
    // preview of 1024 by 700 would pass, one of 1025 by 10 would not.
    for (const auto& [part, format, maximum] : {std::tuple{"preview", "jpeg", 1024}, std::tuple{"thumbnail", "png", 128}}) {
        const auto bytes = archive->dataByName(QString::fromLatin1(part));
        ASSERT_TRUE(bytes) << part;
        QBuffer buffer;
        buffer.setData(*bytes);
        QImageReader reader(&buffer);
        // Asked before read(): once the image has been read, QImageReader may report an empty
        // format. The format comes from the bytes, as the part names have no extension.
        EXPECT_EQ(reader.format(), QByteArray(format));
        const QImage picture = reader.read();
        EXPECT_FALSE(picture.isNull());
        EXPECT_LE(std::max(picture.width(), picture.height()), maximum);
    }

    // The first document has to go before the path is opened again, so that the titles and the
    // layout compared below come from the package and not from the window that was just edited.
    IXDocumentController::shared().removeDocument(document);
    settle();
    IXDocument* reopened = open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(titles(reopened->documentNode()), before);
    EXPECT_EQ(controllerOf(reopened)->documentLayout(), 2);
    EXPECT_FALSE(reopened->isDocumentEdited());
}

TEST_F(WindowControllerTest, ClosingWithChangesAsksAndObeysTheAnswer)
{
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("close.ixd"));
    IXDocument* document = open(path);
    ASSERT_TRUE(document);

    // Unchanged: the window closes without a question.
    document->windowControllers().front()->window()->close();
    // Closing is finished by the event loop, so the test waits for the list to empty. The
    // expectation after it repeats the condition and reports the case where the wait ran out.
    waitUntil([] { return IXDocumentController::shared().documents().isEmpty(); });
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_TRUE(IXDocumentController::shared().documents().isEmpty());

    document = open(path);
    std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first())->setTitle(QStringLiteral("X"));
    spin();
    // Cancel keeps it open; Don't Save closes it and leaves the file as it was.
    dialogs.alertAnswers = {1, 2};
    // Read while the edit is still unsaved, so these are the bytes the file had when it was
    // opened.
    const QByteArray original = readFile(path);
    // The first close is answered 1, Cancel, and leaves one document; the second is answered 2,
    // Don't Save, and leaves none. The second pass uses the same document pointer, which is valid
    // just because Cancel kept the document.
    for (int attempt = 0; attempt < 2; ++attempt) {
        document->windowControllers().front()->window()->close();
        // The alerts are not cleared between the passes, so the count expected is 1 after the
        // first close and 2 after the second.
        waitUntil([&] { return int(dialogs.alerts.size()) == attempt + 1; });
        settle();
        EXPECT_EQ(IXDocumentController::shared().documents().size(), attempt == 0 ? 1 : 0);
    }
    EXPECT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(readFile(path), original);
}

// File > Quit asks about every edited map before any window closes: a Cancel leaves every
// window open, unchanged maps and a map answered "Don't Save" (with its changes) included;
// once every answer lets its map go, all of them close.
TEST_F(WindowControllerTest, QuitClosesNoWindowBeforeEveryQuestionIsAnswered)
{
    // The application object is shared by the tests, so the delegate set here is taken away again
    // at the end.
    IXApplication::instance()->setDelegate(&IXAppController::sharedController());
    QList<IXDocument*> maps;
    // The edited maps, at index 1 and 3, stand between and after unchanged ones. A quit that
    // closed windows while walking the list would already have closed plain1 by the time it asked
    // about kept.
    for (const char* name : {"plain1", "kept", "plain2", "dropped"})
        maps += open(copyFixture(QStringLiteral("tree.ixd"), QLatin1String(name) + QStringLiteral(".ixd")));
    ASSERT_FALSE(maps.contains(nullptr));
    IXDocument* kept = maps[1];
    IXDocument* dropped = maps[3];
    for (IXDocument* edited : {kept, dropped})
        std::dynamic_pointer_cast<IXBranchNode>(edited->documentNode()->rootBranches().first())
            ->setTitle(QStringLiteral("Changed"));
    spin();
    // The file's bytes before any quit. Don't Save must leave them as they are, although the map
    // in memory has a new title.
    const QByteArray droppedFile = readFile(dropped->fileName());
    QAction* quit = nullptr;
    // Found by its command, not by its text, so that wording and menu position do not matter.
    for (QAction* menu : controllerOf(kept)->documentWindow()->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (IXActionItem::actionOf(item) == "terminate:") quit = item;
    ASSERT_TRUE(quit);

    // With answer 1 the quit stops at the first question, so dropped is not asked about. With 2, 1
    // both are asked and the Cancel for dropped also keeps kept open. With 0, 2 kept is saved,
    // dropped is let go and the windows close.
    const struct {
        std::deque<int> answers;  // 0 Save, 1 Cancel, 2 Don't Save
        QStringList asked;
        bool closes;
    } cases[] = {
        {{1}, {"kept"}, false},
        {{2, 1}, {"kept", "dropped"}, false},
        {{0, 2}, {"kept", "dropped"}, true},
    };
    for (const auto& c : cases) {
        // Emptied for each quit, so that the names gathered below belong to this attempt alone.
        dialogs.alerts.clear();
        dialogs.alertAnswers = c.answers;
        ASSERT_TRUE(IXActionBridge::validate(quit));
        quit->trigger();
        settle();
        // Turns the alerts back into map names, in the order they were asked. The name is looked
        // for together with its curly quotes, as the alert's title shows it.
        QStringList asked;
        for (const IXDialogs::Alert& alert : dialogs.alerts)
            for (const QString& name : {QStringLiteral("kept"), QStringLiteral("dropped")})
                if (alert.title.contains(QStringLiteral("“%1”").arg(name))) asked += name;
        EXPECT_EQ(asked, c.asked);
        // After the quit that goes through, the pointers in maps no longer stand for open
        // documents and must not be followed.
        if (c.closes) break;
        // The same documents in the same order. This is an ASSERT because the lines after it call
        // into every map of the list.
        ASSERT_EQ(IXDocumentController::shared().documents(), maps) << c.answers.size() << " answers";
        for (IXDocument* map : maps)
            EXPECT_TRUE(controllerOf(map)->window()->isVisible()) << qPrintable(map->fileName());
        EXPECT_TRUE(kept->isDocumentEdited());
        EXPECT_TRUE(dropped->isDocumentEdited()) << "a map answered Don't Save keeps its changes while it stays";
    }
    EXPECT_TRUE(IXDocumentController::shared().documents().isEmpty());
    PLError error;
    // Reads the package straight from disk, without a document or window, so it shows what the
    // Save really wrote. value(0) gives an empty title for a map without roots instead of failing
    // an index check.
    const auto saved = IXDocumentNode::fromZipData(readFile(filePath(QStringLiteral("kept.ixd"))), &error);
    ASSERT_TRUE(saved) << error.failureReason().toStdString();
    EXPECT_EQ(titles(saved).value(0), QStringLiteral("Changed")) << "the answered Save";
    EXPECT_EQ(readFile(filePath(QStringLiteral("dropped.ixd"))), droppedFile);
    IXApplication::instance()->setDelegate(nullptr);
}

// A selection is put in order when it is set, while its notice waits for the event loop. The test
// therefore reads selection() at once but counts notices after spin().
TEST_F(WindowControllerTest, SelectionIsNormalisedAndAnnouncedOncePerTurn)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("selection.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    const auto node = document->documentNode();
    const auto roots = node->rootBranches();
    int notices = 0;
    // Its address is nothing more than the observer's identity, used to register below and to
    // unregister at the end.
    int sentinel = 0;
    PLNotificationCenter::defaultCenter().addObserver(&sentinel, IXSelectionChangedNotification, controller,
                                                       [&](const PLNotification&) { ++notices; });
    // The indices alternate 0, 1, 0, 1, so each call changes the selection. Ten changes made in
    // one turn of the event loop still give a single notice.
    for (int i = 0; i < 10; ++i) controller->setSelection(IXSelection::selectionWithNode(roots[i % 2]));
    spin();
    EXPECT_EQ(notices, 1);

    // The document node does not stay selected beside a branch: the pair is reduced to the branch.
    // An empty selection becomes the document node, so the selection has something in it either
    // way.
    controller->setSelection(IXSelection::selectionWithArray({node, roots[0]}));
    EXPECT_EQ(controller->selection().nodes(), IXSelection::NodeList({roots[0]}));
    controller->setSelection(IXSelection());
    EXPECT_EQ(controller->selection().nodes(), IXSelection::NodeList({node}));
    spin();
    // The two changes since the last spin share one notice, which makes two in total.
    EXPECT_EQ(notices, 2);
    // The observer's lambda refers to a local counter, so it has to be unregistered before this
    // function returns.
    PLNotificationCenter::defaultCenter().removeObserver(&sentinel);
}

TEST_F(WindowControllerTest, BrainstormAddsChildrenAndDropsTheOneBeingTyped)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("brainstorm.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    // The second root has no children in the fixture, so the sizes below count just what the
    // brainstorm added.
    auto second = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches()[1]);
    controller->setSelection(IXSelection::selectionWithNode(second));

    // begin() adds an empty child to the selected branch right away and makes it the active one,
    // hence the size of 1 before anything is typed.
    controller->brainStorm().begin();
    ASSERT_TRUE(controller->brainStorm().isRunning());
    ASSERT_EQ(second->branches().size(), 1);
    controller->brainStorm().activeBranch()->setTitle(QStringLiteral("Typed"));
    // With true the typed title is kept and a further empty child becomes the active one: two
    // children, "Typed" and the one now being typed.
    controller->brainStorm().nextAndApplyLastChange(true);
    ASSERT_EQ(second->branches().size(), 2);
    spin();
    EXPECT_TRUE(controller->brainStorm().isRunning());
    // With false the child being typed is taken out again, which leaves "Typed" alone.
    controller->brainStorm().endAndApplyLastChange(false);
    EXPECT_FALSE(controller->brainStorm().isRunning());
    EXPECT_EQ(titles(second->branches()), QStringList{QStringLiteral("Typed")});

    // Nothing selected and no root branch: nothing happens.
    IXDocument* empty = IXAppController::sharedController().newEmptyDocument();
    ASSERT_TRUE(empty);
    // Lets the delayed last step of opening run first; it selects a root, and the next line takes
    // the roots away.
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    empty->documentNode()->setBranches({});
    spin();
    controllerOf(empty)->brainStorm().begin();
    EXPECT_FALSE(controllerOf(empty)->brainStorm().isRunning());
}

// Follows the start-up by its own delays: the splash shows at once, fades after the splash delay
// with no document open yet, and gives way to one map once the first-document delay has passed as
// well.
TEST_F(WindowControllerTest, StartUpOpensOneEmptyMapAfterTheSplashUnlessADocumentIsOpen)
{
    IXAppController& delegate = IXAppController::sharedController();
    delegate.applicationWillFinishLaunching();
    ASSERT_TRUE(delegate.splashWindow());
    EXPECT_TRUE(delegate.splashWindow()->isVisible());
    // The extra 100 ms put the check past the moment the fade begins, while the first document
    // must not be there yet.
    spin(IXAppController::SplashDelayMilliseconds + 100);
    EXPECT_TRUE(delegate.isSplashFading());
    EXPECT_TRUE(IXDocumentController::shared().documents().isEmpty());
    spin(IXAppController::FirstDocumentDelayMilliseconds);
    EXPECT_FALSE(delegate.splashWindow());
    ASSERT_EQ(IXDocumentController::shared().documents().size(), 1);
    IXDocument* document = IXDocumentController::shared().documents().front();
    EXPECT_EQ(document->documentNode()->rootBranches().size(), 1);
    // The default template's map, and the chooser greets the user.
    EXPECT_TRUE(document->usesDefaultTemplate());
    // The chooser is shared by the whole process, so it is hidden again and does not stay on
    // screen for later tests.
    QDialog* welcome = IXTemplateController::sharedController().window();
    EXPECT_TRUE(welcome->isVisible());
    EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Welcome to Quorvanta Ideaflux"));
    welcome->hide();
    // Waits until the opening has run to its end, because a new map must still count as unedited
    // after its delayed steps.
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->window()->isWindowModified());

    // With a window open, the first-document step opens nothing more.
    delegate.openNewDocument();
    // openNewDocument was called directly, as the start-up would do it, and the count stays at 1
    // since a document is already open.
    EXPECT_EQ(IXDocumentController::shared().documents().size(), 1);
}

TEST_F(WindowControllerTest, TheFloatingNoteEditorOpenAtQuitComesBackAtTheNextStart)
{
    IXAppController& delegate = IXAppController::sharedController();
    // A first start clears the settings; done here so the ones below are what the starts read.
    IXPreferences::resetWhenBuildChanged(IXPreferences::bundleBuildNumber());
    // One start of the application. The layout mode is stored before the launch call because the
    // start reads it; the two waits then go past the splash and past the first document, and the
    // chooser is put away.
    const auto launch = [&](int layoutMode) {
        IXPreferences::setValue(IXPreferences::ApplicationLayoutModeKey, layoutMode);
        delegate.applicationWillFinishLaunching();
        spin(IXAppController::SplashDelayMilliseconds + 100);
        spin(IXAppController::FirstDocumentDelayMilliseconds + 50);
        IXTemplateController::sharedController().window()->hide();
    };
    // Says that the editor was open at the last quit. Together with layout mode 1, the floating
    // editor, it must bring the editor back at the start.
    IXPreferences::setValue(IXPreferences::TextNoteEditorVisibleKey, true);
    launch(1);
    IXTextNoteInspector* editor = delegate.textNoteEditor();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(editor->isSlave());

    // Closed at quit, it stays closed at the next start.
    editor->hide();
    // Read before the quit below, because the quit can hide the panels and the test wants to put
    // them back as they were.
    const bool inspectorsShown = IXInspectorManager::shared().areInspectorsVisible();
    // The quit stores whether the editor is visible. It was hidden just before, so the setting
    // changes from true to false.
    delegate.applicationWillTerminate();
    EXPECT_FALSE(IXPreferences::value(IXPreferences::TextNoteEditorVisibleKey).toBool());
    // The shared inspector panels outlive this pretended quit.
    if (inspectorsShown) IXInspectorManager::shared().show();

    // Back to the glued editor the other tests expect; it opens with its window, not at start.
    IXPreferences::setValue(IXPreferences::TextNoteEditorVisibleKey, true);
    launch(0);
    // The setting is true again, but with layout mode 0 the editor belongs to a document window,
    // so the start itself must not show it.
    EXPECT_FALSE(delegate.textNoteEditor()->isVisible());
}

TEST_F(WindowControllerTest, FullScreenNeedsADocumentAndTheNodeBufferGivesFreshCopies)
{
    IXAppController& delegate = IXAppController::sharedController();
    // Stands in no menu: validateMenuItem is called directly, and besides its answer it also sets
    // the item's text.
    QAction item(QStringLiteral("x"));
    IXActionItem::setAction(&item, "toggleFullScreenMode:");
    EXPECT_FALSE(delegate.validateMenuItem(&item));
    // The text names what choosing the item would do, not the present state: "On" while full
    // screen is off, "Off" while it is on.
    EXPECT_EQ(item.text(), QStringLiteral("Full Screen Mode On"));
    // With no document open the toggle is called past its disabled menu item and must still change
    // nothing.
    delegate.toggleFullScreenMode(nullptr);
    EXPECT_FALSE(delegate.isFullScreenMode());

    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("full.ixd")));
    ASSERT_TRUE(document);
    delegate.toggleFullScreenMode(nullptr);
    EXPECT_TRUE(delegate.isFullScreenMode());
    EXPECT_TRUE(delegate.validateMenuItem(&item));
    EXPECT_EQ(item.text(), QStringLiteral("Full Screen Mode Off"));
    // Switched back within the test, because the mode belongs to the shared application controller
    // and would carry over.
    delegate.toggleFullScreenMode(nullptr);
    EXPECT_FALSE(delegate.isFullScreenMode());

    // The buffer holds the fixture's two roots. Each restore must give new objects, different from
    // the originals and from the other restore, so that pasting twice cannot put one node into the
    // map at two places. The equal titles show that they are copies of the same content.
    delegate.saveNodes(document->documentNode()->rootBranches());
    const auto first = delegate.restoreNodes();
    const auto second = delegate.restoreNodes();
    ASSERT_EQ(first.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(first[i], second[i]);
        EXPECT_NE(first[i], document->documentNode()->rootBranches()[i]);
        EXPECT_EQ(first[i]->title(), second[i]->title());
    }
}

}  // namespace

namespace {

TEST_F(WindowControllerTest, ANewWindowIsZoomedToTheScreenAndKeepsNoticesOutOfTheWay)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("zoomed.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QWidget* window = controller->window();
    ASSERT_TRUE(window && window->screen());
    EXPECT_TRUE(window->isMaximized());
    // Checks the real frame as well as the window state: it covers the part of the screen left
    // free by panels and docks.
    EXPECT_EQ(window->frameGeometry(), window->screen()->availableGeometry());
    // Leaving full-screen mode gives the zoomed frame back.
    IXAppController::sharedController().toggleFullScreenMode(nullptr);
    // The window system's answer to the first toggle is handled before the second one is sent.
    spin();
    IXAppController::sharedController().toggleFullScreenMode(nullptr);
    spin();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(window->isFullScreen());

    // A notice is a line in the window, not a dialog; hiding it leaves nothing behind.
    EXPECT_TRUE(controller->notice().isEmpty());
    controller->showNotice(QStringLiteral("The recovery copy could not be written."));
    EXPECT_EQ(controller->notice(), QStringLiteral("The recovery copy could not be written."));
    // Alerts would have been recorded by the fake dialogs, so an empty list shows that the notice
    // took the other way.
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    controller->hideNotice();
    EXPECT_TRUE(controller->notice().isEmpty());
}

TEST_F(WindowControllerTest, ReviewAndTheViewMenuOpenTheWarningsPanelOnTheDocument)
{
    PLError error;
    // Opened with its window, which starts the delayed last step of opening. That step is what
    // asks about warnings, and the warning is added before the delay is waited out.
    IXDocument* document = IXDocumentController::shared().openDocument(
        copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("r.ixd")), true, &error);
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    const auto node = document->documentNode();
    // The table splits the message: its column 1 is expected to hold "A picture is missing",
    // without the "Picture: " in front.
    node->addWarning(IXWarning::warningWithMessage(QStringLiteral("Picture: A picture is missing"), node.get()));
    // Button 0 is Review, which must open the panel without any further step.
    dialogs.alertAnswers = {0};
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    IXDocumentWarningsInspector& warnings = IXDocumentWarningsInspector::shared();
    EXPECT_TRUE(warnings.window()->isVisible());
    // The panel is shared between windows, so being visible is not enough; it has to show the
    // document that asked.
    EXPECT_EQ(warnings.controller(), controller);
    ASSERT_EQ(warnings.tableView()->rowCount(), 1);
    EXPECT_EQ(warnings.tableView()->item(0, 1)->text(), QStringLiteral("A picture is missing"));
    warnings.window()->hide();

    // With the panel hidden again, the menu item has to bring it back on its own.
    QAction* show = nullptr;
    for (QAction* menu : controller->documentWindow()->menuBar()->actions())
        for (QAction* item : menu->menu()->actions())
            if (IXActionItem::actionOf(item) == "showDocumentWarnings:") show = item;
    ASSERT_TRUE(show);
    EXPECT_EQ(show->text(), QStringLiteral("Show Document Warnings"));
    // The panel was the last window shown, so the document window is made active before its menu
    // command is sent.
    controller->documentWindow()->activateWindow();
    spin();
    show->trigger();
    spin();
    EXPECT_TRUE(warnings.window()->isVisible());
    warnings.window()->hide();
}

TEST_F(WindowControllerTest, WarningsAreReportedOnceAfterOpeningAndDamagedPackagesOpenNoWindow)
{
    PLError error;
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("w.ixd"));
    // Started before the document is opened, so the time it measures is at least as long as the
    // delay has been running. If it is still below the delay, the report cannot be due yet.
    QElapsedTimer sinceOpening;
    sinceOpening.start();
    IXDocument* document = IXDocumentController::shared().openDocument(path, true, &error);
    ASSERT_TRUE(document);
    const auto node = document->documentNode();
    node->addWarning(IXWarning::warningWithMessage(QStringLiteral("A picture is missing"), node.get()));
    // Button 1 is Don't Review, so the warnings panel stays out of this test.
    dialogs.alertAnswers = {1};
    spin(IXWindowController::DocumentOpenDelayMilliseconds / 2);
    // Only while the delay surely has not passed (a busy machine can stall the loop).
    if (sinceOpening.elapsed() < IXWindowController::DocumentOpenDelayMilliseconds) EXPECT_TRUE(dialogs.alerts.isEmpty());
    // Waits for the alert itself instead of a fixed time, since a busy machine may deliver it
    // late.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.alerts.isEmpty(); }, TestPatience::Milliseconds));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Some warnings occurred. Would you like to review them now?"));
    EXPECT_EQ(dialogs.alerts[0].buttons, QStringList({QStringLiteral("Review"), QStringLiteral("Don't Review")}));
    // Two more delays go by and the count must stay at 1; a report that was started again would
    // show up here.
    spin(IXWindowController::DocumentOpenDelayMilliseconds * 2);
    EXPECT_EQ(dialogs.alerts.size(), 1);

    // A damaged package: the reader's error, no document and no window.
    const QString damaged = filePath(QStringLiteral("damaged.ixd"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first 300 bytes only. A ZIP archive keeps its directory at the end, so the shortened
    // file has entries to start with but no directory to find them by.
    file.write(readFile(fixturePath(QStringLiteral("tree.ixd"))).left(300));
    file.close();
    // Counted before the attempt, so that any window made for the damaged file, even a hidden one,
    // shows as a difference.
    const int windows = int(QApplication::topLevelWidgets().size());
    EXPECT_FALSE(IXDocumentController::shared().openDocument(damaged, true, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // Past the opening error, shown 100 ms later.
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
    // The one document left is the one opened first in this test; the damaged one was not added to
    // the list.
    EXPECT_EQ(IXDocumentController::shared().documents().size(), 1);
}

// Keys typed the moment a map's window shows, before the opening's last step (which selects
// the last root after the first frame) has run, act on the last root; that step then leaves
// what they did alone. It is seen done by its report of the map's warnings.
TEST_F(WindowControllerTest, KeysTypedAsTheWindowShowsActOnTheLastRootAndKeepWhatTheyDid)
{
    // The keys go to the window, not to a chosen widget, so they reach whatever has the focus, as
    // real typing does. toLatin1 limits the text to characters of Latin-1.
    const auto typeKeys = [](QWindow* window, const QString& text) {
        for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
    };
    // What the steps of a case need: the window to type into and the fixture's two roots, taken
    // before any key is pressed so that they can be compared with the selection later.
    struct Keys {
        IXWindowController* controller;
        QWindow* window;
        std::shared_ptr<IXBranchNode> main, second;
    };
    // Each case acts before the opening has ended and may act once more after it. An empty
    // afterOpeningEnds means nothing is left to do; titles and selected describe the map at the
    // end.
    const struct {
        const char* name;
        std::function<void(const Keys&)> beforeOpeningEnds, afterOpeningEnds;
        QStringList titles;
        QString selected;
    } cases[] = {
        {"Up selects the root above",
         [](const Keys& keys) {
             // The expected result, Main, proves that the starting point was Second although the
             // step that selects it has not run.
             QTest::keyClick(keys.window, Qt::Key_Up);
             EXPECT_EQ(keys.controller->selectedBranch(), keys.main);
         },
         {},
         {"Main", "  Sub", "Second"},
         "Main"},
        {"Return adds a sub-branch whose title is typed",
         [&](const Keys& keys) {
             // The new branch is there as soon as the key was handled, but its selection may come
             // later. Typing starts when it is selected, so the letters go into the new title and
             // not into that of Second.
             QTest::keyClick(keys.window, Qt::Key_Return);
             ASSERT_EQ(keys.second->branches().size(), 1);
             const std::shared_ptr<IXBranchNode> added = keys.second->branches().first();
             ASSERT_TRUE(QTest::qWaitFor([&] { return keys.controller->selectedBranch() == added; },
                                         TestPatience::Milliseconds));
             typeKeys(keys.window, QStringLiteral("Typed"));
             QTest::keyClick(keys.window, Qt::Key_Return);
         },
         {},
         {"Main", "  Sub", "Second", "  Typed"},
         "Typed"},
        {"typing edits the last root's title, its editor open as the opening ends",
         [&](const Keys& keys) { typeKeys(keys.window, QStringLiteral("Th")); },
         [&](const Keys& keys) {
             typeKeys(keys.window, QStringLiteral("ird"));
             QTest::keyClick(keys.window, Qt::Key_Return);
         },
         {"Main", "  Sub", "Third"},
         "Third"},
    };
    // Numbers the files keys1.ixd, keys2.ixd and so on, so no case sees the file of another.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("keys%1.ixd").arg(++run));
        PLError error;
        IXDocument* document = IXDocumentController::shared().openDocument(path, true, &error);
        ASSERT_TRUE(document);
        const auto node = document->documentNode();
        // The warning is the signal: its report is the visible sign that the opening's last step
        // has run.
        node->addWarning(IXWarning::warningWithMessage(QStringLiteral("A picture is missing"), node.get()));
        // Cleared before the wait below, which would otherwise end at once on the alert of the
        // previous case.
        dialogs.alerts.clear();
        dialogs.alertAnswers = {1};
        IXWindowController* controller = controllerOf(document);
        // The window must already be shown here, since windowHandle() is null until a widget has
        // its native window.
        ASSERT_TRUE(controller && controller->window()->isVisible());
        const Keys keys {controller, controller->documentWindow()->windowHandle(),
                         std::static_pointer_cast<IXBranchNode>(node->rootBranches()[0]),
                         std::static_pointer_cast<IXBranchNode>(node->rootBranches()[1])};

        // Runs without a spin() after opening: waiting first could let the opening end and would
        // test another order.
        c.beforeOpeningEnds(keys);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.alerts.isEmpty(); }, TestPatience::Milliseconds));
        if (c.afterOpeningEnds) c.afterOpeningEnds(keys);
        spin();
        EXPECT_EQ(titles(node), c.titles);
        ASSERT_TRUE(controller->selectedBranch());
        EXPECT_EQ(controller->selectedBranch()->title(), c.selected);
        IXDocumentController::shared().removeDocument(document);
    }
}

}  // namespace

namespace {

TEST_F(WindowControllerTest, RecoveryCopiesAreOfferedAndTheAnswerObeyed)
{
    // An earlier run (another controller) left a recovery copy of unsaved changes.
    IXDocumentController earlier;
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("crashed.ixd"));
    PLError error;
    // Opened through a controller of its own, so the list of the shared controller stays empty and
    // shows just what the recovery offer opens.
    IXDocument* crashed = earlier.openDocument(path, false, &error);
    ASSERT_TRUE(crashed);
    spin();
    // Makes an unsaved change and writes a recovery copy of it. It is used twice, because Discard
    // below removes the first copy.
    const auto retitle = [&](const QString& title) {
        std::dynamic_pointer_cast<IXBranchNode>(crashed->documentNode()->rootBranches().first())->setTitle(title);
        spin();
        earlier.autosaveAllDocuments();
    };
    retitle(QStringLiteral("Unsaved"));
    IXAppController& delegate = IXAppController::sharedController();

    // Not now keeps the copy for the next start; Discard removes it.
    const struct {
        // Not now (2) comes first because it leaves the copy in place, which gives Discard (1)
        // something to remove. Neither answer may open a document.
        int answer;
        qsizetype copiesLeft;
    } answers[] = {{2, 1}, {1, 0}};
    for (const auto& step : answers) {
        dialogs.alertAnswers = {step.answer};
        delegate.offerRecoveredDocuments();
        EXPECT_EQ(IXRecoveryStore::entries().size(), step.copiesLeft);
        EXPECT_TRUE(IXDocumentController::shared().documents().isEmpty());
    }

    // Recover opens the changes as an edited document of the original file.
    retitle(QStringLiteral("Unsaved again"));
    // Button 0 is Recover. The copy it finds is the one written by the retitle just above.
    dialogs.alertAnswers = {0};
    delegate.offerRecoveredDocuments();
    ASSERT_EQ(IXDocumentController::shared().documents().size(), 1);
    IXDocument* recovered = IXDocumentController::shared().documents().front();
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    // The recovered document carries the path of the original file, not of the copy, and counts as
    // edited, so a save goes to the file the user knows.
    EXPECT_EQ(recovered->fileName(), path);
    EXPECT_TRUE(recovered->isDocumentEdited());
    EXPECT_EQ(recovered->documentNode()->rootBranches().first()->title(), QStringLiteral("Unsaved again"));
    // One alert for each of the three offers.
    EXPECT_EQ(dialogs.alerts.size(), 3);
    // Each document is removed from the controller that opened it: the recovered one from the
    // shared controller, the other from the earlier one.
    IXDocumentController::shared().removeDocument(recovered);
    earlier.removeDocument(crashed);
}

TEST_F(WindowControllerTest, MenuItemsAreEnabledOnlyWhileSomethingAnswersThem)
{
    IXAppController& delegate = IXAppController::sharedController();
    IXApplication::instance()->setDelegate(&delegate);
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("menus.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    // The window is made active and its map gets the focus, since an item's state depends on what
    // would answer its command.
    controller->documentWindow()->activateWindow();
    controller->documentView()->setFocus();
    spin();

    // A branch is selected and the clipboard offers nothing.
    QGuiApplication::clipboard()->clear();
    // Keyed by command. Where several items share a command, such as the layouts, a later one
    // replaces the earlier, which does no harm to the commands looked up below.
    QHash<QByteArray, QAction*> items;
    for (QAction* menu : controller->documentWindow()->menuBar()->actions())
        for (QAction* item : menu->menu()->actions()) items.insert(IXActionItem::actionOf(item), item);
    // Comparing with a standard key means the first key the platform lists for it. Undo and Redo
    // are off because nothing was changed, and Paste is off because the clipboard was emptied.
    const struct {
        QByteArray action;
        QKeySequence key;  // the one the menu shows
        bool enabled;
    } cases[] = {
        {"newDocument:", QKeySequence::New, true},
        {"openDocument:", QKeySequence::Open, true},
        {"saveDocument:", QKeySequence::Save, true},
        // The desktops' Save As key, which not every platform key table names.
        {"saveDocumentAs:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), true},
        {"performClose:", QKeySequence::Close, true},
        {"undo:", QKeySequence::Undo, false},
        {"redo:", QKeySequence::Redo, false},
        {"cut:", QKeySequence::Cut, true},
        {"copy:", QKeySequence::Copy, true},
        {"paste:", QKeySequence::Paste, false},
        {"selectAll:", QKeySequence::SelectAll, true},
        {"zoomIn:", QKeySequence::ZoomIn, true},
        {"zoomOut:", QKeySequence::ZoomOut, true},
        {"toggleFullScreenMode:", QKeySequence::FullScreen, true},
        {"terminate:", QKeySequence::Quit, true},
    };
    for (const auto& c : cases) {
        QAction* item = items.value(c.action);
        ASSERT_TRUE(item) << c.action.constData();
        EXPECT_EQ(item->shortcut(), c.key) << c.action.constData();
        EXPECT_EQ(IXActionBridge::validate(item), c.enabled) << c.action.constData();
    }

    // After a change, Undo is enabled and names it; undoing through the menu restores the title.
    auto main = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first());
    main->setTitle(QStringLiteral("Changed"));
    spin();
    EXPECT_TRUE(IXActionBridge::validate(items.value("undo:")));
    // Triggered through the menu item, so the way from the menu to the document's undo is covered
    // too. The map is then back at its saved state and the edited mark must go.
    items.value("undo:")->trigger();
    spin();
    EXPECT_EQ(main->title(), QStringLiteral("Main"));
    EXPECT_FALSE(document->isDocumentEdited());
    IXApplication::instance()->setDelegate(nullptr);
}

}  // namespace

namespace {

TEST_F(WindowControllerTest, AnUntitledWindowIsTitledAfterItsFirstRootBranch)
{
    IXDocument* document = IXAppController::sharedController().newEmptyDocument();
    ASSERT_TRUE(document);
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    QWidget* window = controllerOf(document)->window();
    const auto node = document->documentNode();
    // Added behind the branch the template brought, so it is the second root and must not name the
    // window.
    auto second = std::make_shared<IXBranchNode>();
    node->addRootBranch(second);
    const auto first = std::dynamic_pointer_cast<IXBranchNode>(node->rootBranches().first());
    ASSERT_TRUE(first);

    // No spin() between setTitle and the check: the window title follows within the call. The
    // "[*]" is Qt's place for the modified mark and is part of windowTitle().
    first->setTitle(QStringLiteral("Holiday plans"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Holiday plans[*]"));
    second->setTitle(QStringLiteral("Packing"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Holiday plans[*]")) << "only the first root names the window";
    first->setTitle(QStringLiteral("Trip"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trip[*]"));
}

TEST_F(WindowControllerTest, RevertingRebuildsTheViewsOverTheFileAgain)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("revert.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    // Set to 0, which differs from the 1 stored in the file, so that the layout after the revert
    // shows where it came from.
    controller->setDocumentLayout(0);
    std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first())->setTitle(QStringLiteral("Gone"));
    spin();
    // Keeps the old document node alive. Its address therefore cannot be given to the new node,
    // and the comparison after the revert is reliable.
    const auto before = document->documentNode();

    // Button 0 agrees to the revert.
    dialogs.alertAnswers = {0};
    ASSERT_TRUE(document->revertDocumentToSaved());
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    ASSERT_NE(document->documentNode(), before);
    ASSERT_TRUE(controller->layoutContext());
    // The layout must be built over the new node. Together with the selected branch below, it
    // shows that nothing in the window still points into the old map.
    EXPECT_EQ(controller->layoutContext()->documentNode(), document->documentNode().get());
    EXPECT_EQ(controller->documentLayout(), 1) << "the file's own view";
    EXPECT_EQ(document->documentNode()->rootBranches().first()->title(), QStringLiteral("Main"));
    EXPECT_FALSE(controller->window()->isWindowModified());
    ASSERT_TRUE(controller->selectedBranch());
    EXPECT_EQ(controller->selectedBranch()->documentNode(), document->documentNode().get());
}

}  // namespace

namespace {

// The View menu's zoom items and every other item, whatever had the focus or moved the
// selection last: a new map nobody clicked, after arrows, after Tab, with the focus cleared.
TEST_F(WindowControllerTest, MenuItemsFollowTheirRulesWhateverHadTheFocus)
{
    IXAppController& delegate = IXAppController::sharedController();
    IXApplication::instance()->setDelegate(&delegate);
    IXDocument* document = delegate.newEmptyDocument();
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QWindow* window = controller->documentWindow()->windowHandle();
    ASSERT_TRUE(window);
    // Key events and the focus widget depend on an active window, so nothing is tried before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestPatience::Milliseconds));
    const auto node = document->documentNode();
    const auto root = std::dynamic_pointer_cast<IXBranchNode>(node->rootBranches().first());
    // The two children are added without undo, because the rules below expect Undo to be disabled
    // in this map.
    node->disableUndo();
    for (const char* title : {"Left", "Right"}) {
        auto child = std::make_shared<IXBranchNode>();
        child->setTitle(QString::fromLatin1(title));
        root->insertBranch(child, -1);
    }
    node->enableUndo();
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    ASSERT_EQ(controller->selectedBranch(), root);
    auto* scroller = IXScalingScrollView::scalingScrollView(controller->documentView());
    ASSERT_TRUE(scroller);

    QGuiApplication::clipboard()->clear();
    // Collected once and reused in every situation, so the same items are checked after each
    // change of focus or selection.
    QList<QAction*> items;
    for (QAction* menu : controller->documentWindow()->menuBar()->actions()) items += menu->menu()->actions();
    // The expected state for each command when a branch without extras is selected. The last three
    // depend on which tools this test program has registered, so they ask the tool manager instead
    // of fixing a value.
    const QHash<QByteArray, bool> rules {
        {"newDocument:", true},
        {"newFromTemplate:", true},
        {"saveAsTemplate:", true},
        {"checkAvailaibleUpdate:", true},
        {"openDocument:", true},
        {"performClose:", true},
        {"saveDocument:", true},
        {"saveDocumentAs:", true},
        {"showPreferences:", true},
        {"terminate:", true},
        {"revertDocumentToSaved:", false},
        {"exportAsPDF:", true},
        {"printDocument:", true},
        {"undo:", false},
        {"redo:", false},
        {"cut:", true},
        {"copy:", true},
        {"copyStyles:", true},
        {"paste:", false},
        {"pasteWithoutStyles:", false},
        {"pasteStyles:", false},
        {"selectAll:", true},
        {"switchToView:", true},
        {"togglePrintView:", true},
        {"zoomIn:", true},
        {"zoomOut:", true},
        {"actualSize:", true},
        {"fitToScreen:", true},
        {"toggleFilter:", true},
        {"toggleBrainStorm:", true},
        {"clearStyles:", true},
        {"clearAllStyles:", true},
        // Not built yet.
        {"export:", false},
        {"quickExport:", false},
        {"packAndGo:", false},
        {"toggleMedia:", false},
        {"resetMediaCatalog:", false},
        {"toggleFullScreenMode:", true},
        {"showDocumentWarnings:", true},
        {"showAdditionalFoldersPanel:", true},
        {"toggleToolbarShown:", true},
        {"runToolbarCustomizationPalette:", true},
        {"helpForItem:", true},
        {"helpByTagFor:", true},
        {"gotoOnlineSupport:", true},
        {"gotoHomePage:", true},
        // The map's node commands on a branch without picture, comment or icons; the title tool
        // and the tools and panels of the disabled ones are not registered here.
        {"addBranch:", true},
        {"addSubbranch:", true},
        {"addFloatingComment:", true},
        {"addPicture:", true},
        {"removeSelectedNodes:", true},
        {"removeBranchSection:", false},
        {"removeComment:", false},
        {"removePicture:", false},
        {"removeIcon:", false},
        {"detachPicture:", false},
        {"detachFloatingNode:", false},
        {"toggleCollapser:", false},
        // Edit Text Note: the branch has none (New Text Note has its own rule below).
        {"editTextNote:", false},
        {"toggleTextEditor:", true},
        {"toggleOverview:", true},
        {"addComment:", IXToolManager::isToolClassRegistered(IXToolNames::YellowNote)},
        {"makeBranchConnection:", IXToolManager::isToolClassRegistered(IXToolNames::Connection)},
        {"editTitle:", IXToolManager::isToolClassRegistered(IXToolNames::BranchTitle)},
    };
    // Enabled on a sub-branch, not on the root.
    const QList<QByteArray> onSubbranch {"addPrebranch:", "detachBranch:"};
    // The note text's Bold, Italic and Underline: only while the note has the keys and a
    // selection, so that their keys leave the map and a title being typed alone.
    const QList<QByteArray> onSelectedNoteText {"fontTrait:", "underline:"};
    const auto noteTextSelected = [] {
        const auto* text = qobject_cast<const IXNoteTextView*>(QApplication::focusWidget());
        return text && text->textCursor().hasSelection();
    };
    // The special rules come first and the table last: editTextNote: is false in the table, but
    // the item with tag 1 is answered before that. A command with no rule gives no value, and that
    // fails the test, so a new menu item needs a rule here.
    const auto ruleOf = [&](QAction* item) -> std::optional<bool> {
        const QByteArray action = IXActionItem::actionOf(item);
        if (onSubbranch.contains(action)) return controller->selectedBranch() != root;
        if (onSelectedNoteText.contains(action)) return noteTextSelected();
        // New Text Note (tag 1) adds a note, also to a branch without one.
        if (action == "editTextNote:" && item->data().toInt() == 1) return controller->selectedBranch() != nullptr;
        if (rules.contains(action)) return rules.value(action);
        return std::nullopt;
    };
    // Items without a command are passed over. An ASSERT inside this lambda ends the lambda, not
    // the test that calls it.
    const auto expectRules = [&](const char* situation) {
        for (QAction* item : items) {
            const QByteArray action = IXActionItem::actionOf(item);
            if (action.isEmpty()) continue;
            const std::optional<bool> enabled = ruleOf(item);
            ASSERT_TRUE(enabled) << action.constData();
            EXPECT_EQ(IXActionBridge::validate(item), *enabled) << action.constData() << " " << situation;
        }
    };
    // Shortcuts work whatever state their items were left in.
    const auto expectShortcutsZoom = [&](const char* situation) {
        // Disables the items on purpose, so the keys have to work without a menu having been
        // opened to refresh them.
        for (QAction* item : items) item->setEnabled(false);
        // The scale starts at 1.0 each time. Ctrl+Plus makes it 1.25, two presses of Ctrl+Minus
        // bring it to 0.75, and Ctrl+0 returns it to 1.0. The values are the same in every
        // situation.
        scroller->setScaleFactor(1.0);
        QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(scroller->scaleFactor(), 1.25) << situation;
        QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(scroller->scaleFactor(), 0.75) << situation;
        QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(scroller->scaleFactor(), 1.0) << situation;
    };

    expectRules("in a new map");
    expectShortcutsZoom("in a new map");
    // Moves from the root to a child, which turns on the two commands that need a sub-branch.
    QTest::keyClick(window, Qt::Key_Right);
    spin();
    ASSERT_NE(controller->selectedBranch(), root) << "the arrow moved the selection";
    expectRules("after an arrow");
    expectShortcutsZoom("after an arrow");
    // If Tab handed the focus to another widget, the Left key after it would not reach the map and
    // the selection would stay on the child.
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Left);
    spin();
    EXPECT_EQ(controller->selectedBranch(), root) << "Tab left the keys with the map";
    expectRules("after Tab");
    // The focus widget may be null already. With nobody focused, the commands must still find the
    // window that answers them.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    expectRules("with nothing focused");
    expectShortcutsZoom("with nothing focused");

    // New Text Note puts the keys into the new note; the note text's items follow its selection.
    QAction* newNote = nullptr;
    for (QAction* item : items)
        if (IXActionItem::actionOf(item) == "editTextNote:" && item->data().toInt() == 1) newNote = item;
    ASSERT_TRUE(newNote);
    ASSERT_TRUE(IXActionBridge::validate(newNote));
    newNote->trigger();
    IXNoteTextView* text = controller->noteEditor().editor()->textView();
    // The editor takes the focus some time after the command, so the text is typed only once the
    // keys are known to go there.
    ASSERT_TRUE(QTest::qWaitFor([text] { return QApplication::focusWidget() == text; }, TestPatience::Milliseconds));
    QTest::keyClicks(text, QStringLiteral("Tent"));
    // First with the cursor just behind the typed text and nothing selected, then with everything
    // selected. The focus stays in the note both times, so the selection alone makes the
    // difference.
    for (const bool selected : {false, true}) {
        if (selected) text->selectAll();
        for (QAction* item : items)
            if (onSelectedNoteText.contains(IXActionItem::actionOf(item)))
                EXPECT_EQ(IXActionBridge::validate(item), selected)
                    << IXActionItem::actionOf(item).constData() << (selected ? " with" : " without") << " a selection";
    }
    IXApplication::instance()->setDelegate(nullptr);
}

// The parts of a package that hold the map: the contents, the style sheets and the notes the
// contents name (a part nothing names any more is a left-over, not the map). The window's
// state and its pictures are not the map.
QMap<QString, QByteArray> modelParts(const QByteArray& package)
{
    // Data that is no readable archive gives an empty map, the same as a package without any of
    // these parts.
    QMap<QString, QByteArray> parts;
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(package);
    if (!archive) return parts;
    const QByteArray contents = archive->dataByPath(QStringLiteral("contents.xml")).value_or(QByteArray());
    for (const UTZipArchiveItem& item : archive->items()) {
        const QString name = item.name();
        // A part is named by the contents when its name stands between quotes, or after a colon
        // and before the closing quote. Looking for the marks too keeps "b.xml" from matching
        // inside "ab.xml".
        const bool map = name == QLatin1String("contents.xml") || name.endsWith(QLatin1String(".styles.xml")) ||
                         contents.contains("\"" + name.toUtf8() + "\"") || contents.contains(":" + name.toUtf8() + "\"");
        // Folders and empty parts are left out, so a part that is empty on one side and absent on
        // the other does not count as a difference.
        const QByteArray bytes = map && !item.isDirectory() ? archive->dataByPath(name).value_or(QByteArray()) : QByteArray();
        if (!bytes.isEmpty()) parts.insert(name, bytes);
    }
    return parts;
}

// Random runs of edits, undo, redo, saves and reverts: after every step the window is marked
// edited exactly when the map differs from the saved file. Every edit makes a state never seen
// before, so only undo, redo and revert can bring the saved one back.
TEST_F(WindowControllerTest, TheEditedMarkFollowsTheMapThroughRandomEditsUndoSaveAndRevert)
{
    // The clock stands still, so that a later time alone cannot make a newly written package
    // differ from the saved one. It is given back at the end of the test.
    IXDocumentNode::setClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4)); });
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("random.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    // Saved once at the start, so that both sides of the comparison are written by the same code
    // and the fixture's own formatting plays no part.
    ASSERT_TRUE(document->saveDocument());
    // A fixed seed, so that a failing run can be repeated step by step.
    std::mt19937 random(26);
    // Goes up with every step, also with those skipped later, and goes into each new title, width
    // and note. No two edits can therefore make the same state.
    int fresh = 0;
    // Gives 0 to count - 1, so count must be at least 1.
    const auto pick = [&](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    // Begins at the document's present node, which a revert replaces. The list grows while it is
    // walked, level by level; the loop uses an index because appending can invalidate iterators.
    const auto allBranches = [&] {
        QList<std::shared_ptr<IXBranchNode>> branches;
        for (const auto& root : document->documentNode()->rootBranches())
            branches << std::static_pointer_cast<IXBranchNode>(root);
        for (qsizetype i = 0; i < branches.size(); ++i) branches << branches[i]->branches();
        return branches;
    };
    QStringList steps;
    for (int step = 0; step < 300; ++step) {
        const QList<std::shared_ptr<IXBranchNode>> branches = allBranches();
        // The list is not empty: the remove step passes over roots, so the map keeps at least
        // those.
        const std::shared_ptr<IXBranchNode> branch = branches.value(pick(int(branches.size())));
        PLUndoManager* undo = document->undoManager();
        // Out of 100: title 15, add 12, sub-branch 5, remove 8, style 8, note 7, undo 20, redo 13,
        // save 7, revert 5. A 30, for example, is 27 or more and below 32, so it adds a
        // sub-branch.
        const int choice = pick(100);
        ++fresh;
        if (choice < 15) {
            steps << QStringLiteral("title");
            branch->setTitle(QStringLiteral("Title %1").arg(fresh));
        } else if (choice < 27) {
            steps << QStringLiteral("add");
            auto child = std::make_shared<IXBranchNode>();
            child->setTitle(QStringLiteral("New %1").arg(fresh));
            branch->insertBranch(child, -1);
        } else if (choice < 32) {
            steps << QStringLiteral("subbranch");
            // This edit goes through the window's command, which works on the selection, while the
            // plain add above changes the model directly. Both ways have to keep the mark right.
            controller->setSelection(IXSelection::selectionWithNode(branch));
            controller->addSubbranch();
        } else if (choice < 40) {
            IXBranchNode* parent = branch->parentBranch();
            // A root has no parent branch to be removed from. The step is skipped along with its
            // checks, since nothing has changed.
            if (!parent) continue;
            steps << QStringLiteral("remove");
            parent->removeBranch(branch);
        } else if (choice < 48) {
            steps << QStringLiteral("style");
            // The width grows by a quarter for each step number, so step 4 would set 2.0 and step
            // 8 would set 3.0. Quarters are exact in a float, so no two steps round to the same
            // width.
            branch->style()->setValue(IXStyle::BranchLineWidth, 1.0f + fresh * 0.25f);
        } else if (choice < 55) {
            steps << QStringLiteral("note");
            const auto notes = branch->textnotes();
            // The first note is reused when there is one, so a branch can get both kinds of edit:
            // a new note and a changed text.
            const auto note = notes.isEmpty() ? branch->addTextnote() : notes.first();
            note->setText(PLAttributedString(QStringLiteral("Note %1").arg(fresh)));
        } else if (choice < 75) {
            if (!undo->canUndo()) continue;
            steps << QStringLiteral("undo");
            undo->undo();
        } else if (choice < 88) {
            if (!undo->canRedo()) continue;
            steps << QStringLiteral("redo");
            undo->redo();
        } else if (choice < 95) {
            steps << QStringLiteral("save");
            ASSERT_TRUE(document->saveDocument());
        } else {
            // Skipped for an unedited map, where there is nothing to take back. Otherwise button 0
            // agrees, and the wait lets the rebuilt window finish its opening steps.
            if (!document->isDocumentEdited()) continue;
            steps << QStringLiteral("revert");
            dialogs.alertAnswers = {0};
            ASSERT_TRUE(document->revertDocumentToSaved());
            spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
        }
        spin();
        // Writes the map as a save would and compares it with the file on disk. This judges by
        // content and is independent of how the document keeps its edited mark.
        const QMap<QString, QByteArray> now = modelParts(document->documentNode()->zipData().value_or(QByteArray()));
        const QMap<QString, QByteArray> saved = modelParts(readFile(document->fileName()));
        const bool differs = now != saved;
        std::string different;
        // Goes through the names of both sides, so a part found on one side alone is reported too,
        // with an empty text for the other.
        for (const QString& name :
             QSet<QString>(now.keyBegin(), now.keyEnd()) | QSet<QString>(saved.keyBegin(), saved.keyEnd()))
            if (now.value(name) != saved.value(name))
                different += "\n" + name.toStdString() + "\nnow:   " + now.value(name).toStdString()
                    + "\nsaved: " + saved.value(name).toStdString();
        // Stops at the first mismatch, because the steps after it would build on a state that is
        // already wrong. The message lists the steps that led there and the parts that differ.
        ASSERT_EQ(document->isDocumentEdited(), differs)
            << "after " << steps.join(QLatin1Char(' ')).toStdString() << different;
        ASSERT_EQ(controller->window()->isWindowModified(), differs) << "step " << step;
    }
    IXDocumentNode::setClock(nullptr);
}

}  // namespace

TEST_F(WindowControllerTest, OpeningAReferenceIsAnActionOfTheWindowThatShowsIt)
{
    // Stands in for the desktop: it records the addresses, files and documents it is asked to
    // open, so the test starts no other program.
    FakeApplicationServices services;
    IXDocument* document = IXAppController::sharedController().newEmptyDocument();
    ASSERT_TRUE(document);
    spin(IXWindowController::DocumentOpenDelayMilliseconds + 50);
    IXWindowController* controller = controllerOf(document);
    controller->documentWindow()->activateWindow();
    spin();
    const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().first());
    ASSERT_TRUE(root);
    auto middle = std::make_shared<IXBranchNode>();
    auto deep = std::make_shared<IXBranchNode>();
    root->insertBranch(middle, -1);
    middle->insertBranch(deep, -1);
    // Collapses the root and the branches below it, so the target is hidden under two closed
    // ancestors.
    root->setCollapsed(true, true);

    // The reference travels as the data of the sender, routed like any window command.
    auto open = [](const std::shared_ptr<IXReferenceNode>& reference) {
        // The sender lives just as long as this call, so the command has to be handled before
        // sendAction returns. The null target leaves it to the application to find who answers.
        QAction sender;
        sender.setData(QVariant::fromValue(reference->referenceToOpen()));
        return IXApplication::instance()->sendAction("openReference:", nullptr, &sender);
    };
    auto linkTo = [&](const QString& targetRef) {
        auto reference = std::make_shared<IXReferenceNode>();
        reference->setTargetRef(targetRef);
        root->addReference(reference);
        return reference;
    };

    // The window selects the target and expands what hides it: root and middle open, while deep
    // keeps its own collapsed state.
    const auto connection = root->addConnection();
    connection->setTargetNode(deep);
    EXPECT_TRUE(open(connection));
    EXPECT_EQ(controller->selection().nodes(), QList<std::shared_ptr<IXNode>>{deep});
    EXPECT_FALSE(root->style()->value(IXStyle::BranchCollapsed));
    EXPECT_FALSE(middle->style()->value(IXStyle::BranchCollapsed));
    EXPECT_TRUE(deep->style()->value(IXStyle::BranchCollapsed));  // the target itself stays as it is

    EXPECT_TRUE(open(linkTo(QStringLiteral("http://example.org/"))));
    EXPECT_EQ(services.openedURLs, QList<QUrl>{QUrl(QStringLiteral("http://example.org/"))});

    // Files: opened when they exist; a missing file and one nothing opens are reported.
    const QString existing = filePath(QStringLiteral("a.pdf"));
    // An empty file is enough, since the fake just records the path.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // One answer for each of the two problems reported below.
    dialogs.alertAnswers = {0, 0};
    open(linkTo("file:" + existing));
    open(linkTo("file:" + filePath(QStringLiteral("gone.pdf"))));
    // The fake now refuses to open files but still records the attempt. That is why the existing
    // path is expected twice, and the missing file, which was not tried, not at all.
    services.canOpen = false;
    open(linkTo("file:" + existing));
    EXPECT_EQ(services.openedFiles, (QStringList{existing, existing}));
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Attached File Not Found"));
    EXPECT_EQ(dialogs.alerts[1].title, QStringLiteral("No Application Found"));

    // A connection into another document opens it and selects the branch in its window.
    auto otherDocument = std::make_shared<IXDocumentNode>();
    auto otherRoot = std::make_shared<IXBranchNode>();
    auto otherTarget = std::make_shared<IXBranchNode>();
    otherDocument->addRootBranch(otherRoot);
    otherRoot->insertBranch(otherTarget, -1);
    // Collapses this branch alone; opening the connection has to expand it to show the target.
    otherRoot->setCollapsed(true, false);
    FakeWindowController otherWindow;
    QList<std::shared_ptr<IXNode>> otherSelection;
    otherWindow.onSetSelection = [&](const IXSelection& selection) { otherSelection = selection.nodes(); };
    FakeOpenDocument opened;
    opened.node = otherDocument;
    opened.windowController = &otherWindow;
    services.documentToOpen = &opened;
    const auto across = root->addConnection();
    // The target is named by its id, because it lies in another document. The related link says
    // which file that document is in.
    across->setTargetRef(QStringLiteral("branch:") + otherTarget->uniqueId());
    // The path only has to be passed on correctly: the fake answers with the document set above,
    // whatever the file holds.
    across->addRelatedLink()->setFilePath(existing);
    open(across);
    EXPECT_EQ(services.openedDocumentURLs, QList<QUrl>{QUrl::fromLocalFile(existing)});
    EXPECT_EQ(opened.showWindowsCount, 1);
    EXPECT_EQ(otherSelection, QList<std::shared_ptr<IXNode>>{otherTarget});
    EXPECT_FALSE(otherRoot->style()->value(IXStyle::BranchCollapsed));
    EXPECT_EQ(controller->selection().nodes(), QList<std::shared_ptr<IXNode>>{deep});  // not in this window

    // It cannot be opened: the window shows the error, once.
    services.documentToOpen = nullptr;
    // With no document to give, the fake reports this error instead. It has to reach the dialogs a
    // single time.
    services.openError = PLError(QStringLiteral("Ideaflux"), 1, {});
    open(across);
    EXPECT_EQ(dialogs.presentedErrors.size(), 1);
}

TEST_F(WindowControllerTest, TheOutlineAndTimelineModesShowTheMapAndReopenAsSaved)
{
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("outline.ixd"));
    IXDocument* document = open(path);
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    // Looks for the command as well as the number, so items of other commands with the same number
    // in their data are not taken.
    auto modeItem = [&](int layout) -> QAction* {
        for (QAction* menu : controller->documentWindow()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (IXActionItem::actionOf(item) == IXCommands::SwitchToView && item->data().toInt() == layout)
                    return item;
        return nullptr;
    };
    QAction* outlineItem = modeItem(3);
    ASSERT_TRUE(outlineItem);
    EXPECT_TRUE(IXActionBridge::validate(outlineItem));
    outlineItem->trigger();
    spin();
    ASSERT_EQ(controller->documentLayout(), 3);
    auto* outline = qobject_cast<IXOutlineMapView*>(controller->documentView());
    ASSERT_TRUE(outline);
    // Watches the model for the rest of the test and aborts on the first broken rule, for example
    // a row inserted without the right signals.
    QAbstractItemModelTester tester(outline->outlineModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(controller->layoutContext());
    // The window hands out the outline's own context, so both work on one selection.
    EXPECT_EQ(controller->layoutContext(), outline->layoutContext());
    EXPECT_EQ(controller->layoutContext()->layoutNode()->layoutName(), IXLayoutOutlineName);
    const auto node = document->documentNode();
    EXPECT_EQ(outline->outlineModel()->rowCount(), node->rootBranches().size());

    // The window's selection is the outline's; its keys are the window's commands.
    const auto second = std::static_pointer_cast<IXBranchNode>(node->rootBranches().last());
    controller->setSelection(IXSelection::selectionWithNode(second));
    // The selection was set on the window, and the outline's row has to follow without a click.
    ASSERT_EQ(outline->selectionModel()->selectedRows().size(), 1);
    // Counted before the key is pressed. Alt+Return then adds one sub-branch to the selected
    // branch, and the new branch must have a row of its own.
    const int children = int(second->branches().size());
    outline->setFocus();
    QTest::keyClick(outline, Qt::Key_Return, Qt::AltModifier);
    waitUntil([&] { return int(second->branches().size()) == children + 1; });
    ASSERT_EQ(second->branches().size(), children + 1);
    EXPECT_TRUE(outline->indexForBranch(second->branches().last().get(), 0).isValid());
    // An edit made elsewhere reaches its row.
    second->branches().last()->setTitle(QStringLiteral("Typed elsewhere"));
    EXPECT_EQ(outline->indexForBranch(second->branches().last().get(), IXOutlineModel::Title).data().toString(),
              QStringLiteral("Typed elsewhere"));

    // The timeline above an outline of the same selection.
    QAction* timelineItem = modeItem(4);
    ASSERT_TRUE(timelineItem);
    // Layout 4 shows two views: the timeline is the document view, and the outline from before is
    // placed under it.
    timelineItem->trigger();
    spin();
    ASSERT_EQ(controller->documentLayout(), 4);
    auto* timeline = qobject_cast<IXMapView*>(controller->documentView());
    ASSERT_TRUE(timeline);
    EXPECT_EQ(controller->layoutContext()->layoutNode()->layoutName(), IXLayoutTimelineName);
    auto* split = qobject_cast<QSplitter*>(controller->documentWindow()->centralWidget());
    ASSERT_TRUE(split);
    // The very same outline object as in layout 3, moved into the splitter and not built again.
    EXPECT_EQ(split->widget(1), outline);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_EQ(split->sizes().last(), 200);
    const auto first = std::static_pointer_cast<IXBranchNode>(node->rootBranches().first());
    controller->setSelection(IXSelection::selectionWithNode(first));
    ASSERT_TRUE(outline->layoutContext());
    // Checked in both places: the outline's layout context and the row it shows as selected must
    // name the same branch.
    EXPECT_EQ(outline->layoutContext()->selection().lastNode(), first);
    EXPECT_EQ(outline->selectionModel()->selectedRows().value(0), outline->indexForBranch(first.get(), 0));
    // Keeps a picture for a person to look at. Nothing is compared with it here.
    IXSavedRenders::save(controller->documentWindow()->grab(), QStringLiteral("timeline-window.png"));

    // Saved in the outline, it reopens in the outline.
    outlineItem->trigger();
    spin();
    IXSavedRenders::save(controller->documentWindow()->grab(), QStringLiteral("outline-window.png"));
    ASSERT_TRUE(document->saveDocument());
    IXDocumentController::shared().removeDocument(document);
    settle();
    IXDocument* reopened = open(path);
    ASSERT_TRUE(reopened);
    // The last mode chosen before the save was the outline, 3, although the file began in 1 and
    // the timeline was shown in between.
    EXPECT_EQ(controllerOf(reopened)->documentLayout(), 3);
    EXPECT_TRUE(qobject_cast<IXOutlineMapView*>(controllerOf(reopened)->documentView()));
}

TEST_F(WindowControllerTest, AViewModeTheWindowCannotShowIsKeptWhenSavedAgain)
{
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("print.ixd"));
    IXDocument* document = open(path);
    ASSERT_TRUE(document);
    // A file stored in a mode this window does not show.
    document->documentNode()->userInterfaceOptions().insert(QStringLiteral("view"), 7);
    // Takes the package straight from the node. Saving through the document would store the layout
    // its window shows in place of the 7.
    const std::optional<QByteArray> bytes = document->documentNode()->zipData();
    ASSERT_TRUE(bytes);
    IXDocumentController::shared().removeDocument(document);
    settle();
    {
        // In a block of its own, so that the file is closed and its bytes are written out before
        // the path is opened again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*bytes);
    }

    document = open(path);
    ASSERT_TRUE(document);
    // Shown as the mind map, stored as it was.
    EXPECT_EQ(controllerOf(document)->documentLayout(), 0);
    ASSERT_TRUE(document->saveDocument());
    // Saving must not replace the 7 by the fallback, because the user has not chosen a mode yet.
    EXPECT_EQ(document->documentNode()->userInterfaceOptions().value(QStringLiteral("view")).toInt(), 7);
    // Once the user picks a mode, that one is stored.
    controllerOf(document)->setDocumentLayout(2);
    ASSERT_TRUE(document->saveDocument());
    // A choice by the user replaces the stored 7, so the fallback is remembered only until the
    // first real switch.
    EXPECT_EQ(document->documentNode()->userInterfaceOptions().value(QStringLiteral("view")).toInt(), 2);
}
