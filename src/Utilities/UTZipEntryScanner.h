#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTZipArchiveItem.h"

#include <QByteArray>

#include <functional>

// Reads the entries of a zip archive's bytes by scanning for local file headers, up to the
// central directory (which is not read). Entries share the bytes' buffer.
class UTZipEntryScanner {
public:
    // Gives each entry found to found(), in archive order. False with an error for archives
    // that would be misread: a data descriptor without signature and no sizes in the local
    // header, Zip64 sizes without their extra field or beyond UTZipFormat's size limit.
    static bool scan(const QByteArray& zipData, const std::function<void(UTZipArchiveItem)>& found, PLError* error);
    // The entries the end records of the central directory count, bounded by what the bytes
    // can hold (an entry in both the entries and the directory); 0 without end records. For
    // sizing a list: the scan is what tells the entries.
    static size_t countedEntries(const QByteArray& zipData);
    // Whether the bytes end as an archive does, with the end record of its central directory:
    // an archive cut short lacks it (and its last entries).
    static bool hasEndRecord(const QByteArray& zipData);
};
