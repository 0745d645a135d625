// MapConvert's --set as users type it: each value read in its key's type and held to its
// key's list (a flag, a whole number, a number, a text), a refusal naming the key and what it
// takes with exit 1 and nothing written, and a format option that contradicts the extension
// of the file asked for (a PDF into a ".png") refused the same way.
#include "OfficeFileTestSupport.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace OfficeFiles;

class MapConvertOptions : public MapFiles {
protected:
    void SetUp() override { writeMap(WordFixture::makeMap); }

    QStringList files() const
    {
        return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(MapConvertOptions, ValuesOfTheirKeysTypeAndListAreTakenOthersRefused)
{
    const QStringList before = files();
    const struct {
        const char* target;
        QStringList settings;
        // Empty: taken, the file written.
        QString refusal;
    } cases[] = {
        // Flags, whole numbers within a pop-up's entries, texts.
        {"taken.docx",
         {QStringLiteral("WordExport_ExportTextNotes=NO"), QStringLiteral("WordExport_ExportMapView=true"),
          QStringLiteral("WordExport_NumberingUntil=9"), QStringLiteral("WordExport_CustomTemplateFile=any text")},
         {}},
        {"refused.docx",
         {QStringLiteral("WordExport_ExportTextNotes=maybe")},
         QStringLiteral("WordExport_ExportTextNotes takes YES or NO, not \u201cmaybe\u201d")},
        {"refused.docx",
         {QStringLiteral("WordExport_NumberingUntil=10")},
         QStringLiteral("WordExport_NumberingUntil takes a whole number from 0 to 9, not \u201c10\u201d")},
        {"refused.docx",
         {QStringLiteral("WordExport_ExportAttachedPictureType=2.5")},
         QStringLiteral("WordExport_ExportAttachedPictureType takes a whole number from 0 to 2")},
        // The two export methods of PowerPoint take every whole number; its branch pictures
        // only their three.
        {"taken.pptx",
         {QStringLiteral("PowerPointExportOption_PictureExportMethod=-7"),
          QStringLiteral("PowerPointExportOption_VideoExportMethod=12")},
         {}},
        {"refused.pptx",
         {QStringLiteral("PowerPointExportOption_VideoExportMethod=two")},
         QStringLiteral("PowerPointExportOption_VideoExportMethod takes any whole number, not \u201ctwo\u201d")},
        {"refused.pptx",
         {QStringLiteral("PowerPointExport_ExportBranchPictures=3")},
         QStringLiteral("PowerPointExport_ExportBranchPictures takes a whole number from 0 to 2")},
        {"refused.rtf",
         {QStringLiteral("RTFExport_PictureExportMethod=3")},
         QStringLiteral("RTFExport_PictureExportMethod takes a whole number from 0 to 2")},
        // A number, the quality in percent.
        {"taken.jpg", {QStringLiteral("PictureExport_PictureQuality=42.5")}, {}},
        {"refused.jpg",
         {QStringLiteral("PictureExport_PictureQuality=abc")},
         QStringLiteral("PictureExport_PictureQuality takes a number from 0 to 100, not \u201cabc\u201d")},
        {"refused.jpg",
         {QStringLiteral("PictureExport_PictureQuality=101")},
         QStringLiteral("PictureExport_PictureQuality takes a number from 0 to 100")},
        {"refused.jpg",
         {QStringLiteral("PictureExport_PictureQuality=nan")},
         QStringLiteral("PictureExport_PictureQuality takes a number")},
        // The format the extension names, given again, is taken; another is refused.
        {"taken.png", {QStringLiteral("PictureExport_PictureFormat=2")}, {}},
        {"refused.png",
         {QStringLiteral("PictureExport_PictureFormat=3")},
         QStringLiteral("PictureExport_PictureFormat=3 writes \u201c.pdf\u201d files, not \u201c.png\u201d")},
        {"refused.png",
         {QStringLiteral("PictureExport_PictureFormat=7")},
         QStringLiteral("PictureExport_PictureFormat takes a whole number from 0 to 3")},
        {"refused.rtf",
         {QStringLiteral("RTFExport_OutputFormat=0")},
         QStringLiteral("RTFExport_OutputFormat=0 writes \u201c.rtfd\u201d files, not \u201c.rtf\u201d")},
    };
    QStringList written = before;
    for (const auto& c : cases) {
        const QString out = m_folder.filePath(QString::fromLatin1(c.target));
        const ProcessResult result = convertMap(out, c.settings);
        const QString said = QString::fromUtf8(result.err);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(result.status, 0) << c.target << ": " << said.toStdString();
            written << QString::fromLatin1(c.target);
        } else {
            EXPECT_EQ(result.status, 1) << c.settings.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(said.contains(c.refusal)) << said.toStdString();
        }
    }
    written.sort();
    EXPECT_EQ(files(), written) << "what was refused wrote nothing";
}

}  // namespace
