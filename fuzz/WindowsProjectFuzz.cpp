// Reads arbitrary bytes as a Windows project file (container or bare object stream), loads
// every property of every storage in every type, then imports the file as a native document:
// nothing may crash, hang or allocate from an unchecked size, and a refusal always carries its
// reason. Seeds: fuzz/corpus/windowsproject (written by "WindowsProjectBench --write-corpus";
// map.ixp is the import tests' fixture).
#include "DocumentModel/IXDocumentNode.h"
#include "MapLayout/IXStartupServices.h"
#include "PersistentObjects/IXBinPersistentStorage.h"
#include "Platform/Core/PLLog.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include "FuzzSupport.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// The names the seeds use, and one no storage has.
const QString kNames[]
    = {QStringLiteral("Owner"),    QStringLiteral("NodeList"), QStringLiteral("Title"),    QStringLiteral("Level"),
       QStringLiteral("X"),        QStringLiteral("Shown"),    QStringLiteral("Zoom"),     QStringLiteral("Time"),
       QStringLiteral("ViewRect"), QStringLiteral("Note"),     QStringLiteral("FilePath"), QStringLiteral("FileStream"),
       QStringLiteral("Missing")};

void loadEverything(IXBasePersistentStorage& storage)
{
    for (const QString& name : kNames) {
        qint32 l = 0;
        float f = 0;
        double d = 0;
        bool b = false;
        qint64 q = 0;
        quint8 c = 0;
        IXWinRect rect;
        IXWinGuid guid;
        storage.loadLong(l, name);
        storage.loadFloat(f, name);
        storage.loadDouble(d, name);
        storage.loadBOOL(b, name);
        storage.loadInt64(q, name);
        storage.loadUnsignedChar(c, name);
        storage.loadWinRect(rect, name);
        storage.loadWinGuid(guid, name);
        storage.loadStringWithPropertyName(name);
        storage.loadBinaryDataWithPropertyName(name);
        storage.loadWinComVariantWithPropertyName(name);
        storage.loadObjectRefWithPropertyName(name);
        storage.loadArrayAsBinaryWithPropertyName(name);
        storage.loadDictionaryAsBinaryWithPropertyName(name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PLLog::setSink([](const QString&) {});
    static QGuiApplication application(*argc, *argv);
    FuzzSupport::useSourceResources();
    IXStartupServices::install();
    IXWINDocumentImporter::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PLError error;
    const auto file = IXWINProjectFile::fromData(bytes, &error);
    if (!file) {
        if (error.failureReason().isEmpty()
            || error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty()) {
            std::fprintf(stderr, "a refusal without its reason\n");
            __builtin_trap();
        }
        return 0;
    }
    IXBinPersistentStorageManager& storages = file->storageManager();
    for (const QString& id : storages.getContainedObjects())
        if (const auto storage = storages.getStorageForId(id)) loadEverything(*storage);

    // The import, without a file path: nothing is written.
    PLError importError;
    const auto importer = IXWINDocumentImporter::importerWithWindowsDocumentData(bytes, &importError);
    if (!importer) {
        if (importError.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty()) {
            std::fprintf(stderr, "an import refused without its reason\n");
            __builtin_trap();
        }
        return 0;
    }
    const std::shared_ptr<IXDocumentNode> document = importer->getMacDocumentNode(&importError);
    if (!document && importError.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty()) {
        std::fprintf(stderr, "an import failed without its reason\n");
        __builtin_trap();
    }
    return 0;
}
