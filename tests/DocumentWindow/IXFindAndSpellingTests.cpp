// Find and spelling in a document window: the Edit menu's items, a hit shown on the map (with
// pictures of both panels where IX_SAVE_RENDERS says), and an ignored word that marks its
// document edited, is saved with it and is honoured after reopening, in that document only. On
// the X display, Escape with the Find field's list open closes the list alone.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXContinuousSpellChecking.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXWindowControllerLookup.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXWindowShellTestSupport.h"
#include "IXWindowTestHelpers.h"
#include "IXX11TestSupport.h"
#include "Inspectors/Panels/IXInspectorController.h"
#include "Inspectors/Search/IXSearchController.h"
#include "Inspectors/Search/IXSpellCheckingController.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXMapCellFactory.h"
#include "Platform/Text/PLSpellChecker.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Drives a document window's menu items and the shared find and spelling controllers, then reads
// the result back from the window's selected branch and the document's edited state. Each document
// test opens a copied fixture through open(), which also makes its window the one the inspectors
// work on, so opening must come before any search or spelling check. The two controllers are
// shared between tests, so TearDown hides their panels and a test resets the search text it
// depends on. The derived X11 fixture sends real key presses to the find panel instead and opens
// no document.
class FindAndSpellingTest : public WindowShellTest {
protected:
    void TearDown() override
    {
        // The panels belong to shared controllers and would stay visible into the next test, so
        // they are hidden before the base class takes down its own state.
        IXSearchController::sharedController().panel()->hide();
        IXSpellCheckingController::sharedController().panel()->hide();
        WindowShellTest::TearDown();
    }

    // The opened window is the main one, as the inspectors follow it.
    IXDocument* open(const QString& path)
    {
        // The qualified call reaches the base version that this one hides. A null result is passed
        // on, so the caller's ASSERT_TRUE reports the failed open.
        IXDocument* document = WindowShellTest::open(path);
        if (document) IXInspectorController::windowDidBecomeMain(controllerOf(document)->window());
        return document;
    }

    // Searches exactly two levels down, in the submenus of the menu bar's menus, and returns the
    // first item whose text matches in full. An item placed directly in a top-level menu is not
    // found and gives null, and every menu bar entry must have a menu.
    static QAction* editItem(IXWindowController* controller, const QString& text)
    {
        for (QAction* menu : controller->documentWindow()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (item->menu())
                    for (QAction* sub : item->menu()->actions())
                        if (sub->text() == text) return sub;
        return nullptr;
    }

    // As a fixture member it is constructed before SetUp and outlives TearDown, so it is in place
    // for the whole test.
    FakeDialogs dialogs;
};

TEST_F(FindAndSpellingTest, TheEditMenuFindsAndShowsTheHitOnTheMap)
{
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QAction* findItem = editItem(controller, "Find...");
    QAction* nextItem = editItem(controller, "Find Next");
    QAction* typingItem = editItem(controller, "Check Spelling While Typing");
    // An assertion rather than an expectation, because the items are dereferenced below.
    ASSERT_TRUE(findItem && nextItem && typingItem && editItem(controller, "Check Spelling"));
    EXPECT_TRUE(IXActionBridge::validate(findItem));
    IXSearchController& search = IXSearchController::sharedController();
    // Both the field and the stored find string are cleared, since the shared controller may still
    // hold a search from an earlier test and Find Next must start out disabled.
    search.findField()->setEditText(QString());
    search.setFindString(QString());
    EXPECT_FALSE(IXActionBridge::validate(nextItem));
    EXPECT_TRUE(IXActionBridge::validate(typingItem));
    EXPECT_TRUE(typingItem->isChecked());
    EXPECT_TRUE(IXContinuousSpellChecking::isOn());

    findItem->trigger();
    EXPECT_TRUE(search.panel()->isVisible());
    // Lower case on purpose: "sub" has to find the branch titled "Sub", so the search ignores
    // case.
    search.findField()->setEditText(QStringLiteral("sub"));
    search.findNext();
    waitUntil(
        [&] { return controller->selectedBranch() && controller->selectedBranch()->title() == QStringLiteral("Sub"); });
    // The wait's outcome is not checked, so this stops the test before a null branch is
    // dereferenced.
    ASSERT_TRUE(controller->selectedBranch());
    EXPECT_EQ(controller->selectedBranch()->title(), QStringLiteral("Sub"));
    EXPECT_TRUE(IXActionBridge::validate(nextItem));
    writeRenders(controller->window(), QStringLiteral("find-hit-map"));
    writeRenders(search.panel(), QStringLiteral("find-panel"));

    // Replacing through the panel is an undoable edit of the document.
    search.replaceField()->setEditText(QStringLiteral("Subbranch"));
    // Works on the hit left by findNext(): the match covers the whole title "Sub", which becomes
    // "Subbranch".
    search.replace();
    spin();
    EXPECT_EQ(controller->selectedBranch()->title(), QStringLiteral("Subbranch"));
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(FindAndSpellingTest, AnIgnoredWordMarksTheDocumentAndIsKeptByTheSave)
{
    const QString path = copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("tree.ixd"));
    IXDocument* document = open(path);
    ASSERT_TRUE(document);
    IXSpellCheckingController& spelling = IXSpellCheckingController::sharedController();
    EXPECT_FALSE(document->isDocumentEdited());
    spelling.ignoreWord(QStringLiteral("zzyzx"), document->documentNode().get());
    EXPECT_TRUE(document->isDocumentEdited());
    // Only this part needs a working checker; ignoring, saving and reopening are tested without
    // one.
    if (PLSpellChecker::sharedChecker().isAvailable()) {
        // A misspelt title is shown in the panel with its guesses and selected on the map.
        auto second = std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().last());
        second->setTitle(QStringLiteral("Second brnach"));
        spelling.checkSpelling();
        // The checker reports the single wrong word, not the whole title "Second brnach".
        waitUntil([&] { return spelling.misspelledWord() == QStringLiteral("brnach"); });
        EXPECT_EQ(spelling.misspelledWord(), QStringLiteral("brnach"));
        EXPECT_EQ(controllerOf(document)->selectedBranch(), second);
        writeRenders(spelling.panel(), QStringLiteral("spelling-panel"));
        writeRenders(controllerOf(document)->window(), QStringLiteral("spelling-hit-map"));
    }
    ASSERT_TRUE(document->saveDocument());
    EXPECT_FALSE(document->isDocumentEdited());
    // The document is closed before its path is opened again, so the words checked below come from
    // the file. The old pointer is not used after this.
    IXDocumentController::shared().removeDocument(document);
    settle();

    IXDocument* reopened = open(path);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->isDocumentEdited());
    const auto node = reopened->documentNode();
    EXPECT_EQ(node->ignoredWords(), QStringList {QStringLiteral("zzyzx")});
    // The word must be in two places: the node's own list, and the shared checker's list under
    // that document's tag, which opening the file has to fill.
    EXPECT_EQ(PLSpellChecker::sharedChecker().ignoredWords(node->spellDocumentTag()),
              QStringList {QStringLiteral("zzyzx")});

    // Another document neither has it nor is marked by it.
    IXDocument* other = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("other.ixd")));
    ASSERT_TRUE(other);
    EXPECT_TRUE(PLSpellChecker::sharedChecker().ignoredWords(other->documentNode()->spellDocumentTag()).isEmpty());
    // The first document is still open here, so a mark or word leaking between the two would show.
    spelling.ignoreWord(QStringLiteral("qwxz"), other->documentNode().get());
    EXPECT_TRUE(other->isDocumentEdited());
    EXPECT_FALSE(reopened->isDocumentEdited());
}

// On the X display (CTest's "X11.FindPanelLists"); offscreen it skips itself.
class X11FindPanelTest : public FindAndSpellingTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the base SetUp and the test body do not run.
        // GoogleTest still calls the inherited TearDown, which must therefore cope without that
        // setup.
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        FindAndSpellingTest::SetUp();
    }
};

// The Find field's list of earlier searches open: Escape closes the list and the panel stays;
// the next Escape closes the panel.
TEST_F(X11FindPanelTest, EscapeWithTheFindFieldsListOpenClosesTheListAloneAndTheNextClosesThePanel)
{
    IXSearchController& search = IXSearchController::sharedController();
    QWidget* panel = search.panel();
    QComboBox* field = search.findField();
    // Qt does not open the list of an empty combo box, so it needs entries first.
    field->addItems({QStringLiteral("alpha"), QStringLiteral("beta")});
    panel->show();
    // Key presses go to the window with the X focus, so the panel must have it, and then the
    // field, before any key is sent.
    IXX11::xdotool({QStringLiteral("windowfocus"), QString::number(panel->winId())});
    ASSERT_TRUE(IXX11::waitFor([panel] { return panel->isActiveWindow(); }));
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(IXX11::waitFor([field] { return field->hasFocus(); }));
    IXX11::key(QStringLiteral("alt+Down"));
    QWidget* list = field->view()->window();
    // Being visible is not enough: the list must also be Qt's active popup, or the Escape below
    // could go to the panel.
    ASSERT_TRUE(IXX11::waitFor([list] { return list->isVisible() && QApplication::activePopupWidget() == list; }))
        << "the list did not open";

    IXX11::key(QStringLiteral("Escape"));
    ASSERT_TRUE(IXX11::waitFor([list] { return !list->isVisible(); })) << "the list did not close";
    // The wait ends as soon as the list is hidden, so events are delivered once more before
    // checking that the same Escape did not close the panel too.
    IXX11::deliver();
    EXPECT_TRUE(panel->isVisible());

    IXX11::key(QStringLiteral("Escape"));
    EXPECT_TRUE(IXX11::waitFor([panel] { return !panel->isVisible(); }));
}

}  // namespace
