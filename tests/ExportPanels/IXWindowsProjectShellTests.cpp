// Windows project files through the window with the real importer and exporter: an .ixp opens
// as an untitled map that saves as a package and reopens the same; a damaged one is refused
// with the file's name and no window; an .ixp template opens through the importer; File >
// Pack and Go... writes the archive and leaves the document as it was.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentWindow/Application/IXActionBridge.h"
#include "DocumentWindow/IXWindowShellTestSupport.h"
#include "DocumentWindow/IXWindowTestHelpers.h"
#include "DocumentWindow/Templates/IXTemplateController.h"
#include "DocumentWindow/Templates/IXTemplateStorage.h"
#include "MapLayout/IXExporters.h"
#include "Platform/Core/PLUndoManager.h"
#include "TestSupport/TestPatience.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"

#include <QDir>
#include <QMenuBar>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test opens real files through the shell, while the queued answers in dialogs stand in for
// the user and its lists record what was shown. Results are compared by outline(), so a map counts
// as the same when its titles, nesting and sibling order match; other content is not compared.
class WindowsProjectShellTest : public WindowShellTest {
protected:
    void SetUp() override
    {
        WindowShellTest::SetUp();
        IXWINDocumentImporter::install();
    }

    static QString projectFixture() { return QStringLiteral(IX_SOURCE_DIR "/tests/WindowsProject/data/fixture.ixp"); }

    // The folder part of the name must exist already, since QFile::copy creates none. EXPECT is
    // used because ASSERT cannot return from a function with a result.
    QString copyProject(const QString& as) const
    {
        const QString target = filePath(as);
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(projectFixture(), target));
        // The copy takes over the fixture's permissions, which may be read-only in a source tree.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // Every branch title by its path, depth first.
    static QStringList outline(IXDocumentNode& document)
    {
        QStringList lines;
        // An explicit stack of branches still to visit, each with its parent's path. Siblings are
        // pushed last to first so that the first is popped first: roots A (with B and C) and D
        // give /A, /A/B, /A/C, /D.
        std::vector<std::pair<IXBranchNode*, QString>> pending;
        const auto& roots = document.rootBranches();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            pending.emplace_back(static_cast<IXBranchNode*>(it->get()), QString());
        while (!pending.empty()) {
            // Bound by value, because pop_back() destroys the entry that back() refers to.
            auto [branch, path] = pending.back();
            pending.pop_back();
            path += QLatin1Char('/') + branch->title();
            lines << path;
            const auto& subs = branch->branches();
            for (auto it = subs.rbegin(); it != subs.rend(); ++it) pending.emplace_back(it->get(), path);
        }
        return lines;
    }

    // Returns the exit code, or -1 when the program cannot start or outlasts the time allowed. The
    // output, if asked for, holds standard error as well.
    static int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(TestPatience::Milliseconds)) return -1;
        if (output) *output = process.readAll();
        return process.exitCode();
    }

    FakeDialogs dialogs;
};

}  // namespace

TEST_F(WindowsProjectShellTest, AProjectOpensUntitledAndItsSavedPackageReopensTheSame)
{
    // The window offers to review the import's warnings: not now (twice, should the package
    // keep them).
    dialogs.alertAnswers = {1, 1};
    IXDocument* document = open(copyProject(QStringLiteral("Trip.ixp")));
    ASSERT_TRUE(document);
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    EXPECT_EQ(dialogs.alerts[0].title, QStringLiteral("Some warnings occurred. Would you like to review them now?"));
    EXPECT_FALSE(document->windowControllers().empty());
    // Without a file name the map counts as untitled, which is why the save below has to ask for a
    // place; only the display name comes from the project.
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_EQ(document->displayName(), QStringLiteral("Trip"));
    // Kept as plain strings, so it can still be compared after the document is removed.
    const QStringList tree = outline(*document->documentNode());
    // Guards the comparison at the end, which two empty outlines would pass too.
    EXPECT_GE(tree.size(), 4) << tree.join(QLatin1Char('|')).toStdString();
    // Set once any warning matches, wherever it stands in the list. Title and message are joined
    // by a colon for this, so T and M are compared as T:M.
    bool general = false;
    for (const auto& warning : document->documentNode()->warnings())
        general |= warning->title() + QStringLiteral(":") + warning->message()
            == IXWarningMessage(QStringLiteral("IXPImportGeneral"));
    EXPECT_TRUE(general);

    // The first save asks for a place and writes a package, which reopens as the same tree.
    const QString saved = filePath(QStringLiteral("Trip.ixd"));
    dialogs.savePanelAnswers = {saved};
    ASSERT_TRUE(document->saveDocument());
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].fileName, QStringLiteral("Trip.ixd"));
    EXPECT_EQ(document->fileName(), saved);
    IXDocumentController::shared().removeDocument(document);
    IXDocument* reopened = open(saved);
    ASSERT_TRUE(reopened);
    // Unlike the imported project, a package keeps the file it was opened from.
    EXPECT_EQ(reopened->fileName(), saved);
    EXPECT_EQ(outline(*reopened->documentNode()), tree);
}

TEST_F(WindowsProjectShellTest, ADamagedProjectIsRefusedWithItsNameAndNoWindow)
{
    QFile fixture(projectFixture());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    const QList<QPair<const char*, QByteArray>> cases = {
        {"truncated", bytes.left(bytes.size() / 2)},
        {"not a project", QByteArray("This is no project file.")},
    };
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        // Both cases share the fixture, so without this the second would count the first one's
        // error too.
        dialogs.presentedErrors.clear();
        const QString path = filePath(QStringLiteral("x.ixp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // Closing flushes the buffered bytes before the controller reads the file by its path.
        file.close();
        PLError error;
        EXPECT_FALSE(IXDocumentController::shared().openDocument(path, true, &error));
        EXPECT_EQ(error.failureReason(), "The document “x.ixp” could not be opened.");
        // The reason above only names the file; the importer's own cause has to travel along as
        // the underlying error.
        EXPECT_FALSE(error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty());
        EXPECT_TRUE(IXDocumentController::shared().documents().isEmpty());
        // Past the error, shown 100 ms later.
        settle(std::chrono::milliseconds(100));
        ASSERT_EQ(dialogs.presentedErrors.size(), 1);
        EXPECT_EQ(dialogs.presentedErrors[0], error);
    }
}

TEST_F(WindowsProjectShellTest, AProjectTemplateOpensThroughTheImporter)
{
    const QString folder = filePath(QStringLiteral("templates"));
    // Also the folder that copyProject() writes Plan.ixp into below, so it must be made first.
    ASSERT_TRUE(QDir().mkpath(folder));
    IXTemplateStorage storage(folder);
    IXTemplateController chooser(storage);
    IXDocument* document = chooser.openNewDocumentWithTemplate(copyProject(QStringLiteral("templates/Plan.ixp")));
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->fileName().isEmpty());
    PLError error;
    QFile fixture(projectFixture());
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The expected tree comes from reading the same fixture without a window, so no titles are
    // written into the test.
    const auto direct = IXDocumentReading::documentNodeFromData(fixture.readAll(), IXDocumentTypes::WindowsProject,
                                                                QString(), &error);
    ASSERT_TRUE(direct);
    EXPECT_EQ(outline(*document->documentNode()), outline(*direct));
}

TEST_F(WindowsProjectShellTest, PackAndGoFromTheWindowWritesTheArchiveAndLeavesTheDocumentAsItWas)
{
    IXWindowsProjectExporters::install();
    IXDocument* document = open(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("Trip.ixd")));
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QAction* item = menuItemTitled(controller->documentWindow()->menuBar()->actions(), QStringLiteral("Pack and Go..."));
    ASSERT_TRUE(item);
    // A disabled QAction ignores trigger(), and the export would then never begin.
    ASSERT_TRUE(IXActionBridge::validate(item));
    const QStringList tree = outline(*document->documentNode());

    // A folder of its own, so that the listing below can demand exactly one entry and shows up any
    // leftover, hidden ones included.
    const QString out = filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QString target = out + QStringLiteral("/Trip.zip");
    dialogs.savePanelAnswers.push_back(target);
    // Nothing is awaited afterwards: the checks rely on the archive being complete when trigger()
    // returns.
    item->trigger();
    // Taken out ahead of the ASSERTs below, since a failing one leaves the test at once and would
    // skip this.
    IXExporters::remove(IXExporters::PackAndGoName);
    IXExporters::remove(IXExporters::WindowsProjectName);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << qPrintable(dialogs.alerts.value(0).message);
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Trip.zip"});
    // With -t unzip only tests the entries against their checksums and writes nothing; 0 means no
    // errors.
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), target}), 0);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo());

    const QString unpacked = filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), target, QStringLiteral("-d"), unpacked}), 0);
    PLError error;
    QFile map(unpacked + QStringLiteral("/Trip.ixd"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const auto packed = IXDocumentNode::fromZipData(map.readAll(), &error);
    ASSERT_TRUE(packed) << qPrintable(error.localizedDescription());
    // The archive holds the map twice, and both copies must give the outline taken before the
    // export: the package here, the Windows project after a trip through the importer below.
    EXPECT_EQ(outline(*packed), tree);
    QFile project(unpacked + QStringLiteral("/Trip (for Windows).ixp"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const auto imported = IXDocumentReading::documentNodeFromData(project.readAll(), IXDocumentTypes::WindowsProject,
                                                                  project.fileName(), &error);
    ASSERT_TRUE(imported) << qPrintable(error.userInfo().value(PLError::UnderlyingErrorKey).toString());
    EXPECT_EQ(outline(*imported), tree);
}
