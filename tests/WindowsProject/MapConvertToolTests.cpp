// The conversion tool, run as users run it: a project file becomes the package the editor
// makes of it; a file it cannot read or write gives its reason and no output.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"

#include "IXWINImportFixture.h"
#include "TestSupport/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString toolPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapConvert"));
}

int runTool(const QStringList& arguments, QString* errorText)
{
    QProcess process;
    process.start(toolPath(), arguments);
    if (!process.waitForFinished(120000)) return -1;
    *errorText = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(MapConvertToolTests, AProjectBecomesAPackageWithItsTreeAndWarnings)
{
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapConvert tool with the project";
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("fixture.ixp"));
    const QString out = folder.filePath(QStringLiteral("fixture.ixd"));
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    ASSERT_TRUE(write(in, IXWinStreamBuilder::container(IXWinStreamBuilder::dataSection(fixture.stream))));
    QString errorText;
    ASSERT_EQ(runTool({in, out}, &errorText), 0) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains(QStringLiteral("warning:"))) << errorText.toStdString();

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PLError error;
    const auto document = IXDocumentNode::fromZipData(file.readAll(), &error);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->rootBranches().size(), 2);
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches()[0]);
    EXPECT_EQ(root->storedTitle(), QStringLiteral("Wurzel \u00fc \u4e2d\u6587"));
    EXPECT_EQ(root->existingUniqueId(), fixture.root1);
    EXPECT_EQ(root->branches().size(), 2);
    EXPECT_EQ(root->connections().size(), 4);
}

TEST(MapConvertToolTests, FailuresGiveTheirReasonAndNoOutput)
{
    QTemporaryDir folder;
    const QString hostile = folder.filePath(QStringLiteral("x.ixp"));
    ASSERT_TRUE(write(hostile, IXWinStreamBuilder::container(QByteArray("not sections"))));
    const QString good = folder.filePath(QStringLiteral("good.ixp"));
    ASSERT_TRUE(write(good, IXWINImportFixture::make().stream));
    const struct {
        const char* what;
        QStringList arguments;
        QString says;
    } cases[] = {
        {"hostile input",
         {hostile, folder.filePath(QStringLiteral("x.ixd"))},
         QStringLiteral("failed to parse Windows document file")},
        {"unknown writer", {good, folder.filePath(QStringLiteral("x.xyz"))}, QStringLiteral("no writer")},
        {"options the package has not",
         {QStringLiteral("--root"), QStringLiteral("1"), good, folder.filePath(QStringLiteral("x.ixd"))},
         QStringLiteral("takes no")},
        {"unknown input type",
         {folder.filePath(QStringLiteral("x.txt")), folder.filePath(QStringLiteral("x.ixd"))},
         QStringLiteral("not a type")},
        {"usage", {good}, QStringLiteral("usage")},
    };
    for (const auto& c : cases) {
        QString errorText;
        EXPECT_EQ(runTool(c.arguments, &errorText), 1) << c.what;
        EXPECT_TRUE(errorText.contains(c.says)) << c.what << ": " << errorText.toStdString();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList {QStringLiteral("good.ixp"), QStringLiteral("x.ixp")}));
}

}  // namespace
