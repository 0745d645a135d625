#pragma once

#include "Office/UTOfficeRelationshipList.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Utilities/UTZipCodec.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class UTOfficePackage;

// One part of an Office package, owned by it: its absolute name ("/word/document.xml"),
// content type, bytes (read from the archive on first use unless given) and relationships
// (read from its relationships entry on first use; never asked for: nothing written for
// them at save). A part whose bytes were given or replaced is dirty and written at save.
class UTOfficePackagePart {
public:
    UTOfficePackagePart(UTOfficePackage* package, QString partPath, QString contentType,
                        std::optional<QByteArray> partData);

    const QString& partPath() const { return m_partPath; }
    const QString& contentType() const { return m_contentType; }
    UTOfficePackage* package() const { return m_package; }
    bool isDirty() const { return m_dataIsDirty; }

    // The bytes: as given, else the archive entry of the name (nothing when there is none).
    std::optional<QByteArray> data();
    // The bytes given or replaced, handed over: the part is clean again and reads its archive
    // entry from then on (which a save stores first); nothing for a clean part.
    std::optional<QByteArray> takeData();
    // Replaces the bytes (and the content type), makes the part dirty and drops its XML.
    void setData(const QByteArray& data);
    void setData(const QByteArray& data, const QString& contentType);
    // Replaces the bytes with bytes deflated elsewhere (UTZipCodec::deflated of the new
    // bytes), which a save stores as they are: dirty as by setData; data() inflates them.
    void setDeflatedData(UTZipCodec::Deflated deflated);
    // The bytes given deflated, handed over as by takeData; nothing when the part holds none
    // (or is clean).
    std::optional<UTZipCodec::Deflated> takeDeflatedData();
    // The bytes given deflated, kept; nothing when the part holds none (or is clean).
    std::optional<UTZipCodec::Deflated> deflatedData() const
    {
        return m_dataIsDirty && m_deflated ? std::optional(*m_deflated) : std::nullopt;
    }
    // The bytes parsed (cached; whitespace kept); null when they do not parse (logged) and
    // tried again on the next call. Changes are not saved until the caller sets the data.
    PLXMLDocument* XMLPartDocument();
    // Stores the cached document's bytes (compact) as the part's data, keeping the cache.
    void storeXMLPartDocument();
    // Drops the cached document (changes not stored are lost); parsed again when asked for.
    void releaseXMLPartDocument() { m_partXML.reset(); }

    const QList<UTOfficePackageRelationship>& relationships();
    std::optional<UTOfficePackageRelationship> relationshipForID(const QString& id);
    QList<UTOfficePackageRelationship> relationshipsForType(const QString& type);
    void deleteRelationshipWithID(const QString& id);
    UTOfficePackageRelationship createRelationshipForTarget(const QString& target, int targetMode, const QString& type);
    // A relationship to another part, its target relative to this part's folder.
    UTOfficePackageRelationship createRelationshipForPart(const UTOfficePackagePart& part, int targetMode,
                                                          const QString& type);
    // The relationships as a relationships part.
    QByteArray relationshipsXmlData() { return relationshipList().xmlData(); }
    // Takes the relationships another thread read from this part's relationships entry, as
    // they would be read on first use; nothing when they are loaded already.
    void adoptRelationships(UTOfficeRelationshipList relationships)
    {
        if (!m_relationships) m_relationships = std::make_unique<UTOfficeRelationshipList>(std::move(relationships));
    }
    // Whether the relationships were ever asked for (they are then written at save).
    bool relationshipsLoaded() const { return m_relationships != nullptr; }

    // The name of this part's relationships part ("/word/_rels/document.xml.rels").
    QString relationshipsPartPath() const;
    // The target as written in a relationship from sourcePath's folder to targetPath.
    static QString relativeTarget(const QString& sourcePath, const QString& targetPath);
    // A target relative to sourcePath's folder resolved to an absolute part name.
    static QString resolvedTarget(const QString& sourcePath, const QString& target);

private:
    UTOfficeRelationshipList& relationshipList();
    // The archive entry of a part name (as the name says, else with its escapes read).
    std::optional<QByteArray> entryData(const QString& name) const;

    UTOfficePackage* m_package;
    QString m_partPath;
    QString m_contentType;
    std::optional<QByteArray> m_partData;
    // Set by setDeflatedData: the deflated form of the bytes (m_partData then made from it
    // when asked for). It and the relationships are held apart, as most parts of a large
    // package have neither: inside, they made each of its hundreds of thousands of parts
    // half as large again.
    std::unique_ptr<UTZipCodec::Deflated> m_deflated;
    std::unique_ptr<PLXMLDocument> m_partXML;
    std::unique_ptr<UTOfficeRelationshipList> m_relationships;
    bool m_dataIsDirty;
};
