/*
 * Runs one context menu from click to close. startWithEvent stores the click point, has
 * menuForNodeAtPoint pick a builder, selects the node and pops the menu up. The builders copy a
 * window menu and add icon or spelling items to the copy, so the window's own menus keep their
 * contents. The spelling code finds its text cell through the stored click point, both while the
 * menu is built and when a chosen command runs, so the point must be set first and the tool must
 * outlive the menu's closing.
 */
#include "DocumentViews/IXContextMenuTool.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXToolEvent.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLSpellChecker.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

namespace {

// Copies the items of the menu into the target: items are shared, submenus copied (the
// builders add to them), each copy validating before it shows.
void copyItems(const QMenu* source, QMenu* target, IXContextMenuProviding* provider)
{
    for (QAction* item : source->actions()) {
        if (const QMenu* submenu = item->menu()) {
            // The target is the parent, so nested copies are freed together with the outermost
            // menu.
            auto* copy = new QMenu(submenu->title(), target);
            copyItems(submenu, copy, provider);
            QAction* holder = target->addMenu(copy);
            // addMenu creates a new action without the original's data, and addIconItems finds its
            // submenus by that tag.
            holder->setData(item->data());
            holder->setIcon(item->icon());
        } else {
            // QMenu does not take ownership of an action added this way, so destroying the copy
            // leaves the window's item alive.
            target->addAction(item);
        }
    }
    provider->validateBeforeShowing(target);
}

QAction* itemWithTag(const QMenu* menu, int tag)
{
    // Searches one level only. The isValid test keeps untagged items out, since an empty QVariant
    // converts to 0.
    for (QAction* item : menu->actions())
        if (item->data().isValid() && item->data().toInt() == tag) return item;
    return nullptr;
}

IXNode* floatingOrOwnerBranch(IXNode* node)
{
    // A branch's own picture or comment stands for its branch.
    if ((node->isPicture() || node->isComment()) && !node->isFloating() && node->parentNode()
        && node->parentNode()->isBranch())
        return node->parentNode();
    return node;
}

}  // namespace

IXContextMenuTool::IXContextMenuTool(IXToolManager* manager)
    : IXTool(manager)
{
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::CorrectSpelling, &IXContextMenuTool::correctSpelling},
                               {IXCommands::IgnoreSpelling, &IXContextMenuTool::ignoreSpelling}});
}

IXContextMenuTool::~IXContextMenuTool() = default;

IXContextMenuProviding* IXContextMenuTool::provider() const
{
    // Null without a context, and also when the controller does not implement the interface;
    // callers check for it.
    return context() ? dynamic_cast<IXContextMenuProviding*>(context()->controller()) : nullptr;
}

void IXContextMenuTool::discardTool()
{
    // Taking the menu out of m_menu first means that a nested call during close() finds nothing
    // left to close. The menu is destroyed at the end of this block, before the base class ends
    // the tool.
    if (std::unique_ptr<QMenu> menu = std::move(m_menu)) {
        // Cut before close(), which hides the menu and would otherwise report back through
        // aboutToHide.
        menu->disconnect(this);
        menu->close();
    }
    IXTool::discardTool();
}

std::unique_ptr<QMenu> IXContextMenuTool::windowMenu(IXContextMenuProviding::Menu kind)
{
    IXContextMenuProviding* menus = provider();
    const QMenu* source = menus ? menus->contextMenu(kind) : nullptr;
    // The builders pass this null on unchanged, and startWithEvent then ends the tool.
    if (!source) return nullptr;
    auto copy = std::make_unique<QMenu>(source->title());
    copyItems(source, copy.get(), menus);
    return copy;
}

std::unique_ptr<QMenu> IXContextMenuTool::menuForNodeAtPoint(PLPoint point, std::shared_ptr<IXNode>* shownNode)
{
    IXLayoutContext* layout = context();
    if (!layout) return nullptr;
    IXNode* node = layout->mouse().nodeAtPoint(point);
    std::unique_ptr<QMenu> menu;
    // Must come before the kind tests: a picture attached to a branch then gets the branch menu,
    // while a floating one stays a picture.
    if (node) node = floatingOrOwnerBranch(node);
    if (node && node->isPicture())
        menu = pictureMenu(node);
    else if (node && node->isComment())
        menu = commentMenu(node);
    else if (node && node->isConnection())
        menu = connectionMenu(node);
    else if (node && node->isBranch())
        menu = branchMenu(node);
    else {
        node = layout->documentNode();
        menu = documentMenu(node);
    }
    // Filled in even when the menu is null. The shared pointer keeps the node alive for the
    // caller.
    if (shownNode) *shownNode = node->shared_from_this();
    return menu;
}

std::unique_ptr<QMenu> IXContextMenuTool::documentMenu(IXNode*)
{
    return windowMenu(IXContextMenuProviding::Menu::Document);
}

std::unique_ptr<QMenu> IXContextMenuTool::pictureMenu(IXNode*)
{
    return windowMenu(IXContextMenuProviding::Menu::Attachment);
}

std::unique_ptr<QMenu> IXContextMenuTool::commentMenu(IXNode*)
{
    return makeSpellingMenu(windowMenu(IXContextMenuProviding::Menu::Attachment), textCellUnderClick());
}

std::unique_ptr<QMenu> IXContextMenuTool::connectionMenu(IXNode*)
{
    return windowMenu(IXContextMenuProviding::Menu::Attachment);
}

std::unique_ptr<QMenu> IXContextMenuTool::branchMenu(IXNode* node)
{
    // Level 0 gets the root menu, without the icon items.
    if (node->level() == 0)
        return makeSpellingMenu(windowMenu(IXContextMenuProviding::Menu::Root), textCellUnderClick());
    return makeSpellingMenu(addIconItems(windowMenu(IXContextMenuProviding::Menu::Branch), node), textCellUnderClick());
}

std::unique_ptr<QMenu> IXContextMenuTool::outlineBranchMenu(IXNode* node)
{
    if (node->level() == 0) return windowMenu(IXContextMenuProviding::Menu::Root);
    return addIconItems(windowMenu(IXContextMenuProviding::Menu::OutlineBranch), node);
}

std::unique_ptr<QMenu> IXContextMenuTool::addIconItems(std::unique_ptr<QMenu> menu, IXNode* node)
{
    auto* branch = dynamic_cast<IXBranchNode*>(node);
    IXContextMenuProviding* menus = provider();
    if (!menu || !branch || branch->icons().isEmpty() || !menus) return menu;
    const QAction* icons = itemWithTag(menu.get(), IconsItemTag);
    // Walks the menu's IconsItemTag item, its submenu, the RemoveIconItemTag item in that, and its
    // submenu. Both submenus are copies made by copyItems, so the icons added below go away with
    // this menu. If a step is missing, the menu is returned as it came.
    const QAction* remove = icons && icons->menu() ? itemWithTag(icons->menu(), RemoveIconItemTag) : nullptr;
    QMenu* list = remove ? remove->menu() : nullptr;
    if (!list) return menu;
    IXIconsStorage* storage = IXIconsStorage::sharedStorage();
    const QStringList& names = branch->icons();
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QImage image = storage ? storage->iconForName(names[index]) : QImage();
        // An icon the library does not have is named, so that the item never shows empty.
        QAction* item
            = menus->makeMenuItem(image.isNull() ? names[index] : QString(), IXCommands::RemoveIcon, nullptr, list);
        // The position identifies the icon, so two icons of the same name stay distinct: three
        // icons give items 0, 1 and 2.
        item->setData(int(index));
        if (!image.isNull()) item->setIcon(QIcon(QPixmap::fromImage(image)));
        list->addAction(item);
    }
    return menu;
}

IXLayoutCell* IXContextMenuTool::textCellUnderClick()
{
    // Looks the cell up afresh on each call instead of keeping a pointer while the menu is open.
    return context() ? context()->mouse().textCellAtPoint(m_clickPoint) : nullptr;
}

std::unique_ptr<QMenu> IXContextMenuTool::makeSpellingMenu(std::unique_ptr<QMenu> menu, IXLayoutCell* cell)
{
    auto* textCell = dynamic_cast<IXTextCell*>(cell);
    IXContextMenuProviding* menus = provider();
    if (!menu || !textCell || !menus) return menu;
    // The click point is in view space, whereas the cell expects its own coordinates.
    const QString word = textCell->misspellWordAtPoint(context()->coordinates().convertPointToCell(m_clickPoint, cell));
    if (word.isEmpty()) return menu;
    QList<QAction*> items;
    // With 30 guesses the first 12 remain; with 5, all of them do.
    const QStringList guesses = PLSpellChecker::sharedChecker().guesses(word).mid(0, MaximumGuesses);
    for (const QString& guess : guesses)
        items << menus->makeMenuItem(guess, IXCommands::CorrectSpelling, this, menu.get());
    if (guesses.isEmpty())
        items << menus->makeMenuItem(PLLocalizedStrings::string(QStringLiteral("No Guesses Found")),
                                     IXCommands::InvalidSpelling, nullptr, menu.get());
    auto separator = [&menu] {
        auto* item = new QAction(menu.get());
        item->setSeparator(true);
        return item;
    };
    items << separator();
    QAction* ignore = menus->makeMenuItem(PLLocalizedStrings::string(QStringLiteral("Ignore Spelling")),
                                          IXCommands::IgnoreSpelling, this, menu.get());
    // The title is localized text, so the word travels in the item's data, where ignoreSpelling
    // reads it.
    ignore->setData(word);
    items << ignore << separator();
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    // Two guesses give guess, guess, separator, Ignore Spelling, separator, then the former items.
    // For an empty menu first is null, and Qt appends.
    menu->insertActions(first, items);
    return menu;
}

void IXContextMenuTool::startWithEvent(const IXToolEvent& event)
{
    const PLMouseEvent* mouse = event.mouseEvent();
    IXLayoutContext* layout = context();
    if (!mouse || !layout) {
        discardTool();
        return;
    }
    // Set before the menu is built, because the builders look for misspelt text at this point.
    m_clickPoint = mouse->locationInView();
    std::shared_ptr<IXNode> node;
    m_menu = menuForNodeAtPoint(m_clickPoint, &node);
    if (!m_menu) {
        discardTool();
        return;
    }
    // Clicking inside a multiple selection keeps it whole; clicking outside replaces it with the
    // one node.
    if (!layout->selection().containsNode(node.get())) layout->setSelection(IXSelection::selectionWithNode(node));
    auto* view = dynamic_cast<QWidget*>(layout->view());
    if (!view || !view->isVisible()) {
        discardTool();
        return;
    }
    // Connected before popup so that the first hide is noticed.
    PLExceptionBoundary::connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { menuDidClose(); });
    // Qt counts y downwards from the top: in a view 600 high, a click at y 150 lands at 450. popup
    // returns at once, so m_menu has to keep the menu alive.
    const QPoint at(int(m_clickPoint.x), int(view->height() - m_clickPoint.y));
    m_menu->popup(view->mapToGlobal(at));
}

void IXContextMenuTool::menuDidClose()
{
    // The chosen item is triggered after the menu hid, and its command reads the click point
    // of the current tool: the tool ends on the next turn.
    PLRunLoop::perform(
        this, "menuDidClose", [this] { discardTool(); }, {}, PLRunLoop::commonModes());
}

bool IXContextMenuTool::onSendEvent(QWindow*, QEvent* event)
{
    // The menu closed (its command, if any, has run): the next press or key belongs to what
    // comes after, such as another right-click.
    if (!m_menu || !m_menu->isVisible()) {
        const QEvent::Type type = event->type();
        // Other events leave the tool current while a hidden menu's command may still need the
        // click point. With no menu at all, the first event ends the tool.
        if (!m_menu || type == QEvent::MouseButtonPress || type == QEvent::KeyPress) discardTool();
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        discardTool();
        // Swallows the key, as discardTool has already destroyed the menu it was meant for.
        return true;
    }
    return false;
}

void IXContextMenuTool::correctSpelling(QObject* sender)
try {
    auto* item = qobject_cast<QAction*>(sender);
    IXLayoutContext* layout = context();
    if (!item || !layout) return;
    // Branch titles and floating comments alike: the text cell under the click.
    IXLayoutCell* cell = textCellUnderClick();
    auto* textCell = dynamic_cast<IXTextCell*>(cell);
    if (!textCell) return;
    // The item's title is the guess itself and serves as the replacement. The point is converted
    // as in makeSpellingMenu, so the same word is found.
    textCell->correctSpelling(item->text(), layout->coordinates().convertPointToCell(m_clickPoint, cell));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXContextMenuTool::ignoreSpelling(QObject* sender)
try {
    auto* item = qobject_cast<QAction*>(sender);
    IXLayoutContext* layout = context();
    if (!item || !layout) return;
    // The document's tag is passed along with the word, tying the ignored word to this document's
    // spell checking.
    IXSpellCheckingNotices::ignoreWord(item->data().toString(), layout->documentNode()->spellDocumentTag(), this);
} catch (...) {
    PLExceptionBoundary::caught();
}
