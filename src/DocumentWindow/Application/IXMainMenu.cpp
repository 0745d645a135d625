/*
 * Builds the complete menu bar of a document window. An item is a QAction made by IXActionBridge
 * from a translated title and an IXCommand, with an optional number in its data that lets several
 * items share one command. fillMenuBar adds the top menus from left to right and leaves Map and
 * Format to their own fill functions; menus and items appear in the order of the calls. The
 * English titles double as lookup keys for the translations, so rewording one here also means
 * changing its table entry.
 */
#include "DocumentWindow/Application/IXMainMenu.h"

#include "DocumentViews/IXCommandNames.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/Documents/IXDocumentStyles.h"
#include "DocumentWindow/Application/IXMediaBrowsing.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLResources.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPair>
#include <QPointer>

#include <array>
#include <initializer_list>

namespace {

// Takes one explicit key sequence or none. The standard key overload and addMapKeyItem both build
// on this one, so what holds here for titles and tags holds for their items too.
QAction* addItem(QMenu* menu, const char* title, IXCommand action, QKeySequence shortcut = {}, int tag = -1)
{
    QAction* item = IXActionBridge::makeAction(PLLocalizedStrings::string(QString::fromUtf8(title)), action, menu);
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    // Negative means no tag and leaves the data unset. Zero is a real tag and is stored: "All
    // Levels" and "Mind Map" rely on it.
    if (tag >= 0) item->setData(tag);
    menu->addAction(item);
    return item;
}

// A standard key answers every binding the platform has for it (Redo: Ctrl+Shift+Z as well
// as Ctrl+Y), then the keys Linux desktops use for it where the platform names others or none
// (Save As: Ctrl+Shift+S; Zoom In: Ctrl+= beside Ctrl++); the first is the one the menu shows.
QAction* addItem(QMenu* menu, const char* title, IXCommand action, QKeySequence::StandardKey key, int tag = -1,
                 std::initializer_list<QKeySequence> desktopKeys = {})
{
    // The empty sequence has to be spelled out: a bare {} converts better to the StandardKey enum
    // than to QKeySequence, so it would select this same overload again and recurse without end.
    QAction* item = addItem(menu, title, action, QKeySequence(), tag);
    // The list is empty when the platform has no binding for the key; the item then has only the
    // desktop keys, or no shortcut at all.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    // Extra keys go to the end and duplicates are skipped, so the platform's own first binding
    // stays the one shown. If Save As already has Ctrl+Shift+S, the list does not change.
    for (const QKeySequence& desktopKey : desktopKeys)
        if (!keys.contains(desktopKey)) keys.append(desktopKey);
    item->setShortcuts(keys);
    return item;
}

// An item for a key the map view answers itself (IXMapViewKeys.cpp): the menu shows the key
// beside the title, but the item takes no shortcut, so Return, Delete and typing stay with
// the title or note being edited.
QAction* addMapKeyItem(QMenu* menu, const char* title, IXCommand action, const QKeySequence& key)
{
    QAction* item = addItem(menu, title, action);
    // QMenu draws the text after a tab in its shortcut column, so "Edit Title", a tab and "F2"
    // look like a normal shortcut without registering one.
    item->setText(item->text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    return item;
}

// Top menus are made through here rather than by the bar directly, so that none misses attachMenu,
// which ties the menu to the action bridge.
QMenu* addMenu(QMenuBar* bar, const char* title)
{
    QMenu* menu = bar->addMenu(PLLocalizedStrings::string(QString::fromUtf8(title)));
    IXActionBridge::attachMenu(menu);
    return menu;
}

// A submenu is attached in its own right; attaching the parent menu is not relied on to cover it.
QMenu* addSubmenu(QMenu* menu, const char* title)
{
    QMenu* submenu = menu->addMenu(PLLocalizedStrings::string(QString::fromUtf8(title)));
    IXActionBridge::attachMenu(submenu);
    return submenu;
}

// The commands on the map's nodes; the map's own keys for them are shown, not taken.
void fillMapMenu(QMenu* map)
{
    addMapKeyItem(map, "Add Branch", IXCommands::AddBranch, QKeySequence(Qt::Key_Return));
    addMapKeyItem(map, "Add Sub-branch", IXCommands::AddSubbranch, QKeySequence(Qt::ALT | Qt::Key_Return));
    addMapKeyItem(map, "Add Branch Above", IXCommands::AddPrebranch, QKeySequence(Qt::SHIFT | Qt::Key_Return));
    // Sends the same command as "Add Branch"; the tag 1 tells the two apart. The {} selects the
    // StandardKey overload with the value 0, UnknownKey, which has no bindings, so the item gets
    // no shortcut.
    addItem(map, "Add Root Branch", IXCommands::AddBranch, {}, 1);
    map->addSeparator();
    addMapKeyItem(map, "Edit Title", IXCommands::EditTitle, QKeySequence(Qt::Key_F2));
    addItem(map, "Edit Text Note", IXCommands::EditTextNote);
    // As the branch's context menu: a new note with the keys in it, for a branch without one too.
    addItem(map, "New Text Note", IXCommands::EditTextNote, QKeySequence(Qt::CTRL | Qt::Key_T), 1);
    addItem(map, "Add Comment", IXCommands::AddComment);
    addItem(map, "Add Floating Comment", IXCommands::AddFloatingComment);
    // One command serves both picture items: tag 1 goes with the plain one and tag 0 with the
    // floating one, so the tags must not be swapped or dropped.
    addItem(map, "Add Picture...", IXCommands::AddPicture, {}, 1);
    addItem(map, "Add Floating Picture...", IXCommands::AddPicture, {}, 0);
    QMenu* attach = addSubmenu(map, "Attach");
    addItem(attach, "Hyperlink", IXCommands::AttachHyperlink);
    addItem(attach, "Text File...", IXCommands::AttachTextFile);
    addItem(attach, "Picture File...", IXCommands::AttachPictureFile);
    addItem(attach, "Video File...", IXCommands::AttachVideoFile);
    addItem(attach, "Sound File...", IXCommands::AttachSoundFile);
    addItem(attach, "Flash File...", IXCommands::AttachFlashFile);
    addItem(map, "Connect Branches", IXCommands::MakeBranchConnection);
    map->addSeparator();
    addItem(map, "Collapse", IXCommands::ToggleCollapser, {}, 0);
    map->addSeparator();
    addMapKeyItem(map, "Remove", IXCommands::RemoveSelectedNodes, QKeySequence(Qt::Key_Delete));
    addItem(map, "Remove Branch Only", IXCommands::RemoveBranchSection);
    addItem(map, "Remove Comment", IXCommands::RemoveComment);
    addItem(map, "Remove Picture", IXCommands::RemovePicture);
    // addItem discards negative tags, so -1 is set on the returned item. Passed as the tag
    // argument it would leave the data empty.
    addItem(map, "Remove All Icons", IXCommands::RemoveIcon)->setData(-1);
    map->addSeparator();
    addItem(map, "Detach Branch", IXCommands::DetachBranch);
    addItem(map, "Detach Picture", IXCommands::DetachPicture);
    addItem(map, "Detach from Branch", IXCommands::DetachFloatingNode);
}

// The shapes of the root branches' frames, by frame type.
void fillRootShapeMenu(QMenu* shapes)
{
    // The position of a title is its tag: "Borderless" is 0, "Standard" is 4 and "Hand Drawn" is
    // 10. Inserting or reordering titles therefore changes which shape an item asks for. The array
    // size must grow with the list, as a missing title would be a null pointer.
    static const std::array<const char*, 11> titles {"Borderless",
                                                     "Square",
                                                     "Ellipse",
                                                     "Rounded Square",
                                                     "Standard",
                                                     "Bubble",
                                                     "Square Cut",
                                                     "Notebook (Horizontal)",
                                                     "Notebook (Vertical)",
                                                     "Clipboard",
                                                     "Hand Drawn"};
    for (size_t tag = 0; tag < titles.size(); ++tag)
        addItem(shapes, titles[tag], IXCommands::SwitchRootShape, {}, int(tag));
}

// The shipped map styles, each with its preview. The previews are read as the menu first
// opens: a picture given to an item is read at once, and every window makes this menu.
void fillMapStyleMenu(QMenu* styles)
{
    // An item's tag is the style's position in this list, so the menu must follow the list's order
    // without skipping entries.
    const QList<IXDocumentStyles::Entry>& list = IXDocumentStyles::stylesList();
    // Guarded pointers, because an action may be deleted between filling the menu and its first
    // opening; the pointer then reads null and the preview is skipped.
    QList<QPair<QPointer<QAction>, QString>> previews;
    for (int tag = 0; tag < list.size(); ++tag) {
        const IXDocumentStyles::Entry& entry = list.at(tag);
        QAction* item = IXActionBridge::makeAction(PLLocalizedStrings::string(entry.name),
                                                   IXCommands::SwitchDocumentStyle, styles);
        item->setData(tag);
        if (!entry.preview.isEmpty()) previews.append({item, entry.preview});
        styles->addAction(item);
    }
    // The lambda takes its own copy of the list, since the local one is gone when the menu opens.
    // The single-shot connection ends after the first opening, so the pictures are looked up once
    // per menu and the copy is not used again.
    PLExceptionBoundary::connect(
        styles, &QMenu::aboutToShow, styles,
        [previews] {
            for (const auto& [item, preview] : previews) {
                const QString path = PLResources::pathFor(preview, QStringLiteral("Styles"));
                // A preview that cannot be found leaves the item usable, with its title and no
                // icon.
                if (item && !path.isEmpty()) item->setIcon(QIcon(path));
            }
        },
        Qt::SingleShotConnection);
}

void fillFormatMenu(QMenu* format)
{
    // The note text's own, as its toolbar's buttons (fontTrait: tag 2 bold, 1 italic).
    addItem(format, "Bold", IXCommands::FontTrait, QKeySequence::Bold, 2);
    addItem(format, "Italic", IXCommands::FontTrait, QKeySequence::Italic, 1);
    // Underline has a command of its own and needs no tag, unlike Bold and Italic, which share
    // FontTrait and differ only by theirs.
    addItem(format, "Underline", IXCommands::Underline, QKeySequence::Underline);
    format->addSeparator();
    fillRootShapeMenu(addSubmenu(format, "Root Shape"));
    fillMapStyleMenu(addSubmenu(format, "Map Style"));
    format->addSeparator();
    addItem(format, "Clear Style", IXCommands::ClearStyles);
    addItem(format, "Clear All Styles", IXCommands::ClearAllStyles);
}

}  // namespace

// QMainWindow::menuBar() creates an empty bar when the window has none. Call this once per window:
// filling appends and clears nothing, so a second call would add every menu again.
void IXMainMenu::installWindowMenus(QMainWindow* window)
{
    fillMenuBar(window->menuBar());
}

void IXMainMenu::fillMenuBar(QMenuBar* bar)
{
    // The ampersand marks the mnemonic letter, here Alt+F, and is part of the key under which the
    // title is translated.
    QMenu* file = addMenu(bar, "&File");
    addItem(file, "New", IXCommands::NewDocument, QKeySequence::New);
    addItem(file, "New from Template...", IXCommands::NewFromTemplate, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    addItem(file, "Open...", IXCommands::OpenDocument, QKeySequence::Open);
    file->addSeparator();
    addItem(file, "Close", IXCommands::PerformClose, QKeySequence::Close);
    addItem(file, "Save", IXCommands::SaveDocument, QKeySequence::Save);
    // The -1 only fills the tag's place so that the extra desktop key can follow; the item carries
    // no data.
    addItem(file, "Save As...", IXCommands::SaveDocumentAs, QKeySequence::SaveAs, -1,
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    addItem(file, "Save As Template...", IXCommands::SaveAsTemplate);
    addItem(file, "Revert to Saved", IXCommands::RevertDocumentToSaved);
    addItem(file, "Additional Folders...", IXCommands::ShowAdditionalFoldersPanel);
    file->addSeparator();
    addItem(file, "Export...", IXCommands::Export, QKeySequence(Qt::CTRL | Qt::Key_E));
    addItem(file, "Quick Export...", IXCommands::QuickExport);
    addItem(file, "Export as PDF...", IXCommands::ExportAsPDF);
    addItem(file, "Pack and Go...", IXCommands::PackAndGo);
    addItem(file, "Print...", IXCommands::PrintDocument, QKeySequence::Print);
    file->addSeparator();
    addItem(file, "Preferences...", IXCommands::ShowPreferences, QKeySequence::Preferences);
    file->addSeparator();
    // The explicit role lets Qt recognise the item on platforms that move Quit to an application
    // menu, without guessing from the title, which may be translated.
    addItem(file, "Quit", IXCommands::Terminate, QKeySequence::Quit)->setMenuRole(QAction::QuitRole);

    QMenu* edit = addMenu(bar, "&Edit");
    addItem(edit, "Undo", IXCommands::Undo, QKeySequence::Undo);
    addItem(edit, "Redo", IXCommands::Redo, QKeySequence::Redo);
    edit->addSeparator();
    addItem(edit, "Cut", IXCommands::Cut, QKeySequence::Cut);
    addItem(edit, "Copy", IXCommands::Copy, QKeySequence::Copy);
    addItem(edit, "Paste", IXCommands::Paste, QKeySequence::Paste);
    addItem(edit, "Paste Without Style", IXCommands::PasteWithoutStyles,
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    addItem(edit, "Copy Style", IXCommands::CopyStyles);
    addItem(edit, "Paste Style", IXCommands::PasteStyles);
    addItem(edit, "Select All", IXCommands::SelectAll, QKeySequence::SelectAll);
    edit->addSeparator();
    QMenu* find = addSubmenu(edit, "Find");
    // The three find items share one command, and the tag selects the operation: 1 opens the find
    // panel, 2 goes to the next match, 3 to the previous one.
    addItem(find, "Find...", IXCommands::IxFindPanelAction, QKeySequence::Find, 1);
    addItem(find, "Find Next", IXCommands::IxFindPanelAction, QKeySequence(Qt::CTRL | Qt::Key_G), 2);
    addItem(find, "Find Previous", IXCommands::IxFindPanelAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), 3);
    QMenu* spelling = addSubmenu(edit, "Spelling");
    addItem(spelling, "Show Spelling...", IXCommands::ShowGuessPanel, QKeySequence(Qt::CTRL | Qt::Key_Colon));
    addItem(spelling, "Check Spelling", IXCommands::CheckSpelling, QKeySequence(Qt::CTRL | Qt::Key_Semicolon));
    addItem(spelling, "Check Spelling While Typing", IXCommands::ToggleContinuousSpellChecking);

    fillMapMenu(addMenu(bar, "&Map"));
    // The mnemonic is the o, as Alt+F already belongs to the File menu.
    fillFormatMenu(addMenu(bar, "F&ormat"));

    QMenu* view = addMenu(bar, "&View");
    // The five views share SwitchToView, with tags one below the digit of their shortcut: Ctrl+1
    // carries 0 and Ctrl+5 carries 4. Print Layout continues the row of keys at Ctrl+6 but is a
    // separate command without a tag.
    addItem(view, "Mind Map", IXCommands::SwitchToView, QKeySequence(Qt::CTRL | Qt::Key_1), 0);
    addItem(view, "Top-Down Map", IXCommands::SwitchToView, QKeySequence(Qt::CTRL | Qt::Key_2), 1);
    addItem(view, "Left-Right Map", IXCommands::SwitchToView, QKeySequence(Qt::CTRL | Qt::Key_3), 2);
    addItem(view, "Outline", IXCommands::SwitchToView, QKeySequence(Qt::CTRL | Qt::Key_4), 3);
    addItem(view, "Timeline", IXCommands::SwitchToView, QKeySequence(Qt::CTRL | Qt::Key_5), 4);
    addItem(view, "Print Layout", IXCommands::TogglePrintView, QKeySequence(Qt::CTRL | Qt::Key_6));
    view->addSeparator();
    addItem(view, "Zoom In", IXCommands::ZoomIn, QKeySequence::ZoomIn, -1, {QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addItem(view, "Zoom Out", IXCommands::ZoomOut, QKeySequence::ZoomOut);
    addItem(view, "Actual Size", IXCommands::ActualSize, QKeySequence(Qt::CTRL | Qt::Key_0));
    addItem(view, "Fit to Window", IXCommands::FitToScreen, QKeySequence(Qt::CTRL | Qt::Key_9));
    view->addSeparator();
    // Ctrl+Alt keeps this apart from Find on Ctrl+F, as it does for the items below on B, N and T.
    // Qt treats a sequence shared by two enabled actions of a window as ambiguous and triggers
    // neither, so check the whole bar before adding a key.
    addItem(view, "Show Selected Branch Only", IXCommands::ToggleFilter, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
    QMenu* levels = addSubmenu(view, "Show Levels");
    // The tag is the number of levels to show, with 0 standing for all of them.
    addItem(levels, "All Levels", IXCommands::ChangeLevel, {}, 0);
    addItem(levels, "1 Level", IXCommands::ChangeLevel, {}, 1);
    addItem(levels, "2 Levels", IXCommands::ChangeLevel, {}, 2);
    addItem(levels, "3 Levels", IXCommands::ChangeLevel, {}, 3);
    addItem(levels, "4 Levels", IXCommands::ChangeLevel, {}, 4);
    addItem(view, "Brainstorm", IXCommands::ToggleBrainStorm, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    view->addSeparator();
    addItem(view, "Text Note Editor", IXCommands::ToggleTextEditor, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    addItem(view, "Overview", IXCommands::ToggleOverview);
    addItem(view, "Media Browser", IXCommands::ToggleMedia);
    // This command is declared in IXMediaBrowsing.h, not with the others in IXCommandNames.h,
    // which is why that header is included.
    addItem(view, "Reset Media Browser...", IXCommands::ResetMediaCatalog);
    view->addSeparator();
    addItem(view, "Full Screen Mode On", IXCommands::ToggleFullScreenMode, QKeySequence::FullScreen);
    addItem(view, "Hide Toolbar", IXCommands::ToggleToolbarShown, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    addItem(view, "Customize Toolbar...", IXCommands::RunToolbarCustomizationPalette);
    view->addSeparator();
    addItem(view, "Show Document Warnings", IXCommands::ShowDocumentWarnings);

    QMenu* help = addMenu(bar, "&Help");
    addItem(help, "Ideaflux Help", IXCommands::HelpForItem, QKeySequence::HelpContents);
    // The tags are those of IXHelpBook::anchorForTag: 1 gives "Shortcuts" and 2 "Timescales". A
    // new item needs a case there, or its tag falls back to "Home".
    addItem(help, "Keyboard Shortcuts", IXCommands::HelpByTagFor, {}, 1);
    addItem(help, "Timescales", IXCommands::HelpByTagFor, {}, 2);
    help->addSeparator();
    addItem(help, "Online Support", IXCommands::GotoOnlineSupport);
    addItem(help, "Home Page", IXCommands::GotoHomePage);
    addItem(help, "Check for Updates...", IXCommands::CheckAvailaibleUpdate);
}
