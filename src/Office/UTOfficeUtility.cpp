/*
 * Adds pictures, video posters and RTF chunks to an Office package and fills in the properties of
 * a new document. The picture calls build on one another: addVideoPart finds a poster for
 * addImagePart, which encodes it with pngData and hands the bytes to addPNGPart. There, as in
 * addRTFPart, a number is drawn, the part is created under it, and the relationship comes last
 * because it needs the finished part. Property edits go through editPart, which parses a part,
 * runs a callback on its root and writes the result back.
 */
#include "Office/UTOfficeUtility.h"

#include "DocumentModel/IXDocumentNode.h"
#include "Office/IXOfficeResources.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Drawing/PLMoviePoster.h"
#include "Platform/XML/PLXMLXPath.h"

#include <QBuffer>

namespace {
const QString MediaFolder = QStringLiteral("media");
const QString ImagePrefix = QStringLiteral("image");
const QString PngExtension = QStringLiteral("png");
const QString RtfPrefix = QStringLiteral("note");
const QString RtfExtension = QStringLiteral("rtf");

// Folder "word/media", prefix "image", number 3 and extension "png" give "/word/media/image3.png".
// The leading slash is added here, so the folder comes without one.
QString partName(const QString& folder, const QString& prefix, int number, const QString& extension)
{
    return QStringLiteral("/%1/%2%3.%4").arg(folder, prefix).arg(number).arg(extension);
}

// Parses the part, lets edit change it and stores it back; a missing or broken part is left.
template <typename Edit> void editPart(UTOfficePackage& package, const QString& name, const Edit& edit)
{
    UTOfficePackagePart* part = package.partForPath(name);
    // A null part yields nullopt just as a part without data does, so the one test of bytes covers
    // both and part can be used unchecked after it.
    const std::optional<QByteArray> bytes = part ? part->data() : std::nullopt;
    if (!bytes) return;
    PLXMLDocument document = PLXMLDocument::fromData(*bytes);
    if (!document) return;
    edit(document.rootElement());
    part->setData(document.xmlData(PLXMLDocument::Format::Compact));
}

void setEach(PLXMLElement root, QByteArrayView expression, const QString& text)
{
    // An expression without a result counts as no match. value_or returns the list by value, so it
    // lives as long as the loop.
    for (const PLXMLNode& node : PLXMLXPath::nodes(root, expression).value_or(QList<PLXMLNode>()))
        node.toElement().setText(text);
}

void removeEach(PLXMLElement root, QByteArrayView expression)
{
    // The matches are gathered in a list before the first removal, so taking nodes out does not
    // disturb the search.
    for (PLXMLNode node : PLXMLXPath::nodes(root, expression).value_or(QList<PLXMLNode>())) node.remove();
}

}  // namespace

QByteArray UTOfficeUtility::pngData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may have left part of a picture in bytes, so a fresh empty array is returned
    // and callers need only test for empty.
    if (image.isNull() || !image.save(&buffer, "PNG")) return QByteArray();
    return bytes;
}  // namespace

void UTOfficeUtility::updateDocPropsWithDocument(UTOfficePackage& package, const IXDocumentNode& document)
{
    const QString name = document.documentName();
    editPart(package, QStringLiteral("/docProps/app.xml"),
             [&](PLXMLElement root) { setEach(root, "//ep:TitlesOfParts/vt:vector/vt:lpstr", name); });
    editPart(package, QStringLiteral("/docProps/core.xml"), [&](PLXMLElement root) {
        setEach(root, "//dc:title", name);
        setEach(root, "//dc:creator", document.userName());
        for (const char* expression :
             {"//cp:lastModifiedBy", "//cp:revision", "//cp:lastPrinted", "//dcterms:created", "//dcterms:modified"})
            removeEach(root, expression);
    });
}

UTOfficePackagePart* UTOfficeUtility::addImagePart(UTOfficePackagePart& part, const QImage& image,
                                                   const QString& contentFolder,
                                                   std::optional<UTOfficePackageRelationship>* relationship)
{
    const QByteArray png = pngData(image);
    // A picture that cannot be encoded gets neither part nor relationship, and *relationship keeps
    // what it held.
    if (png.isEmpty()) return nullptr;
    return addPNGPart(part, png, contentFolder, relationship);
}

UTOfficePackagePart* UTOfficeUtility::addPNGPart(UTOfficePackagePart& part, const QByteArray& png,
                                                 const QString& contentFolder,
                                                 std::optional<UTOfficePackageRelationship>* relationship)
{
    UTOfficePackage& package = *part.package();
    // The number is drawn right before the part is created, since it follows from the parts
    // already there; two draws without a creation between them could give the same name.
    const int number = package.nextPartNumber(UTOfficeConstants::ContentType_PNGImage, ImagePrefix, PngExtension);
    UTOfficePackagePart* added = package.createPart(
        partName(contentFolder + QLatin1Char('/') + MediaFolder, ImagePrefix, number, PngExtension),
        UTOfficeConstants::ContentType_PNGImage, png);
    const auto made = part.createRelationshipForPart(*added, UTOfficePackageRelationship::Internal,
                                                     UTOfficeConstants::RelationshipType_Image);
    if (relationship) *relationship = made;
    return added;
}

UTOfficePackagePart* UTOfficeUtility::addVideoPart(UTOfficePackagePart& part, const QString& moviePath,
                                                   const QString& contentFolder,
                                                   std::optional<UTOfficePackageRelationship>* relationship,
                                                   std::optional<UTOfficePackageRelationship>* previewRelationship)
{
    QImage poster = PLMoviePoster::posterFrame(moviePath);
    if (poster.isNull()) poster = PLImage::decodedFile(IXOfficeResources::pathFor(QStringLiteral("notfound.png")));
    // The result is null when the fallback picture gives no PNG either; the video relationship
    // below is made all the same.
    UTOfficePackagePart* added = addImagePart(part, poster, contentFolder, previewRelationship);
    const QString target = moviePath.contains(QLatin1Char(':')) ? moviePath : QStringLiteral("file://") + moviePath;
    const auto video = part.createRelationshipForTarget(target, UTOfficePackageRelationship::External,
                                                        UTOfficeConstants::RelationshipType_Video);
    if (relationship) *relationship = video;
    return added;
}

UTOfficePackagePart* UTOfficeUtility::addRTFPart(UTOfficePackagePart& part, const QByteArray& rtf,
                                                 const QString& contentFolder,
                                                 std::optional<UTOfficePackageRelationship>* relationship)
{
    UTOfficePackage& package = *part.package();
    const int number = package.nextPartNumber(UTOfficeConstants::ContentType_RTF, RtfPrefix, RtfExtension);
    UTOfficePackagePart* added = package.createPart(partName(contentFolder, RtfPrefix, number, RtfExtension),
                                                    UTOfficeConstants::ContentType_RTF, rtf);
    const auto made = part.createRelationshipForPart(*added, UTOfficePackageRelationship::Internal,
                                                     UTOfficeConstants::RelationshipType_AFChunk);
    if (relationship) *relationship = made;
    return added;
}

void UTOfficeUtility::replaceChildAtIndex(PLXMLElement parent, int index, const QList<PLXMLNode>& nodes)
{
    PLXMLNode at(parent);
    // The old node is fetched before anything is inserted, because index no longer names it
    // afterwards. With index 2 and three nodes, these land at 2, 3 and 4, the old node moves to 5
    // and is then removed. An empty list just removes it.
    PLXMLNode old = at.childAt(index);
    for (qsizetype i = 0; i < nodes.size(); ++i) at.insertChild(index + int(i), nodes[i]);
    old.remove();
}
