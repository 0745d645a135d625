#pragma once

#include "MediaCatalog/IXMCFolder.h"

// A folder holding an explicit ordered list of items ("SmartSection": Recent, Favorites,
// Search). Changing the list leaves the items in the store.
class IXMCSmartFolder : public IXMCFolder {
public:
    using IXMCFolder::IXMCFolder;

    bool isSmartFolder() const override { return true; }

    QList<std::shared_ptr<IXMCItem>> subitems() override { return m_subitems; }
    void addSubitem(const std::shared_ptr<IXMCItem>& item) override;
    void insertSubitem(const std::shared_ptr<IXMCItem>& item, qint64 index) override;
    void addSubitems(const QList<std::shared_ptr<IXMCItem>>& items);
    void removeSubitem(const std::shared_ptr<IXMCItem>& item) override;
    void removeAllSubitems() override { m_subitems.clear(); }
    bool hasFolderInSubitems() override;
    bool contains(const IXMCItem& item) const;

private:
    QList<std::shared_ptr<IXMCItem>> m_subitems;
};
