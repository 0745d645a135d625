// Autosave writes recovery copies beside the settings, never the user's file; a later start
// lists the copies a crash left and reopens them.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentWindow/Application/IXRecoveryStore.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "IXShellTestSupport.h"
#include "TestSupport/TestPatience.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Drives the autosave and recovery cycle with two document controllers in one process: `first`
// plays the running editor and `second` a later start. Tests open a copy of a fixture, change the
// title of its first root branch so that there is something to recover, let an autosave run and
// then check what the recovery store lists. Both controllers see the same store, so an entry
// written through one shows up for the other. A forked child stands in where a test needs an
// editor that is really another process.
class IXAutosaveTest : public ShellTest {
protected:
    // Documents go first, since removing one also discards its recovery copy and the next test
    // expects an empty store. The factory is cleared because two tests install one that captures a
    // local log by reference, which must not be called after that test has returned.
    void TearDown() override
    {
        for (IXDocumentController* controller : {&first, &second}) {
            for (IXDocument* document : controller->documents()) controller->removeDocument(document);
        }
        IXDocument::setWindowControllerFactory({});
    }

    // Copies the fixture under the given name, so that a test changes its own file; "work.ixd"
    // later appears as the display name "work". A failure is only an EXPECT here, because gtest's
    // ASSERT macros need a function returning void, so callers must assert the returned pointer
    // themselves.
    IXDocument* open(IXDocumentController& controller, const QString& as)
    {
        PLError error;
        IXDocument* document = controller.openDocument(copyFixture(QStringLiteral("tree.ixd"), as), true, &error);
        EXPECT_TRUE(document) << error.failureReason().toStdString();
        spin();
        return document;
    }

    // Needs a document whose first root is an IXBranchNode: value(0) of an empty list, or a failed
    // cast, gives a null pointer that is dereferenced here.
    static void retitle(IXDocument& document, const QString& title)
    {
        std::dynamic_pointer_cast<IXBranchNode>(document.documentNode()->rootBranches().value(0))->setTitle(title);
        spin();
    }

    FakeDialogs dialogs;
    IXDocumentController first;
    IXDocumentController second;
};

TEST_F(IXAutosaveTest, RecoveryCopyNeverTouchesTheUsersFileAndSurvivesACrash)
{
    IXDocument* document = open(first, QStringLiteral("work.ixd"));
    ASSERT_TRUE(document);
    const QString path = document->fileName();
    const QByteArray original = readFile(path);
    first.autosaveAllDocuments();
    EXPECT_TRUE(IXRecoveryStore::entries().isEmpty()) << "nothing to recover without changes";

    retitle(*document, QStringLiteral("Recovered title"));
    first.autosaveAllDocuments();
    EXPECT_EQ(readFile(path), original);
    const QList<IXRecoveryEntry> entries = IXRecoveryStore::entries();
    // Stops the test on any other count, since the lines below index entries[0].
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(QFileInfo(entries[0].copyPath).absolutePath().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_EQ(entries[0].originalPath, path);
    EXPECT_EQ(entries[0].displayName, "work");
    EXPECT_TRUE(first.recoverableDocuments().isEmpty()) << "the open document holds its copy";
    EXPECT_TRUE(document->isDocumentEdited()) << "autosave is not a save";

    // A later start (a second controller) finds the copy left behind.
    const QList<IXRecoveryEntry> offered = second.recoverableDocuments();
    // Whether a copy is held goes by controller, not by process: `first` has just offered none,
    // while `second` offers this same entry.
    ASSERT_EQ(offered.size(), 1);
    first.removeDocument(document);
    EXPECT_TRUE(IXRecoveryStore::entries().isEmpty()) << "closing discards the copy";

    // Write it again as a crash would leave it, then recover.
    document = open(first, QStringLiteral("work.ixd"));
    retitle(*document, QStringLiteral("Recovered title"));
    first.autosaveAllDocuments();
    // Taken while `first` still has the document open, so the copy is on disk just as a crash
    // would leave it. The entry is kept for its copyPath, checked after the save.
    const IXRecoveryEntry left = IXRecoveryStore::entries().value(0);
    PLError error;
    IXDocument* recovered = second.openRecoveredDocument(left, false, &error);
    ASSERT_TRUE(recovered) << error.failureReason().toStdString();
    spin();
    // The recovered document points at the user's file, not at the copy. That file therefore keeps
    // its old bytes until saveDocument below writes the recovered title into it.
    EXPECT_EQ(recovered->fileName(), path);
    EXPECT_TRUE(recovered->isDocumentEdited()) << "the recovered changes are not saved yet";
    EXPECT_EQ(std::dynamic_pointer_cast<IXBranchNode>(recovered->documentNode()->rootBranches().value(0))->title(), "Recovered title");
    EXPECT_EQ(readFile(path), original);
    ASSERT_TRUE(recovered->saveDocument());
    EXPECT_NE(readFile(path), original);
    EXPECT_FALSE(QFileInfo::exists(left.copyPath)) << "saving discards the copy";
}

// Another editor (a child process) writes a copy as its autosave does, then either stays
// running or ends without cleaning up, as a crash leaves it.
TEST_F(IXAutosaveTest, OnlyACopyWhoseEditorIsGoneIsOffered)
{
    // Read before the fork, so the child has the bytes in memory and only has to write the copy.
    const QByteArray package = readFile(fixturePath(QStringLiteral("tree.ixd")));
    for (const bool crashes : {false, true}) {
        SCOPED_TRACE(crashes ? "the other editor crashed" : "the other editor runs");
        const QString id = crashes ? QStringLiteral("CRASHED") : QStringLiteral("RUNNING");
        // `ready` carries the child's result to the parent. Nothing is ever written to `wait`: the
        // running child blocks reading it, and as it holds the write end itself, it gets no end of
        // file and stays alive until killed.
        int ready[2];
        int wait[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(wait), 0);
        const pid_t editor = fork();
        ASSERT_GE(editor, 0);
        if (editor == 0) {
            const bool written = IXRecoveryStore::write(id, package, QString(), QStringLiteral("Other"), nullptr);
            (void)!::write(ready[1], written ? "1" : "0", 1);
            char byte;
            if (!crashes) (void)!::read(wait[0], &byte, 1);
            // Unlike exit, _exit runs no static destructors or exit handlers, so the child neither
            // tidies up its copy nor carries on with the parent's test run.
            _exit(0);
        }
        char written = 0;
        // Blocks until the child has reported, so the list is not read before the copy exists.
        ASSERT_EQ(::read(ready[0], &written, 1), 1);
        ASSERT_EQ(written, '1');
        // Waits for the end of the child and reaps it; until then its process id would still exist
        // and the editor could pass for running.
        if (crashes) waitpid(editor, nullptr, 0);
        const auto offered = [this, &id] {
            const QList<IXRecoveryEntry> entries = first.recoverableDocuments();
            return std::any_of(entries.begin(), entries.end(), [&id](const IXRecoveryEntry& e) { return e.id == id; });
        };
        // Running: not offered at first, then offered after the kill below. Crashed: offered at
        // once.
        EXPECT_EQ(offered(), crashes);
        if (!crashes) {
            kill(editor, SIGKILL);
            waitpid(editor, nullptr, 0);
            EXPECT_TRUE(offered()) << "once the editor is gone";
        }
        for (const int fd : {ready[0], ready[1], wait[0], wait[1]}) close(fd);
        // No document of either controller owns this entry, so TearDown would leave it behind for
        // the next round or test.
        IXRecoveryStore::remove(id);
    }
}

TEST_F(IXAutosaveTest, AutosaveRunsOnTheDelay)
{
    IXDocument* document = open(first, QStringLiteral("timed.ixd"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->autosavingFileType(), "Ideaflux Document");
    retitle(*document, QStringLiteral("Timed"));
    first.setAutosavingDelay(1);
    // qWaitFor keeps the event loop going, which lets the delay run out, and returns as soon as
    // the copy is listed. The test makes no autosave call of its own.
    EXPECT_TRUE(QTest::qWaitFor([] { return IXRecoveryStore::entries().size() == 1; }, TestPatience::Milliseconds))
        << "no recovery copy was written after the delay";
    first.setAutosavingDelay(0);
}

TEST_F(IXAutosaveTest, AFailedAutosaveShowsANoticeOnceAndNoDialogUntilOneSucceeds)
{
    RecordingWindowController::Log log;
    IXDocument::setWindowControllerFactory([&log](IXDocument&) { return std::make_unique<RecordingWindowController>(&log); });
    IXDocument* document = open(first, QStringLiteral("blocked.ixd"));
    ASSERT_TRUE(document);
    // A file where the recovery folder must go: no copy can be written.
    const QString folder = IXRecoveryStore::folder();
    // Only the parent is created. The folder's own path has to stay free for the blocking file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    retitle(*document, QStringLiteral("First change"));
    first.autosaveAllDocuments();
    retitle(*document, QStringLiteral("Second change"));
    first.autosaveAllDocuments();
    EXPECT_TRUE(dialogs.presentedErrors.isEmpty());
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    // Both failures fall under one notice: the second autosave finds it already showing and adds
    // none.
    ASSERT_EQ(log.notices.size(), 1) << "once over two failures";
    EXPECT_TRUE(log.notices[0].contains(QStringLiteral("“blocked”"))) << log.notices[0].toStdString();
    EXPECT_TRUE(log.noticeShown);
    EXPECT_TRUE(document->showsAutosaveNotice());

    // The next interval tries again; a success takes the notice away.
    ASSERT_TRUE(QFile::remove(folder));
    // No new edit is needed, as the second change was never written and is still waiting for a
    // copy.
    first.autosaveAllDocuments();
    EXPECT_EQ(IXRecoveryStore::entries().size(), 1);
    EXPECT_FALSE(log.noticeShown);
    EXPECT_FALSE(document->showsAutosaveNotice());
    EXPECT_EQ(log.notices.size(), 1);
    EXPECT_TRUE(dialogs.presentedErrors.isEmpty());
}

TEST_F(IXAutosaveTest, AJustOpenedDocumentIsNotEditedEvenWhenItsFirstLayoutTouchesTheModel)
{
    // A window whose first layout records a change, as a view that normalises the map might.
    RecordingWindowController::Log log;
    // The factory retitles the branch before it returns the window controller, so the change falls
    // within the opening of the document. Opening must end with neither an edited mark nor an undo
    // step from it.
    IXDocument::setWindowControllerFactory([&log](IXDocument& document) {
        std::dynamic_pointer_cast<IXBranchNode>(document.documentNode()->rootBranches().value(0))->setTitle(QStringLiteral("Laid out"));
        return std::make_unique<RecordingWindowController>(&log);
    });
    IXDocument* document = open(first, QStringLiteral("laid.ixd"));
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo());
    dialogs.alertAnswers.clear();
    EXPECT_TRUE(first.closeDocument(document));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << "closing asks nothing";
}

} // namespace
