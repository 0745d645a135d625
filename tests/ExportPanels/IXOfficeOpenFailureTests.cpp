// Word files that cannot be opened, opened as the user opens a file, with the real importers:
// the alert names the file, and beneath it the first line says in words why (protected by a
// password, a .docx or a .doc; could not be read, its reader crashed), what the reader said
// comes once below it, and the reader's own words stay.
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentWindow/Dialogs/IXWidgetDialogs.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/IXShellTestSupport.h"
#include "Office/CompoundFileFixture.h"
#include "Office/IXWordBinaryDocumentImporter.h"
#include "Office/IXWordDocumentImporter.h"
#include "Office/WordReaderStandIn.h"
#include "TestSupport/WaitUntil.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class OfficeOpenFailureTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        IXWordDocumentImporter::install();
        IXWordBinaryDocumentImporter::install();
    }
    void TearDown() override
    {
        IXDocumentImporters::install(IXDocumentTypes::Word2007, {});
        IXDocumentImporters::install(IXDocumentTypes::WordBinary, {});
    }

    FakeDialogs dialogs;
    IXDocumentController controller;
};

TEST_F(OfficeOpenFailureTest, TheAlertSaysWhyInWordsAndWhatTheReaderSaidOnce)
{
    const WordReaderStandIn reader(WordReaderStandIn::crashingChild());
    const struct {
        const char* file;
        QByteArray bytes;
        // The first line beneath the file's name, and the reader's own words last.
        QString words, reason;
        // What the reader's program said, once below the first line; nothing for none.
        const char* said;
    } cases[] = {
        {"Locked.docx", CompoundFileFixture::encryptedPackage(),
         QStringLiteral("The document is protected by a password and cannot be opened."),
         QStringLiteral("failed to open Word zip arhcive"), nullptr},
        // Its header says it is encrypted: the reader is not run on it.
        {"Locked.doc", CompoundFileFixture::word97Document(0x0100),
         QStringLiteral("The document is protected by a password and cannot be opened."),
         QStringLiteral("failed to open Word binary file"), nullptr},
        {"Crashes.doc", CompoundFileFixture::word97Document(),
         QStringLiteral("The Word document could not be read: \u201cwvHtml\u201d, the program that reads it, crashed."),
         QStringLiteral("failed to open Word binary file"), "Segmentation fault"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.presentedErrors.clear();
        const QString path = filePath(QLatin1String(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        PLError error;
        EXPECT_FALSE(controller.openDocument(path, true, &error));
        ASSERT_TRUE(waitUntil([this] { return !dialogs.presentedErrors.isEmpty(); }));
        ASSERT_EQ(dialogs.presentedErrors.size(), 1);
        EXPECT_EQ(dialogs.presentedErrors[0], error);

        // The alert's title and message, as the alert splits the text.
        const QString text = IXWidgetDialogs::errorText(error);
        EXPECT_EQ(text.section(QStringLiteral("\n\n"), 0, 0),
                  QStringLiteral("The document \u201c%1\u201d could not be opened.").arg(QLatin1String(c.file)));
        const QStringList lines = text.section(QStringLiteral("\n\n"), 1).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.first().startsWith(c.words)) << text.toStdString();
        EXPECT_EQ(lines.last(), c.reason) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("zip entries"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Segmentation fault")), c.said ? 1 : 0) << text.toStdString();
        EXPECT_LE(text.count(QStringLiteral("exit code")), 1) << text.toStdString();
        if (c.said) EXPECT_FALSE(lines.first().contains(QLatin1String(c.said))) << text.toStdString();
    }
    EXPECT_TRUE(controller.documents().isEmpty());
}

}  // namespace
