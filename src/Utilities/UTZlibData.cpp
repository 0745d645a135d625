/*
 * Inflates one zlib stream into memory and accepts it only if it yields exactly the declared
 * number of bytes. The declared size is first held against a fixed maximum and against what
 * deflate could make of the input. The loop then feeds the stream, growing the output as it fills,
 * until the stream ends, the output limit is reached or a check fails. Failures leave through the
 * local fail(), and InflateStream releases zlib's state on the way out.
 */
#include "Utilities/UTZlibData.h"

#include "Utilities/UTErrors.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Deflate cannot expand more than about 1032:1 (one 258-byte match in two bits).
constexpr qint64 kMaximumInflateRatio = 1032;
// Headroom for tiny inputs: 10 compressed bytes may declare up to 10 * 1032 + 1024 = 11,344 bytes.
constexpr qint64 kInflateSlack = 1024;
// The first output block; it doubles from there up to the declared size.
constexpr qint64 kInitialOutput = 64 * 1024;

std::nullopt_t fail(PLError* error, const QString& reason)
{
    PLSetError(error, UTErrors::errorWithFailureReason(reason));
    return std::nullopt;
}

// Ends the stream however inflating leaves.
struct InflateStream {
    // Zeroed because inflateInit reads the allocator and input fields; null allocators select
    // zlib's own.
    z_stream stream {};
    // Set once inflateInit has succeeded, so inflateEnd is not called on a stream that was never
    // set up.
    bool ready = false;
    ~InflateStream()
    {
        if (ready) inflateEnd(&stream);
    }
};

}  // namespace

std::optional<QByteArray> UTZlibData::inflate(QByteArrayView compressed, qint64 expectedSize, PLError* error)
{
    if (expectedSize < 0 || expectedSize > MaximumInflatedSize)
        return fail(error,
                    QStringLiteral("The compressed data declares %1 bytes, more than can be read.").arg(expectedSize));
    if (expectedSize > qint64(compressed.size()) * kMaximumInflateRatio + kInflateSlack)
        return fail(error,
                    QStringLiteral("The compressed data declares %1 bytes, more than %2 bytes can hold.")
                        .arg(expectedSize)
                        .arg(compressed.size()));
    InflateStream holder;
    z_stream& stream = holder.stream;
    if (const int result = inflateInit(&stream); result != Z_OK)
        return fail(error, QStringLiteral("zlib error %1").arg(result));
    holder.ready = true;

    // One byte beyond the declared size is room enough to see that the data runs past it.
    const qint64 limit = expectedSize + 1;
    QByteArray output;
    output.resize(qsizetype(std::min(limit, kInitialOutput)));
    qint64 produced = 0;
    qint64 consumed = 0;
    int result = Z_OK;
    while (true) {
        // A full buffer that has reached the limit ends the loop, and the size check below reports
        // the excess. The ratio is tested just before growing: at 16 MiB at least 131,072 input
        // bytes must have been used.
        if (produced == output.size()) {
            if (produced >= limit) break;
            if (produced >= UTZlibData::RatioCheckedAfter && produced > consumed * UTZlibData::MaximumRatio)
                return fail(error,
                            QStringLiteral("The compressed data expands more than %1 times (%2 bytes from %3), "
                                           "far beyond any real content; it is not read further.")
                                .arg(UTZlibData::MaximumRatio)
                                .arg(produced)
                                .arg(consumed));
            output.resize(qsizetype(std::min(limit, qint64(output.size()) * 2)));
        }
        const qint64 inputLeft = qint64(compressed.size()) - consumed;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
        stream.avail_in = uInt(std::min<qint64>(inputLeft, std::numeric_limits<uInt>::max()));
        // Derived anew each turn, since growing the output can move its memory.
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
        stream.avail_out = uInt(std::min<qint64>(output.size() - produced, std::numeric_limits<uInt>::max()));
        const uInt inBefore = stream.avail_in;
        const uInt outBefore = stream.avail_out;
        result = ::inflate(&stream, Z_NO_FLUSH);
        consumed += inBefore - stream.avail_in;
        produced += outBefore - stream.avail_out;
        if (result == Z_STREAM_END) break;
        // Z_BUF_ERROR means that no progress was possible. With all input used the stream is cut
        // short; otherwise the loop goes on.
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && consumed == qint64(compressed.size()))
            return fail(error, QStringLiteral("The compressed data ends early."));
        if (result != Z_OK && result != Z_BUF_ERROR)
            return fail(error,
                        stream.msg
                            ? QStringLiteral("The compressed data is damaged (%1).").arg(QString::fromUtf8(stream.msg))
                            : QStringLiteral("zlib error %1").arg(result));
    }
    if (produced > expectedSize)
        return fail(error,
                    QStringLiteral("The compressed data holds more than the declared %1 bytes.").arg(expectedSize));
    if (produced < expectedSize)
        return fail(error,
                    QStringLiteral("The compressed data holds %1 bytes instead of the declared %2.")
                        .arg(produced)
                        .arg(expectedSize));
    output.truncate(qsizetype(produced));
    return output;
}
