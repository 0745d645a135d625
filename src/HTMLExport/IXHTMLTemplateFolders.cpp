/*
 * Unpacks the shipped page templates into the templates folder, and saves and deletes the user's
 * own templates there. Extraction fills a PLOutput work folder and commits it, so the presence of
 * the predefined folder is the sign that the work was done. Saving turns the name into a file name
 * with safeUserTemplateName, has userTemplateBase check where the three files would lie, and then
 * writes them. Deleting takes the name as given and relies on userTemplateBase alone to refuse a
 * bad one. The object holds just the two folder paths, so the state that counts is on disk.
 */
#include "HTMLExport/IXHTMLTemplateFolders.h"

#include "HTMLExport/IXHTMLTemplateOptions.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "Platform/System/PLOutput.h"
#include "Platform/System/PLResources.h"
#include "Utilities/UTZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

namespace {

const QString kErrorDomain = QStringLiteral("IXHTMLTemplateFolders");
// Used only to find old leftovers: the work folders made here are named by PLOutput.
const QString kPartialPrefix = QStringLiteral(".Predefined Templates.partial-");

PLError foldersError(const QString& reason)
{
    return PLError(kErrorDomain, 1, {{PLError::FailureReasonKey, reason}});
}

// Returns false so that a caller can report and return in one statement; a null error drops the
// reason.
bool fail(PLError* error, const QString& reason)
{
    if (error) *error = foldersError(reason);
    return false;
}

// An empty array stands for a null image and for a failed encoding alike, so callers need one
// check; half-written bytes are cleared.
QByteArray jpegData(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 90)) bytes.clear();
    return bytes;
}

QByteArray notFoundThumbnail()
{
    const QString path = PLResources::pathFor(QStringLiteral("notfound.png"), QStringLiteral("Images"));
    QImage image(path);
    if (!image.isNull()) {
        // JPEG has no transparency, so the picture is painted on white first. The painter is a
        // temporary and ends with its statement, before flat is encoded.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        const QByteArray bytes = jpegData(flat);
        if (!bytes.isEmpty()) return bytes;
    }
    // When the picture cannot be decoded or encoded, its file is handed over as it is; without a
    // readable file the result is empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The standard locations are looked up once, here, and kept for the life of the object.
IXHTMLTemplateFolders::IXHTMLTemplateFolders()
    : IXHTMLTemplateFolders(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/TGTemplates"),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/HTMLExportPreview"))
{
}

IXHTMLTemplateFolders::IXHTMLTemplateFolders(QString templatesFolder, QString previewFolder)
    : m_templatesFolder(std::move(templatesFolder))
    , m_previewFolder(std::move(previewFolder))
{
}

QString IXHTMLTemplateFolders::predefinedFolder() const
{
    return m_templatesFolder + QLatin1Char('/') + QLatin1String(PredefinedFolderName);
}

// Each suffix goes straight after the template's name, hence the "_tn.jpg" without a leading dot.
// saveUserTemplate spells out the same three, so a change here needs one there.
const QStringList& IXHTMLTemplateFolders::userTemplateSuffixes()
{
    static const QStringList suffixes {QStringLiteral(".tdf"), QStringLiteral(".opt"), QStringLiteral("_tn.jpg")};
    return suffixes;
}

QString IXHTMLTemplateFolders::shippedArchivePath()
{
    const QString shipped = PLResources::pathFor(QStringLiteral("TGTemplates.zip"), QStringLiteral("Html"));
    if (!shipped.isEmpty()) return shipped;
#ifdef IX_BUILD_HTML_DIR
    // A build that defines the folder falls back on the archive in its build tree when no resource
    // is found.
    const QString built = QStringLiteral(IX_BUILD_HTML_DIR "/TGTemplates.zip");
    if (QFileInfo(built).isFile()) return built;
#endif
    return QString();
}

IXHTMLTemplateFolders::Extraction IXHTMLTemplateFolders::extractPredefinedTemplates(const QString& archivePath,
                                                                                    PLError* error) const
{
    // The folder's presence is enough and its contents are not looked at, so deleting the folder
    // is the way to have the templates extracted again.
    if (QFileInfo(predefinedFolder()).isDir()) return Extraction::AlreadyThere;
    if (!QDir().mkpath(m_templatesFolder)) {
        fail(error, QStringLiteral("Cannot create the folder '%1'.").arg(m_templatesFolder));
        return Extraction::Failed;
    }
    // What an interrupted extraction left behind.
    QDir folder(m_templatesFolder);
    const QStringList leftovers {kPartialPrefix + QLatin1Char('*'),
                                 PLOutput::folderPrefix(predefinedFolder()) + QLatin1Char('*')};
    // This has to run before the new work folder is made, whose name would match the second
    // pattern. QDir::Hidden is needed because names with a leading dot are otherwise left out.
    for (const QString& left : folder.entryList(leftovers, QDir::Dirs | QDir::Hidden))
        QDir(folder.filePath(left)).removeRecursively();
    if (archivePath.isEmpty()) {
        fail(error, QStringLiteral("The archive of the predefined templates is missing."));
        return Extraction::Failed;
    }
    // The entries are read from their local headers; an archive cut short may still hold
    // whole ones, so it must end with its directory's end record.
    QFile file(archivePath);
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > UTZipArchive::MaximumUncompressedSize) {
        fail(error, QStringLiteral("The archive '%1' cannot be read.").arg(archivePath));
        return Extraction::Failed;
    }
    const QByteArray bytes = file.readAll();
    // The end record is 22 bytes, followed by a comment of at most 65535, so its signature must
    // start within the last 65557 bytes. A shorter file is searched whole.
    if (bytes.right(22 + 0xFFFF).lastIndexOf(QByteArrayLiteral("PK\x05\x06")) < 0) {
        fail(error, QStringLiteral("The archive '%1' is incomplete.").arg(archivePath));
        return Extraction::Failed;
    }
    PLError zipError;
    const std::optional<UTZipArchive> archive = UTZipArchive::fromData(bytes, &zipError);
    if (!archive || archive->items().empty()) {
        // An archive that opens but has no entries leaves zipError without a reason, so that case
        // gets its own.
        if (error) *error = archive ? foldersError(QStringLiteral("The archive holds no templates.")) : zipError;
        return Extraction::Failed;
    }
    // The entries go into the work folder and the predefined folder appears only at commit. A
    // failure before that leaves the check at the top free to try again next time.
    PLOutput partial(predefinedFolder(), PLOutput::Kind::Folder);
    if (!partial.isValid()) {
        fail(error, QStringLiteral("Cannot create a folder in '%1'.").arg(m_templatesFolder));
        return Extraction::Failed;
    }
    if (!archive->copyFilesToFolder(partial.workPath(), error)) return Extraction::Failed;
    if (!partial.commit()) {
        fail(error, QStringLiteral("Cannot move the templates into '%1'.").arg(predefinedFolder()));
        return Extraction::Failed;
    }
    return Extraction::Extracted;
}

// "/a/b:" is trimmed to "a/b" and becomes "a_b"; a ":" inside the name stays. Different names can
// end up the same: "a/b" and "a_b" give one template, and saving either replaces the other.
QString IXHTMLTemplateFolders::safeUserTemplateName(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto trimmed = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(':'); };
    while (start < end && trimmed(name[start])) ++start;
    while (end > start && trimmed(name[end - 1])) --end;
    QString safe;
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = name[i];
        safe += c == QLatin1Char('/') || c.category() == QChar::Other_Control ? QChar(u'_') : c;
    }
    qsizetype dots = 0;
    while (dots < safe.size() && safe[dots] == QLatin1Char('.')) ++dots;
    // Removed after the trimming, so "/.." first becomes ".." and then empty, which ends as
    // "unnamed".
    safe.remove(0, dots);
    // At most the characters, and few enough bytes that the longest suffix fits a file name.
    const auto fits
        = [](const QString& text) { return text.size() <= MaximumNameLength && text.toUtf8().size() <= 200; };
    // 100 Chinese characters of three bytes pass the length limit but take 300 bytes, so they are
    // cut to 66, or 198 bytes. When a chop splits a surrogate pair, the half left behind goes too.
    while (!fits(safe)) {
        safe.chop(1);
        if (!safe.isEmpty() && safe.back().isHighSurrogate()) safe.chop(1);
    }
    return safe.isEmpty() ? QStringLiteral("unnamed") : safe;
}

std::optional<QString> IXHTMLTemplateFolders::userTemplateBase(const QString& name, bool resolvingLinks) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString folder = QFileInfo(m_templatesFolder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, so a caller that means to write
    // must create it first.
    if (folder.isEmpty()) return std::nullopt;
    const QString base = folder + QLatin1Char('/') + name;
    for (const QString& suffix : userTemplateSuffixes()) {
        const QFileInfo file(base + suffix);
        if (QFileInfo(file.absolutePath()).canonicalFilePath() != folder) return std::nullopt;
        // A file that does not exist yet passes. A dangling link does not exist either but
        // resolves to an empty path and is refused, as is a link into a subfolder, because the
        // resolved file must lie directly in the folder.
        if (resolvingLinks && (file.isSymLink() || file.exists())) {
            const QString resolved = file.canonicalFilePath();
            if (resolved.isEmpty() || QFileInfo(resolved).absolutePath() != folder) return std::nullopt;
        }
    }
    return base;
}

bool IXHTMLTemplateFolders::saveUserTemplate(const QString& name, IXPageDefinitionGenerator& pageDef,
                                             const QVariantMap& customization, const QImage& thumbnail,
                                             PLError* error) const
{
    if (!QDir().mkpath(m_templatesFolder))
        return fail(error, QStringLiteral("Cannot create the folder '%1'.").arg(m_templatesFolder));
    const QString safeName = safeUserTemplateName(name);
    const std::optional<QString> base = userTemplateBase(safeName);
    if (!base)
        return fail(error,
                    QStringLiteral("The template \"%1\" would be saved outside the templates folder.").arg(safeName));
    QByteArray thumbnailData = jpegData(thumbnail);
    if (thumbnailData.isEmpty()) thumbnailData = notFoundThumbnail();
    // All three contents are made before the first write, so the old files are untouched until
    // then.
    const std::pair<QString, QByteArray> files[] = {
        {*base + QStringLiteral(".tdf"), pageDef.saveToXMLDocument().xmlData()},
        {*base + QStringLiteral(".opt"), IXHTMLTemplateOptions::optData(customization)},
        {*base + QStringLiteral("_tn.jpg"), thumbnailData},
    };
    // The loop ends at the first failure; files written before it stay.
    for (const auto& file : files) {
        PLError failure;
        if (!PLOutput::write(file.first, file.second, &failure))
            return fail(error, QStringLiteral("Cannot write '%1': %2").arg(file.first, PLOutput::systemText(failure)));
    }
    return true;
}

bool IXHTMLTemplateFolders::deleteUserTemplate(const QString& name, PLError* error) const
{
    // Links are removed as links: where they lead does not matter.
    const std::optional<QString> base = userTemplateBase(name, false);
    if (!base) return fail(error, QStringLiteral("\"%1\" is not a template of the templates folder.").arg(name));
    bool removed = true;
    for (const QString& suffix : userTemplateSuffixes()) {
        const QString path = *base + suffix;
        const QFileInfo file(path);
        // Asked before exists(), which follows links and would pass over a dangling one.
        if (file.isSymLink()) {
            removed = QFile::remove(path) && removed;
        } else if (file.exists()) {
            // The removal stands left of "&& removed", so the remaining files are still tried
            // after one fails. Files that are missing count as removed.
            removed = (QFile::moveToTrash(path) || QFile::remove(path)) && removed;
        }
    }
    return removed || fail(error, QStringLiteral("Cannot remove the template \"%1\".").arg(name));
}
