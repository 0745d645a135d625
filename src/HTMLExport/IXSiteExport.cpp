/*
 * Registers the HTML export and carries one run of it from template to finished folder. The
 * installed callback loads the template, builds the site and hands the IXSiteExport over as the
 * output's built folder; the caller then ends the run with swapIn or discard. Between those calls
 * m_writer stands for the unfinished site, and resetting it marks that there is nothing left to
 * swap or remove. Errors travel through the PLError argument, and a build that fails part-way
 * removes its own folder before returning.
 */
#include "HTMLExport/IXSiteExport.h"

#include "DocumentModel/IXAdditionalFolders.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOptionSet.h"
#include "HTMLExport/IXHTMLExport.h"
#include "HTMLExport/IXHTMLSiteWriter.h"
#include "HTMLExport/IXHTMLTemplateFolders.h"
#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "MapLayout/IXExporters.h"
#include "MapLayout/IXMapPreview.h"
#include "Platform/Core/PLWorkers.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLOutput.h"
#include "Utilities/UTFileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

namespace {

QString localized(const QString& text)
{
    return PLLocalizedStrings::string(text);
}

PLError siteError(const QString& reason, const QString& underlying = QString())
{
    QVariantMap info {{PLError::FailureReasonKey, reason}};
    if (!underlying.isEmpty()) info.insert(PLError::UnderlyingErrorKey, underlying);
    return PLError(QStringLiteral("Ideaflux"), 1, info);
}

// Splitting at "/" turns a leading, trailing or doubled slash into an empty part, so "a/" and
// "a//b" are refused like "a/../b", while "img/icons" passes. A null character is refused because
// file system calls end a path there.
bool isPlainRelative(const QString& key)
{
    if (key.isEmpty() || QDir::isAbsolutePath(key) || key.contains(QLatin1Char('\0'))) return false;
    for (const QString& part : key.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

// A missing record or entry converts to 0 and counts as not selected.
bool isSelected(const QVariantMap& record)
{
    return record.value(QStringLiteral("selected")).toInt() != 0;
}

// The user's template of the name, when its template file lies inside the templates folder.
std::optional<IXHTMLTemplateLibrary::Record> userTemplate(const QString& name)
{
    const std::optional<QString> base = IXHTMLTemplateFolders().userTemplateBase(name);
    if (!base || !QFileInfo(*base + QStringLiteral(".tdf")).isFile()) return std::nullopt;
    return IXHTMLTemplateLibrary::Record {name, name, QString::fromLatin1(IXHTMLTemplateLibrary::UserTemplatesCategory),
                                          QFileInfo(*base).absolutePath()};
}

}  // namespace

// Just the last extension goes: "/x/my.site.html" gives "/x/my.site". A path without one, or a
// name that is nothing but an extension such as "/x/.html", is kept whole, so the folder does not
// end up without a name.
QString IXSiteExport::folderForPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty() || info.completeBaseName().isEmpty()) return info.absoluteFilePath();
    return QDir(info.absolutePath()).filePath(info.completeBaseName());
}

QStringList IXSiteExport::refusedFolderKeys(const QVariantMap& folders)
{
    QStringList refused;
    // Unselected folders are passed over because copyFolders does not use their keys either.
    for (const QString& key : folders.value(IXAdditionalFolders::FoldersKey).toStringList())
        if (isSelected(folders.value(key).toMap()) && !isPlainRelative(key)) refused += key;
    return refused;
}

std::optional<IXHTMLTemplateLibrary::Loaded> IXSiteExport::storedTemplate(IXDocumentNode& document,
                                                                          const QVariantMap& options, PLError* error)
{
    const QString name = IXOptionSet(options).value(TemplateFilePathKey);
    // By name as the pane chooses: a predefined template first, then one of the user's.
    std::optional<IXHTMLTemplateLibrary::Record> record;
    if (!name.isEmpty()) {
        for (const IXHTMLTemplateLibrary::Record& predefined : IXHTMLTemplateLibrary::predefinedTemplates())
            if (predefined.name == name) {
                record = predefined;
                break;
            }
    }
    if (!record && !name.isEmpty()) record = userTemplate(name);
    // Reached with an empty name, for which "1" is looked up, or with a name found in neither
    // place; find gets the error to fill in.
    if (!record) record = IXHTMLTemplateLibrary::find(name.isEmpty() ? QStringLiteral("1") : name, error);
    if (!record) return std::nullopt;
    auto loaded = IXHTMLTemplateLibrary::load(*record, error);
    if (!loaded) return std::nullopt;
    const QVariantMap& customized = document.packageParts().optionsForName(CustomizeOptionSet);
    if (!customized.isEmpty()) {
        IXHTMLTemplateOptions templateOptions(loaded->generator);
        templateOptions.setCustomizedOptions(customized);
    }
    return loaded;
}

void IXSiteExport::installExporter()
{
    IXExporter site;
    site.panelType = IXExporter::HTML;
    site.name = QStringLiteral("HTML");
    site.extensions = {QStringLiteral("html")};
    site.writesFolder = true;
    site.optionSet.name = OptionSet;
    site.write = [](const IXExporter::Request& request, IXExportOutput* output, PLError* error) {
        const auto pageTemplate = storedTemplate(*request.document, request.options, error);
        if (!pageTemplate) return false;
        // Ownership passes to the output after a successful build. On failure the object dies
        // here, its build having already discarded the folder.
        auto built = std::make_unique<IXSiteExport>(folderForPath(request.path));
        // The site map in the layout the pictures show.
        const auto shown = request.mapPicture ? request.mapPicture->layoutNode() : nullptr;
        if (!built->build(shown, request.root, *pageTemplate, request.document->additionalFolders().info(),
                          request.progress, error))
            return false;
        output->builtFolder = std::move(built);
        return true;
    };
    IXExporters::install(std::move(site));
}

IXSiteExport::IXSiteExport(QString folder)
    : m_folder(std::move(folder))
{
}

// Defined here because the header merely declares IXHTMLSiteWriter, and unique_ptr needs the
// complete type to delete it.
IXSiteExport::~IXSiteExport() = default;

QString IXSiteExport::indexPath() const
{
    return QDir(m_folder).filePath(IndexFileName);
}

bool IXSiteExport::build(const std::shared_ptr<IXLayoutNode>& shownLayout, const std::shared_ptr<IXBranchNode>& branch,
                         const IXHTMLTemplateLibrary::Loaded& pageTemplate, const QVariantMap& folders,
                         const UTProgress& progress, PLError* error)
{
    const QStringList refused = refusedFolderKeys(folders);
    if (!refused.isEmpty()) {
        PLSetError(error,
                   siteError(localized(QStringLiteral("These additional folders cannot be copied into the site: %1"))
                                 .arg(refused.join(QStringLiteral(", ")))));
        return false;
    }
    m_writer = std::make_unique<IXHTMLSiteWriter>(m_folder);
    if (!m_writer->isValid()) {
        PLSetError(error,
                   siteError(localized(QStringLiteral("Could not create resulting folder")), m_writer->errorString()));
        return false;
    }
    // This has to follow the writer's creation: canonicalFilePath is empty for a path that does
    // not exist. For the same reason the site's own folder is listed only if it is there, as an
    // empty entry would match other paths that cannot be resolved.
    m_skipped = {QFileInfo(m_writer->folder()).canonicalFilePath()};
    if (QFileInfo(m_folder).isDir()) m_skipped += QFileInfo(m_folder).canonicalFilePath();
    IXHTMLExport site;
    site.setPageGenerator(pageTemplate.generator);
    // The pages are written first and the folders copied only if that succeeds. A failure or
    // cancel in either step ends in the same discard.
    const bool built = site.exportToHTML(shownLayout, branch, *m_writer, false, progress, error)
        && copyFolders(folders, progress, error);
    if (!built) discard(progress);
    return built;
}

void IXSiteExport::discard(const UTProgress& progress)
{
    if (!m_writer || !m_writer->isValid()) return;
    // The path is taken from the writer before the reset; a second discard then finds no writer
    // and returns.
    removeFolder(m_writer->keep(), progress);
    m_writer.reset();
}

// The worker holds root by reference, so this method must not return before the worker is done;
// waitAsking and get see to that. The error_code form of remove_all reports failure without
// throwing, and success is judged at the end by whether the path still exists.
bool IXSiteExport::removeFolder(const QString& path, const UTProgress& progress)
{
    namespace fs = std::filesystem;
    const fs::path root(QFile::encodeName(path).toStdString());
    // A worker removes (links as links); meanwhile the window repaints between reports, however
    // long one file takes on a busy disk. The worker touches the files only.
    std::future<void> removed = PLWorkers::async([&root] {
        std::error_code error;
        fs::remove_all(root, error);
    });
    const QString label = localized(QStringLiteral("Removing the old site"));
    const auto report = [&progress, &label] { UTProgressReport::report(progress, label, 1); };
    report();
    PLWorkers::waitAsking(removed, std::chrono::milliseconds(RemovalReportMilliseconds), report);
    removed.get();
    std::error_code error;
    // symlink_status looks at a link itself, so a link left behind counts as present even when its
    // target is missing.
    return !fs::exists(fs::symlink_status(root, error));
}

bool IXSiteExport::copyFolders(const QVariantMap& folders, const UTProgress& progress, PLError* error)
{
    const QDir site(m_writer->folder());
    for (const QString& key : folders.value(IXAdditionalFolders::FoldersKey).toStringList()) {
        const QVariantMap record = folders.value(key).toMap();
        if (!isSelected(record)) continue;
        const QString source = record.value(QStringLiteral("path")).toString();
        if (!UTProgressReport::report(progress, localized(QStringLiteral("Copying ")) + source, 1)) {
            PLSetError(error, UTProgressReport::cancelledError());
            return false;
        }
        const QString destination = site.filePath(key);
        // copyTree creates just the folders below the destination, so the destination must exist
        // first, including the upper levels of a key such as "a/b".
        if (!UTFileOperations::createPathComponentsForPath(destination)) {
            PLSetError(error, siteError(localized(QStringLiteral("Failed to create directory %1")).arg(key)));
            return false;
        }
        QString problem;
        bool cancelled = false;
        if (!copyTree(source, destination, progress, &problem, &cancelled)) {
            PLSetError(error,
                       cancelled
                           ? UTProgressReport::cancelledError()
                           : siteError(localized(QStringLiteral("Failed to copy files from directory %1")).arg(source),
                                       problem));
            return false;
        }
    }
    return true;
}

bool IXSiteExport::copyTree(const QString& source, const QString& destination, const UTProgress& progress,
                            QString* problem, bool* cancelled) const
{
    const QFileInfo root(source);
    // isDir follows links, so a source that is itself a link to a folder has its contents copied,
    // unlike links found inside it.
    if (source.isEmpty() || !root.isDir()) {
        *problem = localized(QStringLiteral("%1 is not a folder")).arg(source);
        return false;
    }
    // The site itself as the folder to copy: nothing inside it is taken.
    if (m_skipped.contains(root.canonicalFilePath())) return true;
    // Folders still to copy, each with its copy's path: no recursion however deep the tree.
    std::vector<std::pair<QString, QString>> pending {{root.absoluteFilePath(), destination}};
    // The order of folders does not matter, since each one's copy is made before it is queued.
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        const QFileInfoList entries = QDir(from).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            // Cancel is answered between files, however many a folder holds.
            if (!UTProgressReport::report(progress, QString(), 1)) {
                *cancelled = true;
                return false;
            }
            const QString target = QDir(to).filePath(entry.fileName());
            // Links are tested first because isDir and isFile answer for the target, and a link to
            // a folder higher up would be walked without end. symLinkTarget gives an absolute
            // path, so the copy of a relative link points to the original target.
            if (entry.isSymLink()) {
                if (!QFile::link(entry.symLinkTarget(), target)) {
                    *problem = localized(QStringLiteral("%1 could not be copied")).arg(entry.filePath());
                    return false;
                }
            } else if (entry.isDir()) {
                if (m_skipped.contains(entry.canonicalFilePath())) continue;
                // mkdir fails on a folder that already exists, so a clash with one already in the
                // site ends the copy instead of merging the two.
                if (!QDir().mkdir(target)) {
                    *problem = localized(QStringLiteral("%1 could not be made")).arg(target);
                    return false;
                }
                pending.emplace_back(entry.absoluteFilePath(), target);
            } else if (entry.isFile()) {
                // QFile::copy does not overwrite: a file named like one already there, such as a
                // site page, ends the copy with an error. Entries that are neither link, folder
                // nor file are left out silently.
                QFile file(entry.absoluteFilePath());
                if (!file.copy(target)) {
                    *problem = QStringLiteral("%1: %2").arg(entry.filePath(), file.errorString());
                    return false;
                }
            }
        }
    }
    return true;
}

bool IXSiteExport::swapIn(const UTProgress& progress, QString* failure)
{
    if (!m_writer || !m_writer->isValid()) {
        *failure = m_writer ? m_writer->errorString() : QString();
        return false;
    }
    // From here the built folder is handled by path alone, and a later discard does nothing; the
    // failure branch below therefore removes it itself.
    const QString built = m_writer->keep();
    m_writer.reset();
    // The old folder, set aside until the new one is in place, goes in steps like a failed build.
    PLError error;
    if (PLOutput::swapIn(built, m_folder, &error, [&progress](const QString& aside) { removeFolder(aside, progress); }))
        return true;
    removeFolder(built, progress);
    // What failed, with the file system's words beneath.
    *failure = error.failureReason() + QStringLiteral("\n\n") + PLOutput::systemText(error);
    return false;
}
