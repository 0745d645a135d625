// Decodes arbitrary bytes as a Windows project file's object stream into its XML form and
// writes that back as a stream, which must decode again: nothing may crash, hang or allocate
// from an unchecked size, and every refusal carries its message. Seeds: fuzz/corpus/windowsproject
#include "Platform/Core/PLLog.h"
#include "WindowsProject/Codec/IXPSEConverter.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PLLog::setSink([](const QString&) {});
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PLError error;
    const PLXMLDocument document = IXPSEConverter::documentFromPSEStorage(bytes, &error);
    if (document.isNull()) {
        if (error.failureReason().isEmpty()) {
            std::fprintf(stderr, "a refusal without its message\n");
            __builtin_trap();
        }
        return 0;
    }
    const std::optional<QByteArray> stream = IXPSEConverter::pseBinaryStorage(document, &error);
    if (!stream) {
        if (error.failureReason().isEmpty()) __builtin_trap();
        return 0;
    }
    // What the codec wrote it reads (an object count of 0 reads as a container, so not that).
    if (document.rootElement().firstChildElement()) {
        PLError again;
        if (IXPSEConverter::documentFromPSEStorage(*stream, &again).isNull()) {
            std::fprintf(stderr, "the codec cannot read what it wrote: %s\n", qPrintable(again.failureReason()));
            __builtin_trap();
        }
    }
    return 0;
}
