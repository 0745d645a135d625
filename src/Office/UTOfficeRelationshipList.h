#pragma once

#include "Office/UTOfficePackageRelationship.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The relationships of one source (the package or a part) in their order, with the largest
// "rId" number kept and the ids of a long list indexed, so that a new id or a look-up by id
// costs nothing however many there are.
class UTOfficeRelationshipList {
public:
    // The relationships of a relationships part: none when the bytes are missing, do not
    // parse or have another root; entries without Id, Type or Target are skipped.
    static UTOfficeRelationshipList fromData(const std::optional<QByteArray>& data, const QString& sourcePath);

    const QList<UTOfficePackageRelationship>& all() const { return m_list; }
    bool isEmpty() const { return m_list.isEmpty(); }
    std::optional<UTOfficePackageRelationship> forID(const QString& id) const;
    QList<UTOfficePackageRelationship> forType(const QString& type) const;
    // A new relationship with the next id, appended.
    UTOfficePackageRelationship create(const QString& sourcePath, const QString& target, int targetMode,
                                       const QString& type);
    void remove(const QString& id);
    // A relationships part holding every relationship, TargetMode always written.
    QByteArray xmlData() const;

private:
    // Lists shorter than this are scanned: most parts have two or three relationships, and a
    // table for each made a package of 200,000 parts hundreds of megabytes larger.
    static constexpr qsizetype IndexedFrom = 16;
    // Appends the relationship and keeps the index in step.
    void append(UTOfficePackageRelationship relationship);
    void reindex();

    QList<UTOfficePackageRelationship> m_list;
    qint64 m_largestNumber = 0;
    // Id -> position of its first relationship, once the list has IndexedFrom of them.
    QHash<QString, qsizetype> m_index;
};
