#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTZipArchiveItem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Raw deflate and inflate of single entries (zlib, default level). Each thread keeps one
// stream of each kind and resets it between entries, so any thread may call at any time.
class UTZipCodec {
public:
    // An entry's bytes deflated, with what its header records of them.
    struct Deflated {
        QByteArray bytes;
        uint32_t crc = 0;
        uint32_t size = 0;
    };
    // The bytes deflated, or nothing with an error naming the entry (too large for the
    // format, or zlib's failure).
    static std::optional<Deflated> deflated(const QByteArray& data, const QString& name, PLError* error);

    // Called while an entry is inflated in steps: the first `ready` bytes of `bytes` (already
    // as long as the whole entry, and never moved) are final; the rest is being written.
    // Returning false stops inflating: the entry then fails with an error.
    using InflateProgress = std::function<bool(const QByteArray& bytes, qsizetype ready)>;
    // The uncompressed bytes of a stored or deflated file entry, checked against its size,
    // the format's bounds and its CRC-32: damaged bytes give an error, never wrong bytes.
    static std::optional<QByteArray> inflated(const UTZipArchiveItem& item, PLError* error,
                                              const InflateProgress& progress = {});
};
