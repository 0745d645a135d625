#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class IXMCBundle;
class IXMCItem;

// The catalog's names as free functions: new item ids, the stored type of each item class,
// the filter text of file extensions and the catalog path a Windows edition's path stands for.
// Pure: no store is read.
class IXMCItemTypes {
public:
    // A new id: a UUID's text in upper case, 36 characters.
    static QString uniqueId();
    // The item of a stored type ("Section", "Image", "Link", "SmartSection", "SystemFolder",
    // "Media"); null for any other; the reverse by exact class.
    static std::shared_ptr<IXMCItem> makeItemOfType(const QString& type, const QString& uniqueId,
                                                    const QVariantMap& attributes, const QString& parentId,
                                                    std::shared_ptr<const IXMCBundle> bundle);
    static QString itemTypeForItem(const IXMCItem& item);
    // The filter text of extensions ("*.png *.jpg ") and the extensions of a filter text.
    static QString extensionsForFileTypes(const QStringList& types);
    static QStringList fileTypesForExtensions(const QString& text);
    // The catalog path that a Windows edition's path stands for, or nothing.
    static std::optional<QString> mmcPathFromWindowsPath(const QString& path);
};
