// The note editor and new floating comments on a real X display: clicks and keys go through
// the X server (xdotool), so the keyboard is wherever the window really put it. Closing the
// editor gives the keys back to the map, never to the map inspector's Author field beside it;
// showing the panel leaves them where they were while Map > Edit Text Note puts them into the
// note; a click on the map while the panel is open gives them to the map (F2 and typing edit
// the title); Edit Text Note follows the selected branch's notes whoever has the keys; a new
// floating comment stands clear of its branch and what is typed replaces its placeholder;
// Ctrl+T (Map > New Text Note) gives a branch without notes its first note with the keys in
// it; Ctrl+B, Ctrl+I and Ctrl+U (the Format menu) format the note's selected text only; the
// notes' font is chosen in Preferences with a click, Space or Return on its field, and a new
// note takes it.
// Offscreen the tests are skipped; CTest runs them under a virtual X server as
// "X11.NoteEditorFocus" (tests/X11/run-on-display.sh).
#include "DocumentModel/IXCommentNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentWindow/Dialogs/IXPreferencesWindow.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "IXNoteFocusTestSupport.h"
#include "IXX11TestSupport.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Inspectors/Notes/IXTextNoteInspector.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/System/PLKeyboardHolder.h"
#include "UtilityWidgets/UTFontTextField.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QListView>
#include <QTimer>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

namespace {

class X11NoteEditorTest : public NoteFocusTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        NoteFocusTest::SetUp();
    }

    static void xdotool(const QStringList& arguments) { IXX11::xdotool(arguments); }
    static void clickAt(const QPoint& at, int button = 1)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QString::number(button)});
    }
    static void click(QWidget* widget) { IXX11::click(widget); }
    static void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
    // Keys one after the other, named as xdotool names them and separated by spaces.
    static void key(const QString& names)
    {
        xdotool(QStringList {QStringLiteral("key"), QStringLiteral("--clearmodifiers")}
                + names.split(QLatin1Char(' ')));
    }

    IXMapView* map() const { return qobject_cast<IXMapView*>(controller->documentView()); }
    // Where the node's cell is on the map, in canvas coordinates.
    PLRect canvasBounds(IXNode* node) const
    {
        IXLayoutContext* context = controller->layoutContext();
        IXLayoutCell* cell
            = node->isBranch() ? context->cells().branchCellForNode(node) : context->cells().cellForNode(node);
        return cell ? cell->convertRectToCell(cell->bounds(), nullptr) : PLRect();
    }
    // Clicks the branch on the map as a person would: first on the empty canvas, so that the
    // click on the branch selects it and does not start editing its title.
    void clickBranch(IXBranchNode* branch)
    {
        IXLayoutContext* context = controller->layoutContext();
        context->performLayoutIfNeeded();
        clickAt(map()->mapToGlobal(QPoint(12, 12)));
        IXBranchCell* cell = context->cells().branchCellForNode(branch);
        ASSERT_TRUE(cell);
        const QRectF shown = map()->rectToQt(context->coordinates().convertRectFromCell(cell->bounds(), cell));
        clickAt(map()->mapToGlobal(shown.center().toPoint()));
    }
    // The menu's item of the command and tag (-1: the one without a tag), shown by clicking the
    // menu; null when the menu has none (the menu is left open).
    QAction* openMenuAt(QLatin1String menuTitle, const QByteArray& action, int tag = -1)
    {
        auto* bar = controller->window()->findChild<QMenuBar*>();
        if (!bar) return nullptr;
        for (QAction* title : bar->actions()) {
            QMenu* menu = title->menu();
            if (!menu || title->text().remove(QLatin1Char('&')) != menuTitle) continue;
            clickAt(bar->mapToGlobal(bar->actionGeometry(title).center()));
            // Its items are brought up to date as it shows.
            if (!IXX11::waitFor([menu] { return menu->isVisible(); })) return nullptr;
            for (QAction* item : menu->actions())
                if (IXActionItem::actionOf(item) == action
                    && (item->data().isValid() ? item->data().toInt() == tag : tag < 0))
                    return item;
        }
        return nullptr;
    }
    QAction* openMapMenuAt(IXCommand command) { return openMenuAt(QLatin1String("Map"), command.toByteArray()); }
    // Closes the open menu with Escape, and the menu bar's keyboard mode it leaves with another,
    // so that the keys are back where they were; false when the menu stayed open.
    static bool closeMenuOf(QAction* item)
    {
        key(QStringLiteral("Escape"));
        auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
        if (menu && !IXX11::waitFor([menu] { return !menu->isVisible(); })) return false;
        if (!qobject_cast<QMenuBar*>(QApplication::focusWidget())) return true;
        key(QStringLiteral("Escape"));
        return IXX11::waitFor([] { return !qobject_cast<QMenuBar*>(QApplication::focusWidget()); });
    }
    // Chooses the Map menu's item of the command with the mouse.
    void chooseFromMapMenu(IXCommand command)
    {
        QAction* item = openMapMenuAt(command);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        auto* menu = qobject_cast<QMenu*>(item->parent());
        ASSERT_TRUE(menu && menu->isVisible());
        clickAt(menu->mapToGlobal(menu->actionGeometry(item).center()));
        ASSERT_TRUE(IXX11::waitFor([menu] { return !menu->isVisible(); }));
        ASSERT_TRUE(panelAtRest());
    }
    // Whether the Map menu shows the command's item enabled; the menu is closed again.
    bool mapMenuEnables(IXCommand command)
    {
        QAction* item = openMapMenuAt(command);
        EXPECT_TRUE(item);
        const bool enabled = item && item->isEnabled();
        EXPECT_TRUE(closeMenuOf(item)) << "Escape left the menu open";
        return enabled;
    }
    // The fixture's roots stand on one spot: the tests click the first root's sub-branch and
    // the second root.
    std::shared_ptr<IXBranchNode> sub() const { return branch->branches().first(); }
    std::shared_ptr<IXBranchNode> second() const
    {
        return std::dynamic_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches().last());
    }
    // Whether the note panel is shown (or hidden) and no longer fading, once the X server's
    // events have arrived: clicks meant for the map would land on a panel fading out.
    bool panelFaded(bool in) const
    {
        return IXX11::waitFor([this, in] {
            QWidget* panel = controller->noteEditor().editor()->window();
            if (!in) return !panel->isVisible();
            return panel->isVisible() && !panel->graphicsEffect() && panel->windowOpacity() == 1.0;
        });
    }
    bool panelAtRest() const { return panelFaded(controller->noteEditor().editor()->isVisible()); }
    // Whether the keyboard is on the widget, once the X server's events have arrived.
    static bool focusOn(const QWidget* widget)
    {
        return IXX11::waitFor([widget] { return QApplication::focusWidget() == widget; });
    }
    QWidget* toolbarButton(IXCommand command) const
    {
        QToolBar* bar = controller->toolbar().toolBar();
        for (QAction* item : bar->actions())
            if (IXActionItem::actionOf(item) == command.toByteArray()) return bar->widgetForAction(item);
        return nullptr;
    }
};

TEST_F(X11NoteEditorTest, TheCloseButtonGivesTheKeysBackToTheMap)
{
    IXMindMapInspector* mapInspector = openMapWithAuthor(QStringLiteral("x11-note.ixd"));
    ASSERT_TRUE(mapInspector);

    IXCommandRegistry::send(controller, IXCommands::EditTextNote, nullptr);
    ASSERT_TRUE(panelFaded(true));
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    ASSERT_TRUE(editor->isVisible());
    IXX11::click(editor->textView());
    ASSERT_TRUE(focusOn(editor->textView()));
    IXX11::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Note")});

    IXX11::click(editor->closeButton());
    ASSERT_TRUE(panelFaded(false));
    ASSERT_FALSE(editor->isVisible());
    EXPECT_TRUE(focusOn(controller->documentView()));
    EXPECT_FALSE(mapInspector->authorField()->hasSelectedText());
    IXX11::key(QStringLiteral("z"));
    EXPECT_EQ(document->documentNode()->userName(), QStringLiteral("Ada"));
    EXPECT_EQ(mapInspector->authorField()->text(), QStringLiteral("Ada"));
    EXPECT_EQ(branch->textnotes().first()->textString(), QStringLiteral("Note"));
}

TEST_F(X11NoteEditorTest, ThePanelLeavesTheKeysWhereTheyWereAndEditTextNoteTakesThem)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-keys.ixd")));
    const auto shown = sub();
    const auto note = shown->addTextnote();
    note->setText(PLAttributedString(QStringLiteral("Tent")));
    note->setTitle(QStringLiteral("Camping"));
    clickBranch(shown.get());
    ASSERT_TRUE(focusOn(controller->documentView()));

    // The toolbar's Text Note shows the panel and leaves the keys with the map.
    QWidget* textNote = toolbarButton(IXCommands::ToggleTextEditor);
    ASSERT_TRUE(textNote);
    click(textNote);
    ASSERT_TRUE(panelFaded(true));
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), controller->documentView());
    click(textNote);
    ASSERT_TRUE(panelFaded(false));
    ASSERT_FALSE(editor->isVisible());

    // Map > Edit Text Note opens the note with the keys in it.
    chooseFromMapMenu(IXCommands::EditTextNote);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(focusOn(editor->textView()));
    type(QStringLiteral("Pack "));
    editor->save();
    EXPECT_EQ(note->textString(), QStringLiteral("Pack Tent"));
    EXPECT_EQ(shown->title(), QStringLiteral("Sub"));
}

TEST_F(X11NoteEditorTest, AClickOnTheMapGivesTheKeysToTheMapWhileThePanelIsOpen)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-click.ixd")));
    const auto note = sub()->addTextnote();
    note->setText(PLAttributedString(QStringLiteral("Tent")));
    const auto second = this->second();
    clickBranch(sub().get());
    chooseFromMapMenu(IXCommands::EditTextNote);
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    ASSERT_TRUE(focusOn(editor->textView()));

    clickBranch(second.get());
    EXPECT_TRUE(IXX11::waitFor([&] { return controller->selectedBranch() == second; }));
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(controller->selectedBranch(), second);
    EXPECT_TRUE(focusOn(controller->documentView()));
    key(QStringLiteral("F2"));
    type(QStringLiteral("Tickets"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(second->title(), QStringLiteral("Tickets"));
    EXPECT_EQ(note->textString(), QStringLiteral("Tent"));
    EXPECT_TRUE(second->textnotes().isEmpty());

    // Typing with the branch selected starts its title editor, as without the panel.
    type(QStringLiteral("Visa"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(second->title(), QStringLiteral("Visa"));

    // A new floating comment takes what is typed, not the panel.
    chooseFromMapMenu(IXCommands::AddFloatingComment);
    ASSERT_EQ(document->documentNode()->comments().size(), 2);
    const auto comment = std::dynamic_pointer_cast<IXCommentNode>(document->documentNode()->comments().last());
    type(QStringLiteral("Maps"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(comment->title(), QStringLiteral("Maps"));
    EXPECT_TRUE(second->textnotes().isEmpty());
}

TEST_F(X11NoteEditorTest, EditTextNoteFollowsTheSelectedBranchsNotesWhoeverHasTheKeys)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-validate.ixd")));
    sub()->addTextnote()->setText(PLAttributedString(QStringLiteral("Tent")));
    const auto second = this->second();
    ASSERT_TRUE(second->textnotes().isEmpty());
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    click(toolbarButton(IXCommands::ToggleTextEditor));
    ASSERT_TRUE(panelFaded(true));
    ASSERT_TRUE(editor->isVisible());

    for (const auto& [shown, hasNote] : {std::pair {sub(), true}, std::pair {second, false}}) {
        SCOPED_TRACE(shown->title().toStdString());
        clickBranch(shown.get());
        // clang 14 lets no lambda capture a structured binding.
        const auto branch = shown;
        ASSERT_TRUE(IXX11::waitFor([&] { return controller->selectedBranch() == branch; }));
        ASSERT_TRUE(focusOn(controller->documentView()));
        EXPECT_EQ(mapMenuEnables(IXCommands::EditTextNote), hasNote) << "with the keys in the map";
        click(editor->textView());
        ASSERT_TRUE(focusOn(editor->textView()));
        EXPECT_EQ(mapMenuEnables(IXCommands::EditTextNote), hasNote) << "with the keys in the note";
    }
}

TEST_F(X11NoteEditorTest, ANewFloatingCommentStandsClearOfItsBranchAndTypingReplacesItsPlaceholder)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-comment.ixd")));
    const auto anchor = second();
    const auto added = [&]() -> std::shared_ptr<IXCommentNode> {
        const qsizetype before = document->documentNode()->comments().size();
        chooseFromMapMenu(IXCommands::AddFloatingComment);
        if (document->documentNode()->comments().size() != before + 1) return nullptr;
        controller->layoutContext()->performLayoutIfNeeded();
        return std::dynamic_pointer_cast<IXCommentNode>(document->documentNode()->comments().last());
    };

    // Anchored to the selected branch it stands off the branch's box.
    clickBranch(anchor.get());
    const auto comment = added();
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->floatingTargetNode(), anchor);
    EXPECT_FALSE(canvasBounds(comment.get()).isEmpty());
    EXPECT_FALSE(canvasBounds(comment.get()).intersects(canvasBounds(anchor.get())))
        << "the comment starts under its branch's box";
    type(QStringLiteral("Remember: travel insurance!"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(comment->title(), QStringLiteral("Remember: travel insurance!"));

    // Left untouched, the placeholder is replaced by what is typed on the selected comment;
    // a comment's own text is typed on.
    controller->setSelection(IXSelection::selectionWithNode(anchor));
    IXX11::deliver();
    const auto untouched = added();
    ASSERT_TRUE(untouched);
    key(QStringLiteral("Escape"));
    ASSERT_EQ(controller->selection().lastNode(), untouched);
    type(QStringLiteral("Tickets"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(untouched->title(), QStringLiteral("Tickets"));
    type(QStringLiteral("!"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(untouched->title(), QStringLiteral("Tickets!"));
}

TEST_F(X11NoteEditorTest, CtrlTGivesABranchWithoutNotesItsFirstNoteWithTheKeysInIt)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-new-note.ixd")));
    const auto shown = sub();
    ASSERT_TRUE(shown->textnotes().isEmpty());
    clickBranch(shown.get());
    ASSERT_TRUE(focusOn(controller->documentView()));

    // The Map menu has the branch context menu's New Text Note, enabled, with its key.
    QAction* item = openMenuAt(QLatin1String("Map"), IXCommands::EditTextNote.toByteArray(), 1);
    ASSERT_TRUE(item) << "no New Text Note in the Map menu";
    EXPECT_EQ(item->text(), QStringLiteral("New Text Note"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(item->isEnabled());
    ASSERT_TRUE(closeMenuOf(item));
    ASSERT_TRUE(focusOn(controller->documentView()));

    key(QStringLiteral("ctrl+t"));
    ASSERT_TRUE(panelFaded(true));
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    ASSERT_TRUE(focusOn(editor->textView())) << "Ctrl+T left the keys out of the new note";
    type(QStringLiteral("Tent"));
    editor->save();
    EXPECT_EQ(shown->title(), QStringLiteral("Sub"));
    ASSERT_EQ(shown->textnotes().size(), 1);
    EXPECT_EQ(shown->textnotes().first()->textString(), QStringLiteral("Tent"));

    // Pressed in the note, it adds the branch's next note, as the context menu's item does.
    key(QStringLiteral("ctrl+t"));
    ASSERT_TRUE(IXX11::waitFor([&] { return shown->textnotes().size() == 2; }));
    ASSERT_TRUE(focusOn(editor->textView()));
    type(QStringLiteral("Pegs"));
    editor->save();
    EXPECT_EQ(shown->textnotes().first()->textString(), QStringLiteral("Tent"));
    EXPECT_EQ(shown->textnotes().last()->textString(), QStringLiteral("Pegs"));
}

TEST_F(X11NoteEditorTest, CtrlBIAndUFormatTheSelectedNoteTextAndLeaveTheMapAndTitlesAlone)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-format.ixd")));
    const auto shown = sub();
    const auto note = shown->addTextnote();
    note->setText(PLAttributedString(QStringLiteral("Tent pegs")));
    clickBranch(shown.get());
    ASSERT_TRUE(focusOn(controller->documentView()));

    // On the map and in a title being typed the keys do nothing.
    key(QStringLiteral("ctrl+b ctrl+i ctrl+u"));
    key(QStringLiteral("F2"));
    type(QStringLiteral("Visa"));
    key(QStringLiteral("ctrl+b ctrl+i ctrl+u"));
    type(QStringLiteral("!"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(shown->title(), QStringLiteral("Visa!"));
    EXPECT_TRUE(focusOn(controller->documentView()));

    chooseFromMapMenu(IXCommands::EditTextNote);
    IXNoteTextView* text = controller->noteEditor().editor()->textView();
    ASSERT_TRUE(focusOn(text));
    key(QStringLiteral("ctrl+Home shift+Right shift+Right shift+Right shift+Right"));
    ASSERT_TRUE(IXX11::waitFor([text] { return text->textCursor().selectedText() == QLatin1String("Tent"); }));

    // The Format menu lists them with their keys, enabled for the selected note text.
    const struct {
        const char* action;
        int tag;
        const char* title;
        const char* keys;
    } formats[] = {
        {"fontTrait:", 2, "Bold", "Ctrl+B"},
        {"fontTrait:", 1, "Italic", "Ctrl+I"},
        {"underline:", -1, "Underline", "Ctrl+U"},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.title);
        QAction* item = openMenuAt(QLatin1String("Format"), QByteArray(format.action), format.tag);
        ASSERT_TRUE(item) << "not in the Format menu";
        EXPECT_EQ(item->text(), QString::fromLatin1(format.title));
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(format.keys)));
        EXPECT_TRUE(item->isEnabled());
        ASSERT_TRUE(closeMenuOf(item));
    }
    ASSERT_TRUE(focusOn(text));
    ASSERT_EQ(text->textCursor().selectedText(), QStringLiteral("Tent"));

    const auto selected = [text] {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(cursor.selectionStart() + 1);
        return cursor.charFormat();
    };
    key(QStringLiteral("ctrl+b"));
    ASSERT_TRUE(IXX11::waitFor([&] { return selected().fontWeight() >= QFont::DemiBold; })) << "Ctrl+B";
    key(QStringLiteral("ctrl+i"));
    ASSERT_TRUE(IXX11::waitFor([&] { return selected().fontItalic(); })) << "Ctrl+I";
    key(QStringLiteral("ctrl+u"));
    ASSERT_TRUE(IXX11::waitFor([&] { return selected().fontUnderline(); })) << "Ctrl+U";
    // Pressed again, as the buttons: the trait goes, the others stay.
    key(QStringLiteral("ctrl+b"));
    ASSERT_TRUE(IXX11::waitFor([&] { return selected().fontWeight() < QFont::DemiBold; }));
    EXPECT_TRUE(selected().fontItalic());
    EXPECT_TRUE(selected().fontUnderline());

    // Without a selection they change nothing: what is typed after them is plain.
    key(QStringLiteral("End ctrl+b ctrl+i ctrl+u"));
    type(QStringLiteral("!"));
    ASSERT_TRUE(IXX11::waitFor([text] { return text->toPlainText() == QLatin1String("Tent pegs!"); }));
    QTextCursor end = text->textCursor();
    end.movePosition(QTextCursor::End);
    EXPECT_LT(end.charFormat().fontWeight(), QFont::DemiBold);
    EXPECT_FALSE(end.charFormat().fontItalic());
    EXPECT_FALSE(end.charFormat().fontUnderline());
    controller->noteEditor().editor()->save();
    EXPECT_EQ(note->textString(), QStringLiteral("Tent pegs!"));
    EXPECT_EQ(shown->title(), QStringLiteral("Visa!"));
}

TEST_F(X11NoteEditorTest, TheNotesFontIsChosenInPreferencesWithAClickSpaceOrReturnAndANewNoteTakesIt)
{
    ASSERT_TRUE(openMapWithAuthor(QStringLiteral("x11-note-font.ixd")));
    IXPreferencesWindow* preferences = IXPreferencesWindow::showPreferences();
    const auto holdsKeys = [](QWidget* window) {
        return IXX11::waitFor([window] {
            return QApplication::activeWindow() == window && PLKeyboardHolder::holds(window->windowHandle());
        });
    };
    ASSERT_TRUE(holdsKeys(preferences));
    UTFontTextField* field = preferences->noteFontField();
    const auto chooserShown = [field](bool shown) {
        return IXX11::waitFor([field, shown] {
            QFontDialog* chooser = field->fontDialog();
            return shown ? chooser && chooser->isVisible() && PLKeyboardHolder::holds(chooser->windowHandle())
                         : !chooser || !chooser->isVisible();
        });
    };

    // A click on the field opens the chooser; family, style and size picked there show in the
    // field at once and are stored.
    IXX11::click(field);
    ASSERT_TRUE(chooserShown(true)) << "a click on the field opened no font chooser";
    const QList<QListView*> lists = field->fontDialog()->findChildren<QListView*>();
    ASSERT_EQ(lists.size(), 3);  // families, styles, sizes
    ASSERT_TRUE(IXX11::clickRow(lists[0], QStringLiteral("Liberation Serif")));
    ASSERT_TRUE(IXX11::clickRow(lists[1], QStringLiteral("Bold")));
    ASSERT_TRUE(IXX11::clickRow(lists[2], QStringLiteral("22")));
    ASSERT_TRUE(IXX11::waitFor([field] { return field->text() == QStringLiteral("Liberation Serif Bold - 22"); }))
        << field->text().toStdString();
    const QVariantMap stored = IXPreferences::value(IXPreferences::TextNoteEditorFontAttributesKey).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("NSFontNameAttribute")).toString(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(stored.value(QStringLiteral("NSFontFaceAttribute")).toString(), QStringLiteral("Bold"));
    EXPECT_EQ(stored.value(QStringLiteral("NSFontSizeAttribute")).toInt(), 22);

    // Escape closes the chooser; Space and Return on the field holding the keys open it again.
    for (const char* opening : {"space", "Return", "KP_Enter"}) {
        SCOPED_TRACE(opening);
        IXX11::key(QStringLiteral("Escape"));
        ASSERT_TRUE(chooserShown(false));
        ASSERT_TRUE(holdsKeys(preferences));
        ASSERT_TRUE(focusOn(field));
        IXX11::key(QString::fromLatin1(opening));
        ASSERT_TRUE(chooserShown(true));
        EXPECT_TRUE(preferences->isVisible());
    }
    IXX11::key(QStringLiteral("Escape"));
    ASSERT_TRUE(chooserShown(false));
    ASSERT_TRUE(holdsKeys(preferences));

    // Return elsewhere in the window opens no chooser: it closes the window, as its Close does.
    bool colourChooserShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&colourChooserShown] {
        if (auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            colourChooserShown = true;
            chooser->reject();
        }
    });
    watch.start(20);
    preferences->templateChooserBox()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusOn(preferences->templateChooserBox()));
    IXX11::key(QStringLiteral("Return"));
    ASSERT_TRUE(IXX11::waitFor([&] { return !preferences->isVisible() || colourChooserShown; }));
    EXPECT_FALSE(colourChooserShown) << "Return opened the colour chooser";
    EXPECT_FALSE(preferences->isVisible());
    watch.stop();

    // Ctrl+T on the map begins a note in the chosen font.
    ASSERT_TRUE(holdsKeys(controller->window()));
    const auto shown = sub();
    clickBranch(shown.get());
    ASSERT_TRUE(focusOn(controller->documentView()));
    key(QStringLiteral("ctrl+t"));
    ASSERT_TRUE(panelFaded(true));
    IXTextNoteInspector* editor = controller->noteEditor().editor();
    ASSERT_TRUE(focusOn(editor->textView()));
    type(QStringLiteral("Tent"));
    ASSERT_TRUE(IXX11::waitFor([&] { return editor->textView()->toPlainText() == QStringLiteral("Tent"); }));
    QTextCursor typed(editor->textView()->document());
    typed.movePosition(QTextCursor::End);
    const QTextCharFormat format = typed.charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(format.fontPointSize(), 22);
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
}

}  // namespace
