#pragma once

#include "HTMLExport/IXPageItemDef.h"

#include "PersistentObjects/IXFileHandle.h"
#include "Platform/Drawing/PLColor.h"

#include <QList>

// The top or left bar of a page: its background (colour or picture) and the items it holds in
// display order (owned), and which kinds of links it may hold.
class IXBarDef : public IXPageItemDef {
public:
    bool hasBackgroundImage() const { return m_useBckgImage; }
    void useBackgroundImage(bool use) { m_useBckgImage = use; }
    // Uses a picture when the path is not empty; the handle is made on first use.
    void setBackgroundImage(const QString& path);
    QString backgroundImage() const;
    const std::shared_ptr<IXFileHandle>& backgroundImageFileHandle() const { return m_bckgImageFile; }
    const PLColor& backgroundColor() const { return m_bckgColor; }
    void setBackgroundColor(const PLColor& color) { m_bckgColor = color; }

    // Owns and appends the item.
    bool addChildItem(const std::shared_ptr<IXPageItemDef>& item);
    qsizetype childCount() const { return m_childItems.size(); }
    // Nothing outside the list.
    std::shared_ptr<IXPageItemDef> childItemAtIndex(qsizetype index) const;
    // Each item places its own children; the bar keeps its frame.
    void autoPositionChildItems() override;

    bool barCanHaveRegularLinks() const { return m_canHaveRegularLinks; }
    void setBarCanHaveRegularLinks(bool can) { m_canHaveRegularLinks = can; }
    bool barCanHaveHomeLink() const { return m_canHaveHomeLink; }
    void setBarCanHaveHomeLink(bool can) { m_canHaveHomeLink = can; }
    bool barCanHaveSiteMapLink() const { return m_canHaveSiteMapLink; }
    void setBarCanHaveSiteMapLink(bool can) { m_canHaveSiteMapLink = can; }

    void removeAllChildren() override;
    bool removeChild(IXPersistentObject* child) override;
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override;
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override;

protected:
    IXBarDef() = default;
    void copyFieldsTo(IXPersistentObject& copy) const override;

private:
    bool m_useBckgImage = false;
    std::shared_ptr<IXFileHandle> m_bckgImageFile;
    PLColor m_bckgColor = PLColor::black();
    QList<std::shared_ptr<IXPageItemDef>> m_childItems;
    bool m_canHaveRegularLinks = true;
    bool m_canHaveHomeLink = false;
    bool m_canHaveSiteMapLink = false;
};
