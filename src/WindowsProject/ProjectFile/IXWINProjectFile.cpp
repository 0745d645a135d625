/*
 * Turns the bytes of a Windows project file into an object graph. A container is opened first and
 * its data section taken out; other bytes are used as the stream directly. Either way the stream
 * goes to the storage manager, and a refusal at any stage returns null with the reader's words
 * under one common failure reason.
 */
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include "Utilities/UTErrors.h"
#include "WindowsProject/ProjectFile/IXWINRepository.h"

const QString IXWINProjectFile::ParseFailureReason = QStringLiteral("failed to parse Windows document file");

namespace {

std::nullptr_t fail(PLError* error, const QString& underlying)
{
    PLSetError(error, IXWINProjectFile::parseError(underlying));
    return nullptr;
}

}  // namespace

PLError IXWINProjectFile::parseError(const QString& words)
{
    PLError failure = UTErrors::errorWithFailureReason(ParseFailureReason);
    QVariantMap info = failure.userInfo();
    info.insert(PLError::UnderlyingErrorKey, words);
    return PLError(failure.domain(), failure.code(), info);
}

// The storage manager is given a plain pointer to the object manager, which must therefore be
// declared first: it is then built before it and destroyed after it.
IXWINProjectFile::IXWINProjectFile()
    : m_pom(std::make_unique<IXPersistentObjectManager>(IXPersistentObjectManager::winDocumentImportFactory()))
    , m_storageManager(std::make_unique<IXBinPersistentStorageManager>(m_pom.get()))
{
}

std::unique_ptr<IXWINProjectFile> IXWINProjectFile::fromData(const QByteArray& bytes, PLError* error)
{
    QByteArray stream;
    if (IXWINRepository::hasContainerHeader(bytes)) {
        IXWINRepository repository;
        QString reason;
        if (!repository.load(bytes, &reason)) return fail(error, reason);
        std::optional<QByteArray> section = repository.takeSectionForName("IdeafluxData");
        if (!section) return fail(error, QStringLiteral("The file holds no section \u201cIdeafluxData\u201d."));
        stream = std::move(*section);
    } else {
        stream = bytes;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<IXWINProjectFile> file(new IXWINProjectFile());
    if (!file->m_storageManager->loadObjectStream(stream, false))
        return fail(error, file->m_storageManager->failureReason());
    return file;
}
