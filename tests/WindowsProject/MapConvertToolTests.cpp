// The conversion tool, run as users run it: a project file becomes the package the editor
// makes of it; a file it cannot read or write gives its reason and no output.
#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "MapLayout/IXStartupServices.h"
#include "Platform/System/PLResources.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"

#include "IXWINImportFixture.h"
#include "IXZipToolWatch.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// The path is taken from the folder of the running test program, up one level and into bin, so the
// working directory does not matter. applicationDirPath needs a QCoreApplication to exist.
QString toolPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapConvert"));
}

// Gives the tool's exit code, or -1 when it did not start, did not end in time or was killed. With
// a launcher the command line becomes the launcher, its arguments, the tool's path and then the
// tool's own arguments.
int runTool(const QStringList& arguments, QString* errorText, const QString& launcher = QString(),
            const QStringList& launcherArguments = {})
{
    QProcess process;
    if (launcher.isEmpty())
        process.start(toolPath(), arguments);
    else
        process.start(launcher, launcherArguments + QStringList {toolPath()} + arguments);
    // waitForFinished also says no for a program that could not be started. errorText then stays
    // as the caller gave it, and the destructor of QProcess kills a tool that still runs.
    if (!process.waitForFinished(TestPatience::Milliseconds)) return -1;
    *errorText = QString::fromUtf8(process.readAllStandardError());
    // The exit code means something only after a normal exit. A crash becomes -1, so a test that
    // expects 1 for a refusal does not take a crash for one.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly alone truncates, so a longer file already there leaves no tail behind. The file
    // closes as the function returns, before a tool started afterwards reads it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(MapConvertToolTests, AProjectBecomesAPackageWithItsTreeAndWarnings)
{
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapConvert tool with the project";
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("fixture.ixp"));
    const QString out = folder.filePath(QStringLiteral("fixture.ixd"));
    const IXWINImportFixture fixture = IXWINImportFixture::make();
    // The fixture's stream is wrapped twice, as a data section and then in the container, to make
    // a whole project file.
    ASSERT_TRUE(write(in, IXWinStreamBuilder::container(IXWinStreamBuilder::dataSection(fixture.stream))));
    QString errorText;
    ASSERT_EQ(runTool({in, out}, &errorText), 0) << errorText.toStdString();
    // Warnings do not make the run a failure: the same run has just given exit code 0.
    EXPECT_TRUE(errorText.contains(QStringLiteral("warning:"))) << errorText.toStdString();

    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PLError error;
    // The package is read back into a document and its nodes are compared, so the test does not
    // depend on the exact bytes of the archive.
    const auto document = IXDocumentNode::fromZipData(file.readAll(), &error);
    ASSERT_TRUE(document);
    // This stops the test on a wrong count, because the next line takes the first element without
    // looking.
    ASSERT_EQ(document->rootBranches().size(), 2);
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches()[0]);
    // The title mixes a letter within Latin-1 and two beyond it, so a conversion through an 8-bit
    // code page would show here.
    EXPECT_EQ(root->storedTitle(), QStringLiteral("Wurzel \u00fc \u4e2d\u6587"));
    EXPECT_EQ(root->existingUniqueId(), fixture.root1);
    EXPECT_EQ(root->branches().size(), 2);
    EXPECT_EQ(root->connections().size(), 4);
}

// All cases share one folder, so the single listing at the end covers whatever any of them might
// have left.
TEST(MapConvertToolTests, FailuresGiveTheirReasonAndNoOutput)
{
    QTemporaryDir folder;
    const QString hostile = folder.filePath(QStringLiteral("x.ixp"));
    // Plain text stands where the data section belongs, so the contents are what the parser has to
    // refuse.
    ASSERT_TRUE(write(hostile, IXWinStreamBuilder::container(QByteArray("not sections"))));
    const QString good = folder.filePath(QStringLiteral("good.ixp"));
    ASSERT_TRUE(write(good, IXWINImportFixture::make().stream));
    // Each row has a label for the failure message, the arguments, and a fragment that the error
    // text must hold. The file x.txt is never made, yet the message expected for it is about its
    // type.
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
        // The code must be exactly 1, as runTool gives -1 for a crash or a timeout.
        EXPECT_EQ(runTool(c.arguments, &errorText), 1) << c.what;
        EXPECT_TRUE(errorText.contains(c.says)) << c.what << ": " << errorText.toStdString();
    }
    // entryList sorts by name, so the two inputs come in this order. An x.ixd or x.xyz left by a
    // failed run would make the list longer.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList {QStringLiteral("good.ixp"), QStringLiteral("x.ixp")}));
}

// A map with a picture and a sound from the shipped multimedia library becomes a project file
// that holds their files whole, under their own names; an item the library lacks is named in a
// warning of the export.
TEST(MapConvertToolTests, AProjectFileHoldsTheLibraryFilesOfTheMap)
{
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapConvert tool with the project";
    const QString shipped = PLResources::directory() + QStringLiteral("/mmc");
    QFile airplane(shipped + QStringLiteral("/Travel.ixmc/Contents/Resources/Pictures/airplane.png"));
    QFile chime(shipped + QStringLiteral("/Sounds.ixmc/Contents/Resources/Sounds/chime.wav"));
    // Both library files are the measure for the checks below, so a missing library ends the test
    // here with its folder named.
    ASSERT_TRUE(airplane.open(QIODevice::ReadOnly) && chime.open(QIODevice::ReadOnly)) << shipped.toStdString();
    IXStartupServices::install();
    auto document = std::make_shared<IXDocumentNode>();
    const auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Trip"));
    document->addRootBranch(root);
    const auto picture = root->addPicture();
    picture->setTargetRef(QStringLiteral("mmc:49427152-16D9-5E88-A01F-A55012A216FF"));
    picture->setTitle(QStringLiteral("Airplane"));
    const auto sound = root->addAttachmentWithType(IXReferenceNode::SubtypeSound);
    sound->setTargetRef(QStringLiteral("mmc:268EBEB2-E0EE-54A8-A5A1-95B95E1B9E67"));
    sound->setTitle(QStringLiteral("Chime"));
    // The missing item goes on a child branch, so that the root keeps the airplane as the one
    // picture the test asks it for.
    const auto gone = std::make_shared<IXBranchNode>();
    gone->setTitle(QStringLiteral("Gone"));
    root->insertBranch(gone, -1);
    const auto lost = gone->addPicture();
    lost->setTargetRef(QStringLiteral("mmc:00000000-0000-0000-0000-000000000000"));
    lost->setTitle(QStringLiteral("Lost balloon"));
    PLError error;
    const std::optional<QByteArray> package = document->zipData(&error);
    ASSERT_TRUE(package) << qPrintable(error.localizedDescription());

    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("map.ixd"));
    ASSERT_TRUE(write(in, *package));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("fresh"))));
    const QString out = folder.filePath(QStringLiteral("fresh/map.ixp"));
    QString errorText;
    ASSERT_EQ(runTool({in, out}, &errorText), 0) << errorText.toStdString();
    // Filtering the lines twice demands both texts on the same line. A count of 0 would mean the
    // loss went unsaid, and 2 that it was said twice.
    EXPECT_EQ(errorText.split(QLatin1Char('\n'))
                  .filter(QStringLiteral("warning:"))
                  .filter(QStringLiteral("Lost balloon"))
                  .size(),
              1)
        << errorText.toStdString();

    // The importer is installed in the test's own process before the project file is read back
    // here; the tool ran as a process of its own.
    IXWINDocumentImporter::install();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto opened
        = IXDocumentReading::documentNodeFromData(written.readAll(), IXDocumentTypes::WindowsProject, out, &error);
    ASSERT_TRUE(opened) << qPrintable(error.localizedDescription());
    // This is only a reference: the node belongs to the opened document, which must outlive it.
    const auto& openedRoot = static_cast<IXBranchNode&>(*opened->rootBranches().first());
    ASSERT_TRUE(openedRoot.picture());
    EXPECT_EQ(openedRoot.picture()->targetData(), airplane.readAll());
    // readAll leaves the file at its end and a second call would give nothing, so the bytes are
    // kept for use inside the loop.
    const QByteArray sounds = chime.readAll();
    bool found = false;
    // References with other titles are passed over. Without the flag, a sound that got lost would
    // leave the loop with no check made and the test would pass.
    for (const auto& reference : openedRoot.allReferences()) {
        if (reference->title() != QLatin1String("Chime")) continue;
        found = true;
        // Only the file name is compared, as the folder in front of it is not what the test is
        // about.
        EXPECT_EQ(QFileInfo(reference->targetValue().text()).fileName(), QStringLiteral("chime.wav"));
        EXPECT_EQ(reference->targetData(), sounds);
    }
    EXPECT_TRUE(found);
}

// A project of 1 GiB of zeros deflated into 1 MB, declaring all of it: refused as it expands,
// within an address space of 256 MB (it was inflated whole, in 2.6 GB).
TEST(MapConvertToolTests, ACompressionBombIsRefusedWithinLittleMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space for its shadow";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang answers through __has_feature, GCC through its own macro above. The question sits in a
    // nested #if because a compiler without __has_feature could not parse the call on the #elif
    // line.
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space for its shadow";
#endif
#endif
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    // GTEST_SKIP leaves the test at once, so a machine without the program reports a skip and not
    // a failure.
    if (prlimit.isEmpty()) GTEST_SKIP() << "prlimit (util-linux) is not installed";
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapConvert tool with the project";
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("bomb.ixp"));
    const QString out = folder.filePath(QStringLiteral("bomb.ixd"));
    // 1u << 30 is 1,073,741,824 bytes, the size the zeros really expand to. The declaration is
    // therefore true, and the refusal cannot come from a mismatch between the two.
    ASSERT_TRUE(write(in, IXWinStreamBuilder::header(true, 1u << 30) + IXWinStreamBuilder::zerosBomb(1024)));
    QString errorText;
    // 268435456 is 256 * 1024 * 1024. The "--" ends prlimit's own options, and prlimit then
    // becomes the tool, so the exit code is the tool's. A tool that died for want of memory would
    // give -1 here.
    EXPECT_EQ(runTool({in, out}, &errorText, prlimit, {QStringLiteral("--as=268435456"), QStringLiteral("--")}), 1);
    // The message tells a refusal over the size from another failure that also ends with 1.
    EXPECT_TRUE(errorText.contains(QStringLiteral("expands more than"))) << errorText.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

// A map whose additional folder, taken whole, holds a file the zip tool works a while over.
QByteArray mapWithALargeFolder(const QString& folder)
{
    IXStartupServices::install();
    QDir().mkpath(folder);
    // Empty bytes stand for failure, here and when the package cannot be made.
    if (!write(folder + QStringLiteral("/large.bin"), IXZipToolWatch::noise())) return {};
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Trip"));
    document->addRootBranch(root);
    IXAdditionalFolders& folders = document->additionalFolders();
    const QString key = folders.addFolder(folder);
    // value() hands out a copy, so the record is taken out, changed and inserted again under its
    // key. Changing the copy alone would leave the document as it was.
    QVariantMap record = folders.info().value(key).toMap();
    record.insert(QStringLiteral("selected"), 1);
    folders.info().insert(key, record);
    PLError error;
    return document->zipData(&error).value_or(QByteArray());
}

// MapConvert as a terminal starts it: the signals at their defaults, whatever the test's own.
bool startFromATerminal(QProcess& tool, const QStringList& arguments)
{
    // Steps and error messages arrive through one channel, so readAll sees both and a failure
    // message can show the whole output.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // This runs in the child between fork and exec, so the test keeps its own signal state. Only
    // async-signal-safe calls may stand here.
    tool.setChildProcessModifier([] {
        // An ignored signal stays ignored through exec, and so does a blocked one. Under nohup,
        // for example, the tool would otherwise never be ended by SIGHUP.
        for (const int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    tool.start(toolPath(), arguments);
    return tool.waitForStarted(300000);
}

// The steps a run reports ("MapConvert: 40% Copying files"), each once, in order; the lines
// are gathered from the tool as it says them. Waits until one step says what `until` wants.
QStringList readSteps(QProcess& tool, QByteArray& said, const std::function<bool(const QString&)>& until = {})
{
    // The percentage may be padded with spaces and is not captured: the example above gives
    // "Copying files".
    static const QRegularExpression step(QStringLiteral("^MapConvert: +\\d+% (.*)$"));
    QStringList steps;
    // Offset of the first byte not yet split into lines. After "one\nMapCon" it is 4, and the
    // unfinished line waits there until its line break arrives.
    qsizetype parsed = 0;
    for (;;) {
        said += tool.readAll();
        for (qsizetype end; (end = said.indexOf('\n', parsed)) >= 0; parsed = end + 1) {
            const auto match = step.match(QString::fromUtf8(said.mid(parsed, end - parsed)));
            // A step reported again at a higher percentage counts once.
            if (!match.hasMatch() || steps.contains(match.captured(1))) continue;
            steps << match.captured(1);
            // Returns at once, even with further lines unread, because the caller wants to act
            // while the tool is still in this step.
            if (until && until(steps.last())) return steps;
        }
        // The state is looked at after the read. It changes inside the wait below, which also
        // takes in the last output, so that output is parsed before the loop is left.
        if (tool.state() == QProcess::NotRunning) return steps;
        // Returns early when output comes, and drives QProcess without an event loop. The limit of
        // a second only sends the loop round again.
        tool.waitForReadyRead(1000);
    }
}

// Whether the tool has ended or ends within the limit (a wait for one that has ended says no).
bool ended(QProcess& tool)
{
    return tool.waitForFinished(300000) || tool.state() == QProcess::NotRunning;
}

// The parameter is the number of the signal to send.
class MapConvertInterrupted : public ::testing::TestWithParam<int> { };

// Ended from outside (Ctrl+C, a kill, a closed terminal) at each step it reports, and while the
// zip tool writes, MapConvert leaves the archive that was there as it was and nothing beside it.
TEST_P(MapConvertInterrupted, PackAndGoLeavesOnlyTheOldArchive)
{
    ASSERT_TRUE(QFile::exists(toolPath())) << "build the MapConvert tool with the project";
    QTemporaryDir scratch;
    const QString in = scratch.filePath(QStringLiteral("Trip.ixd"));
    // The map and its large folder lie outside the output folder, so a listing of that folder
    // shows only what the tool put there.
    ASSERT_TRUE(write(in, mapWithALargeFolder(scratch.filePath(QStringLiteral("Folder")))));
    const QString out = scratch.filePath(QStringLiteral("out"));
    const QString target = out + QStringLiteral("/Trip.zip");
    ASSERT_TRUE(QDir().mkpath(out));
    // Hidden and system entries are listed too, so a temporary file with a leading dot would not
    // go unseen.
    const auto entries
        = [&] { return QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };

    // A whole run: its steps, and the finished archive alone beside it.
    QStringList steps;
    {
        QProcess tool;
        ASSERT_TRUE(startFromATerminal(tool, {in, target}));
        QByteArray said;
        // With no condition given this reads until the tool ends. The steps are learned from the
        // run itself, so a new step in the tool is tested without a change here.
        steps = readSteps(tool, said);
        ASSERT_TRUE(ended(tool));
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(tool.exitCode(), 0) << said.constData();
        ASSERT_EQ(entries(), QStringList {QStringLiteral("Trip.zip")});
        // At least six steps are needed, so that the removal below has something to take and
        // enough stops remain.
        ASSERT_GT(steps.size(), 5) << said.constData();
    }
    steps.removeLast();  // the clean-up once the archive is in place: too late to stop
    const QString whileZipping = QStringLiteral("while the zip tool writes");
    // This is a label of the test and not a step the tool reports; the loop compares against it to
    // wait for the temporary file instead.
    steps << whileZipping;

    for (const QString& stopAt : steps) {
        SCOPED_TRACE(stopAt.toStdString());
        // Each run starts from the old archive alone.
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out));
        // The old content is not even an archive, so any rewriting or updating of it would show in
        // the comparison at the end.
        ASSERT_TRUE(write(target, "old archive"));
        QProcess tool;
        ASSERT_TRUE(startFromATerminal(tool, {in, target}));
        QByteArray said;
        // waitForFinished(0) lets QProcess notice the end of the tool, as no event loop runs here
        // and the state alone would stay at Running. The wait thus stops early when the tool ends.
        if (stopAt == whileZipping)
            EXPECT_FALSE(IXZipToolWatch::waitForTemporaryFile(
                             out, [&] { return !tool.waitForFinished(0) && tool.state() != QProcess::NotRunning; })
                             .isEmpty())
                << "the zip tool made no temporary file";
        else
            EXPECT_TRUE(
                readSteps(tool, said, [&](const QString& reached) { return reached == stopAt; }).contains(stopAt));
        // This must hold before the signal is sent: processId() is 0 once the tool has ended, and
        // kill with 0 would signal the test's own process group.
        ASSERT_EQ(tool.state(), QProcess::Running) << said.constData();
        ::kill(pid_t(tool.processId()), GetParam());
        ASSERT_TRUE(ended(tool));
        said += tool.readAll();
        // A signal left to its default action would count as a crash. A normal exit with code 1
        // shows that the tool caught it and ended by itself.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << said.constData();
        EXPECT_EQ(tool.exitCode(), 1) << said.constData();
        EXPECT_EQ(entries(), QStringList {QStringLiteral("Trip.zip")});
        QFile old(target);
        EXPECT_TRUE(old.open(QIODevice::ReadOnly) && old.readAll() == "old archive");
    }
}

// The name function puts SIGINT, SIGTERM or SIGHUP at the end of the test names in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Signals, MapConvertInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT        ? "SIGINT"
                                                    : info.param == SIGTERM ? "SIGTERM"
                                                                            : "SIGHUP");
                         });

}  // namespace
