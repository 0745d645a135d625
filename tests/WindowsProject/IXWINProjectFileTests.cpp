/*
 * Feeds hand-built byte streams to the project file reader and checks that sound ones load and
 * damaged ones are refused with a telling error. Input is either a bare object stream or a
 * container, stored or compressed, whose IdeafluxData section holds that stream. Most tests go
 * through read, which keeps the file and the error together, and the refusal tables go through
 * expectRefused, which checks both. Some cases use the repository directly to look at section
 * lookup without the object parsing that follows it.
 */
#include "PersistentObjects/IXBasePersistentStorage.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"
#include "WindowsProject/ProjectFile/IXWINRepository.h"

#include "TestSupport/IXWinStreamBuilder.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using B = IXWinStreamBuilder;

// Two objects with a property of every readable kind, the second owning the first.
QByteArray fixtureStream()
{
    // Properties go to the object named last, so the order of calls matters. Other tests rely on
    // there being two objects, on the ids 0x10 and 0x20, and on the non-ASCII title.
    return B()
        .object("CNode", B::guid(0x10))
        .longValue("Level", 3)
        .doubleValue("X", 1.5)
        .boolValue("Shown", 1)
        .text("Title", QStringLiteral("Ab\u00e9"))
        .block("Rect", QByteArray(16, '\x01'))
        .text("Note", QStringLiteral("n"), B::String2)
        .floatValue("Zoom", 2.f)
        .int64Value("Time", -5)
        .reference("Owner", B::guid(0x20))
        .object("CMMDocumentNode", B::guid(0x20))
        .references("NodeList", {B::guid(0x10)})
        .stream();
}

// Keeps the error beside the file so that a refusal can be examined after the call.
struct Result {
    std::unique_ptr<IXWINProjectFile> file;
    PLError error;
    // The specific cause, as opposed to the fixed failure reason; empty when the error carries
    // none.
    QString underlying() const { return error.userInfo().value(PLError::UnderlyingErrorKey).toString(); }
};

// Records no failure itself, because for many callers a null file is the expected outcome.
Result read(const QByteArray& bytes)
{
    Result result;
    result.file = IXWINProjectFile::fromData(bytes, &result.error);
    return result;
}

// Expects a refusal with the fixed reason and the underlying words containing `words`.
void expectRefused(const QByteArray& bytes, const QString& words, const std::string& what)
{
    // All three checks are non-fatal, so one bad row does not hide the rows after it.
    const Result result = read(bytes);
    EXPECT_FALSE(result.file) << what;
    EXPECT_EQ(result.error.failureReason(), QStringLiteral("failed to parse Windows document file")) << what;
    EXPECT_TRUE(result.underlying().contains(words)) << what << ": " << result.underlying().toStdString();
}

}  // namespace

TEST(IXWINProjectFileTest, ReadsBareStoredAndCompressedForms)
{
    const QByteArray stream = fixtureStream();
    // The last form surrounds the data with other sections. The first IdeafluxData must win,
    // because the second holds a single byte that could not be read as a stream.
    const QByteArray forms[]
        = {stream, B::container(B::dataSection(stream), true), B::container(B::dataSection(stream), false),
           B::container(B::sections({{"Other", "x"}, {"IdeafluxData", stream}, {"IdeafluxData", "\x05"}}))};
    for (const QByteArray& bytes : forms) {
        const Result result = read(bytes);
        ASSERT_TRUE(result.file) << result.underlying().toStdString();
        IXPersistentObjectManager& pom = result.file->objectManager();
        EXPECT_EQ(pom.size(), 2);
        const auto node = pom.getObjectById(B::idOf(B::guid(0x10)));
        ASSERT_TRUE(node);
        // The Owner reference must resolve to the very object the manager returns for id 0x20, not
        // to a copy.
        EXPECT_EQ(node->owner(), pom.getObjectById(B::idOf(B::guid(0x20))));
        EXPECT_EQ(result.file->storageManager()
                      .getStorageForId(node->objectId())
                      ->loadStringWithPropertyName(QStringLiteral("Title")),
                  QStringLiteral("Ab\u00e9"));
    }
}

TEST(IXWINProjectFileTest, ContainerEdgeCases)
{
    // Under 57 bytes without a container header: a bare stream.
    const QByteArray small = B().object("C", B::guid(0)).stream();
    // Guards the premise: if the builder's output grew to 57 bytes, the next check would no longer
    // cover input shorter than a container header.
    ASSERT_LT(small.size(), 57);
    EXPECT_EQ(read(small).file->objectManager().size(), 1);
    // Count 0 and a text of only the terminator.
    EXPECT_EQ(read(B::u32(0)).file->objectManager().size(), 0);
    // The stored length counts the terminator, so a length of 1 followed by one zero unit is a
    // text with no characters.
    const QByteArray terminatorOnly
        = B().object("C", B::guid(0)).property("T", B::String, B::u32(1) + B::u16(0)).stream();
    const Result text = read(terminatorOnly);
    ASSERT_TRUE(text.file);
    EXPECT_EQ(text.file->storageManager()
                  .getStorageForId(B::idOf(B::guid(0)))
                  ->loadStringWithPropertyName(QStringLiteral("T")),
              QString(QLatin1String("")));

    IXWINRepository repository;
    // The repository accepts a container with an empty payload and only the section lookup fails.
    // Read as a project file, the same bytes are refused for lacking the section.
    ASSERT_TRUE(repository.load(B::header(false, 0)));
    EXPECT_TRUE(repository.data().isEmpty());
    EXPECT_FALSE(repository.isCompressed());
    EXPECT_EQ(repository.loadSectionForName("IdeafluxData"), std::nullopt);
    // Names must match in full: neither the shorter "IdeafluxDat" stored first nor a search for
    // "Ideaflux" may match. Of two sections with the same name the first is returned.
    ASSERT_TRUE(repository.load(
        B::container(B::sections({{"IdeafluxDat", "a"}, {"IdeafluxData", "b"}, {"IdeafluxData", "c"}}))));
    EXPECT_TRUE(repository.isCompressed());
    EXPECT_EQ(repository.loadSectionForName("IdeafluxData"), QByteArray("b"));
    EXPECT_EQ(repository.loadSectionForName("Ideaflux"), std::nullopt);
    // A section running past the payload ends the search.
    ASSERT_TRUE(repository.load(B::container(B::u16(3) + "abc" + B::u32(100) + "short", false)));
    EXPECT_EQ(repository.loadSectionForName("abc"), std::nullopt);
}

TEST(IXWINProjectFileTest, DamagedContainersAreRefusedNotReadAsEmptyStreams)
{
    const QByteArray payload = B::dataSection(fixtureStream());
    QByteArray damaged = B::container(payload);
    // Byte 70 lies behind the 57-byte header, so the header stays valid and the damage shows up in
    // inflation. An XOR with a nonzero mask is sure to change the byte.
    damaged[70] = char(damaged[70] ^ 0x55);
    // The declared length is tried one byte above and one below the real payload size, so both
    // mismatches are caught at their smallest. The header cut to 40 bytes must be refused as a
    // container instead of being taken for a short bare stream.
    const std::tuple<QByteArray, QString, std::string> cases[] = {
        {damaged, QStringLiteral("compressed data"), "damaged inflation"},
        {B::container(payload, true, quint32(payload.size() + 1)), QStringLiteral("instead of the declared"), "short"},
        {B::container(payload, true, quint32(payload.size() - 1)), QStringLiteral("more than the declared"), "long"},
        {B::container(B::sections({{"Other", "x"}})), QStringLiteral("IdeafluxData"), "no data section"},
        {B::header(false, 0), QStringLiteral("IdeafluxData"), "stored and empty"},
        {B::header(true, 0).left(40), QStringLiteral("57 bytes"), "short header"},
        {B::container(B::dataSection(B::u32(1)), false), QStringLiteral("Object 1 of 1"), "stream inside cut"},
    };
    for (const auto& [bytes, words, what] : cases) expectRefused(bytes, words, what);
}

TEST(IXWINProjectFileTest, EveryTruncationIsRefused)
{
    const QByteArray stream = fixtureStream();
    const QByteArray container = B::container(B::dataSection(stream));
    for (const QByteArray& whole : {stream, container}) {
        // Starts at 0, so empty input is refused as well, and stops before the full length, which
        // would load.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            // Four zero bytes are a whole stream of no objects.
            if (length == 4 && whole == container) continue;
            const Result result = read(whole.left(length));
            EXPECT_FALSE(result.file) << "length " << length << " of " << whole.size();
            // A refusal without an explanation counts as a failure too.
            EXPECT_FALSE(result.underlying().isEmpty());
        }
    }
}

TEST(IXWINProjectFileTest, HostileLengthsAndCodesAreRefusedWithoutAllocating)
{
    const QByteArray g = B::guid(0);
    // Wraps one property in an otherwise valid object, so that only its code or value can cause
    // the refusal.
    const auto withProperty
        = [&](quint16 code, const QByteArray& value) { return B().object("C", g).property("P", code, value).stream(); };
    // Text lengths count 16-bit units, so 0xFFFFFFFF means 8589934590 bytes, and 0x80000000 means
    // 4294967296, which would become 0 in 32-bit arithmetic. The largest accepted object count is
    // 0xFFFFFF. There the 26 zero bytes give one empty object of 24 bytes (label length 4,
    // identifier 16, property count 4), and the 2 left over fail as object 2.
    const std::tuple<QByteArray, QString, std::string> cases[] = {
        {B::header(true, 0xFFFFFFFF) + QByteArray(20, '\0'), QStringLiteral("4294967295 bytes"), "payload 0xFFFFFFFF"},
        {B::u32(0xFFFFFF) + QByteArray(26, '\0'), QStringLiteral("Object 2 of 16777215"), "count 0xFFFFFF"},
        {B::u32(0x1000000) + QByteArray(26, '\0'), QStringLiteral("Invalid object count"), "count 0x1000000"},
        {B::u32(0xFFFFFFFF), QStringLiteral("Invalid object count"), "count -1"},
        {B::u32(1) + B::u32(0xFFFFFFFF) + "C", QStringLiteral("4294967295 bytes"), "label length"},
        {B().object("C", g).declaredPropertyCount(0xFFFFFFFF).stream(), QStringLiteral("Object 1 of 1"),
         "property count"},
        {B::u32(1) + B::counted("C") + g + B::u32(1) + B::u32(0xFFFFFFFF), QStringLiteral("4294967295 bytes"),
         "name length"},
        {withProperty(B::String, B::u32(0xFFFFFFFF) + "ab"), QStringLiteral("8589934590 bytes"), "text length"},
        {withProperty(B::String, B::u32(0x80000000)), QStringLiteral("4294967296 bytes"), "text 2N wraps"},
        {withProperty(B::Binary, B::u32(0xFFFFFFFF) + "ab"), QStringLiteral("4294967295 bytes"), "block length"},
        {withProperty(B::Variant, B::u32(0)), QStringLiteral("Variant"), "code 4"},
        {withProperty(9, B::u32(0)), QStringLiteral("Invalid property type 9"), "code 9"},
        {withProperty(0xFFFF, B::u32(0)), QStringLiteral("Invalid property type 65535"), "code 0xFFFF"},
    };
    for (const auto& [bytes, words, what] : cases) expectRefused(bytes, words, what);
}

TEST(IXWINProjectFileTest, CompressionBombsStopAtTheirDeclaredLength)
{
    // 4 GiB of zeros in about 4 MB: refused before inflating when declared, stopped one byte past
    // a small declared length otherwise, and once it has expanded far beyond any real payload
    // when it declares what may be read (it was inflated whole, to 1 GiB).
    const QByteArray bomb = B::zerosBomb(4096);
    expectRefused(B::header(true, 0xFFFFFFFF) + bomb, QStringLiteral("more than can be read"), "declared 4 GiB");
    expectRefused(B::header(true, 1 << 20) + bomb, QStringLiteral("more than the declared 1048576 bytes"),
                  "declared 1 MiB");
    // The declared 1 GiB is the true length here, so the length checks cannot stop it and only the
    // limit on expansion does. Zeros deflate about a thousandfold, far above 128.
    expectRefused(B::header(true, 1 << 30) + B::zerosBomb(1024), QStringLiteral("expands more than 128 times"),
                  "declared 1 GiB");
}

TEST(IXWINProjectFileTest, ALargePayloadOfRealCompressionLoads)
{
    // 24 MiB of words from a small vocabulary besides the stream: a few times smaller deflated.
    QByteArray words;
    words.reserve(24 << 20);
    static const char* const vocabulary[] = {"branch ", "note ", "idea ", "topic ", "plan ", "Arial\t10\t0 "};
    for (quint32 state = 1; words.size() < (24 << 20);) {
        // A fixed seed makes the same text on each run, and unsigned overflow wraps by definition.
        // The word is chosen from the higher bits because the low bits of such a generator repeat
        // quickly.
        state = state * 1664525u + 1013904223u;
        words += vocabulary[(state >> 16) % 6];
        // Up to three varying hex digits after each word keep the text from compressing so well
        // that it would meet the expansion limit.
        words += QByteArray::number(state >> 20, 16);
    }
    // The bulk sits in a section ahead of the data, so the lookup has to step over 24 MiB to reach
    // the stream.
    const Result result = read(B::container(B::sections({{"Other", words}, {"IdeafluxData", fixtureStream()}})));
    ASSERT_TRUE(result.file) << result.underlying().toStdString();
    EXPECT_EQ(result.file->objectManager().size(), 2);
}
