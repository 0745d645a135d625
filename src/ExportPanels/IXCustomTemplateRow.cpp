/*
 * Keeps a path field and its chooser button usable only while the check box is on. Toggles and
 * setValues both end in updateEnabling, which reads the check box and sets the other two widgets.
 * The path can be typed, set by the caller or picked in the open panel, and path() returns the
 * field's text as it stands, without checking that such a file exists.
 */
#include "ExportPanels/IXCustomTemplateRow.h"

#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

IXCustomTemplateRow::IXCustomTemplateRow(const QString& extension, QWidget* parent)
    : QWidget(parent)
    , m_extension(extension)
    , m_use(new QCheckBox(PLLocalizedStrings::string(QStringLiteral("Use custom template:")), this))
    , m_field(new QLineEdit(this))
    , m_open(new QPushButton(PLLocalizedStrings::string(QStringLiteral("Choose...")), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_use);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_open);
    PLExceptionBoundary::connect(m_use, &QCheckBox::toggled, this, [this] { updateEnabling(); });
    PLExceptionBoundary::connect(m_open, &QPushButton::clicked, this, [this] { chooseFile(); });
    updateEnabling();
}

bool IXCustomTemplateRow::useCustomTemplate() const
{
    return m_use->isChecked();
}

QString IXCustomTemplateRow::path() const
{
    return m_field->text();
}

void IXCustomTemplateRow::setValues(bool use, const QString& path)
{
    m_use->setChecked(use);
    // The path is set even when use is false, so a stored path stays in the disabled field and can
    // be used again once the box is checked.
    m_field->setText(path);
    updateEnabling();
}

void IXCustomTemplateRow::updateEnabling()
{
    m_field->setEnabled(m_use->isChecked());
    m_open->setEnabled(m_use->isChecked());
}

void IXCustomTemplateRow::chooseFile()
{
    IXDialogs::OpenPanel panel;
    panel.allowedExtensions = {m_extension};
    const std::optional<QStringList> chosen = IXDialogs::shared().runOpenPanel(panel, window());
    // Without a value or with an empty list the field keeps the path it had.
    if (chosen && !chosen->isEmpty()) m_field->setText(chosen->first());
}
