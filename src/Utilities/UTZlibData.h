#pragma once

#include "Platform/Core/PLError.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Data in the zlib form (RFC 1950: a header, deflated bytes and an Adler-32 check), as the
// Windows edition's project files hold their payload. Inflating treats the bytes as hostile.
class UTZlibData {
public:
    // Far above any real payload; a larger declared size is refused before inflating.
    static constexpr qint64 MaximumInflatedSize = qint64(1) << 30;
    // Real payloads (texts, ids, pictures already compressed) shrink a few times at most. Once
    // RatioCheckedAfter bytes are out, data that expanded more than MaximumRatio times is
    // refused as it inflates, so that a small file of zeros declaring a large payload costs
    // neither the memory nor the time of its declared size.
    static constexpr qint64 RatioCheckedAfter = qint64(16) << 20;
    static constexpr qint64 MaximumRatio = 128;

    // The inflated bytes, which must be exactly expectedSize long. Nothing is allocated from
    // the declared size: the output grows as it is inflated and inflating stops one byte past
    // it. A size above MaximumInflatedSize (or beyond what deflate could expand the input to),
    // data expanding beyond MaximumRatio, damaged data and a size mismatch give nothing and an
    // error naming the problem.
    static std::optional<QByteArray> inflate(QByteArrayView compressed, qint64 expectedSize, PLError* error = nullptr);
};
