#pragma once

#include <QList>
#include <QString>

#include <optional>

// One relationship of an Office package or of one of its parts, immutable: its id, type URI,
// source ("/" for the package) and target exactly as stored (relative to the source's folder
// when internal, any text when external).
class UTOfficePackageRelationship {
public:
    enum TargetMode { Internal = 0, External = 1 };

    UTOfficePackageRelationship(QString relationshipID, QString type, QString sourcePath, QString targetPath,
                                int targetMode);

    const QString& relationshipID() const { return m_relationshipID; }
    const QString& type() const { return m_type; }
    const QString& sourcePath() const { return m_sourcePath; }
    const QString& targetPath() const { return m_targetPath; }
    int targetMode() const { return m_targetMode; }

    // Look-ups over a list: the first of an equal id, and all of an equal type or target.
    static std::optional<UTOfficePackageRelationship> relationshipByID(const QString& id,
                                                                       const QList<UTOfficePackageRelationship>& list);
    static QList<UTOfficePackageRelationship> relationshipsByType(const QString& type,
                                                                  const QList<UTOfficePackageRelationship>& list);
    static QList<UTOfficePackageRelationship> relationshipsByTargetPath(const QString& target,
                                                                        const QList<UTOfficePackageRelationship>& list);
    // The number after "rId" of an id (0 for other text, -1 for ids not of that form).
    static qint64 idNumber(const QString& id);
    // "rId" and one more than the largest number after "rId" in the list (rId1 for none).
    static QString generateNewIDForRelationships(const QList<UTOfficePackageRelationship>& list);

private:
    QString m_relationshipID;
    QString m_type;
    QString m_sourcePath;
    QString m_targetPath;
    int m_targetMode;
};
