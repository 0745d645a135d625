#pragma once

#include "PersistentObjects/IXBasePersistentStorageManager.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "PersistentObjects/IXStreamCursor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Reads the object stream of a Windows project file (object count, then per object its label,
// GUID and typed properties) into one IXBinPersistentStorage per object, makes the objects
// through the object manager, and has each load itself from its storage.
//
// The stream is hostile: every field is bounds-checked, counts reserve no more than the rest
// of the stream could hold, and anything that cannot be read fails the load with the reason
// (failureReason()). Objects made before a failure stay in the object manager, which the
// caller discards.
class IXBinPersistentStorage;

class IXBinPersistentStorageManager : public IXBasePersistentStorageManager {
public:
    // More objects than this (or a negative count) fail the load.
    static constexpr qint64 MaximumObjectCount = 0xFFFFFF;
    // The fewest bytes of a record: label length, GUID and property count.
    static constexpr qint64 MinimumRecordBytes = 4 + 16 + 4;

    explicit IXBinPersistentStorageManager(IXPersistentObjectManager* pom);
    ~IXBinPersistentStorageManager() override;

    // Parses the stream, makes the objects (with remapping, under fresh identifiers) and loads
    // every object that has a storage. False when the stream is empty or damaged or a load
    // failed; every object's load runs regardless.
    bool loadObjectStream(const QByteArray& stream, bool remapOIds);
    // Makes the objects that storages name but the manager lacks, then loads every object.
    bool restore();
    // The objects whose storage has exactly that label.
    QList<std::shared_ptr<IXPersistentObject>> getObjectsByType(const QString& label) const;
    // A storage of the object's identifier (the existing one, or a new one under its class name).
    std::shared_ptr<IXBasePersistentStorage> createStorageForPersistentObject(const IXPersistentObject* object);
    void cleanUp() override;

    // For the storages reading their records.
    IXStreamCursor& inputCursor() { return m_cursor; }
    const QByteArray& inputStream() const { return m_stream; }
    // One shared text per distinct label.
    QString internLabel(QByteArrayView label);
    // Whether an object of the last stream loaded carried the label (every record counts, also
    // one whose GUID repeats an earlier one and so made no object).
    bool streamHadLabel(const QString& label) const { return m_labelsRead.contains(label); }

private:
    // A distinct label of the stream, with its class once an object of it was made.
    struct Label {
        QString text;
        std::optional<IXPersistentObjectManager::LabelClass> labelClass;
    };
    // Labels by their bytes, hashed with the process's seed (labels come from the file).
    struct LabelHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const;
    };

    bool parseInputAndCreateObjects();
    // Loads every object read, in the order of the stream; false when a load failed.
    bool loadObjectsRead();

    QByteArray m_stream;
    IXStreamCursor m_cursor;
    std::unordered_map<std::string, size_t, LabelHash, std::equal_to<>> m_labelIndex;
    std::vector<Label> m_labels;
    // The label the last internLabel call gave.
    size_t m_lastLabel = 0;
    // The distinct labels of the last stream loaded.
    QSet<QString> m_labelsRead;
};
