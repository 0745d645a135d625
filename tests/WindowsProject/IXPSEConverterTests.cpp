#include "Platform/XML/PLXMLDocument.h"
#include "WindowsProject/Codec/IXPSEConverter.h"
#include "WindowsProject/Codec/IXPSEText.h"

#include "IXWINImportFixture.h"
#include "TestSupport/IXWinMapBuilder.h"
#include "TestSupport/IXWinStreamBuilder.h"
#include "TestSupport/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using B = IXWinStreamBuilder;

// The record 10 11 12 ... 1F in the codec's text: the fields as numbers, then the bytes.
#define GUID10 "131211101514171618191A1B1C1D1E1F"
#define GUID30 "333231303534373638393A3B3C3D3E3F"
const char kGuid10[] = GUID10;

struct Decoded {
    PLXMLDocument document;
    PLError error;
};

Decoded decode(const QByteArray& bytes)
{
    Decoded d;
    d.document = IXPSEConverter::documentFromPSEStorage(bytes, &d.error);
    return d;
}

QByteArray compact(const PLXMLDocument& document)
{
    QByteArray xml = document.xmlData(PLXMLDocument::Format::Compact);
    xml.remove(0, xml.indexOf('\n') + 1);
    return xml.trimmed();
}

// One object "C" (GUID 10 ...) with one property.
QByteArray oneProperty(const QByteArray& name, quint16 code, const QByteArray& value)
{
    return B().object("C", B::guid(0x10)).property(name, code, value).stream();
}

QByteArray encode(const PLXMLDocument& document, PLError* error = nullptr)
{
    return IXPSEConverter::pseBinaryStorage(document, error).value_or(QByteArray("none"));
}

}  // namespace

// Each row is checked by hand against the form: the element, its attribute and the text.
TEST(IXPSEConverterTest, GoldenPairsForEveryCodeAndKind)
{
    const QByteArray block16 = B::i32(1) + B::i32(-2) + B::i32(3) + B::i32(4);
    const struct {
        QByteArray name;
        quint16 code;
        QByteArray value;
        QByteArray element;
    } rows[] = {
        {"Level", B::Long, B::i32(-2), R"(<l_Level int32="-2"/>)"},
        {"TextColorValue", B::Long, B::u32(0xFF030201), R"(<l_TextColorValue color="1, 2, 3, 255"/>)"},
        {"BGColorValue1", B::Long, B::u32(0x00000080), R"(<l_BGColorValue1 color="128, 0, 0, 0"/>)"},
        {"LineColor", B::Long, B::u32(5), R"(<l_LineColor color="5, 0, 0, 0"/>)"},
        {"color_5", B::Long, B::u32(7), R"(<l_color_5 color="7, 0, 0, 0"/>)"},
        {"ColorCount", B::Long, B::i32(3), R"(<l_ColorCount int32="3"/>)"},
        {"X", B::Double, B::f64(0.1), R"(<d_X float64="0.1"/>)"},
        {"Y", B::Double, B::f64(-1e300), R"(<d_Y float64="-1e+300"/>)"},
        {"Shown", B::Bool, QByteArray(1, '\xC8'), R"(<c_Shown bool="200"/>)"},
        {"Title", B::String, B::textValue(QStringLiteral("A\u00e9 b/c\\%<{}|^[]`\"#>\t:x")),
         R"(<s_Title string="A%C3%A9 b/c\%25%3C%7B%7D%7C%5E%5B%5D%60%22%23%3E%09:x"/>)"},
        {"Note", B::String2, B::textValue(QStringLiteral("guid:1")), R"(<w_Note string="guid:1"/>)"},
        {"Empty", B::String, B::u32(1) + B::u16(0), R"(<s_Empty string=""/>)"},
        {"Zoom", B::Float, B::f32(0.1f), R"(<f_Zoom float32="0.1"/>)"},
        {"Time", B::Int64, B::i64(-5000000000), R"(<q_Time int64="-5000000000"/>)"},
        {"Owner", B::Binary, B::counted(B::guid(0x10)),
         QByteArray(R"(<b_Owner guid=")") + kGuid10 + R"(" target="C"/>)"},
        {"FileHandle", B::Binary, B::counted(B::guid(0x30)),
         R"(<b_FileHandle guid=")" GUID30 R"(" target="___notfound"/>)"},
        {"SelectRect", B::Binary, B::counted(B::guid(0x10)),
         QByteArray(R"(<b_SelectRect guid=")") + kGuid10 + R"(" target="C"/>)"},
        {"SubnodesBin", B::Binary, B::counted(B::guid(0x10) + B::guid(0x30)),
         QByteArray(R"(<b_SubnodesBin count="2"><b_guid guid=")") + kGuid10
             + R"(" target="C"/><b_guid guid=")" GUID30 R"(" target="___notfound"/></b_SubnodesBin>)"},
        {"LevelStyles", B::Binary, B::counted({}), R"(<b_LevelStyles count="0"/>)"},
        {"EndTimeDefinitions", B::Binary, B::counted("\x01\x02\x03\x04"), R"(<b_EndTimeDefinitions timedefs="1, 2, 3, 4"/>)"},
        {"BoundingRect", B::Binary, B::counted(block16), R"(<b_BoundingRect rect="1, -2, 3, 4"/>)"},
        {"StartPnt", B::Binary, B::counted(B::i32(-7) + B::i32(8)), R"(<b_StartPnt point="-7, 8"/>)"},
        {"NoteOffset", B::Binary, B::counted(B::i32(1) + B::i32(2)), R"(<b_NoteOffset point="1, 2"/>)"},
        {"IconSize", B::Binary, B::counted(B::i32(16) + B::i32(16)), R"(<b_IconSize size="16, 16"/>)"},
        {"FileStream", B::Binary, B::counted("hi!?"), R"(<b_FileStream length="4"><b_bytes>aGkhPw==</b_bytes></b_FileStream>)"},
        {"OddRect", B::Binary, B::counted("123456789012"), R"(<b_OddRect length="12"><b_bytes>MTIzNDU2Nzg5MDEy</b_bytes></b_OddRect>)"},
    };
    for (const auto& row : rows) {
        const QByteArray stream = oneProperty(row.name, row.code, row.value);
        const Decoded d = decode(stream);
        ASSERT_FALSE(d.document.isNull()) << row.name.constData() << ": " << d.error.failureReason().toStdString();
        const QByteArray expected = QByteArray(R"(<document><C guid=")") + kGuid10 + "\">" + row.element + "</C></document>";
        EXPECT_EQ(QString::fromUtf8(compact(d.document)), QString::fromUtf8(expected)) << row.name.constData();
        EXPECT_EQ(encode(d.document), stream) << row.name.constData();
    }
}

TEST(IXPSEConverterTest, TextFormsReadBackAsTheyWereWritten)
{
    const QByteArray record = B::guid(0x10);
    EXPECT_EQ(IXPSEText::guidText(record), QLatin1String(kGuid10));
    EXPECT_EQ(IXPSEText::guidRecord("13121110-1514-1716-18-19-1A-1B-1C-1D-1E-1F"), record);
    EXPECT_EQ(IXPSEText::guidRecord(""), QByteArray(16, '\0'));
    EXPECT_FALSE(IXPSEText::guidRecord("1312111015141716"));
    EXPECT_EQ(IXPSEText::unescaped("A%C3%A9%25"), QStringLiteral("A\u00e9%"));
    EXPECT_EQ(IXPSEText::unescaped("bad%zz"), QString());
    EXPECT_EQ(IXPSEText::unescaped("notutf8%FF"), QString());
    EXPECT_EQ(IXPSEText::int8Array("{1, -1, 300} x2"), QByteArray("\x01\xFF\x2C\x02", 4));
    EXPECT_EQ(IXPSEText::scanInt32("  99999999999"), 2147483647);
    EXPECT_EQ(IXPSEText::scanInt32("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(IXPSEText::scanInt64("abc"), 0);
    EXPECT_EQ(IXPSEText::scanDouble("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(IXPSEText::scanDouble("1e-999"), 0.0);
    EXPECT_EQ(IXPSEText::scanDouble("x"), 0.0);
}

TEST(IXPSEConverterTest, ReadingErrorsCarryTheirMessages)
{
    const QByteArray g = B::guid(0x10);
    const auto label = [](const QByteArray& name) { return B::counted(name); };
    const QByteArray objectHead = B::u32(1) + label("C") + g;
    const struct {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"three bytes", QByteArray(3, '\x01'), QStringLiteral("Invalid data length 3")},
        {"an empty document's stream", B::u32(0), QStringLiteral("Cannot read 49 bytes from range {4, 0}")},
        {"too many objects", B::u32(0x1000000), QStringLiteral("Invalid object count 16777216")},
        {"a cut GUID", B::u32(1) + label("C") + "12345", QStringLiteral("Cannot read 16 bytes from range {9, 5}")},
        {"too many properties", objectHead + B::u32(0x1000000), QStringLiteral("Invalid property count 16777216")},
        {"a label longer than the input", B::u32(1) + B::u32(1000) + "C", QStringLiteral("Invalid string length 1000")},
        {"a text longer than the input", oneProperty("T", B::String, B::u32(0x80000000)),
         QStringLiteral("Invalid string length -2147483648")},
        {"a block longer than the input", oneProperty("T", B::Binary, B::u32(100) + "ab"),
         QStringLiteral("Invalid binary data length 100")},
        {"a variant", oneProperty("T", B::Variant, {}), QStringLiteral("Invalid property type 4")},
        {"code 9", oneProperty("T", 9, {}), QStringLiteral("Invalid property type 9")},
        {"a lone surrogate", oneProperty("T", B::String, B::u32(2) + B::u16(0xD800) + B::u16(0)),
         QStringLiteral("Failed to convert unicode striong")},
        {"a label no element can have", B().object("1C", g).stream(), QStringLiteral("Failed to create object element")},
        {"a label read as a property", B().object("C_x", g).stream(), QStringLiteral("Failed to create object element")},
        {"a name no element can have", oneProperty("a b", B::Long, B::i32(1)),
         QStringLiteral("Failed to create property element")},
        {"a label outside ASCII", B().object("C\xC3\xA9", g).stream(),
         QStringLiteral("Failed to convert string from ASCII encoding")},
        {"a cut double", oneProperty("D", B::Double, "1234"), QStringLiteral("Cannot read 8 bytes from range {36, 4}")},
        {"a foreign container", B::u32(0) + QByteArray("ZKRepository2.0") + QByteArray(40, '\0'),
         QStringLiteral("Not a project file container")},
        {"a container of length 0", B::header(false, 0), QStringLiteral("The project file container is empty")},
        {"a container that does not inflate", B::header(true, 10) + "garbage!",
         QStringLiteral("Failed to inflate the project file data")},
        {"a container without the stream", B::container(B::sections({{"Other", "x"}})),
         QStringLiteral("No object stream in the project file")},
        {"an empty stream section", B::container(B::sections({{"IdeafluxData", {}}})),
         QStringLiteral("The object stream is empty")},
        {"a section past the end", B::container(B::u16(12) + "IdeafluxData" + B::u32(50) + "x", false, 1),
         QStringLiteral("Cannot read 50 bytes")},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(c.bytes);
        EXPECT_TRUE(d.document.isNull()) << c.what;
        EXPECT_EQ(d.error.domain(), QStringLiteral("IXPSEConverter")) << c.what;
        EXPECT_EQ(d.error.code(), -1) << c.what;
        EXPECT_TRUE(d.error.failureReason().startsWith(c.message))
            << c.what << ": " << d.error.failureReason().toStdString();
    }
}

TEST(IXPSEConverterTest, WritingErrorsCarryTheirMessages)
{
    const struct {
        const char* property;
        QString message;
    } cases[] = {
        {R"(<x_Foo int32="1"/>)", QStringLiteral("Invalid property type for name x_Foo")},
        {R"(<v_Foo int32="1"/>)", QStringLiteral("Invalid property type")},
        {R"(<l_Foo string="1"/>)", QStringLiteral("No value for PT_LONG")},
        {R"(<q_Foo int32="1"/>)", QStringLiteral("No value for PT_INT64")},
        {R"(<d_Foo float32="1"/>)", QStringLiteral("No value for PT_DOUBLE")},
        {R"(<f_Foo float64="1"/>)", QStringLiteral("No value for PT_FLOAT")},
        {R"(<c_Foo int32="1"/>)", QStringLiteral("No value for PT_BOOL")},
        {R"(<s_Foo int32="1"/>)", QStringLiteral("No value for PT_STRING")},
        {R"(<b_Foo length="3"><b_bytes>aGkhPw==</b_bytes></b_Foo>)", QStringLiteral("Invalid length of binary property")},
        {R"(<b_Foo count="1"><b_guid/></b_Foo>)", QStringLiteral("Invalid ref tag binary property type")},
        {R"(<b_Foo string="x"/>)", QStringLiteral("Invalid tag for binary property 'b_Foo' type")},
        {R"(<b_Foo guid="12"/>)", QStringLiteral("Invalid GUID 12")},
        {"<l_F\xC3\xA9 int32=\"1\"/>", QStringLiteral("Failed to convert string to ASCII encoding")},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<document><C guid=\"\">") + c.property + "</C></document>";
        const PLXMLDocument document = PLXMLDocument::fromData(xml);
        ASSERT_FALSE(document.isNull()) << c.property;
        PLError error;
        EXPECT_FALSE(IXPSEConverter::pseBinaryStorage(document, &error)) << c.property;
        EXPECT_EQ(error.failureReason(), c.message) << c.property;
    }
}

TEST(IXPSEConverterTest, PlatformFormsAndLenientTextsAreWritten)
{
    // The bytes of "length" are the content of its last "b_bytes" child, read up to "=".
    const PLXMLDocument document = PLXMLDocument::fromData(R"(<document><C guid="">
        <b_R NSRect="{{1.9, 2}, {3, -4}}"/><b_P NSPoint="{-1, 7}"/><b_S NSSize="{5, 6}"/>
        <l_TextColorValue color="1, 2"/><c_B bool="257"/><l_N int32="x"/>
        <b_L length="4"><b_bytes>x</b_bytes><b_bytes>aGkh
        Pw==ignored</b_bytes></b_L></C></document>)");
    const QByteArray expected = B().object("C", QByteArray(16, '\0'))
                                    .block("R", B::u32(1) + B::u32(2) + B::u32(4) + B::u32(0))
                                    .block("P", B::u32(0) + B::u32(7))
                                    .block("S", B::u32(5) + B::u32(6))
                                    .property("TextColorValue", B::Long, QByteArray("\x01\x02\0\0", 4))
                                    .boolValue("B", 1)
                                    .longValue("N", 0)
                                    .block("L", "hi!?")
                                    .stream();
    EXPECT_EQ(encode(document), expected);
}

TEST(IXPSEConverterTest, ObjectsNestUnderTheirOwnersWithoutCycles)
{
    const QByteArray a = B::numberedGuid(1), b = B::numberedGuid(2), c = B::numberedGuid(3),
                     ghost = B::numberedGuid(9);
    // c and a below b (in stream order), b below nothing; d owned by an unknown object; e by itself.
    const QByteArray stream = B()
                                  .object("A", a).longValue("N", 1).reference("Owner", b)
                                  .object("B", b).reference("Owner", c)
                                  .object("Cc", c).reference("Owner", b)
                                  .object("D", B::numberedGuid(4)).reference("Owner", ghost)
                                  .object("E", B::numberedGuid(5)).reference("Owner", B::numberedGuid(5))
                                  .stream();
    const Decoded d = decode(stream);
    ASSERT_FALSE(d.document.isNull()) << d.error.failureReason().toStdString();
    // B and Cc own each other: the later of the two (Cc) keeps its place, B goes under it.
    const PLXMLElement root = d.document.rootElement();
    QStringList shape;
    for (const PLXMLElement& object : IXPSEConverter::pseAllObjects(root))
        shape << object.parent().name() + QLatin1Char('>') + object.name();
    EXPECT_EQ(shape.join(QLatin1Char(' ')), QStringLiteral("document>Cc Cc>B B>A document>D document>E"));
    EXPECT_EQ(root.firstChildElement("D").firstChildElement("b_Owner").attribute("target"),
              QString::fromLatin1(IXPSEConverter::NotFoundTarget));
    // Properties come before the objects inside an object.
    EXPECT_EQ(root.firstChildElement("Cc").firstChildElement().name(), QStringLiteral("b_Owner"));
    EXPECT_EQ(IXPSEConverter::pseAllObjectsByGuid(root).value(IXPSEText::guidText(a)).name(), QStringLiteral("A"));
    EXPECT_EQ(IXPSEConverter::pseAllObjects(root, false).size(), 3);

    // Without cycles, the stream written in document order reads back as the same document.
    const Decoded acyclic = decode(B().object("A", a).reference("Owner", b).object("B", b).stream());
    const QByteArray written = encode(acyclic.document);
    EXPECT_EQ(written, B().object("B", b).object("A", a).reference("Owner", b).stream());
    EXPECT_EQ(compact(decode(written).document), compact(acyclic.document));
}

TEST(IXPSEConverterTest, HostileOwnerChainsEndInAnErrorOrAFlatDocument)
{
    constexpr quint32 n = 1000000;
    const auto chain = [](bool closed) {
        B builder;
        for (quint32 i = 0; i < n; ++i)
            builder.object("N", B::numberedGuid(i)).reference("Owner", B::numberedGuid(i + 1 < n || closed ? (i + 1) % n : n));
        return builder.stream();
    };
    for (const bool closed : {false, true}) {
        const Decoded d = decode(chain(closed));
        EXPECT_TRUE(d.document.isNull());
        EXPECT_TRUE(d.error.failureReason().startsWith(QStringLiteral("Objects nest 1000000 levels deep")))
            << d.error.failureReason().toStdString();
    }
    // Everyone owned by the first object: one level, many children.
    B star;
    for (quint32 i = 0; i < 100000; ++i) star.object("N", B::numberedGuid(i)).reference("Owner", B::numberedGuid(0));
    const Decoded flat = decode(star.stream());
    ASSERT_FALSE(flat.document.isNull());
    EXPECT_EQ(IXPSEConverter::pseAllObjects(flat.document.rootElement(), false).size(), 1);
}

namespace {

// Every stream of the import tests that opens as a map.
QList<std::pair<const char*, QByteArray>> importFixtures()
{
    QList<std::pair<const char*, QByteArray>> streams;
    streams.append({"the import fixture", IXWINImportFixture::make().stream});
    {
        IXWinMapBuilder m;
        const QByteArray x = m.reserve(), y = m.reserve();
        m.node(QStringLiteral("a"), {y}, {}, {}, x);
        m.node(QStringLiteral("b"), {x}, {}, {}, y);
        m.document({x});
        streams.append({"a cycle of sub-nodes", m.bytes()});
    }
    {
        IXWinMapBuilder m;
        const QByteArray colours = m.object("CColorList", [](B& s) {
            s.property("ColorCount", B::Long, B::u32(0x80000000u)).text("ColorIDs", QStringLiteral("1*"));
        });
        m.document({m.node(QStringLiteral("n"))}, [&](B& s) { s.reference("ColorList", colours); });
        streams.append({"a colour count of 2^31", m.bytes()});
    }
    return streams;
}

}  // namespace

TEST(IXPSEConverterTest, ImportFixturesRoundTripByteForByte)
{
    QTemporaryDir folder;
    for (const auto& [what, stream] : importFixtures()) {
        const Decoded d = decode(stream);
        ASSERT_FALSE(d.document.isNull()) << what << ": " << d.error.failureReason().toStdString();
        EXPECT_EQ(encode(d.document), stream) << what;
        // The same stream in a compressed and a stored container decodes alike.
        for (const bool compressed : {true, false}) {
            const Decoded contained = decode(B::container(B::dataSection(stream), compressed));
            EXPECT_EQ(compact(contained.document), compact(d.document)) << what;
        }
        // What the codec writes is well-formed XML for other tools too.
        const QString path = folder.filePath(QStringLiteral("decoded.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(d.document.xmlData());
        file.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0) << what;
    }
    QFile checkedIn(QStringLiteral(IX_SOURCE_DIR "/tests/WindowsProject/data/fixture.ixp"));
    ASSERT_TRUE(checkedIn.open(QIODevice::ReadOnly));
    EXPECT_EQ(encode(decode(checkedIn.readAll()).document), IXWINImportFixture::make().stream);
}

TEST(IXPSEConverterTest, LongTextsAndLargeBlocksAreLimitedOnlyByTheInput)
{
    const QString note = QString(5000, QChar(u'\u00e9')) + QStringLiteral("{\\rtf1 end}");
    const QByteArray picture(11 * 1000 * 1000, '\x7F');
    const QByteArray stream = B().object("C", B::guid(0x10)).text("ObjectRtfText", note).block("FileStream", picture).stream();
    const Decoded d = decode(stream);
    ASSERT_FALSE(d.document.isNull()) << d.error.failureReason().toStdString();
    const PLXMLElement object = d.document.rootElement().firstChildElement("C");
    EXPECT_EQ(IXPSEText::unescaped(object.firstChildElement("s_ObjectRtfText").attributeBytes("string").value_or("")), note);
    EXPECT_EQ(object.firstChildElement("b_FileStream").attribute("length"), QStringLiteral("11000000"));
    EXPECT_EQ(encode(d.document), stream);
}
