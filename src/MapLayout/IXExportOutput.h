#pragma once

#include "MapLayout/IXBuiltFolder.h"
#include "Platform/System/PLOutput.h"
#include "Platform/Text/PLRTFDArchive.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// What an exporter made, for its caller to write: one of a file's bytes, a file written as it
// was made (its output, committed by the caller, which carries the error when the file could
// not be started), an RTFD folder, a folder built beside the target, or the target itself
// already written by the exporter. Nothing when the export failed.
struct IXExportOutput {
    std::optional<QByteArray> bytes;
    std::unique_ptr<PLOutput> file;
    std::optional<PLRTFDArchive> folder;
    std::unique_ptr<IXBuiltFolder> builtFolder;
    bool writtenInPlace = false;

    bool isMade() const { return bytes || file || folder || builtFolder || writtenInPlace; }
};
