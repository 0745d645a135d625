#pragma once

#include <QStyledItemDelegate>

// Draws an outline row as its icon (the row's decoration) and then its text: the icon 2
// points right of the indent and 1 below the top, the text 4 points after it; the editor is
// placed over the text alone.
class IXImageTextCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit IXImageTextCell(QObject* parent = nullptr);

    int indent() const { return m_indent; }
    void setIndent(int indent) { m_indent = indent; }
    // The room before the text: indent + icon width, + 4 with an icon.
    int nonTextSpace(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    static QImage iconOf(const QModelIndex& index);
    static constexpr int IconSide = 16;

    int m_indent = 0;
};
