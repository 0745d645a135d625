/*
 * Ties an option pane's working copy to its controls and builds its view in a fixed order:
 * prepare, build, then fill the controls from the copy.
 */
#include "ExportPanels/IXExportViewController.h"

#include "ExportPanels/IXOptionBinding.h"
#include "Platform/Core/PLAssert.h"

IXExportViewController::IXExportViewController(const QVariantMap& exportOptions, int exportType,
                                               IXWindowControlling* windowController)
    : m_exportOptions(exportOptions)
    , m_exportType(exportType)
    , m_windowController(windowController)
    , m_binding(std::make_unique<IXOptionBinding>(&m_exportOptions))
{
    PL_ASSERT_PARAM(windowController, "windowController");
}

IXExportViewController::~IXExportViewController()
{
    // A view no parent took is the pane's.
    if (m_exportView && !m_exportView->parent()) delete m_exportView.data();
}

void IXExportViewController::load()
{
    PL_ASSERT(!m_exportView);
    viewWillLoad();
    m_exportView = loadView();
    viewDidLoad();
}

void IXExportViewController::viewDidLoad()
{
    // By now loadView() has made and bound the controls, so the refresh can reach them.
    m_binding->refresh();
}
