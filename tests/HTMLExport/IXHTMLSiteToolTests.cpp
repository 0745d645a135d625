// The shipped templates, and the site export through the MapConvert tool.
#include "SiteTestSupport.h"

#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "TestSupport/QStringPrinter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace SiteTest;

namespace {

QString mapConvert()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapConvert"));
}

struct ToolRun {
    int status = -1;
    QString err;
};

ToolRun run(const QStringList& arguments)
{
    QProcess process;
    process.start(mapConvert(), arguments);
    process.waitForFinished(300000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

}  // namespace

TEST(IXHTMLTemplateLibrary, FiveShippedTemplatesOneOfEachTypeLoadWithTheirCustomisation)
{
    PLError error;
    const auto records = IXHTMLTemplateLibrary::predefinedTemplates(&error);
    ASSERT_EQ(records.size(), 5) << error.failureReason().toStdString();
    for (int type = 0; type < 5; ++type) {
        const auto loaded = IXHTMLTemplateLibrary::load(records[type], &error);
        ASSERT_TRUE(loaded) << records[type].name.toStdString() << ": " << error.failureReason().toStdString();
        EXPECT_EQ(loaded->generator->determineTemplateType(), type) << records[type].name.toStdString();
        EXPECT_FALSE(records[type].readableName.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(QDir(records[type].folder).filePath(records[type].name + QStringLiteral("_tn.jpg"))));
    }
    EXPECT_EQ(IXHTMLTemplateLibrary::find(QStringLiteral("2"))->name, records[1].name);
    EXPECT_EQ(IXHTMLTemplateLibrary::find(records[3].name)->name, records[3].name);
    EXPECT_FALSE(IXHTMLTemplateLibrary::find(QStringLiteral("6"), &error));
    EXPECT_FALSE(IXHTMLTemplateLibrary::find(QStringLiteral("../../etc/passwd"), &error));
}

TEST(IXHTMLSiteTool, MapConvertWritesASiteWithEachTemplateAndRefusesWhatItCannotDo)
{
    ASSERT_TRUE(QFile::exists(mapConvert())) << "build MapConvert with the project";
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const QString package = QDir(temporary.path()).filePath(QStringLiteral("map.ixd"));
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*map.document->zipData());
    }
    for (int n = 1; n <= 5; ++n) {
        const QString out = QDir(temporary.path()).filePath(QStringLiteral("site%1").arg(n));
        const ToolRun result = run({package, out, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--template"),
                                QString::number(n)});
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("index.htm"))));
        EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("sitemap1.htm"))));
        EXPECT_EQ(unresolved(out), QStringList()) << n;
        for (const QString& page : pages(out)) EXPECT_LT(tidyExitCode(page), 2) << page.toStdString();
    }
    // A folder that is not empty, an unknown template, a bad package, a missing root: exit 1
    // with the reason, and nothing written.
    const QString taken = QDir(temporary.path()).filePath(QStringLiteral("site1"));
    const QString fresh = QDir(temporary.path()).filePath(QStringLiteral("fresh"));
    const QString broken = QDir(temporary.path()).filePath(QStringLiteral("broken.ixd"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 not a package");
    }
    const struct {
        QStringList arguments;
        const char* says;
    } refusals[] = {
        {{package, taken, QStringLiteral("--type"), QStringLiteral("html")}, "not an empty folder"},
        {{package, fresh, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--template"), QStringLiteral("Nope")},
         "no template Nope"},
        {{broken, fresh, QStringLiteral("--type"), QStringLiteral("html")}, "broken.ixd"},
        {{package, fresh, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--root"), QStringLiteral("9")},
         "no root branch 9"},
        {{package, fresh, QStringLiteral("--type"), QStringLiteral("pdf")}, "--type takes html"},
    };
    for (const auto& refusal : refusals) {
        const ToolRun result = run(refusal.arguments);
        EXPECT_EQ(result.status, 1) << refusal.says;
        EXPECT_TRUE(result.err.contains(QLatin1String(refusal.says))) << result.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    const QStringList hidden = QDir(temporary.path()).entryList({QStringLiteral(".*partial*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_EQ(hidden, QStringList());
}
