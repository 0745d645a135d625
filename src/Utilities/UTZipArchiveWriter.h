#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipArchiveItem.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <vector>

// Writes entries as a whole zip archive: local headers and data in order, the central
// directory, and Zip64 end records when there are more entries than the classic count holds.
class QIODevice;

class UTZipArchiveWriter {
public:
    // The archive's bytes, or empty with an error when a name, the sizes or the offsets do
    // not fit the format (nothing is changed then). Brings each entry's header in line with
    // what is written and records its offset; entries without a date get entryDate when it is
    // valid.
    // progress is told the fraction written (no label) every 1,024 entries and at the end
    // (1); when it says stop, the result is empty with an error and the entries are left as
    // they were.
    static QByteArray archiveData(std::vector<UTZipArchiveItem>& items, const QDateTime& entryDate, PLError* error,
                                  const UTProgress& progress = {});
    // archiveData written to the device in blocks as it is made, so that the archive is never
    // whole in memory. False with an error when a check fails, the device takes fewer bytes
    // than given or progress says stop; the device then holds part of an archive, which the
    // caller discards (an output not committed), and the entries are as they were.
    static bool writeArchive(std::vector<UTZipArchiveItem>& items, const QDateTime& entryDate, QIODevice& device,
                             PLError* error, const UTProgress& progress = {});
};
