/*
 * Holds a file's path with a relative path and base folder beside it, and moves them between
 * binary storage, XML and copies. A file path read from either source passes through
 * removeTagFromFilePath, which drops the catalog tag, may take a target from the catalog and turns
 * backslashes into slashes. The relative path depends on the file path: setFilePath empties it,
 * and updateRelativeFilePath has to run afterwards to make it again.
 */
#include "PersistentObjects/IXFileHandle.h"

#include "DocumentModel/IXMCStoring.h"
#include "PersistentObjects/IXBasePersistentStorage.h"
#include "Platform/XML/PLXMLElement.h"
#include "Utilities/UTStrings.h"
#include "Utilities/UTXMLAttributes.h"

const QString IXFileHandle::ClassName = QStringLiteral("IXFileHandle");

namespace {

const QString kCatalogFolderTag = QStringLiteral("$MMCDIR");

QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace

std::shared_ptr<IXPersistentObject> IXFileHandle::make()
{
    return std::shared_ptr<IXPersistentObject>(new IXFileHandle());
}

bool IXFileHandle::setFilePath(const QString& path)
{
    // The old relative path belongs to the old file, and getFilePathForWinImporting prefers it to
    // the file path, so keeping it would import the wrong file.
    m_relativePath = QLatin1String("");
    setDirty(true);
    m_filePath = path;
    return true;
}

QString IXFileHandle::fileName() const
{
    const QString name = UTStrings::lastPathComponent(m_filePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "a.tar". A name whose only dot comes first, such as ".cfg", is kept whole,
    // and fileExtention gives it no extension.
    return dot > 0 ? name.left(dot) : name;
}

QString IXFileHandle::fileExtention() const
{
    const QString name = UTStrings::lastPathComponent(m_filePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString IXFileHandle::getFilePathForWinImporting() const
{
    if (UTStrings::isMMCPath(m_filePath)) return m_filePath;
    if (!m_relativePath.isEmpty()) return withSlashes(m_relativePath);
    return m_filePath;
}

void IXFileHandle::updateRelativeFilePath(const QString& baseDir)
{
    m_baseDir = baseDir;
    // Both paths get the same separators first, so that their common folders compare equal.
    m_relativePath = m_filePath.isEmpty()
        ? QString(QLatin1String(""))
        : UTStrings::stringByGeneratingRelativePathForBasePath(withSlashes(m_filePath), withSlashes(baseDir));
    setDirty(true);
}

QString IXFileHandle::addTagToFilePath(const QString& path)
{
    return path;
}

QString IXFileHandle::removeTagFromFilePath(const QString& path)
{
    if (path.isNull()) return QLatin1String("");
    QString result = path;
    // The catalog is asked with the tag gone but the backslashes still in place. Without a catalog
    // or a target the rest of the path stays: "$MMCDIR\a\b.png" becomes "/a/b.png".
    if (result.contains(kCatalogFolderTag)) {
        result.remove(kCatalogFolderTag);
        if (IXMCStoring* catalog = IXMCStoring::sharedInstance())
            if (const std::optional<QString> target = catalog->mmcTargetForWindowsPath(result)) result = *target;
    }
    return withSlashes(result);
}

bool IXFileHandle::loadFromStorage(IXBasePersistentStorage& storage)
{
    // A missing property arrives as a null string, which removeTagFromFilePath turns into an empty
    // one.
    m_filePath
        = removeTagFromFilePath(storage.loadStringWithPropertyName(QStringLiteral("FilePath")).value_or(QString()));
    m_relativePath = storage.loadStringWithPropertyName(QStringLiteral("RelFilePath")).value_or(QString());
    m_baseDir = storage.loadStringWithPropertyName(QStringLiteral("BaseDir")).value_or(QString());
    m_fileData = storage.loadBinaryDataWithPropertyName(QStringLiteral("FileStream"));
    // An empty stream holds no file: projects whose files lie in folders beside them keep one.
    if (m_fileData && m_fileData->isEmpty()) m_fileData.reset();
    return IXPersistentObject::loadFromStorage(storage);
}

bool IXFileHandle::saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive)
{
    UTXMLAttributes::setStringValue(element, addTagToFilePath(m_filePath), "FilePath");
    UTXMLAttributes::setStringValue(element, m_relativePath, "RelFilePath");
    UTXMLAttributes::setStringValue(element, m_baseDir, "BaseDir");
    return IXPersistentObject::saveToXMLElement(element, storage, recursive);
}

bool IXFileHandle::loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage)
{
    m_filePath = removeTagFromFilePath(element.attribute("FilePath"));
    m_relativePath = element.attribute("RelFilePath");
    m_baseDir = element.attribute("BaseDir");
    return IXPersistentObject::loadFromXMLElement(element, storage);
}

void IXFileHandle::copyFieldsTo(IXPersistentObject& copy) const
{
    // The cast is unchecked: copy must be an IXFileHandle.
    auto& handle = static_cast<IXFileHandle&>(copy);
    handle.m_filePath = m_filePath;
    handle.m_relativePath = m_relativePath;
    handle.m_baseDir = m_baseDir;
}
