/*
 * Reads, sets and loads the file handle that a template object owns, with a null pointer standing
 * for no file.
 */
#include "HTMLExport/IXTemplateFiles.h"

#include "PersistentObjects/IXPersistentObjectManager.h"

QString IXTemplateFiles::path(const std::shared_ptr<IXFileHandle>& handle)
{
    return handle ? handle->filePath() : QString(QLatin1String(""));
}

void IXTemplateFiles::setPath(std::shared_ptr<IXFileHandle>& handle, IXPersistentObject& holder, const QString& path)
{
    // A new handle needs the holder's object manager; without one the path is not stored. An
    // existing handle is reused, even for an empty path.
    if (!handle && holder.pom()) {
        handle = std::dynamic_pointer_cast<IXFileHandle>(
            holder.pom()->createObjectWithStorageLabel(QStringLiteral("CFileHandle"), QString()));
        if (handle) handle->setOwner(holder.shared_from_this());
    }
    if (handle) handle->setFilePath(path);
}

std::shared_ptr<IXFileHandle> IXTemplateFiles::load(const PLXMLElement& element, IXXMLObjectStorage& storage,
                                                    QByteArrayView attribute, IXPersistentObject& holder)
{
    return loadChild<IXFileHandle>(element, storage, attribute, holder);
}
