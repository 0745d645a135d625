/*
 * Builds a sheet in which an exclusive button group holds the chosen type and a box holds the pane
 * that goes with it. A choice, by click or by selectType, fetches or makes the pane, swaps it into
 * the box and then decides whether Next is enabled. Made panes are cached by type until
 * forgetMadePanes, which has to come before the next selectType if that is to start with a fresh
 * pane. The validator and the pane maker come from outside: without the first Next accepts
 * unasked, without the second no type has a pane.
 */
#include "ExportPanels/IXExportPanel.h"

#include "ExportPanels/IXExportTypeButton.h"
#include "ExportPanels/IXExportTypes.h"
#include "ExportPanels/IXPowerPointExportPane.h"
#include "ExportPanels/IXWordExportPane.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

IXExportPanel::IXExportPanel(QWidget* window)
    : QDialog(window)
    , m_typeRow(new QHBoxLayout)
    , m_types(new QButtonGroup(this))
    , m_root(new QComboBox(this))
    , m_paneBox(new QVBoxLayout)
    , m_word(new IXWordExportPane(this))
    , m_powerPoint(new IXPowerPointExportPane(this))
    , m_next(new QPushButton(PLLocalizedStrings::string(QStringLiteral("Next")), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(PLLocalizedStrings::string(QStringLiteral("Export")));
    m_types->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QFrame(this);
    toolbar->setAutoFillBackground(true);
    toolbar->setBackgroundRole(QPalette::Window);
    toolbar->setFrameShape(QFrame::StyledPanel);
    m_typeRow->setSpacing(4);
    m_typeRow->setContentsMargins(7, 2, 7, 2);
    toolbar->setLayout(m_typeRow);
    layout->addWidget(toolbar);
    auto* form = new QFormLayout;
    form->addRow(PLLocalizedStrings::string(QStringLiteral("Root branch:")), m_root);
    layout->addLayout(form);
    layout->addLayout(m_paneBox, 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    m_next->setDefault(true);
    // Both panes are children of the sheet from the start but enter the pane box only through
    // showPane, so until then they must not be visible.
    m_word->hide();
    m_powerPoint->hide();

    PLExceptionBoundary::connect(m_types, &QButtonGroup::idClicked, this, [this](int type) { selectType(type); });
    PLExceptionBoundary::connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    PLExceptionBoundary::connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    // finished is emitted for accepting and rejecting alike, so the width is noted however the
    // sheet ends.
    PLExceptionBoundary::connect(this, &QDialog::finished, this, [this] { m_closedWidth = width(); });
}

// Call it after the type is chosen, since adjustSize measures the pane now in the box. Closed at
// 700, the sheet opens 700 wide, or 760 if its contents need at least 760.
void IXExportPanel::sizeForOpening()
{
    adjustSize();
    if (m_closedWidth > 0) resize(std::max(m_closedWidth, minimumSizeHint().width()), height());
}

void IXExportPanel::setTypes(const QList<int>& types)
{
    // takeAt below hands over layout items without deleting their widgets, so the buttons are
    // deleted here first.
    for (QAbstractButton* button : m_types->buttons()) {
        m_types->removeButton(button);
        delete button;
    }
    while (QLayoutItem* item = m_typeRow->takeAt(0)) delete item;
    m_typeRow->addStretch(1);
    QString taken;
    for (int type : types) {
        const QImage image = PLNamedImages::imageNamed(IXExportTypes::imageName(type));
        // Alt and the first letter of the title that no type before took chooses the type.
        QString title = IXExportTypes::localizedTitle(type);
        // The titles "Word", "PowerPoint" and "Picture", in that order, get W, P and i, as the p
        // of the last is taken. A title with no free letter gets no shortcut.
        for (qsizetype i = 0; i < title.size(); ++i) {
            const QChar letter = title[i].toLower();
            if (!letter.isLetter() || taken.contains(letter)) continue;
            taken += letter;
            title.insert(i, QLatin1Char('&'));
            break;
        }
        auto* button = new IXExportTypeButton(type, title,
                                              image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)), this);
        // The type serves as the button's id, which lets checkedId and button(type) work in types
        // without a table between them.
        m_types->addButton(button, type);
        m_typeRow->addWidget(button);
    }
    m_typeRow->addStretch(1);
}

QAbstractButton* IXExportPanel::typeButton(int type) const
{
    return m_types->button(type);
}

int IXExportPanel::selectedType() const
{
    return m_types->checkedId();
}

void IXExportPanel::selectType(int type)
{
    // setChecked does not emit idClicked, so this does not call selectType again.
    if (QAbstractButton* button = m_types->button(type)) button->setChecked(true);
    showPane(paneForType(type));
    updateNextButton();
}

// The type need not be the chosen one: its state is kept in the set and takes effect on Next when
// it is chosen.
void IXExportPanel::setTypeExportable(int type, bool exportable)
{
    if (exportable) {
        m_unexportable.remove(type);
    } else {
        m_unexportable.insert(type);
    }
    updateNextButton();
}

void IXExportPanel::updateNextButton()
{
    m_next->setEnabled(!m_unexportable.contains(selectedType()));
}

void IXExportPanel::setRootBranches(const QStringList& titles, int selected)
{
    m_root->clear();
    // Line breaks in a title become spaces so that each branch stays one line in the list.
    for (QString title : titles) m_root->addItem(title.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_root->setCurrentIndex(selected);
}

int IXExportPanel::rootIndex() const
{
    return m_root->currentIndex();
}

QWidget* IXExportPanel::paneForType(int type)
{
    // The cache holds guarded pointers, so a pane deleted elsewhere reads as null here and is
    // asked of the maker again.
    if (QWidget* made = m_madePanes.value(type)) return made;
    QWidget* pane = m_paneMaker ? m_paneMaker(type) : nullptr;
    // The sheet's own panes stay for every opening.
    if (!pane || pane == m_word || pane == m_powerPoint) return pane;
    // The new parent makes the sheet the owner; the pane stays hidden until showPane puts it in
    // the box.
    pane->setParent(this);
    pane->hide();
    m_madePanes.insert(type, pane);
    return pane;
}

void IXExportPanel::forgetMadePanes()
{
    for (const QPointer<QWidget>& pane : std::as_const(m_madePanes)) {
        if (!pane) continue;
        // A pane on show leaves the box and m_current before it is deleted, or the next showPane
        // would use a deleted widget. The Word and PowerPoint panes are not in the map, so one of
        // them can stay current.
        if (pane == m_current) {
            m_paneBox->removeWidget(pane);
            m_current = nullptr;
        }
        delete pane.data();
    }
    m_madePanes.clear();
    m_unexportable.clear();
    updateNextButton();
}

void IXExportPanel::showPane(QWidget* pane)
{
    if (pane == m_current) return;
    const int oldHeight = m_current ? m_current->sizeHint().height() : 0;
    if (m_current) {
        m_paneBox->removeWidget(m_current);
        m_current->hide();
    }
    m_current = pane;
    if (pane) {
        m_paneBox->addWidget(pane);
        pane->show();
    }
    // A hidden sheet gets its size from sizeForOpening instead.
    if (!isVisible()) return;
    // The sheet grows or shrinks by the pane's height, its top edge kept.
    const QRect frame = geometry();
    // In a sheet 500 high, going from a pane of 200 to one of 260 gives 560; the sheet's own
    // minimum height is the lower limit.
    const int newHeight = pane ? pane->sizeHint().height() : 0;
    setGeometry(frame.x(), frame.y(), frame.width(), std::max(minimumSizeHint().height(),
                                                              frame.height() + newHeight - oldHeight));
}

void IXExportPanel::next()
{
    const int type = selectedType();
    // With no type chosen the button is still enabled, as -1 is not in the set, so that case is
    // turned away here.
    if (type < 0 || m_unexportable.contains(type)) return;
    if (m_validator && !m_validator(type)) return;
    accept();
}

bool IXExportPanel::event(QEvent* event)
{
    // A pane's child that needs another kind of surface (the web engine's view can) makes Qt
    // replace the sheet's native window. When the sheet is shown, Qt shows the new window
    // before giving it the sheet's modality: the document window beneath would take keys, the
    // sheet would not get the keyboard and the X server would not be told it is modal. The new
    // window is given the modality as it is made, before it is shown.
    if (event->type() == QEvent::WinIdChange)
        if (QWindow* surface = windowHandle(); surface && surface->modality() != windowModality())
            surface->setModality(windowModality());
    return QDialog::event(event);
}
