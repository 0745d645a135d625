#include "Utilities/UTZipCodec.h"

#include "Platform/Core/PLWorkers.h"
#include "Utilities/UTZipFormat.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <vector>

namespace {

// Deflate cannot expand more than about 1032:1 (one 258-byte match in two bits).
constexpr quint64 kMaximumInflateRatio = 1032;
constexpr quint64 kInflateSlack = 1024;

// One deflate and one inflate stream per thread, reset between entries: setting a deflate
// stream up allocates and clears about 400 KB, which costs more than deflating a small part.
// A stream that failed is ended and set up afresh next time.
template <int (*Reset)(z_streamp), int (*End)(z_streamp)>
class CachedStream {
public:
    CachedStream() = default;
    CachedStream(const CachedStream&) = delete;
    CachedStream& operator=(const CachedStream&) = delete;
    ~CachedStream() { discard(); }

    // The stream ready for a new entry, or null with zlib's result in *result.
    template <typename Init>
    z_stream* acquire(Init init, int* result)
    {
        if (m_ready) {
            *result = Reset(&m_stream);
            if (*result == Z_OK) return &m_stream;
            discard();
        }
        m_stream = z_stream{};
        *result = init(&m_stream);
        m_ready = *result == Z_OK;
        return m_ready ? &m_stream : nullptr;
    }

    void discard()
    {
        if (m_ready) End(&m_stream);
        m_ready = false;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

int deflateEndFunction(z_streamp stream) { return deflateEnd(stream); }
int inflateEndFunction(z_streamp stream) { return inflateEnd(stream); }
int deflateResetFunction(z_streamp stream) { return deflateReset(stream); }
int inflateResetFunction(z_streamp stream) { return inflateReset(stream); }

thread_local CachedStream<deflateResetFunction, deflateEndFunction> tDeflateStream;
thread_local CachedStream<inflateResetFunction, inflateEndFunction> tInflateStream;

// Damaged bytes are an error of their entry, never handed on as if they were the part.
bool hasExpectedCrc(const UTZipArchiveItem& item, const QByteArray& bytes, PLError* error)
{
    if (UTZipFormat::crcOf(bytes.constData(), bytes.size()) == item.fileHeader()->DataDescriptor.CRC32) return true;
    return UTZipFormat::fail(error,
                             QStringLiteral("Zip entry '%1' is damaged: its checksum does not match.").arg(item.name()));
}

int initialiseDeflate(z_streamp fresh)
{
    return deflateInit2(fresh, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
}

// Entries from this size on are deflated in pieces on several threads: a save's few large
// entries (a package's content types list, say) otherwise keep one thread busy long after
// the others are done. Each piece is deflated with the window of input before it as its
// dictionary and ends on a sync flush (a byte boundary, no final block), the last one
// finishing the stream, so the pieces joined are one stream that any inflater reads.
constexpr qsizetype kDeflatedInPiecesFrom = qsizetype(4) << 20;
constexpr qsizetype kDeflatePiece = qsizetype(1) << 20;
constexpr qsizetype kDeflateWindow = qsizetype(1) << MAX_WBITS;

// One piece of an entry deflated as above, with the CRC-32 of its input.
struct DeflatedPiece {
    QByteArray bytes;
    uLong crc = 0;
    int result = Z_OK;
};

DeflatedPiece deflatedPiece(const QByteArray& data, qsizetype from, qsizetype length)
{
    DeflatedPiece piece;
    z_stream* stream = tDeflateStream.acquire(initialiseDeflate, &piece.result);
    if (!stream) return piece;
    const bool last = from + length == data.size();
    const auto* input = reinterpret_cast<const Bytef*>(data.constData());
    if (from > 0) {
        const qsizetype window = std::min(from, kDeflateWindow);
        piece.result = deflateSetDictionary(stream, input + from - window, uInt(window));
        if (piece.result != Z_OK) {
            tDeflateStream.discard();
            return piece;
        }
    }
    // The bound of a whole stream, and room for the flush's empty stored block.
    const uLong bound = deflateBound(stream, uLong(length)) + 16;
    piece.bytes = QByteArray(qsizetype(bound), Qt::Uninitialized);
    stream->next_in = const_cast<Bytef*>(input + from);
    stream->avail_in = uInt(length);
    stream->next_out = reinterpret_cast<Bytef*>(piece.bytes.data());
    stream->avail_out = uInt(bound);
    piece.result = deflate(stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? piece.result == Z_STREAM_END : piece.result == Z_OK && stream->avail_in == 0 && stream->avail_out > 0;
    if (!done) {
        if (piece.result == Z_OK || piece.result == Z_STREAM_END) piece.result = Z_BUF_ERROR;
        tDeflateStream.discard();
        return piece;
    }
    piece.result = Z_OK;
    piece.bytes.resize(qsizetype(stream->total_out));
    piece.crc = crc32(crc32(0, Z_NULL, 0), input + from, uInt(length));
    return piece;
}

// A large entry deflated in pieces on up to as many threads as there are cores; nothing with
// zlib's result when a piece cannot be deflated. A thread's failure to allocate is thrown
// again here.
std::optional<UTZipCodec::Deflated> deflatedInPieces(const QByteArray& data, int* result)
{
    const size_t count = size_t((data.size() + kDeflatePiece - 1) / kDeflatePiece);
    std::vector<DeflatedPiece> pieces(count);
    std::vector<std::exception_ptr> failures(count);
    std::atomic<bool> stop {false};
    PLWorkers::run(count, PLWorkers::threadsFor(count), stop, [&](size_t i, bool) {
        const qsizetype from = qsizetype(i) * kDeflatePiece;
        try {
            pieces[i] = deflatedPiece(data, from, std::min(kDeflatePiece, data.size() - from));
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    qsizetype total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (failures[i]) std::rethrow_exception(failures[i]);
        if (pieces[i].result != Z_OK) {
            *result = pieces[i].result;
            return std::nullopt;
        }
        total += pieces[i].bytes.size();
    }
    UTZipCodec::Deflated deflated;
    deflated.bytes.reserve(total);
    uLong crc = crc32(0, Z_NULL, 0);
    for (size_t i = 0; i < count; ++i) {
        deflated.bytes += pieces[i].bytes;
        const qsizetype from = qsizetype(i) * kDeflatePiece;
        crc = crc32_combine(crc, pieces[i].crc, z_off_t(std::min(kDeflatePiece, data.size() - from)));
        pieces[i].bytes = QByteArray();
    }
    deflated.crc = uint32_t(crc);
    deflated.size = uint32_t(data.size());
    return deflated;
}

}  // namespace

std::optional<UTZipCodec::Deflated> UTZipCodec::deflated(const QByteArray& data, const QString& name, PLError* error)
{
    if (quint64(data.size()) > quint64(UTZipFormat::MaximumOffset)) {
        UTZipFormat::fail(error, QStringLiteral("Zip entry '%1' is too large for the zip format.").arg(name));
        return std::nullopt;
    }
    int result = Z_OK;
    if (data.size() >= kDeflatedInPiecesFrom) {
        std::optional<Deflated> pieces = deflatedInPieces(data, &result);
        if (!pieces) UTZipFormat::fail(error, UTZipFormat::zlibErrorText(result));
        return pieces;
    }
    z_stream* stream = tDeflateStream.acquire(initialiseDeflate, &result);
    if (!stream) {
        UTZipFormat::fail(error, UTZipFormat::zlibErrorText(result));
        return std::nullopt;
    }
    const uLong bound = std::min<uLong>(deflateBound(stream, uLong(data.size())), std::numeric_limits<uInt>::max());
    QByteArray output(qsizetype(bound), Qt::Uninitialized);
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream->avail_in = uInt(data.size());
    stream->next_out = reinterpret_cast<Bytef*>(output.data());
    stream->avail_out = uInt(bound);
    result = deflate(stream, Z_FINISH);
    const uLong produced = stream->total_out;
    if (result != Z_STREAM_END) {
        tDeflateStream.discard();
        UTZipFormat::fail(error, UTZipFormat::zlibErrorText(result));
        return std::nullopt;
    }
    output.resize(qsizetype(produced));
    output.squeeze();
    return Deflated {std::move(output), UTZipFormat::crcOf(data.constData(), data.size()), uint32_t(data.size())};
}

std::optional<QByteArray> UTZipCodec::inflated(const UTZipArchiveItem& item, PLError* error,
                                               const InflateProgress& progress)
{
    const auto failed = [error](const QString& reason) {
        UTZipFormat::fail(error, reason);
        return std::nullopt;
    };
    const SZipFileHeader& header = *item.fileHeader();
    if (header.GeneralBitFlag & SZipFileHeader::FlagEncrypted)
        return failed(QStringLiteral("Zip entry '%1' is encrypted, which is not supported.").arg(item.name()));
    const QByteArray& stored = item.data();
    if (header.CompressionMethod == SZipFileHeader::MethodStored) {
        if (!hasExpectedCrc(item, stored, error)) return std::nullopt;
        // A copy, so that callers get terminated bytes that do not pin the whole archive.
        return QByteArray(stored.constData(), stored.size());
    }
    if (header.CompressionMethod != SZipFileHeader::MethodDeflated)
        return failed(QStringLiteral("Unknown compression method %1").arg(header.CompressionMethod));

    const quint64 size = header.DataDescriptor.UncompressedSize;
    if (size > quint64(UTZipFormat::MaximumUncompressedSize)
        || size > quint64(stored.size()) * kMaximumInflateRatio + kInflateSlack)
        return failed(
            QStringLiteral("Zip entry '%1' declares an implausible size of %2 bytes.").arg(item.name()).arg(size));
    int result = Z_OK;
    z_stream* stream = tInflateStream.acquire([](z_streamp fresh) { return inflateInit2(fresh, -MAX_WBITS); }, &result);
    if (!stream) return failed(UTZipFormat::zlibErrorText(result));
    QByteArray output(qsizetype(size), Qt::Uninitialized);
    Bytef empty = 0;
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.constData()));
    stream->avail_in = uInt(stored.size());
    stream->next_out = size > 0 ? reinterpret_cast<Bytef*>(output.data()) : &empty;
    if (!progress) {
        stream->avail_out = uInt(size);
        result = inflate(stream, Z_FINISH);
    } else {
        // Window by window, each told once written; the last window finishes the stream, so
        // that every outcome (and its error) is that of the single step above.
        constexpr quint64 Window = 256 * 1024;
        for (quint64 remaining = size;;) {
            const bool last = remaining <= Window;
            const uInt window = uInt(last ? remaining : Window);
            stream->avail_out = window;
            result = inflate(stream, last ? Z_FINISH : Z_NO_FLUSH);
            remaining -= window - stream->avail_out;
            if (result != Z_OK) break;
            if (!progress(output, qsizetype(stream->total_out))) {
                tInflateStream.discard();
                return failed(QStringLiteral("Inflating zip entry '%1' was stopped.").arg(item.name()));
            }
        }
    }
    const uLong produced = stream->total_out;
    if (result != Z_STREAM_END) {
        tInflateStream.discard();
        return failed(UTZipFormat::zlibErrorText(result));
    }
    // A stream that ends short of its declared size is as damaged as one that runs past it.
    if (produced != size) return failed(UTZipFormat::zlibErrorText(Z_DATA_ERROR));
    if (!hasExpectedCrc(item, output, error)) return std::nullopt;
    return output;
}
