#pragma once

#include "MediaCatalog/IXMCFolder.h"

#include <QSet>

// A folder holding an explicit ordered list of items ("SmartSection": Recent, Favorites,
// Search), its members looked up by id. Changing the list leaves the items in the store.
class IXMCSmartFolder : public IXMCFolder {
public:
    using IXMCFolder::IXMCFolder;

    bool isSmartFolder() const override { return true; }

    QList<std::shared_ptr<IXMCItem>> subitems() override { return m_subitems; }
    void addSubitem(const std::shared_ptr<IXMCItem>& item) override;
    void insertSubitem(const std::shared_ptr<IXMCItem>& item, qint64 index) override;
    void addSubitems(const QList<std::shared_ptr<IXMCItem>>& items);
    void removeSubitem(const std::shared_ptr<IXMCItem>& item) override;
    void removeAllSubitems() override
    {
        m_subitems.clear();
        m_members.clear();
    }
    bool hasFolderInSubitems() override;
    bool contains(const IXMCItem& item) const;

private:
    QList<std::shared_ptr<IXMCItem>> m_subitems;
    QSet<QString> m_members;  // the ids listed, for contains()
};
