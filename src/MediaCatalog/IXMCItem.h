#pragma once

#include "DocumentModel/IXMCStoredItem.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <memory>

class IXMCBundle;
class IXMCStorage;

// An entry of the multimedia catalog: a unique id, its parent's id, the package it came from
// (none for the user's items) and its attributes. The tree lives in the store, which computes
// it from the parent ids; an item reaches the store it was added to through a plain pointer
// that the store clears when it goes. Attribute changes go to the store, which records them.
// Values of the wrong type in the attributes read as missing. Main thread, except the
// picture operations of the picture and media items.
class IXMCItem : public IXMCStoredItem, public std::enable_shared_from_this<IXMCItem> {
public:
    static constexpr qint64 UnorderedOrder = 2147483647;

    IXMCItem(const QString& uniqueId, const QVariantMap& attributes, const QString& parentId,
             std::shared_ptr<const IXMCBundle> bundle);
    ~IXMCItem() override;

    // The item of one "content.plist" entry: its "Type" picks the class, with its
    // "Attributes", "Parent" and "UserItem"; null for an unknown type. An empty id is a
    // programming error.
    static std::shared_ptr<IXMCItem> itemWithId(const QString& uniqueId, const QVariantMap& entry,
                                                std::shared_ptr<const IXMCBundle> bundle);

    virtual bool isFolder() const { return false; }
    virtual bool isLink() const { return false; }
    virtual bool isSystemFolder() const { return false; }
    virtual bool isSmartFolder() const { return false; }
    bool isImage() const override { return false; }

    // The full picture of a picture item (a link: its target's); null for other items.
    QImage image() override { return {}; }
    // The folder icon; nothing for other items.
    virtual QImage icon() { return {}; }
    // The thumbnail and a picture fitted into a size (the picture and media items).
    virtual QImage thumbnailImage() { return {}; }
    virtual bool isThumbnailLoaded() const { return false; }
    virtual QImage previewWithSize(QSize) { return {}; }

    QString uniqueId() const { return m_uid; }
    QString parentId() const { return m_parentId; }
    // Sets the parent id without telling anybody but the store's parent index.
    void setParentId(const QString& parentId);
    std::shared_ptr<IXMCItem> parent() const;
    const std::shared_ptr<const IXMCBundle>& bundle() const { return m_bundle; }

    virtual QVariant attribute(const QString& key) const;
    virtual QVariantMap attributes() const;
    virtual void setAttribute(const QString& key, const QVariant& value);
    virtual void setAttributes(const QVariantMap& attributes);
    // The attribute when it is a string; empty otherwise.
    QString stringAttribute(const QString& key) const;

    bool isUserItem() const { return m_userItem; }
    void setUserItem(bool userItem) { m_userItem = userItem; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QString name() const override { return stringAttribute(QStringLiteral("Name")); }
    void setName(const QString& name);
    // The "Order" attribute; UnorderedOrder when it is missing or no number.
    qint64 order() const;
    void setOrder(qint64 order);
    QString mediaFileType() const override { return stringAttribute(QStringLiteral("MediaFileType")); }

    // Catalog order: by order, then by name.
    static bool lessThan(const IXMCItem& a, const IXMCItem& b);

    bool isExternalItem() const override;
    // "FileName" resolved inside the package (a link: the target's); the stored path of an
    // item without package. Empty when the package holds no such file.
    QString filePath() const override;
    void setFilePath(const QString& path);
    // Whether the item is a parent or an ancestor of this item.
    bool descendantOf(const IXMCItem& item) const;

    IXMCStorage* storage() const { return m_storage; }

protected:
    // The file of a relative name inside this item's package, or the name itself without one.
    QString pathInPackage(const QString& name) const;
    QVariantMap& ownAttributes() { return m_attributes; }

private:
    friend class IXMCStorage;

    QString m_uid;
    QString m_parentId;
    std::shared_ptr<const IXMCBundle> m_bundle;
    QVariantMap m_attributes;
    bool m_userItem = false;
    bool m_readOnly = false;
    IXMCStorage* m_storage = nullptr;
    quint64 m_sequence = 0;  // the store's load order
};
