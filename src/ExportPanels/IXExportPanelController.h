#pragma once

#include "DocumentModel/IXOptionKey.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "ExportPanels/IXExportPanel.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class IXBranchNode;
class IXCustomTemplateRow;
class IXHTMLExportViewController;
class IXPictureExportViewController;
class IXRTFExportViewController;

class IXSelectRootPanelController;
class IXWindowController;

// The export panel of one document window (a child of its controller): File > Export... shows
// the option sheet, Quick Export... the save panel at once. Either remembers the type chosen
// ("lastView") and the root branch ("selectedRootBranch") in the document's "export" option
// set, and a confirmed save runs the export (IXExportRunner). While one sequence runs, a
// second opening on the same window is ignored. The RTF, picture and HTML panes edit copies
// of "export.rtf", "export.picture" and "export.html", made at their first showing in each
// opening: a confirmed sheet stores the RTF and HTML copies (their runs read the document's
// sets), a confirmed save the Word and picture options of the run. Next waits while the HTML
// pane's template cannot be exported.
class IXExportPanelController : public QObject {
    Q_OBJECT
public:
    static inline const QString ExportOptionSet = QStringLiteral("export");
    static inline const IXOptionKey<int> LastViewKey {QStringLiteral("lastView")};
    static inline const IXOptionKey<QString> SelectedRootBranchKey {QStringLiteral("selectedRootBranch")};

    // Makes File > Export... and Quick Export... open the panel (done once by main).
    static void install();
    // The window's panel controller, made on first use.
    static IXExportPanelController& forController(IXWindowController& controller);

    explicit IXExportPanelController(IXWindowController& controller);
    ~IXExportPanelController() override;

    void beginSheet();
    void beginQuickExport();
    bool isExporting() const { return m_exporting; }
    // The sheet, once it was shown.
    IXExportPanel* panel() const { return m_panel; }
    // The RTF, picture and HTML panes of this opening, once shown.
    IXRTFExportViewController* rtfPane() const { return m_rtfPane.get(); }
    IXPictureExportViewController* picturePane() const { return m_picturePane.get(); }
    IXHTMLExportViewController* htmlPane() const { return m_htmlPane.get(); }

private:
    // Commits pending edits, picks the root branch and fills the stored option sets; false
    // when the document has nothing to export.
    bool initDefaults();
    void updateRootBranch();
    bool validateNext(int type);
    // Whether the pane's custom template, when used, is a file; alerts when not.
    bool validateTemplate(int type, const IXCustomTemplateRow* row);
    // Installs the sheet's panes by type (once).
    static void installPanes();
    QWidget* makeHTMLPane();
    void didEndSheet(int code);
    // The save panel for the type, then the run when it is confirmed.
    void saveAndRun(int type, const QVariantMap& options);
    IXDialogs::SavePanel savePanel(int type, const QVariantMap& options) const;
    // The document's option set of the type (filled with its defaults when empty).
    QVariantMap storedOptions(int type) const;
    // The view of a pane the sheet makes on its first showing in an opening.
    QWidget* makePane(int type);
    void run(int type, const QString& path, const QVariantMap& options);
    QVariantMap& optionSet(const QString& name) const;
    QString suggestedFileName(int type, const QVariantMap& options) const;

    IXWindowController& m_controller;
    QPointer<IXExportPanel> m_panel;
    std::unique_ptr<IXSelectRootPanelController> m_roots;
    std::shared_ptr<IXBranchNode> m_branch;
    // The panes over working copies, made anew at each opening.
    std::unique_ptr<IXRTFExportViewController> m_rtfPane;
    std::unique_ptr<IXPictureExportViewController> m_picturePane;
    std::unique_ptr<IXHTMLExportViewController> m_htmlPane;
    int m_type = 0;
    bool m_exporting = false;
};
