/*
 * Pins down how export options are stored and read: the key names in saved documents, the type of
 * each value, the defaults of a fresh set, and what a missing or odd value turns into. The first
 * tests go through the Word and picture options as callers use them. The table test then compares
 * each format's whole key list with a literal copy, through helpers that flatten typed keys into
 * name, type and default. The last test checks the typed view itself, both reading and writing,
 * with keys of its own.
 */
#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXRTFExportOptions.h"
#include "Office/IXWordExportOptions.h"
#include "TestSupport/ExpectAssertion.h"

#include <gtest/gtest.h>

#include <limits>

// Defaults matter only when a fresh set is built. Reading a set never falls back on them, which
// the second half shows with a set of just two entries.
TEST(IXWordExportOptions, TwentyDefaultsUnderTheStoredSpellingsAndMissingKeysReadAsOff)
{
    using Keys = IXWordExportOptions;
    const QVariantMap defaults = Keys::wordExportOptions();
    // Counts the entries, not the keys: a key without a default would be missing from the map.
    EXPECT_EQ(defaults.size(), 20);
    EXPECT_EQ(defaults.value(QStringLiteral("WordExport_TemplateFile")),
              IXOfficeExportTemplates::wordExportTemplates().first().fileName);
    // Stored documents spell these so; the keys read them.
    for (const char* key : {"WordExport_ExportAttachedVidoeAsHyperlink", "WordExport_ExportBranchComment",
                            "WordExport_ExportBranchFloatingComment", "WordExport_ExportBranchFloatingPicture"})
        EXPECT_EQ(defaults.value(QString::fromLatin1(key)), true) << key;
    // The same map read through typed keys, so these lines also check that the keys' names match
    // the stored ones.
    const IXOptionSet options(defaults);
    EXPECT_EQ(options.value(Keys::NumberingUntil), 3);
    EXPECT_EQ(options.value(Keys::ExportAttachedPictureType), 2);
    EXPECT_FALSE(options.value(Keys::UseCustomTemplate));
    EXPECT_FALSE(options.value(Keys::DisplayNameOfObjects));
    EXPECT_TRUE(options.value(Keys::CustomTemplateFile).isEmpty());

    const QVariantMap set {{QStringLiteral("WordExport_ExportAttachedVidoeAsHyperlink"), false},
                           {QStringLiteral("WordExport_ExportBranchComment"), true}};
    // Only the two keys in the set can read as anything but off. Floating pictures and the table
    // of contents are on in a fresh set, yet read as false here, and the numbering depth reads as
    // 0 instead of 3.
    const IXOptionSet stored(set);
    EXPECT_FALSE(stored.value(Keys::ExportAttachedVideoAsHyperlink));
    EXPECT_TRUE(stored.value(Keys::ExportBranchComments));
    EXPECT_FALSE(stored.value(Keys::ExportBranchFloatingPictures));
    EXPECT_FALSE(stored.value(Keys::ExportTableOfContents));
    EXPECT_EQ(stored.value(Keys::NumberingUntil), 0);
}

// The picture options exist in two forms, a stored map and a plain structure, and this test covers
// the conversion both ways, including values out of range.
TEST(IXPictureExportOptionSet, SevenDefaultsReadIntoThePictureOptionsAndBack)
{
    const QVariantMap defaults = IXPictureExportOptionSet::pictureExportOptions();
    EXPECT_EQ(defaults.size(), 7);
    const IXPictureExportOptions options = IXPictureExportOptionSet::options(defaults);
    EXPECT_TRUE(options.includeBranchConnections && options.includeFloatingPictures
                && options.includeFloatingComments && options.includeObjectIndicator);
    EXPECT_FALSE(options.includeCommentIndicator);
    EXPECT_EQ(options.format, IXPictureExportOptions::JPEG);
    EXPECT_EQ(options.quality, 70.0);
    // Compares whole maps, so writing back may neither drop a key nor add one, nor change a value.
    EXPECT_EQ(IXPictureExportOptionSet::dictionary(options), defaults);

    struct Case {
        QVariantMap set;
        // A plain int, so that the expected format can be given as a stored number, such as 3, as
        // well as by its name.
        int format;
        double quality;
        bool connections;
    };
    // Quality is held within 0 to 100: 1e9 reads as 100, -4 as 0, and not-a-number as 0. For the
    // format, 3 is kept while 7 and -1 become JPEG. That differs from a missing format, which
    // reads as 0, that is TIFF. The flag stored as the integer 1 reads as true.
    const Case cases[] = {
        {{}, IXPictureExportOptions::TIFF, 0, false},  // a missing key reads as NO or 0
        {{{IXPictureExportOptionSet::PictureFormat.name, 3}, {IXPictureExportOptionSet::PictureQuality.name, 55.5}},
         3,
         55.5,
         false},
        {{{IXPictureExportOptionSet::PictureQuality.name, 1e9},
          {IXPictureExportOptionSet::IncludeBranchConnections.name, 1}},
         0,
         100,
         true},
        {{{IXPictureExportOptionSet::PictureQuality.name, -4}}, 0, 0, false},
        // A format outside the table reads as JPEG.
        {{{IXPictureExportOptionSet::PictureFormat.name, 7}}, IXPictureExportOptions::JPEG, 0, false},
        {{{IXPictureExportOptionSet::PictureFormat.name, -1}}, IXPictureExportOptions::JPEG, 0, false},
        {{{IXPictureExportOptionSet::PictureQuality.name, std::numeric_limits<double>::quiet_NaN()}}, 0, 0, false},
    };
    for (const Case& c : cases) {
        const IXPictureExportOptions read = IXPictureExportOptionSet::options(c.set);
        EXPECT_EQ(read.format, c.format) << c.set.size();
        // Not-a-number is unequal even to itself, so this would fail if such a quality were passed
        // through.
        EXPECT_EQ(read.quality, c.quality) << c.quality;
        EXPECT_EQ(read.includeBranchConnections, c.connections);
        EXPECT_FALSE(read.includeCommentIndicator);
    }
}

namespace {

// A key as documents store it: its name, the type of its value (the index of
// IXAnyOptionKey: bool, int, double, text) and the value a fresh set holds (invalid: none).
struct StoredKey {
    QString name;
    size_t type;
    QVariant fresh;
};
// These must follow the order of the alternatives in IXAnyOptionKey, since they are compared with
// the variant's index. Reordering the alternatives there means changing the numbers here.
constexpr size_t Bool = 0, Int = 1, Double = 2, Text = 3;

// Flattens keys of different value types into one comparable form. The order of the list is kept,
// because the comparison goes by position.
std::vector<StoredKey> storedKeys(const std::vector<IXAnyOptionKey>& keys)
{
    std::vector<StoredKey> stored;
    for (const IXAnyOptionKey& any : keys)
        std::visit(
            [&](const auto* key) {
                // Empty for a key without a default. It then becomes an invalid QVariant, which
                // differs from a default that is merely false, 0 or an empty text.
                const auto fresh = key->freshValue();
                stored.push_back({key->name, any.index(), fresh ? QVariant::fromValue(*fresh) : QVariant()});
            },
            any);
    return stored;
}

// Compares position by position, so a key moved within its list fails as well as one renamed,
// added or removed.
void expectKeys(const std::vector<IXAnyOptionKey>& keys, const std::vector<StoredKey>& expected)
{
    const std::vector<StoredKey> actual = storedKeys(keys);
    // Must be an ASSERT: it leaves this function on a mismatch, before the loop could index past
    // the shorter list. The calling test still goes on to its next list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Names the key in each failure message below, which would otherwise show only the two
        // values.
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].type, expected[i].type);
        // Same type too: a flag stored as a number would be written as another plist value.
        EXPECT_EQ(actual[i].fresh.typeId(), expected[i].fresh.typeId());
        // Not enough without the type check before it, as QVariant's comparison converts between
        // number types and would take 1 and true for equal.
        EXPECT_EQ(actual[i].fresh, expected[i].fresh);
    }
}

}  // namespace

// The names are written out here rather than taken from the keys, so that a renamed key fails the
// test: documents already saved would no longer be read under the new name.
TEST(IXExportOptionKeys, EveryKeyHasItsStoredNameTypeAndDefault)
{
    // An invalid QVariant, marking the keys that a fresh set leaves out.
    const QVariant none;
    // Looked up instead of written out, so the default follows whichever template is first in the
    // list.
    const QString firstWord = IXOfficeExportTemplates::wordExportTemplates().first().fileName;
    // The custom template's default is an empty text, not none: the key is present in a fresh set,
    // and so all the rows here count towards the 20 entries checked above.
    expectKeys(IXWordExportOptions::keys(),
               {{"WordExport_TemplateFile", Text, firstWord},
                {"WordExport_CustomTemplateFile", Text, QString()},
                {"WordExport_UseCustomTemplate", Bool, false},
                {"WordExport_ExportTableOfContents", Bool, true},
                {"WordExport_NumberingUntil", Int, 3},
                {"WordExport_ExportMapView", Bool, true},
                {"WordExport_ExportTextNotes", Bool, true},
                {"WordExport_ExportBranchPictures", Bool, true},
                {"WordExport_ExportBranchComment", Bool, true},
                {"WordExport_ExportBranchFloatingComment", Bool, true},
                {"WordExport_ExportBranchFloatingPicture", Bool, true},
                {"WordExport_ExportBranchConnections", Bool, true},
                {"WordExport_ExportAttachedTextDocumentAsHyperlink", Bool, true},
                {"WordExport_ExportAttachedButtonAsHyperlink", Bool, true},
                {"WordExport_ExportAttachedHyperlink", Bool, true},
                {"WordExport_ExportAttachedFlashAsHyperlink", Bool, true},
                {"WordExport_ExportAttachedVidoeAsHyperlink", Bool, true},
                {"WordExport_ExportAttachedSoundAsHyperlink", Bool, true},
                {"WordExport_ExportAttachedPictureType", Int, 2},
                {"WordExport_DisplayNameOfObjects", Bool, false}});
    // Two prefixes are in use, "PowerPointExport_" and "PowerPointExportOption_", and each name
    // has to keep its own. The branch pictures are a number here, although the key ending in the
    // same words is a flag for Word and RTF.
    expectKeys(
        IXPowerPointExportOptions::keys(),
        {{"PowerPointExport_TemplateFile", Text, IXOfficeExportTemplates::powerPointExportTemplates().first().fileName},
         {"PowerPointExport_CustomTemplateFile", Text, QString()},
         {"PowerPointExport_UseCustomTemplate", Bool, false},
         {"PowerPointExport_ExportMapView", Bool, true},
         {"PowerPointExport_InsertEmptySlides", Bool, true},
         {"PowerPointExport_ExportTextNotes", Bool, true},
         {"PowerPointExportOption_ExportFloatingPictures", Bool, true},
         {"PowerPointExportOption_ExportFloatingComments", Bool, true},
         {"PowerPointExportOption_ExportComments", Bool, true},
         {"PowerPointExportOption_ExportBranchConnectionsAsHyperlink", Bool, true},
         {"PowerPointExport_ExportBranchPictures", Int, 2},
         {"PowerPointExportOption_IncludeTextFiles", Bool, none},
         {"PowerPointExportOption_IncludeFlashFiles", Bool, none},
         {"PowerPointExportOption_IncludeSoundFiles", Bool, none},
         {"PowerPointExportOption_IncludeHyperlinks", Bool, none},
         {"PowerPointExportOption_PictureExportMethod", Int, none},
         {"PowerPointExportOption_VideoExportMethod", Int, none}});
    // Most of these keys have no default. Missing from a fresh set, they read as off or 0 until
    // something stores a value.
    expectKeys(IXRTFExportOptions::keys(),
               {{"RTFExport_ExportMapView", Bool, true},
                {"RTFExport_NumberingUntil", Int, 3},
                {"RTFExport_ExportTextNotes", Bool, true},
                {"RTFExport_ExportBranchPictures", Bool, true},
                {"RTFExport_ExportBranchConnections", Bool, none},
                {"RTFExport_ExportFloatingPictures", Bool, none},
                {"RTFExport_ExportFloatingComments", Bool, none},
                {"RTFExport_ExportComments", Bool, none},
                {"RTFExport_IncludeTextFiles", Bool, none},
                {"RTFExport_IncludeFlashFiles", Bool, none},
                {"RTFExport_IncludeVideoFiles", Bool, none},
                {"RTFExport_IncludeSoundFiles", Bool, none},
                {"RTFExport_IncludeButtons", Bool, none},
                {"RTFExport_IncludeHyperlinks", Bool, none},
                {"RTFExport_PictureExportMethod", Int, none},
                {"RTFExport_OutputFormat", Int, none}});
    // The format's 1 is JPEG, as the defaults read above show. The quality must be written 70.0,
    // because a plain 70 would make an int and fail the type comparison.
    expectKeys(IXPictureExportOptionSet::keys(),
               {{"PictureExport_IncludeBranchConnections", Bool, true},
                {"PictureExport_IncludeFloatingPictures", Bool, true},
                {"PictureExport_IncludeFloatingComments", Bool, true},
                {"PictureExport_IncludeObjectIndicator", Bool, true},
                {"PictureExport_IncludeCommentIndicator", Bool, false},
                {"PictureExport_PictureFormat", Int, 1},
                {"PictureExport_PictureQuality", Double, 70.0}});
    // The constructors' sets are the keys with a default.
    EXPECT_EQ(IXPowerPointExportOptions::powerPointExportOptions().size(), 11);
    // Of the 16 RTF keys listed above, 12 have no default, which leaves 4. In the same way the 17
    // PowerPoint keys less 6 give 11.
    EXPECT_EQ(IXRTFExportOptions::rtfExportOptions().size(), 4);
    EXPECT_EQ(IXPictureExportOptionSet::pictureExportOptions().size(), 7);
}

// Covers the view without any format's options: reading converts whatever is stored to the key's
// type, and writing stores exactly that type, so a set read from elsewhere becomes regular as its
// values are written.
TEST(IXOptionSet, StoredValuesReadAsTheirKeysTypeAndWritesStoreThatType)
{
    // Made from a name alone, without a default.
    const IXOptionKey<bool> flag {QStringLiteral("flag")};
    const IXOptionKey<int> number {QStringLiteral("number")};
    const IXOptionKey<double> real {QStringLiteral("real")};
    const IXOptionKey<QString> text {QStringLiteral("text")};
    // Other producers' property lists: a flag as an integer, an integer as a real or a text.
    const QVariantMap foreign {{QStringLiteral("flag"), 1},
                               {QStringLiteral("number"), QStringLiteral("7")},
                               {QStringLiteral("real"), 3},
                               {QStringLiteral("text"), 12}};
    // Each value is stored in another type than its key's, so all four reads need a conversion: 1
    // to true, "7" to 7, 3 to 3.0 and 12 to "12".
    const IXOptionSet read(foreign);
    EXPECT_TRUE(read.value(flag));
    EXPECT_EQ(read.value(number), 7);
    EXPECT_EQ(read.value(real), 3.0);
    EXPECT_EQ(read.value(text), QStringLiteral("12"));
    // A missing or unreadable value reads as nothing, whatever the key's default.
    const QVariantMap odd {{QStringLiteral("number"), QStringLiteral("seven")}};
    const IXOptionSet empty(odd);
    // This key is on in a fresh set, so a true here would mean that the default had leaked into
    // reading.
    EXPECT_FALSE(empty.value(IXWordExportOptions::ExportMapView));
    // Present but not a number: "seven" cannot be converted and gives 0, just like the missing
    // real below.
    EXPECT_EQ(empty.value(number), 0);
    EXPECT_EQ(empty.value(real), 0.0);
    EXPECT_TRUE(empty.value(text).isEmpty());

    QVariantMap stored;
    // The map is not const, so this view may write. The values go into the map itself, which is
    // why the checks below look at the map and not at the view.
    IXOptionSet written(stored);
    written.setValue(flag, true);
    written.setValue(number, 4);
    written.setValue(real, 55.0);
    EXPECT_EQ(stored.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(stored.value(QStringLiteral("number")).typeId(), QMetaType::Int);
    // A whole number such as 55.0 must stay a double and not be stored as an integer.
    EXPECT_EQ(stored.value(QStringLiteral("real")).typeId(), QMetaType::Double);
    // A view of a set it may not change refuses to write.
    expectAssertion("m_writable", [&] { IXOptionSet(odd).setValue(number, 1); });
}
