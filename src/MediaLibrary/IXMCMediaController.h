#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class IXMCConnectFolderOptions;
class IXMCGallerySource;
class IXMCItem;
class IXMCOutlineModel;
class IXMCOutlineView;
class IXMCPictureGalleryView;
class IXMCSearcher;
class IXMCStorage;
class IXMCSystemFolder;
class IXMCThumbnailLoader;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QProgressBar;
class QScrollArea;
class QSlider;
class QSplitter;
class QToolButton;
class QWidget;

// The catalog window: the categories' outline beside the grid of the first chosen category's
// pictures and media, a size slider, the item count, a search field with its busy indicator,
// and a pane that edits the chosen item's name and keywords. It owns the context menus and
// their actions, the drops onto the outline and the grid, and the thumbnail and search
// threads (both joined before the controller's members go). The window is built on first use;
// the store is the program's or the one given. Main thread only.
class IXMCMediaController : public QObject {
    Q_OBJECT
public:
    // The menu actions.
    enum class Action {
        Copy,
        Paste,
        Cut,
        Delete,
        AddToFavorites,
        RemoveFromFavorites,
        RemoveFromRecent,
        AddElement,
        CreateCategory,
        DeleteCategory,
        RenameCategory,
        ConnectToFolder,
        ModifyFolder,
        RefreshFolder,
        DisconnectFolder,
    };
    // Defaults.
    static const QString WindowFrameKey;  // "IXMCWindowFrame"
    static const QString ThumbnailSizeKey;  // "IXMCUserThumbnailSize"
    static const QString LastResourceFolderKey;  // "IXLastResourceFolder"

    explicit IXMCMediaController(IXMCStorage& store);
    ~IXMCMediaController() override;

    // The window, set up on first use.
    QWidget* window();
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();

    // --- The window's parts (for its tests) ---
    IXMCOutlineView* outlineView();
    IXMCOutlineModel& outlineModel() { return *m_outlineModel; }
    IXMCPictureGalleryView* mediaView();
    IXMCGallerySource& gallery() { return *m_gallery; }
    QLineEdit* searchField();
    QLabel* statusText();
    QSlider* scaleSlider();
    QProgressBar* progressIndicator();
    QWidget* propertyPane();
    QToolButton* propertyCollapser();
    QLineEdit* descriptionField();
    QLineEdit* keywordsField();
    IXMCThumbnailLoader& thumbnailLoader() { return *m_thumbnails; }
    QSizeF currentThumbSize() const { return m_thumbSize; }

    // --- Categories and items ---
    // The outline's chosen categories in row order.
    QList<std::shared_ptr<IXMCItem>> activeCategories() const;
    std::shared_ptr<IXMCItem> firstActiveCategory() const;
    // Chooses the category alone and scrolls to it.
    void selectCategory(const IXMCItem* category);
    // The first category's non-folder items become the grid's, the queue of thumbnails is
    // emptied, the count shown.
    void refreshActiveItems();
    // Reloads the outline (keeping the chosen categories), the items and the grid.
    void update();
    // The grid's chosen items, in the order of the grid.
    QList<std::shared_ptr<IXMCItem>> selectedItems() const;

    // --- Menus and actions ---
    // The context menu for the item under the current category; null for none. The caller
    // owns it; each entry acts on the item.
    QMenu* menuForItem(const std::shared_ptr<IXMCItem>& item);
    bool validateAction(Action action, const std::shared_ptr<IXMCItem>& item) const;
    void perform(Action action, const std::shared_ptr<IXMCItem>& item);
    // After the reset alert: the store's user part emptied.
    void resetCatalog();

    // --- Drops onto a category of the outline or the grid (the operation; Qt::IgnoreAction
    // refuses). A catalog item dropped onto the grid is refused. ---
    Qt::DropAction validateDrop(const QMimeData* data, Qt::DropActions allowed, const IXMCItem* target,
                                bool ontoGrid) const;
    bool acceptDrop(const QMimeData* data, Qt::DropActions allowed, const std::shared_ptr<IXMCItem>& target,
                    bool ontoGrid);

    // --- Search ---
    // Starts a search for the field's text (trimmed), or ends it for an empty text.
    void onSearch();
    bool isSearching() const { return m_searching; }

    // The thumbnail size of a slider value: the width rounded up, then down to an even number,
    // and that width + 14 high.
    static QSizeF thumbSizeForSliderValue(double value);
    void setSliderValue(double value);

private:
    void windowDidLoad();
    void buildWindow();
    void buildKeys();
    // Delete and Cut on the grid's chosen items (Cut copies them first).
    void removeGridSelection(bool cut);
    void saveWindowFrame();
    void restoreWindowFrame();
    void smartFoldersChanged();
    void outlineSelectionChanged();
    void gridSelectionChanged();
    void updatePropertyView();
    void setPropertyPaneShown(bool shown);
    void requestThumbnail(int index);
    void thumbnailWasLoaded(const QString& uniqueId, bool made);
    void foundItems(quint64 search, const QStringList& hits, bool ended);
    void showItemCount();
    void mediaViewDoubleAction();

    // Actions (ActionsFile)
    void copySelection();
    void pasteInto(const std::shared_ptr<IXMCItem>& category);
    void deleteSelection();
    void addFileTo(const std::shared_ptr<IXMCItem>& category);
    void createCategoryIn(const std::shared_ptr<IXMCItem>& category);
    // What the connect-folder panel chose; nothing when cancelled or when no file type is chosen.
    struct FolderChoice {
        QString path;
        bool custom = false;
        QString mediaType;
        QStringList types;
        bool recursive = false;
    };
    std::optional<FolderChoice> runFolderPanel(IXMCConnectFolderOptions& options, const char* title,
                                               const QString& directory);
    void connectFolderTo(const std::shared_ptr<IXMCItem>& category);
    void modifyFolder(const std::shared_ptr<IXMCItem>& folder);
    bool addLinkTo(const std::shared_ptr<IXMCItem>& target, const std::shared_ptr<IXMCItem>& folder);
    void addFilesTo(const QStringList& files, const std::shared_ptr<IXMCItem>& folder);
    bool isRecent(const IXMCItem* item) const;
    bool isFavorites(const IXMCItem* item) const;
    bool isSearch(const IXMCItem* item) const;
    std::shared_ptr<IXMCItem> pastedItem(const QMimeData* data) const;
    void addMenuAction(QMenu* menu, const char* title, Action action, const std::shared_ptr<IXMCItem>& item);

    IXMCStorage& m_store;
    std::unique_ptr<IXMCOutlineModel> m_outlineModel;
    std::unique_ptr<IXMCGallerySource> m_gallery;
    QSizeF m_thumbSize {76, 90};
    bool m_searching = false;
    quint64 m_search = 0;
    // The window owns its widgets; the pointers go with it.
    QPointer<QWidget> m_window;
    IXMCOutlineView* m_outline = nullptr;
    IXMCPictureGalleryView* m_mediaView = nullptr;
    QScrollArea* m_mediaScroll = nullptr;
    QSplitter* m_split = nullptr;
    QLineEdit* m_searchField = nullptr;
    QLabel* m_statusText = nullptr;
    QSlider* m_scaleSlider = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_propertyPane = nullptr;
    QToolButton* m_collapser = nullptr;
    QLineEdit* m_descriptionField = nullptr;
    QLineEdit* m_keywordsField = nullptr;
    // Made last, released first: their results name this controller.
    std::unique_ptr<IXMCThumbnailLoader> m_thumbnails;
    std::unique_ptr<IXMCSearcher> m_searcher;
};
