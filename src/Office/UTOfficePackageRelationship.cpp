/*
 * Stores a relationship's values and offers look-ups over plain lists of them, each a scan from
 * the front that returns copies. Id numbering rests on idNumber(), which turns an id into a number
 * that generateNewIDForRelationships() can compare. Nothing here changes the list it is given, so
 * a caller must append a new relationship before asking for another id, or it gets the same one.
 */
#include "Office/UTOfficePackageRelationship.h"

#include "Office/UTOfficeConstants.h"

#include <algorithm>

UTOfficePackageRelationship::UTOfficePackageRelationship(QString relationshipID, QString type, QString sourcePath,
                                                         QString targetPath, int targetMode)
    : m_relationshipID(std::move(relationshipID))
    , m_type(std::move(type))
    , m_sourcePath(std::move(sourcePath))
    , m_targetPath(std::move(targetPath))
    , m_targetMode(targetMode)
{
}

std::optional<UTOfficePackageRelationship>
UTOfficePackageRelationship::relationshipByID(const QString& id, const QList<UTOfficePackageRelationship>& list)
{
    for (const UTOfficePackageRelationship& relationship : list) {
        if (relationship.relationshipID() == id) return relationship;
    }
    return std::nullopt;
}

QList<UTOfficePackageRelationship>
UTOfficePackageRelationship::relationshipsByType(const QString& type, const QList<UTOfficePackageRelationship>& list)
{
    QList<UTOfficePackageRelationship> found;
    std::copy_if(list.begin(), list.end(), std::back_inserter(found),
                 [&type](const UTOfficePackageRelationship& r) { return r.type() == type; });
    return found;
}

// Compares the stored text without resolving it, so "../a.xml" and "/a.xml" do not match even
// where they lead to the same part.
QList<UTOfficePackageRelationship>
UTOfficePackageRelationship::relationshipsByTargetPath(const QString& target,
                                                       const QList<UTOfficePackageRelationship>& list)
{
    QList<UTOfficePackageRelationship> found;
    std::copy_if(list.begin(), list.end(), std::back_inserter(found),
                 [&target](const UTOfficePackageRelationship& r) { return r.targetPath() == target; });
    return found;
}

qint64 UTOfficePackageRelationship::idNumber(const QString& id)
{
    if (id.size() < 3 || !id.startsWith(UTOfficeConstants::RelationshipIDPrefix)) return -1;
    // Leading digits as C reads them; text that is no number counts as 0.
    qint64 value = 0;
    // The bound is tested before each digit, so a value just under 2^53 can still grow tenfold, to
    // about 9 * 10^16, which fits in qint64 with room for the caller's + 1. "rId12" gives 12 and
    // "rId7a" gives 7.
    for (qsizetype i = 3; i < id.size() && id[i].isDigit() && value < (qint64(1) << 53); ++i)
        value = value * 10 + id[i].digitValue();
    return value;
}

QString UTOfficePackageRelationship::generateNewIDForRelationships(const QList<UTOfficePackageRelationship>& list)
{
    // Starting at 0 keeps the -1 of foreign ids from counting. Gaps are not filled: rId2 and rId9
    // give rId10.
    qint64 largest = 0;
    for (const UTOfficePackageRelationship& relationship : list)
        largest = std::max(largest, idNumber(relationship.relationshipID()));
    return UTOfficeConstants::RelationshipIDPrefix + QString::number(largest + 1);
}
