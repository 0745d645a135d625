#pragma once

#include <QToolButton>

// One button of the export panel's type row: picture above title, no border; the chosen one
// is filled with the palette's highlight and shaded along its sides.
class IXExportTypeButton : public QToolButton {
    Q_OBJECT
public:
    IXExportTypeButton(int type, const QString& title, const QIcon& icon, QWidget* parent = nullptr);

    int type() const { return m_type; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_type;
};
