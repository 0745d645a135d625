/*
 * Builds the context menus of the map once, in the constructor, and hands them out by kind. The
 * helpers above the class put together groups of items that the root and branch menus share. Each
 * item is an action bound to a command, with no fixed target, and a number in its data where one
 * command serves several items. Menus and submenus are all attached to IXActionBridge as they are
 * made. The object owns the menus, and each menu owns its items and submenus.
 */
#include "DocumentWindow/Commands/IXContextMenus.h"

#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXContextMenuTool.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QMenu>

namespace {

// Tags that choose a command's variant.
enum : int { NoTag = -2, AllIcons = -1, RootBranch = 1, OnCanvas = 0, OnBranch = 1, NewNote = 1, ToggleCollapse = 0 };

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// NoTag is -2 because -1 is a real tag (AllIcons). Without a tag the item's data is left alone, so
// it differs from an item tagged 0, such as OnCanvas.
QAction* add(QMenu* menu, const char* title, IXCommand command, int tag = NoTag)
{
    QAction* item = IXContextMenus::makeItem(localized(title), command, nullptr, menu);
    if (tag != NoTag) item->setData(tag);
    menu->addAction(item);
    return item;
}

// The tag goes on the action that stands for the submenu in its parent, so it is found by walking
// the parent's actions. The submenu is attached for validation itself, since it opens separately
// from its parent, and it is deleted with that parent.
QMenu* addSubmenu(QMenu* menu, const char* title, int tag = NoTag)
{
    auto* submenu = new QMenu(localized(title), menu);
    IXContextMenus::validateBeforeShowing(submenu);
    QAction* holder = menu->addMenu(submenu);
    if (tag != NoTag) holder->setData(tag);
    return submenu;
}

// The menu has no parent widget, so the returned pointer is its sole owner.
std::unique_ptr<QMenu> makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    IXContextMenus::validateBeforeShowing(menu.get());
    return menu;
}

void addEditingItems(QMenu* menu)
{
    add(menu, "Edit Title", IXCommands::EditTitle);
    add(menu, "Add Comment", IXCommands::AddComment);
    // The same command as in the document menu, which passes OnCanvas (0) instead of OnBranch (1).
    // The tag is all that separates the two items.
    add(menu, "Insert Picture...", IXCommands::AddPicture, OnBranch);
    QMenu* attach = addSubmenu(menu, "Attach");
    add(attach, "Text File...", IXCommands::AttachTextFile);
    add(attach, "Picture File...", IXCommands::AttachPictureFile);
    add(attach, "Video File...", IXCommands::AttachVideoFile);
    add(attach, "Sound File...", IXCommands::AttachSoundFile);
    add(attach, "Flash File...", IXCommands::AttachFlashFile);
    add(attach, "Hyperlink", IXCommands::AttachHyperlink);
    add(menu, "New Text Note", IXCommands::EditTextNote, NewNote);
}

// These items are present whether or not the branch has a picture or comment, because the menus
// are not rebuilt per branch.
void addBranchObjectItems(QMenu* menu)
{
    add(menu, "Remove Picture", IXCommands::RemovePicture);
    add(menu, "Detach Picture", IXCommands::DetachPicture);
    add(menu, "Remove Comment", IXCommands::RemoveComment);
}

// For branches only: the attachment menu lists its own items, as it has no "Paste".
void addClipboardItems(QMenu* menu)
{
    add(menu, "Cut", IXCommands::Cut);
    add(menu, "Copy", IXCommands::Copy);
    add(menu, "Paste", IXCommands::Paste);
    menu->addSeparator();
    add(menu, "Copy Style", IXCommands::CopyStyles);
    add(menu, "Paste Style", IXCommands::PasteStyles);
    add(menu, "Clear Style", IXCommands::ClearStyles);
}

void addBranchWideItems(QMenu* menu)
{
    add(menu, "Connect to Another Branch", IXCommands::MakeBranchConnection);
    add(menu, "Show Only This Branch", IXCommands::ToggleFilter);
    add(menu, "Detach as New Document", IXCommands::DetachBranchAsDocument);
}

}  // namespace

IXContextMenus::IXContextMenus()
    : m_document(makeMenu())
    , m_root(makeMenu())
    , m_branch(makeMenu())
    , m_attachment(makeMenu())
{
    // Items appear in the order they are added here, so moving a call moves the item. The menus
    // are widgets, so the QApplication must exist before this object is made.
    QMenu* document = m_document.get();
    add(document, "New Root Branch", IXCommands::AddBranch, RootBranch);
    add(document, "New Floating Comment", IXCommands::AddFloatingComment);
    add(document, "Insert Picture...", IXCommands::AddPicture, OnCanvas);
    document->addSeparator();
    add(document, "Paste", IXCommands::Paste);
    add(document, "Select All", IXCommands::SelectAll);
    document->addSeparator();
    add(document, "Automatic Layout", IXCommands::AutolayoutBranches);
    add(document, "Fit to Window", IXCommands::ScaleToFit);

    QMenu* root = m_root.get();
    add(root, "New Sub-branch", IXCommands::AddSubbranch);
    add(root, "New Root Branch", IXCommands::AddBranch, RootBranch);
    root->addSeparator();
    addEditingItems(root);
    root->addSeparator();
    addBranchObjectItems(root);
    root->addSeparator();
    addClipboardItems(root);
    root->addSeparator();
    addBranchWideItems(root);
    root->addSeparator();
    add(root, "Remove", IXCommands::RemoveSelectedNodes);

    QMenu* branch = m_branch.get();
    // Untagged, unlike "New Root Branch" in the other menus, which sends the same command with
    // RootBranch.
    add(branch, "New Branch", IXCommands::AddBranch);
    add(branch, "New Sub-branch", IXCommands::AddSubbranch);
    add(branch, "New Parent Branch", IXCommands::AddPrebranch);
    branch->addSeparator();
    addEditingItems(branch);
    // These two submenus carry tags defined by IXContextMenuTool, so they can be recognised
    // without their titles, which change with the language. The root menu has no such submenus.
    QMenu* icons = addSubmenu(branch, "Icons", IXContextMenuTool::IconsItemTag);
    QMenu* removeIcon = addSubmenu(icons, "Remove Icon", IXContextMenuTool::RemoveIconItemTag);
    add(removeIcon, "All Icons", IXCommands::RemoveIcon, AllIcons);
    removeIcon->addSeparator();
    branch->addSeparator();
    add(branch, "Expand or Collapse", IXCommands::ToggleCollapser, ToggleCollapse);
    addBranchObjectItems(branch);
    add(branch, "Detach Branch", IXCommands::DetachBranch);
    branch->addSeparator();
    addClipboardItems(branch);
    branch->addSeparator();
    addBranchWideItems(branch);
    branch->addSeparator();
    add(branch, "Remove Branch Only", IXCommands::RemoveBranchSection);
    add(branch, "Remove", IXCommands::RemoveSelectedNodes);

    QMenu* attachment = m_attachment.get();
    add(attachment, "Cut", IXCommands::Cut);
    add(attachment, "Copy", IXCommands::Copy);
    attachment->addSeparator();
    // Floating nodes have a detach command of their own; "Detach Branch" in the branch menu sends
    // another.
    add(attachment, "Detach from Branch", IXCommands::DetachFloatingNode);
    attachment->addSeparator();
    add(attachment, "Copy Style", IXCommands::CopyStyles);
    add(attachment, "Paste Style", IXCommands::PasteStyles);
    add(attachment, "Clear Style", IXCommands::ClearStyles);
    attachment->addSeparator();
    add(attachment, "Remove", IXCommands::RemoveSelectedNodes);
}

IXContextMenus::~IXContextMenus() = default;

// The pointer is lent and lasts as long as this object. OutlineBranch has no menu here, so a
// caller must be ready for null.
QMenu* IXContextMenus::menu(IXContextMenuProviding::Menu kind) const
{
    switch (kind) {
    case IXContextMenuProviding::Menu::Document:
        return m_document.get();
    case IXContextMenuProviding::Menu::Root:
        return m_root.get();
    case IXContextMenuProviding::Menu::Branch:
        return m_branch.get();
    case IXContextMenuProviding::Menu::Attachment:
        return m_attachment.get();
    case IXContextMenuProviding::Menu::OutlineBranch:
        return nullptr;
    }
    return nullptr;
}

// A null target leaves the item without one, as for all items built in this file; a given target
// is stored on the item.
QAction* IXContextMenus::makeItem(const QString& title, IXCommand command, QObject* target, QObject* parent)
{
    QAction* item = IXActionBridge::makeAction(title, command, parent);
    if (target) IXActionItem::setTarget(item, target);
    return item;
}

// Needed once for each menu, submenus included, because attaching a menu is done per QMenu.
void IXContextMenus::validateBeforeShowing(QMenu* menu)
{
    IXActionBridge::attachMenu(menu);
}
