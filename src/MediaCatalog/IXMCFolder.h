#pragma once

#include "MediaCatalog/IXMCItem.h"

#include <QList>

// A category of the catalog ("Section"): its sub-items are the store's items that name it
// as their parent, in catalog order. Inserting renumbers the orders and moves the item here.
class IXMCFolder : public IXMCItem {
public:
    using IXMCItem::IXMCItem;

    bool isFolder() const override { return true; }

    virtual QList<std::shared_ptr<IXMCItem>> subitems();
    // The picture the "Icon" attribute names, else the store's icon for the folder.
    QImage icon() override;
    virtual void removeAllSubitems();
    virtual void removeSubitem(const std::shared_ptr<IXMCItem>& item);
    virtual void addSubitem(const std::shared_ptr<IXMCItem>& item);
    // Puts the item at the index of the sorted sub-items (past the end: appends), giving it
    // that order and renumbering the others; a folder holds at most one link per target.
    virtual void insertSubitem(const std::shared_ptr<IXMCItem>& item, qint64 index);
    virtual bool hasFolderInSubitems();
};
