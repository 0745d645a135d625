/*
 * Runs a document's export from its window, either through the sheet or through a save panel
 * alone. Both ways begin with initDefaults, which commits open edits and settles the root branch
 * and the type, and both end in run, which stores the options and starts the exporter. The sheet's
 * way is split in two: beginSheet returns once the sheet is open, and didEndSheet goes on from
 * there. m_exporting is set for the whole sequence and keeps another from starting. What differs
 * between types is registered by installPanes as functions that are given the controller to act
 * on.
 */
#include "ExportPanels/IXExportPanelController.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOptionSet.h"
#include "DocumentWindow/Commands/IXExportCommand.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Dialogs/IXSelectRootPanelController.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "ExportPanels/IXCustomTemplateRow.h"
#include "ExportPanels/IXExportPanel.h"
#include "ExportPanels/IXExportPanes.h"
#include "ExportPanels/IXExportRunner.h"
#include "ExportPanels/IXExportTypes.h"
#include "ExportPanels/IXHTMLExportViewController.h"
#include "ExportPanels/IXPictureExportViewController.h"
#include "ExportPanels/IXPowerPointExportPane.h"
#include "ExportPanels/IXRTFExportViewController.h"
#include "ExportPanels/IXWordExportPane.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXExporters.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QComboBox>
#include <QFileInfo>

#include <algorithm>

namespace {

// Clears the flag when the sequence ends, however it ends.
struct ExportingScope {
    // Refers to the controller's own flag, so the controller has to outlive the scope.
    bool& flag;
    ~ExportingScope() { flag = false; }
};

}  // namespace

// Connects the export commands to this class: the first function starts the sheet or the quick
// export, the second tells whether the window has something to export. The panes are registered
// before the commands can ask for them.
void IXExportPanelController::install()
{
    IXSiteExport::installExporter();
    installPanes();
    IXExportCommand::installPanel(
        [](IXWindowController& controller, bool quick) {
            IXExportPanelController& panel = forController(controller);
            quick ? panel.beginQuickExport() : panel.beginSheet();
        },
        // A map without a root branch has nothing to export: the sheet would not open, so the
        // commands are off rather than doing nothing.
        [](IXWindowController& controller) {
            return !controller.documentNode()->rootBranches().isEmpty()
                && !IXExportTypes::offeredTypes(controller.documentLayout()).isEmpty();
        });
}

// There is one controller for each window controller. It is made on first use and found again
// among the direct children afterwards.
IXExportPanelController& IXExportPanelController::forController(IXWindowController& controller)
{
    if (auto* existing = controller.findChild<IXExportPanelController*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    // The constructor passes the window controller on as the QObject parent, which deletes the new
    // object with itself.
    return *new IXExportPanelController(controller);
}

IXExportPanelController::IXExportPanelController(IXWindowController& controller)
    : QObject(&controller)
    , m_controller(controller)
{
    installPanes();
}

void IXExportPanelController::installPanes()
{
    // Both install() and each new controller come here, and the registration is for the whole
    // program, so it is made once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    using Controller = IXExportPanelController;
    // The Word and PowerPoint panes belong to the sheet, which gives them the stored sets
    // at each opening.
    IXExportPanes::install(
        IXExportTypes::Word,
        {QStringLiteral("IXExportPanelWord"), [](Controller& self) -> QWidget* { return self.m_panel->wordPane(); },
         [](Controller& self) { return self.m_panel->wordPane()->options(); },
         [](Controller& self) {
             return self.validateTemplate(IXExportTypes::Word, self.m_panel->wordPane()->customTemplate());
         },
         true});
    IXExportPanes::install(IXExportTypes::PowerPoint,
                           {QStringLiteral("IXExportPanelPPT"),
                            [](Controller& self) -> QWidget* { return self.m_panel->powerPointPane(); },
                            [](Controller& self) {
                                // Starts from the stored set and lets the pane apply its choices
                                // to it, where the Word pane hands over its options directly.
                                QVariantMap options = self.storedOptions(IXExportTypes::PowerPoint);
                                self.m_panel->powerPointPane()->applyTo(options);
                                return options;
                            },
                            [](Controller& self) {
                                return self.validateTemplate(IXExportTypes::PowerPoint,
                                                             self.m_panel->powerPointPane()->customTemplate());
                            },
                            true});
    // The other panes work on copies of the stored sets, made at their first showing.
    IXExportPanes::install(IXExportTypes::RTF,
                           {QStringLiteral("IXExportPanelRTF"),
                            [](Controller& self) -> QWidget* {
                                // The view controller is kept here while its view goes to the
                                // sheet, which becomes the view's parent. Both are made from a
                                // copy of the stored options, so edits in the pane do not reach
                                // the document until run stores them.
                                self.m_rtfPane = IXRTFExportViewController::make(self.storedOptions(IXExportTypes::RTF),
                                                                                 &self.m_controller);
                                return self.m_rtfPane->exportView();
                            },
                            [](Controller& self) {
                                // If no pane was made since the sheet opened, the stored options
                                // stand in for it.
                                return self.m_rtfPane ? self.m_rtfPane->exportOptions()
                                                      : self.storedOptions(IXExportTypes::RTF);
                            },
                            {},
                            false});
    IXExportPanes::install(IXExportTypes::Picture,
                           {QStringLiteral("IXExportPanelPicture"),
                            [](Controller& self) -> QWidget* {
                                self.m_picturePane = IXPictureExportViewController::make(
                                    self.storedOptions(IXExportTypes::Picture), &self.m_controller,
                                    self.m_controller.layoutNode());
                                return self.m_picturePane->exportView();
                            },
                            [](Controller& self) {
                                return self.m_picturePane ? self.m_picturePane->exportOptions()
                                                          : self.storedOptions(IXExportTypes::Picture);
                            },
                            {},
                            true});
    IXExportPanes::install(IXExportTypes::HTML,
                           {QStringLiteral("IXExportPanelHTML"),
                            [](Controller& self) { return self.makeHTMLPane(); },
                            [](Controller& self) {
                                return self.m_htmlPane ? self.m_htmlPane->exportOptions()
                                                       : self.storedOptions(IXExportTypes::HTML);
                            },
                            {},
                            false});
}

IXExportPanelController::~IXExportPanelController()
{
    // The sheet's parent is the document window, not this object, and its validator, pane maker
    // and connections hold this controller, so it must not outlive it.
    delete m_panel;
}

// Null, for a type without a registered pane or view, makes the sheet show no pane for it.
QWidget* IXExportPanelController::makePane(int type)
{
    const IXExportPanes::Pane* pane = IXExportPanes::pane(type);
    return pane && pane->view ? pane->view(*this) : nullptr;
}

QWidget* IXExportPanelController::makeHTMLPane()
{
    m_htmlPane = IXHTMLExportViewController::make(storedOptions(IXExportTypes::HTML), &m_controller);
    // m_branch is the branch settled by initDefaults; a later choice in the sheet's root list
    // reaches the pane through the connection made in beginSheet.
    m_htmlPane->setBranchToExport(m_branch);
    // The state the pane starts with is passed on by hand, and the signal connected below brings
    // the later ones. With the sheet as context object the connection ends when the sheet is
    // deleted.
    m_panel->setTypeExportable(IXExportTypes::HTML, m_htmlPane->canExport());
    PLExceptionBoundary::connect(
        m_htmlPane.get(), &IXHTMLExportViewController::exportabilityChanged, m_panel.data(),
        [this](bool canExport) { m_panel->setTypeExportable(IXExportTypes::HTML, canExport); });
    return m_htmlPane->exportView();
}

// Gives a reference to the set held by the document, not a copy, so a change made through it is a
// change to the stored set.
QVariantMap& IXExportPanelController::optionSet(const QString& name) const
{
    return m_controller.documentNode()->packageParts().optionsForName(name);
}

// Settles m_branch from the first source that has one: the selection in m_roots, then the stored
// id, then the document's first root branch. With no root branch at all it ends up null and
// nothing is stored.
void IXExportPanelController::updateRootBranch()
{
    const std::shared_ptr<IXDocumentNode> document = m_controller.documentNode();
    std::shared_ptr<IXBranchNode> branch;
    if (m_roots) branch = m_roots->selectedRootBranch();
    if (!branch) {
        const QString stored = IXOptionSet(optionSet(ExportOptionSet)).value(SelectedRootBranchKey);
        auto node = stored.isEmpty() ? nullptr : std::dynamic_pointer_cast<IXBranchNode>(document->branchForId(stored));
        // The stored id may belong to a branch that has since been moved below another; only one
        // still at level 0 is taken.
        if (node && node->level() == 0) branch = node;
    }
    if (!branch && !document->rootBranches().isEmpty())
        branch = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().front());
    m_branch = branch;
    // Stored even when it came from the fallback, so the next opening finds the same branch by its
    // id.
    if (branch) IXOptionSet(optionSet(ExportOptionSet)).setValue(SelectedRootBranchKey, branch->uniqueId());
}

// Prepares either kind of export and returns false when there is no root branch or no type to
// start with; the callers then stop before setting m_exporting.
bool IXExportPanelController::initDefaults()
{
    // The edits only (the open note's text too, its editor is registered): committing as a
    // save would also draw the save's two pictures of the whole map, seconds on a large one.
    m_controller.shellDocument().commitEditors();
    // Dropped before updateRootBranch, so that the stored id decides and not the selection left
    // over from the previous export.
    m_roots.reset();
    updateRootBranch();
    if (!m_branch) return false;
    m_roots = std::make_unique<IXSelectRootPanelController>(&m_controller);
    m_roots->setSelectedRootBranch(m_branch);
    // Only types whose pane is marked filledAtOpening have their stored sets filled here. This
    // comes before the callers read any stored options.
    for (const IXExporter* exporter : IXExporters::all()) {
        const IXExportPanes::Pane* pane = IXExportPanes::pane(exporter->panelType);
        if (pane && pane->filledAtOpening) exporter->fillStoredOptions(*m_controller.documentNode());
    }
    const int layout = m_controller.documentLayout();
    // The type used last is the preferred one; the layout is passed along because the types on
    // offer depend on it.
    m_type = IXExportTypes::initialType(IXOptionSet(optionSet(ExportOptionSet)).value(LastViewKey), layout);
    return m_type >= 0;
}

void IXExportPanelController::beginSheet()
{
    if (m_exporting) return;
    if (!initDefaults()) return;
    // Set only after initDefaults has succeeded: an opening given up earlier would never reach
    // didEndSheet, which clears the flag.
    m_exporting = true;
    // The sheet is made once and used for later openings too, which is how it remembers its width.
    if (!m_panel) {
        m_panel = new IXExportPanel(m_controller.window());
        m_panel->setValidator([this](int type) { return validateNext(type); });
        m_panel->setPaneMaker([this](int type) { return makePane(type); });
        PLExceptionBoundary::connect(m_panel.data(), &QDialog::finished, this, [this](int code) { didEndSheet(code); });
        // The HTML preview shows the root branch chosen.
        PLExceptionBoundary::connect(m_panel->rootChooser(), &QComboBox::activated, this, [this](int index) {
            // activated comes from a choice by the user and not from setRootBranches, so filling
            // the list does not start a preview. The index is checked against the document's
            // present root branches. m_branch itself is updated when the sheet ends.
            const auto& roots = m_controller.documentNode()->rootBranches();
            if (!m_htmlPane || index < 0 || index >= roots.size()) return;
            m_htmlPane->setBranchToExport(std::dynamic_pointer_cast<IXBranchNode>(roots[index]));
            m_htmlPane->schedulePreview();
        });
    }
    // The panes over working copies start again from the stored sets.
    m_panel->forgetMadePanes();
    // The call above has deleted the views, so the controllers that made them can go now. Null
    // pointers also make the option functions fall back to the stored sets until a pane is made
    // again.
    m_rtfPane.reset();
    m_picturePane.reset();
    m_htmlPane.reset();
    m_panel->setTypes(IXExportTypes::offeredTypes(m_controller.documentLayout()));
    QStringList titles;
    for (const std::shared_ptr<IXNode>& root : m_controller.documentNode()->rootBranches()) titles += root->title();
    // The titles are in the order of rootBranches(), so an index in the list is an index among the
    // root branches, here and when the sheet ends.
    m_panel->setRootBranches(titles, m_roots->selectedRootBranchesIndex());
    m_panel->wordPane()->setOptions(storedOptions(IXExportTypes::Word));
    m_panel->powerPointPane()->setOptions(storedOptions(IXExportTypes::PowerPoint));
    // Has to follow the steps above: it checks a button that setTypes made and may make a pane,
    // which reads the stored options and m_branch. The size comes after it, since it depends on
    // the pane shown.
    m_panel->selectType(m_type);
    m_panel->sizeForOpening();
    // open() returns at once; the export goes on in didEndSheet when the sheet is closed.
    m_panel->open();
}

bool IXExportPanelController::validateNext(int type)
{
    const IXExportPanes::Pane* pane = IXExportPanes::pane(type);
    // A type without a registered pane or without a validate function passes, as RTF, Picture and
    // HTML do.
    return !pane || !pane->validate || pane->validate(*this);
}

// Checks the path only while the custom template is in use. The path has to name an existing file,
// and a folder does not count. Otherwise an alert over the sheet tells an empty path from one that
// was not found, and false keeps the sheet open.
bool IXExportPanelController::validateTemplate(int type, const IXCustomTemplateRow* row)
{
    if (!row || !row->useCustomTemplate()) return true;
    const QString path = row->path();
    if (!path.isEmpty() && QFileInfo(path).isFile()) return true;
    // The unlocalized title, because it becomes part of the keys looked up below. The path is put
    // in place of %@ after the look-up, so that it does not become part of a key.
    const QString kind = IXExportTypes::title(type);
    IXDialogs::Alert alert;
    alert.title = PLLocalizedStrings::string(kind + QStringLiteral(" Export"));
    alert.message = path.isEmpty()
        ? PLLocalizedStrings::string(kind + QStringLiteral(" template file was not specified"))
        : PLLocalizedStrings::string(QStringLiteral("Failed to open ") + kind + QStringLiteral(" template file %@"))
              .replace(QStringLiteral("%@"), path);
    alert.buttons = {PLLocalizedStrings::string(QStringLiteral("Close"))};
    alert.cancelButton = 0;
    IXDialogs::shared().runAlert(alert, m_panel);
    return false;
}

// The try block spans the whole body, so the scope's destructor has cleared the flag before the
// handler runs. Until then the flag stays set, through the save panel and the run too.
void IXExportPanelController::didEndSheet(int code)
try {
    ExportingScope scope {m_exporting};
    const int type = m_panel->selectedType();
    // The type is remembered even when the sheet was cancelled.
    IXOptionSet(optionSet(ExportOptionSet)).setValue(LastViewKey, type);
    // The sheet's choice is put into m_roots first, where updateRootBranch looks before anywhere
    // else. Like the type, the branch is remembered after a cancel as well.
    if (m_roots) {
        m_roots->setSelectedRootBranchesIndexes({m_panel->rootIndex()});
        updateRootBranch();
    }
    if (code != QDialog::Accepted || !m_branch) return;
    // The panes' choices; they become the document's once the save panel is confirmed.
    const IXExportPanes::Pane* pane = IXExportPanes::pane(type);
    // The closed sheet still has its panes, as they are deleted at the next opening, so their
    // options can be read here.
    saveAndRun(type, pane && pane->options ? pane->options(*this) : storedOptions(type));
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXExportPanelController::beginQuickExport()
try {
    if (m_exporting) return;
    if (!initDefaults()) return;
    m_exporting = true;
    // The save panel returns its answer directly, so the whole sequence ends with this function
    // and the flag can be cleared on leaving it, by any return or exception.
    ExportingScope scope {m_exporting};
    // The offered types are the save panel's file types; the run takes the stored options of
    // the type chosen when the panel closes.
    const QList<int> types = IXExportTypes::offeredTypes(m_controller.documentLayout());
    // The suggested name is made for the type used last; the loop below then adds the types on
    // offer in the order of the list, so an index stands for the same type in both.
    IXDialogs::SavePanel panel = savePanel(m_type, storedOptions(m_type));
    for (int type : types)
        panel.fileTypes += {IXExportTypes::localizedTitle(type), IXExportTypes::extension(type, storedOptions(type))};
    // indexOf gives -1 when the type is not among those on offer, which max turns into the first
    // entry.
    panel.selectedFileType = std::max(0, int(types.indexOf(m_type)));
    int chosen = panel.selectedFileType;
    // The panel reports the chosen index through this pointer, so the variable has to live until
    // runSavePanel returns. It starts at the preselected type.
    panel.chosenFileType = &chosen;
    const std::optional<QString> path = IXDialogs::shared().runSavePanel(panel, m_controller.window());
    // The range check also covers an empty list of types, where the starting index 0 is already
    // out of range.
    if (!path || chosen < 0 || chosen >= types.size()) return;
    const int type = types[chosen];
    IXOptionSet(optionSet(ExportOptionSet)).setValue(LastViewKey, type);
    // The options are read again for the type finally chosen, which may not be the m_type the
    // panel was opened with.
    run(type, *path, storedOptions(type));
} catch (...) {
    PLExceptionBoundary::caught();
}

// Needs m_branch to be set, which the callers see to before they ask for a save panel.
QString IXExportPanelController::suggestedFileName(int type, const QVariantMap& options) const
{
    QString title = m_branch->title();
    // The pair is replaced before its single characters, so one line break gives one space:
    // "Plan\r\n2" with the extension "docx" becomes "Plan 2.docx", not a name with two spaces.
    title.replace(QLatin1String("\r\n"), QLatin1String(" "));
    title.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return title + QLatin1Char('.') + IXExportTypes::extension(type, options);
}

IXDialogs::SavePanel IXExportPanelController::savePanel(int type, const QVariantMap& options) const
{
    IXDialogs::SavePanel panel;
    panel.title = PLLocalizedStrings::string(QStringLiteral("Export"));
    panel.fileName = suggestedFileName(type, options);
    // Taken from the same options as the file name, so the two agree where a type's extension
    // depends on its options.
    panel.requiredExtension = IXExportTypes::extension(type, options);
    return panel;
}

// Returned by value, so panes can change the result without touching the document. A type without
// an exporter gives an empty map.
QVariantMap IXExportPanelController::storedOptions(int type) const
{
    const IXExporter* exporter = IXExporters::forPanelType(type);
    return exporter ? exporter->runOptions(*m_controller.documentNode()) : QVariantMap();
}

// The last step of the sheet's way. The options are the pane's, not yet stored; leaving the save
// panel drops them, and the next opening starts from the stored sets again.
void IXExportPanelController::saveAndRun(int type, const QVariantMap& options)
{
    const std::optional<QString> path = IXDialogs::shared().runSavePanel(savePanel(type, options), m_controller.window());
    if (!path) return;
    // Only a confirmed export changes the document: opening the sheet, or leaving it or the
    // save panel, leaves it as it was.
    m_controller.shellDocument().markEdited();
    run(type, *path, options);
}

void IXExportPanelController::run(int type, const QString& path, const QVariantMap& options)
{
    // A confirmed save keeps the run's options, whatever the run's outcome. The RTF exporter
    // reads its set from the document, and the site's run loads its template from there.
    if (const IXExporter* exporter = IXExporters::forPanelType(type))
        exporter->storeOptions(*m_controller.documentNode(), options);
    IXExportRunner::run(m_controller, type, m_branch, path, options);
}
