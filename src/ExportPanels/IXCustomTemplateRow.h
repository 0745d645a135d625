#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The custom template controls of the Word and PowerPoint panes: a check box, the template's
// path and a button that chooses one file of the extension ("dotx", "potx") in an open panel.
// The field and the button are enabled only while the check box is on.
class IXCustomTemplateRow : public QWidget {
    Q_OBJECT
public:
    IXCustomTemplateRow(const QString& extension, QWidget* parent = nullptr);

    bool useCustomTemplate() const;
    QString path() const;
    void setValues(bool use, const QString& path);

    QCheckBox* useButton() const { return m_use; }
    QLineEdit* field() const { return m_field; }
    QPushButton* openButton() const { return m_open; }

private:
    void updateEnabling();
    void chooseFile();

    QString m_extension;
    QCheckBox* m_use;
    QLineEdit* m_field;
    QPushButton* m_open;
};
