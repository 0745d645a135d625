/*
 * Translates file extensions to attachment subtypes and back by joining two sources: the resource
 * supplies each group's extensions, and a constant table ties group names to subtypes. Either
 * lookup loads the resource on first use.
 */
#include "DocumentModel/IXReferenceTypeManager.h"

#include "DocumentModel/IXReferenceNode.h"
#include "Platform/System/PLResources.h"
#include "Platform/XML/PLPropertyList.h"

#include <QFile>

namespace {

struct Group {
    QLatin1StringView name;
    int subtype;
};

const Group Groups[] = {
    {QLatin1StringView("IMAGE"), IXReferenceNode::SubtypePicture},
    {QLatin1StringView("VIDEO"), IXReferenceNode::SubtypeVideo},
    {QLatin1StringView("SOUND"), IXReferenceNode::SubtypeSound},
    {QLatin1StringView("FLASH"), IXReferenceNode::SubtypeFlash},
    {QLatin1StringView("TEXT"), IXReferenceNode::SubtypeText},
};

int subtypeOfGroup(const QString& name)
{
    for (const Group& group : Groups) {
        if (name == group.name) return group.subtype;
    }
    return IXReferenceNode::SubtypeFile;
}

QVariantMap readGroups()
{
    QFile file(PLResources::pathFor(QStringLiteral("RefFileTypes.plist")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QVariant groups = PLPropertyList::read(file.readAll());
    // A root that is not a dictionary converts to an empty map, so it ends like a missing file.
    return groups.toMap();
}

}  // namespace

const QVariantMap& IXReferenceTypeManager::fileTypeGroups()
{
    // An empty result from a failed read is kept too; later calls do not try again.
    static const QVariantMap groups = readGroups();
    return groups;
}

int IXReferenceTypeManager::referenceTypeForFileType(const QString& extension)
{
    const QVariantMap& groups = fileTypeGroups();
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        for (const QVariant& listed : group.value().toList()) {
            // The first match ends the search, even in a group the table lacks: an extension under
            // both "ARCHIVE" and "IMAGE" gives 2, not 6.
            if (listed.toString().compare(extension, Qt::CaseInsensitive) == 0) return subtypeOfGroup(group.key());
        }
    }
    return IXReferenceNode::SubtypeFile;
}

std::optional<QStringList> IXReferenceTypeManager::fileTypesForReferenceType(int subtype)
{
    for (const Group& group : Groups) {
        // A group absent from the resource yields an empty list, not nullopt.
        if (group.subtype == subtype) return fileTypeGroups().value(group.name).toStringList();
    }
    return std::nullopt;
}
