// Office files cut short, as an interrupted copy or download leaves them, are refused as
// damaged or incomplete rather than read as packages without a document.
#include "WordImportTestSupport.h"

#include "Office/IXPPTDocumentImporter.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace WordImport;

namespace {

TEST(IXOfficeImport, PresentationsAndDocumentsCutShortAreDamagedOrIncomplete)
{
    IXPPTDocumentImporter::install();
    const struct {
        const char* file;
        QString type;
        // What the cut file must not be taken for.
        const char* mistaken;
    } cases[] = {{"deck.pptx", IXDocumentTypes::PowerPoint2007, "holds no presentation"},
                 {"word-text.docx", IXDocumentTypes::Word2007, "holds no WordprocessingML"}};
    for (const auto& c : cases) {
        const QByteArray whole = dataFile(c.file);
        const Imported read = import(whole, c.type);
        ASSERT_TRUE(read.document) << c.file << ": " << read.error.failureReason().toStdString();
        // The end record names where the central directory begins.
        const qsizetype end = whole.lastIndexOf("PK\x05\x06");
        ASSERT_GT(end, 0) << c.file;
        const qsizetype directory = qFromLittleEndian<quint32>(whole.constData() + end + 16);
        ASSERT_LT(directory, end) << c.file;
        const struct {
            const char* name;
            QByteArray bytes;
        } cuts[] = {{"half", whole.left(whole.size() / 2)}, {"without its directory", whole.left(directory)}};
        for (const auto& cut : cuts) {
            const Imported imported = import(cut.bytes, c.type);
            EXPECT_FALSE(imported.document) << c.file << ", " << cut.name;
            const QString text = imported.error.failureReason() + QLatin1Char('\n')
                + imported.error.userInfo().value(PLError::UnderlyingErrorKey).toString();
            EXPECT_TRUE(text.contains(QLatin1String("damaged or incomplete")))
                << c.file << ", " << cut.name << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String(c.mistaken))) << c.file << ", " << cut.name;
        }
    }
}

}  // namespace
