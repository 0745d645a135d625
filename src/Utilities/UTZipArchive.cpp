#include "Utilities/UTZipArchive.h"

#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLWorkerThread.h"
#include "Utilities/UTErrors.h"
#include "Utilities/UTZipArchiveWriter.h"
#include "Utilities/UTZipEntryScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <regex.h>

#include <algorithm>
#include <array>
#include <new>
#include <system_error>

namespace {

using F = UTZipFormat;

// Entries that the archive adds: version 2.0, deflated, DOS time and date 0.
constexpr SZipFileHeader sFileHeaderTemplate = [] {
    SZipFileHeader header;
    header.VersionToExtract = 20;
    header.CompressionMethod = SZipFileHeader::MethodDeflated;
    return header;
}();

QString foldedKey(const QString& name)
{
    // Names are nearly always ASCII, where folding lowers A-Z and nothing else; Qt's full
    // folding is kept for the others.
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) return name.toCaseFolded();
        if (firstUpper < 0 && c >= u'A' && c <= u'Z') firstUpper = i;
    }
    if (firstUpper < 0) return name;
    QString folded = name;
    QChar* chars = folded.data();
    for (qsizetype i = firstUpper; i < folded.size(); ++i) {
        if (chars[i] >= u'A' && chars[i] <= u'Z') chars[i] = QChar(chars[i].unicode() + (u'a' - u'A'));
    }
    return folded;
}

bool isAsciiText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

char16_t foldedAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The index hash of foldedKey(name), made without making the key for an ASCII name.
size_t foldedHash(QStringView name)
{
    QVarLengthArray<char16_t, 256> folded(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) return UTNameIndex::hashOf(foldedKey(name.toString()));
        folded[i] = foldedAscii(c);
    }
    return UTNameIndex::hashOf(QStringView(folded.constData(), folded.size()));
}

// foldedKey(a) == foldedKey(b), the keys made only for names that are not ASCII.
bool foldedEqual(QStringView a, QStringView b)
{
    if (!isAsciiText(a) || !isAsciiText(b)) return foldedKey(a.toString()) == foldedKey(b.toString());
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldedAscii(a[i].unicode()) != foldedAscii(b[i].unicode())) return false;
    return true;
}

// The last path component as paths are read everywhere here: trailing "/" ignored. A view
// into path: most callers only look at it.
QStringView lastPathComponentView(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/')) --end;
    if (end == 1 && path.at(0) == QLatin1Char('/')) return QStringView(path).left(1);
    if (end == 0) return QStringView();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return QStringView(path).mid(slash + 1, end - slash - 1);
}

QStringView pathExtension(const QString& path)
{
    const QStringView last = lastPathComponentView(path);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : last.mid(dot + 1);
}

// A name that stays inside a folder it is written into.
bool isContainedName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0))) return false;
    const QStringList components = name.split(QLatin1Char('/'));
    return !components.contains(QStringLiteral(".."));
}

// Creates the folders of a relative path below root one by one, refusing to pass through a
// symbolic link or a file.
bool makeFolders(const QString& root, const QString& relative)
{
    QString path = root;
    for (const QString& component : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + component;
        const QFileInfo info(path);
        if (info.isSymLink()) return false;
        if (info.exists()) {
            if (!info.isDir()) return false;
            continue;
        }
        if (!QDir().mkdir(path)) return false;
    }
    return true;
}

} // namespace

UTZipArchive::UTZipArchive() = default;

std::optional<UTZipArchive> UTZipArchive::fromFilePath(const QString& path, PLError* error)
{
    UTZipArchive archive;
    archive.m_path = path;
    archive.m_compressionLevel = -1;
    // Read plainly rather than mapped: a file truncated by another process while mapped would
    // fault the whole application.
    QFile file(path);
    try {
        if (file.open(QIODevice::ReadOnly)) archive.m_zipData = file.readAll();
    } catch (const std::bad_alloc&) {
        archive.m_zipData.clear(); // a file too large for memory cannot be loaded either
    }
    if (archive.m_zipData.isEmpty()) {
        PLLog::write(QStringLiteral("ZipFile '%1'. Cannot load file.").arg(path));
        return std::nullopt;
    }
    if (!archive.loadItems(error)) return std::nullopt;
    return archive;
}

std::optional<UTZipArchive> UTZipArchive::fromData(const QByteArray& data, PLError* error)
{
    if (data.isEmpty()) {
        PLLog::write(QStringLiteral("ZipFile: Cannot load data."));
        return std::nullopt;
    }
    UTZipArchive archive;
    // Items share the buffer, so bytes the caller does not own are copied once.
    QByteArray owned = data;
    archive.m_zipData = owned.data_ptr().d_ptr() ? owned : QByteArray(data.constData(), data.size());
    if (!archive.loadItems(error)) return std::nullopt;
    return archive;
}

bool UTZipArchive::loadItems(PLError* error)
{
    // Listed first, then indexed with the indexes sized once: grown entry by entry they were
    // rehashed over and over for a package of many parts. The list too is sized once, as the
    // directory counts the entries (grown, a list of 400,000 entries was moved to new room 19 times).
    m_items.reserve(UTZipEntryScanner::countedEntries(m_zipData));
    if (!UTZipEntryScanner::scan(m_zipData, [this](UTZipArchiveItem item) { m_items.push_back(std::move(item)); }, error))
        return false;
    m_pathIndex.reserve(m_items.size());
    // The two indexes are apart: a large archive fills them on two threads (each insert
    // waits on memory, and a package of 200,000 parts took a third of a second for each).
    // Each thread makes the room of its own index: the first touches of a large index's
    // pages wait on the system.
    // Set by the thread once it is done. One that could not finish (out of memory) leaves its
    // index to this thread, where a failure reaches the caller instead of ending the process.
    bool namesIndexed = false;
    // No thread: both on this one. Joined however this frame is left, since it uses it.
    PLWorkerThread names;
    if (m_items.size() >= IndexedOnTwoThreadsFrom)
        names = PLWorkerThread::start(
            [this, &namesIndexed] {
                try {
                    m_nameIndex.reserve(m_items.size());
                    for (size_t i = 0; i < m_items.size(); ++i) indexName(i);
                    namesIndexed = true;
                } catch (...) {
                }
            },
            PLWorkerThread::Fallback::Skip);
    for (size_t i = 0; i < m_items.size(); ++i) indexPath(i);
    names.join();
    // A name entered twice keeps its first item, so a partly filled index is finished as is.
    if (!namesIndexed) {
        m_nameIndex.reserve(m_items.size());
        for (size_t i = 0; i < m_items.size(); ++i) indexName(i);
    }
    // Bytes have no name to log; whoever reads them says what the empty archive means.
    if (m_items.empty() && !m_path.isEmpty())
        PLLog::write(QStringLiteral("Zip file '%1'. No objects found.").arg(m_path));
    return true;
}

void UTZipArchive::appendItem(UTZipArchiveItem item)
{
    m_items.push_back(std::move(item));
    indexItem(m_items.size() - 1);
}

void UTZipArchive::indexItem(size_t index)
{
    indexPath(index);
    indexName(index);
}

void UTZipArchive::indexPath(size_t index)
{
    // The first entry of a name is the one found.
    const QString& path = m_items[index].name();
    m_pathIndex.insertFirst(foldedHash(path), index,
                            [this, &path](UTNameIndex::Item other) { return foldedEqual(m_items[other].name(), path); });
}

void UTZipArchive::indexName(size_t index)
{
    // A file name never names a folder: bytes stored under the name of a folder entry would
    // be read back as the folder's listing, so folders stay out of the look-up by name.
    const UTZipArchiveItem& item = m_items[index];
    if (item.isDirectory()) return;
    const QStringView name = lastPathComponentView(item.name());
    m_nameIndex.insertFirst(foldedHash(name), index, [this, name](UTNameIndex::Item other) {
        return foldedEqual(lastPathComponentView(m_items[other].name()), name);
    });
}

std::optional<size_t> UTZipArchive::itemWithPath(QStringView path) const
{
    return m_pathIndex.find(foldedHash(path),
                            [this, path](UTNameIndex::Item item) { return foldedEqual(m_items[item].name(), path); });
}

std::optional<size_t> UTZipArchive::itemWithName(QStringView name) const
{
    return m_nameIndex.find(foldedHash(name), [this, name](UTNameIndex::Item item) {
        return foldedEqual(lastPathComponentView(m_items[item].name()), name);
    });
}

std::optional<QByteArray> UTZipArchive::dataByPath(QStringView path, PLError* error) const
{
    const std::optional<size_t> found = itemWithPath(path);
    if (!found) return std::nullopt;
    return decompress(m_items[*found], error);
}

std::optional<QByteArray> UTZipArchive::dataByName(const QString& name, PLError* error) const
{
    const std::optional<size_t> found = itemWithName(name);
    if (!found) return std::nullopt;
    return decompress(m_items[*found], error);
}

std::optional<QByteArray> UTZipArchive::dataByName(const QString& name, PLError* error, const InflateProgress& progress) const
{
    const std::optional<size_t> found = itemWithName(name);
    if (!found) return std::nullopt;
    return decompress(m_items[*found], error, progress);
}

std::optional<QString> UTZipArchive::firstFileMatch(const QString& pattern, PLError* error) const
{
    regex_t regex;
    const int compiled = regcomp(&regex, pattern.toUtf8().constData(), REG_EXTENDED | REG_NOSUB);
    if (compiled != 0) {
        F::fail(error, QStringLiteral("regex error %1").arg(compiled));
        return std::nullopt;
    }
    std::optional<QString> match;
    for (const UTZipArchiveItem& item : m_items) {
        const int result = regexec(&regex, item.encodedName().constData(), 0, nullptr, 0);
        if (result == 0) {
            match = item.name();
            break;
        }
        if (result != REG_NOMATCH) {
            F::fail(error, QStringLiteral("regex error %1").arg(result));
            break;
        }
    }
    regfree(&regex);
    return match;
}

QStringList UTZipArchive::filePathsByFileExtension(const QString& extension) const
{
    QStringList paths;
    for (const UTZipArchiveItem& item : m_items) {
        if (pathExtension(item.name()).compare(extension, Qt::CaseInsensitive) == 0) paths << item.name();
    }
    return paths;
}

std::vector<QStringList> UTZipArchive::filePathsByFileExtensions(const QStringList& extensions) const
{
    // Extensions equal but for case share one list, found through an index of the first
    // extension of each.
    UTNameIndex groups;
    QStringList groupNames;
    std::vector<size_t> groupOf;
    groupOf.reserve(size_t(extensions.size()));
    const auto inGroup = [&groupNames](QStringView extension) {
        return [&groupNames, extension](UTNameIndex::Item group) {
            return foldedEqual(groupNames[qsizetype(group)], extension);
        };
    };
    for (const QString& extension : extensions) {
        const std::optional<UTNameIndex::Item> same
            = groups.insertFirst(foldedHash(extension), size_t(groupNames.size()), inGroup(extension));
        groupOf.push_back(same ? size_t(*same) : size_t(groupNames.size()));
        if (!same) groupNames.append(extension);
    }
    std::vector<QStringList> lists(size_t(groupNames.size()));
    for (const UTZipArchiveItem& item : m_items) {
        const QStringView extension = pathExtension(item.name());
        if (const std::optional<UTNameIndex::Item> group = groups.find(foldedHash(extension), inGroup(extension)))
            lists[*group] << item.name();
    }
    std::vector<QStringList> paths;
    paths.reserve(groupOf.size());
    for (const size_t group : groupOf) paths.push_back(lists[group]);
    return paths;
}

std::optional<QByteArray> UTZipArchive::decompress(const UTZipArchiveItem& item, PLError* error,
                                                   const InflateProgress& progress) const
{
    if (item.isDirectory()) return directoryData(item, error);
    return UTZipCodec::inflated(item, error, progress);
}

// Any serialization of a folder's files will do for callers; a zip archive of the entries
// below it (names relative to the folder) is flat, cheap to build from the stored bytes and
// needs no recursion however deep the folders go.
std::optional<QByteArray> UTZipArchive::directoryData(const UTZipArchiveItem& directory, PLError* error) const
{
    const QString& prefix = directory.name();
    UTZipArchive folder;
    for (const UTZipArchiveItem& item : m_items) {
        if (item.name().size() <= prefix.size() || !item.name().startsWith(prefix)) continue;
        folder.appendItem(UTZipArchiveItem(item.name().mid(prefix.size()), *item.fileHeader(), item.data()));
    }
    QByteArray data = folder.getZipData(error);
    if (data.isEmpty()) return std::nullopt;
    return data;
}

bool UTZipArchive::setDataForFilePath(const QByteArray& data, const QString& path, PLError* error)
{
    std::optional<UTZipCodec::Deflated> bytes = UTZipCodec::deflated(data, path, error);
    if (!bytes) return false;
    storeForFilePath(path, std::move(*bytes));
    return true;
}

bool UTZipArchive::setDataForFileName(const QByteArray& data, const QString& name, PLError* error)
{
    std::optional<UTZipCodec::Deflated> bytes = UTZipCodec::deflated(data, name, error);
    if (!bytes) return false;
    if (const std::optional<size_t> found = itemWithName(name)) {
        store(std::move(*bytes), m_items[*found]);
        return true;
    }
    return addItemForFilePath(name, std::move(*bytes));
}

bool UTZipArchive::setDataForFilePaths(UTZipDeflateBatch::Entries entries, PLError* error, const UTProgress& progress)
{
    // Deflating 0.9 of the progress, storing the rest.
    std::optional<std::vector<UTZipCodec::Deflated>> deflated
        = UTZipDeflateBatch::deflated(entries, error, UTProgressReport::part(progress, 0, 0.9));
    if (!deflated) return false;
    DeflatedEntries stored;
    stored.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        stored.emplace_back(std::move(entries[i].first), std::move((*deflated)[i]));
    entries.clear();
    deflated.reset();
    return setDeflatedDataForFilePaths(std::move(stored), error, UTProgressReport::part(progress, 0.9, 1));
}

bool UTZipArchive::setDeflatedDataForFilePaths(DeflatedEntries entries, PLError* error, const UTProgress& progress)
{
    // Stored one by one with reports; a stop puts back the entries replaced and drops those
    // added, with their index keys, so that the archive is as it was.
    const size_t itemCount = m_items.size();
    std::vector<std::pair<size_t, UTZipArchiveItem>> replaced;
    const auto undone = [&] {
        for (size_t i = itemCount; i < m_items.size(); ++i) {
            m_pathIndex.remove(foldedHash(m_items[i].name()), i);
            m_nameIndex.remove(foldedHash(lastPathComponentView(m_items[i].name())), i);
        }
        m_items.erase(m_items.begin() + qsizetype(itemCount), m_items.end());
        // An entry the batch added and then replaced went with the erase above.
        for (auto at = replaced.rbegin(); at != replaced.rend(); ++at)
            if (at->first < itemCount) m_items[at->first] = std::move(at->second);
        UTZipFormat::fail(error, QStringLiteral("Storing the zip entries was stopped."));
        return false;
    };
    // Room for every entry as a new one: grown step by step, the indexes were rehashed time
    // and again in a batch of 400,000 entries.
    if (const size_t wanted = m_items.size() + entries.size(); wanted > m_items.capacity())
        m_items.reserve(std::max(wanted, m_items.capacity() * 2));
    m_pathIndex.reserve(m_pathIndex.size() + entries.size());
    m_nameIndex.reserve(m_nameIndex.size() + entries.size());
    // Folders of the last entries this batch added: their parent folders have entries now,
    // and a batch's entries take turns among a few folders (slides, their notes, the
    // relationships of each). An entry in one of them is stored without its folders being
    // looked up again, and its path is hashed once (a case-folded hash walks the whole path).
    std::array<QStringView, 4> knownFolders;
    size_t nextKnown = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (progress && i % F::EntriesPerReport == F::EntriesPerReport - 1
            && !progress(QString(), double(i) / double(entries.size())))
            return undone();
        const QString& path = entries[i].first;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QStringView folder = QStringView(path).left(slash + 1);
        const bool fileInFolder = slash > 0 && slash < path.size() - 1;
        if (!fileInFolder || std::find(knownFolders.cbegin(), knownFolders.cend(), folder) == knownFolders.cend()) {
            const size_t count = m_items.size();
            storeForFilePath(path, std::move(entries[i].second), &replaced);
            // An entry replaced says nothing of its folders (an archive read may have none).
            if (fileInFolder && m_items.size() > count) {
                knownFolders[nextKnown] = folder;
                nextKnown = (nextKnown + 1) % knownFolders.size();
            }
            continue;
        }
        const size_t hash = foldedHash(path);
        const auto samePath = [this, &path](UTNameIndex::Item item) { return foldedEqual(m_items[item].name(), path); };
        if (const std::optional<size_t> found = m_pathIndex.find(hash, samePath)) {
            replaced.emplace_back(*found, m_items[*found]);
            store(std::move(entries[i].second), m_items[*found]);
            continue;
        }
        UTZipArchiveItem item(path, sFileHeaderTemplate);
        store(std::move(entries[i].second), item);
        m_items.push_back(std::move(item));
        m_pathIndex.insertFirst(hash, m_items.size() - 1, samePath);
        indexName(m_items.size() - 1);
    }
    if (!UTProgressReport::report(progress, QString(), 1.0)) return undone();
    return true;
}

void UTZipArchive::storeForFilePath(const QString& path, UTZipCodec::Deflated deflated,
                                   std::vector<std::pair<size_t, UTZipArchiveItem>>* replaced)
{
    if (const std::optional<size_t> found = itemWithPath(path)) {
        if (replaced) replaced->emplace_back(*found, m_items[*found]);
        store(std::move(deflated), m_items[*found]);
        return;
    }
    addItemForFilePath(path, std::move(deflated));
}

bool UTZipArchive::addItemForFilePath(const QString& path, UTZipCodec::Deflated deflated)
{
    UTZipArchiveItem item(path, sFileHeaderTemplate);
    store(std::move(deflated), item);

    // Each parent folder, from the outside in, gets an entry of its own unless it has one.
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/')) --end;
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0 && slash < end;
         slash = path.indexOf(QLatin1Char('/'), slash + 1)) {
        if (slash == 0 || path.at(slash - 1) == QLatin1Char('/')) continue;
        if (!itemWithPath(QStringView(path).left(slash + 1))) appendItem(UTZipArchiveItem(path.left(slash + 1)));
    }
    appendItem(std::move(item));
    return true;
}

void UTZipArchive::store(UTZipCodec::Deflated deflated, UTZipArchiveItem& item) const
{
    SZipFileHeader& header = *item.fileHeader();
    header.DataDescriptor.CompressedSize = uint32_t(deflated.bytes.size());
    header.DataDescriptor.UncompressedSize = deflated.size;
    header.DataDescriptor.CRC32 = deflated.crc;
    header.CompressionMethod = SZipFileHeader::MethodDeflated;
    item.setData(std::move(deflated.bytes));
    if (m_entryDate.isValid()) item.setModificationDate(m_entryDate);
}

QByteArray UTZipArchive::getZipData(PLError* error, const UTProgress& progress)
{
    return UTZipArchiveWriter::archiveData(m_items, m_entryDate, error, progress);
}

bool UTZipArchive::writeZipData(QIODevice& device, PLError* error, const UTProgress& progress)
{
    return UTZipArchiveWriter::writeArchive(m_items, m_entryDate, device, error, progress);
}

bool UTZipArchive::copyFilesToFolder(const QString& folder, PLError* error) const
{
    bool allWritten = true;
    const auto failed = [&](const QString& reason) {
        if (allWritten) PLSetError(error, UTErrors::errorWithFailureReason(reason));
        allWritten = false;
    };
    if (!QDir().mkpath(folder)) {
        failed(QStringLiteral("Cannot create the folder '%1'.").arg(folder));
        return false;
    }
    for (const UTZipArchiveItem& item : m_items) {
        const QString& name = item.name();
        if (!isContainedName(name)) {
            failed(QStringLiteral("Zip entry '%1' would be written outside the folder.").arg(name));
            continue;
        }
        if (item.isDirectory()) {
            if (!makeFolders(folder, name)) failed(QStringLiteral("Cannot create the folder '%1'.").arg(name));
            continue;
        }
        const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !makeFolders(folder, name.left(slash))) {
            failed(QStringLiteral("Cannot create the folder '%1'.").arg(name.left(slash)));
            continue;
        }
        PLError decompressError;
        const std::optional<QByteArray> data = decompress(item, &decompressError);
        if (!data) {
            if (allWritten) PLSetError(error, decompressError);
            allWritten = false;
            continue;
        }
        const QString target = folder + QLatin1Char('/') + name;
        const QFileInfo info(target);
        QFile file(target);
        if (info.isSymLink() || info.isDir() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(*data) != data->size()) {
            failed(QStringLiteral("Cannot write '%1'.").arg(target));
        }
    }
    return allWritten;
}

void UTZipArchive::setCompressionLevel(int level)
{
    m_compressionLevel = std::clamp(level, -1, 9);
}
