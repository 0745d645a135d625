#pragma once

// Small helpers the window's tests share: finding a branch of a map by its title, a menu item
// by its title, and writing pictures of widgets to look at.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "TestSupport/IXSavedRenders.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

// The first branch with the stored title, breadth first; null when none has it.
inline std::shared_ptr<IXBranchNode> branchTitled(const IXDocumentNode& node, const QString& title)
{
    QList<std::shared_ptr<IXBranchNode>> branches;
    for (const auto& root : node.rootBranches()) branches << std::static_pointer_cast<IXBranchNode>(root);
    for (qsizetype i = 0; i < branches.size(); ++i) {
        if (branches[i]->storedTitle() == title) return branches[i];
        branches << branches[i]->branches();
    }
    return nullptr;
}

// The first menu item of the title (the key text after a tab aside), submenus searched too.
inline QAction* menuItemTitled(const QList<QAction*>& items, const QString& title)
{
    for (QAction* item : items) {
        if (QMenu* submenu = item->menu())
            if (QAction* found = menuItemTitled(submenu->actions(), title)) return found;
        if (item->text().section(QLatin1Char('\t'), 0, 0) == title) return item;
    }
    return nullptr;
}

// The widget at 1x and 2x (name.png and name@2x.png), kept where IX_SAVE_RENDERS says.
inline void writeRenders(QWidget* widget, const QString& name)
{
    IXSavedRenders::saveWidget(widget, name);
}
