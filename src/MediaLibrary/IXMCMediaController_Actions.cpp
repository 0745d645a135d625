// The catalog window's context menus, their validation and actions, and the drops onto the
// outline and the grid.
#include "DocumentViews/IXPasteboard.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCLink.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaCatalog/IXMCSystemFolder.h"
#include "MediaLibrary/IXMCConnectFolderOptions.h"
#include "MediaLibrary/IXMCGallerySource.h"
#include "MediaLibrary/IXMCMediaController.h"
#include "MediaLibrary/IXMCOutlineModel.h"
#include "MediaLibrary/IXMCOutlineView.h"
#include "MediaLibrary/IXMCPictureGalleryView.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// The English text is itself the key that is looked up, so rewording a title in this file also
// changes which entry it finds.
QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// Follows a link one step to the item it stands for; null and plain items come back unchanged. The
// result can be null, so callers test it before use.
std::shared_ptr<IXMCItem> targetOf(const std::shared_ptr<IXMCItem>& item)
{
    return item && item->isLink() ? static_cast<IXMCLink&>(*item).representedItem() : item;
}

// Both flags are needed: a system folder that is not the user's fails the test. Null gives false,
// so callers can pass an unchecked pointer.
bool isUserConnectedFolder(const IXMCItem* item)
{
    return item && item->isSystemFolder() && item->isUserItem();
}

}  // namespace

// Compares by identity, not by id or name. The null test comes first so that a missing item cannot
// match a folder the store does not have; the two tests below work alike.
bool IXMCMediaController::isRecent(const IXMCItem* item) const
{
    return item && item == m_store.recentFolder();
}

bool IXMCMediaController::isFavorites(const IXMCItem* item) const
{
    return item && item == m_store.favoritesFolder();
}

bool IXMCMediaController::isSearch(const IXMCItem* item) const
{
    return item && item == m_store.searchFolder();
}

// --- Menus ---

void IXMCMediaController::addMenuAction(QMenu* menu, const char* title, Action action,
                                        const std::shared_ptr<IXMCItem>& item)
{
    // The entry's state is worked out once, while the menu is built.
    QAction* entry = menu->addAction(localized(title));
    entry->setEnabled(validateAction(action, item));
    // The lambda holds its own reference to the item, so the item outlives any change of the
    // catalog for as long as the entry exists.
    PLExceptionBoundary::connect(entry, &QAction::triggered, this, [this, action, item] {
        PLExceptionBoundary::run(QStringLiteral("IXMCMediaController menu"), [&] {
            // Checked again at the click, because the clipboard, the chosen category or the item
            // may have changed since the menu was built.
            if (validateAction(action, item)) perform(action, item);
        });
    });
}

// The current category decides first which set of entries applies, then the item's kind. Each
// entry passes through addMenuAction, so one that does not apply is shown disabled rather than
// left out.
QMenu* IXMCMediaController::menuForItem(const std::shared_ptr<IXMCItem>& item)
{
    const auto category = firstActiveCategory();
    if (!category || !item) return nullptr;
    const bool folder = item->isFolder();
    auto menu = std::make_unique<QMenu>();
    // Must stand before the general folder case: a connected folder is a folder too, and would
    // otherwise get New Category and Paste instead of Refresh and Disconnect.
    if (category->isUserItem() && folder && item->isSystemFolder()) {
        addMenuAction(menu.get(), "Refresh", Action::RefreshFolder, item);
        addMenuAction(menu.get(), "Change Folder...", Action::ModifyFolder, item);
        menu->addSeparator();
        addMenuAction(menu.get(), "Disconnect", Action::DisconnectFolder, item);
    } else if (category->isUserItem() && folder) {
        addMenuAction(menu.get(), "New Category", Action::CreateCategory, item);
        addMenuAction(menu.get(), "Add File...", Action::AddElement, item);
        addMenuAction(menu.get(), "Connect Folder...", Action::ConnectToFolder, item);
        addMenuAction(menu.get(), "Paste", Action::Paste, item);
        menu->addSeparator();
        addMenuAction(menu.get(), "Rename", Action::RenameCategory, item);
        addMenuAction(menu.get(), "Delete Category", Action::DeleteCategory, item);
    } else if (category->isUserItem()) {
        addMenuAction(menu.get(), "Copy", Action::Copy, item);
        addMenuAction(menu.get(), "Cut", Action::Cut, item);
        addMenuAction(menu.get(), "Paste", Action::Paste, item);
        addMenuAction(menu.get(), "Add to Favorites", Action::AddToFavorites, item);
        menu->addSeparator();
        addMenuAction(menu.get(), "Delete", Action::Delete, item);
    } else if (folder && (isRecent(category.get()) || isFavorites(category.get()) || isSearch(category.get()))) {
        // Folders get no menu in these three categories. The empty menu is freed by its unique_ptr
        // on this return.
        return nullptr;
    } else if (isRecent(category.get())) {
        addMenuAction(menu.get(), "Copy", Action::Copy, item);
        addMenuAction(menu.get(), "Add to Favorites", Action::AddToFavorites, item);
        menu->addSeparator();
        addMenuAction(menu.get(), "Remove from Recent", Action::RemoveFromRecent, item);
    } else if (isFavorites(category.get())) {
        addMenuAction(menu.get(), "Copy", Action::Copy, item);
        menu->addSeparator();
        addMenuAction(menu.get(), "Remove from Favorites", Action::RemoveFromFavorites, item);
    } else if (folder) {
        // A shipped category takes the user's files and links; it cannot change itself.
        addMenuAction(menu.get(), "Add File...", Action::AddElement, item);
        addMenuAction(menu.get(), "Paste", Action::Paste, item);
    } else {
        addMenuAction(menu.get(), "Copy", Action::Copy, item);
        addMenuAction(menu.get(), "Add to Favorites", Action::AddToFavorites, item);
    }
    // Ownership passes to the caller here; until this point an early return or an exception frees
    // the menu.
    return menu.release();
}

// A catalog item travels as its unique id in UTF-8 and is looked up again in the store. Missing
// data, another format, an unknown id and a folder all give null, which pasteInto takes as the
// sign to try file names instead.
std::shared_ptr<IXMCItem> IXMCMediaController::pastedItem(const QMimeData* data) const
{
    if (!data || !data->hasFormat(IXPasteboard::CatalogItemType)) return nullptr;
    const auto item = m_store.itemForIdNoLoad(QString::fromUtf8(data->data(IXPasteboard::CatalogItemType)));
    return item && !item->isFolder() ? item : nullptr;
}

// Shared by the menu's state, the click and the code that repeats an action over several items.
// Paste judges the current category and the clipboard and ignores the item; the other actions
// judge the item, and null fails for each of them.
bool IXMCMediaController::validateAction(Action action, const std::shared_ptr<IXMCItem>& item) const
{
    const IXMCItem* it = item.get();
    switch (action) {
    case Action::Copy:
        return it && !it->isFolder();
    case Action::Paste: {
        const auto category = firstActiveCategory();
        if (!category || isRecent(category.get()) || isSearch(category.get())) return false;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // The catalog item is tried before the file tests, so Favorites can take a pasted item
        // although it takes no pasted files.
        if (pastedItem(data)) return true;
        return !isFavorites(category.get()) && !isUserConnectedFolder(category.get())
            && !IXPasteboard::fileNames(data).isEmpty();
    }
    case Action::Delete:
    case Action::Cut:
        return it && it->isUserItem() && !it->isFolder() && !it->isReadOnly();
    case Action::AddToFavorites: {
        // A link is resolved first, so a link to an item that is already a favorite is not offered
        // again.
        const auto target = targetOf(item);
        return target && !target->isFolder() && !m_store.favoritesFolder()->contains(*target);
    }
    case Action::RemoveFromFavorites:
        return it && !it->isFolder();
    case Action::RemoveFromRecent:
        return it && !it->isFolder();
    case Action::AddElement:
        // Shipped categories too, as paste and drops; a connected folder shows its disk folder.
        return it && it->isFolder() && !it->isSystemFolder() && !isRecent(it) && !isFavorites(it) && !isSearch(it);
    case Action::CreateCategory:
    case Action::ConnectToFolder:
        // An empty parent id marks the top of the tree. A read-only user category at the top still
        // takes new categories and folders, while a read-only one further down does not.
        return it && it->isUserItem() && !it->isSystemFolder() && (!it->isReadOnly() || it->parentId().isEmpty());
    case Action::DeleteCategory:
        // A category without a parent is the top of the user area and has to stay, even when it is
        // not read-only.
        return it && it->isUserItem() && !it->isReadOnly() && !it->parentId().isEmpty();
    case Action::RenameCategory:
        return it && it->isUserItem() && !it->isReadOnly() && !it->parentId().isEmpty();
    case Action::RefreshFolder:
    case Action::DisconnectFolder:
    case Action::ModifyFolder:
        // This also vouches for the type: perform casts the item to IXMCSystemFolder for a refresh
        // without another test.
        return isUserConnectedFolder(it) && !it->isReadOnly();
    }
    return false;
}

// Carries out an action without validating it, so callers ask validateAction first. Some actions
// work on the grid's selection or the current category and not on the item they are given.
void IXMCMediaController::perform(Action action, const std::shared_ptr<IXMCItem>& item)
{
    // Builds the window if need be, because the branches below use the outline and the grid, which
    // are null until then.
    window();
    switch (action) {
    case Action::Copy:
        copySelection();
        return;
    case Action::Paste:
        // The target is the current category, the same one that validateAction judged, and not the
        // clicked item.
        pasteInto(firstActiveCategory());
        return;
    case Action::Cut:
        // The copy has to come first: it reads the selected item and its picture from the grid,
        // and the deletion ends by reloading that grid.
        copySelection();
        deleteSelection();
        return;
    case Action::Delete:
        deleteSelection();
        return;
    case Action::AddToFavorites:
        // The grid's selection wins over the clicked item: with three items chosen all three are
        // added, with none chosen only the clicked one. The two actions below choose their items
        // in the same way.
        for (const auto& each : selectedItems().isEmpty() ? QList {item} : selectedItems())
            m_store.addToFavorites(each);
        return;
    case Action::RemoveFromFavorites:
        for (const auto& each : selectedItems().isEmpty() ? QList {item} : selectedItems())
            m_store.removeFromFavorites(each);
        return;
    case Action::RemoveFromRecent:
        for (const auto& each : selectedItems().isEmpty() ? QList {item} : selectedItems())
            m_store.removeFromRecent(each);
        return;
    case Action::AddElement:
        addFileTo(item);
        return;
    case Action::CreateCategory:
        createCategoryIn(item);
        return;
    case Action::DeleteCategory:
        // The menu validated only the clicked category, so each chosen one is validated here; of
        // three with one read-only, two are removed. The list is a copy, which the removals do not
        // disturb.
        for (const auto& category : activeCategories())
            if (validateAction(Action::DeleteCategory, category)) m_store.removeItem(category);
        update();
        return;
    case Action::RenameCategory: {
        // An item that the outline does not list gives an invalid index, and then no editor opens.
        const QModelIndex index = m_outlineModel->indexForItem(item.get());
        if (index.isValid()) m_outline->edit(index);
        return;
    }
    case Action::ConnectToFolder:
        connectFolderTo(item);
        return;
    case Action::ModifyFolder:
        modifyFolder(item);
        return;
    case Action::RefreshFolder:
        // The cast relies on validateAction having accepted the item as a connected folder.
        static_cast<IXMCSystemFolder&>(*item).reloadSubitems();
        update();
        return;
    case Action::DisconnectFolder:
        m_store.removeItem(item);
        update();
        return;
    }
}

// Asks first, then empties the store and refreshes the window if there is one.
void IXMCMediaController::resetCatalog()
{
    IXDialogs::Alert alert;
    alert.title = localized("Are you sure you want to reset all custom settings of the Multimedia Catalog?");
    alert.message
        = localized("You are about to delete all user links and user categories. All links inside the User area, "
                    "Recent, Favorites will be removed as well.");
    alert.buttons = {localized("Reset"), localized("Cancel")};
    alert.cancelButton = 1;
    alert.style = IXDialogs::AlertStyle::Critical;
    // The answer is the button's index: 0 is Reset, and any other value leaves the catalog as it
    // is.
    if (IXDialogs::shared().runAlert(alert, m_window) != 0) return;
    m_store.resetStorage();
    // The store can be reset before the window was ever built; then no view needs refreshing.
    if (!m_window) return;
    // The selection is cleared before the reload, since its index counts in the list as it stood
    // before the reset.
    m_mediaView->selectItemAtIndex(IXGridImageView::NotFound);
    update();
}

// --- Clipboard ---

void IXMCMediaController::copySelection()
{
    // Takes the grid's single selected item, not the whole selection. An index without an item
    // returns before anything is allocated, and the clipboard keeps what it had.
    const int index = m_mediaView->selectedItem();
    const auto item = m_gallery->itemAtIndex(index);
    if (!item) return;
    auto* data = new QMimeData;
    const QImage picture = m_gallery->imageForActiveItemIndex(index);
    // The picture is an extra for programs that read PNG. Without one, or when encoding fails, the
    // item's id is still copied.
    if (!picture.isNull()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
            data->setData(IXPasteboard::PNGType, bytes);
    }
    data->setData(IXPasteboard::CatalogItemType, item->uniqueId().toUtf8());
    // The clipboard takes ownership of the data, so it must not be deleted or changed here
    // afterwards.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Puts a link to the target into the folder, or the target itself into the favorites. True means
// that the folder holds a new link or that the favorites were given the item.
bool IXMCMediaController::addLinkTo(const std::shared_ptr<IXMCItem>& target, const std::shared_ptr<IXMCItem>& folder)
{
    if (!target || !folder || !folder->isFolder()) return false;
    if (isFavorites(folder.get())) {
        m_store.addToFavorites(target);
        return true;
    }
    // The store creates the link first, without a parent; only addSubitem gives it one, which is
    // what the test below relies on.
    const auto link = m_store.addLinkToItem(*target);
    if (!link) return false;
    static_cast<IXMCFolder&>(*folder).addSubitem(link);
    // The folder refused it: it links that target already.
    if (link->parentId().isEmpty()) {
        // A refused link would otherwise stay in the store with no category to show it.
        m_store.removeItem(link);
        return false;
    }
    return true;
}

// A file for which the store returns no item is skipped and the others still go in. Callers reload
// the views themselves, once for the whole list.
void IXMCMediaController::addFilesTo(const QStringList& files, const std::shared_ptr<IXMCItem>& folder)
{
    if (!folder || !folder->isFolder()) return;
    for (const QString& file : files)
        if (const auto item = m_store.addLinkToFile(file)) static_cast<IXMCFolder&>(*folder).addSubitem(item);
}

void IXMCMediaController::pasteInto(const std::shared_ptr<IXMCItem>& category)
{
    if (!category || isRecent(category.get())) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A catalog item takes precedence over file names when the clipboard holds both.
    if (const auto item = pastedItem(data))
        addLinkTo(item, category);
    else
        addFilesTo(IXPasteboard::fileNames(data), category);
    update();
}

void IXMCMediaController::deleteSelection()
{
    // Applies the deletion rule to each item, because the selection can mix kinds: read-only and
    // shipped items in it stay. The list is a copy, so removing items does not upset the loop, and
    // the views are reloaded once at the end.
    for (const auto& item : selectedItems())
        if (item->isUserItem() && !item->isReadOnly()) m_store.removeItem(item);
    update();
}

// --- Categories and files ---

void IXMCMediaController::addFileTo(const std::shared_ptr<IXMCItem>& category)
{
    IXDialogs::OpenPanel panel;
    panel.title = localized("Select File");
    const QString last = IXPreferences::value(LastResourceFolderKey).toString();
    // An empty setting or a folder that has since gone fails this test, and the panel then opens
    // at its own default.
    if (QFileInfo(last).isDir()) panel.directory = last;
    const auto chosen = IXDialogs::shared().runOpenPanel(panel, m_window);
    if (!chosen || chosen->isEmpty()) return;
    // The file's folder is remembered, not the file: for /a/b/c.png it is /a/b. The folder panels
    // start from the same setting.
    IXPreferences::setValue(LastResourceFolderKey, QFileInfo(chosen->first()).absolutePath());
    addFilesTo({chosen->first()}, category);
    update();
}

void IXMCMediaController::createCategoryIn(const std::shared_ptr<IXMCItem>& category)
{
    if (!category || !category->isUserItem() || !category->isFolder()) return;
    const auto folder = m_store.addGroup();
    // Must be set before the rename at the end, which validateAction allows for user items only.
    folder->setUserItem(true);
    // A new category takes over its parent's icon; if the parent has none, the attribute stays
    // unset and the outline falls back to its default icon.
    const QVariant icon = category->attribute(QStringLiteral("Icon"));
    if (icon.isValid()) folder->setAttribute(QStringLiteral("Icon"), icon);
    folder->setName(localized("untitled"));
    static_cast<IXMCFolder&>(*category).addSubitem(folder);
    // The reload comes before the selection because the outline has to list the new category
    // before it can be chosen.
    update();
    selectCategory(folder.get());
    // Its name is open for typing at once, as Rename opens it.
    if (validateAction(Action::RenameCategory, folder)) perform(Action::RenameCategory, folder);
}

// Shared by connecting and changing a folder. The caller prepares the options and keeps them; the
// panel only borrows them as its accessory.
std::optional<IXMCMediaController::FolderChoice>
IXMCMediaController::runFolderPanel(IXMCConnectFolderOptions& options, const char* title, const QString& directory)
{
    IXDialogs::OpenPanel panel;
    panel.title = localized(title);
    panel.canChooseDirectories = true;
    panel.directory = directory;
    panel.accessory = &options;
    const auto chosen = IXDialogs::shared().runOpenPanel(panel, m_window);
    // The options live on the caller's stack. Detaching them keeps a Qt parent from deleting them,
    // and it happens before the returns below so that a cancelled panel is covered as well.
    options.setParent(nullptr);
    // Cancelling, an empty choice and a path that is not a directory all count as no choice, and
    // the remembered folder stays as it was.
    if (!chosen || chosen->isEmpty() || !QFileInfo(chosen->first()).isDir()) return std::nullopt;
    options.store();
    FolderChoice choice;
    choice.path = chosen->first();
    IXPreferences::setValue(LastResourceFolderKey, choice.path);
    choice.custom = options.useCustomFilter();
    choice.mediaType = IXMCConnectFolderOptions::mediaTypeForTag(choice.custom ? IXMCConnectFolderOptions::CustomTag
                                                                               : options.filterTag());
    // A custom filter turns the typed extensions into file types; otherwise the store supplies the
    // types that belong to the chosen media type.
    choice.types = choice.custom ? IXMCStorage::fileTypesForExtensions(options.filterExtensions())
                                 : m_store.fileTypesForMediaType(choice.mediaType);
    choice.recursive = options.recursive();
    // A folder that shows no kind of file is not made.
    if (choice.types.isEmpty()) return std::nullopt;
    return choice;
}

void IXMCMediaController::connectFolderTo(const std::shared_ptr<IXMCItem>& category)
{
    if (!category || !category->isFolder()) return;
    IXMCConnectFolderOptions options;
    const auto choice
        = runFolderPanel(options, "Connect Folder", IXPreferences::value(LastResourceFolderKey).toString());
    if (!choice) return;
    // The cast passes null through, so a folder that the store could not link is caught by the
    // next test.
    const auto folder = std::static_pointer_cast<IXMCSystemFolder>(m_store.addLinkToFolder(choice->path));
    if (!folder) return;
    // Filter and recursion are set before reloadSubitems, so they are in place when the folder is
    // filled.
    folder->setFilterTypes(choice->types);
    folder->setRecursiveLoading(choice->recursive);
    static_cast<IXMCFolder&>(*category).addSubitem(folder);
    folder->setAttribute(QStringLiteral("Icon"), QStringLiteral("mmcatalog_sysfolder"));
    folder->setAttribute(QStringLiteral("MediaFileType"), choice->mediaType);
    folder->reloadSubitems();
    update();
    selectCategory(folder.get());
}

// Changes the connected folder in place, so it keeps its identity and its position in the tree.
void IXMCMediaController::modifyFolder(const std::shared_ptr<IXMCItem>& item)
{
    if (!isUserConnectedFolder(item.get())) return;
    auto& folder = static_cast<IXMCSystemFolder&>(*item);
    // The panel opens on the folder's own choices.
    const int oldTag = IXMCConnectFolderOptions::tagForMediaType(folder.mediaFileType());
    const bool custom = oldTag == IXMCConnectFolderOptions::CustomTag;
    IXMCConnectFolderOptions options;
    options.setUseCustomFilter(custom);
    // The custom choice travels in the flag set above; the filter tag then gets 0, never the
    // custom tag itself.
    options.setFilterTag(custom ? 0 : oldTag);
    if (custom) options.setFilterExtensions(IXMCStorage::extensionsForFileTypes(folder.filterTypes()));
    options.setRecursive(folder.isRecursiveLoading());
    options.store();
    const auto choice = runFolderPanel(options, "Change Folder", folder.filePath());
    if (!choice) return;
    // Compared as sets, so neither order nor repeats count: jpg, png equals png, jpg.
    const auto asSet = [](const QStringList& list) { return QSet<QString>(list.begin(), list.end()); };
    // Comparing as QDir makes /a/b/ and /a/b the same folder. The file types are compared only for
    // a custom filter, since for the others the media type already tells them apart.
    const bool changed = QDir(choice->path) != QDir(folder.filePath())
        || choice->recursive != folder.isRecursiveLoading() || choice->mediaType != folder.mediaFileType()
        || (choice->custom && asSet(choice->types) != asSet(folder.filterTypes()));
    // Accepting the panel without a change keeps the loaded items and spares a rescan.
    if (!changed) return;
    folder.setFilePath(choice->path);
    folder.setFilterTypes(choice->types);
    folder.setRecursiveLoading(choice->recursive);
    // Emptied before the reload, so that items of the former path or filter do not remain beside
    // the new ones.
    folder.removeAllSubitems();
    folder.setAttribute(QStringLiteral("MediaFileType"), choice->mediaType);
    folder.reloadSubitems();
    update();
}

// --- Drops ---

Qt::DropAction IXMCMediaController::validateDrop(const QMimeData* data, Qt::DropActions allowed, const IXMCItem* target,
                                                 bool ontoGrid) const
{
    // Decides without changing anything, so it can be called repeatedly during a drag. Null data,
    // a missing target and a target that is no folder are refused here, before the target is used
    // further.
    if (!data || !target || !target->isFolder() || isRecent(target) || isSearch(target)) return Qt::IgnoreAction;
    if (data->hasFormat(IXPasteboard::CatalogItemType)) {
        // The grid shows its category's items: a catalog item is not dropped there.
        if (ontoGrid) return Qt::IgnoreAction;
        const auto item = m_store.itemForIdNoLoad(QString::fromUtf8(data->data(IXPasteboard::CatalogItemType)));
        // An item already in the target is refused, as is an id that the store does not know.
        if (!item || item->isFolder() || item->parentId() == target->uniqueId()) return Qt::IgnoreAction;
        const auto represented = targetOf(item);
        // Refuses a link whose original lives in the target: with X in category A and a link to X
        // in B, dropping that link onto A does nothing.
        if (!represented || represented->isFolder() || represented->parentId() == target->uniqueId())
            return Qt::IgnoreAction;
        // Favorites answers with a copy, other categories with a link. A source that allows only
        // copying can therefore drop an item onto Favorites but not onto a user category.
        if (isFavorites(target)) return allowed & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
        if (isUserConnectedFolder(target)) return Qt::IgnoreAction;
        return allowed & Qt::LinkAction ? Qt::LinkAction : Qt::IgnoreAction;
    }
    // Files are not taken by Favorites, nor by a connected folder.
    if (isFavorites(target) || isUserConnectedFolder(target)) return Qt::IgnoreAction;
    if (IXPasteboard::fileNames(data).isEmpty()) return Qt::IgnoreAction;
    // The files stay where they are: a link when the source allows one, else a copy, never a move.
    if (allowed & Qt::LinkAction) return Qt::LinkAction;
    return allowed & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
}

bool IXMCMediaController::acceptDrop(const QMimeData* data, Qt::DropActions allowed,
                                     const std::shared_ptr<IXMCItem>& target, bool ontoGrid)
{
    // Validated again with the same arguments, so a drop that arrives without a preceding check
    // follows the same rules.
    if (validateDrop(data, allowed, target.get(), ontoGrid) == Qt::IgnoreAction) return false;
    bool done = false;
    // Validation let catalog data through only for a known item that is no folder, so null here
    // means that the drop carries files.
    if (const auto item = pastedItem(data)) {
        // A dropped link is resolved first, so the new link points at the original and not at
        // another link.
        done = addLinkTo(targetOf(item), target);
    } else {
        const QStringList files = IXPasteboard::fileNames(data);
        addFilesTo(files, target);
        done = !files.isEmpty();
    }
    update();
    return done;
}
