/*
 * Builds small binary object streams in memory, loads them and checks how their properties read
 * back. The streams come from IXWinStreamBuilder, where each property call adds to the record
 * begun by the last object call. Loaded passes the bytes to a storage manager tied to an object
 * manager; the tests then ask the object manager for objects and the storage of one GUID for its
 * raw properties. Two small keyed and holding classes let dictionary loading be followed from the
 * stream's labels, through the registered classes, to the holder's hash.
 */
#include "PersistentObjects/IXBinPersistentStorage.h"
#include "PersistentObjects/IXBinPersistentStorageManager.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "PersistentObjects/IXWINPSEMapKey.h"

#include "TestSupport/IXWinStreamBuilder.h"
#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using B = IXWinStreamBuilder;

// An object entered in dictionaries under its "Name".
class TestKeyed : public IXPersistentObject, public IXWINPSEMapKey {
public:
    QString className() const override { return QStringLiteral("IXTestKeyed"); }
    QString getMapKey() const override { return key; }
    bool loadFromStorage(IXBasePersistentStorage& storage) override
    {
        // A Name that is missing or not a text leaves an empty key instead of failing the load
        // here. TestHolder's dictionary is built from these keys while the holder itself is still
        // loading, even when the holder's record comes first in the stream.
        key = storage.loadStringWithPropertyName(QStringLiteral("Name")).value_or(QString());
        return IXPersistentObject::loadFromStorage(storage);
    }
    QString key;
};

// An object holding a dictionary of keyed objects under "Properties".
class TestHolder : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXTestHolder"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override
    {
        const auto loaded = storage.loadDictionaryAsBinaryWithPropertyName(QStringLiteral("Properties"));
        // No dictionary comes back when an entry has no key or repeats one; passing that on as
        // false makes the holder's own load fail as well.
        if (!loaded) return false;
        dictionary = *loaded;
        return IXPersistentObject::loadFromStorage(storage);
    }
    QHash<QString, std::shared_ptr<IXPersistentObject>> dictionary;
};

// Maps stream labels to class names, which registerClass ties to the functions that create the
// objects. The static local runs the registration on the first call only, since the registry
// belongs to the class and is shared by the tests. CNode and CLink are not listed, yet the tests
// expect objects for them.
IXFactoryDictionary testFactory()
{
    static const bool registered = [] {
        IXPersistentObjectManager::registerClass(QStringLiteral("IXTestKeyed"),
                                                 [] { return std::make_shared<TestKeyed>(); });
        IXPersistentObjectManager::registerClass(QStringLiteral("IXTestHolder"),
                                                 [] { return std::make_shared<TestHolder>(); });
        return true;
    }();
    (void)registered;
    return IXFactoryDictionary {{"CKeyed", "IXTestKeyed"}, {"CHolder", "IXTestHolder"}};
}

// A graph read from a stream, with the storage of its first object at hand.
struct Loaded {
    // Declared before storages, which is given its address: members are built in this order and
    // destroyed in reverse, so the object manager outlives the storage manager.
    IXPersistentObjectManager pom {testFactory()};
    IXBinPersistentStorageManager storages {&pom};
    bool ok = false;

    // The load runs in the constructor body, after both managers exist. A refused stream leaves ok
    // false, so a test can still read failureReason afterwards.
    explicit Loaded(const QByteArray& stream, bool remap = false) { ok = storages.loadObjectStream(stream, remap); }
    // Dereferences the lookup without a check, so the GUID must be that of a record in the stream,
    // and the tests assert ok before calling. B::idOf gives the identifier as stored; after a
    // remapped load, the new one from getRemappedId is needed instead.
    IXBasePersistentStorage& storage(const QByteArray& guid) { return *storages.getStorageForId(B::idOf(guid)); }
};

}  // namespace

// One small stream written out by hand, field by field, so that the builder's form is checked.
TEST(IXWinStreamBuilderTest, SmallStreamByteByByte)
{
    const QByteArray built
        = B().object("CNode", B::guid(0)).longValue("N", -2).text("T", QStringLiteral("Hi")).stream();
    // Counts, lengths and numbers stand low byte first: the label's length 5 is 05000000, and -2,
    // which is 0xFFFFFFFE, is feffffff. Names are counted in bytes without a terminator, whereas
    // the text's count of 3 includes it. The adjacent literals join into one string before fromHex
    // reads it.
    const QByteArray expected = QByteArray::fromHex("01000000"  // one object
                                                    "05000000"
                                                    "434e6f6465"  // label "CNode"
                                                    "000102030405060708090a0b0c0d0e0f"  // GUID record
                                                    "02000000"  // two properties
                                                    "01000000"
                                                    "4e"
                                                    "0000"
                                                    "feffffff"  // "N", code 0, -2
                                                    "01000000"
                                                    "54"
                                                    "0300"  // "T", code 3
                                                    "03000000"
                                                    "4800"
                                                    "6900"
                                                    "0000");  // N = 3 units: "Hi" and the terminator
    EXPECT_EQ(built.toHex(), expected.toHex());

    // Comparing bytes alone would not show that the reader accepts them, so the same stream is
    // loaded too.
    Loaded graph(built);
    ASSERT_TRUE(graph.ok) << graph.storages.failureReason().toStdString();
    // The identifier is the record's bytes in stored order.
    const auto object = graph.pom.getObjectById(QStringLiteral("000102030405060708090A0B0C0D0E0F"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->originalStorageLabel(), QStringLiteral("CNode"));
}

TEST(IXBinPersistentStorageTest, LoadsConvertWhateverTypeIsHeld)
{
    const QByteArray g = B::guid(0x40);
    // The name with \xdf is split in two because a hex escape takes in every hex digit that
    // follows, and the e would otherwise become part of it.
    Loaded graph(B().object("CNode", g)
                     .longValue("long", -70000)
                     .doubleValue("double", 2.75)
                     .doubleValue("huge", 1e300)
                     .doubleValue("nan", std::numeric_limits<double>::quiet_NaN())
                     .boolValue("bool", 7)
                     .text("text", QStringLiteral(" -42.5e1xyz"))
                     .text("yes", QStringLiteral("  +00Yes"), B::String2)
                     .floatValue("float", -1.5f)
                     .int64Value("int64", 0x1234567890LL)
                     .block("block", "abc")
                     .longValue("Gr\xf6\xdf"
                                "e",
                                5)
                     .longValue("", 6)
                     .stream());
    ASSERT_TRUE(graph.ok);
    IXBasePersistentStorage& s = graph.storage(g);

    struct Row {
        const char* name;
        qint32 asLong;
        double asDouble;
        bool asBool;
        qint64 asInt64;
    };
    // Whole numbers drop the fraction toward zero, so 2.75 gives 2 and -1.5 gives -1. The value
    // 1e300 stops at the largest value of each integer type, and NaN gives 0 although its bool is
    // true. An int64 read as a long keeps its low 32 bits, 0x34567890. Text is read as far as it
    // fits the type: " -42.5e1xyz" is -42 as a whole number but -425 as a double.
    const Row rows[] = {
        {"long", -70000, -70000, true, -70000},
        {"double", 2, 2.75, true, 2},
        {"huge", std::numeric_limits<qint32>::max(), 1e300, true, std::numeric_limits<qint64>::max()},
        {"nan", 0, 0, true, 0},
        {"bool", 1, 1, true, 1},
        {"text", -42, -425, true, -42},
        {"yes", 0, 0, true, 0},
        {"float", -1, -1.5, true, -1},
        {"int64", 0x34567890, double(0x1234567890LL), true, 0x1234567890LL},
        // Names are Latin-1 bytes, and may be empty.
        {"Gr\xf6\xdf"
         "e",
         5, 5, true, 5},
        {"", 6, 6, true, 6},
    };
    for (const Row& row : rows) {
        const QString name = QLatin1String(row.name);
        qint32 asLong = 0;
        double asDouble = 0;
        bool asBool = false;
        qint64 asInt64 = 0;
        // The return values matter for rows such as "nan", whose expected 0 equals the starting
        // value: only true shows that a load took place. The chain stops at the first loader that
        // fails, which leaves the later values at their start.
        EXPECT_TRUE(s.loadLong(asLong, name) && s.loadDouble(asDouble, name) && s.loadBOOL(asBool, name)
                    && s.loadInt64(asInt64, name))
            << row.name;
        EXPECT_EQ(asLong, row.asLong) << row.name;
        EXPECT_DOUBLE_EQ(asDouble, row.asDouble) << row.name;
        EXPECT_EQ(asBool, row.asBool) << row.name;
        EXPECT_EQ(asInt64, row.asInt64) << row.name;
    }
    // Narrow types are the long cut to their width.
    qint16 asShort = 0;
    quint8 asChar = 0;
    quint32 asUnsigned = 0;
    EXPECT_TRUE(s.loadShort(asShort, QStringLiteral("long")) && s.loadUnsignedChar(asChar, QStringLiteral("long"))
                && s.loadUnsignedInt(asUnsigned, QStringLiteral("long")));
    // As a short, -70000 becomes -70000 + 65536 = -4464; its lowest byte is 144, and as an
    // unsigned 32-bit number it is 4294897296.
    EXPECT_EQ(asShort, qint16(-70000));
    EXPECT_EQ(asChar, quint8(-70000));
    EXPECT_EQ(asUnsigned, quint32(-70000));
    float asFloat = 0;
    // The value lies beyond a float's range of about 3.4e38 and is held at the largest float
    // instead of becoming infinity.
    EXPECT_TRUE(s.loadFloat(asFloat, QStringLiteral("huge")));
    EXPECT_EQ(asFloat, std::numeric_limits<float>::max());

    // Texts and blocks keep their kind.
    EXPECT_EQ(s.loadStringWithPropertyName(QStringLiteral("yes")), QStringLiteral("  +00Yes"));
    // Conversion goes from text to number but not back: the long gives no string at all, not
    // "-70000".
    EXPECT_EQ(s.loadStringWithPropertyName(QStringLiteral("long")), std::nullopt);
    EXPECT_EQ(s.loadBinaryDataWithPropertyName(QStringLiteral("block")), QByteArray("abc"));
    EXPECT_EQ(s.loadBinarySizeWithPropertyName(QStringLiteral("block")), 3);
    // No property holds 99, so finding it afterwards shows that a failed load, whether the
    // property is a block or absent, leaves the caller's variable alone. A default set beforehand
    // therefore survives.
    qint32 untouched = 99;
    EXPECT_FALSE(s.loadLong(untouched, QStringLiteral("block")));
    EXPECT_FALSE(s.loadLong(untouched, QStringLiteral("missing")));
    EXPECT_EQ(untouched, 99);
    EXPECT_TRUE(s.hasPropertyWithName(QStringLiteral("float")));
    // Names are matched by exact case.
    EXPECT_FALSE(s.hasPropertyWithName(QStringLiteral("Float")));

    // The variant reports the stored type instead of converting: a long is I4, and the property
    // written as 7 is still Bool. A block has no variant form and gives nullopt.
    const auto variant = s.loadWinComVariantWithPropertyName(QStringLiteral("long"));
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->type(), IXWINComVariant::I4);
    EXPECT_EQ(variant->value().toInt(), -70000);
    EXPECT_EQ(s.loadWinComVariantWithPropertyName(QStringLiteral("text"))->stringValue(),
              QStringLiteral(" -42.5e1xyz"));
    EXPECT_EQ(s.loadWinComVariantWithPropertyName(QStringLiteral("bool"))->type(), IXWINComVariant::Bool);
    EXPECT_EQ(s.loadWinComVariantWithPropertyName(QStringLiteral("block")), std::nullopt);
}

TEST(IXBinPersistentStorageTest, RecordsGuidsAndShortBlocks)
{
    const QByteArray g = B::guid(0);
    // Four 32-bit numbers, 16 bytes in all. Read as a point, only the first 8 bytes are used,
    // giving {-1, 2}. The 8-byte Pnt below serves as both a point and a size, since either is just
    // two such numbers.
    QByteArray rect = B::i32(-1) + B::i32(2) + B::i32(30) + B::i32(-40);
    Loaded graph(B().object("CNode", g)
                     .block("Rect", rect)
                     .block("Pnt", B::i32(5) + B::i32(-6))
                     .block("Guid", B::guid(0))
                     .block("Short", QByteArray(15, 'x'))
                     .text("Empty", QString())
                     .longValue("Twice", 1)
                     .longValue("Twice", 2)
                     .stream());
    ASSERT_TRUE(graph.ok);
    IXBasePersistentStorage& s = graph.storage(g);
    IXWinRect r;
    IXWinPoint p;
    IXWinSize size;
    EXPECT_TRUE(s.loadWinRect(r, QStringLiteral("Rect")));
    EXPECT_EQ(r, (IXWinRect {-1, 2, 30, -40}));
    EXPECT_TRUE(s.loadWinPoint(p, QStringLiteral("Pnt")) && s.loadWinSize(size, QStringLiteral("Pnt")));
    EXPECT_EQ(p, (IXWinPoint {5, -6}));
    EXPECT_EQ(size, (IXWinSize {5, -6}));
    // A record longer than asked for gives its first bytes.
    EXPECT_TRUE(s.loadWinPoint(p, QStringLiteral("Rect")));
    EXPECT_EQ(p, (IXWinPoint {-1, 2}));

    IXWinGuid guid;
    EXPECT_TRUE(s.loadWinGuid(guid, QStringLiteral("Guid")));
    EXPECT_EQ(guid.stringWithWinGUID(), QStringLiteral("000102030405060708090A0B0C0D0E0F"));
    // The 15 bytes of Short are one too few for a GUID. The variable holds a real value
    // beforehand, so the comparison shows that the failed load wrote no part of it.
    IXWinGuid untouched = guid;
    EXPECT_FALSE(s.loadWinGuid(untouched, QStringLiteral("Short")));
    EXPECT_EQ(untouched, guid);

    // The loader returns an optional, and nullopt equals no string, so this also shows that an
    // empty text is told apart from a missing property.
    EXPECT_EQ(s.loadStringWithPropertyName(QStringLiteral("Empty")), QString());
    qint32 twice = 0;
    EXPECT_TRUE(s.loadLong(twice, QStringLiteral("Twice")));
    EXPECT_EQ(twice, 2) << "a later property of a name replaces the earlier";
}

TEST(IXBinPersistentStorageTest, WinGuidParsesBothForms)
{
    // Both forms give the same digits in the same order: braces and dashes are dropped and no
    // group has its bytes swapped, unlike the usual Windows layout of a GUID in memory.
    const auto dashed = IXWinGuid::winGuid(QStringLiteral("{00010203-0405-0607-0809-0A0B0C0D0E0F}"));
    const auto digits = IXWinGuid::winGuid(QStringLiteral("000102030405060708090A0B0C0D0E0F"));
    ASSERT_TRUE(dashed && digits);
    EXPECT_EQ(*dashed, *digits);
    EXPECT_EQ(dashed->stringWithWinGUID(), QStringLiteral("000102030405060708090A0B0C0D0E0F"));
    EXPECT_EQ(IXWinGuid::winGuid(IXPersistentObject::NoObjectId)->stringWithWinGUID(), QString(32, QLatin1Char('0')));
    // Returning nullopt keeps text that cannot be parsed apart from NoObjectId, which does parse.
    EXPECT_EQ(IXWinGuid::winGuid(QStringLiteral("not a guid")), std::nullopt);
}

TEST(IXBinPersistentStorageTest, ReferencesAndListsSkipWhatDoesNotResolve)
{
    const QByteArray a = B::guid(0x10), b = B::guid(0x20), missing = B::guid(0x30);
    // 17 bytes: one whole entry and a partial one.
    const QByteArray partial = b + QByteArray(1, '\x01');
    // The record of a names b before b's own record has appeared, so its owner can be resolved
    // only once later records are known. Its list also names a itself and a GUID that has no
    // record.
    Loaded graph(B().object("CNode", a)
                     .reference("Owner", b)
                     .references("List", {b, missing, a})
                     .block("Partial", partial)
                     .block("Empty", QByteArray())
                     .reference("Lost", missing)
                     .object("CNode", b)
                     .stream());
    ASSERT_TRUE(graph.ok);
    const auto objectA = graph.pom.getObjectById(B::idOf(a));
    const auto objectB = graph.pom.getObjectById(B::idOf(b));
    EXPECT_EQ(objectA->owner(), objectB);
    EXPECT_FALSE(objectA->isDirty()) << "loading the owner marks nothing";
    IXBasePersistentStorage& s = graph.storage(a);
    // Entries that do not resolve are left out, not kept as nulls, and the rest stay in stored
    // order: b, missing, a becomes B, A. In Partial the 17th byte is ignored.
    EXPECT_EQ(s.loadArrayAsBinaryWithPropertyName(QStringLiteral("List")), (QList {objectB, objectA}));
    EXPECT_EQ(s.loadArrayAsBinaryWithPropertyName(QStringLiteral("Partial")), (QList {objectB}));
    EXPECT_TRUE(s.loadArrayAsBinaryWithPropertyName(QStringLiteral("Empty")).isEmpty());
    EXPECT_TRUE(s.loadArrayAsBinaryWithPropertyName(QStringLiteral("Nothing")).isEmpty());
    // A reference to an absent object gives null and, as ok above shows, does not fail the load.
    EXPECT_EQ(s.loadObjectRefWithPropertyName(QStringLiteral("Lost")), nullptr);
    EXPECT_EQ(graph.storages.getObjectsByType(QStringLiteral("CNode")).size(), 2);
}

TEST(IXBinPersistentStorageTest, RemappingGivesFreshIdentifiers)
{
    const QByteArray a = B::guid(0x10), b = B::guid(0x20);
    const QByteArray stream
        = B().object("CNode", a).reference("Owner", b).references("List", {b}).object("CLink", b).stream();
    // Without remapping, getRemappedId hands back the identifier it was given, so a caller can use
    // it for either kind of load.
    Loaded kept(stream, false);
    ASSERT_TRUE(kept.ok);
    EXPECT_TRUE(kept.pom.getObjectById(B::idOf(a)));
    EXPECT_EQ(kept.storages.getRemappedId(B::idOf(a)), B::idOf(a));

    Loaded remapped(stream, true);
    ASSERT_TRUE(remapped.ok);
    // The object is entered under its new identifier alone, so a lookup by the stored GUID has to
    // go through getRemappedId.
    EXPECT_EQ(remapped.pom.getObjectById(B::idOf(a)), nullptr);
    const QString newA = remapped.storages.getRemappedId(B::idOf(a));
    const QString newB = remapped.storages.getRemappedId(B::idOf(b));
    EXPECT_TRUE(newA.startsWith(QLatin1Char('{')) && newA != newB);
    const auto objectA = remapped.pom.getObjectById(newA);
    const auto objectB = remapped.pom.getObjectById(newB);
    ASSERT_TRUE(objectA && objectB);
    // The stream names b by its old GUID, so the owner and the list resolve only if references are
    // translated with the same mapping as the objects. The storage, too, is found under the new
    // identifier.
    EXPECT_EQ(objectA->owner(), objectB);
    EXPECT_EQ(remapped.storages.getStorageForId(newA)->loadArrayAsBinaryWithPropertyName(QStringLiteral("List")),
              (QList {objectB}));
    // A GUID with no record in the stream has no new identifier, and NoObjectId comes back instead
    // of the GUID itself.
    EXPECT_EQ(remapped.storages.getRemappedId(B::idOf(B::guid(0x77))), IXPersistentObject::NoObjectId);
    EXPECT_EQ(remapped.storages.getObjectsByType(QStringLiteral("CLink")), (QList {objectB}));
}

TEST(IXBinPersistentStorageTest, DictionariesByMapKey)
{
    const QByteArray holder = B::guid(1), x = B::guid(0x20), y = B::guid(0x40), plain = B::guid(0x60);
    // Only the holder's entries and the second name vary, so each refused stream differs from the
    // good one in a single thing.
    const auto stream = [&](const QList<QByteArray>& entries, const QString& secondName) {
        return B()
            .object("CHolder", holder)
            .references("Properties", entries)
            .object("CKeyed", x)
            .text("Name", QStringLiteral("first"))
            .object("CKeyed", y)
            .text("Name", secondName)
            .object("CNode", plain)
            .stream();
    };
    {
        Loaded graph(stream({x, y}, QStringLiteral("second")));
        ASSERT_TRUE(graph.ok) << graph.storages.failureReason().toStdString();
        // The cast gives null unless the label CHolder led through the factory to a TestHolder.
        const auto loaded = std::dynamic_pointer_cast<TestHolder>(graph.pom.getObjectById(B::idOf(holder)));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->dictionary.keys().size(), 2);
        EXPECT_EQ(loaded->dictionary.value(QStringLiteral("second")), graph.pom.getObjectById(B::idOf(y)));
    }
    // File contents that a dictionary cannot take end the load with the reason.
    const std::pair<QByteArray, const char*> refused[] = {
        {stream({x, y}, QStringLiteral("first")), "two objects of the key"},
        {stream({x, plain}, QStringLiteral("second")), "without a key"},
    };
    // The first stream gives x and y the same key, "first"; the second lists the CNode, which
    // offers no key. Either one ends the whole load instead of dropping the entry, and only part
    // of the message is matched.
    for (const auto& [bytes, reason] : refused) {
        Loaded graph(bytes);
        EXPECT_FALSE(graph.ok);
        EXPECT_TRUE(graph.storages.failureReason().contains(QLatin1String(reason)))
            << graph.storages.failureReason().toStdString();
    }
}

TEST(IXBinPersistentStorageTest, ARepeatedGuidKeepsTheFirstObjectAndTheLastProperties)
{
    const QByteArray g = B::guid(0x10), owner = B::guid(0x30);
    // Three records share two GUIDs. The object comes from the first record of g, so its label
    // stays CNode, while its properties come from the second: N is 2, and there is an Owner that
    // the first record lacks.
    Loaded graph(B().object("CNode", g)
                     .longValue("N", 1)
                     .object("CKeyed", g)
                     .longValue("N", 2)
                     .reference("Owner", owner)
                     .object("CNode", owner)
                     .stream());
    ASSERT_TRUE(graph.ok) << graph.storages.failureReason().toStdString();
    EXPECT_EQ(graph.pom.size(), 2);
    const auto object = graph.pom.getObjectById(B::idOf(g));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->originalStorageLabel(), QStringLiteral("CNode"));
    EXPECT_EQ(object->owner(), graph.pom.getObjectById(B::idOf(owner))) << "loaded from the last record";
    qint32 n = 0;
    EXPECT_TRUE(graph.storage(g).loadLong(n, QStringLiteral("N")));
    EXPECT_EQ(n, 2);
    // The record that made no object still counts among the stream's labels.
    EXPECT_TRUE(graph.storages.streamHadLabel(QStringLiteral("CKeyed")));
    EXPECT_TRUE(graph.storages.streamHadLabel(QStringLiteral("CNode")));
    EXPECT_FALSE(graph.storages.streamHadLabel(QStringLiteral("CTimeLineDocumentNode")));
}
