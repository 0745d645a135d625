/*
 * Paints a row in two passes of the style's item control, with the icon drawn by hand in between.
 * The first pass gives the background without text, the second the text without background, moved
 * right past the indent and icon. The size hint and the editor's position use the same indent and
 * icon room, so a change to the spacing must be made in all of them.
 */
#include "MediaLibrary/IXImageTextCell.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

IXImageTextCell::IXImageTextCell(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QImage IXImageTextCell::iconOf(const QModelIndex& index)
{
    return index.data(Qt::DecorationRole).value<QImage>();
}

int IXImageTextCell::nonTextSpace(const QModelIndex& index) const
{
    // With an indent of 10 this is 10 + 16 + 4 = 30 with an icon and 10 without.
    return m_indent + (iconOf(index).isNull() ? 0 : IconSide + 4);
}

void IXImageTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    // Otherwise the style would draw the decoration itself, besides the one drawn below.
    text.features &= ~QStyleOptionViewItem::HasDecoration;
    text.icon = {};
    const QImage icon = iconOf(index);
    QRect frame = option.rect.adjusted(m_indent, 0, 0, 0);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The selection's ground under the whole row, then the icon, then the text after it.
    QStyleOptionViewItem ground = text;
    // Keeps the full row rectangle and the selected state, so the highlight also lies under the
    // indent and icon.
    ground.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &ground, painter, option.widget);
    if (!icon.isNull()) {
        // With the row at 0 and an indent of 10, the icon covers 12 to 28 and the text's rectangle
        // starts at 30.
        const QRect place(frame.left() + 2, frame.top() + 1, IconSide, IconSide);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(place, icon);
        painter->restore();
        frame.setLeft(frame.left() + IconSide + 4);
    }
    // The ground pass has already handled focus and background; repeating them here would put them
    // around the text alone or over what is drawn.
    text.rect = frame;
    text.state &= ~QStyle::State_HasFocus;
    text.backgroundBrush = Qt::NoBrush;
    text.showDecorationSelected = false;
    // Only the text: the ground is drawn.
    text.state &= ~QStyle::State_Selected;
    // With the selected state cleared the style takes the ordinary text colour, so the highlighted
    // one is put in its place for a selected row.
    text.palette.setColor(QPalette::Text,
                          option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                                : option.palette.color(QPalette::Text));
    style->drawControl(QStyle::CE_ItemViewItem, &text, painter, option.widget);
}

QSize IXImageTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(size.width() + nonTextSpace(index));
    // At least 18 high: the 16 of the icon and 1 above and below.
    size.setHeight(std::max(size.height(), IconSide + 2));
    return size;
}

void IXImageTextCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    // Starts 2 to the right of the text's rectangle, so the icon stays visible during editing: 32
    // for an indent of 10 with an icon.
    const int left = nonTextSpace(index) + 2;
    editor->setGeometry(option.rect.adjusted(left, 1, 0, -1));
}
