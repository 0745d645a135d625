#pragma once

#include "Office/UTOfficePackagePart.h"
#include "Office/UTOfficeRelationshipList.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLWorkerThread.h"
#include "Utilities/UTNameIndex.h"
#include "Utilities/UTZipArchive.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QIODevice;

// An Office Open XML package held in memory over a zip archive: parts by absolute name with
// their content types, and the relationships of the package and of each part. It keeps
// "[Content_Types].xml" and the parts' relationship entries in step when it writes its bytes
// (getZipData); the package relationships change only when the caller sets their part.
//
// Loading: an Override of "[Content_Types].xml" always wins over a Default; entries that
// neither covers are no parts; a template's main part opens (and is saved) as a document.
// Look-ups by name go through an index; new part numbers and relationship ids come from kept
// maxima, so building a package of many parts is linear. The parts can be listed on a thread
// of their own while the caller reads the archive (fromDataListingPartsAside).
class UTOfficePackage {
public:
    // The package in the zip bytes or file; null (with the archive's error) when unreadable,
    // for zip bytes cut short (without the end record of their directory; "damaged or
    // incomplete") and for bytes of a document protected by a password ("protected by a
    // password").
    static std::unique_ptr<UTOfficePackage> fromData(const QByteArray& data, PLError* error = nullptr);
    static std::unique_ptr<UTOfficePackage> fromFilePath(const QString& path, PLError* error = nullptr);
    // fromData, the parts listed on a thread of their own meanwhile: the archive and the
    // package's relationships can be read at once (from any thread, as they only are read),
    // for a reader that starts on entries it can name; every call about parts waits for the
    // list (waitForParts).
    static std::unique_ptr<UTOfficePackage> fromDataListingPartsAside(const QByteArray& data, PLError* error = nullptr);
    ~UTOfficePackage();
    UTOfficePackage(const UTOfficePackage&) = delete;
    UTOfficePackage& operator=(const UTOfficePackage&) = delete;

    // Brings the archive up to date: every part's content type registered (one batch), the
    // loaded, non-empty relationship lists written, dirty parts stored; then its bytes.
    // progress is told the fraction done between parts, about every 0.1 s while they are
    // deflated and every 1,024 entries while they are stored and the bytes written; when it
    // says stop, the result is empty with UTProgressReport's cancelled error.
    // Parts keep their bytes through a save, or hand them over to the archive, which lets each
    // go once deflated: for a package saved once and then thrown away, since after a save
    // that failed or was stopped its parts may have lost their changes.
    enum class PartBytes { Kept, HandedOver };
    QByteArray getZipData(PLError* error = nullptr, const UTProgress& progress = {},
                          PartBytes partBytes = PartBytes::Kept);
    // getZipData written to the device as the archive is made, never whole in memory; false
    // with the error (the device then holding part of an archive, for the caller to discard).
    bool writeZipData(QIODevice& device, PLError* error = nullptr, const UTProgress& progress = {},
                      PartBytes partBytes = PartBytes::Kept);
    UTZipArchive& zipArchive() { return m_zipArchive; }
    const UTZipArchive& zipArchive() const { return m_zipArchive; }
    // Whether the parts are listed; never waits (any thread).
    bool partsListed() const { return m_partsListed.load(std::memory_order_acquire); }
    // Returns once the parts are listed, listing them here when their thread could not (any
    // thread; a failure to list them is thrown here).
    void waitForParts() const;

    // Records the content type of the part name in "[Content_Types].xml": nothing when a
    // Default of its extension has the type; else an Override of the name replaced, then an
    // Override when a Default of the extension has another type, else a Default.
    void registerContentType(const QString& contentType, const QString& partName);
    // progress is told the fraction done every 1,024 names; when it says stop, the names
    // before are registered and the result is false.
    bool registerContentTypes(const QList<QPair<QString, QString>>& typesAndNames, const UTProgress& progress = {});

    const std::vector<std::unique_ptr<UTOfficePackagePart>>& parts() const
    {
        waitForParts();
        return m_parts;
    }
    UTOfficePackagePart* partForPath(const QString& path) const;
    // The part a resolved relationship target names: the part of that name, else the one the
    // name matches as other programs write names (ASCII case ignored, percent escapes and
    // backslashes read); null when none. Safe beside other readers.
    UTOfficePackagePart* partForTarget(const QString& path) const;
    // The main part of one of the content types: the part the package's officeDocument
    // relationship (transitional or strict) leads to when it is of one of the types or of a
    // plain XML type, else the first part of one of the types; null when none.
    UTOfficePackagePart* mainPart(const QStringList& contentTypes) const;
    QList<UTOfficePackagePart*> partsForContentType(const QString& contentType) const;
    // Parts whose names match a POSIX extended regular expression (a bad one is a
    // programming error).
    QList<UTOfficePackagePart*> partsForName(const QString& pattern) const;
    // The part names the caller makes sure are new. Without data, the bytes are read from
    // the archive entry of the name when asked for.
    UTOfficePackagePart* createPart(const QString& path, const QString& contentType, const QByteArray& data);
    UTOfficePackagePart* createPart(const QString& path, const QString& contentType);
    // Removes the part; its archive entry, content type and relationships to it stay.
    void deletePart(UTOfficePackagePart* part);
    void deletePartWithPath(const QString& path);

    // The next number for a part named prefix<number>.extension of the content type: one
    // more than the largest such number in any folder (kept while parts are made).
    int nextPartNumber(const QString& contentType, const QString& prefix, const QString& extension);

    const QList<UTOfficePackageRelationship>& relationships() const { return m_relationships.all(); }
    std::optional<UTOfficePackageRelationship> relationshipForID(const QString& id) const;
    QList<UTOfficePackageRelationship> relationshipsForType(const QString& type) const;
    void deleteRelationshipWithID(const QString& id);
    UTOfficePackageRelationship createRelationshipForTarget(const QString& target, int targetMode, const QString& type);

private:
    explicit UTOfficePackage(UTZipArchive archive);
    // Steps 1-3 of a save, then write (told the last tenth of the progress).
    bool save(PLError* error, const UTProgress& progress, PartBytes partBytes,
              const std::function<bool(PLError*, const UTProgress&)>& write);
    enum class Listing { Here, Aside };
    static std::unique_ptr<UTOfficePackage> fromArchive(std::optional<UTZipArchive> archive, PLError* error,
                                                        Listing listing = Listing::Here);
    void loadPackageRelationships();
    void loadParts();
    UTOfficePackagePart* appendPart(std::unique_ptr<UTOfficePackagePart> part);
    void removePart(std::vector<std::unique_ptr<UTOfficePackagePart>>::iterator at);
    static std::optional<int> partNumber(const QString& path, const QString& prefix, const QString& extension);
    // The part of the name first in list order, found under the name's hash.
    UTOfficePackagePart* indexedPart(size_t hash, const QString& path) const;

    UTZipArchive m_zipArchive;
    std::vector<std::unique_ptr<UTOfficePackagePart>> m_parts;
    // Name -> the first part of that name in list order (the one found).
    UTNameIndex m_partIndex;
    UTOfficeRelationshipList m_relationships;
    // Names as partForTarget compares them -> the first part so named; made on first need,
    // dropped when the list changes.
    mutable std::mutex m_comparedNamesMutex;
    mutable std::optional<QHash<QString, UTOfficePackagePart*>> m_comparedNames;
    // "[Content_Types].xml" where no Default makes it a part of the list.
    std::unique_ptr<UTOfficePackagePart> m_contentTypesPart;
    // (content type, prefix, extension) -> largest number met so far.
    std::map<std::tuple<QString, QString, QString>, int> m_partNumbers;
    // The thread listing the parts (Listing::Aside), joined by the first waitForParts; the
    // list is there once m_partsListed is (set by the thread when it is done).
    PLWorkerThread m_listing;
    std::atomic<bool> m_partsListed {false};
    mutable std::once_flag m_listingJoined;
};
