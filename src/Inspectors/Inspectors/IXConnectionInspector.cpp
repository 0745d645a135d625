#include "Inspectors/Inspectors/IXConnectionInspector.h"

#include "DocumentModel/IXStyleNode.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

IXConnectionInspector::~IXConnectionInspector() = default;

QString IXConnectionInspector::inspectorTitle() const
{
    return IXInspectorForms::localized("Connection");
}

QList<std::shared_ptr<IXNode>> IXConnectionInspector::nodesOfSelection() const
{
    if (const IXSelectionSurvey* survey = IXSelectionSurvey::of(selection())) return survey->branchConnections();
    return selection().allBranchConnections();
}

void IXConnectionInspector::makeSections()
{
    QFormLayout* form = nullptr;
    m_connectionView = IXInspectorForms::section(QStringLiteral("IXConnectionSection"), &form);
    m_nameField = new QLineEdit;
    form->addRow(IXInspectorForms::localized("Name:"), m_nameField);
    m_exportBox = new QCheckBox(IXInspectorForms::localized("Include in export"));
    form->addRow(QString(), m_exportBox);
    m_lineColorWell = new IXColorWell;
    m_hoverColorWell = new IXColorWell;
    form->addRow(IXInspectorForms::localized("Colors:"),
                 IXInspectorForms::wellsRow({{m_lineColorWell, IXInspectorForms::localized("Line color")},
                                             {m_hoverColorWell, IXInspectorForms::localized("Hover color")}}));
    m_lineWidthBox = IXInspectorForms::spinBox(0, 20, 0.5);
    form->addRow(IXInspectorForms::localized("Width:"), m_lineWidthBox);
    m_bindings.bind(
        m_nameField, [this] { return name(); }, [this](const QString& v) { setName(v); });
    m_bindings.bind(
        m_exportBox, [this] { return includeInExport(); }, [this](bool v) { setIncludeInExport(v); });
    m_bindings.bindStyle(m_lineColorWell, IXStyle::ConnectionColor);
    m_bindings.bindStyle(m_hoverColorWell, IXStyle::ConnectionHoverColor);
    m_bindings.bindStyle(m_lineWidthBox, IXStyle::ConnectionLineWidth);
    addSection(m_connectionView);
}
