// The shipped templates and the tool that writes them, and the site export through the
// MapConvert tool.
#include "SiteTestSupport.h"

#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "TestSupport/QStringPrinter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace SiteTest;

namespace {

// Looks in the bin folder next to the one holding the test executable, so the result does not
// depend on the folder the tests are started from. It does not check that the program is there;
// the tests do that before they run it.
QString tool(const char* name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/") + QString::fromLatin1(name));
}

QString mapConvert()
{
    return tool("MapConvert");
}

// What is left of a finished tool: -1 until an exit code is known, and its standard error, where
// the refusals print their reason.
struct ToolRun {
    int status = -1;
    QString err;
};

// Runs a program to its end and hands back its exit code and error text. The arguments go as a
// list, with no shell between, so spaces and characters such as "&" arrive as written. Without a
// second argument it runs MapConvert.
ToolRun run(const QStringList& arguments, const QString& program = mapConvert())
{
    QProcess process;
    process.start(program, arguments);
    // Five minutes, in milliseconds, in place of Qt's default of 30 seconds, since an export
    // writes a whole site.
    process.waitForFinished(300000);
    // The exit code has no meaning after a crash, so a crash becomes -1, which matches neither the
    // 0 nor the 1 the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

}  // namespace

// The order of the records is part of what is checked: the record at position n must load as
// template type n, and the lookup by number further down relies on the same order.
TEST(IXHTMLTemplateLibrary, FiveShippedTemplatesOneOfEachTypeLoadWithTheirCustomisation)
{
    PLError error;
    const auto records = IXHTMLTemplateLibrary::predefinedTemplates(&error);
    // Stops here on another count, because the loop indexes the records up to 4.
    ASSERT_EQ(records.size(), 5) << error.failureReason().toStdString();
    for (int type = 0; type < 5; ++type) {
        const auto loaded = IXHTMLTemplateLibrary::load(records[type], &error);
        ASSERT_TRUE(loaded) << records[type].name.toStdString() << ": " << error.failureReason().toStdString();
        EXPECT_EQ(loaded->generator->determineTemplateType(), type) << records[type].name.toStdString();
        EXPECT_FALSE(records[type].readableName.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(QDir(records[type].folder).filePath(records[type].name + QStringLiteral("_tn.jpg"))));
    }
    // Numbers count from 1, so "2" is the record at position 1, and "6" is one past the last. A
    // name is matched against the records and not followed as a path, so one with ".." in it finds
    // nothing.
    EXPECT_EQ(IXHTMLTemplateLibrary::find(QStringLiteral("2"))->name, records[1].name);
    EXPECT_EQ(IXHTMLTemplateLibrary::find(records[3].name)->name, records[3].name);
    EXPECT_FALSE(IXHTMLTemplateLibrary::find(QStringLiteral("6"), &error));
    EXPECT_FALSE(IXHTMLTemplateLibrary::find(QStringLiteral("../../etc/passwd"), &error));
}

// The shipped ".tdf" files are written by tools/HTMLTemplates through the template model;
// a file edited by hand, or a layout or palette changed without running the tool, fails here.
TEST(IXHTMLTemplateLibrary, ShippedTemplateFilesAreWhatTheirToolWrites)
{
    const QString writer = tool("HTMLTemplates");
    ASSERT_TRUE(QFile::exists(writer)) << "build HTMLTemplates with the project";
    QTemporaryDir temporary;
    const QString layouts = QStringLiteral(IX_SOURCE_DIR "/tests/HTMLExport/Fixtures");
    // The writer takes the folder of layouts and then the folder to write to. Writing to a
    // temporary folder leaves the source tree as it is, whatever the tool does.
    const ToolRun written = run({layouts, temporary.path()}, writer);
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    const QDir shipped(QStringLiteral(IX_SOURCE_DIR "/resources/Html/TGTemplates/Layouts"));
    const QStringList files = shipped.entryList({QStringLiteral("*.tdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 5);
    // Both listings are sorted by name, so they compare as lists. This finds a file the tool
    // writes that is not shipped, which the loop below, going by the shipped names, would pass
    // over.
    EXPECT_EQ(QDir(temporary.path()).entryList({QStringLiteral("*.tdf")}, QDir::Files, QDir::Name), files);
    for (const QString& name : files) {
        QFile ours(shipped.filePath(name));
        QFile theirs(QDir(temporary.path()).filePath(name));
        // Both files must be open before they are compared: two that failed to open would read as
        // equal empty arrays.
        ASSERT_TRUE(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(ours.readAll(), theirs.readAll()) << name.toStdString() << ": run the tool and commit what it writes";
    }
    // A layout missing: an error naming it, exit 1.
    QTemporaryDir empty;
    const ToolRun missing = run({empty.path(), QDir(temporary.path()).filePath(QStringLiteral("again"))}, writer);
    EXPECT_EQ(missing.status, 1);
    // The folder holds no layout at all, and the one named in the error is that of type 0.
    EXPECT_TRUE(missing.err.contains(QLatin1String("template-type0.tdf"))) << missing.err.toStdString();
}

// One package made from a map serves all the runs. The order matters: the sites written first must
// succeed, because site1 is then used as the folder that is already taken.
TEST(IXHTMLSiteTool, MapConvertWritesASiteWithEachTemplateAndRefusesWhatItCannotDo)
{
    ASSERT_TRUE(QFile::exists(mapConvert())) << "build MapConvert with the project";
    QTemporaryDir temporary;
    const Map map = makeMap(QDir(temporary.path()).filePath(QStringLiteral("files")));
    const QString package = QDir(temporary.path()).filePath(QStringLiteral("map.ixd"));
    {
        // The inner block closes the file, and so flushes it, before the tool opens the package.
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
        // Tidy exits with 1 for warnings and 2 for errors, so a page may draw warnings but no
        // errors.
        for (const QString& page : pages(out)) EXPECT_LT(tidyExitCode(page), 2) << page.toStdString();
    }
    // A folder that is not empty, an unknown template, a bad package, a missing root: exit 1
    // with the reason, and nothing written.
    const QString taken = QDir(temporary.path()).filePath(QStringLiteral("site1"));
    // The test never creates this folder. The refused runs that name it share it, so one check
    // after the loop shows whether a run left anything there.
    const QString fresh = QDir(temporary.path()).filePath(QStringLiteral("fresh"));
    const QString broken = QDir(temporary.path()).filePath(QStringLiteral("broken.ixd"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Starts with the ZIP signature and goes on as plain text, so a look at the first four
        // bytes is not enough to refuse it.
        file.write("PK\x03\x04 not a package");
    }
    // Arguments and a part of the message each must give. The last case has two faults, a taken
    // folder and an unknown template, and expects the template's message: the template has to be
    // checked before the folder.
    const struct {
        QStringList arguments;
        const char* says;
    } refusals[] = {
        {{package, taken, QStringLiteral("--type"), QStringLiteral("html")}, "not an empty folder"},
        {{package, fresh, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--template"),
          QStringLiteral("Nope")},
         "no template Nope"},
        {{broken, fresh, QStringLiteral("--type"), QStringLiteral("html")}, "broken.ixd"},
        {{package, fresh, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--root"),
          QStringLiteral("9")},
         "no root branch 9"},
        {{package, fresh, QStringLiteral("--type"), QStringLiteral("xyz")}, "no writer"},
        {{package, taken, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--template"),
          QStringLiteral("Nope")},
         "no template Nope"},
    };
    for (const auto& refusal : refusals) {
        const ToolRun result = run(refusal.arguments);
        EXPECT_EQ(result.status, 1) << refusal.says;
        EXPECT_TRUE(result.err.contains(QLatin1String(refusal.says))) << result.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // Names starting with a dot are hidden on Unix and need the Hidden filter to be listed. None
    // may remain beside the outputs, neither from the five sites written nor from the refused
    // runs.
    const QStringList hidden
        = QDir(temporary.path())
              .entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(hidden, QStringList());
}

// The template's options through --set, as the pane sets them: each taken in its kind and seen
// in the site's files; a value it does not take, a read-only or unknown option refused (exit
// 1, naming the option and what it takes, nothing written); --help lists what can be set.
TEST(IXHTMLSiteTool, MapConvertSetsTheTemplateOptionsAndListsThem)
{
    ASSERT_TRUE(QFile::exists(mapConvert())) << "build MapConvert with the project";
    QTemporaryDir temporary;
    const QDir folder(temporary.path());
    const Map map = makeMap(folder.filePath(QStringLiteral("files")));
    const QString package = folder.filePath(QStringLiteral("map.ixd"));
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*map.document->zipData());
    }
    // One export with a single setting; the refusals below differ in nothing else.
    const auto site = [&package](const QString& out, const QString& setting) {
        return run({package, out, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--set"), setting});
    };
    const QString out = folder.filePath(QStringLiteral("site"));
    const ToolRun set
        = run({package, out, QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--set"),
               QStringLiteral("HTMLTemplateOption_SiteMetadataKeywords=orchards & pears"), QStringLiteral("--set"),
               QStringLiteral("HTMLTemplateOption_TopBarBackgroundColor=#12ab34")});
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    const QString index = readText(QDir(out).filePath(QStringLiteral("index.htm")));
    // The "&" of the setting must be escaped in the attribute. The expected text stops before the
    // closing quote, so more words may follow the two that were set.
    EXPECT_TRUE(index.contains(QStringLiteral("name=\"keywords\" content=\"orchards &amp; pears")))
        << index.toStdString();
    // The colour may end up in a page or in another file of the site, so the text of all files is
    // joined and searched. Case is ignored because the digits may be written in capitals.
    QString written;
    QDirIterator files(out, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) written += readText(files.next());
    EXPECT_TRUE(written.contains(QStringLiteral("#12AB34"), Qt::CaseInsensitive));

    const QString fresh = folder.filePath(QStringLiteral("fresh"));
    // One fault a case: a value of the wrong kind, a picture that does not exist, an index out of
    // range, then keys this export does not take. The index message is matched up to "to", which
    // leaves the upper limit, and with it the number of button styles, open.
    const struct {
        const char* setting;
        const char* says;
    } refusals[] = {
        {"HTMLTemplateOption_IncludeHomeButton=perhaps", "HTMLTemplateOption_IncludeHomeButton takes YES or NO"},
        {"HTMLTemplateOption_SideBarLevelListNumberOfLevels=many", "takes any whole number, not \u201cmany\u201d"},
        {"HTMLTemplateOption_TopBarBackgroundColor=greenish",
         "HTMLTemplateOption_TopBarBackgroundColor takes a colour"},
        {"HTMLTemplateOption_TopBarTitleFont=Georgia", "HTMLTemplateOption_TopBarTitleFont takes a font"},
        {"HTMLTemplateOption_ContentAreaBackgroundImagePath=/nonexistent/sky.png", "takes the path of a picture file"},
        {"HTMLTemplateOption_ContentAreaButtonStylesIndex=999", "takes a whole number from 0 to"},
        {"HTMLTemplateOption_ContentAreaButtonStylesCount=3",
         "has no option HTMLTemplateOption_ContentAreaButtonStylesCount"},
        {"PictureExport_PictureQuality=50", "has no option PictureExport_PictureQuality"},
    };
    for (const auto& refusal : refusals) {
        const ToolRun result = site(fresh, QString::fromUtf8(refusal.setting));
        EXPECT_EQ(result.status, 1) << refusal.setting;
        // The expected text is read as UTF-8 because one message has curly quotes, which Latin-1
        // would turn into other characters.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(refusal.says))) << result.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // Started by hand because run() keeps the error text, while the help goes to standard output.
    QProcess help;
    help.start(mapConvert(), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(300000));
    const QString listed = QString::fromUtf8(help.readAllStandardOutput());
    EXPECT_TRUE(listed.contains(QStringLiteral("HTMLTemplateOption_TopBarBackgroundColor (a colour")))
        << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("HTMLTemplateOption_SiteMetadataKeywords (a text)")));
    // The help also covers the options of other exports, so this key is listed here although an
    // export of type html refuses it above.
    EXPECT_TRUE(listed.contains(QStringLiteral("PictureExport_PictureQuality=70 (a number from 0 to 100)")));
    EXPECT_TRUE(listed.contains(QStringLiteral("PowerPointExportOption_VideoExportMethod")));
    // The count follows from the styles there are and cannot be set, so the help leaves it out,
    // just as --set refuses it.
    EXPECT_FALSE(listed.contains(QStringLiteral("HTMLTemplateOption_ContentAreaButtonStylesCount")));
}
