/*
 * Builds the pane that export formats share and moves their template and check box options between
 * the widgets and an option map. Setting and applying mirror each other: a template is stored by
 * file name and shown by grid index, with the source translating both ways. The keys come from the
 * caller, so the same code serves different option sets.
 */
#include "ExportPanels/IXOfficeExportPane.h"

#include "DocumentModel/IXOptionSet.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "ExportPanels/IXCustomTemplateRow.h"
#include "ExportPanels/IXExportTemplateSource.h"
#include "ExportPanels/IXOptionCheckBoxes.h"
#include "ExportPanels/IXTemplateGridFrame.h"

#include <QGridLayout>
#include <QVBoxLayout>

IXOfficeExportPane::IXOfficeExportPane(const QList<IXOfficeExportTemplate>& templates, const QString& defaultImageName,
                                       const QString& customExtension, TemplateKeys keys,
                                       const QList<std::pair<IXOptionKey<bool>, const char*>>& boxes, QWidget* parent)
    : QWidget(parent)
    , m_keys(std::move(keys))
    , m_source(std::make_unique<IXExportTemplateSource>(templates, defaultImageName))
    , m_checkBoxes(std::make_unique<IXOptionCheckBoxes>(this, boxes))
    , m_layout(new QVBoxLayout(this))
    , m_grid(nullptr)
    , m_custom(new IXCustomTemplateRow(customExtension, this))
{
    // The frame takes a bare pointer to the source, which therefore has to exist already; it is
    // made in the initialiser list. The custom row is created there too but is not placed in the
    // layout here.
    auto* frame = new IXTemplateGridFrame(m_source.get(), this);
    m_grid = frame->grid();
    m_layout->addWidget(frame);
    m_layout->addLayout(m_checkBoxes->layout());
}

// Members, m_source among them, are destroyed before the QWidget base deletes its child widgets,
// so the grid has to be detached while the source still exists.
IXOfficeExportPane::~IXOfficeExportPane()
{
    // The grid asks its source while it is destroyed with the pane's children.
    m_grid->setDataSource(nullptr);
}

QCheckBox* IXOfficeExportPane::checkBox(const IXOptionKey<bool>& key) const
{
    return m_checkBoxes->checkBox(key);
}

void IXOfficeExportPane::setSharedOptions(const QVariantMap& options)
{
    const IXOptionSet stored(options);
    // The file name is stored, not the index, so the selection does not depend on the order of the
    // templates.
    m_grid->selectItemAtIndex(m_source->indexOfFileName(stored.value(m_keys.templateFile)));
    m_checkBoxes->setOptions(options);
    m_custom->setValues(stored.value(m_keys.useCustomTemplate), stored.value(m_keys.customTemplateFile));
}

void IXOfficeExportPane::applySharedOptions(QVariantMap& options) const
{
    IXOptionSet written(options);
    written.setValue(m_keys.templateFile, m_source->fileNameAt(m_grid->selectedItem()));
    // The path is written even when the custom template is switched off, so it is there when the
    // user switches it on again.
    written.setValue(m_keys.customTemplateFile, m_custom->path());
    written.setValue(m_keys.useCustomTemplate, m_custom->useCustomTemplate());
    m_checkBoxes->applyTo(options);
}
