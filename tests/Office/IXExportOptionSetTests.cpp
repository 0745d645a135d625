#include "Office/IXOfficeExportTemplates.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXWordExportOptions.h"

#include <gtest/gtest.h>

#include <limits>

TEST(IXWordExportOptions, TwentyDefaultsUnderTheStoredSpellingsAndMissingKeysReadAsOff)
{
    const QVariantMap defaults = IXWordExportOptions::wordExportOptions();
    EXPECT_EQ(defaults.size(), 20);
    EXPECT_EQ(defaults.value(QStringLiteral("WordExport_TemplateFile")),
              IXOfficeExportTemplates::wordExportTemplates().first().fileName);
    // Stored documents spell these so; the accessors read them.
    for (const char* key : {"WordExport_ExportAttachedVidoeAsHyperlink", "WordExport_ExportBranchComment",
                            "WordExport_ExportBranchFloatingComment", "WordExport_ExportBranchFloatingPicture"})
        EXPECT_EQ(defaults.value(QString::fromLatin1(key)), true) << key;
    const IXWordExportOptions options(defaults);
    EXPECT_EQ(options.numberingUntilLevel(), 3);
    EXPECT_EQ(options.exportAttachedPictureType(), 2);
    EXPECT_FALSE(options.useCustomTemplate());
    EXPECT_FALSE(options.displayNameOfObjects());
    EXPECT_TRUE(options.customTemplateFile().isEmpty());

    const IXWordExportOptions stored({{QStringLiteral("WordExport_ExportAttachedVidoeAsHyperlink"), false},
                                      {QStringLiteral("WordExport_ExportBranchComment"), true}});
    EXPECT_FALSE(stored.exportAttachedVideoAsHyperlink());
    EXPECT_TRUE(stored.exportBranchComments());
    EXPECT_FALSE(stored.exportBranchFloatingPictures());
    EXPECT_FALSE(stored.exportTableOfContents());
    EXPECT_EQ(stored.numberingUntilLevel(), 0);
}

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
    EXPECT_EQ(IXPictureExportOptionSet::dictionary(options), defaults);

    struct Case {
        QVariantMap set;
        int format;
        double quality;
        bool connections;
    };
    const Case cases[] = {
        {{}, IXPictureExportOptions::TIFF, 0, false},  // a missing key reads as NO or 0
        {{{IXPictureExportOptionSet::PictureFormat, 3}, {IXPictureExportOptionSet::PictureQuality, 55.5}}, 3, 55.5, false},
        {{{IXPictureExportOptionSet::PictureQuality, 1e9}, {IXPictureExportOptionSet::IncludeBranchConnections, 1}},
         0, 100, true},
        {{{IXPictureExportOptionSet::PictureQuality, -4}}, 0, 0, false},
        // A format outside the table reads as JPEG.
        {{{IXPictureExportOptionSet::PictureFormat, 7}}, IXPictureExportOptions::JPEG, 0, false},
        {{{IXPictureExportOptionSet::PictureFormat, -1}}, IXPictureExportOptions::JPEG, 0, false},
        {{{IXPictureExportOptionSet::PictureQuality, std::numeric_limits<double>::quiet_NaN()}}, 0, 0, false},
    };
    for (const Case& c : cases) {
        const IXPictureExportOptions read = IXPictureExportOptionSet::options(c.set);
        EXPECT_EQ(read.format, c.format) << c.set.size();
        EXPECT_EQ(read.quality, c.quality) << c.quality;
        EXPECT_EQ(read.includeBranchConnections, c.connections);
        EXPECT_FALSE(read.includeCommentIndicator);
    }
}
