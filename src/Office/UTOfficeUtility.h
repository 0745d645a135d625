#pragma once

#include "Office/UTOfficePackageRelationship.h"
#include "Platform/XML/PLXMLNode.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class IXDocumentNode;
class UTOfficePackage;
class UTOfficePackagePart;

// What the Word and PowerPoint code adds to a package beyond its parts: numbered pictures,
// video posters and RTF chunks with their relationships from a part, and the document
// properties of a new document. Part numbers continue from the largest in the package.
class UTOfficeUtility {
public:
    // The document's name as title (and in the application's titles of parts), the user as
    // creator; dates, revision and last editor removed. Missing or broken parts are left.
    static void updateDocPropsWithDocument(UTOfficePackage& package, const IXDocumentNode& document);

    // A PNG part "/<folder>/media/image<N>.png" and an internal image relationship from part.
    static UTOfficePackagePart* addImagePart(UTOfficePackagePart& part, const QImage& image,
                                             const QString& contentFolder,
                                             std::optional<UTOfficePackageRelationship>* relationship);
    // The same holding the PNG bytes given (none yet when the caller sets them later).
    static UTOfficePackagePart* addPNGPart(UTOfficePackagePart& part, const QByteArray& png,
                                           const QString& contentFolder,
                                           std::optional<UTOfficePackageRelationship>* relationship);
    // The movie's poster frame (else the "notfound" picture) as a picture part with its image
    // relationship, and an external video relationship to the movie ("file://" + a path
    // without a colon, other targets unchanged).
    static UTOfficePackagePart* addVideoPart(UTOfficePackagePart& part, const QString& moviePath,
                                             const QString& contentFolder,
                                             std::optional<UTOfficePackageRelationship>* relationship,
                                             std::optional<UTOfficePackageRelationship>* previewRelationship);
    // An RTF part "/<folder>/note<N>.rtf" and an internal alternative-format chunk relationship.
    static UTOfficePackagePart* addRTFPart(UTOfficePackagePart& part, const QByteArray& rtf,
                                           const QString& contentFolder,
                                           std::optional<UTOfficePackageRelationship>* relationship);

    // The picture as PNG bytes; empty for a null picture.
    static QByteArray pngData(const QImage& image);
    // The nodes inserted at index, then the node that stood there removed.
    static void replaceChildAtIndex(PLXMLElement parent, int index, const QList<PLXMLNode>& nodes);
};
