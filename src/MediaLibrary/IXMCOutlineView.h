#pragma once

#include <QTreeView>

#include <functional>
#include <memory>

class QMenu;

// The catalog's outline of categories. A context click over a row ends any editing, selects
// that row alone when it can be selected and shows the menu its provider makes for it; below
// the rows it clears the selection and shows no menu. The menu pops up without a loop of its
// own, as the grid's does; the view keeps the last one.
class IXMCOutlineView : public QTreeView {
    Q_OBJECT
public:
    // Makes the menu for a row (null: none); the view owns what it gets.
    using MenuProvider = std::function<QMenu*(const QModelIndex& index)>;

    explicit IXMCOutlineView(QWidget* parent = nullptr);
    ~IXMCOutlineView() override;

    void setMenuProvider(MenuProvider provider) { m_menus = std::move(provider); }
    // What a context click at the point (viewport coordinates) does, returning the menu to
    // show, or null. The caller owns the menu.
    QMenu* menuForPoint(QPoint point);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MenuProvider m_menus;
    std::unique_ptr<QMenu> m_menu;
};
