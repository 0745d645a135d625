// Pack-and-go: the archive holds the map, its Windows project file and the additional folders;
// whatever goes wrong (the zip tool, a hostile folder key, a link out of a folder, a cancel at
// any step), the old archive stays as it was, nothing is left beside it and the document keeps
// its folders and save options.
#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentReading.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXMCStoredItem.h"
#include "DocumentModel/IXMCStoring.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXWarning.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "Platform/XML/PLXMLDocument.h"
#include "WindowsProject/Codec/IXPSEConverter.h"
#include "WindowsProject/Codec/IXPSEText.h"
#include "WindowsProject/Import/IXWINDocumentImporter.h"
#include "WindowsProject/PackAndGo/IXPackAndGoConverter.h"

#include "IXWINImportFixture.h"
#include "IXZipToolWatch.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

QByteArray png(Qt::GlobalColor colour = Qt::darkCyan)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(TestPatience::Milliseconds)) return -1;
    if (output) *output = process.readAll();
    return process.exitCode();
}

// The multimedia library, as the catalog installs it: items by id, each with its file.
class LibraryItem : public IXMCStoredItem {
public:
    explicit LibraryItem(QString path)
        : m_path(std::move(path))
    {
    }
    QString filePath() const override { return m_path; }

private:
    QString m_path;
};

class LibraryStore : public IXMCStoring {
public:
    LibraryStore() { install(this); }
    ~LibraryStore() override { install(nullptr); }
    std::shared_ptr<IXMCStoredItem> itemForId(const QString& itemId) override { return items.value(itemId); }
    QHash<QString, std::shared_ptr<IXMCStoredItem>> items;
};

struct PackAndGoTest : ::testing::Test {
    QTemporaryDir scratch;
    QString out = scratch.filePath(QStringLiteral("out"));
    QString target = out + QStringLiteral("/Trip.zip");
    QString sources = scratch.filePath(QStringLiteral("sources"));
    std::shared_ptr<IXDocumentNode> document;

    void SetUp() override
    {
        IXStartupServices::install();
        IXWINDocumentImporter::install();
        PLError error;
        document = IXDocumentReading::documentNodeFromData(IXWINImportFixture::make().stream, IXDocumentTypes::WindowsProject,
                                                           QString(), &error);
        ASSERT_TRUE(document);
        QDir().mkpath(out);
        // A selected folder with a sub-folder and a link inside it, and a file of another folder.
        ASSERT_TRUE(writeFile(sources + QStringLiteral("/Pictures/a.txt"), "A"));
        ASSERT_TRUE(writeFile(sources + QStringLiteral("/Pictures/deep/b.txt"), "B"));
        QFile::remove(sources + QStringLiteral("/Pictures/link.txt"));
        ASSERT_TRUE(QFile::link(sources + QStringLiteral("/Pictures/a.txt"), sources + QStringLiteral("/Pictures/link.txt")));
        ASSERT_TRUE(writeFile(sources + QStringLiteral("/Docs/plan.txt"), "plan"));
        // The fixture's attachments name files of another machine: they get files here.
        std::vector<IXBranchNode*> pending;
        for (const auto& node : document->rootBranches()) pending.push_back(static_cast<IXBranchNode*>(node.get()));
        while (!pending.empty()) {
            IXBranchNode* branch = pending.back();
            pending.pop_back();
            for (const auto& reference : branch->allReferences()) {
                if (reference->targetLocation() != IXReferenceNode::LocationFile) continue;
                const QString path = sources + QStringLiteral("/Files/") + QFileInfo(reference->targetValue().text()).fileName();
                ASSERT_TRUE(writeFile(path, "file"));
                reference->setFilePath(path);
            }
            for (const auto& sub : branch->branches()) pending.push_back(sub.get());
        }
        auto& root = static_cast<IXBranchNode&>(*document->rootBranches().first());
        const auto attachment = std::make_shared<IXReferenceNode>();
        attachment->setSubtype(IXReferenceNode::SubtypeText);
        attachment->setTitle(QStringLiteral("plan"));
        attachment->setFilePath(sources + QStringLiteral("/Docs/plan.txt"));
        root.addReference(attachment);
        const auto picture = root.addPicture();
        picture->addPictureData(png(), QStringLiteral("shot.jpg"));
        picture->setTitle(QStringLiteral("shot.jpg"));
        IXAdditionalFolders& folders = document->additionalFolders();
        const QString key = folders.addFolder(sources + QStringLiteral("/Pictures"));
        QVariantMap record = folders.info().value(key).toMap();
        record.insert(QStringLiteral("selected"), 1);
        folders.info().insert(key, record);
        ASSERT_TRUE(writeFile(target, "old archive"));
    }

    bool packAndGo(PLError* error, const UTProgress& progress = {})
    {
        IXDocumentOnlyController controller(document);
        IXLayoutContext context(&controller, document->layoutForName(IXLayoutMindMapName).get());
        const bool done = IXPackAndGoConverter::savePackAndGoFile(*document, target, &context, progress, error);
        context.invalidate();
        return done;
    }

    // After a failure: the old archive as it was and nothing else beside it.
    void expectUntouched()
    {
        EXPECT_EQ(readFile(target), QByteArray("old archive"));
        EXPECT_EQ(entriesOf(out), QStringList{QStringLiteral("Trip.zip")});
    }
};

}  // namespace

TEST_F(PackAndGoTest, TheArchiveHoldsTheMapItsProjectFileAndTheFolders)
{
    const QVariantMap folders = document->additionalFolders().info();
    PLError error;
    ASSERT_TRUE(packAndGo(&error)) << qPrintable(error.localizedDescription());
    EXPECT_EQ(entriesOf(out), QStringList{QStringLiteral("Trip.zip")});
    EXPECT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), target}), 0);
    // The document keeps its folders and save options.
    EXPECT_EQ(document->additionalFolders().info(), folders);
    EXPECT_EQ(document->saveOptions(), 0u);

    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), target, QStringLiteral("-d"), unpacked}), 0);
    EXPECT_EQ(readFile(unpacked + QStringLiteral("/Pictures/a.txt")), QByteArray("A"));
    EXPECT_EQ(readFile(unpacked + QStringLiteral("/Pictures/deep/b.txt")), QByteArray("B"));
    EXPECT_EQ(readFile(unpacked + QStringLiteral("/Pictures/link.txt")), QByteArray("A"));  // followed, as zip does
    EXPECT_EQ(readFile(unpacked + QStringLiteral("/Docs/plan.txt")), QByteArray("plan"));
    // The package picture went, as PNG, into a folder named after its branch.
    const QString root = document->rootBranches().first()->title();
    const QImage picture(unpacked + QLatin1Char('/') + root + QStringLiteral("/shot.png"));
    EXPECT_EQ(picture.size(), QSize(8, 6));

    // The map reads back with the same branches; the project file names the files in the folders.
    PLError readError;
    const auto map = IXDocumentNode::fromZipData(readFile(unpacked + QStringLiteral("/Trip.ixd")), &readError);
    ASSERT_TRUE(map) << qPrintable(readError.localizedDescription());
    EXPECT_EQ(map->rootBranches().size(), document->rootBranches().size());
    const PLXMLDocument project
        = IXPSEConverter::documentFromPSEStorage(readFile(unpacked + QStringLiteral("/Trip (for Windows).ixp")), &readError);
    ASSERT_FALSE(project.isNull()) << qPrintable(readError.failureReason());
    QStringList named;
    for (const PLXMLElement& object : IXPSEConverter::pseAllObjects(project.rootElement()))
        if (object.hasName("CFileHandle"))
            named << IXPSEText::unescaped(object.firstChildElement("s_RelFilePath").attribute("string").toUtf8());
    EXPECT_TRUE(named.contains(QStringLiteral("Docs/plan.txt"))) << named.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(named.contains(root + QStringLiteral("/shot.png")))
        << named.join(QLatin1Char('|')).toStdString();

    // Opened from the unpacked folder, the project finds its files there.
    const QString projectPath = unpacked + QStringLiteral("/Trip (for Windows).ixp");
    const auto opened = IXDocumentReading::documentNodeFromData(readFile(projectPath), IXDocumentTypes::WindowsProject,
                                                                projectPath, &readError);
    ASSERT_TRUE(opened);
    const auto& openedRoot = static_cast<IXBranchNode&>(*opened->rootBranches().first());
    QStringList found;
    for (const auto& reference : openedRoot.allReferences())
        if (reference->title() == QLatin1String("plan")) found << reference->locateFileWithPath(reference->targetValue().text());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(readFile(found[0]), QByteArray("plan")) << found[0].toStdString();
    ASSERT_TRUE(openedRoot.picture());
    EXPECT_EQ(openedRoot.picture()->image().size(), QSize(8, 6));
}

TEST_F(PackAndGoTest, WithoutFoldersOfTheUsersTheProjectFileHoldsItsFilesAndTravelsAlone)
{
    // The attachments registered their files themselves; the folder taken whole is the user's.
    for (const bool userFolder : {false, true}) {
        SCOPED_TRACE(userFolder ? "a folder of the user's" : "only what the references registered");
        TearDown();
        SetUp();
        IXAdditionalFolders& folders = document->additionalFolders();
        if (!userFolder) folders.removeFolder(folders.addFolder(sources + QStringLiteral("/Pictures")));
        PLError error;
        ASSERT_TRUE(packAndGo(&error)) << qPrintable(error.localizedDescription());
        const QString unpacked = scratch.filePath(QStringLiteral("unpacked-%1").arg(userFolder));
        ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), target, QStringLiteral("-d"), unpacked}), 0);
        // The project file alone, on a machine without the files it was made from.
        const QString alone = scratch.filePath(QStringLiteral("alone-%1/Trip.ixp").arg(userFolder));
        ASSERT_TRUE(writeFile(alone, readFile(unpacked + QStringLiteral("/Trip (for Windows).ixp"))));
        ASSERT_TRUE(QDir().rename(sources, sources + QStringLiteral("-away")));
        const auto opened
            = IXDocumentReading::documentNodeFromData(readFile(alone), IXDocumentTypes::WindowsProject, alone, &error);
        ASSERT_TRUE(QDir().rename(sources + QStringLiteral("-away"), sources));
        ASSERT_TRUE(opened) << qPrintable(error.localizedDescription());
        const auto& root = static_cast<IXBranchNode&>(*opened->rootBranches().first());
        QByteArray plan;
        for (const auto& reference : root.allReferences())
            if (reference->title() == QLatin1String("plan")) plan = reference->targetData().value_or(QByteArray());
        const QSize picture = root.picture() ? root.picture()->image().size() : QSize();
        if (userFolder) {
            // The files lie in the folders beside it, as the archive's other test shows.
            EXPECT_TRUE(plan.isEmpty());
            EXPECT_NE(picture, QSize(8, 6));
        } else {
            EXPECT_EQ(plan, QByteArray("plan"));
            EXPECT_EQ(picture, QSize(8, 6));
        }
    }
}

// Pictures and sounds dragged from the multimedia library ("mmc:" targets) travel in the project
// file as their own files, under their names and extensions, beside a picture from a file, an
// attached file and a web link: the project file alone, opened in a fresh folder on a machine
// without any of them, holds each one whole. A library item that is gone is named in a warning.
TEST_F(PackAndGoTest, LibraryItemsTravelWholeInTheProjectFileAlone)
{
    IXAdditionalFolders& folders = document->additionalFolders();
    folders.removeFolder(folders.addFolder(sources + QStringLiteral("/Pictures")));
    const QString library = scratch.filePath(QStringLiteral("library"));
    const QByteArray airplane = png(Qt::blue);
    const QByteArray chime = QByteArray("RIFF\x24\0\0\0WAVEfmt chime", 20);
    const QByteArray photo = png(Qt::red);
    ASSERT_TRUE(writeFile(library + QStringLiteral("/Pictures/airplane.png"), airplane));
    ASSERT_TRUE(writeFile(library + QStringLiteral("/Sounds/chime.wav"), chime));
    ASSERT_TRUE(writeFile(sources + QStringLiteral("/Photos/photo.png"), photo));
    ASSERT_TRUE(writeFile(sources + QStringLiteral("/Docs/notes.txt"), "notes"));
    LibraryStore store;
    store.items.insert(QStringLiteral("AIRPLANE"),
                       std::make_shared<LibraryItem>(library + QStringLiteral("/Pictures/airplane.png")));
    store.items.insert(QStringLiteral("CHIME"),
                       std::make_shared<LibraryItem>(library + QStringLiteral("/Sounds/chime.wav")));

    auto& root = static_cast<IXBranchNode&>(*document->rootBranches().first());
    const auto branch = [&root](const QString& title) {
        const auto made = std::make_shared<IXBranchNode>();
        made->setTitle(title);
        root.insertBranch(made, -1);
        return made;
    };
    const auto fromLibrary = branch(QStringLiteral("From the library"));
    const auto libraryPicture = fromLibrary->addPicture();
    libraryPicture->setTargetRef(QStringLiteral("mmc:AIRPLANE"));
    libraryPicture->setTitle(QStringLiteral("Airplane"));
    const auto sound = fromLibrary->addAttachmentWithType(IXReferenceNode::SubtypeSound);
    sound->setTargetRef(QStringLiteral("mmc:CHIME"));
    sound->setTitle(QStringLiteral("Chime"));
    const auto fromFiles = branch(QStringLiteral("From files"));
    fromFiles->addPicture()->setFilePath(sources + QStringLiteral("/Photos/photo.png"));
    const auto notes = fromFiles->addAttachmentWithType(IXReferenceNode::SubtypeText);
    notes->setTitle(QStringLiteral("notes"));
    notes->setFilePath(sources + QStringLiteral("/Docs/notes.txt"));
    const QString address = QStringLiteral("https://example.org/διαδρομή?q=1&r=2#top");
    const auto web = fromFiles->addAttachmentWithType(IXReferenceNode::SubtypeWeb);
    web->setTitle(QStringLiteral("Site"));
    web->setTargetRef(address);
    const auto gone = branch(QStringLiteral("Gone"))->addPicture();
    gone->setTargetRef(QStringLiteral("mmc:GONE"));
    gone->setTitle(QStringLiteral("Lost balloon"));

    PLError error;
    ASSERT_TRUE(packAndGo(&error)) << qPrintable(error.localizedDescription());
    QStringList warnings;
    for (const auto& warning : document->warnings()) warnings << warning->message();
    EXPECT_EQ(warnings.filter(QStringLiteral("Lost balloon")).size(), 1)
        << warnings.join(QLatin1Char('\n')).toStdString();

    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), target, QStringLiteral("-d"), unpacked}), 0);
    const QString alone = scratch.filePath(QStringLiteral("alone/Trip.ixp"));
    ASSERT_TRUE(writeFile(alone, readFile(unpacked + QStringLiteral("/Trip (for Windows).ixp"))));
    ASSERT_TRUE(QDir().rename(sources, sources + QStringLiteral("-away")));
    ASSERT_TRUE(QDir().rename(library, library + QStringLiteral("-away")));
    store.items.clear();
    const auto opened
        = IXDocumentReading::documentNodeFromData(readFile(alone), IXDocumentTypes::WindowsProject, alone, &error);
    ASSERT_TRUE(opened) << qPrintable(error.localizedDescription());
    QHash<QString, IXBranchNode*> byTitle;
    for (const auto& sub : static_cast<IXBranchNode&>(*opened->rootBranches().first()).branches())
        byTitle.insert(sub->title(), sub.get());
    IXBranchNode* openedLibrary = byTitle.value(QStringLiteral("From the library"));
    IXBranchNode* openedFiles = byTitle.value(QStringLiteral("From files"));
    ASSERT_TRUE(openedLibrary && openedFiles);
    const auto referenceTitled = [](IXBranchNode& holder, const QString& title) {
        for (const auto& reference : holder.allReferences())
            if (reference->title() == title) return reference;
        return std::shared_ptr<IXReferenceNode>();
    };
    ASSERT_TRUE(openedLibrary->picture());
    EXPECT_EQ(openedLibrary->picture()->targetData(), airplane);
    EXPECT_EQ(openedLibrary->picture()->image().size(), QSize(8, 6));
    const auto openedSound = referenceTitled(*openedLibrary, QStringLiteral("Chime"));
    ASSERT_TRUE(openedSound);
    EXPECT_EQ(openedSound->subtype(), IXReferenceNode::SubtypeSound);
    EXPECT_EQ(QFileInfo(openedSound->targetValue().text()).fileName(), QStringLiteral("chime.wav"));
    EXPECT_EQ(openedSound->targetData(), chime);
    ASSERT_TRUE(openedFiles->picture());
    EXPECT_EQ(openedFiles->picture()->targetData(), photo);
    const auto openedNotes = referenceTitled(*openedFiles, QStringLiteral("notes"));
    ASSERT_TRUE(openedNotes);
    EXPECT_EQ(openedNotes->targetData(), QByteArray("notes"));
    const auto openedWeb = referenceTitled(*openedFiles, QStringLiteral("Site"));
    ASSERT_TRUE(openedWeb);
    EXPECT_EQ(openedWeb->targetRef(), address);
    ASSERT_TRUE(QDir().rename(sources + QStringLiteral("-away"), sources));
}

TEST_F(PackAndGoTest, RecordedBytesAreWrittenInsteadOfTheFile)
{
    QVariantMap& info = document->additionalFolders().info();
    const QString missing = sources + QStringLiteral("/Gone/never.txt");
    IXAdditionalFolders::addFilePath(missing, QByteArray("kept bytes"), QString(), &info);
    PLError error;
    ASSERT_TRUE(packAndGo(&error)) << qPrintable(error.localizedDescription());
    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), target, QStringLiteral("-d"), unpacked}), 0);
    EXPECT_EQ(readFile(unpacked + QStringLiteral("/Gone/never.txt")), QByteArray("kept bytes"));
}

TEST_F(PackAndGoTest, PicturesOfOneNameGetAFileEach)
{
    // Two untitled floating pictures: both go to "Images", each into a file of its own.
    for (const Qt::GlobalColor colour : {Qt::red, Qt::blue}) {
        const auto picture = std::make_shared<IXPictureNode>();
        picture->addPictureData(png(colour), QStringLiteral("p%1").arg(int(colour)));
        document->addPicture(picture);
    }
    PLError error;
    ASSERT_TRUE(packAndGo(&error)) << qPrintable(error.localizedDescription());
    const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), target, QStringLiteral("-d"), unpacked}), 0);
    QSet<QRgb> colours;
    for (const QString& name : entriesOf(unpacked + QStringLiteral("/Images")))
        colours.insert(QImage(unpacked + QStringLiteral("/Images/") + name).pixel(0, 0));
    EXPECT_TRUE(colours.contains(QColor(Qt::red).rgb()));
    EXPECT_TRUE(colours.contains(QColor(Qt::blue).rgb()));
}

TEST_F(PackAndGoTest, AFolderHoldingTheTargetIsPackedWithoutTheExportsOwnFiles)
{
    QVariantMap& info = document->additionalFolders().info();
    const QString key = IXAdditionalFolders::addFolder(out, &info);
    QVariantMap record = info.value(key).toMap();
    record.insert(QStringLiteral("selected"), 1);
    info.insert(key, record);
    ASSERT_TRUE(writeFile(out + QStringLiteral("/note.txt"), "beside"));
    PLError error;
    ASSERT_TRUE(packAndGo(&error)) << qPrintable(error.localizedDescription());
    QByteArray listing;
    ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), target}, &listing), 0);
    EXPECT_TRUE(listing.contains("out/note.txt")) << listing.constData();
    EXPECT_FALSE(listing.contains("Trip.zip")) << listing.constData();
    EXPECT_FALSE(listing.contains("_ideaflux_pack_and_go")) << listing.constData();
    EXPECT_EQ(entriesOf(out), (QStringList{QStringLiteral("Trip.zip"), QStringLiteral("note.txt")}));
}

TEST_F(PackAndGoTest, FailuresLeaveTheOldArchiveAndNothingBesideIt)
{
    QTemporaryDir tools;
    const QString failingZip = tools.filePath(QStringLiteral("zip"));
    ASSERT_TRUE(writeFile(failingZip, "#!/bin/sh\necho 'zip: cannot write'\nexit 12\n"));
    QFile::setPermissions(failingZip, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct {
        const char* name;
        std::function<void(PackAndGoTest&)> arrange;
        QString reason;
    } cases[] = {
        {"zip exits 12", [&](PackAndGoTest&) { IXPackAndGoConverter::setZipProgram(failingZip); },
         QStringLiteral("Failed to create ZIP archive")},
        {"key ../x",
         [](PackAndGoTest& t) {
             QVariantMap& info = t.document->additionalFolders().info();
             info.insert(IXAdditionalFolders::FoldersKey, QStringList{QStringLiteral("../x")});
             info.insert(QStringLiteral("../x"), QVariantMap{{QStringLiteral("selected"), 1}, {QStringLiteral("path"), t.sources}});
         },
         QStringLiteral("Failed to create directory ../x")},
        {"key /tmp/x",
         [](PackAndGoTest& t) {
             QVariantMap& info = t.document->additionalFolders().info();
             info.insert(IXAdditionalFolders::FoldersKey, QStringList{QStringLiteral("/tmp/x")});
             info.insert(QStringLiteral("/tmp/x"), QVariantMap{{QStringLiteral("selected"), 1}, {QStringLiteral("path"), t.sources}});
         },
         QStringLiteral("Failed to create directory /tmp/x")},
        {"empty key",
         [](PackAndGoTest& t) {
             QVariantMap& info = t.document->additionalFolders().info();
             info.insert(IXAdditionalFolders::FoldersKey, QStringList{QString()});
             info.insert(QString(), QVariantMap{{QStringLiteral("selected"), 1}, {QStringLiteral("path"), t.sources}});
         },
         QStringLiteral("Failed to create directory ")},
        {"link to /",
         [](PackAndGoTest& t) {
             ASSERT_TRUE(QFile::link(QStringLiteral("/"), t.sources + QStringLiteral("/Pictures/everything")));
         },
         QStringLiteral("Failed to copy files from directory ") + sources + QStringLiteral("/Pictures")},
        {"link loop",
         [](PackAndGoTest& t) {
             ASSERT_TRUE(QFile::link(t.sources + QStringLiteral("/Pictures"), t.sources + QStringLiteral("/Pictures/deep/again")));
         },
         QStringLiteral("Failed to copy files from directory ") + sources + QStringLiteral("/Pictures")},
        {"missing file",
         [](PackAndGoTest& t) {
             IXAdditionalFolders::addFilePath(t.sources + QStringLiteral("/Docs/gone.txt"), QByteArray(), QString(),
                                              &t.document->additionalFolders().info());
         },
         QStringLiteral("Failed to copy file ") + sources + QStringLiteral("/Docs/gone.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        const QVariantMap folders = document->additionalFolders().info();
        PLError error;
        EXPECT_FALSE(packAndGo(&error));
        EXPECT_EQ(error.failureReason(), c.reason);
        expectUntouched();
        EXPECT_EQ(document->additionalFolders().info(), folders);
        IXPackAndGoConverter::setZipProgram(QString());
        // Undo what the case made outside the scratch folder's own files.
        QFile::remove(sources + QStringLiteral("/Pictures/everything"));
        QFile::remove(sources + QStringLiteral("/Pictures/deep/again"));
    }
    // The failing tool's words are kept beneath.
    TearDown();
    SetUp();
    IXPackAndGoConverter::setZipProgram(failingZip);
    PLError error;
    EXPECT_FALSE(packAndGo(&error));
    EXPECT_EQ(error.userInfo().value(PLError::UnderlyingErrorKey).toString(), QStringLiteral("zip: cannot write"));
    IXPackAndGoConverter::setZipProgram(QString());
}

TEST_F(PackAndGoTest, ACancelAtAnyStepEndsAsCancelledAndLeavesTheOldArchive)
{
    // The steps of a whole run, each then stopped at its first report.
    QStringList labels;
    PLError error;
    ASSERT_TRUE(packAndGo(&error, [&](const QString& label, double) {
        if (!labels.contains(label)) labels << label;
        return true;
    }));
    ASSERT_TRUE(writeFile(target, "old archive"));
    const QString last = labels.takeLast();  // the clean-up after success: too late to stop
    ASSERT_GT(labels.size(), 6) << labels.join(QLatin1Char('|')).toStdString();

    // And the zip tool stopped while it works.
    QTemporaryDir tools;
    const QString slowZip = tools.filePath(QStringLiteral("zip"));
    const QString pidFile = tools.filePath(QStringLiteral("pid"));
    ASSERT_TRUE(writeFile(slowZip, "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 30\n"));
    QFile::setPermissions(slowZip, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    labels << QStringLiteral("while compressing");
    // And the project file stopped between its parts (its first report inside the writer,
    // once the map is laid out).
    const QString projectStep = labels.at(2);
    labels << QStringLiteral("while writing the project file");

    for (const QString& stopAt : labels) {
        SCOPED_TRACE(stopAt.toStdString());
        const bool whileCompressing = stopAt == QLatin1String("while compressing");
        const bool whileWriting = stopAt == QLatin1String("while writing the project file");
        if (whileCompressing) IXPackAndGoConverter::setZipProgram(slowZip);
        int projectReports = 0;
        PLError cancelled;
        EXPECT_FALSE(packAndGo(&cancelled, [&](const QString& label, double) {
            // Stopped once the tool is there to be stopped (it says so).
            if (whileCompressing) return label != labels.at(labels.size() - 3) || readFile(pidFile).trimmed().isEmpty();
            if (whileWriting) return label != projectStep || ++projectReports < 2;
            return label != stopAt;
        }));
        if (whileWriting) EXPECT_EQ(projectReports, 2);
        EXPECT_EQ(cancelled.failureReason(), QStringLiteral("Cancelled by user"));
        expectUntouched();
        EXPECT_EQ(document->saveOptions(), 0u);
        if (whileCompressing) {
            // The tool was stopped, not waited for.
            const pid_t pid = pid_t(readFile(pidFile).trimmed().toInt());
            ASSERT_GT(pid, 0);
            EXPECT_NE(::kill(pid, 0), 0);
        }
        IXPackAndGoConverter::setZipProgram(QString());
    }
    EXPECT_FALSE(last.isEmpty());
}

TEST_F(PackAndGoTest, ACancelWhileTheZipToolWritesLeavesNoneOfItsFiles)
{
    // The real tool, stopped once its temporary file is there (the panel's Cancel): neither
    // that file nor a partial archive stays beside the target.
    ASSERT_TRUE(writeFile(sources + QStringLiteral("/Pictures/large.bin"), IXZipToolWatch::noise()));
    int compressReports = 0;
    QString temporary;
    PLError error;
    EXPECT_FALSE(packAndGo(&error, [&](const QString& label, double) {
        // The step's own report comes before the tool starts; the next while it works.
        if (!label.contains(QLatin1String("Compress")) || ++compressReports < 2) return true;
        temporary = IXZipToolWatch::waitForTemporaryFile(out);
        return false;
    }));
    EXPECT_FALSE(temporary.isEmpty()) << "the zip tool made no temporary file";
    EXPECT_EQ(error.failureReason(), QStringLiteral("Cancelled by user"));
    expectUntouched();
}

TEST_F(PackAndGoTest, AZipToolThatEndsWhileTheProgressHandlesEventsIsNotWaitedForAgain)
{
    // The progress answers its window's events: the zip tool's end can be taken there, between
    // two waits for it, and a wait for a tool that has ended returns at once without saying it
    // ended. The run must end then, not report the compressing step for ever (it is stopped by
    // a cancel here after many reports, where it would otherwise spin).
    QTemporaryDir tools;
    const QString slowZip = tools.filePath(QStringLiteral("zip"));
    const QString zipped = tools.filePath(QStringLiteral("zipped"));
    const QString started = tools.filePath(QStringLiteral("started"));
    // Slow to start, so that the first wait for it times out and the progress is asked; it says
    // who it is and when it has zipped.
    ASSERT_TRUE(writeFile(slowZip,
                          "#!/bin/sh\necho $$ > '" + started.toUtf8() + "'\nsleep 0.2\nzip \"$@\"\nstatus=$?\ntouch '"
                              + zipped.toUtf8() + "'\nexit $status\n"));
    // Whether the tool has zipped and ended (its process a zombie that the converter has not
    // yet reaped, or gone).
    const auto toolEnded = [&] {
        if (!QFile::exists(zipped)) return false;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(readFile(started).trimmed())));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray line = stat.readAll();
        const qsizetype name = line.lastIndexOf(')');
        return name >= 0 && line.mid(name + 2, 1) == "Z";
    };
    QFile::setPermissions(slowZip, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    IXPackAndGoConverter::setZipProgram(slowZip);
    int compressReports = 0;
    PLError error;
    const bool done = packAndGo(&error, [&](const QString& label, double) {
        if (!label.contains(QLatin1String("Compress"))) return true;
        // The step's own report comes before the tool starts; the next while it works.
        if (++compressReports == 2) {
            // The tool's end is taken by the events, as the window's progress panel takes it.
            const QDeadlineTimer patience(TestPatience::Milliseconds);
            while (!toolEnded() && !patience.hasExpired()) QThread::msleep(20);
            QCoreApplication::processEvents();
        }
        return compressReports < 200;
    });
    IXPackAndGoConverter::setZipProgram(QString());
    EXPECT_TRUE(done) << qPrintable(error.localizedDescription());
    EXPECT_GE(compressReports, 2);
    EXPECT_LT(compressReports, 200);
    EXPECT_NE(readFile(target), QByteArray("old archive"));
}
