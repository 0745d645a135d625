#pragma once

#include "MediaCatalog/IXMCItem.h"

// An item standing for another ("Link"): it keeps only its "Target" and "Order"; every other
// attribute, and what it is and shows, are its target's. The store never keeps a link to a
// link or to itself.
class IXMCLink : public IXMCItem {
public:
    using IXMCItem::IXMCItem;

    bool isLink() const override { return true; }
    bool isFolder() const override;
    bool isImage() const override;
    QImage image() override;
    QImage thumbnailImage() override;
    bool isThumbnailLoaded() const override;
    QImage previewWithSize(QSize size) override;

    std::shared_ptr<IXMCItem> representedItem() const;
    void setRepresentedItem(const IXMCItem& item);

    QVariant attribute(const QString& key) const override;
    QVariantMap attributes() const override;
    void setAttribute(const QString& key, const QVariant& value) override;
    // Replaces the link's own attributes.
    void setAttributes(const QVariantMap& attributes) override;

    bool isExternalItem() const override;
    QString filePath() const override;

    static bool isOwnKey(const QString& key);
};
