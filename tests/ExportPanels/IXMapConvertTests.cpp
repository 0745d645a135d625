// MapConvert against the editor: a map of 300 branches with notes, links and icons, saved in
// the top-down view, converted into each format is the file the editor writes of it with the
// same options in the same layout (Quick Export, Save As, Pack and Go, the project writer of
// the window). Each side is the first export of a fresh process, as the exporters' picture,
// id and file counters run on within one: MapConvert, and this program running its helper
// test alone in a child process. Files with time stamps are compared part by part with the
// stamps masked, project files with their fresh GUIDs' random base masked; every other file
// byte for byte.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOptionSet.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentWindow/Application/IXShellServices.h"
#include "DocumentWindow/Commands/IXPackAndGoCommand.h"
#include "DocumentWindow/IXWindowShellTestSupport.h"
#include "DocumentWindow/IXWindowTestHelpers.h"
#include "ExportPanels/IXExportPanelController.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "HTMLExport/IXSiteExport.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXStartupServices.h"
#include "MediaCatalog/IXMCStorage.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPictureExportOptionSet.h"
#include "Office/IXRTFExportOptions.h"
#include "Utilities/UTZipArchive.h"
#include "WindowsProject/PackAndGo/IXWindowsProjectExporters.h"
#include "WindowsProject/Writer/IXPSEWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// What the helper is asked, one item a line: the map, the target, what writes it ("quick N"
// for Quick Export of the panel type N, "save", "packandgo", "project"), then Key=Value lines
// over the type's stored options.
constexpr const char* HelperRequest = "IX_EDITOR_EXPORT_REQUEST";
constexpr int SampleBranches = 300;

QString mapConvert()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/MapConvert"));
}

// 300 branches under one root, every seventh with a note, every eleventh with a link, every
// fifth with an icon (every fifteenth two), shown top-down when saved, its site stored with the
// second template. Every node has its id stored, as one that was not would take a new one in
// each process that reads it.
std::shared_ptr<IXDocumentNode> sampleMap()
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Sample map"));
    document->addRootBranch(root);
    std::vector<std::shared_ptr<IXBranchNode>> mains;
    for (int n = 1; n < SampleBranches; ++n) {
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(QStringLiteral("Branch %1").arg(n));
        if (n <= 12) {
            root->insertBranch(branch, -1);
            mains.push_back(branch);
        } else {
            mains[size_t(n % 12)]->insertBranch(branch, -1);
        }
        if (n % 7 == 0) {
            auto note = branch->addTextnote();
            note->setTextString(QStringLiteral("Note of branch %1.").arg(n));
            (void)note->uniqueId();
        }
        if (n % 11 == 0) {
            auto link = std::make_shared<IXReferenceNode>();
            link->setSubtype(IXReferenceNode::SubtypeWeb);
            link->setTitle(QStringLiteral("Link %1").arg(n));
            link->setTargetRef(QStringLiteral("https://example.org/branch/%1").arg(n));
            branch->addReference(link);
            (void)link->uniqueId();
        }
        if (n % 5 == 0) branch->appendIcon(QStringLiteral("star"));
        if (n % 15 == 0) branch->appendIcon(QStringLiteral("flag"));
        (void)branch->uniqueId();
    }
    (void)root->uniqueId();
    (void)document->uniqueId();
    document->userInterfaceOptions().insert(QStringLiteral("view"), 1);
    IXOptionSet(document->packageParts().optionsForName(IXSiteExport::OptionSet))
        .setValue(IXSiteExport::TemplateFilePathKey, IXHTMLTemplateLibrary::predefinedTemplates().value(1).name);
    return document;
}

// Whether a process of the sanitizer build passed: the leak checker's tracer sometimes crashes
// at exit after everything passed (tests/run-under-sanitizers.sh forgives the same), which
// is the checker failing, not the program.
bool passed(const QProcess& process, const QByteArray& said)
{
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    return said.contains("Tracer caught signal") && said.contains("LeakSanitizer has encountered a fatal error")
        && !said.contains("ERROR: AddressSanitizer") && !said.contains("[  FAILED  ]");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Dates and times as the formats stamp them: ISO 8601 in XML, "D:" dates in PDF; and the
// PDF's file identifier, made from them.
QByteArray masked(QByteArray bytes)
{
    static const QRegularExpression stamps(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)?|\\(D:[0-9Z+\\-']+\\)|"
                       "/ID \\[<[0-9a-fA-F]+> <[0-9a-fA-F]+>\\]"));
    QString text = QString::fromLatin1(bytes);
    text.replace(stamps, QStringLiteral("<stamp>"));
    return text.toLatin1();
}

void expectSameBytes(const QByteArray& ours, const QByteArray& theirs, const QString& what);

// The entries of two archives by name, each the same once stamps are masked; an archive inside
// is compared entry by entry in turn.
void expectSameArchive(const QByteArray& ours, const QByteArray& theirs, const QString& what)
{
    PLError error;
    const auto a = UTZipArchive::fromData(ours, &error);
    const auto b = UTZipArchive::fromData(theirs, &error);
    ASSERT_TRUE(a && b) << what.toStdString();
    QStringList names, otherNames;
    // Folder entries hold nothing of their own.
    for (const auto& item : a->items())
        if (!item.name().endsWith(QLatin1Char('/'))) names << item.name();
    for (const auto& item : b->items())
        if (!item.name().endsWith(QLatin1Char('/'))) otherNames << item.name();
    ASSERT_EQ(names, otherNames) << what.toStdString();
    for (const QString& name : names)
        expectSameBytes(a->dataByPath(name).value_or(QByteArray()), b->dataByPath(name).value_or(QByteArray()),
                        what + QLatin1Char('/') + name);
}

// Whether two project files are the same but for the base of the GUIDs their writer gave the
// objects it added: each file takes a random one (the stored half of a GUID record is the same
// 8 bytes throughout it), followed by a count from 1. The first difference lies in such a
// base; with every copy of each file's base blanked the files must be equal.
bool sameButForGuidBase(const QByteArray& ours, const QByteArray& theirs)
{
    constexpr qsizetype BaseBytes = 8;
    if (ours.size() != theirs.size()) return false;
    qsizetype at = 0;
    while (at < ours.size() && ours[at] == theirs[at]) ++at;
    // The base's first bytes may agree by chance: each start within reach is tried.
    for (qsizetype start = std::max<qsizetype>(0, at - BaseBytes + 1); start <= at; ++start) {
        if (start + BaseBytes > ours.size()) break;
        const QByteArray blank(BaseBytes, '\0');
        QByteArray a = ours;
        QByteArray b = theirs;
        if (a.replace(ours.mid(start, BaseBytes), blank) == b.replace(theirs.mid(start, BaseBytes), blank)) return true;
    }
    return false;
}

void expectSameBytes(const QByteArray& ours, const QByteArray& theirs, const QString& what)
{
    if (ours.startsWith("PK\x03\x04") && theirs.startsWith("PK\x03\x04")) return expectSameArchive(ours, theirs, what);
    if (ours == theirs) return;
    if (what.endsWith(QLatin1String(".ixp")) && sameButForGuidBase(ours, theirs)) return;
    const QByteArray a = masked(ours);
    const QByteArray b = masked(theirs);
    if (a == b) return;
    // Where they part, with a little of what comes before.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    ADD_FAILURE() << what.toStdString() << " differs beyond its time stamps at byte " << at << " of " << a.size()
                  << " and " << b.size() << ":\n  " << a.mid(from, 120).toStdString() << "\n  "
                  << b.mid(from, 120).toStdString();
}

// The files under two folders by relative path, each the same.
void expectSameFolder(const QString& ours, const QString& theirs)
{
    const auto files = [](const QString& folder) {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) found << QDir(folder).relativeFilePath(it.next());
        found.sort();
        return found;
    };
    const QStringList names = files(ours);
    ASSERT_FALSE(names.isEmpty()) << ours.toStdString();
    ASSERT_EQ(names, files(theirs));
    for (const QString& name : names)
        expectSameBytes(readFile(QDir(ours).filePath(name)), readFile(QDir(theirs).filePath(name)), name);
}

struct Format {
    const char* name;
    // MapConvert's target in the folder and its options.
    const char* target;
    QStringList arguments;
    // The editor's target and how it writes it (see HelperRequest), with its option lines.
    const char* editorTarget;
    QString how;
    QStringList settings;
    // A folder (compared file by file), else a file.
    bool folder = false;
};

void PrintTo(const Format& format, std::ostream* out)
{
    *out << format.name;
}

QString quick(int type)
{
    return QStringLiteral("quick %1").arg(type);
}

class MapConvertAgainstTheEditor : public testing::TestWithParam<Format> { };

TEST_P(MapConvertAgainstTheEditor, WritesTheFileTheEditorWrites)
{
    const Format& format = GetParam();
    ASSERT_TRUE(QFile::exists(mapConvert())) << "build MapConvert with the project";
    QTemporaryDir folder;
    // IX_KEEP_CONVERSIONS=1 leaves both sides' files to look at.
    folder.setAutoRemove(qEnvironmentVariableIsEmpty("IX_KEEP_CONVERSIONS"));
    if (!folder.autoRemove()) std::printf("kept in %s\n", qPrintable(folder.path()));
    const QString map = folder.filePath(QStringLiteral("Sample.ixd"));
    {
        QFile file(map);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*sampleMap()->zipData());
    }
    const QString ours = folder.filePath(QStringLiteral("tool/") + QLatin1String(format.target));
    const QString theirs = folder.filePath(QStringLiteral("editor/") + QLatin1String(format.editorTarget));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("tool"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("editor"))));

    // Qt's PDF writer lists its embedded fonts in the order of a hash seeded per process: one
    // seed for both sides, or two equal pictures would differ by the order of their fonts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(mapConvert(), QStringList {map, ours} + format.arguments);
    ASSERT_TRUE(tool.waitForFinished(300000));
    const QByteArray toolSaid = tool.readAllStandardError();
    ASSERT_TRUE(passed(tool, toolSaid)) << toolSaid.toStdString();

    QProcess helper;
    environment.insert(QString::fromLatin1(HelperRequest),
                       (QStringList {map, theirs, format.how} + format.settings).join(QLatin1Char('\n')));
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=EditorExportHelper.DISABLED_WritesTheRequestedExport")});
    ASSERT_TRUE(helper.waitForFinished(300000));
    const QByteArray said = helper.readAll();
    ASSERT_TRUE(passed(helper, said)) << said.toStdString();
    ASSERT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();

    if (format.folder) {
        // A site goes to the chosen path without its extension.
        expectSameFolder(ours, format.how == quick(IXExporter::HTML) ? IXSiteExport::folderForPath(theirs) : theirs);
    } else {
        const QByteArray bytes = readFile(ours);
        ASSERT_FALSE(bytes.isEmpty()) << ours.toStdString();
        expectSameBytes(bytes, readFile(theirs), QLatin1String(format.target));
    }
}

using T = IXExporter;
using P = IXPictureExportOptionSet;
using R = IXRTFExportOptions;

INSTANTIATE_TEST_SUITE_P(
    EachFormat, MapConvertAgainstTheEditor,
    testing::Values(
        Format {"Word", "Sample.docx", {}, "Sample.docx", quick(T::Word), {}},
        Format {"WordWithOptions",
                "Sample.docx",
                {QStringLiteral("--set"), QStringLiteral("WordExport_ExportTextNotes=NO")},
                "Sample.docx",
                quick(T::Word),
                {QStringLiteral("WordExport_ExportTextNotes=false")}},
        Format {"PowerPoint", "Sample.pptx", {}, "Sample.pptx", quick(T::PowerPoint), {}},
        Format {"RTF", "Sample.rtf", {}, "Sample.rtf", quick(T::RTF), {R::OutputFormat.name + QStringLiteral("=1")}},
        Format {"RTFD",
                "Sample.rtfd",
                {},
                "Sample.rtfd",
                quick(T::RTF),
                {R::OutputFormat.name + QStringLiteral("=0")},
                true},
        Format {
            "PNG", "Sample.png", {}, "Sample.png", quick(T::Picture), {P::PictureFormat.name + QStringLiteral("=2")}},
        Format {"JPEG",
                "Sample.jpeg",
                {QStringLiteral("--set"), QStringLiteral("PictureExport_PictureQuality=50")},
                "Sample.jpg",
                quick(T::Picture),
                {P::PictureFormat.name + QStringLiteral("=1"), P::PictureQuality.name + QStringLiteral("=50")}},
        Format {
            "TIFF", "Sample.tif", {}, "Sample.tiff", quick(T::Picture), {P::PictureFormat.name + QStringLiteral("=0")}},
        Format {
            "PDF", "Sample.pdf", {}, "Sample.pdf", quick(T::Picture), {P::PictureFormat.name + QStringLiteral("=3")}},
        Format {
            "HTML", "site", {QStringLiteral("--type"), QStringLiteral("html")}, "site.html", quick(T::HTML), {}, true},
        Format {"HTMLWithTemplate",
                "site",
                {QStringLiteral("--type"), QStringLiteral("html"), QStringLiteral("--template"), QStringLiteral("3")},
                "site.html",
                quick(T::HTML),
                // The editor finds a stored template by its number too (the table is made before
                // the templates can be listed).
                {IXSiteExport::TemplateFilePathKey.name + QStringLiteral("=3")},
                true},
        Format {"Package", "Sample.ixd", {}, "Sample.ixd", QStringLiteral("save"), {}},
        Format {"Project", "Sample.ixp", {}, "Sample.ixp", QStringLiteral("project"), {}},
        Format {"PackAndGo", "Sample.zip", {}, "Sample.zip", QStringLiteral("packandgo"), {}}),
    [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// The editor's side, run alone in a child process: the map opened in its window (which shows
// the view it was saved in), the type's stored options set, and the export made as a user
// makes it, the completion question answered No.
class EditorExportHelper : public WindowShellTest {
protected:
    void SetUp() override
    {
        // What the program's main installs before its windows.
        IXStartupServices::install();
        IXMCStorage::install();
        IXOfficeExporters::install();
        IXWindowsProjectExporters::install();
        WindowShellTest::SetUp();
        IXExportPanelController::install();
        ASSERT_TRUE(m_caches.isValid());
        qputenv("XDG_CACHE_HOME", m_caches.path().toUtf8());
    }

    QTemporaryDir m_caches;
    FakeDialogs dialogs;
};

// A value of the text in the type of the value it replaces.
QVariant typed(const QString& text, const QVariant& model)
{
    QVariant value(text);
    if (model.isValid() && value.convert(model.metaType())) return value;
    bool number = false;
    const int integer = text.toInt(&number);
    return number ? QVariant(integer) : value;
}

TEST_F(EditorExportHelper, DISABLED_WritesTheRequestedExport)
{
    const QStringList request = qEnvironmentVariable(HelperRequest).split(QLatin1Char('\n'));
    ASSERT_GE(request.size(), 3) << "run by MapConvertAgainstTheEditor";
    const QString& target = request[1];
    const QString& how = request[2];
    IXDocument* document = open(request[0]);
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    ASSERT_EQ(controller->documentLayout(), 1);
    IXDocumentNode& node = *controller->documentNode();
    const auto fileItem = [controller](const char* title) {
        return menuItemTitled(controller->documentWindow()->menuBar()->actions(), QString::fromLatin1(title));
    };

    if (how.startsWith(QLatin1String("quick "))) {
        const int type = how.mid(6).toInt();
        const IXExporter* exporter = IXExporters::forPanelType(type);
        ASSERT_TRUE(exporter) << type;
        QVariantMap* options = &exporter->storedOptions(node);
        for (const QString& setting : request.mid(3)) {
            const QString key = setting.section(QLatin1Char('='), 0, 0);
            options->insert(key, typed(setting.section(QLatin1Char('='), 1), options->value(key)));
        }
        node.packageParts().optionsForName(QStringLiteral("export")).insert(QStringLiteral("lastView"), type);
        dialogs.savePanelAnswers.push_back(target);
        dialogs.alertAnswers.push_back(1);
        QAction* item = fileItem("Quick Export...");
        ASSERT_TRUE(item);
        item->trigger();
    } else if (how == QLatin1String("save")) {
        dialogs.savePanelAnswers.push_back(target);
        QAction* item = fileItem("Save As...");
        ASSERT_TRUE(item);
        item->trigger();
    } else if (how == QLatin1String("packandgo")) {
        dialogs.savePanelAnswers.push_back(target);
        QAction* item = fileItem("Pack and Go...");
        ASSERT_TRUE(item);
        item->trigger();
    } else if (how == QLatin1String("project")) {
        PLError error;
        const auto bytes = IXPSEWriter::pseData(controller->layoutContext(), nullptr, &error);
        ASSERT_TRUE(bytes) << error.localizedDescription().toStdString();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }
    const QString written = how == quick(T::HTML) ? IXSiteExport::folderForPath(target) : target;
    waitUntil([&] {
        return dialogs.savePanelAnswers.empty() && dialogs.alertAnswers.empty() && QFileInfo::exists(written);
    });
    EXPECT_TRUE(dialogs.savePanelAnswers.empty());
    EXPECT_TRUE(dialogs.alertAnswers.empty());
    EXPECT_TRUE(QFileInfo::exists(written));
}

}  // namespace
