/*
 * Builds a modal panel and hands out a callback through which long work on the main thread drives
 * it. Cancelling sets a flag and emits a signal but leaves the panel open, so the worker has to
 * notice and close it. Showing the panel clears the flag for the next run.
 */
#include "UtilityWidgets/UTProgressPanel.h"

#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

UTProgressPanel::UTProgressPanel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressPanel"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    m_labelTextField = new QLabel(this);
    m_labelTextField->setObjectName(QStringLiteral("labelTextField"));
    m_labelTextField->setMinimumWidth(360);
    layout->addWidget(m_labelTextField);
    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setTextVisible(false);
    layout->addWidget(m_progressIndicator);
    auto* buttons = new QDialogButtonBox(this);
    m_cancelButton = buttons->addButton(PLLocalizedStrings::string(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    // Connected to the button itself; the box's rejected signal is not used, so a click does not
    // pass through reject().
    PLExceptionBoundary::connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        emit cancelled();
    });
}

UTProgress UTProgressPanel::progress()
{
    m_progressIndicator->setRange(0, BarSteps);
    return [this](const QString& label, double fraction) {
        if (!label.isEmpty()) m_labelTextField->setText(label);
        // Clamping first puts a fraction out of range at an end of the bar; 0.4567 gives step 457.
        m_progressIndicator->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * BarSteps)));
        // Other slots can run here, in the middle of the work. The flag is read afterwards, so a
        // click handled now stops the work at this same report.
        QCoreApplication::processEvents();
        return !m_cancelled;
    };
}

void UTProgressPanel::showEvent(QShowEvent* event)
try {
    m_cancelled = false;
    QDialog::showEvent(event);
} catch (...) {
    PLExceptionBoundary::caught();
}

void UTProgressPanel::reject()
try {
    // Escape and closing the window cancel as the button does; the worker closes the panel.
    if (!m_cancelled) {
        // QDialog::reject() is not called, as it would hide the panel while the work still runs.
        // The flag keeps a repeated Escape from emitting again.
        m_cancelled = true;
        emit cancelled();
    }
} catch (...) {
    PLExceptionBoundary::caught();
}
