/*
 * Saves a small graph of objects to XML, loads it back through a second manager, and feeds
 * hand-written XML to the loader to cover empty list entries, unknown identifiers, cycles and very
 * deep chains. A test class holds one reference, one list and one string tree, and a factory ties
 * its XML label to it so that a manager can create it during a load. A storage joins one document
 * to one manager, so both are built before it. A refused load gives a null object and a failure
 * reason on the storage, while asking for an absent identifier gives null and leaves the reason
 * empty.
 */
#include "PersistentObjects/IXFileHandle.h"
#include "PersistentObjects/IXPersistentObjectManager.h"
#include "PersistentObjects/IXStringTree.h"
#include "PersistentObjects/IXXMLObjectStorage.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// A page-template part that refers to other objects: one "Image", a list "Parts" and a tree
// "Items".
class TestPart : public IXPersistentObject {
public:
    QString className() const override { return QStringLiteral("IXTestPart"); }
    // Passing `recursive` on makes a recursive save also store the objects referred to, not just
    // their identifiers. The base class writes to the same element last, and its result is the
    // result of the whole save.
    bool saveToXMLElement(PLXMLElement element, IXXMLObjectStorage& storage, bool recursive) override
    {
        storage.saveObjectRef(element, image.get(), "Image", recursive);
        storage.saveArray(element, parts, "Parts", recursive);
        // The tree is passed by reference, so a null one has to be skipped here; the element then
        // gets no "Items" attributes.
        if (items) IXXMLObjectStorage::saveStringTree(element, *items, QStringLiteral("Items"));
        return IXPersistentObject::saveToXMLElement(element, storage, recursive);
    }
    // The base class loads first, and its failure ends the load before any reference is followed.
    // The loaders below return values, not success flags, so trouble met further down, such as a
    // cycle, is noticed only through the storage's failure reason at the end.
    bool loadFromXMLElement(const PLXMLElement& element, IXXMLObjectStorage& storage) override
    {
        if (!IXPersistentObject::loadFromXMLElement(element, storage)) return false;
        image = storage.loadObjectRefForAttributeName(element, "Image");
        parts = storage.loadArrayForAttributeName(element, "Parts");
        items = IXXMLObjectStorage::loadStringTreeForAttributeName(element, QStringLiteral("Items"));
        return storage.failureReason().isEmpty();
    }
    std::shared_ptr<IXPersistentObject> image;
    QList<std::shared_ptr<IXPersistentObject>> parts;
    std::shared_ptr<IXStringTree> items;
};

// Ties the label "CTestPart" to the class name "IXTestPart", on top of the labels of the HTML
// export table, which the tests need for "CFileHandle".
IXFactoryDictionary factory()
{
    // Registration is static, so it outlives a single manager. The initialiser of a static local
    // runs once, however many tests call this function.
    static const bool registered = [] {
        IXPersistentObjectManager::registerClass(QStringLiteral("IXTestPart"),
                                                 [] { return std::make_shared<TestPart>(); });
        return true;
    }();
    (void)registered;
    IXFactoryDictionary dictionary = IXPersistentObjectManager::htmlExportFactory();
    dictionary.insert(QStringLiteral("CTestPart"), QStringLiteral("IXTestPart"));
    return dictionary;
}

// A parse error is recorded as a test failure but the document is still returned: the ASSERT
// macros need a function returning void, so only EXPECT can be used here.
PLXMLDocument parse(const char* xml)
{
    PLError error;
    PLXMLDocument document = PLXMLDocument::fromData(QByteArray(xml), &error);
    EXPECT_FALSE(document.isNull()) << error.failureReason().toStdString();
    return document;
}

}  // namespace

TEST(IXXMLObjectStorageTest, RoundTripOfReferencesListsAndTrees)
{
    IXPersistentObjectManager pom(factory());
    // The static cast holds only because the factory maps this label to a creator that makes a
    // `TestPart`.
    auto bar
        = std::static_pointer_cast<TestPart>(pom.createObjectWithStorageLabel(QStringLiteral("CTestPart"), QString()));
    auto picture = std::static_pointer_cast<IXFileHandle>(
        pom.createObjectWithStorageLabel(QStringLiteral("CFileHandle"), QString()));
    picture->setFilePath(QStringLiteral("/images/logo.png"));
    // Picture and `bar` now refer to each other, through "Owner" and "Image". This loop has to
    // load, unlike the loops of "Image" and "Parts" references refused further down.
    picture->setOwner(bar);
    auto child
        = std::static_pointer_cast<TestPart>(pom.createObjectWithStorageLabel(QStringLiteral("CTestPart"), QString()));
    bar->image = picture;
    // The picture is both the image and a list entry, so the graph has two paths to it but must
    // give it one element.
    bar->parts = {child, picture};
    bar->items = std::make_shared<IXStringTree>(QStringLiteral("root"));
    bar->items->addChildStr(QStringLiteral("a"), QStringLiteral("ID1"));
    auto b = std::make_shared<IXStringTree>(QStringLiteral("b"));
    b->addChildStr(QStringLiteral("b0"), QString());
    bar->items->addChild(b);

    PLXMLDocument document("Document");
    IXXMLObjectStorage storage(document, pom);
    storage.storePersistentObject(*bar, true);
    // Stored again: still one element per object.
    storage.storePersistentObject(*picture, false);
    storage.storePersistentObject(*bar, true);
    const QList<PLXMLElement> elements = document.rootElement().childElements();
    ASSERT_EQ(elements.size(), 3);
    const PLXMLElement stored = storage.elementForObjectId(bar->objectId());
    EXPECT_EQ(stored.name(), QStringLiteral("CTestPart"));
    // Identifiers keep the list's order, and each is followed by a semicolon, the last one too.
    EXPECT_EQ(stored.attribute("Parts"), child->objectId() + QLatin1Char(';') + picture->objectId() + QLatin1Char(';'));
    // The attribute name spells the path by index: child 1 of the root is "b", and its child 0 is
    // "b0".
    EXPECT_EQ(stored.attribute("Items_1_0"), QStringLiteral("b0"));
    EXPECT_EQ(storage.elementForObjectId(picture->objectId()).attribute("Owner"), bar->objectId());

    // Read back through a fresh manager from the serialised bytes.
    PLXMLDocument reread = parse(document.xmlData().constData());
    IXPersistentObjectManager readPom(factory());
    IXXMLObjectStorage reader(reread, readPom);
    const auto loaded = std::dynamic_pointer_cast<TestPart>(reader.persistentObjectForObjectId(bar->objectId()));
    ASSERT_TRUE(loaded) << reader.failureReason().toStdString();
    EXPECT_EQ(loaded->objectId(), bar->objectId());
    const auto image = std::dynamic_pointer_cast<IXFileHandle>(loaded->image);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->filePath(), QStringLiteral("/images/logo.png"));
    // Comparing with the manager's own entry shows that the owner is the object already being
    // loaded, not a second copy of it.
    EXPECT_EQ(image->owner(), readPom.getObjectById(bar->objectId()));
    ASSERT_EQ(loaded->parts.size(), 2);
    EXPECT_EQ(loaded->parts[0]->originalStorageLabel(), QStringLiteral("CTestPart"));
    // Three levels come back as two; link identifiers are not stored.
    ASSERT_TRUE(loaded->items);
    EXPECT_EQ(loaded->items->string(), QStringLiteral("root"));
    ASSERT_EQ(loaded->items->childCount(), 2);
    EXPECT_EQ(loaded->items->childAtIndex(1).string(), QStringLiteral("b"));
    EXPECT_EQ(loaded->items->childAtIndex(1).childCount(), 0);
    EXPECT_TRUE(loaded->items->childAtIndex(0).linkId().isNull());
}

TEST(IXXMLObjectStorageTest, ListsSkipEmptyPartsAndUnknownIdentifiers)
{
    // "a;;b;nowhere;" splits into a, an empty part, b, nowhere and a last empty part. Dropping the
    // empty parts and the unknown identifier leaves a at index 0 and b at index 1.
    PLXMLDocument document = parse(R"(<Document>
        <CTestPart OId="top" Parts="a;;b;nowhere;" Image="it's"/>
        <CFileHandle OId="a" FilePath="x"/>
        <CFileHandle OId="b" FilePath="y"/>
        <CFileHandle OId="it's" FilePath="quoted"/>
        <CTestPart OId="empty" Parts=""/>
    </Document>)");
    IXPersistentObjectManager pom(factory());
    IXXMLObjectStorage storage(document, pom);
    const auto top = std::dynamic_pointer_cast<TestPart>(storage.persistentObjectForObjectId(QStringLiteral("top")));
    ASSERT_TRUE(top) << storage.failureReason().toStdString();
    ASSERT_EQ(top->parts.size(), 2);
    EXPECT_EQ(std::static_pointer_cast<IXFileHandle>(top->parts[1])->filePath(), QStringLiteral("y"));
    // An identifier with quotes is only text.
    EXPECT_EQ(std::static_pointer_cast<IXFileHandle>(top->image)->filePath(), QStringLiteral("quoted"));
    const auto empty
        = std::dynamic_pointer_cast<TestPart>(storage.persistentObjectForObjectId(QStringLiteral("empty")));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->parts.isEmpty());
    EXPECT_EQ(storage.persistentObjectForObjectId(QStringLiteral("nowhere")), nullptr);
    // Neither the unknown list entry nor the direct request for "nowhere" may count as a failure.
    EXPECT_TRUE(storage.failureReason().isEmpty());
}

TEST(IXXMLObjectStorageTest, UnusableContentsEndTheLoad)
{
    // Each pair is a document and words its failure reason must contain; empty words mark the one
    // case that must load. An unknown "Owner" is an error, unlike an unknown list entry. The
    // cycles are a to b and back to a, and a straight to itself.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<Document><CFileHandle OId="a" Owner="ghost"/></Document>)", "ghost"},
        {R"(<Document><CTestPart OId="a" Parts="b;"/><CTestPart OId="b" Image="a"/></Document>)", "refers to itself"},
        {R"(<Document><CTestPart OId="a" Image="a"/></Document>)", "refers to itself"},
        {R"(<Document><Unheard OId="a"/></Document>)", ""},
    };
    for (const auto& [xml, words] : cases) {
        PLXMLDocument document = parse(xml);
        // A new manager and storage for each case keep objects and failure reasons from leaking
        // into the next one.
        IXPersistentObjectManager pom(factory());
        IXXMLObjectStorage storage(document, pom);
        const auto object = storage.persistentObjectForObjectId(QStringLiteral("a"));
        if (*words == '\0') {
            // A label no table knows makes a plain object that keeps its label.
            ASSERT_TRUE(object);
            EXPECT_EQ(object->originalStorageLabel(), QStringLiteral("Unheard"));
            continue;
        }
        EXPECT_EQ(object, nullptr) << xml;
        EXPECT_TRUE(storage.failureReason().contains(QLatin1String(words))) << storage.failureReason().toStdString();
    }

    // A chain deeper than the limit fails instead of recursing on.
    QByteArray chain = "<Document>";
    // Element 0 names 1, 1 names 2, and so on up to 999, which names an element that does not
    // exist. The check on the reason's words therefore matters: the load has to stop because of
    // the depth, not at the missing end.
    for (int i = 0; i < 1000; ++i)
        chain += "<CTestPart OId=\"" + QByteArray::number(i) + "\" Image=\"" + QByteArray::number(i + 1) + "\"/>";
    chain += "</Document>";
    PLXMLDocument document = parse(chain.constData());
    IXPersistentObjectManager pom(factory());
    IXXMLObjectStorage storage(document, pom);
    EXPECT_EQ(storage.persistentObjectForObjectId(QStringLiteral("0")), nullptr);
    EXPECT_TRUE(storage.failureReason().contains(QLatin1String("levels deep")));
}
