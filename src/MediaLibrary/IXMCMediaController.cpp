/*
 * Runs the catalog window: an outline of categories on the left, and on the right a thumbnail grid
 * with a property pane, size slider and search field. The widgets are built on the first call of
 * window(), which the widget accessors go through. A change of selection in the outline refills
 * the gallery source from the first chosen category; the grid then asks for missing thumbnails,
 * and the loader reports back by item id. A search fills the store's search folder batch by batch,
 * and that folder is selected like any other category.
 */
#include "MediaLibrary/IXMCMediaController.h"

#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "MapLayout/IXQuickViewControlling.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCStorage.h"
#include "MediaLibrary/IXImageTextCell.h"
#include "MediaLibrary/IXMCConnectFolderOptions.h"
#include "MediaLibrary/IXMCGallerySource.h"
#include "MediaLibrary/IXMCOutlineModel.h"
#include "MediaLibrary/IXMCOutlineView.h"
#include "MediaLibrary/IXMCPictureGalleryView.h"
#include "MediaLibrary/IXMCSearcher.h"
#include "MediaLibrary/IXMCThumbnailLoader.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <cmath>

const QString IXMCMediaController::WindowFrameKey = QStringLiteral("IXMCWindowFrame");
const QString IXMCMediaController::ThumbnailSizeKey = QStringLiteral("IXMCUserThumbnailSize");
const QString IXMCMediaController::LastResourceFolderKey = QStringLiteral("IXLastResourceFolder");

namespace {

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// Picks the signed decimal numbers out of the text in order and skips what lies between, so "{{10,
// 20}, {700, 480}}" gives 10, 20, 700 and 480. An unset preference gives an empty list, which the
// callers tell apart by its size.
QList<double> numbersIn(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    QList<double> numbers;
    for (auto it = number.globalMatch(text); it.hasNext();) numbers += it.next().captured().toDouble();
    return numbers;
}

// Ten significant digits in 'g' form write a whole size without a decimal part, 128 as "128",
// which numbersIn() can read back.
QString numberText(double value)
{
    return QString::number(value, 'g', 10);
}

// The window: it keeps its frame when it closes.
class CatalogWindow : public QWidget {
public:
    explicit CatalogWindow(std::function<void()> closing)
        : m_closing(std::move(closing))
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Runs before the base class handles the event, while the window still has the geometry it
        // was shown with.
        PLExceptionBoundary::run(QStringLiteral("IXMCMediaController close"), m_closing);
        QWidget::closeEvent(event);
    }

private:
    std::function<void()> m_closing;
};

}  // namespace

// Makes only the two models. Widgets, loader and searcher wait for windowDidLoad(), so their
// pointers can be null until then and several methods test for that.
IXMCMediaController::IXMCMediaController(IXMCStorage& store)
    : m_store(store)
    , m_outlineModel(std::make_unique<IXMCOutlineModel>(store))
    , m_gallery(std::make_unique<IXMCGallerySource>(store))
{
}

IXMCMediaController::~IXMCMediaController()
{
    // The threads first: nothing they send may arrive once the members go.
    m_thumbnails.reset();
    m_searcher.reset();
    PLNotificationCenter::defaultCenter().removeObserver(this);
    // Deleting the window in the body takes the views down while the outline model and the gallery
    // source they use still exist, since members are destroyed after it. The pointer is null when
    // the window was never asked for.
    delete m_window.data();
}

QWidget* IXMCMediaController::window()
{
    // buildWindow() sets m_window early, so a call made during the rest of the set-up gets the
    // window back instead of starting a second set-up.
    if (!m_window) windowDidLoad();
    return m_window;
}

void IXMCMediaController::showWindow()
{
    QWidget* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

IXMCOutlineView* IXMCMediaController::outlineView()
{
    // Called for its effect: the widgets are built if need be, so this accessor and the ones below
    // give a widget even before the window has been shown.
    window();
    return m_outline;
}
IXMCPictureGalleryView* IXMCMediaController::mediaView()
{
    window();
    return m_mediaView;
}
QLineEdit* IXMCMediaController::searchField()
{
    window();
    return m_searchField;
}
QLabel* IXMCMediaController::statusText()
{
    window();
    return m_statusText;
}
QSlider* IXMCMediaController::scaleSlider()
{
    window();
    return m_scaleSlider;
}
QProgressBar* IXMCMediaController::progressIndicator()
{
    window();
    return m_progress;
}
QWidget* IXMCMediaController::propertyPane()
{
    window();
    return m_propertyPane;
}
QToolButton* IXMCMediaController::propertyCollapser()
{
    window();
    return m_collapser;
}
QLineEdit* IXMCMediaController::descriptionField()
{
    window();
    return m_descriptionField;
}
QLineEdit* IXMCMediaController::keywordsField()
{
    window();
    return m_keywordsField;
}

// --- Set-up ---

void IXMCMediaController::windowDidLoad()
{
    // Has to come first, as the steps below use the widgets without a null check.
    buildWindow();
    restoreWindowFrame();

    // The outline: an icon before each name; drops of files and catalog items.
    m_outline->setItemDelegate(new IXImageTextCell(m_outline));
    // The model must be set before the selection model is connected below, because a Qt item view
    // gets a new selection model with setModel().
    m_outline->setModel(m_outlineModel.get());
    m_outlineModel->setDropHooks(
        [this](const QMimeData* data, Qt::DropAction proposed, IXMCItem* target) {
            // Copy and link are added to whatever the drag proposes. The last argument tells the
            // two drop places apart: false for the outline, true for the grid.
            return validateDrop(data, proposed | Qt::CopyAction | Qt::LinkAction, target, false);
        },
        [this](const QMimeData* data, Qt::DropAction action, IXMCItem* target) {
            // The model hands over a bare pointer; shared_from_this() turns it into an owning one
            // for the drop. A drop on no item stays null.
            return acceptDrop(data, action | Qt::LinkAction, target ? target->shared_from_this() : nullptr, false);
        });
    m_outline->setMenuProvider(
        [this](const QModelIndex& index) { return menuForItem(m_outlineModel->sharedItemForIndex(index)); });
    PLExceptionBoundary::connect(m_outline->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        PLExceptionBoundary::run(QStringLiteral("IXMCMediaController outline"), [this] { outlineSelectionChanged(); });
    });

    // The thumbnail size.
    const QList<double> size = numbersIn(IXPreferences::value(ThumbnailSizeKey).toString());
    // Anything but two positive numbers, such as an unset preference, leaves m_thumbSize as it
    // was.
    if (size.size() == 2 && size[0] > 0 && size[1] > 0) m_thumbSize = QSizeF(size[0], size[1]);
    // When this moves the slider, setSliderValue() runs and replaces m_thumbSize. A stored {300,
    // 300} is held to the slider's maximum of 256 and so ends as 256 by 270.
    m_scaleSlider->setValue(int(m_thumbSize.width()));

    // The grid.
    m_mediaView->setGallerySource(m_gallery.get());
    m_mediaView->setThumbSize(m_thumbSize);
    m_mediaView->setAllowsEmptySelection(true);
    m_mediaView->setAllowsMultipleSelection(true);
    m_mediaView->setStretch(true);
    m_gallery->setDropHooks(
        [this](const QMimeData* data) {
            // The grid has no target item of its own, so the first chosen category is looked up at
            // the moment of the drop.
            return validateDrop(data, Qt::CopyAction | Qt::LinkAction, firstActiveCategory().get(), true);
        },
        [this](const QMimeData* data) {
            return acceptDrop(data, Qt::CopyAction | Qt::LinkAction, firstActiveCategory(), true);
        });
    m_mediaView->setDoubleAction([this](IXGridImageView*) { mediaViewDoubleAction(); });
    m_gallery->setMenuHook([this](const std::shared_ptr<IXMCItem>& item) { return menuForItem(item); });
    m_mediaScroll->verticalScrollBar()->setSingleStep(20);
    IXThumbnailCell& cell = m_mediaView->dataCell();
    cell.setHiQuality(true);
    cell.setAlignment(Qt::AlignHCenter);
    cell.setTextColor(QColor(Qt::darkGray));
    QFont font = QApplication::font();
    // Two points below the application font, but at least 6. A font sized in pixels reports -1
    // here and gets 6 as well.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
    cell.setFont(font);
    cell.setLineBreakMode(Qt::ElideRight);
    cell.setDrawsImageBackground(true);

    // The collapser starts unchecked and has sent no signal yet, so the pane must be hidden by
    // this call.
    setPropertyPaneShown(m_collapser->isChecked());
    IXMCConnectFolderOptions::registerDefaults();

    PLNotificationCenter& center = PLNotificationCenter::defaultCenter();
    // Both observers capture this object, which is why the destructor removes them.
    center.addObserver(this, QStringLiteral("IXMCSmartFoldersDidChange"), nullptr,
                       [this](const PLNotification&) { smartFoldersChanged(); });
    center.addObserver(this, IXGridImageView::SelectionDidChangeNotification, nullptr,
                       [this](const PLNotification&) { gridSelectionChanged(); });

    // The worker threads; the cache is made here, before they can ask for it.
    m_store.cache();
    m_thumbnails = std::make_unique<IXMCThumbnailLoader>(
        &m_store.cache(), this, [this](const QString& id, bool made) { thumbnailWasLoaded(id, made); });
    m_searcher = std::make_unique<IXMCSearcher>(
        this, [this](quint64 search, const QStringList& hits, bool ended) { foundItems(search, hits, ended); });
    // Set after the loader exists, since requestThumbnail() drops a request that comes without
    // one.
    m_gallery->setThumbnailRequest([this](int index) { requestThumbnail(index); });

    refreshActiveItems();
}

void IXMCMediaController::buildWindow()
{
    auto* window = new CatalogWindow([this] { saveWindowFrame(); });
    m_window = window;
    window->setWindowTitle(localized("Media Browser"));
    // Closing only hides the window, so the widget pointers stay valid and showWindow() brings it
    // back as it was left.
    window->setAttribute(Qt::WA_DeleteOnClose, false);

    // The widgets are made without a parent. The layouts, scroll area and splitter below adopt
    // them, so deleting m_window is enough to free them.
    m_outline = new IXMCOutlineView;
    m_mediaView = new IXMCPictureGalleryView;
    m_mediaScroll = new QScrollArea;
    m_mediaScroll->setWidget(m_mediaView);
    // The grid sizes itself to its rows and follows the viewport's width: a resizable widget
    // would be held to the viewport's height, and a long category could not be scrolled.
    m_mediaScroll->setWidgetResizable(false);
    m_mediaScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The property pane: the chosen item's name and keywords.
    m_propertyPane = new QWidget;
    auto* form = new QFormLayout(m_propertyPane);
    m_descriptionField = new QLineEdit;
    m_keywordsField = new QLineEdit;
    form->addRow(localized("Name:"), m_descriptionField);
    form->addRow(localized("Keywords:"), m_keywordsField);
    const auto edited = [this](QLineEdit* field, const QString& key) {
        PLExceptionBoundary::connect(field, &QLineEdit::editingFinished, this, [this, field, key] {
            PLExceptionBoundary::run(QStringLiteral("IXMCMediaController property"), [&] {
                const auto chosen = m_gallery->itemAtIndex(m_mediaView->selectedItem());
                // editingFinished can also come from a loss of focus or a second Return, so an
                // unchanged text must not touch the item.
                if (!chosen || chosen->stringAttribute(key) == field->text()) return;
                chosen->setAttribute(key, field->text());
                m_mediaView->update();
            });
        });
    };
    edited(m_descriptionField, QStringLiteral("Name"));
    edited(m_keywordsField, QStringLiteral("Keywords"));

    // The bar under the grid.
    m_collapser = new QToolButton;
    m_collapser->setCheckable(true);
    m_collapser->setArrowType(Qt::UpArrow);
    m_collapser->setToolTip(localized("Show or hide the item's name and keywords"));
    PLExceptionBoundary::connect(m_collapser, &QToolButton::toggled, this, [this](bool shown) { setPropertyPaneShown(shown); });
    m_scaleSlider = new QSlider(Qt::Horizontal);
    // The slider's value is the thumbnail's width; thumbSizeForSliderValue() derives the height
    // from it.
    m_scaleSlider->setRange(48, 256);
    m_scaleSlider->setMaximumWidth(140);
    PLExceptionBoundary::connect(m_scaleSlider, &QSlider::valueChanged, this, [this](int value) { setSliderValue(value); });
    m_statusText = new QLabel;
    m_progress = new QProgressBar;
    // A range of 0 to 1 stands for idle. onSearch() sets 0 to 0 while a search runs, which Qt
    // draws as a busy bar without a known end.
    m_progress->setRange(0, 1);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(60);
    m_progress->setVisible(false);
    m_searchField = new QLineEdit;
    m_searchField->setPlaceholderText(localized("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaximumWidth(200);
    // Searching after a pause in typing, and at once on Return.
    auto* pause = new QTimer(m_searchField);
    pause->setSingleShot(true);
    pause->setInterval(300);
    connect(m_searchField, &QLineEdit::textEdited, pause, qOverload<>(&QTimer::start));
    PLExceptionBoundary::connect(m_searchField, &QLineEdit::textChanged, pause, [pause](const QString& text) {
        if (text.isEmpty()) pause->start(0);
    });
    PLExceptionBoundary::connect(pause, &QTimer::timeout, this, [this] { onSearch(); });
    PLExceptionBoundary::connect(m_searchField, &QLineEdit::returnPressed, this, [this, pause] {
        // Cancels the waiting timer, so the same text is not searched a second time after Return.
        pause->stop();
        onSearch();
    });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_collapser);
    bar->addWidget(m_scaleSlider);
    bar->addStretch();
    bar->addWidget(m_statusText);
    bar->addStretch();
    bar->addWidget(m_progress);
    bar->addWidget(m_searchField);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_mediaScroll, 1);
    column->addWidget(m_propertyPane);
    column->addLayout(bar);

    m_split = new QSplitter(Qt::Horizontal);
    m_split->addWidget(m_outline);
    m_split->addWidget(right);
    m_split->setChildrenCollapsible(false);
    // Only the right side has a stretch factor, so extra width goes to the grid and not to the
    // outline. The starting sizes 180 and 520 add up to the window's first width of 700.
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({180, 520});
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);
    window->resize(700, 480);
    buildKeys();
}

void IXMCMediaController::buildKeys()
{
    // Every binding of a standard key: a sequence made from one keeps only the theme's first,
    // which is Ctrl+F4 for Close under some themes.
    const auto key = [this](const QList<QKeySequence>& sequences, std::function<void()> work) {
        auto* shortcut = new QShortcut(m_window);
        shortcut->setKeys(sequences);
        // Limits the keys to the time this window is active. Qt offers a key to the focused widget
        // first, so Delete in the search field edits its text instead of removing items.
        shortcut->setContext(Qt::WindowShortcut);
        PLExceptionBoundary::connect(shortcut, &QShortcut::activated, this, [work = std::move(work)] {
            PLExceptionBoundary::run(QStringLiteral("IXMCMediaController key"), work);
        });
    };
    // On the grid's chosen items; from the outline on its category.
    const auto onItems = [this](Action action) {
        // Returned as a closure so that focus and selection are read at the key press, not when
        // the shortcut is made. With nothing chosen the item is null, which is left to
        // validateAction() to judge.
        return [this, action] {
            const bool outline = m_outline->hasFocus();
            const auto item = outline ? firstActiveCategory() : m_gallery->itemAtIndex(m_mediaView->selectedItem());
            if (validateAction(action, item)) perform(action, item);
        };
    };
    // Ctrl+W closes whatever the theme's first binding of Close is; a key listed twice would
    // make the shortcut ambiguous.
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (!closeKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_W))) closeKeys.append(QKeySequence(Qt::CTRL | Qt::Key_W));
    key(QKeySequence::keyBindings(QKeySequence::Copy), onItems(Action::Copy));
    key(QKeySequence::keyBindings(QKeySequence::Cut), [this] {
        // With the outline focused the key does nothing, so a category cannot be cut this way.
        if (!m_outline->hasFocus()) removeGridSelection(true);
    });
    key(QKeySequence::keyBindings(QKeySequence::Paste), [this] {
        // Pasting goes into the first chosen category, whichever view has the focus.
        const auto category = firstActiveCategory();
        if (validateAction(Action::Paste, category)) perform(Action::Paste, category);
    });
    key({QKeySequence(Qt::Key_Delete)}, [this] {
        if (m_outline->hasFocus()) {
            const auto category = firstActiveCategory();
            if (validateAction(Action::DeleteCategory, category)) perform(Action::DeleteCategory, category);
            // Leaves even when the deletion was refused, so a Delete meant for a category does not
            // fall through to the grid's items.
            return;
        }
        removeGridSelection(false);
    });
    key({QKeySequence(Qt::Key_F2)}, [this] {
        const auto category = firstActiveCategory();
        if (validateAction(Action::RenameCategory, category)) perform(Action::RenameCategory, category);
    });
    key(QKeySequence::keyBindings(QKeySequence::Find), [this] {
        m_searchField->setFocus();
        m_searchField->selectAll();
    });
    key({QKeySequence(Qt::Key_Escape)}, [this] {
        if (m_searchField->text().isEmpty()) return;
        m_searchField->clear();
        // The field is empty by now, so this stops the searcher and cleans the search folder
        // instead of starting a search.
        onSearch();
    });
    key(closeKeys, [this] { m_window->close(); });
}

void IXMCMediaController::removeGridSelection(bool cut)
{
    const auto item = m_gallery->itemAtIndex(m_mediaView->selectedItem());
    const IXMCItem* category = firstActiveCategory().get();
    // Recent and Favorites only list items that live elsewhere: there a key takes the items
    // out of the list, never out of the catalog with their links.
    const Action removal = isRecent(category) ? Action::RemoveFromRecent
        : isFavorites(category)               ? Action::RemoveFromFavorites
                                              : Action::Delete;
    // Both checks come before either action, so a cut that may not copy removes nothing.
    if (!validateAction(removal, item) || (cut && !validateAction(Action::Copy, item))) return;
    // Copied first, while the item is still in its place.
    if (cut) perform(Action::Copy, item);
    perform(removal, item);
}

void IXMCMediaController::saveWindowFrame()
{
    // geometry() leaves out the window decoration and is what setGeometry() takes, so saving and
    // restoring do not shift the window. A window at 10, 20 of 700 by 480 is stored as "{{10, 20},
    // {700, 480}}".
    const QRect frame = m_window->geometry();
    IXPreferences::setValue(
        WindowFrameKey,
        QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
}

void IXMCMediaController::restoreWindowFrame()
{
    const QList<double> numbers = numbersIn(IXPreferences::value(WindowFrameKey).toString());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (numbers.size() == 4 && screen) {
        const QRect frame {int(numbers[0]), int(numbers[1]), int(numbers[2]), int(numbers[3])};
        // A frame must lie wholly inside the primary screen's free area, so one saved on a second
        // screen is not used. The window is then centred with the size it already has.
        if (frame.isValid() && screen->availableGeometry().contains(frame)) {
            m_window->setGeometry(frame);
            return;
        }
    }
    if (screen) {
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}

void IXMCMediaController::setPropertyPaneShown(bool shown)
{
    // setChecked() sends toggled(), which calls this method again with the same value. The test
    // fails on that second round and ends the recursion.
    if (m_collapser->isChecked() != shown) m_collapser->setChecked(shown);
    m_collapser->setArrowType(shown ? Qt::DownArrow : Qt::UpArrow);
    m_propertyPane->setVisible(shown);
    updatePropertyView();
}

// --- Categories and items ---

QList<std::shared_ptr<IXMCItem>> IXMCMediaController::activeCategories() const
{
    QList<std::shared_ptr<IXMCItem>> categories;
    if (!m_outline) return categories;
    QModelIndexList rows = m_outline->selectionModel()->selectedRows();
    // The selection model promises no order, so the rows are sorted by their height on screen. The
    // first entry is then the topmost one, which firstActiveCategory() builds on.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return m_outline->visualRect(a).top() < m_outline->visualRect(b).top();
    });
    for (const QModelIndex& row : rows)
        if (auto item = m_outlineModel->sharedItemForIndex(row)) categories += item;
    return categories;
}

std::shared_ptr<IXMCItem> IXMCMediaController::firstActiveCategory() const
{
    // value(0) gives a null pointer when nothing is selected, where plain indexing would be out of
    // range.
    return activeCategories().value(0);
}

void IXMCMediaController::selectCategory(const IXMCItem* category)
{
    window();
    QModelIndex index = m_outlineModel->indexForItem(category);
    // An item without a row in the outline leaves the selection as it is.
    if (!index.isValid()) return;
    // A row inside a closed parent cannot be scrolled into view, so the ancestors are opened
    // first.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) m_outline->expand(parent);
    // A change of selection made here reaches outlineSelectionChanged(), so callers need not
    // refill the grid themselves.
    m_outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_outline->scrollTo(index);
}

void IXMCMediaController::refreshActiveItems()
{
    if (m_thumbnails) m_thumbnails->clear();
    QList<std::shared_ptr<IXMCItem>> items;
    // When several categories are chosen, only the first fills the grid. No category, a non-folder
    // or a link gives an empty grid, and the cast below relies on the isFolder() test.
    if (const auto category = firstActiveCategory(); category && category->isFolder() && !category->isLink()) {
        for (const auto& each : static_cast<IXMCFolder&>(*category).subitems())
            if (!each->isFolder()) items += each;
    }
    // The view is not told here: update(), outlineSelectionChanged() and smartFoldersChanged()
    // follow up with reloadData().
    m_gallery->setItems(std::move(items));
    showItemCount();
}

void IXMCMediaController::showItemCount()
{
    if (!m_statusText) return;
    const int count = m_gallery->count();
    // The number is put in after the translation has been looked up, so a translated text can
    // place %i where its grammar needs it.
    m_statusText->setText(count == 1 ? localized("1 item")
                                     : localized("%i items").replace(QStringLiteral("%i"), QString::number(count)));
}

void IXMCMediaController::update()
{
    window();
    // Model indexes are not kept across the reload, so chosen and expanded rows are remembered by
    // item id and looked up again afterwards.
    QStringList chosen;
    for (const auto& category : activeCategories()) chosen += category->uniqueId();
    QStringList expanded;
    for (const auto& item : m_store.allItems()) {
        const QModelIndex index = item->isFolder() ? m_outlineModel->indexForItem(item.get()) : QModelIndex();
        if (index.isValid() && m_outline->isExpanded(index)) expanded += item->uniqueId();
    }
    {
        // Without the blocker, changes of selection during the reload would run
        // outlineSelectionChanged() and refill the grid each time. It is refilled once, after this
        // block.
        const QSignalBlocker quiet(m_outline->selectionModel());
        m_outlineModel->reload();
        for (const QString& id : expanded)
            m_outline->expand(m_outlineModel->indexForItem(m_store.itemForIdNoLoad(id).get()));
        for (const QString& id : chosen) {
            const QModelIndex index = m_outlineModel->indexForItem(m_store.itemForIdNoLoad(id).get());
            // An id whose item has no row any more is passed over, so the selection can come back
            // smaller or empty. Select adds to what is selected, which keeps a choice of several
            // categories.
            if (index.isValid()) m_outline->selectionModel()->select(index, QItemSelectionModel::Select);
        }
    }
    refreshActiveItems();
    m_mediaView->reloadData();
    m_mediaScroll->verticalScrollBar()->setValue(0);
}

QList<std::shared_ptr<IXMCItem>> IXMCMediaController::selectedItems() const
{
    QList<std::shared_ptr<IXMCItem>> items;
    if (!m_mediaView) return items;
    for (const int index : m_mediaView->selectedIndexes())
        if (auto item = m_gallery->itemAtIndex(index)) items += item;
    return items;
}

void IXMCMediaController::outlineSelectionChanged()
{
    refreshActiveItems();
    // The old index would point at an unrelated item of the new category, so the selection is
    // dropped before the grid reloads.
    m_mediaView->selectItemAtIndex(IXGridImageView::NotFound);
    m_mediaView->reloadData();
    m_mediaScroll->verticalScrollBar()->setValue(0);
}

void IXMCMediaController::smartFoldersChanged()
{
    const auto category = firstActiveCategory().get();
    if (!isRecent(category) && !isFavorites(category) && !isSearch(category)) return;
    // Unlike outlineSelectionChanged(), this does not reset the selection or the scroll position,
    // as the same category stays on show.
    refreshActiveItems();
    m_mediaView->reloadData();
}

void IXMCMediaController::gridSelectionChanged()
{
    updatePropertyView();
}

void IXMCMediaController::updatePropertyView()
{
    if (!m_mediaView) return;
    const auto chosen = m_gallery->itemAtIndex(m_mediaView->selectedItem());
    m_descriptionField->setEnabled(bool(chosen));
    m_keywordsField->setEnabled(bool(chosen));
    // setText() does not send editingFinished, so showing an item is not taken for an edit of it.
    m_descriptionField->setText(chosen ? chosen->name() : QString());
    m_keywordsField->setText(chosen ? chosen->stringAttribute(QStringLiteral("Keywords")) : QString());
}

QSizeF IXMCMediaController::thumbSizeForSliderValue(double value)
{
    // Rounds up to a whole number and then down to an even one; the height is 14 more. Both 99.5
    // and 101 give 100 by 114.
    const double width = std::floor(std::ceil(value) / 2) * 2;
    return QSizeF(width, width + 14);
}

void IXMCMediaController::setSliderValue(double value)
{
    // Runs for each value the slider passes while it is dragged. The preference is written each
    // time in the form windowDidLoad() reads, such as "{100, 114}".
    m_thumbSize = thumbSizeForSliderValue(value);
    if (m_mediaView) m_mediaView->setThumbSize(m_thumbSize);
    IXPreferences::setValue(
        ThumbnailSizeKey,
        QStringLiteral("{%1, %2}").arg(numberText(m_thumbSize.width()), numberText(m_thumbSize.height())));
}

void IXMCMediaController::mediaViewDoubleAction()
{
    const auto item = m_gallery->itemAtIndex(m_mediaView->selectedIndexes().value(0, -1));
    if (!item || !item->isImage()) return;
    IXQuickViewControlling* viewer = IXQuickViewControlling::sharedController();
    if (!viewer) return;
    // A user item that has no bundle and is not a link is shown from its file path; the others are
    // handed over as a picture.
    if (item->isUserItem() && !item->bundle() && !item->isLink())
        viewer->showWithPath(item->filePath());
    else
        viewer->showWithImage(item->image());
}

// --- Thumbnails ---

void IXMCMediaController::requestThumbnail(int index)
{
    const auto item = m_gallery->itemAtIndex(index);
    if (!item || !m_thumbnails) return;
    // Every paint asks again for the rows in sight: a waiting job only moves to the front,
    // without its files being looked at again.
    if (const QString id = IXMCThumbnailLoader::pictureIdOfItem(*item); !id.isEmpty() && m_thumbnails->promote(id))
        return;
    // Reached when the item has no picture id or no waiting job could be moved. An item that
    // yields no job is marked under its own id, or each paint would ask for it again.
    if (const auto job = IXMCThumbnailLoader::jobForItem(*item))
        m_thumbnails->queue(*job);
    else
        m_gallery->thumbnailFailedForItem(item->uniqueId());
}

void IXMCMediaController::thumbnailWasLoaded(const QString& uniqueId, bool made)
{
    // The reported id is the picture's, which a link shares with the item it points to. Failures
    // are looked up by an item's own id, so the links in sight are marked separately in the loop.
    if (!made) m_gallery->thumbnailFailedForItem(uniqueId);
    if (!m_mediaView) return;
    // The item or the links to it that are shown and in sight.
    const QRectF visible = m_mediaView->visibleRegion().boundingRect();
    for (const int index : m_mediaView->visibleItemIndexes(visible)) {
        const auto item = m_gallery->itemAtIndex(index);
        if (!item) continue;
        if (item->uniqueId() == uniqueId || IXMCThumbnailLoader::pictureIdOfItem(*item) == uniqueId) {
            // A link out of sight is not marked here; it is asked for when it is next painted.
            if (!made) m_gallery->thumbnailFailedForItem(item->uniqueId());
            m_mediaView->update(m_mediaView->rectAtItemIndex(index).toAlignedRect());
        }
    }
}

// --- Search ---

void IXMCMediaController::onSearch()
{
    window();
    const QString text = m_searchField->text().trimmed();
    // Comes before the new search starts, so its hits do not mix with those of the last one.
    m_store.cleanSearchFolder();
    if (text.isEmpty()) {
        m_searcher->stop();
        // m_search still holds the stopped search's number, so this flag is what makes
        // foundItems() drop hits that arrive late.
        m_searching = false;
    } else {
        // The searcher gets a snapshot taken here, so its thread need not read the store while the
        // store changes.
        m_search = m_searcher->start(text, IXMCSearcher::snapshotOf(m_store));
        m_searching = true;
    }
    m_progress->setRange(0, m_searching ? 0 : 1);
    m_progress->setVisible(m_searching);
    update();
    // Must follow update(), which puts the earlier selection back and would undo this one.
    if (IXMCSmartFolder* search = m_store.searchFolder()) selectCategory(search);
}

void IXMCMediaController::foundItems(quint64 search, const QStringList& hits, bool ended)
{
    // What a replaced search still sends is dropped.
    if (search != m_search || !m_searching) return;
    QList<std::shared_ptr<IXMCItem>> found;
    found.reserve(hits.size());
    for (const QString& id : hits)
        // Deleted meanwhile: skipped.
        if (auto item = m_store.itemForIdNoLoad(id)) found += item;
    // An empty batch can still carry the end mark, so it skips only the adding and not the steps
    // below.
    if (!found.isEmpty()) m_store.addToSearchFolder(found);
    if (ended) {
        m_searching = false;
        m_progress->setRange(0, 1);
        m_progress->setVisible(false);
        // Repaints the grid only; the controller's own update() would reload the outline and
        // scroll the grid to the top.
        m_mediaView->update();
    }
}
