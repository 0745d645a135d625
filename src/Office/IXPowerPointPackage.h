#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/Drawing/PLRect.h"
#include "Platform/XML/PLXMLElement.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class PLXMLDocument;
class UTOfficePackage;
class UTOfficePackagePart;
class UTOfficePackageRelationship;

// One run of the PowerPoint export over a presentation package: adds slide layouts to a
// master and slides (each with its notes slide and the notes master the first one needs) with
// every relationship and id list, keeping the presentation's and the masters' XML live and the
// largest slide id counted, so that adding a slide costs the same however many there are. The
// XML of the presentation and the masters is stored into their parts once, by finish().
// Layout geometry (the "Footer" shape, the title, "pic" and body placeholders) is read once per
// layout. The package is the caller's and outlives the run.
class IXPowerPointPackage {
public:
    // Where a layout puts things, in EMU.
    struct LayoutAreas {
        std::optional<PLRect> footer;
        std::optional<PLRect> picture;
        std::optional<PLRect> body;
        std::optional<PLRect> title;
    };

    explicit IXPowerPointPackage(UTOfficePackage& package);
    UTOfficePackage& package() const { return m_package; }

    // The main part of a presentation, slide show or template (UTOfficePackage::mainPart); the
    // last master.
    UTOfficePackagePart* presentationPart() const;
    UTOfficePackagePart* slideMaster() const;

    // "slideLayout<N+1>.xml" with relationships both ways and the next "p:sldLayoutId" of the
    // master (from 2147483649); null with an error when the master's XML does not parse.
    UTOfficePackagePart* addLayout(const QByteArray& layoutXML, UTOfficePackagePart& master, PLError* error);
    // "slide<N+1>.xml" holding the bytes (the caller may replace them), listed in the
    // presentation with the next "p:sldId" (from 256), on the layout, with its notes slide
    // "notesSlide<N+1>.xml"; null with an error when the presentation's XML or a notes
    // resource cannot be read.
    UTOfficePackagePart* addSlide(const QByteArray& slideXML, UTOfficePackagePart& layout, PLError* error);
    // Stores the presentation's and the masters' XML into their parts.
    void finish();

    LayoutAreas layoutAreas(UTOfficePackagePart& layout);
    // The presentation's slide size ("p:sldSz") in EMU; 33.867 by 19.05 cm, the templates',
    // when it names none.
    PLSize slideSize() const;

    // The slide parts of a presentation in list order (ids that resolve to no part skipped).
    static QList<UTOfficePackagePart*> slides(UTOfficePackagePart& presentation);
    // The part a relationship of the part leads to (internal targets only).
    static UTOfficePackagePart* relatedPart(UTOfficePackagePart& part, const QString& relationshipId);
    // The last part of a type the part relates to, or null.
    static UTOfficePackagePart* relatedPartOfType(UTOfficePackagePart& part, const QString& type);
    // The same over relationships of one type of the part named sourcePath, read elsewhere
    // (only reads the package: safe beside other readers).
    static UTOfficePackagePart* relatedPartOfType(const UTOfficePackage& package, const QString& sourcePath,
                                                  const QList<UTOfficePackageRelationship>& relationships);
    // The file name of a part ("slide3.xml").
    static QString fileName(const UTOfficePackagePart& part);
    // The shape of a slide or layout named so, or null (the last one).
    static PLXMLElement shapeNamed(const PLXMLElement& root, const QString& name);

private:
    bool ensureNotesMaster(UTOfficePackagePart& presentation, PLError* error);
    PLXMLElement slideIdList(PLError* error);

    UTOfficePackage& m_package;
    UTOfficePackagePart* m_presentation = nullptr;
    QList<UTOfficePackagePart*> m_changedMasters;
    PLXMLElement m_slideIdList;
    qint64 m_largestSlideId = 255;
    UTOfficePackagePart* m_notesMaster = nullptr;
    QByteArray m_notesSlideXML;
    QHash<UTOfficePackagePart*, LayoutAreas> m_layoutAreas;
};
