#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The window that saves the HTML pane's template as a user template: the user's templates
// listed by name ("???" for an empty one; choosing a row copies its name into the field), the
// name field (which has the keys when the window opens), Save and Cancel. Window-modal over
// the pane's window; its owner handles the answer on finished() (Accepted is Save), so tests
// click it.
class IXUserTemplatesDialog : public QDialog {
    Q_OBJECT
public:
    IXUserTemplatesDialog(const QStringList& userTemplates, QWidget* parent);

    QString name() const;
    QLineEdit* nameField() const { return m_name; }
    QTableWidget* table() const { return m_table; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QTableWidget* m_table;
    QLineEdit* m_name;
    QPushButton* m_save;
    QPushButton* m_cancel;
};
