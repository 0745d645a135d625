#pragma once

// Set-up shared by the fuzzers.

#include "Platform/Core/PLLog.h"
#include "Platform/System/PLResources.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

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

}  // namespace FuzzSupport
