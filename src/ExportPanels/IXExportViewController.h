#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class IXBranchNode;
class IXOptionBinding;
class IXWindowControlling;

// The base of the export panel's option panes that are controllers of their own (the picture
// pane, the HTML export dialog). It owns a working copy of an option set: the pane's controls
// edit the copy through its binding, and the document's set changes only when the panel
// copies exportOptions() back after a confirmed export, so a cancelled panel leaves it as it
// was. The pane's view is built in code by loadView() between viewWillLoad() and
// viewDidLoad(), called by load() once the object is complete; the pane owns the view until
// a parent widget takes it. The window controller is not owned and must outlive the pane.
class IXExportViewController : public QObject {
    Q_OBJECT
public:
    IXExportViewController(const QVariantMap& exportOptions, int exportType, IXWindowControlling* windowController);
    ~IXExportViewController() override;

    // Builds the view: viewWillLoad(), loadView(), viewDidLoad(). Once.
    void load();

    const QVariantMap& exportOptions() const { return m_exportOptions; }
    int exportType() const { return m_exportType; }
    IXWindowControlling* windowController() const { return m_windowController; }
    QWidget* exportView() const { return m_exportView; }
    IXOptionBinding& binding() const { return *m_binding; }
    std::shared_ptr<IXBranchNode> branchToExport() const { return m_branchToExport.lock(); }
    void setBranchToExport(const std::shared_ptr<IXBranchNode>& branch) { m_branchToExport = branch; }

protected:
    // Nothing in the base; subclasses call the base last.
    virtual void viewWillLoad() {}
    // The pane's top view, its controls bound through binding().
    virtual QWidget* loadView() = 0;
    // Shows the working copy in the controls; subclasses call the base first.
    virtual void viewDidLoad();

    QVariantMap& workingOptions() { return m_exportOptions; }

private:
    QVariantMap m_exportOptions;
    int m_exportType;
    IXWindowControlling* m_windowController;
    std::weak_ptr<IXBranchNode> m_branchToExport;
    std::unique_ptr<IXOptionBinding> m_binding;
    QPointer<QWidget> m_exportView;
};
