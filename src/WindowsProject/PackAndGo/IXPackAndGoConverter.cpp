#include "WindowsProject/PackAndGo/IXPackAndGoConverter.h"

#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXDocumentNode.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLLog.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLOutput.h"
#include "Utilities/UTPacedProgress.h"
#include "Utilities/UTStrings.h"
#include "WindowsProject/Writer/IXPSEWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

namespace {

QString& zipProgramPath()
{
    static QString path;
    return path;
}

QString text(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key));
}

// The one way an export ends early: the step's message, and what the system said beneath.
struct Failure {
    PLError error;
};

[[noreturn]] void fail(const QString& message, const QString& underlying = QString())
{
    QVariantMap info {{PLError::FailureReasonKey, message}};
    if (!underlying.isEmpty()) info.insert(PLError::UnderlyingErrorKey, underlying);
    throw Failure {PLError(QStringLiteral("IXPackAndGoExportException"), 1, info)};
}

// A key or a name from the document used as a path inside the temporary folder: relative, and
// no part of it empty, "." or "..".
bool staysInside(const QString& relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\0')))
        return false;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    }
    return true;
}

// Whether the user gave the map folders of its own: one taken whole, or a file that no
// reference brought in. Files the map's references registered travel inside the project file.
bool hasFoldersOfTheUser(const QVariantMap& folders)
{
    QSet<QString> brought;
    for (const QVariant& path : folders.value(IXAdditionalFolders::ReferencesKey).toMap())
        brought.insert(path.toString());
    for (const QString& key : folders.value(IXAdditionalFolders::FoldersKey).toStringList()) {
        const QVariantMap folder = folders.value(key).toMap();
        if (folder.value(QStringLiteral("selected")).toInt() != 0) return true;
        for (const QString& file : folder.value(QStringLiteral("files")).toStringList())
            if (!brought.contains(file)) return true;
    }
    return false;
}

// What the export made beside the target and removes whatever happens: the temporary folder,
// the tool's log and the folder the tool writes the archive in.
class Workspace {
public:
    explicit Workspace(const QString& targetPath)
    {
        const QString base
            = QFileInfo(targetPath).absoluteDir().filePath(QStringLiteral("_ideaflux_pack_and_go_temp_folder"));
        // A name nothing else uses, so that nothing the export did not make is ever removed.
        for (int attempt = 0; attempt < 100 && m_folder.isEmpty(); ++attempt) {
            const QString candidate = attempt == 0
                ? base
                : base + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate(), 36);
            if (QFileInfo::exists(candidate) || QFileInfo::exists(candidate + QStringLiteral(".log"))
                || QFileInfo::exists(candidate + QStringLiteral(".zip")) || QFileInfo(candidate).isSymLink())
                continue;
            if (!QDir().mkdir(candidate)) continue;
            // The tool makes the archive, and its own temporary file beside it, in a folder of
            // the export's own: however the tool ends, neither is left among the user's files.
            if (!QDir().mkdir(candidate + QStringLiteral(".zip"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
                QDir().rmdir(candidate);
                continue;
            }
            m_folder = candidate;
        }
    }
    ~Workspace()
    {
        if (m_folder.isEmpty()) return;
        QDir(m_folder).removeRecursively();
        QDir(archiveFolder()).removeRecursively();
        if (m_logMade) QFile::remove(logPath());
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    bool isValid() const { return !m_folder.isEmpty(); }
    const QString& folder() const { return m_folder; }
    QString logPath() const { return m_folder + QStringLiteral(".log"); }
    QString archiveFolder() const { return m_folder + QStringLiteral(".zip"); }
    QString archivePath() const { return archiveFolder() + QStringLiteral("/archive.zip"); }
    void logMade() { m_logMade = true; }

private:
    QString m_folder;
    bool m_logMade = false;
};

// The document's folders and save options as they were, put back whatever happens.
class DocumentState {
public:
    explicit DocumentState(IXDocumentNode& document)
        : m_document(document)
        , m_folders(document.additionalFolders().info())
        , m_options(document.saveOptions())
    {
    }
    ~DocumentState()
    {
        m_document.setSaveOptions(m_options);
        m_document.additionalFolders().setInfo(m_folders);
    }
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;

private:
    IXDocumentNode& m_document;
    const QVariantMap m_folders;
    const unsigned m_options;
};

// Stops the zip tool as a terminal's interrupt would: asked to end, it removes its temporary
// file itself. One that does not end in time is killed; what it leaves goes with the folder.
void stop(QProcess& tool)
{
    constexpr int EndMilliseconds = 10000;
    tool.terminate();
    if (tool.waitForFinished(EndMilliseconds) || tool.state() == QProcess::NotRunning) return;
    tool.kill();
    tool.waitForFinished();
}

class Export {
public:
    Export(IXDocumentNode& document, const QString& targetPath, IXLayoutContext* context, const UTProgress& progress)
        : m_document(document)
        , m_target(QFileInfo(targetPath).absoluteFilePath())
        , m_context(context)
        , m_progress(progress)
    {
    }

    void run();

private:
    void step(const QString& label)
    {
        ++m_step;
        report(label);
    }
    void report(const QString& label)
    {
        if (!UTProgressReport::report(m_progress, label, std::min(1.0, m_step / 6.0)))
            throw Failure {UTProgressReport::cancelledError()};
    }
    void writeAtomically(const QString& path, const QByteArray& bytes, const QString& message);
    void writeWhileReporting(const QString& path, const QByteArray& bytes, const QString& message,
                             const QString& label);
    void copyFolders(const Workspace& workspace, const QVariantMap& folders);
    void copyFile(const QString& source, const QString& destination, const QString& message);
    void copyTree(const QString& source, const QString& destination, const QString& root, const QString& message,
                  QSet<QString>& onPath);
    void compress(Workspace& workspace);

    IXDocumentNode& m_document;
    const QString m_target;
    IXLayoutContext* m_context;
    const UTProgress& m_progress;
    int m_step = 0;
    // What the export made beside the target, never copied into the archive.
    QSet<QString> m_own;
};

void Export::writeAtomically(const QString& path, const QByteArray& bytes, const QString& message)
{
    PLError error;
    if (!PLOutput::write(path, bytes, &error)) fail(message, PLOutput::systemText(error));
}

// The map and its project file run to hundreds of megabytes for a large map: written on a
// worker while the step is reported, so that the panel repaints and answers Cancel. The bytes
// are the worker's own copy; a Cancel lets the write end, and the temporary folder goes.
void Export::writeWhileReporting(const QString& path, const QByteArray& bytes, const QString& message,
                                 const QString& label)
{
    UTPacedProgress pace(m_progress, label, std::min(1.0, m_step / 6.0));
    const std::optional<PLError> failure = pace.whileWorking<PLError>([path, bytes] {
        PLError error;
        PLOutput::write(path, bytes, &error);
        return error;
    });
    if (!failure) throw Failure {UTProgressReport::cancelledError()};
    if (*failure) fail(message, PLOutput::systemText(*failure));
}

void Export::copyFile(const QString& source, const QString& destination, const QString& message)
{
    QFile file(source);
    if (!file.copy(destination)) fail(message, file.errorString());
}

// Copies a folder as the zip tool would archive it: a link is followed, unless it leads
// outside the selected folder or into a folder being copied (a loop).
void Export::copyTree(const QString& source, const QString& destination, const QString& root, const QString& message,
                      QSet<QString>& onPath)
{
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (canonical.isEmpty() || onPath.contains(canonical))
        fail(message, QStringLiteral("%1 leads into itself").arg(source));
    onPath.insert(canonical);
    if (!QDir().mkpath(destination)) fail(message, QStringLiteral("%1 cannot be made").arg(destination));
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        report(text("Copying ") + entry.filePath());
        const QString resolved = entry.canonicalFilePath();
        if (m_own.contains(resolved) || m_own.contains(entry.absoluteFilePath())) continue;
        if (entry.isSymLink()
            && (resolved.isEmpty() || (resolved != root && !resolved.startsWith(root + QLatin1Char('/')))))
            fail(message, QStringLiteral("%1 leads outside the folder").arg(entry.filePath()));
        const QString target = QDir(destination).filePath(entry.fileName());
        if (entry.isDir())
            copyTree(entry.filePath(), target, root, message, onPath);
        else
            copyFile(entry.filePath(), target, message);
    }
    onPath.remove(canonical);
}

void Export::copyFolders(const Workspace& workspace, const QVariantMap& folders)
{
    const QDir into(workspace.folder());
    for (const QString& key : folders.value(IXAdditionalFolders::FoldersKey).toStringList()) {
        const QVariantMap folder = folders.value(key).toMap();
        const QString directoryMessage = text("Failed to create directory %1").arg(key);
        if (!staysInside(key)) fail(directoryMessage, QStringLiteral("The folder name \"%1\" is not allowed").arg(key));
        const QString destination = into.filePath(key);
        if (folder.value(QStringLiteral("selected")).toInt() != 0) {
            const QString path = folder.value(QStringLiteral("path")).toString();
            report(text("Copying ") + path);
            if (!QDir().mkpath(destination)) fail(directoryMessage);
            const QString message = text("Failed to copy files from directory %1").arg(path);
            const QString root = QFileInfo(path).canonicalFilePath();
            if (root.isEmpty() || !QFileInfo(root).isDir())
                fail(message, QStringLiteral("%1 is not a folder").arg(path));
            QSet<QString> onPath;
            copyTree(root, destination, root, message, onPath);
            continue;
        }
        const QVariantMap datas = folder.value(QStringLiteral("datas")).toMap();
        for (const QString& file : folder.value(QStringLiteral("files")).toStringList()) {
            report(text("Copying ") + file);
            if (!QDir().mkpath(destination)) fail(directoryMessage);
            const QString name = UTStrings::lastPathComponent(file);
            if (!staysInside(name))
                fail(text("Failed to copy file %1").arg(file), QStringLiteral("The file name is not allowed"));
            const QString target = QDir(destination).filePath(name);
            if (datas.contains(file)) {
                writeAtomically(target, datas.value(file).toByteArray(), text("Failed to write file %1").arg(file));
            } else if (QFileInfo(file).isDir()) {
                QSet<QString> onPath;
                const QString root = QFileInfo(file).canonicalFilePath();
                copyTree(root, target, root, text("Failed to copy file %1").arg(file), onPath);
            } else {
                copyFile(file, target, text("Failed to copy file %1").arg(file));
            }
        }
    }
}

void Export::compress(Workspace& workspace)
{
    const QString failed = text("Failed to create ZIP archive");
    QFile log(workspace.logPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fail(failed, log.errorString());
    workspace.logMade();
    log.close();
    QProcess zip;
    zip.setWorkingDirectory(workspace.folder());
    zip.setStandardInputFile(QProcess::nullDevice());
    zip.setProcessChannelMode(QProcess::MergedChannels);
    zip.setStandardOutputFile(workspace.logPath());
    zip.start(IXPackAndGoConverter::zipProgram(),
              {QStringLiteral("-r"), QStringLiteral("-m"), workspace.archivePath(), QStringLiteral(".")});
    if (!zip.waitForStarted()) fail(failed, zip.errorString());
    // The panel stays answerable while the tool works. Its events may take the tool's end, and
    // a wait for a tool that has ended returns false at once: the state tells then.
    while (!zip.waitForFinished(50) && zip.state() != QProcess::NotRunning) {
        try {
            report(text("Compress Pack & Go file"));
        } catch (...) {
            stop(zip);
            throw;
        }
    }
    const int code = zip.exitStatus() == QProcess::NormalExit ? zip.exitCode() : -1;
    if (code != 0) {
        // An interrupt that reached the tool too (a Ctrl+C in a terminal) ends as a cancel.
        report(text("Compress Pack & Go file"));
        QFile output(workspace.logPath());
        const QByteArray said = output.open(QIODevice::ReadOnly) ? output.read(64 * 1024) : QByteArray();
        PLLog::write(QStringLiteral("ZIP failed with code %1:\n%2").arg(code).arg(QString::fromLatin1(said)));
        fail(failed, QString::fromLatin1(said).trimmed());
    }
    // The finished archive replaces the target in one step.
    PLError error;
    if (!PLOutput::swapIn(workspace.archivePath(), m_target, &error)) fail(failed, PLOutput::systemText(error));
}

void Export::run()
{
    step(text("Preparing temporary folder"));
    Workspace workspace(m_target);
    if (!workspace.isValid()) fail(text("Failed to create temporary folder"));
    m_own = {workspace.folder(), workspace.logPath(), workspace.archiveFolder(), m_target};
    const QDir into(workspace.folder());
    const QString stem = QFileInfo(m_target).completeBaseName().isEmpty() ? QStringLiteral("Map")
                                                                          : QFileInfo(m_target).completeBaseName();

    step(text("Creating Ideaflux 2 Mac document file"));
    const bool foldersOfTheUser = hasFoldersOfTheUser(m_document.additionalFolders().info());
    QVariantMap folders;
    QByteArray package;
    {
        const DocumentState kept(m_document);
        const unsigned options = m_document.saveOptions();
        m_document.setSaveOptions(IXDocumentNode::SaveOptionCopyCatalogMedia);
        PLError error;
        package = m_document.zipData(&error).value_or(QByteArray());
        // The save registered the catalog's media it copies: these are the folders to pack.
        folders = m_document.additionalFolders().info();
        m_document.setSaveOptions(options);
        m_document.validateContent();
        if (package.isEmpty()) fail(text("Failed to create IXD file"), error.localizedDescription());
    }
    writeWhileReporting(into.filePath(stem + QStringLiteral(".ixd")), package, text("Failed to write IXD file"),
                        text("Creating Ideaflux 2 Mac document file"));

    const QString projectLabel = text("Creating Ideaflux 2 Pro for Windows project file");
    step(projectLabel);
    IXAdditionalFolders::optimize(&folders);
    PLError error;
    std::optional<QByteArray> project;
    // The writer reports in parts (the layout, then branches): the panel repaints and answers
    // Cancel between them, within this step's share of the bar.
    bool cancelled = false;
    const UTProgress writing = [this, &cancelled](const QString& label, double fraction) {
        cancelled = !UTProgressReport::report(m_progress, label, std::min(1.0, (m_step + fraction) / 6.0));
        return !cancelled;
    };
    try {
        // Without folders of the user's the project file holds its files itself, so that it
        // is whole when it travels alone; the folders still carry them for the map.
        project = IXPSEWriter::pseData(m_context, foldersOfTheUser ? &folders : nullptr, &error,
                                       m_progress ? writing : UTProgress(), projectLabel);
    } catch (const PLAssertionFailure& failure) {
        // The writer's missing template content or a picture that gives no image: the
        // export fails with its words, shown by the caller, rather than ending unreported.
        fail(text("Failed to create IXP file"), QString::fromStdString(failure.condition()));
    }
    if (cancelled) throw Failure {UTProgressReport::cancelledError()};
    IXAdditionalFolders::optimize(&folders);
    if (!project || project->isEmpty()) fail(text("Failed to create IXP file"), error.localizedDescription());
    writeWhileReporting(into.filePath(stem + QStringLiteral(" (for Windows).ixp")), *project,
                        text("Failed to write IXP file"), projectLabel);

    step(text("Copying files"));
    copyFolders(workspace, folders);

    step(text("Compress Pack & Go file"));
    compress(workspace);
    // Done: a late Cancel no longer undoes it.
    UTProgressReport::report(m_progress, text("Removing temporary file"), 1);
}

}  // namespace

bool IXPackAndGoConverter::savePackAndGoFile(IXDocumentNode& document, const QString& targetPath,
                                             IXLayoutContext* context, const UTProgress& progress, PLError* error)
{
    try {
        Export(document, targetPath, context, progress).run();
        return true;
    } catch (const Failure& failure) {
        PLSetError(error, failure.error);
        return false;
    }
}

void IXPackAndGoConverter::setZipProgram(const QString& path)
{
    zipProgramPath() = path;
}

QString IXPackAndGoConverter::zipProgram()
{
    return zipProgramPath().isEmpty() ? QStringLiteral("/usr/bin/zip") : zipProgramPath();
}
