// Office files that cannot be opened say why in words: a document or presentation protected by
// a password (a compound file holding the package encrypted, where a zip archive should be; a
// .doc whose header says it is encrypted, which its reader is not even run on), a Word
// document or presentation of the older format under a .docx or .pptx name, and a .doc on
// which the reader crashes, with what the reader said once; read in the program and by
// MapConvert alike.
#include "CompoundFileFixture.h"
#include "OfficeFileTestSupport.h"
#include "WordImportTestSupport.h"
#include "WordReaderStandIn.h"

#include "Office/IXPPTDocumentImporter.h"
#include "Office/IXWordBinaryDocumentImporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString Protected = QStringLiteral("The document is protected by a password and cannot be opened.");
const QString OlderWord = QStringLiteral("The file is a Word document of the older format (\u201c.doc\u201d)");
const QString OlderPowerPoint
    = QStringLiteral("The file is a PowerPoint presentation of the older format (\u201c.ppt\u201d)");
const QString WordBinaryReason = QStringLiteral("failed to open Word binary file");
// The File Information Block's flags of a Word file encrypted (fEncrypted), and of one whose
// encryption is the older XOR obfuscation (fObfuscated as well).
constexpr quint16 Encrypted = 0x0100, Obfuscated = 0x8000;

struct UnreadableFile {
    const char* file;
    QByteArray bytes;
    QString type;
    // The reader's own words, which stay as they are.
    QString reason;
    // The first line beneath them.
    QString words;
};

QList<UnreadableFile> unreadableFiles()
{
    return {
        {"Locked.docx", CompoundFileFixture::encryptedPackage(), IXDocumentTypes::Word2007,
         QStringLiteral("failed to open Word zip arhcive"), Protected},
        {"Locked.pptx", CompoundFileFixture::encryptedPackage(), IXDocumentTypes::PowerPoint2007,
         QStringLiteral("failed to open PowerPoint zip arhcive"), Protected},
        {"Renamed.docx", CompoundFileFixture::word97Document(), IXDocumentTypes::Word2007,
         QStringLiteral("failed to open Word zip arhcive"), OlderWord},
        {"Renamed.pptx",
         CompoundFileFixture::compoundFile({{QStringLiteral("PowerPoint Document"), QByteArray(5000, 'x')}}),
         IXDocumentTypes::PowerPoint2007, QStringLiteral("failed to open PowerPoint zip arhcive"), OlderPowerPoint},
        // Saved with a password by another office suite (RC4 encryption), its header in the
        // mini stream; the reader said it "crashed".
        {"Locked.doc", dataFile("protected.doc"), IXDocumentTypes::WordBinary, WordBinaryReason, Protected},
        {"Obfuscated.doc", CompoundFileFixture::word97Document(Encrypted | Obfuscated), IXDocumentTypes::WordBinary,
         WordBinaryReason, Protected},
    };
}

QString underlying(const PLError& error)
{
    return error.userInfo().value(PLError::UnderlyingErrorKey).toString();
}

TEST(IXOfficeImport, ProtectedDocumentsAndOlderFormatsSayWhatTheyAre)
{
    IXPPTDocumentImporter::install();
    IXWordBinaryDocumentImporter::install();
    for (const UnreadableFile& c : unreadableFiles()) {
        const WordImport::Imported imported = WordImport::import(c.bytes, c.type);
        EXPECT_FALSE(imported.document) << c.file;
        EXPECT_EQ(imported.error.failureReason(), c.reason) << c.file;
        EXPECT_TRUE(underlying(imported.error).startsWith(c.words))
            << c.file << ": " << underlying(imported.error).toStdString();
        EXPECT_FALSE(underlying(imported.error).contains(QLatin1String("zip entries"))) << c.file;
    }
    // A compound file of another kind is neither.
    const WordImport::Imported other
        = WordImport::import(CompoundFileFixture::compoundFile({{QStringLiteral("Workbook"), QByteArray(5000, 'x')}}));
    EXPECT_FALSE(other.document);
    EXPECT_FALSE(underlying(other.error).contains(QLatin1String("password"))
                 || underlying(other.error).contains(OlderWord) || underlying(other.error).contains(OlderPowerPoint))
        << underlying(other.error).toStdString();
}

TEST(IXOfficeImport, MapConvertSaysWhyOnce)
{
    ASSERT_TRUE(QFile::exists(OfficeFiles::mapConvert())) << "build MapConvert with the project";
    QList<UnreadableFile> all = unreadableFiles();
    all.append({"Crashes.doc", CompoundFileFixture::word97Document(), IXDocumentTypes::WordBinary, WordBinaryReason,
                QStringLiteral(
                    "The Word document could not be read: \u201cwvHtml\u201d, the program that reads it, crashed.")});
    // A .doc the reader is run on says it crashed: the protected ones are told without it.
    const WordReaderStandIn reader(WordReaderStandIn::crashingChild());
    QTemporaryDir folder;
    for (const UnreadableFile& c : all) {
        const QString in = folder.filePath(QLatin1String(c.file));
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        const OfficeFiles::ProcessResult result
            = OfficeFiles::run(OfficeFiles::mapConvert(), {in, folder.filePath(QStringLiteral("out.ixd"))});
        // From the tool's message on (Qt may warn about the environment before it).
        QString said = QString::fromUtf8(result.err);
        said.remove(0, std::max<qsizetype>(0, said.indexOf(QLatin1String("MapConvert: "))));
        EXPECT_EQ(result.status, 1) << c.file;
        EXPECT_TRUE(said.startsWith(QStringLiteral("MapConvert: %1: %2: %3").arg(in, c.reason, c.words)))
            << c.file << ": " << said.toStdString();
        EXPECT_EQ(said.count(c.words), 1) << said.toStdString();
        // What the crashing reader said, once.
        EXPECT_EQ(said.count(QStringLiteral("Segmentation fault")), c.words.contains(QLatin1String("crashed")) ? 1 : 0)
            << said.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.ixd"))));
}

}  // namespace
