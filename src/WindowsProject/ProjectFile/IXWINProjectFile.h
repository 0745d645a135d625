#pragma once

#include "PersistentObjects/IXBinPersistentStorageManager.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "Platform/Core/PLError.h"

#include <QByteArray>

#include <memory>

// The object graph of a Windows project file: the bytes, a container or a bare object stream,
// read into storages and objects made through the Windows import factory. Owns both managers;
// the objects live as long as it does.
class IXWINProjectFile {
public:
    // The failure reason of every refusal; the reader's own words sit underneath.
    static const QString ParseFailureReason;
    // That failure with the words underneath.
    static PLError parseError(const QString& words);

    // Bytes that begin with a container header are read as a container, and a container that
    // cannot be read fails (it is never taken for a bare stream); any other bytes are read as a
    // bare object stream. Nothing, with the error, when the bytes cannot be read.
    static std::unique_ptr<IXWINProjectFile> fromData(const QByteArray& bytes, PLError* error = nullptr);

    IXPersistentObjectManager& objectManager() { return *m_pom; }
    IXBinPersistentStorageManager& storageManager() { return *m_storageManager; }

private:
    IXWINProjectFile();

    std::unique_ptr<IXPersistentObjectManager> m_pom;
    std::unique_ptr<IXBinPersistentStorageManager> m_storageManager;
};
