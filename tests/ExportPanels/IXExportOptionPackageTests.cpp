// The export option sets as a package stores them: every set at the values the program fills
// it with, and every key changed from those, written part by part as the committed packages
// hold them (written before the keys were typed, so a stored name, a value's type or a
// default that moved shows here).
#include "DocumentModel/IXDocumentNode.h"
#include "ExportPanels/IXExportPanelController.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXPowerPointExportOptions.h"
#include "Office/IXRTFExportOptions.h"
#include "Office/IXWordExportOptions.h"
#include "Utilities/UTZipArchive.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using WordKeys = IXWordExportOptions;
using PowerPointKeys = IXPowerPointExportOptions;
using RTFKeys = IXRTFExportOptions;
using PictureKeys = IXPictureExportOptionSet;

// Hands out a reference into the document's own package parts, so an assignment to the result, or
// a write through an IXOptionSet around it, changes what zipData() later stores. The fill and
// change steps below rely on that.
QVariantMap& optionSet(IXDocumentNode& document, const char* name)
{
    return document.packageParts().optionsForName(QString::fromLatin1(name));
}

// Each set as the export panel and the exporters fill an empty one.
void fillDefaults(IXDocumentNode& document)
{
    // Only the last view is set here; the selected root branch key is first written by
    // changeEveryKey, as is the "export.html" set.
    IXOptionSet(optionSet(document, "export")).setValue(IXExportPanelController::LastViewKey, 0);
    optionSet(document, "export.word") = WordKeys::wordExportOptions();
    PowerPointKeys::fillIfEmpty(optionSet(document, "export.powerpoint"));
    // Called for what it puts into the document; the result is not used.
    RTFKeys::optionsForDocument(document);
    optionSet(document, "export.picture") = PictureKeys::pictureExportOptions();
}

// Every flag of the set turned over.
void turnOverFlags(QVariantMap& options, const std::vector<IXAnyOptionKey>& keys)
{
    // Negates whatever the set holds now, so the set must be filled first and turned over just
    // once: a second pass would bring the old values back. For a key that is not a bool, get_if
    // gives null and the key is skipped, which is why changeEveryKey sets those by hand.
    IXOptionSet set(options);
    for (const IXAnyOptionKey& any : keys)
        if (const auto* flag = std::get_if<const IXOptionKey<bool>*>(&any)) set.setValue(**flag, !set.value(**flag));
}

// Every key away from its filled value, written as the panes write it.
void changeEveryKey(IXDocumentNode& document)
{
    IXOptionSet exportSet(optionSet(document, "export"));
    exportSet.setValue(IXExportPanelController::LastViewKey, 5);
    // A fixed text keeps the stored bytes the same on each run; the test's document has no branch
    // of its own to take an identifier from.
    exportSet.setValue(IXExportPanelController::SelectedRootBranchKey,
                       QStringLiteral("8A3F0C2E-51D4-4B7A-9C1E-2F6D0B9A7E13"));
    IXOptionSet(optionSet(document, "export.html"))
        .setValue(IXSiteExport::TemplateFilePathKey, QStringLiteral("Sunset"));

    // The same pattern serves each format: flags through the key list, then one line per text or
    // number key. A new flag in keys() is covered by itself, but a new key of another type needs
    // its own line here, and both need the fixture to match.
    turnOverFlags(optionSet(document, "export.word"), WordKeys::keys());
    IXOptionSet word(optionSet(document, "export.word"));
    word.setValue(WordKeys::TemplateFile, QStringLiteral("Template 2_word.docx"));
    word.setValue(WordKeys::CustomTemplateFile, QStringLiteral("/home/user/Letters.dotx"));
    word.setValue(WordKeys::NumberingUntil, 5);
    word.setValue(WordKeys::ExportAttachedPictureType, 1);

    turnOverFlags(optionSet(document, "export.powerpoint"), PowerPointKeys::keys());
    IXOptionSet powerPoint(optionSet(document, "export.powerpoint"));
    powerPoint.setValue(PowerPointKeys::TemplateFile, QStringLiteral("Ocean.pptx"));
    powerPoint.setValue(PowerPointKeys::CustomTemplateFile, QStringLiteral("/home/user/Deck.potx"));
    powerPoint.setValue(PowerPointKeys::ExportBranchPictures, 1);
    powerPoint.setValue(PowerPointKeys::PictureExportMethod, 1);
    powerPoint.setValue(PowerPointKeys::VideoExportMethod, 0);

    turnOverFlags(optionSet(document, "export.rtf"), RTFKeys::keys());
    IXOptionSet rtf(optionSet(document, "export.rtf"));
    rtf.setValue(RTFKeys::NumberingUntil, 6);
    // The cast passes a plain int, not the enum, to the option set.
    rtf.setValue(RTFKeys::PictureExportMethod, int(RTFKeys::PictureAsLink));
    rtf.setValue(RTFKeys::OutputFormat, int(RTFKeys::RTFD));

    turnOverFlags(optionSet(document, "export.picture"), PictureKeys::keys());
    IXOptionSet picture(optionSet(document, "export.picture"));
    picture.setValue(PictureKeys::PictureFormat, int(IXPictureExportOptions::PNG));
    picture.setValue(PictureKeys::PictureQuality, 55.0);
}

QString fixturePath(const char* name)
{
    // IX_SOURCE_DIR has to be a string literal, as it is joined to the path at compile time.
    return QStringLiteral(IX_SOURCE_DIR "/tests/ExportPanels/data/") + QLatin1String(name);
}

// The option parts of a package by name, in the order stored.
QList<QPair<QString, QByteArray>> optionParts(const QByteArray& package)
{
    QList<QPair<QString, QByteArray>> parts;
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(package);
    // Data that does not open as an archive gives an empty list, the same as an archive without
    // option parts.
    if (!archive) return parts;
    // The prefix takes in "export" itself as well as names such as "export.word", and leaves the
    // package's other parts out of the comparison. An entry whose data cannot be read is kept with
    // empty bytes, so its name still counts.
    for (const UTZipArchiveItem& item : archive->items())
        if (item.name().startsWith(QLatin1String("export")))
            parts.append({item.name(), archive->dataByPath(item.name()).value_or(QByteArray())});
    return parts;
}

}  // namespace

TEST(IXExportOptionPackage, EverySetIsStoredAsBeforeAtItsDefaultsAndWithEveryKeyChanged)
{
    IXStartupServices::install();
    const struct {
        const char* fixture;
        bool changed;
    } cases[] = {{"export-options-defaults.ixd", false}, {"export-options-changed.ixd", true}};
    for (const auto& c : cases) {
        // A new document for each case, so no value carries over from the one before.
        auto document = std::make_shared<IXDocumentNode>();
        fillDefaults(*document);
        // Has to follow fillDefaults, since the flags are turned over from their filled values.
        if (c.changed) changeEveryKey(*document);
        const std::optional<QByteArray> written = document->zipData();
        // Must stop the test on failure, because the value is dereferenced below.
        ASSERT_TRUE(written) << c.fixture;
        QFile file(fixturePath(c.fixture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.fixture;
        const auto expected = optionParts(file.readAll());
        const auto actual = optionParts(*written);
        // The loop indexes both lists by the expected size, so a difference in length has to end
        // the test first.
        ASSERT_EQ(actual.size(), expected.size()) << c.fixture;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(actual[i].first, expected[i].first) << c.fixture;
            // Compares raw bytes, so a value stored with another type fails even where it would
            // read back as equal.
            EXPECT_EQ(actual[i].second, expected[i].second) << c.fixture << " " << expected[i].first.toStdString();
        }
    }
}
