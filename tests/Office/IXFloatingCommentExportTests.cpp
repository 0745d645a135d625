// Floating comments in the exports that carry them: one linked to a branch is written by Word,
// PowerPoint and RTF with their option on, and comes back from .docx and .pptx linked to the
// same branch; a free comment, one left out of exports and every one with the option off are
// not written.
#include "OfficeFileTestSupport.h"
#include "WordFixtureMap.h"
#include "WordImportTestSupport.h"

#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "Office/IXPPTDocumentImporter.h"
#include "Platform/Text/PLRTFReader.h"

#include <QStandardPaths>

using namespace OfficeFiles;

namespace {

const QString Linked = QStringLiteral("Floating words");
const QString Free = QStringLiteral("Free words");
const QString LeftOut = QStringLiteral("Words left out");

// The fixture's comment linked to "Beta one", a free one and a linked one not to be exported.
std::shared_ptr<IXDocumentNode> makeMap(const QString& attachedPicturePath)
{
    const auto document = WordFixture::makeMap(attachedPicturePath);
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches().first());
    auto free = std::make_shared<IXCommentNode>();
    document->addComment(free);
    free->setTitle(Free);
    auto leftOut = std::make_shared<IXCommentNode>();
    document->addComment(leftOut);
    leftOut->setTitle(LeftOut);
    leftOut->setFloatingTargetNode(root->branches()[0]);
    leftOut->setIncludeInExport(false);
    return document;
}

class FloatingCommentFiles : public MapFiles {
protected:
    void SetUp() override { writeMap(makeMap); }

    // "title @ branch" of each floating comment of the file read back as a document.
    QStringList commentsReadBack(const QString& path, const QString& type)
    {
        WordImport::TemporaryHome home;
        IXWordDocumentImporter::install();
        IXPPTDocumentImporter::install();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        PLError error;
        const auto document = IXDocumentReading::documentNodeFromData(file.readAll(), type, path, &error);
        EXPECT_TRUE(document) << error.failureReason().toStdString();
        QStringList comments;
        if (!document) return comments;
        for (const auto& node : document->comments()) {
            const auto target = node->floatingTargetNode();
            comments << std::static_pointer_cast<IXCommentNode>(node)->title() + QStringLiteral(" @ ")
                    + (target ? static_cast<IXBranchNode&>(*target).title() : QStringLiteral("nothing"));
        }
        return comments;
    }

    QString rtfText(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        PLError error;
        const auto read = PLRTFReader::read(file.readAll(), nullptr, &error);
        EXPECT_TRUE(read) << error.localizedDescription().toStdString();
        return read ? read->string() : QString();
    }
};

}  // namespace

TEST_F(FloatingCommentFiles, ALinkedCommentIsWrittenWithItsOptionAndComesBackOnItsBranch)
{
    struct Case {
        const char* extension;
        QString type;  // empty: not read back
        QString optionOff;
    };
    const Case cases[] = {
        {"docx", IXDocumentTypes::Word2007, QStringLiteral("WordExport_ExportBranchFloatingComment=NO")},
        {"pptx", IXDocumentTypes::PowerPoint2007, QStringLiteral("PowerPointExportOption_ExportFloatingComments=NO")},
        {"rtf", QString(), QStringLiteral("RTFExport_ExportFloatingComments=NO")},
    };
    for (const Case& c : cases) {
        const QString on = converted(QStringLiteral("on"), c.extension);
        const QString off = converted(QStringLiteral("off"), c.extension, {c.optionOff});
        if (c.type.isEmpty()) {
            const QString text = rtfText(on);
            EXPECT_EQ(text.count(Linked), 1) << text.toStdString();
            EXPECT_FALSE(text.contains(Free) || text.contains(LeftOut)) << text.toStdString();
            EXPECT_FALSE(rtfText(off).contains(Linked));
        } else {
            EXPECT_EQ(commentsReadBack(on, c.type), QStringList {Linked + QStringLiteral(" @ Beta one")})
                << c.extension;
            EXPECT_EQ(commentsReadBack(off, c.type), QStringList()) << c.extension;
        }
    }
}

TEST_F(FloatingCommentFiles, LibreOfficeShowsTheLinkedCommentOfTheRTFFile)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        << "install libreoffice-writer-nogui";
    QFile text(
        convert(converted(QStringLiteral("map"), "rtf"), QStringLiteral("txt:Text (encoded):UTF8"), m_folder.path()));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(text.readAll());
    // Once, below its branch's heading.
    QStringList lines;
    for (const QString& line : shown.split(QLatin1Char('\n'))) lines << line.simplified();
    const qsizetype heading = lines.indexOf(QStringLiteral("2.1 Beta one"));
    EXPECT_GE(heading, 0) << shown.toStdString();
    EXPECT_GT(lines.indexOf(Linked), heading) << shown.toStdString();
    EXPECT_EQ(lines.count(Linked), 1) << shown.toStdString();
    EXPECT_FALSE(shown.contains(Free) || shown.contains(LeftOut)) << shown.toStdString();
}
