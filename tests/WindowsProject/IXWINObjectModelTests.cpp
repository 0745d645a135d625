// The Windows edition's object model as it loads from a stream: COM variants and their
// conversions, colour lists, the document's defaults and repairs, icon names, links found by
// stored identifier, and references of the wrong class counting as missing.
#include "PersistentObjects/IXWINComVariant.h"
#include "Platform/Core/PLAssert.h"
#include "Utilities/UTConversions.h"
#include "WindowsProject/Model/IXWINClasses.h"
#include "WindowsProject/Model/IXWINColorList.h"
#include "WindowsProject/Model/IXWINDocumentNode.h"
#include "WindowsProject/Model/IXWINIconView.h"
#include "WindowsProject/Model/IXWINMindMapDoc.h"
#include "WindowsProject/Model/IXWINNode.h"
#include "WindowsProject/Model/IXWINRelationLink.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include "TestSupport/IXWinMapBuilder.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using B = IXWinStreamBuilder;

// Registers the classes before parsing, because the tests then look objects up by C++ type. A
// parse failure is recorded with the underlying error text, but EXPECT does not stop the test, so
// the result can still be null.
std::unique_ptr<IXWINProjectFile> read(const QByteArray& stream)
{
    IXWINClasses::registerAll();
    PLError error;
    auto file = IXWINProjectFile::fromData(stream, &error);
    EXPECT_TRUE(file) << error.userInfo().value(PLError::UnderlyingErrorKey).toString().toStdString();
    return file;
}

// Fetches the single object of class T. None or several records a failure, giving null or the
// first one. The raw pointer belongs to the file's object manager, so the file has to outlive it.
template <typename T> T* only(IXWINProjectFile& file)
{
    const auto objects = file.objectManager().getObjectsByType<T>();
    EXPECT_EQ(objects.size(), 1);
    return objects.isEmpty() ? nullptr : objects.first().get();
}

// Runs each conversion in place and checks the outcome, the type and the value. A refused
// conversion must leave the variant as it was: "abc" to I4 returns false and is still a BStr
// holding "abc".
TEST(WindowsObjectModelTest, VariantsConvertAsTheComStandardSays)
{
    struct Case {
        const char* what;
        IXWINComVariant variant;
        // A plain int rather than the enum, so that rows can ask for codes such as 7 and 20, which
        // must be refused.
        int to;
        bool converts;
        // The type expected afterwards, which for a refused conversion is the original type.
        int type;
        QVariant value;
    };
    const auto text = [](const char* t) {
        IXWINComVariant v;
        v.setStringValue(QString::fromLatin1(t));
        return v;
    };
    const auto number = [](qint32 n) {
        IXWINComVariant v;
        v.setIntValue(n);
        return v;
    };
    // Text converts by its leading part: "12ab" gives 12 and "2.5cm" gives 2.5, while "abc" has no
    // leading digits and fails. Converting to or from EMPTY succeeds, and those two rows carry an
    // invalid QVariant because there is no value to compare.
    const Case cases[] = {
        {"Yes to BOOL", text("Yes"), IXWINComVariant::Bool, true, IXWINComVariant::Bool, true},
        {"false to BOOL", text("FALSE"), IXWINComVariant::Bool, true, IXWINComVariant::Bool, false},
        {"leading digits to I4", text("12ab"), IXWINComVariant::I4, true, IXWINComVariant::I4, 12},
        {"letters to I4", text("abc"), IXWINComVariant::I4, false, IXWINComVariant::BStr, QStringLiteral("abc")},
        {"decimal to R8", text("2.5cm"), IXWINComVariant::R8, true, IXWINComVariant::R8, 2.5},
        {"number to BSTR", number(-7), IXWINComVariant::BStr, true, IXWINComVariant::BStr, QStringLiteral("-7")},
        {"number to EMPTY", number(1), IXWINComVariant::Empty, true, IXWINComVariant::Empty, QVariant()},
        {"number to an unknown type", number(1), 7, false, IXWINComVariant::I4, 1},
        {"EMPTY to I4", IXWINComVariant(), IXWINComVariant::I4, true, IXWINComVariant::I4, QVariant()},
        {"above 19", number(1), 20, false, IXWINComVariant::I4, 1},
    };
    for (const Case& c : cases) {
        // The conversion changes the variant itself, so it works on a copy of the const row.
        IXWINComVariant v = c.variant;
        EXPECT_EQ(v.convertToType(c.to), c.converts) << c.what;
        EXPECT_EQ(v.type(), c.type) << c.what;
        // Comparing as text keeps the QVariant's inner number type out of the result. An invalid
        // expected value skips the check.
        if (c.value.isValid()) EXPECT_EQ(v.value().toString(), c.value.toString()) << c.what;
    }
    // A number beyond the 32-bit range reads as its nearest value, never wraps.
    IXWINComVariant big = text("99999999999");
    ASSERT_TRUE(big.convertToType(IXWINComVariant::I4));
    // Cutting 99999999999 to its low 32 bits would give 1215752191, so this tells clamping from
    // wrapping.
    EXPECT_EQ(big.intValue(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(number(3).description(), QStringLiteral("[type:I4; value:3]"));
    // The typed getters do not convert: asking an I4 for its bool is an assertion failure, so
    // convertToType has to come first.
    EXPECT_THROW(number(3).boolValue(), PLAssertionFailure);
}

TEST(WindowsObjectModelTest, ColourListsNormaliseNamesAndReadOnlyThePiecesPresent)
{
    // Builds a stream with one colour list. Passing nullopt leaves the V2 property out altogether,
    // which is a different case from storing false.
    const auto list = [](std::optional<bool> v2, qint32 count) {
        IXWinMapBuilder m;
        m.object("CColorList", [&](B& s) {
            // ColorIDs holds the ids, each ended by a star, and every id picks its own name_ and
            // color_ pair. The number of entries is bounded by both the ids and ColorCount: 1000
            // with two ids gives 2, and 1 gives 1.
            s.longValue("ColorCount", count).text("ColorIDs", QStringLiteral("3*9*"));
            // The cast keeps the bit pattern in a signed 32-bit value: 0xFF00FF00 is stored as
            // -16711936 and must read back as the same ARGB colour.
            s.text("name_3", QStringLiteral("Text Color")).longValue("color_3", qint32(0xFF00FF00));
            s.text("name_9", QStringLiteral("Hoover Color")).longValue("color_9", 0);
            if (v2) s.boolValue("V2", *v2);
        });
        return m.bytes();
    };
    auto v2 = read(list(std::nullopt, 1000));
    const IXWINColorList* colors = only<IXWINColorList>(*v2);
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->size(), 2);
    // Without a V2 property the list counts as the newer form, so the stored "Text Color" is found
    // under its normalised name "259".
    EXPECT_EQ(colors->colorForName(QStringLiteral("259")), UTConversions::colorWithRawARGB(0xFF00FF00));
    EXPECT_EQ(colors->colorForIndex(3), UTConversions::colorWithRawARGB(0xFF00FF00));
    // Entry 9 still counts towards the size of 2 although it yields no colour. Index 4 is simply
    // not among the ids.
    EXPECT_FALSE(colors->colorForIndex(9));  // a raw 0 is no colour
    EXPECT_FALSE(colors->colorForIndex(4));
    // V2 stored as false keeps "Text Color" under the name as written.
    auto old = read(list(false, 1));
    EXPECT_EQ(only<IXWINColorList>(*old)->colorForName(QStringLiteral("Text Color")),
              UTConversions::colorWithRawARGB(0xFF00FF00));
    EXPECT_EQ(only<IXWINColorList>(*old)->size(), 1);
    EXPECT_EQ(IXWINColorList::normalizedName(QStringLiteral("Background Color 2"), true), QStringLiteral("256"));
    // Even with the flag false some names are replaced, so false does not mean that names pass
    // through untouched.
    EXPECT_EQ(IXWINColorList::normalizedName(QStringLiteral("Forground Color"), false), QStringLiteral("!"));
}

// Each row writes a few properties into an otherwise default document, loads it and checks one
// repaired or accepted value. Rows come in pairs where a limit matters, one on each side of it.
TEST(WindowsObjectModelTest, DocumentsRepairWhatOldFilesStored)
{
    struct Case {
        const char* what;
        B::Code code;
        // Adds properties to the document node, while the next member does so for the mind map
        // document. An empty function adds none.
        std::function<void(B&)> node;
        std::function<void(B&)> document;
        std::function<void(const IXWINDocumentNode&, const IXWINMindMapDoc&)> check;
    };
    const Case cases[] = {
        {"centre 99 and none",
         B::Long,
         [](B& s) { s.longValue("DocCenterX", 99); },
         {},
         [](const IXWINDocumentNode& n, const IXWINMindMapDoc&) {
             // The stored 99 and the absent Y both become 1000. The next row keeps 100, which puts
             // the lower limit for a centre coordinate at 100.
             EXPECT_EQ(n.docCenter(), (IXWinPoint {1000, 1000}));
         }},
        {"centre 100",
         B::Long,
         [](B& s) { s.longValue("DocCenterX", 100).longValue("DocCenterY", 250); },
         {},
         [](const IXWINDocumentNode& n, const IXWINMindMapDoc&) {
             EXPECT_EQ(n.docCenter(), (IXWinPoint {100, 250}));
         }},
        {"see-through page",
         B::Long,
         [](B& s) { s.longValue("DocBGColor", 0x00336699); },
         {},
         [](const IXWINDocumentNode& n, const IXWINMindMapDoc&) {
             // Only the alpha byte changes, from 00 to FF; the colour part 336699 stays.
             EXPECT_EQ(n.docBGColor(), UTConversions::colorWithRawARGB(0xFF336699));
         }},
        {"zoom 4",
         B::Long,
         {},
         [](B& s) { s.longValue("ZoomFactor", 4); },
         [](const IXWINDocumentNode&, const IXWINMindMapDoc& d) { EXPECT_EQ(d.zoomFactor(), 100); }},
        {"zoom 50",
         B::Long,
         {},
         [](B& s) { s.longValue("ZoomFactor", 50); },
         [](const IXWINDocumentNode&, const IXWINMindMapDoc& d) { EXPECT_EQ(d.zoomFactor(), 50); }},
        {"end times as a block before the booleans",
         B::Long,
         {},
         [](B& s) { s.block("EndTimeDefinitions", QByteArray("\x01\x00\x01\x00", 4)).boolValue("EndTimeDaysTo", 0); },
         [](const IXWINDocumentNode&, const IXWINMindMapDoc& d) {
             // The block wins over a boolean that follows it: EndTimeDaysTo of 0 clears none of
             // the four bytes. The explicit length 4 is needed because the bytes contain zeros, at
             // which a C string would end.
             EXPECT_EQ(d.endTimeDefinitions(), (std::array<quint8, 4> {1, 0, 1, 0}));
         }},
        {"end times as booleans",
         B::Long,
         {},
         [](B& s) { s.boolValue("EndMonthsDaysTo", 1); },
         [](const IXWINDocumentNode&, const IXWINMindMapDoc& d) {
             // With no block the array starts as zeros and each boolean fills its own slot, here
             // index 2.
             EXPECT_EQ(d.endTimeDefinitions(), (std::array<quint8, 4> {0, 0, 1, 0}));
         }},
        {"AUTHER",
         B::Long,
         {},
         [](B& s) { s.text("PrintFooterFormatString", QStringLiteral("by AUTHER")); },
         [](const IXWINDocumentNode&, const IXWINMindMapDoc& d) {
             EXPECT_EQ(d.summaryInfo().text(QStringLiteral("PrintFooterFormatString")), QStringLiteral("by AUTHOR"));
         }},
    };
    for (const Case& c : cases) {
        IXWinMapBuilder m;
        m.document({}, c.node, c.document);
        auto file = read(m.bytes());
        ASSERT_TRUE(file) << c.what;
        const auto* node = only<IXWINDocumentNode>(*file);
        const auto* document = only<IXWINMindMapDoc>(*file);
        // A missing object ends the whole test here, since the check below dereferences both
        // pointers.
        ASSERT_TRUE(node && document) << c.what;
        // The check functions do not know their row, so the trace adds its name to any failure
        // inside them.
        SCOPED_TRACE(c.what);
        c.check(*node, *document);
    }
}

TEST(WindowsObjectModelTest, IconsLinksAndReferencesOfTheWrongClass)
{
    IXWinMapBuilder m;
    const QByteArray target = m.node(QStringLiteral("target"));
    // The text is split at semicolons and empty pieces are dropped. Each name loses only its last
    // extension and is put in upper case, so "flag.red.png" becomes "FLAG.RED".
    const QByteArray icons
        = m.object("CIconView", [](B& s) { s.text("Icons", QStringLiteral("a\\b.ico;;flag.red.png;")); });
    // The link stores its target as a block of identifier bytes, not as a reference property, so
    // the target has to be recovered from those bytes.
    const QByteArray link = m.object("CRelationLink", [&](B& s) { s.block("LinkTargetOID", target); });
    const QByteArray colours = m.object("CColorList");
    // Both references lead to objects that exist but have the wrong class: a colour list as the
    // base view and a link as the text note. Loading must still succeed.
    const QByteArray node = m.node(
        QStringLiteral("n"), {}, [&](B& s) { s.reference("BaseView", colours).reference("CTextNote", link); }, {icons});
    Q_UNUSED(node);
    auto file = read(m.bytes());
    ASSERT_TRUE(file);
    EXPECT_EQ(only<IXWINIconView>(*file)->icons(), (QStringList {QStringLiteral("A\\B"), QStringLiteral("FLAG.RED")}));
    EXPECT_EQ(only<IXWINRelationLink>(*file)->linkTarget(), IXWinStreamBuilder::idOf(target));
    // The target is a node too, so the one under test is picked out by its title.
    for (const auto& n : file->objectManager().getObjectsByType<IXWINNode>()) {
        if (n->title() != QLatin1String("n")) continue;
        EXPECT_FALSE(n->baseView());
        EXPECT_TRUE(n->textNote().isNull());
    }
}

}  // namespace
