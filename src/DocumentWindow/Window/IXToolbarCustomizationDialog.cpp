/*
 * Fills a checkable list with toolbar item identifiers and reads the user's arrangement back out
 * of it. The list widget is the working state: showSet rebuilds it from a set of identifiers, the
 * buttons and check boxes change it in place, and chosenIdentifiers walks it from top to bottom
 * when asked. A row shows a localized title and an icon but carries its identifier as Qt::UserRole
 * data, so the displayed text does not have to be mapped back.
 */
#include "DocumentWindow/Window/IXToolbarCustomizationDialog.h"

#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString titleOf(const QString& identifier)
{
    // A lookup that returns the key itself counts as having no caption: for "Foo" the key is
    // "FooCaption", and if that comes back unchanged the row shows "Foo".
    const QString key = identifier + QStringLiteral("Caption");
    const QString caption = PLLocalizedStrings::string(key, QStringLiteral("toolbar"));
    return caption == key ? identifier : caption;
}

QIcon iconOf(const QString& identifier)
{
    const QString key = identifier + QStringLiteral("Image");
    const QString name = PLLocalizedStrings::string(key, QStringLiteral("toolbar"));
    return name == key ? QIcon() : IXWindowToolbar::namedIcon(name);
}

}  // namespace

IXToolbarCustomizationDialog::IXToolbarCustomizationDialog(const QStringList& current, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(PLLocalizedStrings::string(QStringLiteral("Customize Toolbar")));
    m_list = new QListWidget(this);
    m_list->setIconSize(QSize(24, 24));
    m_list->setMinimumSize(280, 420);

    auto* up = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Move Up")), this);
    auto* down = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Move Down")), this);
    auto* defaults = new QPushButton(PLLocalizedStrings::string(QStringLiteral("Use Default Set")), this);
    PLExceptionBoundary::connect(up, &QPushButton::clicked, this, [this] { moveCurrentRow(-1); });
    PLExceptionBoundary::connect(down, &QPushButton::clicked, this, [this] { moveCurrentRow(1); });
    PLExceptionBoundary::connect(defaults, &QPushButton::clicked, this,
                                 [this] { showSet(IXWindowToolbar::defaultItemIdentifiers()); });
    auto* side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    side->addWidget(defaults);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    showSet(current);
}

void IXToolbarCustomizationDialog::showSet(const QStringList& identifiers)
{
    m_list->clear();
    const QStringList allowed = IXWindowToolbar::allowedItemIdentifiers();
    for (const QString& identifier : identifiers)
        if (allowed.contains(identifier)) addRow(identifier, true);
    // A repeatable item gets an unticked row even when the set has it. With A, B and S allowed and
    // S repeatable, the set S, A gives S and A ticked, then B and S unticked.
    for (const QString& identifier : allowed)
        if (IXWindowToolbar::isRepeatable(identifier) || !identifiers.contains(identifier)) addRow(identifier, false);
    m_list->setCurrentRow(0);
}

QListWidgetItem* IXToolbarCustomizationDialog::addRow(const QString& identifier, bool ticked)
{
    // Naming m_list as the parent appends the row and makes the list its owner.
    auto* row = new QListWidgetItem(iconOf(identifier), titleOf(identifier), m_list);
    row->setData(Qt::UserRole, identifier);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return row;
}

QStringList IXToolbarCustomizationDialog::chosenIdentifiers() const
{
    QStringList chosen;
    for (int index = 0; index < m_list->count(); ++index) {
        const QListWidgetItem* row = m_list->item(index);
        if (row->checkState() == Qt::Checked) chosen += row->data(Qt::UserRole).toString();
    }
    return chosen;
}

void IXToolbarCustomizationDialog::moveCurrentRow(int offset)
{
    const int from = m_list->currentRow();
    const int to = from + offset;
    // currentRow is -1 when no row is current, so that case and a move past either end do nothing.
    if (from < 0 || to < 0 || to >= m_list->count()) return;
    // takeItem leaves the row without an owner until insertItem gives it back to the list. The
    // target index counts after the removal: of five rows, row 3 moved down goes back in at 4, the
    // end.
    QListWidgetItem* row = m_list->takeItem(from);
    m_list->insertItem(to, row);
    m_list->setCurrentRow(to);
}
