#include "Office/IXWordPackageReader.h"

#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackage.h"
#include "Office/UTOfficePackagePart.h"

namespace {
QString entryKey(const QString& path)
{
    return (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path).toCaseFolded();
}
}  // namespace

IXWordPackageReader::IXWordPackageReader(UTOfficePackage& package, qint64 budget)
    : m_package(package)
    , m_budget(budget)
{
    for (const UTZipArchiveItem& item : package.zipArchive().items())
        m_sizes.insert(entryKey(item.name()), qint64(item.fileHeader()->DataDescriptor.UncompressedSize));
    // Read when the package was opened.
    spend(UTOfficeConstants::PackageContentTypesFilePath);
    spend(UTOfficeConstants::PackageRelationshipFilePath);
}

bool IXWordPackageReader::spend(const QString& entryPath)
{
    const QString key = entryKey(entryPath);
    if (m_counted.contains(key)) return true;
    const qint64 size = m_sizes.value(key, 0);
    if (m_inflated + size > m_budget) return false;
    m_inflated += size;
    m_counted.insert(key);
    return true;
}

std::optional<QByteArray> IXWordPackageReader::partData(UTOfficePackagePart& part, QString* reason)
{
    if (!spend(part.partPath())) {
        if (reason)
            *reason = QStringLiteral("the parts read from the package inflate to more than %1 MiB")
                          .arg(m_budget >> 20);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = part.data();
    if (!bytes && reason) *reason = QStringLiteral("the part %1 cannot be read").arg(part.partPath());
    return bytes;
}

PLXMLDocument IXWordPackageReader::partXML(UTOfficePackagePart& part, QString* reason, qint64 maximumElements)
{
    const std::optional<QByteArray> bytes = partData(part, reason);
    if (!bytes) return PLXMLDocument();
    PLError error;
    PLXMLDocument document = PLXMLDocument::fromData(*bytes, &error, maximumElements, PLXMLDocument::Use::ReadingOnly);
    if (!document && reason) *reason = QStringLiteral("%1: %2").arg(part.partPath(), error.failureReason());
    return document;
}

UTOfficePackagePart* IXWordPackageReader::relatedPart(UTOfficePackagePart& source, const QString& relationshipId)
{
    if (relationshipId.isEmpty() || !spend(source.relationshipsPartPath())) return nullptr;
    const std::optional<UTOfficePackageRelationship> relationship = source.relationshipForID(relationshipId);
    if (!relationship || relationship->targetMode() != UTOfficePackageRelationship::Internal) return nullptr;
    const QString path = UTOfficePackagePart::resolvedTarget(source.partPath(), relationship->targetPath());
    if (path.contains(QLatin1String(".."))) return nullptr;
    return m_package.partForTarget(path);
}

UTOfficePackagePart* IXWordPackageReader::relatedPartOfType(UTOfficePackagePart& source, const QString& type)
{
    if (!spend(source.relationshipsPartPath())) return nullptr;
    for (const UTOfficePackageRelationship& relationship : source.relationshipsForType(type)) {
        if (UTOfficePackagePart* part = relatedPart(source, relationship.relationshipID())) return part;
    }
    return nullptr;
}

QString IXWordPackageReader::relationshipTarget(UTOfficePackagePart& source, const QString& relationshipId)
{
    if (relationshipId.isEmpty() || !spend(source.relationshipsPartPath())) return QString();
    const std::optional<UTOfficePackageRelationship> relationship = source.relationshipForID(relationshipId);
    return relationship ? relationship->targetPath() : QString();
}
