/*
 * Builds the window for saving a template under a name and hands that name back. The constructor
 * fills the table from the caller's list, wires row selection to the name field and ends the
 * dialog through accept or reject. The field is the single source of the answer: a row only copies
 * its text there, so a chosen name can still be edited before saving.
 */
#include "ExportPanels/IXUserTemplatesDialog.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

IXUserTemplatesDialog::IXUserTemplatesDialog(const QStringList& userTemplates, QWidget* parent)
    : QDialog(parent)
    , m_table(new QTableWidget(int(userTemplates.size()), 1, this))
    , m_name(new QLineEdit(this))
{
    setWindowTitle(PLLocalizedStrings::string(QStringLiteral("Save as Template")));
    setWindowModality(Qt::WindowModal);
    m_table->setHorizontalHeaderLabels({PLLocalizedStrings::string(QStringLiteral("User Templates"))});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < userTemplates.size(); ++row) {
        const QString& name = userTemplates[row];
        m_table->setItem(row, 0, new QTableWidgetItem(name.isEmpty() ? QStringLiteral("???") : name));
    }
    PLExceptionBoundary::connect(m_table, &QTableWidget::itemSelectionChanged, this, [this, userTemplates] {
        const int row = m_table->currentRow();
        // The current row is -1 when the table has none; the field then keeps its text.
        if (row >= 0 && row < userTemplates.size()) m_name->setText(userTemplates[row]);
    });
    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(PLLocalizedStrings::string(QStringLiteral("Save")), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(PLLocalizedStrings::string(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    m_save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_table, 1);
    column->addWidget(new QLabel(PLLocalizedStrings::string(QStringLiteral("Template name:")), this));
    column->addWidget(m_name);
    column->addWidget(buttons);
    resize(360, 320);
    // A name typed as the window opens goes into the field, and Return saves under it.
    m_name->setFocus();
}

// The text comes back just as it stands in the field, untrimmed and possibly empty or equal to a
// listed name.
QString IXUserTemplatesDialog::name() const
{
    return m_name->text();
}
