/*
 * Translates between the catalog's stored texts and the program's objects and lists. The type
 * names in makeItemOfType and itemTypeForItem must stay in step, or an item would be written under
 * a name that cannot be read back. The filter functions are near inverses, though reading is more
 * lenient than writing. No function here keeps any state.
 */
#include "MediaCatalog/IXMCItemTypes.h"

#include "MediaCatalog/IXMCBundle.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCImage.h"
#include "MediaCatalog/IXMCLink.h"
#include "MediaCatalog/IXMCMedia.h"
#include "MediaCatalog/IXMCSmartFolder.h"
#include "MediaCatalog/IXMCSystemFolder.h"

#include <QUuid>

#include <typeinfo>

QString IXMCItemTypes::uniqueId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

std::shared_ptr<IXMCItem> IXMCItemTypes::makeItemOfType(const QString& type, const QString& uniqueId,
                                                      const QVariantMap& attributes, const QString& parentId,
                                                      std::shared_ptr<const IXMCBundle> bundle)
{
    // Names are matched exactly, with upper and lower case distinct.
    if (type == QLatin1String("Section"))
        return std::make_shared<IXMCFolder>(uniqueId, attributes, parentId, std::move(bundle));
    if (type == QLatin1String("Image"))
        return std::make_shared<IXMCImage>(uniqueId, attributes, parentId, std::move(bundle));
    if (type == QLatin1String("Link"))
        return std::make_shared<IXMCLink>(uniqueId, attributes, parentId, std::move(bundle));
    if (type == QLatin1String("SmartSection"))
        return std::make_shared<IXMCSmartFolder>(uniqueId, attributes, parentId, std::move(bundle));
    if (type == QLatin1String("SystemFolder"))
        return std::make_shared<IXMCSystemFolder>(uniqueId, attributes, parentId, std::move(bundle));
    if (type == QLatin1String("Media"))
        return std::make_shared<IXMCMedia>(uniqueId, attributes, parentId, std::move(bundle));
    return nullptr;
}

QString IXMCItemTypes::itemTypeForItem(const IXMCItem& item)
{
    // On a polymorphic reference typeid gives the object's real class. A link is therefore stored
    // as "Link" even when it answers isFolder or isImage for its target, and a class not listed
    // here gets an empty type rather than that of its base.
    const std::type_info& type = typeid(item);
    if (type == typeid(IXMCFolder)) return QStringLiteral("Section");
    if (type == typeid(IXMCImage)) return QStringLiteral("Image");
    if (type == typeid(IXMCLink)) return QStringLiteral("Link");
    if (type == typeid(IXMCSmartFolder)) return QStringLiteral("SmartSection");
    if (type == typeid(IXMCSystemFolder)) return QStringLiteral("SystemFolder");
    if (type == typeid(IXMCMedia)) return QStringLiteral("Media");
    return {};
}

QString IXMCItemTypes::extensionsForFileTypes(const QStringList& types)
{
    QString text;
    for (const QString& type : types) text += QStringLiteral("*.%1 ").arg(type);
    return text;
}

// Reads filter text in mixed styles: "(*.PNG; *.jpg)" is split at the space, lowered and stripped
// of punctuation at both ends, giving "png" and "jpg". Duplicates are dropped and the first order
// is kept.
QStringList IXMCItemTypes::fileTypesForExtensions(const QString& text)
{
    QStringList types;
    for (const QString& raw : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString piece = raw.trimmed().toLower();
        const qsizetype star = piece.indexOf(QLatin1String("*."));
        // Skips pieces without "*." and those with nothing after it.
        if (star < 0 || star + 2 >= piece.size()) continue;
        QString type = piece.mid(star + 2);
        qsizetype begin = 0;
        qsizetype end = type.size();
        while (begin < end && type.at(begin).isPunct()) ++begin;
        while (end > begin && type.at(end - 1).isPunct()) --end;
        // Only the ends are stripped, so "tar.gz" keeps its inner dot. "*.*" leaves a lone star,
        // which counts as punctuation, and so yields no type.
        type = type.mid(begin, end - begin).trimmed();
        if (!type.isEmpty() && !types.contains(type)) types += type;
    }
    return types;
}

// Drops the first piece and keeps what follows the dot in the others, except that png files keep
// their whole name: "X\1.Animals\2.Cats\cat.png" becomes "Animals/Cats/cat.png".
std::optional<QString> IXMCItemTypes::mmcPathFromWindowsPath(const QString& path)
{
    const QStringList pieces = path.split(QLatin1Char('\\'));
    if (pieces.size() < 2) return std::nullopt;
    QStringList kept;
    for (qsizetype index = 1; index < pieces.size(); ++index) {
        const QString& piece = pieces.at(index);
        // A piece without exactly one dot rejects the whole path; that includes the empty piece
        // after a trailing backslash.
        if (piece.count(QLatin1Char('.')) != 1) return std::nullopt;
        const QString after = piece.section(QLatin1Char('.'), 1);
        kept += after.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ? piece : after;
    }
    QString joined = kept.join(QLatin1Char('/'));
    // An empty text would be found in every path.
    if (joined.isEmpty()) return std::nullopt;
    return joined;
}
