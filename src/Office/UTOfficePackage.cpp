#include "Office/UTOfficePackage.h"

#include "Office/UTOfficeCompoundFile.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePasswordProtection.h"
#include "Office/UTOfficeXMLText.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLWorkers.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipEntryScanner.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <regex.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <vector>

using namespace UTOfficeConstants;

namespace {
const QString ContentTypesPartName = QLatin1Char('/') + PackageContentTypesFilePath;
// Overrides added in one call from this many on are written as text (registerContentTypes).
constexpr size_t AppendedAsTextFrom = 1024;

// Bytes in which no zip entry was found hold no package.
PLError notAPackage()
{
    return PLError(QStringLiteral("Ideaflux"), 1,
                   {{PLError::FailureReasonKey, QStringLiteral("the file holds no zip entries")}});
}

// A document protected by a password is no zip archive but a compound file holding the package
// encrypted: without the password nothing of it can be read, which is what the user needs to hear.
bool passwordProtected(const QByteArray& data, PLError* error)
{
    if (!UTOfficeCompoundFile::isEncryptedPackage(data)) return false;
    PLSetError(
        error,
        PLError(QStringLiteral("Ideaflux"), 1, {{PLError::FailureReasonKey, UTOfficePasswordProtection::reason()}}));
    return true;
}

// Parts of a package cut short are missing: read as it is, it would seem to hold no document,
// or less than it does. Bytes that are no zip archive at all are told apart by the archive.
bool cutShort(const QByteArray& data, PLError* error)
{
    if (!data.startsWith("PK\x03\x04") || UTZipEntryScanner::hasEndRecord(data)) return false;
    PLSetError(error,
               PLError(QStringLiteral("Ideaflux"), 1,
                       {{PLError::FailureReasonKey,
                         QStringLiteral("The file is damaged or incomplete: it ends before the end of its zip "
                                        "archive, so parts of it are missing.")}}));
    return true;
}

// The relationships text of each part, deflated, made on the threads there are when there are
// many parts while the calling thread does its own work (beside, false to stop); nothing once
// that or progress (asked on the calling thread as it takes texts after it) said stop. A text
// that cannot be deflated is left plain. A thread's failure to allocate is thrown again on the
// calling thread.
struct RelationshipsText {
    QByteArray text;
    std::optional<UTZipCodec::Deflated> deflated;
};
std::optional<std::vector<RelationshipsText>> relationshipsTexts(const std::vector<UTOfficePackagePart*>& parts,
                                                                 const UTProgress& progress,
                                                                 const std::function<bool()>& beside)
{
    constexpr size_t PartsPerThread = 4096;
    constexpr size_t ProgressEvery = 1024;
    std::vector<RelationshipsText> texts(parts.size());
    std::atomic<bool> stop {false};
    std::atomic<bool> failed {false};
    // Progress (which may throw) is asked on the calling thread only.
    const auto item = [&](size_t i, bool onCallingThread) {
        try {
            QByteArray text = parts[i]->relationshipsXmlData();
            texts[i].deflated = UTZipCodec::deflated(text, QString(), nullptr);
            if (!texts[i].deflated) texts[i].text = std::move(text);
        } catch (const std::bad_alloc&) {
            failed = true;
            stop = true;
        }
        if (onCallingThread && i % ProgressEvery == ProgressEvery - 1
            && !progress(QString(), double(i) / double(parts.size())))
            stop = true;
    };
    PLWorkers::runBeside(parts.size(), PLWorkers::threadsFor(parts.size() / PartsPerThread + 1), stop, item, [&] {
        if (!beside()) stop = true;
    });
    if (failed) throw std::bad_alloc();
    if (stop) return std::nullopt;
    return texts;
}

// An Override a save adds, waiting to be written (registerContentTypes).
struct ContentTypeOverride {
    QString name;
    QString type;
    bool removed = false;
};

// The Overrides' elements as text, in order, made in runs on the threads there are when there
// are many (a save of many parts adds hundreds of thousands); empty when a value is not plain.
// A thread's failure to allocate is thrown again here.
QByteArray overridesText(const std::vector<ContentTypeOverride>& overrides)
{
    constexpr size_t PerRun = 8192;
    const size_t runs = (overrides.size() + PerRun - 1) / PerRun;
    std::vector<QByteArray> texts(runs);
    std::atomic<bool> plain {true};
    std::atomic<bool> failed {false};
    std::atomic<bool> stop {false};
    const auto item = [&](size_t run, bool) {
        try {
            QByteArray& text = texts[run];
            const size_t end = std::min(overrides.size(), (run + 1) * PerRun);
            text.reserve(qsizetype(end - run * PerRun) * 160);
            for (size_t i = run * PerRun; i < end; ++i) {
                const ContentTypeOverride& entry = overrides[i];
                if (entry.removed) continue;
                text += '<';
                text += OverrideTagName;
                if (!UTOfficeXMLText::appendAttribute(text, PartNamePropertyName, entry.name)
                    || !UTOfficeXMLText::appendAttribute(text, ContentTypePropertyName, entry.type)) {
                    plain = false;
                    stop = true;
                    return;
                }
                text += "/>";
            }
        } catch (const std::bad_alloc&) {
            failed = true;
            stop = true;
        }
    };
    PLWorkers::run(runs, PLWorkers::threadsFor(runs), stop, item);
    if (failed) throw std::bad_alloc();
    if (!plain) return QByteArray();
    qsizetype size = 0;
    for (const QByteArray& text : texts) size += text.size();
    QByteArray joined;
    joined.reserve(size);
    for (QByteArray& text : texts) {
        joined += text;
        text = QByteArray();
    }
    return joined;
}

// What follows the last dot of the name's last segment; empty (null) when there is none.
QStringView extensionView(QStringView name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.sliced(dot + 1) : QStringView();
}

QString extensionOf(const QString& name)
{
    return extensionView(name).toString();
}
}  // namespace

UTOfficePackage::UTOfficePackage(UTZipArchive archive)
    : m_zipArchive(std::move(archive))
{
}

UTOfficePackage::~UTOfficePackage()
{
    if (m_listing.joinable()) m_listing.join();
}

std::unique_ptr<UTOfficePackage> UTOfficePackage::fromArchive(std::optional<UTZipArchive> archive, PLError* error,
                                                              Listing listing)
{
    if (!archive) return nullptr;
    if (archive->items().empty()) {
        PLSetError(error, notAPackage());
        return nullptr;
    }

    std::unique_ptr<UTOfficePackage> package(new UTOfficePackage(std::move(*archive)));
    package->loadPackageRelationships();
    if (listing == Listing::Aside) {
        UTOfficePackage* listed = package.get();
        // No thread: listed here, before this returns.
        package->m_listing = PLWorkerThread::start([listed] {
            try {
                listed->loadParts();
                listed->m_partsListed.store(true, std::memory_order_release);
            } catch (...) {
                // Listed again by waitForParts, where the failure reaches the caller.
            }
        });
        return package;
    }
    package->loadParts();
    package->m_partsListed.store(true, std::memory_order_release);
    return package;
}

std::unique_ptr<UTOfficePackage> UTOfficePackage::fromData(const QByteArray& data, PLError* error)
{
    if (passwordProtected(data, error) || cutShort(data, error)) return nullptr;
    return fromArchive(UTZipArchive::fromData(data, error), error);
}

std::unique_ptr<UTOfficePackage> UTOfficePackage::fromDataListingPartsAside(const QByteArray& data, PLError* error)
{
    if (passwordProtected(data, error) || cutShort(data, error)) return nullptr;
    return fromArchive(UTZipArchive::fromData(data, error), error, Listing::Aside);
}

void UTOfficePackage::waitForParts() const
{
    if (partsListed()) return;
    // Once: whichever thread comes first joins the listing, the others wait for it here.
    std::call_once(m_listingJoined, [this] {
        auto* self = const_cast<UTOfficePackage*>(this);
        if (self->m_listing.joinable()) self->m_listing.join();
        if (partsListed()) return;
        // The thread failed part way: listed again from nothing.
        self->m_parts.clear();
        self->m_partIndex.clear();
        self->loadParts();
        self->m_partsListed.store(true, std::memory_order_release);
    });
}

std::unique_ptr<UTOfficePackage> UTOfficePackage::fromFilePath(const QString& path, PLError* error)
{
    return fromArchive(UTZipArchive::fromFilePath(path, error), error);
}

void UTOfficePackage::loadPackageRelationships()
{
    m_relationships
        = UTOfficeRelationshipList::fromData(m_zipArchive.dataByPath(PackageRelationshipFilePath), QStringLiteral("/"));
}

void UTOfficePackage::loadParts()
{
    const std::optional<QByteArray> bytes = m_zipArchive.dataByPath(PackageContentTypesFilePath);
    if (!bytes) return;
    // The root's Overrides and Defaults in order, read as a stream (a tree of a large package's
    // content types took longer to build and free than the parts it lists). Each distinct
    // content type is kept once, shared by the parts of that type.
    struct Entry {
        bool isOverride;
        QString nameOrExtension;
        QString type;
    };
    std::vector<Entry> entries;
    QSet<QString> types;
    bool rootIsTypes = false;
    const bool parsed = PLXMLDocument::readElements(*bytes, [&](const PLXMLDocument::StreamedElement& element) {
        if (element.depth() == 0) rootIsTypes = element.hasName(TypesTagName);
        if (!rootIsTypes || element.depth() != 1) return;
        const bool isOverride = element.hasName(OverrideTagName);
        if (!isOverride && !element.hasName(DefaultTagName)) return;
        QString type = element.attribute(ContentTypePropertyName);
        if (!type.isNull()) type = *types.insert(type);
        entries.push_back({isOverride, element.attribute(isOverride ? PartNamePropertyName : ExtensionPropertyName),
                           std::move(type)});
    });
    if (!parsed || !rootIsTypes) return;

    // A template's main part is read (and saved) as a document's: the last Override naming it
    // with the template's type.
    const std::pair<QString, QString> templateMains[] = {
        {QStringLiteral("/word/document.xml"), ContentType_Wordprocessingml_TemplateMain},
        {QStringLiteral("/ppt/presentation.xml"), ContentType_Presentationml_TemplateMain},
    };
    const QString documentMains[] = {ContentType_Wordprocessingml_DocumentMain,
                                     ContentType_Presentationml_PresentationMain};
    for (int i = 0; i < 2; ++i) {
        const auto last = std::find_if(entries.rbegin(), entries.rend(), [&templateMains, i](const Entry& entry) {
            return entry.isOverride && entry.nameOrExtension == templateMains[i].first
                && entry.type == templateMains[i].second;
        });
        if (last != entries.rend()) last->type = documentMains[i];
    }

    // An Override takes its part out of the list and puts it at the end with its type; a
    // Default adds the entries of its extension that are no part yet. Worked out on records
    // (name, place in the order, type) found through an index first: taking parts out of the
    // list one by one made opening a package of many parts quadratic.
    struct Loaded {
        // The name, or for a record a Default made, the entry's path (the name less its "/").
        QString text;
        bool fromEntry = false;
        qint64 order = -1;  // -1: not listed (yet)
        QString type;
        // What records are matched by: a name less its leading "/" (slashed), or whole.
        QStringView key() const { return fromEntry || !slashed() ? QStringView(text) : QStringView(text).mid(1); }
        bool slashed() const { return fromEntry || text.startsWith(QLatin1Char('/')); }
    };
    std::vector<Loaded> loaded;
    UTNameIndex loadedIndex;
    loaded.reserve(m_zipArchive.items().size());
    loadedIndex.reserve(m_zipArchive.items().size());
    // The record of a name, or of "/" + path for an entry's path, a new one (not listed) when
    // there is none. The entries' names are never made: each part's name is made once at most.
    const auto recordOf = [&](const QString& text, bool fromEntry) -> Loaded& {
        const bool slashed = fromEntry || text.startsWith(QLatin1Char('/'));
        const QStringView key = fromEntry || !slashed ? QStringView(text) : QStringView(text).mid(1);
        if (const std::optional<UTNameIndex::Item> found
            = loadedIndex.insertFirst(UTNameIndex::hashOf(key), loaded.size(), [&](UTNameIndex::Item record) {
                  return loaded[record].slashed() == slashed && loaded[record].key() == key;
              }))
            return loaded[*found];
        loaded.push_back({text, fromEntry, -1, QString()});
        return loaded.back();
    };
    // The entries of every Default's extension, listed in one pass over the archive.
    QStringList extensions;
    for (const Entry& entry : entries)
        if (!entry.isOverride && !entry.nameOrExtension.isNull() && !entry.type.isNull())
            extensions.append(entry.nameOrExtension);
    std::vector<QStringList> files = m_zipArchive.filePathsByFileExtensions(extensions);
    size_t defaults = 0;
    qint64 order = 0;
    for (const Entry& entry : entries) {
        const QString& type = entry.type;
        if (entry.isOverride) {
            const QString& name = entry.nameOrExtension;
            if (!name.isNull() && !type.isNull()) {
                Loaded& record = recordOf(name, false);
                record.order = order++;
                record.type = type;
            } else {
                const bool slashed = name.startsWith(QLatin1Char('/'));
                const QStringView key = slashed ? QStringView(name).mid(1) : QStringView(name);
                if (const std::optional<UTNameIndex::Item> found
                    = loadedIndex.find(UTNameIndex::hashOf(key), [&](UTNameIndex::Item record) {
                          return loaded[record].slashed() == slashed && loaded[record].key() == key;
                      }))
                    loaded[*found].order = -1;
            }
        } else {
            if (entry.nameOrExtension.isNull() || type.isNull()) continue;
            for (const QString& file : std::exchange(files[defaults++], {})) {
                Loaded& record = recordOf(file, true);
                if (record.order < 0) {
                    record.order = order++;
                    record.type = type;
                }
            }
        }
    }
    entries = {};
    // In the order of the list: each place is held by one record at most.
    std::vector<size_t> byOrder(size_t(order), loaded.size());
    size_t listed = 0;
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (loaded[i].order < 0) continue;
        byOrder[size_t(loaded[i].order)] = i;
        ++listed;
    }
    loadedIndex.clear();
    m_parts.reserve(listed);
    m_partIndex.reserve(listed);
    // The names and types move into the parts: copied, each would be touched again as the
    // records are freed.
    for (const size_t record : byOrder) {
        if (record >= loaded.size()) continue;
        Loaded& entry = loaded[record];
        QString name = entry.fromEntry ? QLatin1Char('/') + entry.text : std::move(entry.text);
        appendPart(std::make_unique<UTOfficePackagePart>(this, std::move(name), std::move(entry.type), std::nullopt));
    }
}

QByteArray UTOfficePackage::getZipData(PLError* error, const UTProgress& progress, PartBytes partBytes)
{
    QByteArray bytes;
    const bool written = save(error, progress, partBytes, [this, &bytes](PLError* failure, const auto& told) {
        bytes = m_zipArchive.getZipData(failure, told);
        return !bytes.isEmpty();
    });
    return written ? bytes : QByteArray();
}

bool UTOfficePackage::writeZipData(QIODevice& device, PLError* error, const UTProgress& progress, PartBytes partBytes)
{
    return save(error, progress, partBytes, [this, &device](PLError* failure, const auto& told) {
        return m_zipArchive.writeZipData(device, failure, told);
    });
}

bool UTOfficePackage::save(PLError* error, const UTProgress& progress, PartBytes partBytes,
                           const std::function<bool(PLError*, const UTProgress&)>& write)
{
    waitForParts();
    // The relationships and content types take the first tenth of the progress, deflating
    // and storing the entries the next eight, the archive's bytes the last.
    bool stopped = false;
    const auto goOn = [&progress, &stopped](double fraction) {
        if (!stopped && !UTProgressReport::report(progress, QString(), fraction)) stopped = true;
        return !stopped;
    };
    // goOn as the callback of a step's part; a stop is kept for the step to act on.
    const UTProgress steps = [&goOn](const QString&, double fraction) { return goOn(fraction); };
    const auto cancelled = [error] {
        PLSetError(error, UTProgressReport::cancelledError());
        return false;
    };

    // 1. The relationships of every part that has loaded, non-empty ones. Their own content
    // type is not registered in this save: the package's Default for "rels" covers them.
    std::vector<UTOfficePackagePart*> snapshot;
    snapshot.reserve(m_parts.size());
    for (const auto& part : m_parts) snapshot.push_back(part.get());
    std::vector<UTOfficePackagePart*> related;
    for (UTOfficePackagePart* part : snapshot)
        if (part->relationshipsLoaded() && !part->relationships().isEmpty()) related.push_back(part);
    // Their texts are made on several threads (each part's list is its own, read already)
    // while this one makes the parts for them, in order, and registers the content types
    // (step 2), which take names and types alone.
    QList<QPair<QString, QString>> madeRelationshipParts;
    std::vector<UTOfficePackagePart*> relationshipParts(related.size());
    const auto partsAndTypes = [&]() -> bool {
        madeRelationshipParts.reserve(qsizetype(related.size()));
        // Room for a new part each: grown step by step, the index was rehashed time and again.
        m_partIndex.reserve(m_partIndex.size() + related.size());
        for (size_t i = 0; i < related.size(); ++i) {
            if (i % 1024 == 1023 && !goOn(0.02 * double(i) / double(related.size()))) return false;
            const QString name = related[i]->relationshipsPartPath();
            UTOfficePackagePart* relationships = partForPath(name);
            if (!relationships) {
                relationships = createPart(name, ContentType_PackageRelationships);
                madeRelationshipParts.append({ContentType_PackageRelationships, name});
            }
            relationshipParts[i] = relationships;
        }

        // 2. Content types, in one batch: the parts as they were before step 1, then the
        // relationships parts it made (typed too, for templates without a Default for "rels").
        QList<QPair<QString, QString>> typesAndNames;
        typesAndNames.reserve(qsizetype(snapshot.size()) + madeRelationshipParts.size());
        for (const UTOfficePackagePart* part : snapshot) typesAndNames.append({part->contentType(), part->partPath()});
        typesAndNames += madeRelationshipParts;
        madeRelationshipParts.clear();
        if (!registerContentTypes(typesAndNames, UTProgressReport::part(steps, 0.02, 0.06))) return false;
        // Its tree (an element for each part) is not kept while the archive is written.
        if (UTOfficePackagePart* contentTypes = partForPath(ContentTypesPartName))
            contentTypes->releaseXMLPartDocument();
        else if (m_contentTypesPart)
            m_contentTypesPart->releaseXMLPartDocument();
        return true;
    };
    std::optional<std::vector<RelationshipsText>> texts
        = relationshipsTexts(related, UTProgressReport::part(steps, 0.06, 0.1), partsAndTypes);
    if (!texts) return cancelled();
    // The two loops below take most of a second for 400,000 parts: reported as they go, so
    // that a panel repaints; a stop said meanwhile is acted on after them, as before.
    constexpr size_t ReportEvery = 4096;
    for (size_t i = 0; i < related.size(); ++i) {
        if (i % ReportEvery == ReportEvery - 1) goOn(0.1);
        RelationshipsText& text = (*texts)[i];
        if (text.deflated)
            relationshipParts[i]->setDeflatedData(std::move(*text.deflated));
        else
            relationshipParts[i]->setData(text.text);
        text = RelationshipsText();
    }
    texts.reset();

    // 3. Dirty parts into the archive, in list order: those given deflated as they are, the
    // others deflated here on several threads.
    std::vector<UTOfficePackagePart*> written;
    for (const auto& part : m_parts) written.push_back(part.get());
    if (m_contentTypesPart) written.push_back(m_contentTypesPart.get());
    UTZipArchive::DeflatedEntries entries;
    UTZipDeflateBatch::Entries plain;
    // Where each plain entry goes in entries.
    std::vector<size_t> plainAt;
    entries.reserve(written.size());
    plain.reserve(written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        if (i % ReportEvery == ReportEvery - 1) goOn(0.1);
        UTOfficePackagePart* part = written[i];
        if (!part->isDirty()) continue;
        const bool handedOver = partBytes == PartBytes::HandedOver;
        if (std::optional<UTZipCodec::Deflated> deflated
            = handedOver ? part->takeDeflatedData() : part->deflatedData()) {
            entries.emplace_back(part->partPath().mid(1), std::move(*deflated));
        } else if (std::optional<QByteArray> bytes = handedOver ? part->takeData() : part->data()) {
            plainAt.push_back(entries.size());
            entries.emplace_back(part->partPath().mid(1), UTZipCodec::Deflated());
            plain.emplace_back(part->partPath().mid(1), std::move(*bytes));
        }
    }
    if (!goOn(0.1)) return cancelled();
    std::optional<std::vector<UTZipCodec::Deflated>> deflated
        = UTZipDeflateBatch::deflated(plain, error, UTProgressReport::part(steps, 0.1, 0.8));
    if (stopped) return cancelled();
    if (!deflated) return false;
    plain.clear();
    for (size_t i = 0; i < plainAt.size(); ++i) entries[plainAt[i]].second = std::move((*deflated)[i]);
    deflated.reset();
    const bool stored
        = m_zipArchive.setDeflatedDataForFilePaths(std::move(entries), error, UTProgressReport::part(steps, 0.8, 0.9));
    if (stopped) return cancelled();
    if (!stored) return false;

    // 4. The archive's bytes.
    const bool done = write(error, UTProgressReport::part(steps, 0.9, 1));
    if (stopped) return cancelled();
    return done;
}

void UTOfficePackage::registerContentType(const QString& contentType, const QString& partName)
{
    registerContentTypes({{contentType, partName}});
}

bool UTOfficePackage::registerContentTypes(const QList<QPair<QString, QString>>& typesAndNames,
                                           const UTProgress& progress)
{
    // The content types are kept even where no Default makes their file a part.
    UTOfficePackagePart* part = partForPath(ContentTypesPartName);
    if (!part) {
        if (!m_contentTypesPart)
            m_contentTypesPart
                = std::make_unique<UTOfficePackagePart>(this, ContentTypesPartName, ContentType_XML, std::nullopt);
        part = m_contentTypesPart.get();
    }
    PLXMLDocument* document = part->XMLPartDocument();
    if (!document) {
        // Missing or broken: a new one, so that every part saved is typed.
        part->setData(
            QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"));
        document = part->XMLPartDocument();
    }
    PLXMLElement root = document->rootElement();
    // Indexes of the Defaults by extension and the Overrides by name, kept in step below.
    // (the types of every Default of an extension, so that a part costs the same however many
    // Overrides there are).
    QHash<QString, QSet<QString>> defaults;
    QHash<QString, PLXMLElement> overrides;
    for (PLXMLElement child = root.firstChildElement(); child; child = child.nextSiblingElement()) {
        if (child.hasName(DefaultTagName)) {
            defaults[child.attribute(ExtensionPropertyName)].insert(child.attribute(ContentTypePropertyName));
        } else if (child.hasName(OverrideTagName)) {
            const QString name = child.attribute(PartNamePropertyName);
            if (!overrides.contains(name)) overrides.insert(name, child);
        }
    }
    // Overrides of names the list lacks, the many that a save of many parts adds, wait here
    // in order and are written as text after the tree's last element: 200,000 elements made
    // only to be written out took half a second. They go into the tree when few, before a
    // Default is added after them, or when a value is not plain.
    std::vector<ContentTypeOverride> appended;
    // By name: a name's hash is worked out once per part.
    UTNameIndex appendedIndex;
    const auto intoTree = [&] {
        for (const ContentTypeOverride& entry : appended) {
            if (entry.removed) continue;
            PLXMLElement element = root.addChildElement(OverrideTagName);
            element.setAttribute(PartNamePropertyName, entry.name);
            element.setAttribute(ContentTypePropertyName, entry.type);
            if (!overrides.contains(entry.name)) overrides.insert(entry.name, element);
        }
        appended.clear();
        appendedIndex.clear();
    };
    // What the Defaults say of the last few extensions and types (a save's parts take turns
    // among a few), so that a type is not hashed for each part: whether there is a Default
    // of the extension, and whether one of them has the type. Forgotten when a Default is added.
    struct Covered {
        QString extension;
        QString type;
        bool hasDefault;
        bool typed;
    };
    std::vector<Covered> covered;
    size_t coveredNext = 0;
    const auto coverage = [&](QStringView extension, const QString& type) -> const Covered& {
        for (const Covered& entry : covered)
            if (entry.extension == extension && entry.type == type) return entry;
        const QString key = extension.toString();
        const auto found = defaults.constFind(key);
        Covered entry {key, type, found != defaults.cend(), found != defaults.cend() && found->contains(type)};
        constexpr size_t Kept = 4;
        if (covered.size() < Kept) {
            covered.push_back(std::move(entry));
            return covered.back();
        }
        Covered& replaced = covered[coveredNext++ % Kept];
        replaced = std::move(entry);
        return replaced;
    };
    bool changed = false;
    bool stopped = false;
    for (qsizetype i = 0; i < typesAndNames.size(); ++i) {
        if (progress && i % 1024 == 1023 && !progress(QString(), double(i) / double(typesAndNames.size()))) {
            stopped = true;
            break;
        }
        // Named, not bound: clang 14 lets no lambda capture a structured binding.
        const QString& type = typesAndNames[i].first;
        const QString& name = typesAndNames[i].second;
        const QStringView extension = extensionView(name);
        // A Default of the extension with this type covers the part.
        const Covered& coveredBy = coverage(extension, type);
        if (coveredBy.typed) continue;
        const bool hasDefault = coveredBy.hasDefault;
        const size_t hash = UTNameIndex::hashOf(name);
        const auto sameName = [&appended, &name](UTNameIndex::Item item) { return appended[item].name == name; };
        // Whether an Override of the name is in the tree: never while one waits, as an
        // Override waits only when the tree has none of its name.
        bool inTree = false;
        if (const std::optional<UTNameIndex::Item> waiting = appendedIndex.find(hash, sameName)) {
            ContentTypeOverride& entry = appended[*waiting];
            if (entry.type == type) continue;
            // Replaced: it is the last of its name, as no element of the name is in the tree.
            entry.removed = true;
            appendedIndex.remove(hash, *waiting);
        } else if (const auto existing = overrides.constFind(name); existing != overrides.cend()) {
            if (existing->attribute(ContentTypePropertyName) == type) continue;
            PLXMLElement element = *existing;
            overrides.erase(existing);
            element.remove();
            // A later Override of the same name, should there be one, is found next time.
            for (PLXMLElement child = root.firstChildElement(OverrideTagName); child;
                 child = child.nextSiblingElement(OverrideTagName)) {
                if (child.attribute(PartNamePropertyName) == name) {
                    overrides.insert(name, child);
                    inTree = true;
                    break;
                }
            }
        }
        changed = true;
        if (hasDefault && !inTree) {
            appendedIndex.insertFirst(hash, appended.size(), sameName);
            appended.push_back({name, type});
            continue;
        }
        intoTree();
        if (hasDefault) {
            // Another Override of the name stays the one found.
            PLXMLElement element = root.addChildElement(OverrideTagName);
            element.setAttribute(PartNamePropertyName, name);
            element.setAttribute(ContentTypePropertyName, type);
        } else {
            const QString key = extension.toString();
            PLXMLElement element = root.addChildElement(DefaultTagName);
            element.setAttribute(ExtensionPropertyName, key);
            element.setAttribute(ContentTypePropertyName, type);
            defaults[key].insert(type);
            covered.clear();
        }
    }
    if (!changed) return !stopped;
    QByteArray text = appended.size() >= AppendedAsTextFrom ? overridesText(appended) : QByteArray();
    if (!text.isEmpty()) {
        const QByteArray tree = document->xmlData(PLXMLDocument::Format::Compact);
        const qsizetype end = tree.lastIndexOf("</" + root.name().toUtf8() + '>');
        if (end >= 0) {
            QByteArray bytes;
            bytes.reserve(tree.size() + text.size());
            bytes += QByteArrayView(tree).first(end);
            bytes += text;
            text = QByteArray();
            bytes += QByteArrayView(tree).sliced(end);
            // The tree is dropped: read again from the bytes when asked for.
            part->setData(bytes);
            return !stopped;
        }
    }
    intoTree();
    part->storeXMLPartDocument();
    return !stopped;
}

UTOfficePackagePart* UTOfficePackage::indexedPart(size_t hash, const QString& path) const
{
    const std::optional<UTNameIndex::Item> found = m_partIndex.find(hash, [&path](UTNameIndex::Item part) {
        return reinterpret_cast<const UTOfficePackagePart*>(part)->partPath() == path;
    });
    return found ? reinterpret_cast<UTOfficePackagePart*>(*found) : nullptr;
}

UTOfficePackagePart* UTOfficePackage::partForPath(const QString& path) const
{
    waitForParts();
    return indexedPart(UTNameIndex::hashOf(path), path);
}

namespace {
// A part name as names compare between programs: escapes read, "\\" a folder separator,
// ASCII case folded.
QString comparedName(const QString& name)
{
    QString compared = name;
    compared.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (compared.contains(QLatin1Char('%'))) compared = QUrl::fromPercentEncoding(compared.toUtf8());
    if (!compared.startsWith(QLatin1Char('/'))) compared.prepend(QLatin1Char('/'));
    return QDir::cleanPath(compared).toCaseFolded();
}
}  // namespace

UTOfficePackagePart* UTOfficePackage::partForTarget(const QString& path) const
{
    if (UTOfficePackagePart* exact = partForPath(path)) return exact;
    const std::lock_guard lock(m_comparedNamesMutex);
    if (!m_comparedNames) {
        m_comparedNames.emplace();
        m_comparedNames->reserve(qsizetype(m_parts.size()));
        // The first part of a name wins, as in partForPath.
        for (auto part = m_parts.rbegin(); part != m_parts.rend(); ++part)
            m_comparedNames->insert(comparedName((*part)->partPath()), part->get());
    }
    return m_comparedNames->value(comparedName(path));
}

UTOfficePackagePart* UTOfficePackage::mainPart(const QStringList& contentTypes) const
{
    waitForParts();
    for (const QString& type : {RelationshipType_OfficeDocument, RelationshipType_OfficeDocumentStrict}) {
        for (const UTOfficePackageRelationship& relationship : m_relationships.forType(type)) {
            if (relationship.targetMode() != UTOfficePackageRelationship::Internal) continue;
            UTOfficePackagePart* part
                = partForTarget(UTOfficePackagePart::resolvedTarget(QStringLiteral("/"), relationship.targetPath()));
            // A producer that gave the part no type of its own leaves it the Default of ".xml".
            if (part
                && (contentTypes.contains(part->contentType()) || part->contentType() == ContentType_XML
                    || part->contentType() == QLatin1String("text/xml")))
                return part;
        }
    }
    for (const auto& part : m_parts)
        if (contentTypes.contains(part->contentType())) return part.get();
    return nullptr;
}

QList<UTOfficePackagePart*> UTOfficePackage::partsForContentType(const QString& contentType) const
{
    waitForParts();
    QList<UTOfficePackagePart*> found;
    for (const auto& part : m_parts) {
        if (part->contentType() == contentType) found.append(part.get());
    }
    return found;
}

QList<UTOfficePackagePart*> UTOfficePackage::partsForName(const QString& pattern) const
{
    waitForParts();
    regex_t expression;
    const int compiled = regcomp(&expression, pattern.toLatin1().constData(), REG_EXTENDED | REG_NOSUB);
    if (compiled != 0)
        PLAssertionFailed(qPrintable(QStringLiteral("UTOfficePackage: regex compile error %1").arg(compiled)));
    QList<UTOfficePackagePart*> found;
    for (const auto& part : m_parts) {
        const int result = regexec(&expression, part->partPath().toUtf8().constData(), 0, nullptr, 0);
        if (result != 0 && result != REG_NOMATCH) {
            regfree(&expression);
            PLAssertionFailed(qPrintable(QStringLiteral("UTOfficePackage: regex execute error %1").arg(result)));
        }
        if (result == 0) found.append(part.get());
    }
    regfree(&expression);
    return found;
}

UTOfficePackagePart* UTOfficePackage::createPart(const QString& path, const QString& contentType,
                                                 const QByteArray& data)
{
    waitForParts();
    return appendPart(std::make_unique<UTOfficePackagePart>(this, path, contentType, data));
}

UTOfficePackagePart* UTOfficePackage::createPart(const QString& path, const QString& contentType)
{
    waitForParts();
    return appendPart(std::make_unique<UTOfficePackagePart>(this, path, contentType, std::nullopt));
}

UTOfficePackagePart* UTOfficePackage::appendPart(std::unique_ptr<UTOfficePackagePart> part)
{
    UTOfficePackagePart* added = part.get();
    m_comparedNames.reset();
    // A part of a name already in the list is not found.
    const QString& path = added->partPath();
    m_partIndex.insertFirst(UTNameIndex::hashOf(path), reinterpret_cast<UTNameIndex::Item>(added),
                            [&path](UTNameIndex::Item other) {
                                return reinterpret_cast<const UTOfficePackagePart*>(other)->partPath() == path;
                            });
    for (auto& [key, largest] : m_partNumbers) {
        const auto& [type, prefix, extension] = key;
        if (added->contentType() != type) continue;
        if (const std::optional<int> number = partNumber(added->partPath(), prefix, extension))
            largest = std::max(largest, *number);
    }
    m_parts.push_back(std::move(part));
    return added;
}

void UTOfficePackage::removePart(std::vector<std::unique_ptr<UTOfficePackagePart>>::iterator at)
{
    const QString name = (*at)->partPath();
    m_comparedNames.reset();
    const size_t hash = UTNameIndex::hashOf(name);
    const bool first = indexedPart(hash, name) == at->get();
    if (first) m_partIndex.remove(hash, reinterpret_cast<UTNameIndex::Item>(at->get()));
    at = m_parts.erase(at);
    if (!first) return;
    // The next part of the name, if any, is found from now on (names are seldom repeated).
    const auto next = std::find_if(at, m_parts.end(), [&name](const auto& part) { return part->partPath() == name; });
    if (next != m_parts.end())
        m_partIndex.insertFirst(hash, reinterpret_cast<UTNameIndex::Item>(next->get()),
                                [](UTNameIndex::Item) { return false; });
}

void UTOfficePackage::deletePart(UTOfficePackagePart* part)
{
    waitForParts();
    const auto found = std::find_if(m_parts.begin(), m_parts.end(), [part](const auto& p) { return p.get() == part; });
    if (found != m_parts.end()) removePart(found);
}

void UTOfficePackage::deletePartWithPath(const QString& path)
{
    if (UTOfficePackagePart* part = partForPath(path)) deletePart(part);
}

std::optional<int> UTOfficePackage::partNumber(const QString& path, const QString& prefix, const QString& extension)
{
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!fileName.startsWith(prefix) || extensionOf(fileName) != extension) return std::nullopt;
    int number = 0;
    // The digits right after the prefix, as C reads them.
    for (qsizetype i = prefix.size(); i < fileName.size() && fileName[i].isDigit() && number < 100'000'000; ++i)
        number = number * 10 + fileName[i].digitValue();
    return number;
}

int UTOfficePackage::nextPartNumber(const QString& contentType, const QString& prefix, const QString& extension)
{
    waitForParts();
    const auto key = std::make_tuple(contentType, prefix, extension);
    auto found = m_partNumbers.find(key);
    if (found == m_partNumbers.end()) {
        int largest = 0;
        for (const auto& part : m_parts) {
            if (part->contentType() != contentType) continue;
            if (const std::optional<int> number = partNumber(part->partPath(), prefix, extension))
                largest = std::max(largest, *number);
        }
        found = m_partNumbers.emplace(key, largest).first;
    }
    return found->second + 1;
}

std::optional<UTOfficePackageRelationship> UTOfficePackage::relationshipForID(const QString& id) const
{
    return m_relationships.forID(id);
}

QList<UTOfficePackageRelationship> UTOfficePackage::relationshipsForType(const QString& type) const
{
    return m_relationships.forType(type);
}

void UTOfficePackage::deleteRelationshipWithID(const QString& id)
{
    m_relationships.remove(id);
}

UTOfficePackageRelationship UTOfficePackage::createRelationshipForTarget(const QString& target, int targetMode,
                                                                         const QString& type)
{
    return m_relationships.create(QStringLiteral("/"), target, targetMode, type);
}
