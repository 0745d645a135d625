/*
 * Keeps a part's bytes plain, deflated or as a parsed tree, and its relationships as a list,
 * putting off reads from the package's archive until something asks. Setting bytes in one form
 * drops the others and marks the part dirty; the take methods hand the bytes over and mark it
 * clean. Edits to the tree reach the bytes only through storeXMLPartDocument(). Relationship calls
 * go through relationshipList(), which loads the list on first use, and leave the dirty flag
 * alone. Two static helpers convert between absolute part names and relative targets.
 */
#include "Office/UTOfficePackagePart.h"

#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Platform/Core/PLLog.h"

#include <QDir>
#include <QUrl>
#include <QVarLengthArray>

#include <utility>

// The dirty flag is read from the member m_partData, so that must stay declared before
// m_dataIsDirty. Given but empty bytes still count as given.
UTOfficePackagePart::UTOfficePackagePart(UTOfficePackage* package, QString partPath, QString contentType,
                                         std::optional<QByteArray> partData)
    : m_package(package)
    , m_partPath(std::move(partPath))
    , m_contentType(std::move(contentType))
    , m_partData(std::move(partData))
    , m_dataIsDirty(m_partData.has_value())
{
}

std::optional<QByteArray> UTOfficePackagePart::entryData(const QString& name) const
{
    // Part names start with a slash and the archive is asked without it: "/word/document.xml" is
    // looked up as "word/document.xml".
    std::optional<QByteArray> stored = m_package->zipArchive().dataByPath(QStringView(name).mid(1));
    // A name given with escapes whose entry some producer wrote without them.
    if (!stored && name.contains(QLatin1Char('%')))
        stored = m_package->zipArchive().dataByPath(QUrl::fromPercentEncoding(name.mid(1).toUtf8()));
    return stored;
}

// Plain bytes come first, then the deflated form, then the archive entry; what is found is cached
// without making the part dirty.
std::optional<QByteArray> UTOfficePackagePart::data()
{
    if (!m_partData && m_deflated) {
        SZipFileHeader header;
        header.CompressionMethod = SZipFileHeader::MethodDeflated;
        // Checksum, deflated size, then full size, as the codec needs them to inflate bytes that
        // sit in no archive.
        header.DataDescriptor = {m_deflated->crc, uint32_t(m_deflated->bytes.size()), m_deflated->size};
        PLError error;
        m_partData = UTZipCodec::inflated(UTZipArchiveItem(m_partPath.mid(1), header, m_deflated->bytes), &error);
        if (!m_partData) PLLog::write(QStringLiteral("UTOfficePackagePart: %1").arg(error.failureReason()));
        // Returned even when inflating failed: falling through would give the archive's older
        // bytes for a part whose bytes were replaced.
        return m_partData;
    }
    if (!m_partData) {
        std::optional<QByteArray> stored = entryData(m_partPath);
        if (!stored) return std::nullopt;
        m_partData = std::move(stored);
    }
    return m_partData;
}

std::optional<QByteArray> UTOfficePackagePart::takeData()
{
    if (!m_dataIsDirty) return std::nullopt;
    // Fetched before the resets below, since data() needs m_deflated to inflate from.
    std::optional<QByteArray> bytes = m_deflated ? data() : m_partData;
    m_dataIsDirty = false;
    m_partData.reset();
    m_deflated.reset();
    return bytes;
}

void UTOfficePackagePart::setDeflatedData(UTZipCodec::Deflated deflated)
{
    m_deflated = std::make_unique<UTZipCodec::Deflated>(std::move(deflated));
    // data() looks at m_partData first, so bytes left here would hide the new ones.
    m_partData.reset();
    m_dataIsDirty = true;
    m_partXML.reset();
}

// To store the deflated bytes as they are, call this before takeData(), which inflates them and
// drops the deflated form. A dirty part with plain bytes gives nothing here and keeps its dirty
// flag.
std::optional<UTZipCodec::Deflated> UTOfficePackagePart::takeDeflatedData()
{
    if (!m_dataIsDirty || !m_deflated) return std::nullopt;
    m_dataIsDirty = false;
    m_partData.reset();
    const std::unique_ptr<UTZipCodec::Deflated> deflated = std::move(m_deflated);
    return std::move(*deflated);
}

void UTOfficePackagePart::setData(const QByteArray& data)
{
    m_partData = data;
    // An older deflated form left here would still be handed out by takeDeflatedData() in place of
    // these bytes.
    m_deflated.reset();
    m_dataIsDirty = true;
    m_partXML.reset();
}

void UTOfficePackagePart::setData(const QByteArray& data, const QString& contentType)
{
    setData(data);
    m_contentType = contentType;
}

// The part owns the document: the pointer is good until the bytes are set again or the document is
// released.
PLXMLDocument* UTOfficePackagePart::XMLPartDocument()
{
    if (m_partXML) return m_partXML.get();
    const std::optional<QByteArray> bytes = data();
    PLError error;
    // Missing bytes give an empty document, which tests false like a failed parse, so one branch
    // handles both.
    PLXMLDocument document = bytes ? PLXMLDocument::fromData(*bytes, &error) : PLXMLDocument();
    if (!document) {
        PLLog::write(
            QStringLiteral("XMLPartDocument error: %1").arg(bytes ? error.failureReason() : QStringLiteral("no data")));
        return nullptr;
    }
    m_partXML = std::make_unique<PLXMLDocument>(std::move(document));
    return m_partXML.get();
}

void UTOfficePackagePart::storeXMLPartDocument()
{
    if (!m_partXML) return;
    // Set directly, since setData() would drop the very document being stored and leave callers'
    // pointers dangling.
    m_partData = m_partXML->xmlData(PLXMLDocument::Format::Compact);
    m_deflated.reset();
    m_dataIsDirty = true;
}

QString UTOfficePackagePart::relationshipsPartPath() const
{
    // Put together in one string: a save asks this of hundreds of thousands of parts.
    const QStringView path(m_partPath);
    // For "/word/document.xml" the slash is at 5, so "/word/" and "document.xml" go either side of
    // the folder. Without a slash it is -1, and the whole path is the file name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString name;
    name.reserve(path.size() + UTOfficeConstants::PartRelationshipsFolder.size()
                 + UTOfficeConstants::PartRelationshipsFileExtension.size() + 2);
    name.append(path.first(slash + 1))
        .append(UTOfficeConstants::PartRelationshipsFolder)
        .append(QLatin1Char('/'))
        .append(path.sliced(slash + 1))
        .append(QLatin1Char('.'))
        .append(UTOfficeConstants::PartRelationshipsFileExtension);
    return name;
}

// Even a look-up loads the list, after which relationshipsLoaded() is true and
// adoptRelationships() does nothing. A missing entry gives an empty list, which counts as loaded.
UTOfficeRelationshipList& UTOfficePackagePart::relationshipList()
{
    // Read from the archive, never from a relationships part made since the package opened.
    if (!m_relationships)
        m_relationships = std::make_unique<UTOfficeRelationshipList>(
            UTOfficeRelationshipList::fromData(entryData(relationshipsPartPath()), m_partPath));
    return *m_relationships;
}

// This refers to the live list, so creating or deleting a relationship while iterating over it is
// not allowed.
const QList<UTOfficePackageRelationship>& UTOfficePackagePart::relationships()
{
    return relationshipList().all();
}

std::optional<UTOfficePackageRelationship> UTOfficePackagePart::relationshipForID(const QString& id)
{
    return relationshipList().forID(id);
}

QList<UTOfficePackageRelationship> UTOfficePackagePart::relationshipsForType(const QString& type)
{
    return relationshipList().forType(type);
}

void UTOfficePackagePart::deleteRelationshipWithID(const QString& id)
{
    relationshipList().remove(id);
}

// The target is stored as given, and an equal one already in the list is not reused: each call
// adds a relationship with a new id.
UTOfficePackageRelationship UTOfficePackagePart::createRelationshipForTarget(const QString& target, int targetMode,
                                                                             const QString& type)
{
    return relationshipList().create(m_partPath, target, targetMode, type);
}

UTOfficePackageRelationship UTOfficePackagePart::createRelationshipForPart(const UTOfficePackagePart& part,
                                                                           int targetMode, const QString& type)
{
    return createRelationshipForTarget(relativeTarget(m_partPath, part.partPath()), targetMode, type);
}

// From "/ppt/slides/slide1.xml" to "/ppt/notesSlides/notesSlide1.xml" only "ppt" is shared, giving
// "../notesSlides/notesSlide1.xml".
QString UTOfficePackagePart::relativeTarget(const QString& sourcePath, const QString& targetPath)
{
    // Walked as views of the two paths: a presentation makes one for every slide's notes, and
    // splitting both paths into lists of strings cost several thousand instructions a time.
    using Pieces = QVarLengthArray<QStringView, 16>;
    const auto split = [](QStringView path) {
        Pieces pieces;
        for (const QStringView piece : path.tokenize(QLatin1Char('/'), Qt::SkipEmptyParts)) pieces.append(piece);
        return pieces;
    };
    Pieces base = split(sourcePath);
    if (!base.isEmpty()) base.removeLast();  // the source's folder
    const Pieces target = split(targetPath);
    // Stops short of the target's last piece, so the file name is always written even if a source
    // folder has the same name: "/a/b/c.xml" to "/a/b" gives "../b".
    qsizetype common = 0;
    while (common < base.size() && common + 1 < target.size() && base[common] == target[common]) ++common;
    QString relative;
    // Sized exactly: the target is kept with its relationship until the package is written.
    qsizetype size = 3 * (base.size() - common);
    // Every piece is counted with a separator, one more than is written: in the example above 3 +
    // 12 + 16 = 31, so 30 are reserved.
    for (qsizetype i = common; i < target.size(); ++i) size += target[i].size() + 1;
    if (size > 1) relative.reserve(size - 1);
    const auto add = [&relative](QStringView piece) {
        if (!relative.isEmpty()) relative += QLatin1Char('/');
        relative += piece;
    };
    for (qsizetype i = common; i < base.size(); ++i) add(u"..");
    for (qsizetype i = common; i < target.size(); ++i) add(target[i]);
    return relative;
}

// Undoes relativeTarget(): "../customXml/item1.xml" from "/word/document.xml" becomes
// "/word/../customXml/item1.xml", cleaned to "/customXml/item1.xml". A target with a leading slash
// ignores the source.
QString UTOfficePackagePart::resolvedTarget(const QString& sourcePath, const QString& target)
{
    if (target.startsWith(QLatin1Char('/'))) return QDir::cleanPath(target);
    const qsizetype slash = sourcePath.lastIndexOf(QLatin1Char('/'));
    return QDir::cleanPath(sourcePath.left(slash + 1) + target);
}
