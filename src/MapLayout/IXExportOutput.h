#pragma once

#include "MapLayout/IXBuiltFolder.h"
#include "Platform/Text/PLRTFDArchive.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <memory>
#include <optional>

// What an exporter made, for its caller to write: one of a file's bytes, a file written as it
// was made (its temporary copy, committed over the target by the caller), the reason that file
// could not be opened, an RTFD folder, a folder built beside the target, or the target itself
// already written by the exporter. Nothing when the export failed.
struct IXExportOutput {
    std::optional<QByteArray> bytes;
    std::unique_ptr<QSaveFile> file;
    QString unwritable;
    std::optional<PLRTFDArchive> folder;
    std::unique_ptr<IXBuiltFolder> builtFolder;
    bool writtenInPlace = false;

    bool isMade() const { return bytes || file || !unwritable.isEmpty() || folder || builtFolder || writtenInPlace; }
};
