#pragma once

#include "Utilities/UTProgressReport.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The window long work reports through: a label saying what is being done, a progress bar
// and a Cancel button. The worker reports through progress(), or updates the label and the bar
// itself and checks isCancelled() (or listens to cancelled()) to stop. The window owns its
// controls. The export panel's runner and pack-and-go report through it.
class UTProgressPanel : public QDialog {
    Q_OBJECT

public:
    explicit UTProgressPanel(QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancelButton; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* labelTextField() const { return m_labelTextField; }

    // Whether Cancel was pressed since the panel was last shown.
    bool isCancelled() const { return m_cancelled; }

    // The callback for work shown in the panel: it sets the label (an empty one keeps the
    // step shown) and the bar, lets the waiting events run, so that the window repaints and
    // Cancel is heard, and answers false once Cancel was pressed. Sets the bar's range; valid
    // as long as the panel.
    UTProgress progress();
    static constexpr int BarSteps = 1000;

signals:
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QPushButton* m_cancelButton;
    QProgressBar* m_progressIndicator;
    QLabel* m_labelTextField;
    bool m_cancelled = false;
};
