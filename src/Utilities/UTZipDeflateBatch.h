#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipCodec.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Deflates many entries at once, spread over threads when there is enough to deflate. Entries
// are deflated apart from each other, so the bytes do not depend on which thread takes which.
class UTZipDeflateBatch {
public:
    using Entries = std::vector<std::pair<QString, QByteArray>>;
    // Each entry's bytes deflated, in the entries' order; nothing with an error when one
    // cannot be deflated (the first such in order) or when progress said stop. progress is
    // told the fraction of the input deflated (no label), on the calling thread, about every
    // 0.1 s and between entries.
    // Each entry's bytes are let go (left empty) once deflated: where the batch holds the only
    // reference, the input shrinks as the output grows.
    static std::optional<std::vector<UTZipCodec::Deflated>> deflated(Entries& entries, PLError* error,
                                                                     const UTProgress& progress = {});
};
