#include "Inspectors/Inspectors/IXCommentInspector.h"

#include "DocumentModel/IXStyleNode.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString localized(const char* text)
{
    return IXInspectorForms::localized(text);
}

}  // namespace

IXCommentInspector::~IXCommentInspector() = default;

QString IXCommentInspector::inspectorTitle() const
{
    return localized("Comment");
}

QList<std::shared_ptr<IXNode>> IXCommentInspector::nodesOfSelection() const
{
    if (const IXSelectionSurvey* survey = IXSelectionSurvey::of(selection())) return survey->floatingComments();
    return selection().allFloatingComments();
}

void IXCommentInspector::makeSections()
{
    QFormLayout* form = nullptr;
    m_commentView = IXInspectorForms::section(QStringLiteral("IXCommentSection"), &form);
    m_nameField = new QLineEdit;
    form->addRow(localized("Name:"), m_nameField);
    m_exportBox = new QCheckBox(localized("Include in export"));
    form->addRow(QString(), m_exportBox);
    const IXInspectorForms::TextRows text = IXInspectorForms::addTextRows(form);
    m_alignmentPopUp = text.alignment;
    m_textColorWell = text.color;
    m_textBgColorWell = text.background;
    m_fontButton = text.font;
    PLExceptionBoundary::connect(m_fontButton, &QPushButton::clicked, this, [this] {
        if (IXInspectedController* inspected = controller(); inspected && inspected->canShowFontPanel())
            inspected->showFontPanel();
    });
    m_frameColorWell = new IXColorWell;
    m_frameFillWell = new IXColorWell;
    m_frameWidthBox = IXInspectorForms::spinBox(0, 20, 0.5);
    auto* frameRow = IXInspectorForms::wellsRow(
        {{m_frameColorWell, localized("Frame color")}, {m_frameFillWell, localized("Fill color")}});
    static_cast<QHBoxLayout*>(frameRow->layout())->insertWidget(2, m_frameWidthBox);
    form->addRow(localized("Frame:"), frameRow);
    addSection(m_commentView);

    m_connLineView = IXInspectorForms::section(QStringLiteral("IXCommentLineSection"), &form);
    m_lineColorWell = new IXColorWell;
    m_lineWidthBox = IXInspectorForms::spinBox(0, 20, 0.5);
    auto* lineRow = IXInspectorForms::wellsRow({{m_lineColorWell, localized("Line color")}});
    static_cast<QHBoxLayout*>(lineRow->layout())->insertWidget(1, m_lineWidthBox);
    form->addRow(localized("Line:"), lineRow);
    addSection(m_connLineView);

    IXBindings& b = m_bindings;
    b.bind(
        m_nameField, [this] { return name(); }, [this](const QString& v) { setName(v); });
    b.bind(
        m_exportBox, [this] { return includeInExport(); }, [this](bool v) { setIncludeInExport(v); });
    b.bindStyle(m_alignmentPopUp, IXStyle::FloatingTextAlignment);
    b.bindStyle(m_textColorWell, IXStyle::FloatingTextColor);
    b.bindStyle(m_textBgColorWell, IXStyle::FloatingTextBackgroundColor);
    b.bindStyle(m_frameColorWell, IXStyle::FloatingFrameColor);
    b.bindStyle(m_frameFillWell, IXStyle::FloatingFrameBackgroundColor);
    b.bindStyle(m_frameWidthBox, IXStyle::FloatingFrameWidth);
    b.bindStyle(m_lineColorWell, IXStyle::FloatingLineColor);
    b.bindStyle(m_lineWidthBox, IXStyle::FloatingLineWidth);
}

QList<QWidget*> IXCommentInspector::sectionsToShow() const
{
    QList<QWidget*> sections = {m_commentView};
    if (hasConnectionTargets()) sections.append(m_connLineView);
    return sections;
}

void IXCommentInspector::refreshControls()
{
    m_fontButton->setEnabled(!nodes().empty() && controller() && controller()->canShowFontPanel());
}
