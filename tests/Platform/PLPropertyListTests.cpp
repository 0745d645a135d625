/*
 * Sends values through PLPropertyList::write and read, compares the XML with fixed text, and
 * checks that both directions refuse what a property list cannot hold. The round trips share a
 * local helper that writes, reads back and expects no error from either step. Refusals are tables
 * of labelled inputs run through one loop, which expects an empty or invalid result together with
 * an error in the class's own domain. Limits on nesting depth are tested from both sides, for
 * writing and for reading.
 */
#include "Platform/XML/PLPropertyList.h"

#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The zone is given as UTC so that results do not depend on the time zone of the machine that runs
// the tests.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// Uses EXPECT, since ASSERT cannot stand in a function that returns a value. A failed write
// therefore still goes on to the read, whose message shows the XML that was produced.
QVariant roundTrip(const QVariant& value)
{
    PLError error;
    const QByteArray xml = PLPropertyList::write(value, &error);
    EXPECT_FALSE(error) << error.failureReason().toStdString();
    const QVariant back = PLPropertyList::read(xml, &error);
    EXPECT_FALSE(error) << error.failureReason().toStdString() << "\n" << xml.toStdString();
    return back;
}

// Puts depth copies of open before depth copies of close and leaves the innermost element empty.
// The depth counts repetitions, not levels: an opening text that holds an array, a dictionary and
// another array adds three levels each time.
QByteArray nested(const char* open, const char* close, int depth)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    // The length is known beforehand, so the buffer is allocated once: a million array pairs of 7
    // + 8 bytes come to 15 million bytes. The 16 spare bytes leave room for the closing plist tag.
    xml.reserve(xml.size() + depth * qsizetype(std::strlen(open) + std::strlen(close)) + 16);
    for (int i = 0; i < depth; ++i) xml += open;
    for (int i = 0; i < depth; ++i) xml += close;
    return xml + "</plist>";
}

} // namespace

TEST(PLPropertyList, RoundTripsEveryValueType)
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) allBytes.append(char(i));
    // The values sit at the edges of their types: both ends of qint64, the largest quint64, which
    // no signed 64-bit integer can hold, the smallest positive double 5e-324, a leap day, and the
    // years 1 and 9999.
    const QVariantMap value{
        {QStringLiteral("string"), QStringLiteral("Zweig <&> \"quoted\" \u00e9\u4e2d\U0001F600")},
        {QStringLiteral("control"), QStringLiteral("tab\tline\nbell\x07")},
        {QStringLiteral("empty string"), QString()},
        {QStringLiteral("integers"), QVariantList{qint64(0), qint64(-5), std::numeric_limits<qint64>::min(),
                                                  std::numeric_limits<qint64>::max()}},
        {QStringLiteral("big unsigned"), std::numeric_limits<quint64>::max()},
        {QStringLiteral("reals"), QVariantList{0.1, -2.5, 1e300, 5e-324, std::numeric_limits<double>::infinity()}},
        {QStringLiteral("booleans"), QVariantList{true, false}},
        {QStringLiteral("dates"), QVariantList{utc(2001, 1, 1), utc(2024, 2, 29, 23, 59, 58), utc(1900, 1, 1),
                                               utc(3000, 6, 15, 12), utc(1, 1, 1), utc(9999, 12, 31, 23, 59, 59)}},
        {QStringLiteral("data"), allBytes},
        {QStringLiteral("empty data"), QByteArray()},
        {QStringLiteral("nested"), QVariantList{QVariantList{}, QVariantMap{}, QVariantMap{{QStringLiteral("k"), QVariantList{1LL}}}}},
        {QString(), QStringLiteral("empty key")},
    };
    const QVariant back = roundTrip(value);
    EXPECT_EQ(back, QVariant(value));
    // Types as well as values come back.
    const QVariantMap map = back.toMap();
    // QVariant compares numbers across types, so the equality above would also pass if an integer
    // came back as another numeric type. Asking for the type id closes that gap.
    EXPECT_EQ(map.value(QStringLiteral("integers")).toList().value(2).typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value(QStringLiteral("big unsigned")).typeId(), QMetaType::ULongLong);
    EXPECT_EQ(map.value(QStringLiteral("reals")).toList().value(0).typeId(), QMetaType::Double);
    EXPECT_EQ(map.value(QStringLiteral("booleans")).toList().value(0).typeId(), QMetaType::Bool);
    EXPECT_EQ(map.value(QStringLiteral("dates")).toList().value(0).toDateTime().timeZone(), QTimeZone::utc());
    EXPECT_EQ(map.value(QStringLiteral("data")).typeId(), QMetaType::QByteArray);
    // NaN is unequal to itself and would make the comparison of the whole map fail, so it gets a
    // round trip of its own.
    EXPECT_TRUE(std::isnan(roundTrip(std::numeric_limits<double>::quiet_NaN()).toDouble()));
}

TEST(PLPropertyList, WritesSelfContainedXML)
{
    const QByteArray xml = PLPropertyList::write(QVariantMap{{QStringLiteral("k"), 1LL}});
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.constData();
    EXPECT_FALSE(xml.contains("<!DOCTYPE")) << xml.constData();
    EXPECT_TRUE(xml.contains("<plist")) << xml.constData();
}

TEST(PLPropertyList, WritesOtherContainerAndNumberTypes)
{
    QVariantHash hash{{QStringLiteral("b"), 2}, {QStringLiteral("a"), QStringList{QStringLiteral("x")}}};
    // The unsigned 7 must return as qint64, and the float 1.5 is exact in binary, so it equals the
    // double. The date lies 3600 seconds east of UTC, so 10:00 there must return as 09:00 UTC.
    const QVariant back = roundTrip(QVariantList{hash, 7u, 1.5f, QDateTime(QDate(2020, 5, 1), QTime(10, 0), QTimeZone(3600))});
    const QVariantList list = back.toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], QVariant(QVariantMap{{QStringLiteral("a"), QVariantList{QStringLiteral("x")}}, {QStringLiteral("b"), qint64(2)}}));
    EXPECT_EQ(list[1], QVariant(qint64(7)));
    EXPECT_EQ(list[2], QVariant(1.5));
    EXPECT_EQ(list[3], QVariant(utc(2020, 5, 1, 9)));
    // The text is an XML property list.
    const QByteArray xml = PLPropertyList::write(QVariantMap{{QStringLiteral("key"), true}});
    EXPECT_TRUE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));
    EXPECT_TRUE(xml.contains("<key>key</key>"));
    EXPECT_TRUE(xml.contains("<true/>"));
}

// Strings, integers, booleans and containers are formatted without libplist's node tree; the
// text must be what libplist writes, so files stay the same whichever way they were written.
TEST(PLPropertyList, FormatsCommonValuesAsTheLibraryDoes)
{
    QString everyAscii;
    for (char16_t c = 1; c < 128; ++c) everyAscii += QChar(c);
    // The map sorts its keys: ascii first, then containers, empty and integers, and the key that
    // starts with k last. The checks on the start and the end of the text rely on this order.
    const QVariantMap common {
        {QStringLiteral("ascii"), everyAscii},
        {QStringLiteral("k&<>\"'"), QStringLiteral("caf\u00e9 \U0001F600")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("containers"),
         QVariantList {QVariantMap {}, QVariantList {}, QStringList {QStringLiteral("s")},
                       QVariantHash {{QStringLiteral("b"), 2}, {QStringLiteral("a"), false}},
                       QVariantMap {{QStringLiteral("in"), QVariantList {true}}}}},
        {QStringLiteral("integers"),
         QVariantList {-5, 0u, std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())}},
    };
    const QByteArray direct = PLPropertyList::write(common);
    EXPECT_TRUE(direct.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                  "\t<key>ascii</key>\n\t<string>\x01\x02"))
        << direct.constData();
    EXPECT_TRUE(direct.contains("\t<key>k&amp;&lt;&gt;\"'</key>\n\t<string>caf\xc3\xa9 \xf0\x9f\x98\x80</string>\n"));
    // An empty container shrinks to one self-closing tag. The hash was filled with b first, but
    // its keys must come out sorted.
    EXPECT_TRUE(direct.contains("\t\t<dict/>\n\t\t<array/>\n\t\t<array>\n\t\t\t<string>s</string>\n\t\t</array>\n"
                                "\t\t<dict>\n\t\t\t<key>a</key>\n\t\t\t<false/>\n\t\t\t<key>b</key>\n"))
        << direct.constData();
    EXPECT_TRUE(direct.endsWith("</string>\n</dict>\n</plist>\n"));

    // A real anywhere sends the whole value through libplist: its lines aside, the text is the same.
    QVariantMap withReal = common;
    // The key zz sorts after the others, so the added entry stands in one piece just before the
    // closing tags.
    withReal.insert(QStringLiteral("zz"), 1.5);
    QByteArray library = PLPropertyList::write(withReal);
    const qsizetype real = library.indexOf("\t<key>zz</key>\n");
    ASSERT_GE(real, 0) << library.constData();
    // Cuts from the start of the key line through the end of the real line; 8 is the length of the
    // closing real tag with its newline.
    library.remove(real, library.indexOf("</real>\n", real) + 8 - real);
    EXPECT_EQ(library, direct);
}

TEST(PLPropertyList, RefusesValuesThatItCannotWrite)
{
    // One empty list wrapped MaxDepth times makes MaxDepth + 1 levels, one more than the limit.
    QVariant deep = QVariantList{};
    for (int i = 0; i < PLPropertyList::MaxDepth; ++i) deep = QVariantList{deep};
    const struct {
        const char* label;
        QVariant value;
    } cases[] = {
        {"invalid", QVariant()},
        {"other type", QPoint(1, 2)},
        {"NUL in string", QString(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"))},
        {"NUL in key", QVariantMap{{QString(QStringLiteral("k") + QChar(u'\0')), 1}}},
        {"invalid date", QDateTime()},
        {"year 10000", utc(10000, 1, 1)},
        {"unsupported inside", QVariantMap{{QStringLiteral("ok"), 1}, {QStringLiteral("point"), QPoint()}}},
        {"too deep", deep},
    };
    for (const auto& c : cases) {
        PLError error;
        EXPECT_TRUE(PLPropertyList::write(c.value, &error).isEmpty()) << c.label;
        EXPECT_EQ(error.domain(), PLPropertyList::ErrorDomain) << c.label;
        EXPECT_FALSE(error.failureReason().isEmpty()) << c.label;
    }
}

TEST(PLPropertyList, ReportsMalformedInputAsErrors)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    // Data with an embedded NUL is given with its length, since a QByteArray made from a plain
    // literal ends at the first NUL. The count must follow the literal: the NUL in string case has
    // 8 + 3 + 9 + 8 = 28 bytes.
    const struct {
        const char* label;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", "not a property list"},
        {"truncated", head + "<dict><key>a</key><string>b"},
        {"unclosed array", head + "<array>"},
        {"no value", head + "</plist>"},
        {"binary", QByteArray("bplist00\xd1\x01\x02", 11)},
        {"too deep arrays", nested("<array>", "</array>", 1'000'000)},
        {"too deep dictionaries", nested("<dict><key>k</key>", "</dict>", 300'000)},
        {"too deep mixed", nested("<array><dict><key>k</key><array>", "</array></dict></array>", 200'000)},
        {"too large", QByteArray(PLPropertyList::MaxDataSize + 1, ' ')},
        // What the writer refuses is refused here too, so that what was read can be saved.
        {"NUL in string", head + QByteArray("<string>a\0b</string></plist>", 28)},
        {"NUL in key", head + QByteArray("<dict><key>k\0x</key><true/></dict></plist>", 42)},
        {"NUL as reference", head + "<string>a&#0;b</string></plist>"},
        {"year 0", head + "<date>0000-01-01T00:00:00Z</date></plist>"},
    };
    for (const auto& c : cases) {
        PLError error;
        EXPECT_FALSE(PLPropertyList::read(c.data, &error).isValid()) << c.label;
        EXPECT_EQ(error.domain(), PLPropertyList::ErrorDomain) << c.label;
        EXPECT_FALSE(error.failureReason().isEmpty()) << c.label;
    }
    EXPECT_FALSE(PLPropertyList::read("garbage").isValid()); // no error asked for
}

TEST(PLPropertyList, AcceptsNestingUpToTheLimit)
{
    const QVariant value = PLPropertyList::read(nested("<array>", "</array>", PLPropertyList::MaxDepth));
    ASSERT_TRUE(value.isValid());
    int depth = 0;
    // Counts only lists that have a child, so the empty innermost one is left out: three nested
    // arrays would give 2, and MaxDepth arrays give MaxDepth - 1.
    for (QVariant level = value; level.typeId() == QMetaType::QVariantList && !level.toList().isEmpty(); level = level.toList().first()) ++depth;
    EXPECT_EQ(depth, PLPropertyList::MaxDepth - 1);
    EXPECT_FALSE(PLPropertyList::read(nested("<array>", "</array>", PLPropertyList::MaxDepth + 1)).isValid());
}
