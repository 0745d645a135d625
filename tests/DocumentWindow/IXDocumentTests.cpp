// The document class: opening, saving, reverting and closing through the document controller,
// with dialogs answered by a fake, and failures that must leave the user's file as it was.
#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXWarning.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/Dialogs/IXPreferences.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Documents/IXDocumentPrinting.h"
#include "DocumentWindow/Documents/IXDocumentReadAhead.h"
#include "DocumentWindow/Templates/IXTemplateStoring.h"
#include "IXShellTestSupport.h"
#include "TestSupport/WaitUntil.h"
#include "Utilities/UTZipArchive.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

namespace {

// The map as text: every branch with its id and title, indented by level.
void outlineBranches(const QList<std::shared_ptr<IXBranchNode>>& branches, int level, QStringList& lines)
{
    for (const auto& branch : branches) {
        // Two blanks for each level, so Sub, one level below Main, reads "  B2 Sub".
        lines += QString(level * 2, QLatin1Char(' ')) + branch->uniqueId() + QLatin1Char(' ') + branch->title();
        // The children follow their parent directly, before its next sibling, so the order of the
        // lines shows the structure too.
        outlineBranches(branch->branches(), level + 1, lines);
    }
}

// The ids are part of the text, so two outlines are equal only if the branches kept their identity
// and not just their titles.
QStringList outline(IXDocumentNode& document)
{
    QStringList lines;
    QList<std::shared_ptr<IXBranchNode>> roots;
    for (const auto& node : document.rootBranches()) roots += std::dynamic_pointer_cast<IXBranchNode>(node);
    outlineBranches(roots, 0, lines);
    return lines;
}

// Asks the document anew at each call, so after a revert it gives the branch of the map now in
// place. Without roots the result is null.
std::shared_ptr<IXBranchNode> firstRoot(IXDocument& document)
{
    return std::dynamic_pointer_cast<IXBranchNode>(document.documentNode()->rootBranches().value(0));
}

// The fixture package with its contents part replaced.
QByteArray withContents(const QByteArray& package, const QByteArray& contents)
{
    // The other parts stay as they are, so the result is still a sound archive and a reader fails
    // at the XML, not at the zip.
    std::optional<UTZipArchive> archive = UTZipArchive::fromData(package);
    EXPECT_TRUE(archive);
    // EXPECT_TRUE goes on after a failure, and the archive is used below, so the function has to
    // leave by itself.
    if (!archive) return {};
    EXPECT_TRUE(archive->setDataForFileName(contents, QStringLiteral("contents.xml")));
    return archive->getZipData();
}

// Every part of a package by name; the save date in the contents (the moment of writing) left out.
QMap<QString, QByteArray> packageParts(const std::optional<QByteArray>& package)
{
    // Packages are compared part by part because two archives with the same parts can still differ
    // as bytes, for example in the times of their entries.
    QMap<QString, QByteArray> parts;
    const std::optional<UTZipArchive> archive = package ? UTZipArchive::fromData(*package) : std::nullopt;
    EXPECT_TRUE(archive);
    if (!archive) return parts;
    // Matches the attribute with the blank before it, up to its closing quote, so removing it
    // leaves the rest of the tag well formed.
    static const QRegularExpression saveDate(QStringLiteral(" modified=\"[^\"]*\""));
    for (const auto& item : archive->items()) {
        const QByteArray data = archive->dataByName(item.name()).value_or(QByteArray());
        // Just the contents part goes through text for the removal; the others, which may be
        // binary, are kept byte for byte.
        parts.insert(item.name(), item.name() == QStringLiteral("contents.xml")
                                      ? QString::fromUtf8(data).remove(saveDate).toUtf8()
                                      : data);
    }
    return parts;
}

// Errors of reading, opening and saving are shown this long later, once the caller has unwound.
constexpr std::chrono::milliseconds ErrorShownAfter(100);

class IXDocumentTest : public ShellTest {
protected:
    void TearDown() override
    {
        // Errors of failed openings are shown a moment later: to this test's dialogs.
        settle(ErrorShownAfter);
        // Documents a test left open, such as after a failed assertion, are closed here, so a test
        // need not close them itself.
        for (IXDocument* document : controller.documents()) controller.removeDocument(document);
        // The factory is process-wide, and those the tests install capture their local variables
        // by reference, so none may remain for the next test.
        IXDocument::setWindowControllerFactory({});
    }

    // Opens a copy of the fixture map.
    IXDocument* openFixture(const QString& as = QStringLiteral("map.ixd"))
    {
        PLError error;
        IXDocument* document = controller.openDocument(copyFixture(QStringLiteral("tree.ixd"), as), false, &error);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the callers check the
        // pointer themselves.
        EXPECT_TRUE(document) << error.failureReason().toStdString();
        // One turn of the event loop ends what the opening began, so a test's first change makes
        // an undo step of its own.
        spin();
        return document;
    }

    // Declared before the controller and therefore destroyed after it, so the answers outlive
    // whatever might still ask for them.
    FakeDialogs dialogs;
    // The test's own controller, apart from IXDocumentController::shared(), so its list of
    // documents starts empty each time.
    IXDocumentController controller;
};

TEST_F(IXDocumentTest, EditSaveAndReopenGivesTheSameMap)
{
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->isDocumentEdited()) << "a document just opened has no changes";
    EXPECT_EQ(document->displayName(), "map");
    // The ids come from the fixture file. Other tests compare with them as well, so a change to
    // the fixture has to keep them.
    EXPECT_EQ(outline(*document->documentNode()), QStringList({"B1 Main", "  B2 Sub", "B3 Second"}));

    firstRoot(*document)->setTitle(QStringLiteral("Renamed"));
    spin();
    EXPECT_TRUE(document->isDocumentEdited());
    const QStringList edited = outline(*document->documentNode());
    ASSERT_TRUE(document->saveDocument());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(dialogs.savePanels.isEmpty()) << "a document with a file saves without asking where";
    // A save also moves the file to the top of the recent documents and remembers its folder for
    // the next panel.
    EXPECT_EQ(controller.recentDocuments().value(0), document->fileName());
    EXPECT_EQ(IXPreferences::value(IXPreferences::LastDocumentFolderKey).toString(), QFileInfo(document->fileName()).absolutePath());

    // The path is copied out first because the document is gone after removeDocument().
    const QString path = document->fileName();
    controller.removeDocument(document);
    PLError error;
    IXDocument* reopened = controller.openDocument(path, false, &error);
    ASSERT_TRUE(reopened) << error.failureReason().toStdString();
    EXPECT_EQ(outline(*reopened->documentNode()), edited);
    // Two equal outlines would not show that the change was in either of them; this does.
    EXPECT_EQ(edited.value(0), "B1 Renamed");
}

TEST_F(IXDocumentTest, UndoingBackToTheSavedStateIsClean)
{
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    QList<bool> announced;
    // The signal is recorded in order, so the list at the end shows when the state turned and also
    // that it was not announced twice.
    QObject::connect(document, &IXDocument::editedChanged, [&](bool edited) { announced += edited; });
    firstRoot(*document)->setTitle(QStringLiteral("One"));
    spin();
    document->undoManager()->undo();
    EXPECT_FALSE(document->isDocumentEdited());
    document->undoManager()->redo();
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->saveDocument());
    // The save was made with the change applied, so the clean state now lies one step ahead and
    // undoing leads away from it.
    document->undoManager()->undo();
    EXPECT_TRUE(document->isDocumentEdited()) << "the saved state has the change";
    // A different change at the same depth is not the saved state.
    firstRoot(*document)->setTitle(QStringLiteral("Two"));
    spin();
    EXPECT_TRUE(document->isDocumentEdited());
    // In turn: the first title, undo, redo, save, and the undo after the save. The title "Two"
    // adds nothing, because the document was already edited and stayed so.
    EXPECT_EQ(announced, QList<bool>({true, false, true, false, true}));
}

TEST_F(IXDocumentTest, SavingBeforeTheChangesStepClosesLeavesItClean)
{
    // Return ends a title's edit and Ctrl+S follows in the same turn of a busy event loop.
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    // There is no spin() between this change and the save, so the undo step is still open while
    // the file is written.
    firstRoot(*document)->setTitle(QStringLiteral("Saved at once"));
    ASSERT_TRUE(document->saveDocument());
    // The open step closes here, after the save. Closing it must not count as a new change.
    spin();
    EXPECT_FALSE(document->isDocumentEdited()) << "the file holds the change";
    document->undoManager()->undo();
    // The saved state has to be tied to the step that was open during the save: one undo leaves
    // it, one redo returns to it.
    EXPECT_TRUE(document->isDocumentEdited());
    document->undoManager()->redo();
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(IXDocumentTest, EditedStateCountsUndoStepsNotRegistrations)
{
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    PLUndoManager* undo = document->undoManager();
    // An explicit group that records nothing is no change.
    undo->beginUndoGrouping();
    undo->endUndoGrouping();
    // Lets the event loop close the step, since an empty group could also be counted at that
    // moment.
    spin();
    EXPECT_FALSE(document->isDocumentEdited());
    // Nor is a change made with undo off (loading, rebuilding).
    undo->disableUndoRegistration();
    firstRoot(*document)->setTitle(QStringLiteral("Quiet"));
    // Registration has to be on again before the next changes, or they would leave no step to
    // undo.
    undo->enableUndoRegistration();
    spin();
    EXPECT_FALSE(document->isDocumentEdited());
    // Two changes in one turn are one step: edited at once, clean after one undo.
    firstRoot(*document)->setTitle(QStringLiteral("First"));
    // The document must be edited as soon as the change is made, without waiting for the event
    // loop to close the step.
    EXPECT_TRUE(document->isDocumentEdited()) << "before the step closes";
    firstRoot(*document)->setTitle(QStringLiteral("Second"));
    spin();
    undo->undo();
    EXPECT_FALSE(document->isDocumentEdited());
    // One undo took back both titles. It ends at "Quiet", not "Main", because that title was set
    // without a step and so became the ground the later ones stand on.
    EXPECT_EQ(firstRoot(*document)->title(), "Quiet");
}

TEST_F(IXDocumentTest, ClosingWithChangesAsksAndObeysTheAnswer)
{
    // Answers: 0 Save, 1 Cancel, 2 Don't Save.
    struct Case {
        // The index of the button in the alert, counted from 0 in the order Save, Cancel, Don't
        // Save.
        int answer;
        bool closes;
        bool fileChanged;
    };
    // Save closes and writes, Cancel does neither, and Don't Save closes but leaves the file with
    // its old bytes.
    const Case cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dialogs.alerts.clear();
        // Each answer gets a file of its own, such as close0.ixd, so the name in the alert shows
        // which document was asked about.
        IXDocument* document = openFixture(QStringLiteral("close%1.ixd").arg(c.answer));
        ASSERT_TRUE(document);
        // After a close that succeeds the document is gone, so the checks below work with the path
        // and not with the pointer.
        const QString path = document->fileName();
        const QByteArray before = readFile(path);
        firstRoot(*document)->setTitle(QStringLiteral("Changed"));
        spin();
        dialogs.alertAnswers = {c.answer};
        EXPECT_EQ(controller.closeDocument(document), c.closes);
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_EQ(dialogs.alerts[0].title, "Do you want to save the changes made to the document “close" + QString::number(c.answer) + "”?");
        EXPECT_EQ(dialogs.alerts[0].buttons, QStringList({"Save", "Cancel", "Don't Save"}));
        EXPECT_EQ(controller.documentForPath(path) != nullptr, !c.closes);
        EXPECT_EQ(readFile(path) != before, c.fileChanged);
        // The cancelled document is still open and is removed before the next round.
        if (!c.closes) controller.removeDocument(document);
    }
    // Without changes nothing is asked.
    dialogs.alerts.clear();
    // A freshly opened document is closed at once, so an alert here would mean that opening alone
    // had counted as a change.
    EXPECT_TRUE(controller.closeDocument(openFixture(QStringLiteral("clean.ixd"))));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// Failures of a save that happen for every user, root included.
TEST_F(IXDocumentTest, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    firstRoot(*document)->setTitle(QStringLiteral("Unsaved"));
    spin();
    const QString path = document->fileName();
    const QByteArray before = readFile(path);
    // A plain file stands where a folder would have to be. Nothing can be created beneath it
    // whatever the user's rights, whereas a permission would not stop root.
    QFile blocker(filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        const char* name;
        // Where the save goes. The document's own file is checked after both cases, also when the
        // target is another path.
        QString target;
        // The write limit in bytes while saving (0: none).
        rlim_t sizeLimit;
    };
    const Case cases[] = {
        {"folder is a file", filePath(QStringLiteral("not-a-folder/map.ixd")), 0},
        {"file system refuses the bytes midway", path, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLError error;
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. While it is
        // ignored, the write fails with an error instead, and that is the failure wanted here.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.sizeLimit) {
            rlimit limited = old;
            // Only the soft limit is lowered. The hard one stays, so the process may raise the
            // soft limit again without special rights.
            limited.rlim_cur = c.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        const bool saved = document->writeToPath(c.target, IXDocumentTypes::Native, IXDocument::SaveOperation::Save, &error);
        // The limit holds for the whole process, so it is put back before the expectations, whose
        // output may itself go to a file.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
        // The first name is the document's, the second the target's file name. Both targets end in
        // map.ixd, so one sentence serves both cases.
        EXPECT_EQ(error.failureReason(), "The document “map” could not be saved as “map.ixd”.");
        EXPECT_FALSE(error.userInfo().value(PLError::UnderlyingErrorKey).toString().isEmpty());
        EXPECT_EQ(readFile(path), before);
        // A failed save must change neither the edited state nor the file the document belongs to,
        // or the user could close it and lose the change.
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(document->fileName(), path);
        // Hidden files are listed too, since a temporary file may have a name that begins with a
        // dot.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"map.ixd", "not-a-folder"}))
            << "no temporary file is left behind";
    }
    // Through the command, the error reaches the user.
    dialogs.savePanelAnswers = {filePath(QStringLiteral("not-a-folder/other.ixd"))};
    EXPECT_FALSE(document->saveDocumentAs());
    // One error is shown although three saves have failed by now: writeToPath() hands its error to
    // the caller, and the command is what presents it.
    ASSERT_EQ(dialogs.presentedErrors.size(), 1);
    EXPECT_EQ(dialogs.presentedErrors[0].failureReason(), "The document “map” could not be saved as “other.ixd”.");
}

TEST_F(IXDocumentTest, AFailedSaveShowsOneErrorWithTheFileNameAndTheWritersText)
{
    // The application's services are installed, as in the program: the model must not show
    // anything of its own.
    IXShellServices services;
    // The services are a local object, so they have to be uninstalled before this test returns.
    IXApplicationServices::install(&services);
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    const QByteArray before = readFile(document->fileName());
    // A value no property list can hold: the package cannot be built.
    document->documentNode()->packageParts().optionsForName(QStringLiteral("export")).insert(QStringLiteral("bad"), QVariant::fromValue(QPointF(1, 2)));
    // The value went straight into the options, without an undo step, so the document is told that
    // it was edited.
    document->markEdited();
    EXPECT_FALSE(document->saveDocument());
    // Waits with the services still installed, so a second message, from the model, would have
    // arrived before the count is taken.
    settle(ErrorShownAfter);
    IXApplicationServices::install(nullptr);
    ASSERT_EQ(dialogs.presentedErrors.size(), 1);
    EXPECT_EQ(dialogs.presentedErrors[0].failureReason(), "The document “map” could not be saved as “map.ixd”.");
    // The sentence names the file; the writer's own words are kept beneath it as the underlying
    // error.
    EXPECT_EQ(dialogs.presentedErrors[0].userInfo().value(PLError::UnderlyingErrorKey).toString(), "failed to generate plist");
    EXPECT_EQ(readFile(document->fileName()), before);
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(IXDocumentTest, EverySaveCommitsEditorsFirstAndARefusalWritesNothing)
{
    RecordingWindowController::Log log;
    // Has to be set before the opening, which makes the window controller. The log belongs to the
    // test, so it can be read whatever becomes of the window.
    IXDocument::setWindowControllerFactory([&](IXDocument&) { return std::make_unique<RecordingWindowController>(&log); });
    PLError error;
    IXDocument* document = controller.openDocument(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("map.ixd")), true, &error);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->windowControllers().size(), 1u);
    // The second argument says whether the editor refuses to end. This one agrees, so the save can
    // go on.
    FakeEditor typing(document, false);
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(typing.commits, 1);
    EXPECT_EQ(log.willSaves, 1);
    // Nothing has changed since the last save, yet this one goes through and is announced to the
    // window, which makes the second entry in the log.
    ASSERT_TRUE(document->saveDocument());
    EXPECT_EQ(typing.commits, 1) << "an editor that ended is not asked again";

    FakeEditor invalid(document, true);
    const QByteArray before = readFile(document->fileName());
    firstRoot(*document)->setTitle(QStringLiteral("Not written"));
    spin();
    // Calls the writing itself and not the command, to show that the editors are asked on this way
    // too.
    EXPECT_FALSE(document->writeToPath(document->fileName(), IXDocumentTypes::Native, IXDocument::SaveOperation::Save, &error));
    EXPECT_EQ(invalid.commits, 1);
    // The two are from the saves that succeeded. The refusal comes before the window is told, so
    // the third attempt adds none.
    EXPECT_EQ(log.willSaves, 2) << "nothing is stored after an editor refused";
    EXPECT_EQ(readFile(document->fileName()), before);

    // Closing without saving drops the change in progress.
    dialogs.alertAnswers = {2};
    // The title set above makes the document edited, so closing asks; the answer 2 is Don't Save.
    EXPECT_TRUE(controller.closeDocument(document));
    // The editor that refused to commit does not hold up the closing: its text is thrown away
    // instead.
    EXPECT_EQ(invalid.discards, 1);
}

TEST_F(IXDocumentTest, DamagedPackagesFailWithTheReadersError)
{
    const QByteArray fixture = readFile(fixturePath(QStringLiteral("tree.ixd")));
    ASSERT_FALSE(fixture.isEmpty());
    // For "no contents" the archive is cut at its first central directory entry, which leaves the
    // local headers, and contents.xml is renamed there. The new name has the same length, so the
    // lengths in the headers still hold.
    const QList<QPair<const char*, QByteArray>> cases = {
        {"not a zip archive", QByteArray("This is not a map at all.")},
        {"no contents", fixture.left(fixture.indexOf("PK\x01\x02")).replace("contents.xml", "contents.xmm")},
        {"empty", QByteArray()},
        {"contents not XML", withContents(fixture, "<document uid=\"D\"><branch")},
    };
    // Read where it opens, or first on a worker ahead of the opening: the same error either way.
    for (const bool readAhead : {false, true})
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        SCOPED_TRACE(readAhead ? "read ahead" : "read in place");
        // Cleared in each round, because the number of errors shown is checked for each case by
        // itself.
        dialogs.presentedErrors.clear();
        const QString path = filePath(QStringLiteral("damaged.ixd"));
        QFile file(path);
        // The same path serves all the rounds, so the bytes of the round before must be cut off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The worker reads the file by its path, so it can start only once the bytes are written
        // and the file is closed.
        if (readAhead) IXDocumentReadAhead::start(path, IXDocumentTypes::Native);
        PLError readerError;
        // Reads the same bytes without a document around them. What this reader says is the
        // measure for the error of the opening below.
        EXPECT_FALSE(IXDocumentNode::fromZipData(bytes, &readerError));
        PLError error;
        EXPECT_FALSE(controller.openDocument(path, true, &error));
        // The file's name, and the reader's text underneath: its reason and, on the next line,
        // what is wrong in the user's words.
        EXPECT_EQ(error.failureReason(), "The document “damaged.ixd” could not be opened.");
        const QString readerWords = readerError.userInfo().value(PLError::UnderlyingErrorKey).toString();
        EXPECT_FALSE(readerError.failureReason().isEmpty());
        EXPECT_FALSE(readerWords.isEmpty());
        // The sentence for the user first, the reader's own words after it.
        EXPECT_EQ(error.userInfo().value(PLError::UnderlyingErrorKey).toString(),
                  readerWords + QStringLiteral("\n") + readerError.failureReason());
        // A failed opening must not leave a half-made document in the controller's list.
        EXPECT_TRUE(controller.documents().isEmpty());
        settle(ErrorShownAfter);
        ASSERT_EQ(dialogs.presentedErrors.size(), 1) << "shown once, a moment later";
        // The error shown is the one the caller received, not a second one made up for the dialog.
        EXPECT_EQ(dialogs.presentedErrors[0], error);
    }
}

TEST_F(IXDocumentTest, AMapReadAheadOnAWorkerIsTheMapReadWhereItOpens)
{
    // Without style sheets; with style sheets, notes and a preview; a map of the default styles.
    const QStringList maps = {fixturePath(QStringLiteral("tree.ixd")),
                              QStringLiteral(IX_SOURCE_DIR "/resources/Templates.pack/Trip Planning.ixd"),
                              QStringLiteral(IX_SOURCE_DIR "/resources/Default.pack/Top-Down Map.ixd")};
    for (const QString& map : maps) {
        SCOPED_TRACE(map.toStdString());
        const QString path = filePath(QStringLiteral("ahead.ixd"));
        // QFile::copy() does not overwrite, so the file of the round before has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(map, path));
        PLError error;
        const std::shared_ptr<IXDocumentNode> inPlace = IXDocumentNode::fromZipData(readFile(path), &error);
        ASSERT_TRUE(inPlace) << error.localizedDescription().toStdString();
        // As a document makes it its own.
        inPlace->setWorkingPath(path);
        // A document validates the map it takes over. The map read in place gets the same
        // treatment, or the packages compared below could differ for that reason alone.
        inPlace->validateContent();

        IXDocumentReadAhead::start(path, IXDocumentTypes::Native);
        // Asking for another path gives nothing and must leave the waiting map where it is, as the
        // next call takes it.
        EXPECT_FALSE(IXDocumentReadAhead::take(filePath(QStringLiteral("other.ixd")), IXDocumentTypes::Native));
        // Nothing waits between start() and this call, so take() itself has to wait until the
        // worker is done.
        const std::shared_ptr<IXDocumentNode> ahead = IXDocumentReadAhead::take(path, IXDocumentTypes::Native);
        ASSERT_TRUE(ahead) << "read on the worker";
        EXPECT_FALSE(IXDocumentReadAhead::take(path, IXDocumentTypes::Native)) << "taken once";
        const QMap<QString, QByteArray> aheadParts = packageParts(ahead->zipData(&error));
        // The names are compared before the contents, so a part that is missing shows by its name
        // in the failure.
        EXPECT_EQ(aheadParts.keys(), packageParts(inPlace->zipData(&error)).keys());
        EXPECT_TRUE(aheadParts == packageParts(inPlace->zipData(&error)));

        // Opened through the controller, the document holds the map read ahead and saves what
        // the document opened without it saves.
        QMap<QString, QByteArray> saved[2];
        for (const bool readAhead : {false, true}) {
            if (readAhead) IXDocumentReadAhead::start(path, IXDocumentTypes::Native);
            IXDocument* document = controller.openDocument(path, false, &error);
            ASSERT_TRUE(document) << error.localizedDescription().toStdString();
            // In the second round this shows that the opening used the map read ahead and did not
            // read the file once more. In the first there was nothing to take.
            EXPECT_FALSE(IXDocumentReadAhead::take(path, IXDocumentTypes::Native)) << "the opening took it";
            EXPECT_EQ(document->fileName(), QFileInfo(path).absoluteFilePath());
            spin();
            EXPECT_FALSE(document->isDocumentEdited());
            // The flag is the index: slot 0 holds what was saved after a plain opening, slot 1
            // after one with the map read ahead.
            saved[readAhead] = packageParts(document->dataOfType(IXDocumentTypes::Native, &error));
            // The second round opens the same path, and a document still open there would be
            // handed back instead of being read.
            controller.removeDocument(document);
        }
        EXPECT_EQ(saved[1].keys(), saved[0].keys());
        EXPECT_TRUE(saved[1] == saved[0]);
    }
    // Other types wait for their opening (importers may need the main thread).
    const QString imported = filePath(QStringLiteral("Notes.docx"));
    // The bytes are those of a readable map, so it is the type alone that keeps them from being
    // read ahead.
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("tree.ixd")), imported));
    IXDocumentReadAhead::start(imported, IXDocumentTypes::Word2007);
    EXPECT_FALSE(IXDocumentReadAhead::take(imported, IXDocumentTypes::Word2007));
}

// Stands in for an importer library and ends in one of three ways: with a small map, with an error
// and no map, or with an exception. It does not look at the data, so the tests can pass any bytes.
class FakeImporter : public IXDocumentImporter {
public:
    enum class Outcome { Node, Nothing, Throws };
    explicit FakeImporter(Outcome outcome) : m_outcome(outcome) {}
    std::shared_ptr<IXDocumentNode> getMacDocumentNode(PLError* error) override
    {
        // Importers may throw, so the code that calls them has to turn the exception into an error
        // for the user.
        if (m_outcome == Outcome::Throws) throw std::runtime_error("table nesting too deep");
        if (m_outcome == Outcome::Nothing) {
            PLSetError(error, PLError(QStringLiteral("Ideaflux"), 1, {{PLError::FailureReasonKey, QStringLiteral("No paragraphs found")}}));
            return nullptr;
        }
        auto document = std::make_shared<IXDocumentNode>();
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(QStringLiteral("Imported"));
        document->addRootBranch(branch);
        return document;
    }

private:
    Outcome m_outcome;
};

TEST_F(IXDocumentTest, ImportedFilesBecomeUntitledNativeDocuments)
{
    // The content need not be a real Word file, because the importers installed below do not parse
    // it.
    const QString path = filePath(QStringLiteral("Notes.docx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("word bytes");
    file.close();

    PLError error;
    // The user reads the file's name, and the importer's text underneath.
    const auto readerText = [&error] { return error.userInfo().value(PLError::UnderlyingErrorKey).toString(); };
    // The type is known but nothing can read it, so the message names the type and not the damage.
    EXPECT_FALSE(controller.openDocument(path, false, &error)) << "no importer is installed";
    EXPECT_EQ(error.failureReason(), "The document “Notes.docx” could not be opened.");
    EXPECT_EQ(readerText(), "This version of Ideaflux cannot import files of the type “MS Word 2007 Document”.");

    struct Case {
        FakeImporter::Outcome outcome;
        QString reason;
    };
    // An importer that reports an error is quoted as it is. One that throws gets a general
    // sentence first, with the text of the exception on the next line.
    const Case failures[] = {
        {FakeImporter::Outcome::Nothing, QStringLiteral("No paragraphs found")},
        {FakeImporter::Outcome::Throws, QStringLiteral("Unrecoverable error during importing file\ntable nesting too deep")},
    };
    for (const Case& c : failures) {
        // Each installation replaces the one before, so the loop need not remove them.
        IXDocumentImporters::install(IXDocumentTypes::Word2007, [&](const QByteArray&, PLError*) { return std::make_unique<FakeImporter>(c.outcome); });
        EXPECT_FALSE(controller.openDocument(path, false, &error));
        EXPECT_EQ(readerText(), c.reason);
    }

    IXDocumentImporters::install(IXDocumentTypes::Word2007, [](const QByteArray& data, PLError*) {
        // The importer is given the bytes of the file, unchanged.
        EXPECT_EQ(data, "word bytes");
        return std::make_unique<FakeImporter>(FakeImporter::Outcome::Node);
    });
    IXDocument* document = controller.openDocument(path, false, &error);
    // Importers are process-wide. This one is removed before the first assertion that could end
    // the test, so it cannot leak into another.
    IXDocumentImporters::install(IXDocumentTypes::Word2007, {});
    ASSERT_TRUE(document) << error.failureReason().toStdString();
    // Without a file name a plain save cannot write over the imported file; it has to ask for a
    // place.
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_EQ(document->fileType(), IXDocumentTypes::Native);
    EXPECT_EQ(document->displayName(), "Notes") << "named after the imported file";
    ASSERT_EQ(document->documentNode()->warnings().size(), 1);
    const auto warning = document->documentNode()->warnings()[0];
    // Title and message are joined with a colon because the text looked up for the key has that
    // form.
    EXPECT_EQ(warning->title() + ":" + warning->message(), IXWarningMessage(QStringLiteral("DOCXImportGeneral")));

    // The first save asks for a place and writes a native package.
    const QString target = filePath(QStringLiteral("Notes.ixd"));
    dialogs.savePanelAnswers = {target};
    ASSERT_TRUE(document->saveDocument());
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    // The name offered is the display name "Notes" with the native extension, not the name of the
    // imported file.
    EXPECT_EQ(dialogs.savePanels[0].fileName, "Notes.ixd");
    EXPECT_EQ(document->fileName(), target);
    EXPECT_TRUE(IXDocumentNode::fromZipData(readFile(target), &error));
    EXPECT_TRUE(QFileInfo(path).isFile()) << "the imported file is left alone";
}

TEST_F(IXDocumentTest, TheOpenPanelListsOnlyTypesThatCanBeRead)
{
    // Both panels are cancelled. What counts is what they were asked to offer, which the fake
    // records.
    dialogs.openPanelAnswers = {std::nullopt, std::nullopt};
    EXPECT_TRUE(controller.openDocumentsFromPanel().isEmpty());
    IXDocumentImporters::install(IXDocumentTypes::Word2007, [](const QByteArray&, PLError*) { return std::make_unique<FakeImporter>(FakeImporter::Outcome::Node); });
    EXPECT_TRUE(controller.openDocumentsFromPanel().isEmpty());
    IXDocumentImporters::install(IXDocumentTypes::Word2007, {});
    // The first panel was shown without an importer and the second with one, so the list has to be
    // made anew for each panel.
    ASSERT_EQ(dialogs.openPanels.size(), 2);
    EXPECT_EQ(dialogs.openPanels[0].allowedExtensions, QStringList{"ixd"}) << "no importer is installed";
    // A Word importer reads templates and macro-enabled documents too.
    EXPECT_EQ(dialogs.openPanels[1].allowedExtensions, (QStringList {"ixd", "docx", "docm", "dotx", "dotm"}));
}

TEST_F(IXDocumentTest, OnlyTheNativeTypeIsMadeOrWritten)
{
    PLError error;
    // The refusal comes first because error is shared: its text is checked before the next call
    // can touch it.
    EXPECT_FALSE(IXDocument::untitled(IXDocumentTypes::WordBinary, &error));
    EXPECT_EQ(error.failureReason(), "Unsupported document type");
    std::unique_ptr<IXDocument> document = IXDocument::untitled(IXDocumentTypes::Native, &error);
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->dataOfType(IXDocumentTypes::PowerPoint2007, &error));
    EXPECT_EQ(error.failureReason(), "Unsupported document type");
    // The document has no window and so no view that could print. printDocument() must then fail
    // with a reason and not just do nothing.
    EXPECT_FALSE(document->canPrint());
    EXPECT_FALSE(document->printDocument({}, false, &error));
    EXPECT_FALSE(error.failureReason().isEmpty());
}

// A templates folder for one test. It registers itself while it lives and withdraws on
// destruction, so it has to outlive the saves that use it. It counts how often the list of
// templates is asked to refresh.
class FakeTemplateStorage : public IXTemplateStoring {
public:
    explicit FakeTemplateStorage(QString folder) : m_folder(std::move(folder)) { install(this); }
    ~FakeTemplateStorage() override { install(nullptr); }
    QString templateUsersFolder() override { return m_folder; }
    void updateDynamicItems() override { ++updates; }
    int updates = 0;

private:
    QString m_folder;
};

TEST_F(IXDocumentTest, SavingAsTemplateStartsInTheTemplatesFolderOnce)
{
    QDir(filePath(QString())).mkpath(QStringLiteral("Templates"));
    FakeTemplateStorage storage(filePath(QStringLiteral("Templates")));
    IXDocument* document = openFixture();
    ASSERT_TRUE(document);
    // A known folder is stored first, so the checks below can tell whether a template save has
    // changed it.
    const QString lastFolder = QFileInfo(document->fileName()).absolutePath();
    IXPreferences::setValue(IXPreferences::LastDocumentFolderKey, lastFolder);

    dialogs.savePanelAnswers = {filePath(QStringLiteral("Templates/Plan.ixd"))};
    ASSERT_TRUE(document->saveDocumentAsTemplate());
    ASSERT_EQ(dialogs.savePanels.size(), 1);
    EXPECT_EQ(dialogs.savePanels[0].directory, filePath(QStringLiteral("Templates")));
    // A template has to lie in the templates folder itself, so this panel does not offer to make
    // new ones.
    EXPECT_FALSE(dialogs.savePanels[0].canCreateDirectories);
    EXPECT_EQ(storage.updates, 1);
    EXPECT_EQ(IXPreferences::value(IXPreferences::LastDocumentFolderKey).toString(), lastFolder)
        << "a template is not the last document folder";
    // The document is a template only during that save; afterwards it is an ordinary one again.
    EXPECT_FALSE(document->isTemplate());

    // The next save as is an ordinary one; a cancelled template save leaves no flag behind.
    dialogs.savePanelAnswers = {std::nullopt, filePath(QStringLiteral("Plain.ixd"))};
    // The first answer is a cancel. If the flag stayed up after it, the Save As that follows would
    // start in the templates folder.
    EXPECT_FALSE(document->saveDocumentAsTemplate());
    EXPECT_TRUE(document->saveDocumentAs());
    // The third panel, index 2: 0 was the template save and 1 the cancelled one.
    EXPECT_EQ(dialogs.savePanels[2].directory, lastFolder);
    EXPECT_TRUE(dialogs.savePanels[2].canCreateDirectories);
    // Still one: neither the cancelled save nor the ordinary one asks for the templates to be
    // refreshed.
    EXPECT_EQ(storage.updates, 1);
    EXPECT_EQ(IXPreferences::value(IXPreferences::LastDocumentFolderKey).toString(), QFileInfo(filePath(QStringLiteral("Plain.ixd"))).absolutePath());
}

// The caller, which knows what the data was, tells the user.
TEST_F(IXDocumentTest, TemplateDataOfAnotherTypeOrDamagedIsRefused)
{
    PLError error;
    // The data is a good map, so it is the unknown type name that is refused.
    EXPECT_FALSE(
        IXDocument::fromData(readFile(fixturePath(QStringLiteral("tree.ixd"))), QStringLiteral("Foo"), &error));
    EXPECT_EQ(error.failureReason(), "Unsupported document type");
    // Imported types go through their importer: none is installed here.
    EXPECT_FALSE(
        IXDocument::fromData(readFile(fixturePath(QStringLiteral("tree.ixd"))), IXDocumentTypes::Word2007, &error));
    EXPECT_EQ(error.failureReason(),
              "This version of Ideaflux cannot import files of the type “MS Word 2007 Document”.");
    EXPECT_FALSE(IXDocument::fromData(QByteArray("damaged"), IXDocumentTypes::Native, &error));
    // The reader's text comes through as it is. There is no file here, so no sentence with a file
    // name is put around it.
    EXPECT_EQ(error.failureReason(), "failed to load contents.xml");
    // Waits as long as an error would take to appear, so the empty list really means that none was
    // shown.
    settle(ErrorShownAfter);
    EXPECT_TRUE(dialogs.presentedErrors.isEmpty());
    std::unique_ptr<IXDocument> document = IXDocument::fromData(readFile(fixturePath(QStringLiteral("tree.ixd"))), IXDocumentTypes::Native, &error);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->fileName().isEmpty());
    // With neither a file nor an imported name to go by, the document is called after its first
    // root branch.
    EXPECT_EQ(document->displayName(), "Main");
}

// Records what it is asked to print and reports success. Both lists grow by one with each call, so
// the same index belongs to the same call.
class FakePrintingView : public IXDocumentPrinting {
public:
    bool print(const QVariantMap& settings, bool showPrintPanel, PLError*) override
    {
        printed += settings;
        panels += showPrintPanel;
        return true;
    }
    QList<QVariantMap> printed;
    QList<bool> panels;
};

// A window that offers a printing view. It keeps a plain pointer, so the view has to outlive the
// window.
class PrintingWindowController : public RecordingWindowController {
public:
    PrintingWindowController(Log* log, FakePrintingView* view) : RecordingWindowController(log), m_view(view) {}
    IXDocumentPrinting* documentPrinting() override { return m_view; }

private:
    FakePrintingView* m_view;
};

TEST_F(IXDocumentTest, PrintsThroughTheFirstWindowsPrintingView)
{
    RecordingWindowController::Log log;
    FakePrintingView view;
    IXDocument::setWindowControllerFactory([&](IXDocument&) { return std::make_unique<PrintingWindowController>(&log, &view); });
    PLError error;
    IXDocument* document = controller.openUntitledDocument(true, &error);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->canPrint());
    const QVariantMap settings = {{QStringLiteral("copies"), 2}};
    // The document does not print by itself: settings and the panel flag must reach the window's
    // view unchanged.
    EXPECT_TRUE(document->printDocument(settings, true, &error));
    EXPECT_EQ(view.printed, QList<QVariantMap>({settings}));
    EXPECT_EQ(view.panels, QList<bool>({true}));
}

TEST_F(IXDocumentTest, RecentDocumentsKeepTheNewestTenOnce)
{
    controller.clearRecentDocuments();
    // Twelve names, of files that need not exist. The list keeps ten, so map0 and map1 drop out
    // and map11 to map2 remain, newest first.
    for (int i = 0; i < 12; ++i) controller.noteNewRecentDocument(filePath(QStringLiteral("map%1.ixd").arg(i)));
    // map5 is in the list already, so it moves to the front and no other name is lost: map5,
    // map11, map10 and so on down to map2.
    controller.noteNewRecentDocument(filePath(QStringLiteral("map5.ixd")));
    const QStringList recent = controller.recentDocuments();
    ASSERT_EQ(recent.size(), IXDocumentController::MaximumRecentDocumentCount);
    EXPECT_EQ(recent.first(), filePath(QStringLiteral("map5.ixd")));
    EXPECT_EQ(recent.count(filePath(QStringLiteral("map5.ixd"))), 1);
    EXPECT_EQ(recent.value(1), filePath(QStringLiteral("map11.ixd")));
    EXPECT_FALSE(recent.contains(filePath(QStringLiteral("map1.ixd"))));

    // Noting the newest again leaves the settings file alone; any other change writes it.
    const QString settingsFile = IXPreferences::settings()->fileName();
    // The time of the last write serves as evidence: a rewrite has to change it, even one with the
    // same content.
    const QDateTime written = QFileInfo(settingsFile).lastModified();
    ASSERT_TRUE(written.isValid());
    // A rewrite shows only once the file system's clock has moved past the last write.
    QFile probe(filePath(QStringLiteral("clock-probe")));
    // A file system may keep times coarsely, so two writes close together can carry the same one.
    // The probe is rewritten until its own time is later than the settings file's.
    ASSERT_TRUE(waitUntil([&] {
        // The comma closes the probe before its time is read, so that the byte has reached the
        // file by then.
        return probe.open(QIODevice::WriteOnly) && probe.write("x") == 1 && (probe.close(), true)
            && QFileInfo(probe.fileName()).lastModified() > written;
    }));
    controller.noteNewRecentDocument(filePath(QStringLiteral("map5.ixd")));
    EXPECT_EQ(QFileInfo(settingsFile).lastModified(), written);
    EXPECT_EQ(controller.recentDocuments(), recent);
    // map11 was second, so this changes the order, and the file has to be written.
    controller.noteNewRecentDocument(filePath(QStringLiteral("map11.ixd")));
    EXPECT_GT(QFileInfo(settingsFile).lastModified(), written);
    EXPECT_EQ(controller.recentDocuments().value(0), filePath(QStringLiteral("map11.ixd")));
}

TEST_F(IXDocumentTest, QuittingAsksAboutEachEditedDocumentUntilOneStays)
{
    // The order of opening matters, because the documents are asked in that order: kept, clean,
    // dropped.
    IXDocument* kept = openFixture(QStringLiteral("kept.ixd"));
    openFixture(QStringLiteral("clean.ixd"));
    IXDocument* dropped = openFixture(QStringLiteral("dropped.ixd"));
    ASSERT_TRUE(kept && dropped);
    firstRoot(*dropped)->setTitle(QStringLiteral("Lost"));
    firstRoot(*kept)->setTitle(QStringLiteral("Kept"));
    spin();
    // "kept" is asked first and cancelled: nothing after it closes.
    dialogs.alertAnswers = {1};
    // The answer 1 is Cancel. It ends the whole round, so the later documents stay open too.
    EXPECT_FALSE(controller.closeAllDocuments());
    EXPECT_EQ(controller.documents().size(), 3);
    // Now "kept" is saved, the clean one closes unasked and "dropped" loses its change.
    dialogs.alertAnswers = {0, 2};
    EXPECT_TRUE(controller.closeAllDocuments());
    EXPECT_TRUE(controller.documents().isEmpty());
    // One alert from the cancelled round and two from this one; the clean document adds none.
    EXPECT_EQ(dialogs.alerts.size(), 3);
    PLError error;
    // The documents are closed, so the files are read directly: the answer Save left the new title
    // in one, and Don't Save the old title in the other.
    EXPECT_EQ(outline(*IXDocumentNode::fromZipData(readFile(filePath(QStringLiteral("kept.ixd"))), &error)).value(0), "B1 Kept");
    EXPECT_EQ(outline(*IXDocumentNode::fromZipData(readFile(filePath(QStringLiteral("dropped.ixd"))), &error)).value(0), "B1 Main");
}

TEST_F(IXDocumentTest, ApplicationServicesReachTheOpenDocuments)
{
    // The services work on the shared controller and not on the fixture's own, so this test has to
    // clean up after itself.
    IXDocumentController& shared = IXDocumentController::shared();
    IXShellServices services;
    PLError error;
    IXOpenDocument* opened = services.openDocumentWithContentsOfURL(QUrl::fromLocalFile(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("linked.ixd"))), false, &error);
    ASSERT_TRUE(opened) << error.failureReason().toStdString();
    EXPECT_EQ(services.documents(), QList<IXOpenDocument*>({opened}));
    EXPECT_EQ(services.openDocumentWithContentsOfURL(QUrl::fromLocalFile(filePath(QStringLiteral("linked.ixd"))), false, &error), opened)
        << "an open document is not opened twice";
    // An address that is not a local file is refused with a reason, since a document is read from
    // a path.
    EXPECT_FALSE(services.openDocumentWithContentsOfURL(QUrl(QStringLiteral("https://example.org/map.ixd")), false, &error));
    EXPECT_FALSE(error.failureReason().isEmpty());
    services.setUserDefault(QStringLiteral("IXLastPictureFolder"), filePath(QString()));
    EXPECT_EQ(services.userDefault(QStringLiteral("IXLastPictureFolder")).toString(), filePath(QString()));
    // TearDown only empties the fixture's controller, so what was opened in the shared one is
    // removed here.
    for (IXDocument* document : shared.documents()) shared.removeDocument(document);
}

TEST_F(IXDocumentTest, RevertReadsTheFileAgain)
{
    RecordingWindowController::Log log;
    IXDocument::setWindowControllerFactory([&](IXDocument&) { return std::make_unique<RecordingWindowController>(&log); });
    PLError error;
    IXDocument* document = controller.openDocument(copyFixture(QStringLiteral("tree.ixd"), QStringLiteral("map.ixd")), true, &error);
    ASSERT_TRUE(document);
    spin();
    // Taken before the change, this is what the file holds and what the revert has to bring back.
    const QStringList saved = outline(*document->documentNode());
    firstRoot(*document)->setTitle(QStringLiteral("Changed"));
    spin();
    dialogs.alertAnswers = {1};
    // The answer 1 cancels, and the change must survive. The next one, 0, confirms.
    EXPECT_FALSE(document->revertDocumentToSaved());
    EXPECT_TRUE(document->isDocumentEdited());
    dialogs.alertAnswers = {0};
    EXPECT_TRUE(document->revertDocumentToSaved());
    EXPECT_EQ(outline(*document->documentNode()), saved);
    EXPECT_FALSE(document->isDocumentEdited());
    // The undo steps belong to the map that was replaced, so they have to go with it.
    EXPECT_FALSE(document->undoManager()->canUndo());
    // The window is told of the new map once. The cancelled attempt must not have told it
    // anything.
    EXPECT_EQ(log.nodeChanges, 1);

    // A file damaged meanwhile: the error is shown once and the map stays as it is.
    QFile damaged(document->fileName());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("damaged");
    damaged.close();
    // Holding the pointer keeps this map alive, so a new one could not turn up at the same address
    // and pass for it below.
    const auto node = document->documentNode();
    dialogs.alertAnswers = {0};
    EXPECT_FALSE(document->revertDocumentToSaved());
    settle(ErrorShownAfter);
    EXPECT_EQ(dialogs.presentedErrors.size(), 1);
    // The very same object, not just an equal map: the file has to be read successfully before the
    // old map is given up.
    EXPECT_EQ(document->documentNode(), node);
}

} // namespace
