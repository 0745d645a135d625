/*
 * Runs the template chooser and opens new documents from templates. The dialog is built on first
 * use and afterwards only hidden and shown again. Selecting categories in the table fetches their
 * items from the storage into m_activeItems, and the grid reads that list through the data source
 * methods at the end, so a grid index is a position in it. Storage changes arrive as a
 * notification and refresh the grid the same way. Choosing an item reads its file into a new
 * document, then closes default documents the user has not touched.
 */
#include "DocumentWindow/Templates/IXTemplateController.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXStyleValue.h"
#include "DocumentWindow/Application/IXAppController.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Application/IXShellErrors.h"
#include "DocumentWindow/Templates/IXTemplateFolder.h"
#include "DocumentWindow/Templates/IXTemplateItem.h"
#include "DocumentWindow/Templates/IXTemplateStorage.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

const QString IXTemplateController::ThumbSizeKey = QStringLiteral("IXTemplateChooserThumbSize");

namespace {

// Set by sharedController() and reset by the destructor, so it does not point to a deleted
// controller.
IXTemplateController* s_shared = nullptr;

// A template larger than this is no map anyone meant to start from.
constexpr qint64 MaximumTemplateSize = qint64(512) << 20;

constexpr int SeparatorRole = Qt::UserRole + 1;

QSizeF thumbSizeSetting()
{
    const QString stored = IXPreferences::value(IXTemplateController::ThumbSizeKey).toString();
    const PLSize size = IXStyleValue::sizeFromText(stored);
    // Each side must lie between 16 and 1024; a stored width of 8, for example, brings back 128 x
    // 164. The limits are tested positively and then negated, so a NaN fails as well. The default
    // is written back, so the next read finds a valid size.
    if (stored.isEmpty() || !(size.width >= 16 && size.height >= 16 && size.width <= 1024 && size.height <= 1024)) {
        IXPreferences::setValue(IXTemplateController::ThumbSizeKey, IXStyleValue::sizeText(PLSize(128, 164)));
        return QSizeF(128, 164);
    }
    return QSizeF(size.width, size.height);
}

}  // namespace

IXTemplateController::IXTemplateController(IXTemplateStorage& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
{
}

IXTemplateController::~IXTemplateController()
{
    // The observer goes first, so no storage notification reaches a controller that is being
    // destroyed. The dialog has no parent to delete it, and its grid holds a plain pointer to this
    // object as data source, so it must not outlive the controller.
    PLNotificationCenter::defaultCenter().removeObserver(this);
    delete m_window.data();
    if (s_shared == this) s_shared = nullptr;
}

IXTemplateController& IXTemplateController::sharedController()
{
    if (!s_shared) {
        // Its window must go while the application still runs: widgets deleted among the
        // application object's children, after it has torn down windows and style, crash.
        s_shared = new IXTemplateController(IXTemplateStorage::sharedStorage());
        // The application, not the controller, is the context of the connection, because the
        // handler deletes the controller. It reads s_shared at quit time, and deleting null does
        // nothing if the controller has already gone.
        if (QCoreApplication* application = QCoreApplication::instance())
            PLExceptionBoundary::connect(application, &QCoreApplication::aboutToQuit, application,
                                         [] { delete s_shared; });
    }
    return *s_shared;
}

QString IXTemplateController::templateUsersFolder()
{
    return m_storage.templateUsersFolder();
}

// --- New documents ---

IXDocument* IXTemplateController::openNewDocumentWithTemplate(const QString& path)
{
    const QString failure = PLLocalizedStrings::string(QStringLiteral("The template “%1” could not be opened."))
                                .arg(QFileInfo(path).fileName());
    QFile file(path);
    // The size is checked before readAll(), so a huge file is not loaded into memory first. The
    // limit is 512 * 1,048,576 = 536,870,912 bytes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumTemplateSize) {
        IXDialogs::shared().presentError(IXShellErrors::error(failure, file.errorString()), nullptr);
        return nullptr;
    }
    // Templates of the Windows edition (".ixp") are imported like any project file.
    const auto type = IXDocumentTypes::typeForPath(path);
    // A path with no known document type is read as the native format, and the reader then reports
    // through this error whether the contents fit.
    PLError error;
    std::unique_ptr<IXDocument> document
        = IXDocument::fromData(file.readAll(), type ? type->name : IXDocumentTypes::Native, &error);
    if (!document) {
        // The user's sentence first, the reader's words beneath it.
        IXDialogs::shared().presentError(IXShellErrors::error(failure, error), nullptr);
        return nullptr;
    }
    // The template's date and author are not the new map's: it is new until saved, and the
    // user's own.
    document->documentNode()->setModificationDate({});
    document->documentNode()->forgetUserName();
    // Ownership passes to the document controller, and the pointer kept here is only borrowed.
    // Untouched default documents are closed after the new one is in place, so a template that
    // fails to open leaves them alone.
    IXDocument* opened = IXDocumentController::shared().addDocument(std::move(document), true);
    closeUntouchedDefaultDocuments(opened);
    return opened;
}

IXDocument* IXTemplateController::openNewDocumentWithDefaultTemplate()
{
    IXDocument* document = nullptr;
    if (IXTemplateItem* item = m_storage.defaultTemplateItem())
        document = openNewDocumentWithTemplate(item->filePath());
    // Without a readable default template the user still gets a map to work on.
    if (!document) document = IXAppController::sharedController().newEmptyDocument();
    // The mark is set for the template and for the empty fallback alike. It lets
    // closeUntouchedDefaultDocuments() remove this document later, as long as the user has not
    // edited it.
    if (document) document->setUsesDefaultTemplate(true);
    return document;
}

void IXTemplateController::closeUntouchedDefaultDocuments(const IXDocument* keep)
{
    // A document is removed only if it is not the one to keep, came from the default template, has
    // no edits and shows no waiting box. With a null keep, the other three conditions alone
    // decide.
    IXDocumentController& controller = IXDocumentController::shared();
    for (IXDocument* document : controller.documents())
        if (document != keep && document->usesDefaultTemplate() && !document->isDocumentEdited()
            && !document->waitingBox())
            controller.removeDocument(document);
}

// --- The window ---

QDialog* IXTemplateController::window()
{
    // Closing only hides the dialog, so later calls return the same one.
    if (!m_window) windowDidLoad();
    return m_window;
}

void IXTemplateController::windowDidLoad()
{
    auto* window = new QDialog(nullptr, Qt::Dialog);
    window->setObjectName(QStringLiteral("TemplateChooser"));
    // The buttons and later show calls reuse this dialog, so closing it must not delete it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window = window;

    m_table = new QListWidget(window);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setFixedWidth(180);
    m_table->setFocusPolicy(Qt::StrongFocus);

    auto* scroll = new QScrollArea(window);
    // The grid sets its own size in construct(), so the scroll area must not resize it as well.
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always there keeps the viewport's width the same for short and long
    // categories, so the number of columns does not jump between them.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->verticalScrollBar()->setSingleStep(20);
    m_grid = new IXGridImageView;
    m_grid->setThumbSize(thumbSizeSetting());
    m_grid->setStretch(true);
    // The grid stores a plain pointer. That holds because the destructor deletes the dialog, and
    // the grid with it, before the controller is gone.
    m_grid->setDataSource(this);
    m_grid->setDelegate(this);
    m_grid->setDoubleAction([this](IXGridImageView*) { thumbAction(); });
    m_grid->setBackgroundColor(QColor(172, 178, 187));
    auto cell = std::make_unique<IXThumbnailCell>();
    cell->setAlignment(Qt::AlignHCenter);
    cell->setHiQuality(true);
    cell->setSelectionColor(QColor(255, 214, 10));
    cell->setTextColor(QColor(20, 24, 32));
    m_grid->setDataCell(std::move(cell));
    // The grid was created without a parent; from here the scroll area owns it. The change of
    // parent also makes the grid start following the viewport's width.
    scroll->setWidget(m_grid);

    m_choose = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Choose")), window);
    m_choose->setDefault(true);
    auto* open = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Open...")), window);
    auto* cancel = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Cancel")), window);
    const std::pair<QPushButton*, int> buttons[] = {{m_choose, ChooseTag}, {open, OpenTag}, {cancel, CancelTag}};
    // The tag is copied into the lambda under its own name, since a structured binding cannot be
    // captured directly before C++20.
    for (const auto& [button, tag] : buttons)
        PLExceptionBoundary::connect(button, &QPushButton::clicked, this, [this, tag = tag] { buttonAction(tag); });
    // Escape closes the window as Cancel does.
    PLExceptionBoundary::connect(window, &QDialog::rejected, this, [this] { buttonAction(CancelTag); });

    auto* row = new QHBoxLayout;
    row->addWidget(open);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(m_choose);
    auto* panes = new QHBoxLayout;
    panes->addWidget(m_table);
    panes->addWidget(scroll, 1);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(panes, 1);
    layout->addLayout(row);
    window->resize(760, 520);

    // The rows are filled before the selection signal is connected, so filling them does not
    // trigger a refresh.
    reloadCategories();
    PLExceptionBoundary::connect(m_table, &QListWidget::itemSelectionChanged, this,
                                 [this] { tableViewSelectionDidChange(); });
    // Row 2: the first category after "All" and the separator.
    if (m_table->count() > 2)
        m_table->setCurrentRow(2);
    else if (m_table->count() > 0)
        m_table->setCurrentRow(0);
    PLNotificationCenter::defaultCenter().addObserver(this, IXTemplateStorage::StateDidChangeNotification, &m_storage,
                                                      [this](const PLNotification&) { updateThumbnailView(); });
    // Still needed after the row was selected above: a dynamic category is rescanned at that
    // moment, before the observer is registered, so its announcement is missed. An empty table
    // sends no selection signal at all.
    updateThumbnailView();
}

void IXTemplateController::reloadCategories()
{
    m_table->clear();
    // Each category gets exactly one row, in storage order, because the selection code uses row
    // numbers as category indexes. Separators must therefore stay in the list as rows too.
    for (const auto& folder : m_storage.categories()) {
        // Created with the list as parent, the item appends itself and is owned by the list.
        auto* row = new QListWidgetItem(m_table);
        if (folder->isSeparator()) {
            row->setText(PLLocalizedStrings::string(QStringLiteral("-------")));
            row->setData(SeparatorRole, true);
            // Without flags the row can be neither selected nor focused, so a separator does not
            // end up among the selected categories.
            row->setFlags(Qt::NoItemFlags);
            row->setTextAlignment(Qt::AlignCenter);
            row->setForeground(QColor(Qt::lightGray));
            QFont font = m_table->font();
            font.setBold(true);
            font.setPointSize(6);
            row->setFont(font);
            row->setSizeHint(QSize(0, 10));
        } else {
            row->setText(folder->title());
            row->setForeground(QColor(Qt::black));
            row->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

void IXTemplateController::tableViewSelectionDidChange()
{
    const auto categories = m_storage.categories();
    // One dynamic category among the selected rows is enough: a single rescan is made and the loop
    // ends, leaving the refresh to the notification. The row is checked against the current
    // categories, which may be fewer than when the table was filled.
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        if (index.row() < categories.size() && categories[index.row()]->isDynamic()) {
            // Rescanning announces the change, which refreshes the grid.
            m_storage.updateDynamicItems();
            return;
        }
    updateThumbnailView();
}

void IXTemplateController::refreshActiveItems()
{
    QList<int> rows;
    // Before the dialog exists there is no table, and the storage is asked with an empty list of
    // rows.
    if (m_table)
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) rows.append(index.row());
    m_activeItems = m_storage.itemsForCategoryIndexes(rows);
}

void IXTemplateController::updateThumbnailView()
{
    if (!m_grid) return;
    // The items must be replaced first, because the grid calls below ask this controller for the
    // count. The old selection is then dropped, the slots are rebuilt, item 0 is selected and the
    // view returns to the top. In an empty category selecting item 0 is ignored, so nothing is
    // selected.
    refreshActiveItems();
    m_grid->selectItemAtIndex(IXGridImageView::NotFound);
    m_grid->reloadData();
    m_grid->selectItemAtIndex(0);
    if (QScrollArea* scroll = m_grid->enclosingScrollArea()) scroll->verticalScrollBar()->setValue(0);
}

IXTemplateItem* IXTemplateController::selectedItem() const
{
    // The grid gives -1 for no selection; that, a missing grid and an index past the list all lead
    // to null.
    const int index = m_grid ? m_grid->selectedItem() : -1;
    return index >= 0 && index < m_activeItems.size() ? m_activeItems[index] : nullptr;
}

void IXTemplateController::buttonAction(int tag)
{
    switch (tag) {
    case ChooseTag:
        if (IXTemplateItem* item = selectedItem())
            if (openNewDocumentWithTemplate(item->filePath()) && m_window) m_window->hide();
        break;
    case OpenTag:
        // The chooser is hidden before the file panel appears, and it stays hidden even if no file
        // is chosen.
        if (m_window) m_window->hide();
        IXDocumentController::shared().openDocumentsFromPanel();
        // A lone document is left open, so an untouched default map stays when nothing else was
        // opened. With that map and one opened file the count is 2, and the map is closed.
        if (IXDocumentController::shared().documents().size() >= 2) closeUntouchedDefaultDocuments(nullptr);
        break;
    default:
        // Cancel and any other tag just hide the dialog. Escape also arrives here through the
        // rejected signal, and hiding a hidden window does no harm.
        if (m_window) m_window->hide();
        break;
    }
}

void IXTemplateController::thumbAction()
{
    // A double click goes through the button, so both follow one path, and a disabled button would
    // block both.
    if (m_choose) m_choose->click();
}

QString IXTemplateController::chooseDocumentPath()
{
    IXDialogs::OpenPanel panel;
    panel.title = PLLocalizedStrings::string(QStringLiteral("Select Ideaflux Document"));
    panel.allowedExtensions = {QStringLiteral("ixd"), QStringLiteral("IXD")};
    const QString last = IXPreferences::value(IXPreferences::LastDocumentFolderKey).toString();
    // A remembered folder that no longer exists is skipped, and the panel then gets no starting
    // folder from here.
    if (!last.isEmpty() && QFileInfo(last).isDir()) panel.directory = last;
    const std::optional<QStringList> chosen = IXDialogs::shared().runOpenPanel(panel, m_window);
    // Cancelling returns an empty path and leaves the remembered folder unchanged.
    if (!chosen || chosen->isEmpty()) return {};
    // Stores the folder of the first file: choosing /maps/a.ixd remembers /maps.
    IXPreferences::setValue(IXPreferences::LastDocumentFolderKey, QFileInfo(chosen->first()).absolutePath());
    return chosen->first();
}

void IXTemplateController::showChoosePanel()
{
    showPanel(PLLocalizedStrings::string(QStringLiteral("New Ideaflux Document")));
}

void IXTemplateController::showWelcomePanel()
{
    showPanel(PLLocalizedStrings::string(QStringLiteral("Welcome to Quorvanta Ideaflux")));
}

void IXTemplateController::showPanel(const QString& title)
{
    QDialog* panel = window();
    panel->setWindowTitle(title);
    if (!panel->isVisible())
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Centred only while hidden, so a visible window stays where the user put it. The
            // frame with its title bar is used because move() places the frame: on a free area of
            // 1920 x 1080 a frame of 760 x 520 goes to (580, 280).
            QRect frame = panel->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            panel->move(frame.topLeft());
        }
    panel->show();
    // show() does nothing for a window already visible, so raising and activating bring it to the
    // front.
    panel->raise();
    panel->activateWindow();
}

// --- Grid data source ---

int IXTemplateController::numberOfItemsGridImageView(IXGridImageView*)
{
    // This count sets the number of slots, so the grid must be reloaded whenever m_activeItems is
    // replaced, as updateThumbnailView() does.
    return int(m_activeItems.size());
}

QImage IXTemplateController::objectValueForIndex(IXGridImageView*, int index)
{
    // An index outside the list gives a null image instead of reading past the end; titles are
    // guarded in the same way.
    return index >= 0 && index < m_activeItems.size() ? m_activeItems[index]->previewImage() : QImage();
}

QString IXTemplateController::titleForIndex(IXGridImageView*, int index)
{
    return index >= 0 && index < m_activeItems.size() ? m_activeItems[index]->title() : QString();
}

QString IXTemplateController::infoForIndex(IXGridImageView*, int)
{
    // An empty text makes the grid hide any open tip, so templates show none.
    return {};
}
