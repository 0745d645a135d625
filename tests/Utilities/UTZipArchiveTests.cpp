/*
 * Checks zip archives from building and look-up to writing, reading back and unpacking, along with
 * progress reports, stops and errors. The input comes from the archive class itself, from the zip
 * tool, and from local headers laid out byte by byte by the helpers below, whose flags, sizes and
 * checksums can be made to disagree with the data. Those raw archives have no central directory,
 * so they are read from their local headers alone. Written archives are compared byte for byte
 * with a reference, read back, or handed to unzip as an independent judge, so the tests need
 * /usr/bin/zip and /usr/bin/unzip.
 */
#include "Platform/Core/PLLog.h"
#include "TestSupport/FullDevice.h"
#include "TestSupport/TestPatience.h"
#include "Utilities/UTZipArchive.h"
#include "Utilities/UTZipEntryScanner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string_view>
#include <regex.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

namespace {

// Collects what the archive logs while it is alive.
class LogCapture {
public:
    // The sink writes to lines through this, so the object must stay where it is. Members are
    // built in the order of their declaration, so lines exists before the sink is set; moving it
    // below m_previous would break that.
    LogCapture() : m_previous(PLLog::setSink([this](const QString& line) { lines << line; })) {}
    // Puts back the sink found at construction. Captures that overlap must therefore end in the
    // reverse order of their start, as nested scopes do.
    ~LogCapture() { PLLog::setSink(m_previous); }
    QStringList lines;

private:
    PLLog::Sink m_previous;
};

struct ProcessResult {
    // A program that did not start, ran out of time or crashed leaves -1 here, so a test for exit
    // code 0 fails in those cases too.
    int exitCode = -1;
    QByteArray output;
};

ProcessResult run(const QString& program, const QStringList& arguments, const QString& directory = QString())
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!directory.isEmpty()) process.setWorkingDirectory(directory);
    // UTF-8 names are matched only in a UTF-8 locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    // Error output joins the normal output, so that a failing expectation can print the tool's own
    // message. Where the output is compared with an entry's bytes, a warning from the tool would
    // thus make the comparison fail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForFinished(TestPatience::Milliseconds)) return {};
    // After a crash the exit code means nothing, so it is replaced by -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

// What the zip tool writes to a pipe: it cannot seek back, so it writes data descriptors.
QByteArray zipThroughPipe(const QString& directory, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral("/usr/bin/zip"), arguments);
    if (!process.waitForStarted(TestPatience::Milliseconds)) return QByteArray();
    // The input goes in only once the process runs. Closing the channel afterwards gives the tool
    // its end of file; without it, a zip that reads standard input would wait until the time
    // limit. Only standard output is returned, as that is the archive, and an empty result stands
    // for failure.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(TestPatience::Milliseconds)) return QByteArray();
    return process.readAllStandardOutput();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is closed, and so flushed, when the function returns, which is before a test starts
    // a tool on it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one, so a test for an
    // empty file has to check that it exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the bare deflate stream that a zip entry holds. The negative window bits leave out zlib's
// own header and trailer, which a reader of entries would take for damage.
QByteArray rawDeflate(const QByteArray& input)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the stream can take, so the single call with Z_FINISH
    // below has room to end it. The buffer is cut to the bytes really written afterwards.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

// Gives the checksum as zip headers record it: zlib's CRC-32 started from 0.
uint32_t crcOf(const QByteArray& bytes)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Zip fields are little-endian whatever the machine, so the helpers for 2, 4 and 8 bytes convert
// explicitly instead of copying the value's memory.
void appendU16(QByteArray& out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray& out, uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A local file header with its name, extra field and data, as a hostile or foreign writer
// might lay it out; sizes default to the data's.
struct RawEntry {
    QByteArray name{};
    QByteArray data{};
    // 0 means stored and 8 deflated. The field only labels the data and compresses nothing: a
    // deflated entry needs data that went through rawDeflate, and its uncompressedSize and crc
    // have to be given, since the defaults describe the bytes as they stand.
    uint16_t method = 0;
    uint16_t flags = 0;
    std::optional<uint32_t> compressedSize{};
    std::optional<uint32_t> uncompressedSize{};
    QByteArray extra{};
    // The checksum of the uncompressed bytes; by default that of the data as stored.
    std::optional<uint32_t> crc{};

    // Lays out the fixed 30 bytes of a local header, then name, extra field and data. The rows
    // with cut-off archives count on this length: 26 bytes are less than a header, and 32 bytes
    // are a header with two bytes of the name.
    QByteArray bytes() const
    {
        QByteArray out("PK\x03\x04", 4);
        appendU16(out, 20);
        appendU16(out, flags);
        appendU16(out, method);
        // Time and date in DOS form. 0x6000 is 12:00:00, and 0x5a21 splits into year 45 after
        // 1980, month 1 and day 1, so raw entries are dated 1 January 2025. Tests use the date to
        // see whether an entry kept it.
        appendU16(out, 0x6000);
        appendU16(out, 0x5a21);
        appendU32(out, crc.value_or(crcOf(data)));
        appendU32(out, compressedSize.value_or(uint32_t(data.size())));
        appendU32(out, uncompressedSize.value_or(uint32_t(data.size())));
        appendU16(out, uint16_t(name.size()));
        appendU16(out, uint16_t(extra.size()));
        return out + name + extra + data;
    }
};

void appendU64(QByteArray& out, uint64_t value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// The descriptor behind an entry's stored bytes, for its uncompressed bytes plain.
QByteArray dataDescriptor(const QByteArray& stored, const QByteArray& plain, std::optional<uint32_t> uncompressedSize = {})
{
    // Signature, checksum, compressed size and uncompressed size make 16 bytes. Callers cut the
    // first 4 with mid(4) to get the form without signature, and set uncompressedSize to plant a
    // value that does not fit the data.
    QByteArray out("PK\x07\x08", 4);
    appendU32(out, crcOf(plain));
    appendU32(out, uint32_t(stored.size()));
    appendU32(out, uncompressedSize.value_or(uint32_t(plain.size())));
    return out;
}

// The same with 8-byte sizes, as written behind entries with a Zip64 extra field.
QByteArray zip64DataDescriptor(const QByteArray& stored, const QByteArray& plain)
{
    // The wider sizes make this descriptor 24 bytes long instead of 16, so a reader that takes it
    // for the classic form would look for the next entry at the wrong place.
    QByteArray out("PK\x07\x08", 4);
    appendU32(out, crcOf(plain));
    appendU64(out, uint64_t(stored.size()));
    appendU64(out, uint64_t(plain.size()));
    return out;
}

// A Zip64 extra field with both sizes, uncompressed first.
QByteArray zip64Extra(uint64_t uncompressed, uint64_t compressed)
{
    // The four bytes are the field's id 1 and its length 16, both little-endian. A caller that
    // needs only the uncompressed size takes the 8 bytes after them and writes a length of 8
    // instead.
    QByteArray out = QByteArray::fromHex("01001000");
    appendU64(out, uncompressed);
    appendU64(out, compressed);
    return out;
}

// Markup-like text with a little noise, so that it compresses the way document parts do.
QByteArray sampleText(int seed, int size)
{
    static const char* const words[] = {"branch", "title", "style", "node", "picture", "layout", "comment", "date"};
    QByteArray out;
    // The text depends only on seed and size, so tests call this again for the expected bytes
    // instead of keeping them. Unsigned arithmetic wraps around, which the generator relies on.
    uint32_t state = uint32_t(seed) * 2654435761u + 1;
    while (out.size() < size) {
        state = state * 1103515245u + 12345u;
        // The word is picked from higher bits of the state, as the lowest bits of such a generator
        // repeat after a few steps.
        out += "<" + QByteArray(words[(state >> 16) % 8]) + " id=\"" + QByteArray::number(state % 100000) + "\"/>\n";
    }
    // The last tag overshoots the size and is cut off, so the length is exact although the text
    // may end inside a tag.
    out.truncate(size);
    return out;
}

// Gives the names in archive order, folders included, so comparing the lists checks order,
// spelling and missing or doubled entries at once.
QStringList names(const UTZipArchive& archive)
{
    QStringList result;
    for (const UTZipArchiveItem& item : archive.items()) result << item.name();
    return result;
}

// The archive's errors checked here share one domain and code, so the reason is what tells them
// apart.
void expectZipError(const PLError& error, const QString& reason)
{
    EXPECT_EQ(error.domain(), QStringLiteral("Ideaflux"));
    EXPECT_EQ(error.code(), 1);
    EXPECT_EQ(error.failureReason(), reason);
}

const QString kUnzip = QStringLiteral("/usr/bin/unzip");
const QString kZip = QStringLiteral("/usr/bin/zip");

} // namespace

// Builds an archive part by part and checks it in three ways: read back from bytes, extracted by
// unzip, and read again from a file. The expected names are the same for each reading, since
// folder entries must survive the trip as well as files.
TEST(UTZipArchive, WrittenArchivesReadBackAndPassOtherReaders)
{
    // The parts stand for different risks: text that compresses, bytes with zeros and invalid
    // UTF-8, an empty part, and a name outside ASCII. The binary part gives its length of 18,
    // because its zero bytes would otherwise end the literal early.
    const QList<QPair<QString, QByteArray>> parts = {
        {QStringLiteral("contents.xml"), sampleText(1, 20000)},
        {QStringLiteral("Pictures/Icons/star.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0binary\xff\xfe", 18)},
        {QStringLiteral("Pictures/empty.txt"), QByteArray("")},
        {QStringLiteral("Ünïcode/naïve.txt"), QByteArray("non-ASCII names are UTF-8")},
    };
    UTZipArchive archive;
    EXPECT_EQ(archive.compressionLevel(), 0);
    for (const auto& [path, bytes] : parts) ASSERT_TRUE(archive.setDataForFilePath(bytes, path));
    // Missing parent folders come first, outer before inner, each once.
    const QStringList expectedNames = {
        QStringLiteral("contents.xml"), QStringLiteral("Pictures/"), QStringLiteral("Pictures/Icons/"),
        QStringLiteral("Pictures/Icons/star.png"), QStringLiteral("Pictures/empty.txt"), QStringLiteral("Ünïcode/"),
        QStringLiteral("Ünïcode/naïve.txt"),
    };
    EXPECT_EQ(names(archive), expectedNames);

    PLError error;
    // An empty result means failure, since even an archive without entries has an end record.
    const QByteArray zip = archive.getZipData(&error);
    ASSERT_FALSE(zip.isEmpty()) << error.failureReason().toStdString();
    const std::optional<UTZipArchive> readBack = UTZipArchive::fromData(zip);
    ASSERT_TRUE(readBack);
    EXPECT_EQ(names(*readBack), expectedNames);
    for (const auto& [path, bytes] : parts) EXPECT_EQ(readBack->dataByPath(path), std::optional(bytes)) << path.toStdString();
    for (const UTZipArchiveItem& item : readBack->items()) {
        // No entry date was set, so the headers carry 0 for date and time instead of the clock's.
        // The bytes thus do not depend on when the test runs.
        EXPECT_EQ(item.fileHeader()->LastModFileTime, 0);
        EXPECT_EQ(item.fileHeader()->LastModFileDate, 0);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.zip"));
    ASSERT_TRUE(writeFile(path, zip));
    // unzip -t inflates the entries and compares their checksums, so exit code 0 vouches for both
    // the directory and the data.
    const ProcessResult test = run(kUnzip, {QStringLiteral("-t"), path});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    for (const auto& [name, bytes] : parts) {
        const ProcessResult extracted = run(kUnzip, {QStringLiteral("-p"), path, name});
        EXPECT_EQ(extracted.output, bytes) << name.toStdString();
    }

    const std::optional<UTZipArchive> fromFile = UTZipArchive::fromFilePath(path);
    ASSERT_TRUE(fromFile);
    // An archive read from a file starts at level -1, while one built from nothing starts at 0, as
    // checked above.
    EXPECT_EQ(fromFile->compressionLevel(), -1);
    EXPECT_EQ(fromFile->path(), path);
    EXPECT_EQ(names(*fromFile), expectedNames);
}

// Entries deflated in pieces must still form one valid stream each. The archive's own reader
// checks them first, then unzip, which knows nothing of the pieces.
TEST(UTZipArchive, LargeEntriesReadBackWhole)
{
    // Sizes below, at and well past the size from which entries are deflated in pieces, ending
    // off a piece's edge; text that refers back across pieces, and bytes that do not compress.
    QByteArray noise(9 * 1024 * 1024 + 4097, Qt::Uninitialized);
    uint32_t state = 7;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 23);
    }
    // The text sizes are 4,194,303 bytes, one short of 4 MiB, then exactly 4 MiB, then 11,534,669
    // bytes, so that the last piece is a partial one. Changing the size from which entries are
    // split means changing these with it, or the edge is no longer tested.
    const QList<QPair<QString, QByteArray>> parts = {
        {QStringLiteral("below.xml"), sampleText(2, 4 * 1024 * 1024 - 1)},
        {QStringLiteral("at.xml"), sampleText(3, 4 * 1024 * 1024)},
        {QStringLiteral("past.xml"), sampleText(4, 11 * 1024 * 1024 + 333)},
        {QStringLiteral("noise.bin"), noise},
    };
    UTZipArchive archive;
    for (const auto& [path, bytes] : parts) ASSERT_TRUE(archive.setDataForFilePath(bytes, path));
    PLError error;
    const QByteArray zip = archive.getZipData(&error);
    ASSERT_FALSE(zip.isEmpty()) << error.failureReason().toStdString();
    const std::optional<UTZipArchive> readBack = UTZipArchive::fromData(zip);
    ASSERT_TRUE(readBack);
    // Read back through the checksum the header records.
    for (const auto& [path, bytes] : parts) EXPECT_EQ(readBack->dataByPath(path), std::optional(bytes)) << path.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.zip"));
    ASSERT_TRUE(writeFile(path, zip));
    const ProcessResult test = run(kUnzip, {QStringLiteral("-t"), path});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
}

// Runs the same three files through the zip tool in three ways and reads the results. Each archive
// is then extended and written again, to show that entries from a foreign writer survive a
// rewrite.
TEST(UTZipArchive, ReadsArchivesOfTheZipTool)
{
    QTemporaryDir dir;
    const QByteArray text = sampleText(2, 5000);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in/sub")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("in/sub/part.xml")), text));
    // On this platform a backslash is an ordinary character in a file name, so the tool stores it
    // as it is. That gives the test an entry as a writer with "\" separators would make it.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("in/win\\style.xml")), text.left(300)));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("in/empty")), QByteArray()));

    const struct {
        const char* label;
        QStringList options;
        uint16_t method;
        bool streamed;
    } table[] = {
        {"stored", {QStringLiteral("-0")}, 0, false},
        {"deflated", {}, 8, false},
        {"streamed", {}, 8, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        const QString zipPath = dir.filePath(QString::fromLatin1(row.label) + QStringLiteral(".zip"));
        const QStringList inputs = {QStringLiteral("in/sub/part.xml"), QStringLiteral("in/win\\style.xml"), QStringLiteral("in/empty")};
        if (row.streamed) {
            // The "-" makes the tool write the archive to standard output, so the file is made
            // here from the collected bytes.
            ASSERT_TRUE(writeFile(zipPath, zipThroughPipe(dir.path(), QStringList{QStringLiteral("-q"), QStringLiteral("-")} + inputs)));
        } else {
            // The tool runs in the temporary folder, so that the relative inputs become entry
            // names such as "in/sub/part.xml".
            const ProcessResult made = run(kZip, QStringList{QStringLiteral("-q")} + row.options + QStringList{zipPath} + inputs, dir.path());
            ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
        }

        PLError error;
        std::optional<UTZipArchive> archive = UTZipArchive::fromFilePath(zipPath, &error);
        ASSERT_TRUE(archive) << error.failureReason().toStdString();
        EXPECT_EQ(archive->dataByPath(QStringLiteral("in/sub/part.xml")), std::optional(text));
        // "\" separators are read as "/".
        EXPECT_EQ(archive->dataByPath(QStringLiteral("in/win/style.xml")), std::optional(text.left(300)));
        EXPECT_EQ(archive->dataByName(QStringLiteral("empty")), std::optional(QByteArray("")));
        const UTZipArchiveItem& first = archive->items().front();
        EXPECT_EQ(first.fileHeader()->CompressionMethod, row.method);
        // Time and date are copied out now because adding an entry below may move the items, and
        // the reference to the first one must not be used after that.
        const uint16_t readTime = first.fileHeader()->LastModFileTime;
        const uint16_t readDate = first.fileHeader()->LastModFileDate;
        EXPECT_NE(readDate, 0);

        // Rewritten with an added part: read entries keep their dates, descriptors are gone.
        ASSERT_TRUE(archive->setDataForFilePath("added", QStringLiteral("added.txt")));
        const QByteArray rewritten = archive->getZipData();
        const std::optional<UTZipArchive> again = UTZipArchive::fromData(rewritten);
        ASSERT_TRUE(again);
        EXPECT_EQ(names(*again), names(*archive));
        EXPECT_EQ(again->items().front().fileHeader()->LastModFileTime, readTime);
        EXPECT_EQ(again->items().front().fileHeader()->LastModFileDate, readDate);
        // The added part was not read from an archive and no entry date is set, so its date is 0,
        // unlike that of its neighbours.
        EXPECT_EQ(again->items().back().fileHeader()->LastModFileDate, 0);
        EXPECT_EQ(again->dataByPath(QStringLiteral("in/sub/part.xml")), std::optional(text));
        EXPECT_EQ(again->dataByPath(QStringLiteral("added.txt")), std::optional(QByteArray("added")));
        const QString rewrittenPath = dir.filePath(QStringLiteral("rewritten.zip"));
        ASSERT_TRUE(writeFile(rewrittenPath, rewritten));
        const ProcessResult test = run(kUnzip, {QStringLiteral("-t"), rewrittenPath});
        EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    }
}

// ASCII names are folded by a fast path, the others by Unicode case folding: both must find
// the same entries, and the characters next to A-Z must not be taken for letters.
TEST(UTZipArchive, EntriesCarryTheDateTheyWereWrittenAt)
{
    // DOS time counts in steps of two seconds and covers 1980 to 2107. So 53 seconds are stored as
    // 52, 1970 moves up to the first moment of 1980, and 2200 moves down to 23:59:58 on the last
    // day of 2107. An invalid date stays invalid and is stored as 0.
    const struct {
        QDateTime date;
        QDateTime stored; // invalid: DOS date 0
    } dates[] = {
        {QDateTime(QDate(2026, 12, 11), QTime(4, 15, 53)), QDateTime(QDate(2026, 12, 11), QTime(4, 15, 52))},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0)), QDateTime(QDate(1980, 1, 1), QTime(0, 0))},
        {QDateTime(QDate(1970, 6, 1), QTime(12, 0)), QDateTime(QDate(1980, 1, 1), QTime(0, 0))},
        {QDateTime(QDate(2200, 6, 1), QTime(12, 0)), QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58))},
        {QDateTime(), QDateTime()},
    };
    for (const auto& d : dates) {
        UTZipArchiveItem item(QStringLiteral("a"));
        item.setModificationDate(d.date);
        EXPECT_EQ(item.modificationDate(), d.stored) << d.date.toString(Qt::ISODate).toStdString();
        if (!d.date.isValid()) EXPECT_EQ(item.fileHeader()->LastModFileDate, 0);
    }

    // Read entries keep their date; added, replaced and undated ones take the archive's.
    const QByteArray zip = RawEntry{.name = "kept.txt", .data = "k"}.bytes() + RawEntry{.name = "changed.txt", .data = "c"}.bytes();
    std::optional<UTZipArchive> archive = UTZipArchive::fromData(zip);
    ASSERT_TRUE(archive);
    const QDateTime readDate = archive->items().front().modificationDate();
    ASSERT_TRUE(readDate.isValid());
    // Stored before the archive has a date, to show that the date is applied on writing: the entry
    // and its folder still end with the one set below.
    ASSERT_TRUE(archive->setDataForFilePath("early", QStringLiteral("Early/undated.txt")));
    // The seconds are even, so the date survives the two-second steps and can be compared exactly.
    const QDateTime save(QDate(2026, 3, 4), QTime(5, 6, 8));
    archive->setEntryDate(save);
    ASSERT_TRUE(archive->setDataForFilePath("changed", QStringLiteral("changed.txt")));
    ASSERT_TRUE(archive->setDataForFilePath("new", QStringLiteral("Sub/new.txt")));
    const QByteArray written = archive->getZipData();
    const std::optional<UTZipArchive> again = UTZipArchive::fromData(written);
    ASSERT_TRUE(again);
    QStringList dated;
    for (const UTZipArchiveItem& item : again->items())
        dated << item.name() + QLatin1Char(' ') + item.modificationDate().toString(Qt::ISODate);
    const QString saved = save.toString(Qt::ISODate);
    EXPECT_EQ(dated, (QStringList{QStringLiteral("kept.txt ") + readDate.toString(Qt::ISODate), QStringLiteral("changed.txt ") + saved,
                                  QStringLiteral("Early/ ") + saved, QStringLiteral("Early/undated.txt ") + saved,
                                  QStringLiteral("Sub/ ") + saved, QStringLiteral("Sub/new.txt ") + saved}));

    // Other readers see the same time.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dated.zip"));
    ASSERT_TRUE(writeFile(path, written));
    // The options -Z -T list the entries with their times as yyyymmdd.hhmmss.
    const ProcessResult listing = run(kUnzip, {QStringLiteral("-Z"), QStringLiteral("-T"), path});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    // Six entries are written and one keeps the date it was read with. The other five, two of them
    // folders, carry the saved date.
    EXPECT_EQ(listing.output.count("20260304.050608"), 5) << listing.output.toStdString();
}

TEST(UTZipArchive, FoldsAsciiAndOtherNamesAlike)
{
    UTZipArchive archive;
    // Setting the bit that turns "A" into "a" would also turn "@" into "`", "[" into "{" and "]"
    // into "}". The fourth row asks for such a name and must find nothing.
    const struct {
        const char* stored;
        const char* asked;
        bool found;
    } cases[] = {
        {"Über/Straße.XML", "ÜBER/straße.xml", true},
        {"ÉTÉ-Notes.txt", "été-notes.TXT", true},
        {"Mixed@[Name].bin", "mixed@[name].BIN", true},
        {"Mixed@[Name].bin", "mixed`{name}.bin", false},
        {"ascii-lower.xml", "ASCII-LOWER.XML", true},
    };
    for (const auto& c : cases) {
        // The entry's bytes are its own stored name, so a hit also proves that the right entry was
        // found. The third and fourth rows store the same name, where the second call replaces the
        // first.
        ASSERT_TRUE(archive.setDataForFilePath(c.stored, QString::fromUtf8(c.stored)));
        EXPECT_EQ(archive.dataByPath(QString::fromUtf8(c.asked)), c.found ? std::optional(QByteArray(c.stored)) : std::nullopt)
            << c.asked;
    }
}

TEST(UTZipArchive, LooksUpNamesIgnoringCase)
{
    UTZipArchive archive;
    // The entry inside the folder goes in first on purpose: the look-up by file name returns the
    // first match, while the look-up by path must still find the later one at the top.
    ASSERT_TRUE(archive.setDataForFilePath("nested", QStringLiteral("Folder/Contents.xml")));
    ASSERT_TRUE(archive.setDataForFilePath("top", QStringLiteral("contents.xml")));
    ASSERT_TRUE(archive.setDataForFilePath("styles", QStringLiteral("mindmap.styles.XML")));
    ASSERT_TRUE(archive.setDataForFilePath("plist", QStringLiteral("options.plist")));

    // The same expectations run on the small archive and on the large one read back, so both ways
    // of indexing must give the same answers.
    const auto expectLookUps = [](const UTZipArchive& archive) {
        EXPECT_EQ(archive.dataByPath(QStringLiteral("CONTENTS.xml")), std::optional(QByteArray("top")));
        EXPECT_EQ(archive.dataByPath(QStringLiteral("folder/contents.xml")), std::optional(QByteArray("nested")));
        // By file name, the first entry with that last component wins, even inside a folder.
        EXPECT_EQ(archive.dataByName(QStringLiteral("CONTENTS.XML")), std::optional(QByteArray("nested")));
        // A look-up by name compares only the last component, so a name containing a folder finds
        // nothing here, even though the path exists.
        EXPECT_EQ(archive.dataByName(QStringLiteral("Folder/Contents.xml")), std::nullopt);
        EXPECT_EQ(archive.dataByName(QStringLiteral("folder")), std::nullopt);
        EXPECT_EQ(archive.dataByPath(QStringLiteral("missing.xml")), std::nullopt);
        EXPECT_EQ(archive.dataByName(QStringLiteral("missing.xml")), std::nullopt);
    };
    expectLookUps(archive);
    // Read back with entries enough to be indexed on two threads, it finds the same.
    UTZipArchive large = archive;
    UTZipDeflateBatch::Entries padding;
    // Each padding part is also called contents.xml. They come after the real ones, so the first
    // match must stay the same, even when the index is built by more than one thread.
    for (int i = 0; i < 5000; ++i) padding.emplace_back(QStringLiteral("pad/%1/contents.xml").arg(i), QByteArray("pad"));
    ASSERT_TRUE(large.setDataForFilePaths(std::move(padding)));
    const std::optional<UTZipArchive> reread = UTZipArchive::fromData(large.getZipData());
    ASSERT_TRUE(reread);
    ASSERT_GT(reread->items().size(), size_t(5000));
    expectLookUps(*reread);

    // The extension is compared without regard to case and given without its dot; the paths come
    // back in archive order.
    EXPECT_EQ(archive.filePathsByFileExtension(QStringLiteral("xml")),
              (QStringList{QStringLiteral("Folder/Contents.xml"), QStringLiteral("contents.xml"), QStringLiteral("mindmap.styles.XML")}));
    EXPECT_EQ(archive.filePathsByFileExtension(QStringLiteral("rels")), QStringList());

    // Unlike the look-ups, the pattern heeds case, so it has to name both "xml" and "XML" to be
    // sure of a match.
    EXPECT_EQ(archive.firstFileMatch(QStringLiteral("^[a-z]+\\.styles\\.(xml|XML)$")), std::optional(QStringLiteral("mindmap.styles.XML")));
    EXPECT_EQ(archive.firstFileMatch(QStringLiteral("plist$")), std::optional(QStringLiteral("options.plist")));
    PLError error;
    EXPECT_EQ(archive.firstFileMatch(QStringLiteral("^nothing$"), &error), std::nullopt);
    // No match and a bad pattern both return nothing. Only the error tells them apart, so a caller
    // must look at it.
    EXPECT_FALSE(error);
    EXPECT_EQ(archive.firstFileMatch(QStringLiteral("(unclosed"), &error), std::nullopt);
    expectZipError(error, QStringLiteral("regex error %1").arg(REG_EPAREN));

    // A file name never finds a folder entry: a part named like a folder is a part of its own.
    EXPECT_EQ(archive.dataByName(QStringLiteral("folder")), std::nullopt);
    // No file has this name, though a folder does under another case, so the part becomes a new
    // entry at the end instead of replacing the folder.
    ASSERT_TRUE(archive.setDataForFileName("part", QStringLiteral("FOLDER")));
    EXPECT_EQ(archive.dataByName(QStringLiteral("folder")), std::optional(QByteArray("part")));
    EXPECT_EQ(names(archive).last(), QStringLiteral("FOLDER"));
    // The path with its slash still means the folder entry, not the part just added.
    EXPECT_NE(archive.dataByPath(QStringLiteral("Folder/")), std::optional(QByteArray("part")));
}

// Replaces entries by path and by file name, both under another case, and checks that the position
// and the spelling from the archive stay. The raw archive has no entry for "Content/", and a
// replacement does not add one.
TEST(UTZipArchive, ReplacingKeepsPlaceAndStoredName)
{
    QByteArray zip = RawEntry{.name = "Content/Doc.XML", .data = "old"}.bytes() + RawEntry{.name = "b.txt", .data = "b"}.bytes();
    std::optional<UTZipArchive> archive = UTZipArchive::fromData(zip);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->setDataForFilePath("by path", QStringLiteral("content/doc.xml")));
    EXPECT_EQ(names(*archive), (QStringList{QStringLiteral("Content/Doc.XML"), QStringLiteral("b.txt")}));
    EXPECT_EQ(archive->dataByPath(QStringLiteral("Content/Doc.XML")), std::optional(QByteArray("by path")));
    // The read entry keeps its date; replaced bytes are deflated.
    EXPECT_EQ(archive->items().front().fileHeader()->LastModFileDate, 0x5a21);
    EXPECT_EQ(archive->items().front().fileHeader()->CompressionMethod, 8);

    ASSERT_TRUE(archive->setDataForFileName("by name", QStringLiteral("DOC.xml")));
    // No entry has this last component, so the name is used as a path and brings its folder along.
    ASSERT_TRUE(archive->setDataForFileName("new", QStringLiteral("Sub/new.txt")));
    EXPECT_EQ(names(*archive), (QStringList{QStringLiteral("Content/Doc.XML"), QStringLiteral("b.txt"), QStringLiteral("Sub/"),
                                           QStringLiteral("Sub/new.txt")}));
    EXPECT_EQ(archive->dataByName(QStringLiteral("doc.xml")), std::optional(QByteArray("by name")));

    // A folder that exists under another case is not added again.
    ASSERT_TRUE(archive->setDataForFilePath("x", QStringLiteral("sub/other.txt")));
    EXPECT_EQ(names(*archive).last(), QStringLiteral("sub/other.txt"));
    // The five are Doc.XML, b.txt, the folder Sub, new.txt and other.txt. A second folder entry
    // for "sub/" would make six.
    EXPECT_EQ(names(*archive).size(), 5);
}

TEST(UTZipArchive, ABatchEndsAsTheEntriesOneByOne)
{
    // Enough bytes for several deflating threads; replaced entries (one under another case),
    // new folders taken in turns, a path given twice (the later bytes win) and entries sharing one buffer
    // (deflated once) among them.
    const QByteArray base = RawEntry{.name = "Keep/first.xml", .data = "old"}.bytes()
        + RawEntry{.name = "kept.txt", .data = "kept"}.bytes();
    std::vector<std::pair<QString, QByteArray>> entries;
    // The 24 parts hold 150,000 to 172,471 bytes, nearly 3.9 million together. The folder number
    // is i modulo 3, so successive parts go to different folders, and the order of the folder
    // entries depends on the order of the batch.
    for (int i = 0; i < 24; ++i)
        entries.emplace_back(QStringLiteral("Parts/%1/part%2.xml").arg(i % 3).arg(i), sampleText(i, 150000 + 977 * i));
    const QByteArray shared = sampleText(98, 3000);
    // These copies share their bytes, as QByteArray copies do until one changes. The middle name
    // is that of part 3 above, so the shared bytes also replace a part within the same batch.
    for (const char* name : {"Shared/a.xml", "Parts/0/part3.xml", "Shared/b.xml"})
        entries.emplace_back(QString::fromLatin1(name), shared);
    entries.emplace_back(QStringLiteral("keep/FIRST.xml"), sampleText(99, 5000));
    entries.emplace_back(QStringLiteral("Parts/1/part4.xml"), QByteArray("again"));
    // A file replaced in a folder that has no entry of its own, then a new file beside it:
    // the folder's entry comes with the new file.
    entries.emplace_back(QStringLiteral("Keep/first.xml"), QByteArray("replaced"));
    entries.emplace_back(QStringLiteral("Keep/second.xml"), QByteArray("new"));
    entries.emplace_back(QStringLiteral("empty.txt"), QByteArray());

    std::optional<UTZipArchive> oneByOne = UTZipArchive::fromData(base);
    std::optional<UTZipArchive> batch = UTZipArchive::fromData(base);
    ASSERT_TRUE(oneByOne && batch);
    for (const auto& entry : entries) ASSERT_TRUE(oneByOne->setDataForFilePath(entry.second, entry.first));
    // The batch must leave the same names in the same order as storing the pairs one at a time,
    // although it may deflate them in another order.
    ASSERT_TRUE(batch->setDataForFilePaths(entries));
    EXPECT_EQ(names(*batch), names(*oneByOne));
    EXPECT_EQ(batch->dataByPath(QStringLiteral("Parts/1/part4.xml")), std::optional(QByteArray("again")));
    const QByteArray expected = oneByOne->getZipData();
    ASSERT_FALSE(expected.isEmpty());
    // Compares the written bytes, so order, headers and deflated data must agree. EXPECT_TRUE is
    // used because EXPECT_EQ would print megabytes on a mismatch.
    EXPECT_TRUE(batch->getZipData() == expected);

    // An empty batch changes nothing.
    ASSERT_TRUE(batch->setDataForFilePaths({}));
    EXPECT_TRUE(batch->getZipData() == expected);

    // Told the fraction deflated, up to 1, with the same result; a stop at the first report or
    // at the last (all deflated) stores nothing of the batch.
    QList<double> told;
    std::optional<UTZipArchive> watched = UTZipArchive::fromData(base);
    ASSERT_TRUE(watched->setDataForFilePaths(entries, nullptr, [&told](const QString&, double fraction) {
        told << fraction;
        return true;
    }));
    EXPECT_TRUE(watched->getZipData() == expected);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.last(), 1.0);
    // The first callback refuses straight away. The second lets the work go on until the report of
    // 1, when the bytes are deflated but must still not be stored.
    const UTProgress stops[]
        = {[](const QString&, double) { return false; }, [](const QString&, double f) { return f < 1.0; }};
    for (const auto& stop : stops) {
        std::optional<UTZipArchive> stopped = UTZipArchive::fromData(base);
        PLError error;
        EXPECT_FALSE(stopped->setDataForFilePaths(entries, &error, stop));
        EXPECT_FALSE(error.failureReason().isEmpty());
        // The names are those of the base archive: neither a file nor a new folder of the batch
        // may stay behind.
        EXPECT_EQ(names(*stopped), (QStringList{QStringLiteral("Keep/first.xml"), QStringLiteral("kept.txt")}));
    }
}

// Storing and writing many entries report as they go; a stop at any report, while deflating,
// storing or writing, leaves the archive as it was (entries, look-ups and headers).
TEST(UTZipArchive, AStopAtAnyReportOfStoringOrWritingLeavesTheArchiveAsItWas)
{
    const QByteArray base = RawEntry{.name = "Keep/first.xml", .data = "old"}.bytes()
        + RawEntry{.name = "kept.txt", .data = "kept"}.bytes();
    std::vector<std::pair<QString, QByteArray>> entries;
    // Many tiny parts of 20 to 69 bytes in seven folders make the storing itself long enough to
    // report several times.
    for (int i = 0; i < 3000; ++i)
        entries.emplace_back(QStringLiteral("Parts/%1/part%2.xml").arg(i % 7).arg(i), sampleText(i, 20 + i % 50));
    entries.emplace_back(QStringLiteral("keep/FIRST.xml"), QByteArray("replaced"));
    entries.emplace_back(QStringLiteral("kept.txt"), QByteArray("replaced too"));
    const QDateTime date(QDate(2024, 5, 6), QTime(7, 8, 10));

    // Each run starts from an archive of its own, because storing and writing change it. The
    // captured base and date are the same throughout, so the results can be compared byte for
    // byte.
    const auto fresh = [&base, &date] {
        std::optional<UTZipArchive> archive = UTZipArchive::fromData(base);
        archive->setEntryDate(date);
        return archive;
    };
    std::optional<UTZipArchive> untouched = fresh();
    const QByteArray before = untouched->getZipData();
    std::optional<UTZipArchive> reference = fresh();
    ASSERT_TRUE(reference->setDataForFilePaths(entries));
    const QByteArray expected = reference->getZipData();

    // The reports of runs that go on, in order, several of them while storing (above 0.9).
    QList<double> storing;
    QList<double> writing;
    std::optional<UTZipArchive> watched = fresh();
    // Returns a callback that keeps a reference to the given list, so the list must outlive the
    // call that reports into it.
    const auto collecting = [](QList<double>& told) {
        return [&told](const QString&, double f) {
            told << f;
            return true;
        };
    };
    ASSERT_TRUE(watched->setDataForFilePaths(entries, nullptr, collecting(storing)));
    ASSERT_TRUE(watched->getZipData(nullptr, collecting(writing)) == expected);
    for (const QList<double>& told : {storing, writing}) {
        EXPECT_GE(told.size(), 3);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_EQ(told.last(), 1.0);
    }
    // Fractions strictly between 0.9 and 1 belong to the storing that follows the deflating. At
    // least two are needed, or the stops below would not reach the middle of that phase.
    EXPECT_GT(std::count_if(storing.begin(), storing.end(), [](double f) { return f > 0.9 && f < 1.0; }), 1);

    // Stopped at the first report, at the end of the deflating and at each report after it.
    QList<qsizetype> storingStops{0};
    for (qsizetype i = 0; i < storing.size(); ++i)
        if (storing[i] >= 0.9) storingStops << i;
    for (const qsizetype stopAt : storingStops) {
        SCOPED_TRACE(stopAt);
        std::optional<UTZipArchive> stopped = fresh();
        int reports = 0;
        PLError error;
        EXPECT_FALSE(
            stopped->setDataForFilePaths(entries, &error, [&](const QString&, double) { return reports++ < stopAt; }));
        EXPECT_FALSE(error.failureReason().isEmpty());
        EXPECT_EQ(names(*stopped), (QStringList{QStringLiteral("Keep/first.xml"), QStringLiteral("kept.txt")}));
        // Names alone would not show a half-undone batch. The old bytes must be found again, and
        // the look-ups by name and by path must not know the new part or its folder.
        EXPECT_EQ(stopped->dataByPath(QStringLiteral("keep/first.xml")), std::optional(QByteArray("old")));
        EXPECT_EQ(stopped->dataByName(QStringLiteral("part5.xml")), std::nullopt);
        EXPECT_EQ(stopped->dataByPath(QStringLiteral("Parts/")), std::nullopt);
        EXPECT_TRUE(stopped->getZipData() == before);
        // Stored afterwards, it ends as the batch that was never stopped.
        ASSERT_TRUE(stopped->setDataForFilePaths(entries));
        EXPECT_TRUE(stopped->getZipData() == expected);
    }
    for (qsizetype stopAt = 0; stopAt < writing.size(); ++stopAt) {
        SCOPED_TRACE(stopAt);
        std::optional<UTZipArchive> stopped = fresh();
        ASSERT_TRUE(stopped->setDataForFilePaths(entries));
        int reports = 0;
        PLError error;
        // Takes a copy of the header offset, date, time and flags of the entries, so that a
        // refused write can be compared with the state before it.
        const auto headers = [&stopped] {
            std::vector<std::tuple<uint32_t, uint16_t, uint16_t, uint16_t>> all;
            for (const UTZipArchiveItem& item : stopped->items()) {
                const SZipFileHeader& header = *item.fileHeader();
                all.emplace_back(item.headerOffset(), header.LastModFileDate, header.LastModFileTime, header.GeneralBitFlag);
            }
            return all;
        };
        const auto headersBefore = headers();
        EXPECT_TRUE(stopped->getZipData(&error, [&](const QString&, double) { return reports++ < stopAt; }).isEmpty());
        EXPECT_FALSE(error.failureReason().isEmpty());
        // Folder entries get their date only once written.
        EXPECT_TRUE(headers() == headersBefore);
        // The archive has an entry date, yet the folder's own header still holds 0, since the
        // stopped write must not have left its date there.
        EXPECT_EQ(stopped->items()[size_t(names(*stopped).indexOf(QStringLiteral("Parts/")))].fileHeader()->LastModFileDate, 0);
        EXPECT_TRUE(stopped->getZipData() == expected);
    }
}

// Written to a device, an archive comes out as its bytes would, however its entries fall
// across the device's blocks (small ones gathered, large ones passed through, Zip64 records).
// A device that takes fewer bytes, or a stop, fails the write and leaves the entries as they
// were, so that the next write still gives the whole archive.
TEST(UTZipArchive, WritingToADeviceGivesTheBytesAndAFullDeviceOrAStopFailsIt)
{
    const auto small = [](int count) {
        UTZipDeflateBatch::Entries entries;
        for (int i = 0; i < count; ++i) entries.emplace_back(QStringLiteral("s/%1.xml").arg(i), sampleText(i, 40 + i % 90));
        return entries;
    };
    // The large entry goes between the small ones, at index 1500, so that small entries are
    // gathered before and after it. The writer has to send what it has gathered before passing the
    // large bytes through, or the order of the bytes would change.
    UTZipDeflateBatch::Entries mixed = small(3000);
    // Random bytes deflate to more than the device's block: passed through in one write.
    QByteArray noise(3 << 20, Qt::Uninitialized);
    uint32_t state = 7;
    for (char& byte : noise) byte = char((state = state * 1103515245u + 12345u) >> 24);
    mixed.insert(mixed.begin() + 1500, {QStringLiteral("big/noise.bin"), noise});
    // The last case has 65,536 files and the entry for their folder, which is more than the
    // classic 16-bit count can hold. The first one has no entries and is written as an end record
    // alone.
    const struct {
        const char* name;
        UTZipDeflateBatch::Entries entries;
    } cases[] = {
        {"empty", {}},
        {"one entry", {{QStringLiteral("a.txt"), QByteArray("alone")}}},
        {"small and large entries", mixed},
        {"Zip64 end records", small(65536)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const UTZipDeflateBatch::Entries& entries = testCase.entries;
        const auto fresh = [&entries] {
            UTZipArchive archive;
            archive.setEntryDate(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 6)));
            EXPECT_TRUE(archive.setDataForFilePaths(entries));
            return archive;
        };
        // The expected bytes come from a second archive built the same way, so the device is given
        // the first write of this one.
        UTZipArchive archive = fresh();
        const QByteArray expected = fresh().getZipData();
        ASSERT_FALSE(expected.isEmpty());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PLError error;
        ASSERT_TRUE(archive.writeZipData(buffer, &error)) << error.failureReason().toStdString();
        EXPECT_TRUE(buffer.data() == expected);

        // The capacities fail the write at the start, just short of a 22-byte end record, half way
        // and at the last byte. For the empty archive 21 is already one byte too few.
        for (const qint64 capacity : {qint64(0), qint64(21), expected.size() / 2, expected.size() - 1}) {
            SCOPED_TRACE(capacity);
            UTZipArchive refused = fresh();
            FullDevice device(capacity);
            PLError full;
            EXPECT_FALSE(refused.writeZipData(device, &full));
            EXPECT_TRUE(full.failureReason().contains(QStringLiteral("No space left on device")))
                << full.failureReason().toStdString();
            // What the device took must be the beginning of the right archive, so the bytes were
            // sent in order and without gaps up to the failure.
            EXPECT_TRUE(expected.startsWith(device.taken()));
            EXPECT_TRUE(refused.getZipData() == expected);
        }
        UTZipArchive stopped = fresh();
        QBuffer partial;
        partial.open(QIODevice::WriteOnly);
        PLError stop;
        // Only the report of 1 is refused, so even a stop at the very end has to turn the write
        // into a failure.
        EXPECT_FALSE(
            stopped.writeZipData(partial, &stop, [](const QString&, double fraction) { return fraction < 1.0; }));
        EXPECT_FALSE(stop.failureReason().isEmpty());
        EXPECT_TRUE(stopped.getZipData() == expected);
    }
}

TEST(UTZipArchive, DataDescriptorsAreReadOrRefused)
{
    // The stored bytes hold a descriptor signature whose size does not match; the true
    // descriptor follows them.
    const QByteArray tricky = QByteArray("abcPK\x07\x08", 7) + QByteArray(12, '\x01') + "rest of the data";
    const QByteArray deflated = rawDeflate(sampleText(3, 4000));
    // Flag 8 says that the sizes follow the data, so the header gives 0 for both. The plain entry
    // at the end is found only if both descriptors were measured correctly.
    const QByteArray fixture = RawEntry{.name = "tricky.bin", .data = tricky, .flags = 8, .compressedSize = 0, .uncompressedSize = 0}.bytes()
                               + dataDescriptor(tricky, tricky)
                               + RawEntry{.name = "deflated.xml", .data = deflated, .method = 8, .flags = 8, .compressedSize = 0, .uncompressedSize = 0}.bytes()
                               + dataDescriptor(deflated, sampleText(3, 4000)) + RawEntry{.name = "after.txt", .data = "after"}.bytes();
    std::optional<UTZipArchive> archive = UTZipArchive::fromData(fixture);
    ASSERT_TRUE(archive);
    EXPECT_EQ(names(*archive), (QStringList{QStringLiteral("tricky.bin"), QStringLiteral("deflated.xml"), QStringLiteral("after.txt")}));
    EXPECT_EQ(archive->dataByPath(QStringLiteral("tricky.bin")), std::optional(tricky));
    EXPECT_EQ(archive->dataByPath(QStringLiteral("deflated.xml")), std::optional(sampleText(3, 4000)));
    EXPECT_EQ(archive->items().front().fileHeader()->DataDescriptor.CRC32, crcOf(tricky));

    // Written back without descriptors, every entry is still found.
    const std::optional<UTZipArchive> again = UTZipArchive::fromData(archive->getZipData());
    ASSERT_TRUE(again);
    EXPECT_EQ(names(*again), names(*archive));
    // Sizes are known when an entry is written back, so they go into the header and the flag has
    // to go. If it stayed, readers would expect a descriptor that is no longer there.
    EXPECT_EQ(again->items().front().fileHeader()->GeneralBitFlag & 8, 0);

    // Descriptors whose entry also has its sizes in the local header, and Zip64 sizes.
    const QByteArray plain = sampleText(5, 3000);
    const QByteArray packed = rawDeflate(plain);
    // In these rows 0xFFFFFFFF in the header means that the size is in the extra field. A size
    // without that marker counts as it stands: in the row with both sizes in the field, its
    // compressed size of 0 must be ignored in favour of the header's.
    const struct {
        const char* label;
        QByteArray bytes;
        QByteArray expected;
    } readable[] = {
        {"sizes in the header, unsigned descriptor",
         RawEntry{.name = "x", .data = "data", .flags = 8}.bytes() + dataDescriptor("data", "data").mid(4), "data"},
        {"sizes in the header, no descriptor", RawEntry{.name = "x", .data = "data", .flags = 8}.bytes(), "data"},
        {"deflated, sizes in the header, unsigned descriptor",
         RawEntry{.name = "x", .data = packed, .method = 8, .flags = 8, .uncompressedSize = uint32_t(plain.size()), .crc = 0}.bytes()
             + dataDescriptor(packed, plain).mid(4),
         plain},
        {"Zip64 sizes in the extra field",
         RawEntry{.name = "x", .data = "data", .compressedSize = 0xFFFFFFFF, .uncompressedSize = 0xFFFFFFFF, .extra = zip64Extra(4, 4)}.bytes(),
         "data"},
        {"Zip64 deflated, only the marked size in the extra field",
         RawEntry{.name = "x", .data = packed, .method = 8, .uncompressedSize = 0xFFFFFFFF,
                  .extra = QByteArray::fromHex("01000800") + zip64Extra(plain.size(), 0).mid(4, 8), .crc = crcOf(plain)}.bytes(),
         plain},
        {"Zip64 field with both sizes, only one marked in the header",
         RawEntry{.name = "x", .data = packed, .method = 8, .uncompressedSize = 0xFFFFFFFF, .extra = zip64Extra(plain.size(), 0),
                  .crc = crcOf(plain)}.bytes(),
         plain},
        {"Zip64 descriptor",
         RawEntry{.name = "x", .data = packed, .method = 8, .flags = 8, .compressedSize = 0, .uncompressedSize = 0, .extra = zip64Extra(0, 0)}.bytes()
             + zip64DataDescriptor(packed, plain),
         plain},
    };
    for (const auto& row : readable) {
        SCOPED_TRACE(row.label);
        // The second entry starts right behind the first one and its descriptor, if there is one.
        // Finding it proves that the reader stepped over exactly the right number of bytes.
        const QByteArray bytes = row.bytes + RawEntry{.name = "next.txt", .data = "next"}.bytes();
        PLError error;
        const std::optional<UTZipArchive> read = UTZipArchive::fromData(bytes, &error);
        ASSERT_TRUE(read) << error.failureReason().toStdString();
        EXPECT_EQ(names(*read), (QStringList{QStringLiteral("x"), QStringLiteral("next.txt")}));
        const QByteArray& expected = row.expected;
        EXPECT_EQ(read->dataByPath(QStringLiteral("x"), &error), std::optional(expected)) << error.failureReason().toStdString();
        EXPECT_EQ(read->dataByPath(QStringLiteral("next.txt")), std::optional(QByteArray("next")));
        // Written back with classic sizes, read by the same rules.
        const std::optional<UTZipArchive> rewritten = UTZipArchive::fromData(UTZipArchive(*read).getZipData());
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->dataByPath(QStringLiteral("x")), std::optional(expected));
    }

    const QString unreadableSizes = QStringLiteral("Zip entry 'x' has Zip64 sizes that cannot be read.");
    // Here the end or the size of an entry cannot be known, so the reader refuses the whole
    // archive instead of guessing where the next entry starts. The first row has a descriptor but
    // neither a signature to find it by nor a size to skip; another row claims 8,589,934,592
    // bytes.
    const struct {
        const char* label;
        QByteArray bytes;
        QString reason;
    } refused[] = {
        {"descriptor without signature nor sizes in the header",
         RawEntry{.name = "x", .data = "data", .flags = 8, .compressedSize = 0, .uncompressedSize = 0}.bytes()
             + QByteArray::fromHex("000000000400000004000000") + RawEntry{.name = "b.txt", .data = "b"}.bytes(),
         QStringLiteral("Zip entry 'x' has no data descriptor signature, which is not supported.")},
        {"Zip64 sizes in the header without extra field",
         RawEntry{.name = "x", .data = "data", .compressedSize = 0xFFFFFFFF, .uncompressedSize = 0xFFFFFFFF}.bytes(), unreadableSizes},
        {"Zip64 size beyond the limit",
         RawEntry{.name = "x", .data = "data", .compressedSize = 0xFFFFFFFF, .uncompressedSize = 0xFFFFFFFF,
                  .extra = zip64Extra(uint64_t(1) << 33, 4)}.bytes(),
         unreadableSizes},
        {"Zip64 marker in a classic descriptor",
         RawEntry{.name = "x", .data = "data", .flags = 8, .compressedSize = 0, .uncompressedSize = 0}.bytes() + dataDescriptor("data", "data", 0xFFFFFFFF),
         unreadableSizes},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.label);
        PLError error;
        EXPECT_EQ(UTZipArchive::fromData(row.bytes, &error), std::nullopt);
        expectZipError(error, row.reason);
    }

    // The zip tool reading a pipe writes Zip64 fields and descriptors.
    QTemporaryDir dir;
    // With no files named, zip packs its standard input and writes the archive to standard output.
    // It calls the entry "-", which is the name asked for below.
    const QByteArray piped = zipThroughPipe(dir.path(), {QStringLiteral("-q")}, sampleText(6, 20000));
    ASSERT_FALSE(piped.isEmpty());
    PLError error;
    const std::optional<UTZipArchive> pipedArchive = UTZipArchive::fromData(piped, &error);
    ASSERT_TRUE(pipedArchive) << error.failureReason().toStdString();
    EXPECT_EQ(pipedArchive->dataByPath(QStringLiteral("-")), std::optional(sampleText(6, 20000)));
}

// Cuts or garbage do not make the reading fail: what comes before the damage is kept, and the
// result is an archive, perhaps an empty one.
TEST(UTZipArchive, DamagedOrEmptyInput)
{
    const QByteArray good = RawEntry{.name = "one.txt", .data = "first"}.bytes();
    // The complete entry is 42 bytes long: 30 of header, 7 of name and 5 of data. The rows cut a
    // second one inside its name, its data or its extra field. In the row with junk, a signature
    // that breaks off after three bytes stands right before the real one, so the search must not
    // skip past it.
    const struct {
        const char* label;
        QByteArray bytes;
        QStringList names;
    } table[] = {
        {"26 bytes", good.left(26), {}},
        {"no header", QByteArray(5000, 'P'), {}},
        {"truncated name", good + good.left(32), {QStringLiteral("one.txt")}},
        {"truncated data", good + RawEntry{.name = "two.txt", .data = "second"}.bytes().chopped(2), {QStringLiteral("one.txt")}},
        {"extra field past the end", good + RawEntry{.name = "two.txt", .extra = QByteArray(4, '\0')}.bytes().chopped(2), {QStringLiteral("one.txt")}},
        {"garbage before", QByteArray("junkPK\x05", 7) + good, {QStringLiteral("one.txt")}},
        {"headers inside the central directory", good + "PK\x01\x02" + RawEntry{.name = "two.txt"}.bytes(), {QStringLiteral("one.txt")}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        LogCapture log;
        const std::optional<UTZipArchive> archive = UTZipArchive::fromData(row.bytes);
        ASSERT_TRUE(archive);
        EXPECT_EQ(names(*archive), row.names);
        // Bytes have no name: the reader of the archive tells what its emptiness means.
        EXPECT_EQ(log.lines, QStringList());
        if (row.names.isEmpty()) EXPECT_EQ(archive->dataByName(QStringLiteral("one.txt")), std::nullopt);
    }

    LogCapture log;
    QTemporaryDir dir;
    const QString noEntries = dir.filePath(QStringLiteral("none.zip"));
    QFile file(noEntries);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Row 1, the bytes without a header, is reused by its index, so a row put before it would
    // change what this part tests.
    file.write(table[1].bytes);
    file.close();
    ASSERT_TRUE(UTZipArchive::fromFilePath(noEntries));
    EXPECT_EQ(log.lines, QStringList {QStringLiteral("Zip file '%1'. No objects found.").arg(noEntries)});
    // The expectation below compares the whole list, so the line from the first reading has to go.
    log.lines.clear();
    // No bytes at all are a failure with a line in the log, unlike the 26 bytes above, which give
    // an empty archive in silence.
    EXPECT_EQ(UTZipArchive::fromData(QByteArray()), std::nullopt);
    EXPECT_EQ(UTZipArchive::fromFilePath(QStringLiteral("/nonexistent/x.zip")), std::nullopt);
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("ZipFile: Cannot load data."), QStringLiteral("ZipFile '/nonexistent/x.zip'. Cannot load file.")}));
}

// The archives are read without complaint, since an entry's contents are looked at only when they
// are asked for. The error must then be the same whether the entry is read or copied to a folder.
TEST(UTZipArchive, UnreadableEntriesGiveErrors)
{
    const QByteArray hello = rawDeflate("hello");
    const QByteArray hundred = rawDeflate(sampleText(4, 100));
    const QByteArray small = rawDeflate("0123456789");
    // The deflated rows that leave out crc record the checksum of the deflated bytes, which does
    // not fit the inflated ones either. Their expected reasons thus also show that sizes and
    // stream are judged before the checksum. Deflate expands at most about a thousandfold, so the
    // million bytes claimed for a stream of about a dozen can be refused without inflating.
    const struct {
        const char* label;
        RawEntry entry;
        QString reason;
    } table[] = {
        {"corrupt stream", {.name = "x", .data = "\xff\xff\xff", .method = 8, .uncompressedSize = 10}, QStringLiteral("zlib error %1").arg(Z_DATA_ERROR)},
        {"unknown method", {.name = "x", .data = "abc", .method = 12}, QStringLiteral("Unknown compression method 12")},
        {"size over the limit", {.name = "x", .data = hello, .method = 8, .uncompressedSize = 0x80000000},
         QStringLiteral("Zip entry 'x' declares an implausible size of 2147483648 bytes.")},
        {"size beyond deflate's reach", {.name = "x", .data = small, .method = 8, .uncompressedSize = 1000000},
         QStringLiteral("Zip entry 'x' declares an implausible size of 1000000 bytes.")},
        {"stream shorter than declared", {.name = "x", .data = hello, .method = 8, .uncompressedSize = 50}, QStringLiteral("zlib error %1").arg(Z_DATA_ERROR)},
        {"stream longer than declared", {.name = "x", .data = hundred, .method = 8, .uncompressedSize = 10}, QStringLiteral("zlib error %1").arg(Z_BUF_ERROR)},
        {"encrypted", {.name = "x", .data = "abc", .flags = 1}, QStringLiteral("Zip entry 'x' is encrypted, which is not supported.")},
        {"stored bytes not matching their checksum", {.name = "x", .data = "abc", .crc = crcOf("abd")},
         QStringLiteral("Zip entry 'x' is damaged: its checksum does not match.")},
        {"inflated bytes not matching their checksum", {.name = "x", .data = hello, .method = 8, .uncompressedSize = 5, .crc = crcOf("hellp")},
         QStringLiteral("Zip entry 'x' is damaged: its checksum does not match.")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        const std::optional<UTZipArchive> archive = UTZipArchive::fromData(row.entry.bytes());
        ASSERT_TRUE(archive);
        PLError error;
        EXPECT_EQ(archive->dataByPath(QStringLiteral("x"), &error), std::nullopt);
        expectZipError(error, row.reason);
        QTemporaryDir dir;
        PLError copyError;
        EXPECT_FALSE(archive->copyFilesToFolder(dir.path(), &copyError));
        EXPECT_EQ(copyError, error);
    }
}

// Inflating in steps (for a reader on another thread) must end as inflating at once does:
// the same bytes, or the same error, whatever goes wrong in which step.
TEST(UTZipArchive, InflatingInStepsEndsAsInflatingAtOnce)
{
    const QByteArray plain = sampleText(7, 1536 * 1024);
    const QByteArray deflated = rawDeflate(plain);
    const auto size = uint32_t(plain.size());
    QByteArray damaged = deflated;
    // Inverting a byte changes it whatever its value, so these 64 bytes are certain to differ from
    // the original stream.
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] = char(~damaged[i]);
    // The faults strike at different points: in the middle of the stream, at its end, or only when
    // the checksum is compared. The small and the stored entry are there because they may not need
    // steps; their number of steps is not checked.
    const struct {
        const char* label;
        RawEntry entry;
    } table[] = {
        {"intact", {.name = "x", .data = deflated, .method = 8, .uncompressedSize = size, .crc = crcOf(plain)}},
        {"truncated", {.name = "x", .data = deflated.left(deflated.size() / 2), .method = 8, .uncompressedSize = size, .crc = crcOf(plain)}},
        {"damaged in the middle", {.name = "x", .data = damaged, .method = 8, .uncompressedSize = size, .crc = crcOf(plain)}},
        {"declared shorter", {.name = "x", .data = deflated, .method = 8, .uncompressedSize = size - 1000, .crc = crcOf(plain)}},
        {"declared longer", {.name = "x", .data = deflated, .method = 8, .uncompressedSize = size + 1000, .crc = crcOf(plain)}},
        {"checksum", {.name = "x", .data = deflated, .method = 8, .uncompressedSize = size, .crc = crcOf(plain) + 1}},
        {"small", {.name = "x", .data = rawDeflate("hello"), .method = 8, .uncompressedSize = 5, .crc = crcOf("hello")}},
        {"stored", {.name = "x", .data = plain, .crc = crcOf(plain)}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        const std::optional<UTZipArchive> archive = UTZipArchive::fromData(row.entry.bytes());
        ASSERT_TRUE(archive);
        PLError atOnce;
        const std::optional<QByteArray> whole = archive->dataByName(QStringLiteral("x"), &atOnce);
        PLError inSteps;
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // the text.
        const bool intact = row.label == std::string_view("intact");
        qsizetype lastReady = 0;
        int steps = 0;
        const std::optional<QByteArray> stepped =
            archive->dataByName(QStringLiteral("x"), &inSteps, [&](const QByteArray& bytes, qsizetype ready) {
                // The reader gets the whole buffer and the number of bytes from its start that are
                // ready. That number may not shrink, or bytes already used would have to be taken
                // back.
                EXPECT_GE(ready, lastReady);
                EXPECT_LE(ready, bytes.size());
                // What is ready is final: it is what the entry holds there.
                if (intact) EXPECT_EQ(QByteArrayView(bytes).first(ready), QByteArrayView(plain).first(ready));
                lastReady = ready;
                ++steps;
                return true;
            });
        // The optional covers success and failure alike: equal bytes, or nothing in both cases.
        EXPECT_EQ(stepped, whole);
        EXPECT_EQ(inSteps, atOnce);
        if (intact) {
            EXPECT_EQ(stepped, std::optional(plain));
            // More than two calls prove that the bytes really came in steps, so the comparison
            // with the result in one go means something.
            EXPECT_GT(steps, 2);
        }
    }
}

// A reader that needs no more bytes stops the inflating at the step it says so.
TEST(UTZipArchive, InflatingInStepsStopsWhenTold)
{
    const QByteArray plain = sampleText(3, 4 * 1024 * 1024);
    const RawEntry entry{.name = "x", .data = rawDeflate(plain), .method = 8, .uncompressedSize = uint32_t(plain.size()), .crc = crcOf(plain)};
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(entry.bytes());
    ASSERT_TRUE(archive);
    int steps = 0;
    PLError error;
    const std::optional<QByteArray> stopped =
        archive->dataByName(QStringLiteral("x"), &error, [&](const QByteArray&, qsizetype) { return ++steps < 2; });
    // A stop gives nothing rather than the bytes inflated so far, so a caller that wants them has
    // to take them in the callback.
    EXPECT_EQ(stopped, std::nullopt);
    EXPECT_EQ(steps, 2);
    expectZipError(error, QStringLiteral("Inflating zip entry 'x' was stopped."));
    // The next look-up on this thread starts afresh.
    EXPECT_EQ(archive->dataByName(QStringLiteral("x")), std::optional(plain));
}

TEST(UTZipArchive, CopiesFilesOnlyInsideTheFolder)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(outside));
    // A link inside the target leads out of it, so a path can look as if it stayed inside and
    // still end up elsewhere.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/link")));

    UTZipArchive safe;
    ASSERT_TRUE(safe.setDataForFilePath("deep", QStringLiteral("a/b/deep.txt")));
    ASSERT_TRUE(safe.setDataForFilePath("", QStringLiteral("empty.txt")));
    // Without folder entries the folders are still made.
    std::optional<UTZipArchive> withoutFolders = UTZipArchive::fromData(RawEntry{.name = "x/y/z.txt", .data = "z"}.bytes());
    ASSERT_TRUE(withoutFolders);
    EXPECT_TRUE(safe.copyFilesToFolder(target));
    EXPECT_TRUE(withoutFolders->copyFilesToFolder(target));
    EXPECT_EQ(readFile(target + QStringLiteral("/a/b/deep.txt")), QByteArray("deep"));
    // Only the existence is checked, as readFile would give the same for a missing file as for an
    // empty one.
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/empty.txt")).isFile());
    EXPECT_EQ(readFile(target + QStringLiteral("/x/y/z.txt")), QByteArray("z"));

    QByteArray hostile;
    // The names leave the folder in different ways: one step up, an absolute path, a step up
    // hidden behind a folder, a path through the link, and the link itself. The last name is
    // harmless and shows whether the copying went on.
    for (const char* name : {"../escape.txt", "/tmp/absolute.txt", "a/../../escape2.txt", "link/through.txt", "link", "ok.txt"})
        hostile += RawEntry{.name = name, .data = "bad"}.bytes();
    std::optional<UTZipArchive> archive = UTZipArchive::fromData(hostile);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->items().size(), 6u);
    PLError error;
    EXPECT_FALSE(archive->copyFilesToFolder(target, &error));
    // The error names the first refused entry, though others follow. Refused entries are skipped,
    // which is why ok.txt is still written.
    EXPECT_EQ(error.failureReason(), QStringLiteral("Zip entry '../escape.txt' would be written outside the folder."));
    EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("escape2.txt"))));
    EXPECT_EQ(readFile(target + QStringLiteral("/ok.txt")), QByteArray("bad"));
}

// What the reader takes the writer writes: beyond the classic count, through Zip64 end
// records that other readers agree with.
TEST(UTZipArchive, WritesZip64EndRecordsBeyondTheClassicCount)
{
    QTemporaryDir dir;
    // 65,534 is the largest count the classic record is used for. 65,535 would fit its 16 bits but
    // is the value that points to a Zip64 record, so it already needs one, and 70,000 does not fit
    // at all.
    for (const int count : {65534, 65535, 70000}) {
        SCOPED_TRACE(count);
        QByteArray bytes;
        // The entries have a number for a name and no data, which keeps an archive with this many
        // of them small.
        for (int i = 0; i < count; ++i) bytes += RawEntry{.name = QByteArray::number(i)}.bytes();
        std::optional<UTZipArchive> archive = UTZipArchive::fromData(bytes);
        ASSERT_TRUE(archive);
        ASSERT_EQ(archive->items().size(), size_t(count));
        PLError error;
        const QByteArray zip = archive->getZipData(&error);
        ASSERT_FALSE(zip.isEmpty()) << error.failureReason().toStdString();
        EXPECT_EQ(zip.contains("PK\x06\x06"), count > 65534);
        // The count the list is sized by, from the classic or the Zip64 end record.
        EXPECT_EQ(UTZipEntryScanner::countedEntries(zip), size_t(count));
        const std::optional<UTZipArchive> readBack = UTZipArchive::fromData(zip);
        ASSERT_TRUE(readBack);
        EXPECT_EQ(readBack->items().size(), size_t(count));

        const QString path = dir.filePath(QStringLiteral("%1.zip").arg(count));
        ASSERT_TRUE(writeFile(path, zip));
        const ProcessResult test = run(kUnzip, {QStringLiteral("-tq"), path});
        EXPECT_EQ(test.exitCode, 0) << test.output.right(500).toStdString();
        const ProcessResult listed = run(kUnzip, {QStringLiteral("-l"), path});
        // The last line of the listing gives unzip's own total, which for the larger counts it can
        // only know from the Zip64 record or by counting the directory.
        EXPECT_TRUE(listed.output.trimmed().endsWith(" " + QByteArray::number(count) + " files")) << listed.output.right(200).toStdString();
    }
}

TEST(UTZipArchive, CountedEntriesAreBoundedByTheBytes)
{
    UTZipArchive archive;
    ASSERT_TRUE(archive.setDataForFilePath("first", QStringLiteral("one.txt")));
    ASSERT_TRUE(archive.setDataForFilePath("second", QStringLiteral("two.txt")));
    const QByteArray zip = archive.getZipData();
    // Without a comment the end record is exactly 22 bytes, so the copy can be changed on its own
    // and put behind other bytes.
    const QByteArray end = zip.right(22);
    // An end record that claims more entries than its bytes hold, a Zip64 locator leading
    // outside the bytes or to no record, a comment after the end record.
    QByteArray claiming = end;
    // Bytes 10 and 11 hold the total number of entries, low byte first, so this claims 0xFFFE, or
    // 65,534. The copy below claims 0xFFFF, which sends the reader to the Zip64 locator.
    claiming[10] = '\xFE';
    claiming[11] = '\xFF';
    QByteArray zip64Claim = end;
    zip64Claim[10] = '\xFF';
    zip64Claim[11] = '\xFF';
    // The middle 8 bytes are the offset of the Zip64 record, here far beyond the end of the bytes.
    // Following it without a check would read outside the buffer.
    const QByteArray locator = QByteArray("PK\x06\x07", 4) + QByteArray(4, '\0') + QByteArray(8, '\x7F') + QByteArray(4, '\0');
    QByteArray commented = zip;
    // The low byte of the comment length is the second to last byte. It has to match the 5 bytes
    // of "notes" appended below.
    commented[zip.size() - 2] = 5;
    // The claim is capped by the room in the bytes, at 76 for an entry, which is a 30-byte local
    // header and a 46-byte directory header without names. With 380 bytes of filler and the
    // 22-byte end record, 402 divided by 76 allows 5 entries, not 65,534. This keeps a false count
    // from reserving a huge list.
    const struct {
        const char* label;
        QByteArray bytes;
        size_t counted;
    } table[] = {
        {"archive", zip, 2},
        {"comment", commented + "notes", 2},
        {"no end record", zip.chopped(22), 0},
        {"truncated end record", zip.chopped(1), 0},
        {"end record alone", end, 0},
        {"claims 65,534", QByteArray(76 * 5, 'x') + claiming, 5},
        {"Zip64 locator outside", QByteArray(76 * 7, 'x') + locator + zip64Claim, 7},
        {"Zip64 locator in bytes too short for a record", locator + zip64Claim, 0},
        {"nothing", QByteArray(), 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(UTZipEntryScanner::countedEntries(row.bytes), row.counted);
    }
}

// Asking for a folder by its path gives the bytes of a zip of what lies below it. The names inside
// are relative to that folder, its subfolder keeps an entry of its own, and files of other folders
// are left out.
TEST(UTZipArchive, FolderEntriesGiveTheirFilesAsAnArchive)
{
    UTZipArchive archive;
    ASSERT_TRUE(archive.setDataForFilePath("one", QStringLiteral("Folder/one.txt")));
    ASSERT_TRUE(archive.setDataForFilePath("two", QStringLiteral("Folder/Sub/two.txt")));
    ASSERT_TRUE(archive.setDataForFilePath("other", QStringLiteral("Other/three.txt")));
    const std::optional<QByteArray> folder = archive.dataByPath(QStringLiteral("folder/"));
    ASSERT_TRUE(folder);
    const std::optional<UTZipArchive> contents = UTZipArchive::fromData(*folder);
    ASSERT_TRUE(contents);
    EXPECT_EQ(names(*contents), (QStringList{QStringLiteral("one.txt"), QStringLiteral("Sub/"), QStringLiteral("Sub/two.txt")}));
    EXPECT_EQ(contents->dataByPath(QStringLiteral("Sub/two.txt")), std::optional(QByteArray("two")));

    UTZipArchive levels;
    // Levels outside -1 to 9 are moved to the nearest limit: -5 becomes -1, 12 becomes 9, and 4
    // stays.
    for (const int level : {-5, 4, 12}) {
        levels.setCompressionLevel(level);
        EXPECT_EQ(levels.compressionLevel(), std::clamp(level, -1, 9));
    }
}
