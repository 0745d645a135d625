#pragma once

// Set-up shared by the fuzzers.

#include "DocumentModel/IXDocumentNode.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Platform/Core/PLLog.h"
#include "Platform/System/PLResources.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace FuzzSupport {

// Reads resources (schemas, defaults) from the source tree: $IX_SOURCE_DIR, or the tree this
// file was built from.
inline void useSourceResources()
{
    const QByteArray source = qgetenv("IX_SOURCE_DIR");
    const QString tree = source.isEmpty() ? QStringLiteral(IX_SOURCE_DIR)
                                          : QString::fromUtf8(source);
    PLResources::setDirectory(tree + QStringLiteral("/resources"));
}

// The offscreen application a fuzzer that lays out or draws needs, with the logs silenced
// and the resources of the source tree.
inline void startOffscreenApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PLLog::setSink([](const QString&) {});
    static QGuiApplication application(*argc, *argv);
    useSourceResources();
}

// Imports bytes as a presentation, its media saved nowhere: a refusal or a failed import
// must carry its reason.
inline void importPresentation(const QByteArray& bytes)
{
    PLError error;
    const auto importer = IXPPTDocumentImporter::fromData(bytes, &error);
    if (!importer) {
        if (error.failureReason().isEmpty()) {
            std::fprintf(stderr, "a refusal without its reason\n");
            __builtin_trap();
        }
        return;
    }
    importer->setDocumentsFolder(QStringLiteral("/dev/null/documents"));
    const std::shared_ptr<IXDocumentNode> document = importer->getMacDocumentNode(&error);
    if (!document && error.failureReason().isEmpty()) {
        std::fprintf(stderr, "an import failed without its reason\n");
        __builtin_trap();
    }
}

}  // namespace FuzzSupport
