#pragma once

#include "ExportPanels/IXExportViewController.h"
#include "ExportPanels/IXHTMLTemplateCatalogue.h"
#include "HTMLExport/IXHTMLTemplateOptionsDelegate.h"

#include <memory>

class IXAdditionalFoldersController;
class IXEHTPlacementView;
class IXGridImageView;
class IXPlacementOutlineModel;
class IXHTMLOptionControls;
class IXHTMLPreviewView;
class IXHTMLTemplateOptions;
class IXHTMLTemplateSource;
class IXTemplateGridFrame;
class IXUserTemplatesDialog;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

// The HTML export's pane over a working copy of "export.html": the template library by
// category (a tree) and thumbnail (a grid), the chosen template's options edited through the
// template-options facade (a pop-up of option groups by the template's type over the option
// controls), the document's additional folders, and saving and deleting user templates.
//
// The predefined templates are extracted on first use (IXHTMLTemplateFolders); a failure
// shows a notice and is retried at the next opening. Choosing a template gives the facade a
// copy of its page template and the template's saved customisation, which also becomes the
// document's "export.html.customize"; each change through the facade is recorded there. A
// template that did not load cannot be exported: the pane says why and canExport() is false.
// Main tabs by identifier: "options" (the library), "preview" (customise), "placement"
// (the objects of each branch), "folders".
// Owns the catalogue, the facade and the copy of the chosen template.
class IXHTMLExportViewController : public IXExportViewController, private IXHTMLTemplateOptionsDelegate {
    Q_OBJECT
public:
    static constexpr int ExportType = 6;

    // A loaded pane; the folders and archive are the user's and the shipped ones unless given.
    static std::unique_ptr<IXHTMLExportViewController> make(const QVariantMap& exportOptions,
                                                            IXWindowControlling* windowController,
                                                            IXHTMLTemplateFolders folders = IXHTMLTemplateFolders(),
                                                            QString archivePath = IXHTMLTemplateFolders::shippedArchivePath());
    ~IXHTMLExportViewController() override;

    const IXHTMLTemplateCatalogue& catalogue() const { return *m_catalogue; }
    // The options facade of the chosen template; null when it has no page template.
    IXHTMLTemplateOptions* htmlTemplateOptions() const { return m_options.get(); }
    IXHTMLTemplateFolders::Extraction extraction() const { return m_extraction; }
    // Whether the chosen template can be exported (the panel's Next).
    bool canExport() const;
    // The chosen record, or null.
    const std::shared_ptr<IXHTMLTemplateCatalogue::Record>& currentTemplate() const { return m_current; }

    QTabWidget* mainTabs() const { return m_tabs; }
    void showTab(const QString& identifier);
    QTreeView* categoriesOutline() const { return m_outline; }
    IXGridImageView* grid() const;
    QComboBox* optionGroupsPopUp() const { return m_groups; }
    IXHTMLOptionControls& optionControls() const { return *m_controls; }
    QLabel* noticeLabel() const { return m_notice; }
    QLabel* problemLabel() const { return m_problem; }
    QPushButton* saveTemplateButton() const { return m_saveTemplate; }
    IXUserTemplatesDialog* userTemplatesDialog() const { return m_userTemplatesDialog; }

    // The category at the outline's row path; the grid shows its records, the first chosen.
    void selectCategory(const QList<int>& path);
    QList<int> selectedCategory() const;
    // Runs on a click in the grid: the selected record (else the stored one, else the first).
    void templateWasChanged();
    // Selects the category and record of the first template of the name; false when none.
    bool selectTemplateWithName(const QString& name);
    void previewOptionsGroupChanged();
    // Opens the user-templates window (window-modal; handled when it finishes).
    void saveTemplate();
    void deleteUserTemplate(const std::shared_ptr<IXHTMLTemplateCatalogue::Record>& record);

    // The preview: the site of the branch (null: the branch to export) written in preview
    // mode into the emptied preview folder and loaded into the view; with null, only while
    // a tab other than "options" shows. Changes ask for it once per turn of the event loop.
    void updateWebPreview(const std::shared_ptr<IXBranchNode>& branch = nullptr);
    // Asks for the preview of the branch (null: the branch to export) on the next turn.
    void schedulePreview(const std::shared_ptr<IXBranchNode>& branch = nullptr);
    // The view of the customise tab, and the one of the placement tab.
    IXHTMLPreviewView& previewView() const { return *m_preview; }
    IXHTMLPreviewView& placementPreviewView() const { return *m_placementPreview; }

    // The placement tab: the branch outline and the editor of the selected branch's objects.
    QTreeView* placementOutline() const { return m_placementOutline; }
    IXEHTPlacementView* placementView() const { return m_placementView; }
    // The branch of the outline's selection, or null.
    std::shared_ptr<IXBranchNode> selectedPlacementBranch() const;
    // How often the preview was written, and how often a page finished loading.
    int previewCount() const { return m_previewCount; }
    int loadedCount() const { return m_loadedCount; }
    const QString& previewError() const { return m_previewError; }

signals:
    void exportabilityChanged(bool canExport);

protected:
    void viewWillLoad() override;
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    IXHTMLExportViewController(const QVariantMap& exportOptions, IXWindowControlling* windowController,
                               IXHTMLTemplateFolders folders, QString archivePath);
    QWidget* makeLibraryTab();
    QWidget* makeCustomizeTab();
    QWidget* makeFoldersTab();
    QWidget* makePlacementTab();
    void placementSelectionChanged();
    void fillOutline();
    void showCategoryRecords();
    void userTemplatesDialogFinished(int result);
    void reloadUserTemplates(const QString& select);
    void showProblem();
    void showAlert(const QString& title, const PLError& error) const;
    // What a preview page's script asked to be shown in a box.
    void showPageAlert(const QString& message);
    // The thumbnail a saved user template gets: a picture of the preview.
    QImage previewThumbnail() const;
    QVariantMap* documentOptions(const QString& name) const;

    // IXHTMLTemplateOptionsDelegate
    void valueDidChange() override;
    void didChangeValueForKey(const QString& key) override;

    QString m_archivePath;
    IXHTMLTemplateFolders::Extraction m_extraction = IXHTMLTemplateFolders::Extraction::AlreadyThere;
    QString m_extractionProblem;
    std::unique_ptr<IXHTMLTemplateCatalogue> m_catalogue;
    std::unique_ptr<IXHTMLTemplateOptions> m_options;
    std::unique_ptr<IXHTMLTemplateSource> m_source;
    std::shared_ptr<IXHTMLTemplateCatalogue::Record> m_current;
    IXHTMLTemplateCatalogue::Copy m_copy;
    bool m_previewPageCanBeLoaded = false;
    std::unique_ptr<IXHTMLPreviewView> m_preview;
    std::unique_ptr<IXHTMLPreviewView> m_placementPreview;
    std::weak_ptr<IXBranchNode> m_pendingBranch;
    QTreeView* m_placementOutline = nullptr;
    IXPlacementOutlineModel* m_placementModel = nullptr;
    IXEHTPlacementView* m_placementView = nullptr;
    int m_previewCount = 0;
    int m_loadedCount = 0;
    QString m_previewError;

    QTabWidget* m_tabs = nullptr;
    QTreeView* m_outline = nullptr;
    QStandardItemModel* m_outlineModel = nullptr;
    IXTemplateGridFrame* m_gridFrame = nullptr;
    QComboBox* m_groups = nullptr;
    IXHTMLOptionControls* m_controls = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_saveTemplate = nullptr;
    IXUserTemplatesDialog* m_userTemplatesDialog = nullptr;
    std::unique_ptr<IXAdditionalFoldersController> m_additionalFolders;
    bool m_selectingCategory = false;
    // The template whose document customisation is kept when the pane opens on it.
    QString m_keepDocumentCustomization;
};
