/*
 * Runs the HTML export pane, where a template is chosen, customised, previewed and saved as one of
 * the user's own. A choice goes from the category outline through the template source and the grid
 * to templateWasChanged(), which makes a private copy of the template and the options facade that
 * the controls edit. Edits come back through valueDidChange(), which stores them in the document
 * and asks for a preview. Preview requests gather in the run loop until updateWebPreview() writes
 * a site into the preview folder and loads it in the view of the tab that shows. The tabs must
 * exist before viewDidLoad() fills the outline and makes the first choice.
 */
#include "ExportPanels/IXHTMLExportViewController.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOptionSet.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "ExportPanels/IXEHTPlacementView.h"
#include "ExportPanels/IXHTMLOptionControls.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "ExportPanels/IXHTMLTemplateSource.h"
#include "ExportPanels/IXPlacementOutlineModel.h"
#include "ExportPanels/IXTemplateGridFrame.h"
#include "ExportPanels/IXUserTemplatesDialog.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "HTMLExport/IXSiteExport.h"
#include "Inspectors/Inspectors/IXAdditionalFoldersController.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLValueTransformer.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTColorToStringTransformer.h"
#include "UtilityWidgets/UTFontAttributesToStringTransformer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace {

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// The document's option set for the changes made to a template, separate from the export options
// the pane works on as a copy.
const QString kCustomizeOptions = QStringLiteral("export.html.customize");

}  // namespace

IXHTMLExportViewController::IXHTMLExportViewController(const QVariantMap& exportOptions,
                                                       IXWindowControlling* windowController,
                                                       IXHTMLTemplateFolders folders, QString archivePath)
    : IXExportViewController(exportOptions, ExportType, windowController)
    , m_archivePath(std::move(archivePath))
    , m_catalogue(std::make_unique<IXHTMLTemplateCatalogue>(std::move(folders)))
    , m_source(std::make_unique<IXHTMLTemplateSource>())
{
    // The task holds the record by shared pointer, so the record outlives a change of the source's
    // list before the deletion runs.
    m_source->setDeleteHandler([this](const std::shared_ptr<IXHTMLTemplateCatalogue::Record>& record) {
        // After the menu has closed: the reload replaces the records the menu was made for.
        PLRunLoop::perform(this, "delete", [this, record] { deleteUserTemplate(record); });
    });
}

IXHTMLExportViewController::~IXHTMLExportViewController()
{
    // Queued previews, deletions and page alerts capture a bare this, so they are dropped before
    // the members go. The facade loses its delegate as well, so that it cannot call back into a
    // pane that is being destroyed.
    PLRunLoop::cancel(this);
    if (m_options) m_options->setDelegate(nullptr);
}

std::unique_ptr<IXHTMLExportViewController> IXHTMLExportViewController::make(const QVariantMap& exportOptions,
                                                                             IXWindowControlling* windowController,
                                                                             IXHTMLTemplateFolders folders,
                                                                             QString archivePath)
{
    // Building and loading are two steps because load() calls virtual functions, and during the
    // base constructor these would not reach this class's overrides.
    std::unique_ptr<IXHTMLExportViewController> pane(
        new IXHTMLExportViewController(exportOptions, windowController, std::move(folders), std::move(archivePath)));
    pane->load();
    return pane;
}

// Points into the document's own option set, not the working copy, so what is written through it
// counts at once and does not wait for a confirmed export. Null when the window has no document,
// which callers have to check.
QVariantMap* IXHTMLExportViewController::documentOptions(const QString& name) const
{
    const auto document = windowController()->documentNode();
    return document ? &document->packageParts().optionsForName(name) : nullptr;
}

void IXHTMLExportViewController::viewWillLoad()
{
    PLError error;
    // Extraction comes before the catalogue is loaded, so that templates installed just now are
    // found. A failure does not stop the pane: its reason is kept until viewDidLoad(), because the
    // label that shows it has not been built yet.
    m_extraction = m_catalogue->folders().extractPredefinedTemplates(m_archivePath, &error);
    if (m_extraction == IXHTMLTemplateFolders::Extraction::Failed)
        m_extractionProblem = error.failureReason().isEmpty() ? error.localizedDescription() : error.failureReason();
    if (!PLValueTransformer::valueTransformerForName(UTColorToStringTransformer::Name)
        || !PLValueTransformer::valueTransformerForName(UTFontAttributesToStringTransformer::Name))
        UTFontAttributesToStringTransformer::registerTransformers();
    // Without a branch to export, the document's first root branch is taken. The cast gives null
    // for a root of another kind, and updateWebPreview() then reports that there is no branch.
    if (!branchToExport()) {
        const auto document = windowController()->documentNode();
        if (document && !document->rootBranches().empty())
            setBranchToExport(std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().front()));
    }
    m_catalogue->load();
    IXExportViewController::viewWillLoad();
}

QWidget* IXHTMLExportViewController::loadView()
{
    auto* view = new QWidget;
    m_tabs = new QTabWidget(view);
    // The object name identifies a tab wherever the code has to tell which one shows. Titles are
    // localised and the folders tab can be absent, so neither a title nor a position would do.
    const auto addTab = [this](QWidget* tab, const char* identifier, const char* title) {
        tab->setObjectName(QString::fromLatin1(identifier));
        m_tabs->addTab(tab, localized(title));
    };
    addTab(makeLibraryTab(), "options", "Templates");
    addTab(makeCustomizeTab(), "preview", "Customize");
    addTab(makePlacementTab(), "placement", "Placement");
    if (QWidget* folders = makeFoldersTab()) addTab(folders, "folders", "Additional Folders");
    // Connected after the tabs are added, because a tab widget already emits currentChanged when
    // it gets its first tab.
    PLExceptionBoundary::connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        const QString identifier = index >= 0 ? m_tabs->widget(index)->objectName() : QString();
        // While the template list shows, previews without a branch of their own are held back.
        // Opening the customize tab asks for one explicitly, since templateWasChanged() returns
        // early when the chosen template is still the same and then schedules nothing.
        m_previewPageCanBeLoaded = identifier != QLatin1String("options");
        if (identifier == QLatin1String("preview")) {
            templateWasChanged();
            schedulePreview();
        }
        // When the chosen row is not a branch this passes null, and the preview falls back to
        // branchToExport().
        if (identifier == QLatin1String("placement")) schedulePreview(selectedPlacementBranch());
    });
    // Under every tab: why the chosen template cannot be exported.
    m_problem = new QLabel(view);
    m_problem->setWordWrap(true);
    m_problem->setVisible(false);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tabs, 1);
    column->addWidget(m_problem);
    return view;
}

QWidget* IXHTMLExportViewController::makeLibraryTab()
{
    auto* tab = new QWidget;
    m_notice = new QLabel(tab);
    m_notice->setWordWrap(true);
    m_notice->setVisible(false);
    m_outline = new QTreeView(tab);
    m_outline->setHeaderHidden(true);
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineModel = new QStandardItemModel(m_outline);
    m_outline->setModel(m_outlineModel);
    m_outline->setMinimumWidth(150);
    m_gridFrame = new IXTemplateGridFrame(m_source.get(), tab);
    grid()->setAction([this](IXGridImageView*) { templateWasChanged(); });

    auto* splitter = new QSplitter(Qt::Horizontal, tab);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_gridFrame);
    splitter->setStretchFactor(1, 1);
    auto* column = new QVBoxLayout(tab);
    column->addWidget(m_notice);
    column->addWidget(splitter, 1);
    return tab;
}

QWidget* IXHTMLExportViewController::makeCustomizeTab()
{
    auto* tab = new QWidget;
    m_groups = new QComboBox(tab);
    m_controls = new IXHTMLOptionControls(tab);
    m_saveTemplate = new QPushButton(localized("Save as Template…"), tab);
    // The signal activated comes from the user's choice alone, so clearing and refilling the box
    // in templateWasChanged() does not run this. That method therefore calls
    // previewOptionsGroupChanged() itself.
    PLExceptionBoundary::connect(m_groups, &QComboBox::activated, this, [this] { previewOptionsGroupChanged(); });
    PLExceptionBoundary::connect(m_saveTemplate, &QPushButton::clicked, this, [this] { saveTemplate(); });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(localized("Options:"), tab));
    row->addWidget(m_groups, 1);
    row->addWidget(m_saveTemplate);
    m_preview = IXHTMLPreviewView::make(tab);
    m_preview->widget()->setMinimumSize(400, 300);
    m_preview->setLoadedHandler([this](bool) { ++m_loadedCount; });
    m_preview->setAlertHandler([this](const QString& message) { showPageAlert(message); });
    auto* splitter = new QSplitter(Qt::Horizontal, tab);
    splitter->addWidget(m_controls->view());
    splitter->addWidget(m_preview->widget());
    splitter->setStretchFactor(1, 1);
    auto* column = new QVBoxLayout(tab);
    column->addLayout(row);
    column->addWidget(splitter, 1);
    return tab;
}

QWidget* IXHTMLExportViewController::makePlacementTab()
{
    auto* tab = new QWidget;
    m_placementOutline = new QTreeView(tab);
    m_placementOutline->setHeaderHidden(true);
    m_placementOutline->setUniformRowHeights(true);
    m_placementOutline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_placementModel = new IXPlacementOutlineModel(windowController()->documentNode(), m_placementOutline);
    m_placementOutline->setModel(m_placementModel);
    m_placementView = new IXEHTPlacementView(tab);
    m_placementPreview = IXHTMLPreviewView::make(tab);
    m_placementPreview->widget()->setMinimumSize(300, 200);
    m_placementPreview->setLoadedHandler([this](bool) { ++m_loadedCount; });
    m_placementPreview->setAlertHandler([this](const QString& message) { showPageAlert(message); });
    // setModel() gives the view a new selection model, so this connection has to follow it. It
    // also has to precede setCurrentIndex() below, whose signal hands the first row to the
    // placement view.
    PLExceptionBoundary::connect(m_placementOutline->selectionModel(), &QItemSelectionModel::currentChanged, this,
                                 [this] { placementSelectionChanged(); });
    PLExceptionBoundary::connect(m_placementView, &IXEHTPlacementView::layoutChanged, this, [this] {
        m_placementModel->rowChanged(m_placementOutline->currentIndex());
        if (const auto branch = selectedPlacementBranch()) schedulePreview(branch);
    });
    auto* right = new QSplitter(Qt::Vertical, tab);
    right->addWidget(m_placementView);
    right->addWidget(m_placementPreview->widget());
    auto* splitter = new QSplitter(Qt::Horizontal, tab);
    splitter->addWidget(m_placementOutline);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto* column = new QVBoxLayout(tab);
    column->addWidget(splitter);
    // The first row open and chosen.
    const QModelIndex first = m_placementModel->index(0, 0);
    m_placementOutline->expand(first);
    m_placementOutline->setCurrentIndex(first);
    return tab;
}

std::shared_ptr<IXBranchNode> IXHTMLExportViewController::selectedPlacementBranch() const
{
    IXNode* node = m_placementModel ? m_placementModel->nodeAt(m_placementOutline->currentIndex()) : nullptr;
    // The test has to come before the static_cast, which checks nothing itself. shared_from_this()
    // returns a pointer that shares the node's ownership, so that a weak reference made from it
    // can tell when the branch has gone.
    if (!node || !node->isBranch()) return nullptr;
    return std::static_pointer_cast<IXBranchNode>(static_cast<IXBranchNode*>(node)->shared_from_this());
}

void IXHTMLExportViewController::placementSelectionChanged()
{
    const auto branch = selectedPlacementBranch();
    m_placementView->setBranchNode(branch);
    if (!branch) return;
    // Seen now: no longer marked for review.
    m_placementView->clearReview();
    m_placementModel->rowChanged(m_placementOutline->currentIndex());
    // makePlacementTab() chooses the first row while the tabs are still being put together, and
    // this check keeps that from asking for a preview. Opening the tab later asks for one itself.
    if (m_tabs && m_tabs->currentWidget() && m_tabs->currentWidget()->objectName() == QLatin1String("placement"))
        schedulePreview(branch);
}

QWidget* IXHTMLExportViewController::makeFoldersTab()
{
    // The additional folders need a window controller that is also an inspected one. For any
    // other, null is returned and loadView() leaves the tab out.
    auto* inspected = dynamic_cast<IXInspectedController*>(windowController());
    if (!inspected) return nullptr;
    m_additionalFolders = std::make_unique<IXAdditionalFoldersController>(inspected);
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_additionalFolders->contentView());
    m_additionalFolders->doneButton()->hide();
    return tab;
}

void IXHTMLExportViewController::viewDidLoad()
{
    IXExportViewController::viewDidLoad();
    if (m_extraction == IXHTMLTemplateFolders::Extraction::Failed) {
        m_notice->setText(localized("The predefined templates could not be installed; they will be tried again next "
                                    "time.")
                          + QLatin1Char('\n') + m_extractionProblem);
        m_notice->setVisible(true);
    }
    fillOutline();
    const QString stored = IXOptionSet(exportOptions()).value(IXSiteExport::TemplateFilePathKey);
    // Set for this first selection alone: templateWasChanged() compares it with the name of the
    // record it takes. It is cleared below even when no template was found, so that the fallback
    // does not carry it along.
    m_keepDocumentCustomization = stored;
    const bool found = !stored.isEmpty() && selectTemplateWithName(stored);
    m_keepDocumentCustomization.clear();
    if (found) return;
    // No stored template, or one that no longer exists: the outline's second row, when it
    // has templates.
    const QModelIndex second = m_outline->indexBelow(m_outlineModel->index(0, 0));
    // A path lists row numbers from the root down, so the index is climbed through its parents and
    // each row is put in front. The first child of the first root row gives {0, 0}, a second root
    // row gives {1}. If that category is missing or has no templates, the first root row is
    // selected instead.
    QList<int> path;
    for (QModelIndex index = second; index.isValid(); index = index.parent()) path.prepend(index.row());
    const auto* category = m_catalogue->categoryAt(path);
    selectCategory(category && !category->templates.empty() ? path : QList<int> {0});
}

IXGridImageView* IXHTMLExportViewController::grid() const
{
    return m_gridFrame->grid();
}

void IXHTMLExportViewController::showTab(const QString& identifier)
{
    // An identifier that no tab has, such as that of an absent folders tab, leaves the current tab
    // as it is.
    for (int index = 0; index < m_tabs->count(); ++index)
        if (m_tabs->widget(index)->objectName() == identifier) m_tabs->setCurrentIndex(index);
}

void IXHTMLExportViewController::fillOutline()
{
    m_outlineModel->clear();
    // Rows are appended in the catalogue's order, so the row numbers leading to an item are also
    // its category's path in the catalogue. Sorting or filtering the outline would make
    // categoryAt() return the wrong category. The lambda is held in a std::function because it
    // calls itself for the children.
    const std::function<void(QStandardItem*, const std::vector<IXHTMLTemplateCatalogue::Category>&)> add =
        [&add](QStandardItem* parent, const std::vector<IXHTMLTemplateCatalogue::Category>& nodes) {
            for (const auto& node : nodes) {
                auto* item = new QStandardItem(PLLocalizedStrings::string(node.name));
                parent->appendRow(item);
                add(item, node.children);
            }
        };
    add(m_outlineModel->invisibleRootItem(), m_catalogue->categories());
    m_outline->expand(m_outlineModel->index(0, 0));
    PLExceptionBoundary::connect(m_outline->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_selectingCategory) showCategoryRecords();
    });
}

QList<int> IXHTMLExportViewController::selectedCategory() const
{
    QList<int> path;
    for (QModelIndex index = m_outline->currentIndex(); index.isValid(); index = index.parent()) path.prepend(index.row());
    return path;
}

void IXHTMLExportViewController::selectCategory(const QList<int>& path)
{
    QModelIndex index;
    for (int row : path) index = m_outlineModel->index(row, 0, index);
    if (!index.isValid()) return;
    {
        // The flag silences the outline's own handler, and the records are shown by the call below
        // instead. That call is also needed when the row is already current, because
        // currentChanged is not emitted then.
        const QScopedValueRollback selecting(m_selectingCategory, true);
        m_outline->setCurrentIndex(index);
    }
    showCategoryRecords();
}

void IXHTMLExportViewController::showCategoryRecords()
{
    const auto* category = m_catalogue->categoryAt(selectedCategory());
    // With no category selected the source gets an empty list, so the grid does not go on showing
    // records of the earlier one.
    m_source->setRecords(category ? category->templates : std::vector<std::shared_ptr<IXHTMLTemplateCatalogue::Record>> {});
    m_gridFrame->reloadData();
    grid()->selectItemAtIndex(0);
    templateWasChanged();
}

bool IXHTMLExportViewController::selectTemplateWithName(const QString& name)
{
    QList<int> path = m_catalogue->pathOfTemplate(name);
    if (path.isEmpty()) return false;
    // The path ends with the template's place within its category, which is split off here. {1, 0,
    // 4} stands for record 4 in the first child of the second root category.
    const int record = path.takeLast();
    QModelIndex index;
    for (int row : path) index = m_outlineModel->index(row, 0, index);
    {
        // Without the flag, the outline's handler would choose the category's first template
        // before the wanted one. templateWasChanged() would then write that template's name and
        // customisation over the stored ones.
        const QScopedValueRollback selecting(m_selectingCategory, true);
        if (index.parent().isValid()) m_outline->expand(index.parent());
        m_outline->setCurrentIndex(index);
    }
    const auto* category = m_catalogue->categoryAt(path);
    m_source->setRecords(category->templates);
    m_gridFrame->reloadData();
    grid()->selectItemAtIndex(record);
    // The grid's item has to be selected before this, since switching the tab runs
    // templateWasChanged() through its signal. The call below covers the case where the tab was
    // already showing, and returns early when a usable copy has just been made.
    showTab(QStringLiteral("preview"));
    templateWasChanged();
    return true;
}

void IXHTMLExportViewController::templateWasChanged()
{
    std::shared_ptr<IXHTMLTemplateCatalogue::Record> record = m_source->recordAt(grid()->selectedItem());
    if (!record) {
        const auto& records = m_source->records();
        if (records.empty()) return;
        const QString stored = IXOptionSet(exportOptions()).value(IXSiteExport::TemplateFilePathKey);
        // Without a selection in the grid, the template named in the options is preferred if it is
        // among the records shown, otherwise the first record. The loop does not stop at a match,
        // so of several equal names the last one is taken.
        for (const auto& candidate : records)
            if (candidate->templateName == stored) record = candidate;
        if (!record) record = records.front();
    }
    // The same template again (a tab shown, a click on the chosen item) keeps what was edited.
    if (record == m_current && m_copy.pageDefinition) return;
    m_current = record;
    IXOptionSet(workingOptions()).setValue(IXSiteExport::TemplateFilePathKey, record->templateName);
    // The document's customisation stays for the template it was made for when the pane
    // opens; any other choice takes the template's own. It goes first, so that the copy gets
    // only that replayed.
    QVariantMap customization = record->customization;
    QVariantMap* customize = documentOptions(kCustomizeOptions);
    if (m_keepDocumentCustomization == record->templateName && customize && !customize->isEmpty())
        customization = *customize;
    m_keepDocumentCustomization.clear();
    if (customize) *customize = customization;
    // A facade of its own over a copy, so that the record's template stays as loaded.
    m_controls->setOptions(nullptr);
    // Taken apart from user to used: the controls have let go of the facade, the facade now lets
    // go of this delegate, and only after its destruction is the copy it was built over replaced.
    // Replacing the facade first would leave the controls holding a destroyed object.
    if (m_options) m_options->setDelegate(nullptr);
    m_options.reset();
    m_copy = IXHTMLTemplateCatalogue::copyOf(*record);
    // A record that yields no page definition gets no facade. The controls are then given null,
    // saving is disabled and showProblem() tells the user why.
    if (m_copy.pageDefinition) {
        m_options = std::make_unique<IXHTMLTemplateOptions>(m_copy.pageDefinition);
        m_options->setDelegate(this);
        // With the delegate already set, replayed values can come back through valueDidChange(),
        // which rewrites the document's set. The local customization is a map of its own, so the
        // one being replayed stays intact.
        m_options->setCustomizedOptions(customization);
    }
    m_controls->setOptions(m_options.get());
    m_controls->reload();

    m_groups->clear();
    const int type = m_copy.pageDefinition ? m_copy.pageDefinition->determineTemplateType() : -1;
    for (int group : IXHTMLOptionControls::groupsForTemplateType(type))
        m_groups->addItem(IXHTMLOptionControls::groupTitle(group), group);
    m_groups->setEnabled(m_groups->count() > 0);
    m_saveTemplate->setEnabled(bool(m_copy.pageDefinition));
    if (m_groups->count() > 0) m_groups->setCurrentIndex(0);
    previewOptionsGroupChanged();
    showProblem();
    schedulePreview();
}

void IXHTMLExportViewController::previewOptionsGroupChanged()
{
    // The group's number travels as item data, because its row depends on which groups the
    // template's type has. An empty box gives an invalid value, and the controls then keep the
    // group they show.
    const QVariant group = m_groups->currentData();
    if (group.isValid()) m_controls->showGroup(group.toInt());
    schedulePreview();
}

void IXHTMLExportViewController::schedulePreview(const std::shared_ptr<IXBranchNode>& branch)
{
    // A request that names a branch passes even while the flag is off; one without a branch means
    // the whole export and is dropped.
    if (!branch && !m_previewPageCanBeLoaded) return;
    // However many changes one turn brings (a replayed customisation, a width drag), one
    // preview, of the branch asked for last.
    m_pendingBranch = branch;
    // The waiting task reads m_pendingBranch when it runs, so overwriting the member is enough:
    // requests for A and then B in one turn give one preview, of B. If the branch has gone by
    // then, lock() gives null and branchToExport() is previewed.
    if (PLRunLoop::isPending(this, "preview")) return;
    PLRunLoop::perform(this, "preview", [this] { updateWebPreview(m_pendingBranch.lock()); }, {},
                       PLRunLoop::commonModes());
}

void IXHTMLExportViewController::updateWebPreview(const std::shared_ptr<IXBranchNode>& branch)
{
    // Drops a request still waiting, so that a direct call is not followed by a second preview of
    // the same state.
    PLRunLoop::cancel(this, "preview");
    if (!branch && !m_previewPageCanBeLoaded) return;
    const std::shared_ptr<IXBranchNode> root = branch ? branch : branchToExport();
    ++m_previewCount;
    m_previewError.clear();
    // The view of the tab that shows; the other is hidden and loads nothing.
    const bool placement = m_tabs->currentWidget() && m_tabs->currentWidget()->objectName() == QLatin1String("placement");
    IXHTMLPreviewView& view = placement ? *m_placementPreview : *m_preview;
    // Keeps the text in m_previewError and shows it in place of the page. It returns nothing,
    // which lets the exits below report and leave in one statement.
    const auto failed = [this, &view](const QString& text) {
        m_previewError = text;
        view.showError(text);
    };
    if (!root) return failed(localized("There is no branch to preview."));
    if (!canExport()) return failed(localized("This template cannot be used for an export."));
    // Emptied first, so that nothing of an earlier preview is shown; a link is removed as a link.
    const QString folder = m_catalogue->folders().previewFolder();
    // Recursive removal through a link would empty the folder that the link points to.
    if (QFileInfo(folder).isSymLink()) {
        QFile::remove(folder);
    } else {
        QDir(folder).removeRecursively();
    }
    QDir().mkpath(QFileInfo(folder).absolutePath());
    IXHTMLSiteWriter writer(folder);
    IXHTMLExport exporter;
    // The pages are generated from the pane's own copy, so edits that have not been saved as a
    // template appear in the preview.
    exporter.setPageGenerator(m_copy.pageDefinition);
    PLError error;
    QString problem;
    // A preview has no site map, so no layout to draw it in.
    if (!exporter.exportToHTML(nullptr, root, writer, true, {}, &error))
        return failed(error.failureReason().isEmpty() ? error.localizedDescription() : error.failureReason());
    // Reached only when the export succeeded, and the page is loaded only when the move did too. A
    // failure at either step shows its reason instead of a partly written site.
    if (!writer.moveTo(folder, &problem)) return failed(problem);
    view.loadPage(QUrl::fromLocalFile(folder + QStringLiteral("/index.htm")));
}

bool IXHTMLExportViewController::canExport() const
{
    // A chosen record is not enough: its template may have failed to load or to copy, which leaves
    // the page definition empty.
    return m_current && m_copy.pageDefinition;
}

void IXHTMLExportViewController::showProblem()
{
    const bool usable = canExport();
    // Having no template chosen is not reported as a problem, though the signal below still says
    // that nothing can be exported. An empty loadError means the record has no load failure to
    // quote, so the text blames the copying.
    if (m_current && !usable) {
        m_problem->setText(localized("This template cannot be used for an export:") + QLatin1Char(' ')
                           + (m_current->loadError.isEmpty() ? localized("it cannot be copied.") : m_current->loadError));
    }
    m_problem->setVisible(m_current && !usable);
    emit exportabilityChanged(usable);
}

void IXHTMLExportViewController::valueDidChange()
{
    // The whole customisation is stored anew after each change, not just the changed value. When
    // the facade has none, the document's set becomes empty, and templateWasChanged() treats an
    // empty set as no customisation to keep.
    if (QVariantMap* customize = documentOptions(kCustomizeOptions))
        *customize = m_options ? m_options->customizedOptions().value_or(QVariantMap()) : QVariantMap();
    schedulePreview();
}

void IXHTMLExportViewController::didChangeValueForKey(const QString& key)
{
    if (m_controls) m_controls->reloadKey(key);
}

void IXHTMLExportViewController::showAlert(const QString& title, const PLError& error) const
{
    IXDialogs::Alert alert;
    alert.title = title;
    alert.message = error.failureReason();
    alert.buttons = {localized("OK")};
    IXDialogs::shared().runAlert(alert, exportView());
}

void IXHTMLExportViewController::showPageAlert(const QString& message)
{
    // The program's own box, shown once the page's script has gone on (a preview's links
    // between its pages say they are not followed): the engine's is titled with the page's
    // file address.
    if (PLRunLoop::isPending(this, "pageAlert")) return;
    // The message is captured by value, since the caller's string may be gone when the task runs.
    // While one alert waits, further messages are dropped and not queued.
    PLRunLoop::perform(this, "pageAlert", [this, message] {
        IXDialogs::Alert alert;
        alert.title = QGuiApplication::applicationDisplayName();
        alert.message = message;
        alert.buttons = {localized("OK")};
        alert.cancelButton = 0;
        alert.style = IXDialogs::AlertStyle::Informational;
        IXDialogs::shared().runAlert(alert, exportView());
    });
}

void IXHTMLExportViewController::saveTemplate()
{
    if (!m_copy.pageDefinition || m_userTemplatesDialog) return;
    QStringList names;
    // The user's own templates are the catalogue's last top-level category, a position that
    // reloadUserTemplates() relies on too.
    if (!m_catalogue->categories().empty())
        for (const auto& record : m_catalogue->categories().back().templates) names += record->templateName;
    m_userTemplatesDialog = new IXUserTemplatesDialog(names, exportView());
    m_userTemplatesDialog->setAttribute(Qt::WA_DeleteOnClose);
    PLExceptionBoundary::connect(m_userTemplatesDialog, &QDialog::finished, this,
                                 [this](int result) { userTemplatesDialogFinished(result); });
    // open() returns at once, so the answer arrives later through finished. The handler therefore
    // checks the page definition again and does not rely on the test made above.
    m_userTemplatesDialog->open();
}

void IXHTMLExportViewController::userTemplatesDialogFinished(int result)
{
    // The dialog deletes itself once closed, so its name is read first. Clearing the pointer lets
    // saveTemplate() open another one.
    const QString name = m_userTemplatesDialog ? m_userTemplatesDialog->name() : QString();
    m_userTemplatesDialog = nullptr;
    if (result != QDialog::Accepted || !m_copy.pageDefinition) return;
    PLError error;
    // The same converted name is used to save the template and to find it again in the reloaded
    // list, where the name as typed might not match.
    const QString safeName = IXHTMLTemplateFolders::safeUserTemplateName(name);
    if (!m_catalogue->folders().saveUserTemplate(safeName, *m_copy.pageDefinition,
                                                 m_options ? m_options->customizedOptions().value_or(QVariantMap()) : QVariantMap(),
                                                 previewThumbnail(), &error)) {
        showAlert(localized("The template could not be saved."), error);
        return;
    }
    reloadUserTemplates(safeName);
}

void IXHTMLExportViewController::deleteUserTemplate(const std::shared_ptr<IXHTMLTemplateCatalogue::Record>& record)
{
    // Predefined templates are left alone: a record that is not the user's own ends here without a
    // message.
    if (!record || !record->userTemplate) return;
    PLError error;
    // A failure is shown to the user, but the list is reloaded all the same.
    if (!m_catalogue->folders().deleteUserTemplate(record->templateName, &error)) {
        showAlert(localized("The template could not be deleted."), error);
    }
    reloadUserTemplates(QString());
}

void IXHTMLExportViewController::reloadUserTemplates(const QString& select)
{
    m_catalogue->reloadUserTemplates();
    const auto& categories = m_catalogue->categories();
    if (categories.empty()) return;
    // With four top-level categories the user's own has the path {3}. After a deletion the grid
    // needs no refresh while another category shows. After a save the outline is moved to the
    // user's category, with its handler silenced because the records are set below.
    const bool showingUser = selectedCategory() == QList<int> {int(categories.size()) - 1};
    if (select.isEmpty() && !showingUser) return;
    if (!select.isEmpty() && !showingUser) {
        const QScopedValueRollback selecting(m_selectingCategory, true);
        m_outline->setCurrentIndex(m_outlineModel->index(int(categories.size()) - 1, 0));
    }
    // The saved one is looked up among the user's templates: a predefined one may share its name.
    const auto& records = categories.back().templates;
    m_source->setRecords(records);
    m_gridFrame->reloadData();
    // Stays 0 when no name matches, as after a deletion, where the name passed in is empty, so the
    // first remaining template is selected.
    int index = 0;
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i]->templateName == select) index = int(i);
    grid()->selectItemAtIndex(index);
    // Forgetting the current record keeps templateWasChanged() from taking its early return, so
    // that the pane gets a fresh copy of the reloaded template.
    m_current.reset();
    templateWasChanged();
}

QImage IXHTMLExportViewController::previewThumbnail() const
{
    // The top left of the page in the thumbnail's proportions.
    const QImage picture = m_preview->picture();
    if (picture.isNull()) return {};
    const QSize size = IXHTMLTemplateCatalogue::ThumbnailSize;
    // The largest area of the thumbnail's proportions that fits in the picture. For a 4 to 3
    // thumbnail, a picture of 1000 by 1500 gives a crop of 1000 by 750. Since the crop already has
    // the right proportions, the final scaling can ignore them without visible distortion.
    const QSize crop = size.scaled(picture.size(), Qt::KeepAspectRatio);
    return picture.copy(QRect(QPoint(0, 0), crop)).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
