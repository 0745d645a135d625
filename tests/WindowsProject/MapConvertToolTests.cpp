// The conversion tool, run as users run it: a project file becomes the package the editor
// makes of it; a file it cannot read or write gives its reason and no output.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"

#include "IXWINImportFixture.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString toolPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapConvert"));
}

int runTool(const QStringList& arguments, QString* errorText, const QString& launcher = QString(),
            const QStringList& launcherArguments = {})
{
    QProcess process;
    if (launcher.isEmpty())
        process.start(toolPath(), arguments);
    else
        process.start(launcher, launcherArguments + QStringList {toolPath()} + arguments);
    if (!process.waitForFinished(TestPatience::Milliseconds)) return -1;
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

// A project of 1 GiB of zeros deflated into 1 MB, declaring all of it: refused as it expands,
// within an address space of 256 MB (it was inflated whole, in 2.6 GB).
TEST(MapConvertToolTests, ACompressionBombIsRefusedWithinLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space for its shadow";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space for its shadow";
#endif
#endif
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit (util-linux) is not installed";
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapConvert tool with the project";
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("bomb.ixp"));
    const QString out = folder.filePath(QStringLiteral("bomb.ixd"));
    ASSERT_TRUE(write(in, IXWinStreamBuilder::header(true, 1u << 30) + IXWinStreamBuilder::zerosBomb(1024)));
    QString errorText;
    EXPECT_EQ(runTool({in, out}, &errorText, prlimit, {QStringLiteral("--as=268435456"), QStringLiteral("--")}), 1);
    EXPECT_TRUE(errorText.contains(QStringLiteral("expands more than"))) << errorText.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
