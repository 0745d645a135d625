/*
 * Checks how single catalog items behave: how they sort, how entries become items, how they move
 * between folders, how links stand for their targets and where their files resolve. The first two
 * tests build items without a storage. The fixture tests write a package and the user's
 * content.plist, then load both into the shared store, so the files must be in place before
 * makeStore runs. Moves go through a folder's insertSubitem or addSubitem, and the outcome is read
 * from the item's parent and order, the folder's list and the user attributes.
 */
#include "IXMCTestSupport.h"
#include "MediaCatalog/IXMCFolder.h"
#include "MediaCatalog/IXMCLink.h"

namespace {

QVariantMap named(const QString& name)
{
    return {{QStringLiteral("Name"), name}};
}

// The order is a QVariant so that the sorting cases can pass text or a double as well as a whole
// number.
QVariantMap namedOrder(const QString& name, const QVariant& order)
{
    return {{QStringLiteral("Name"), name}, {QStringLiteral("Order"), order}};
}

class CatalogItemTest : public CatalogTest {
protected:
    // A package "Arrows" whose category "CAT" holds pictures a, b, c (orders 0, 1, 2) and a
    // user folder "MINE" holding a link to b.
    void SetUp() override
    {
        CatalogTest::SetUp();
        writeRoot();
        const auto image = [](const QString& name, int order, const QString& file) {
            QVariantMap attributes = namedOrder(name, order);
            attributes.insert(QStringLiteral("FileName"), file);
            return entry(QStringLiteral("Image"), attributes, QStringLiteral("CAT"));
        };
        // C names a picture that isn't among the files written here. It still loads and sorts like
        // the others, but has no file path.
        writePackage(QStringLiteral("shipped"), QStringLiteral("Arrows"),
                     {{QStringLiteral("CAT"),
                       entry(QStringLiteral("Section"), named(QStringLiteral("Arrows")), QStringLiteral("CLIPART"))},
                      {QStringLiteral("A"), image(QStringLiteral("a"), 0, QStringLiteral("Pictures/a.png"))},
                      {QStringLiteral("B"), image(QStringLiteral("b"), 1, QStringLiteral("Pictures/b.png"))},
                      {QStringLiteral("C"), image(QStringLiteral("c"), 2, QStringLiteral("Pictures/missing.png"))}},
                     {}, {QStringLiteral("Pictures/a.png"), QStringLiteral("Pictures/b.png")});
        // The link LB has neither name nor order. It takes its name from B, and without an order
        // it sorts behind items that have one.
        writePlist(
            path(QStringLiteral("user/content.plist")),
            QVariantMap {{QStringLiteral("MINE"),
                          entry(QStringLiteral("Section"), named(QStringLiteral("Mine")), QStringLiteral("CLIPART"))},
                         {QStringLiteral("LB"),
                          entry(QStringLiteral("Link"), {{QStringLiteral("Target"), QStringLiteral("B")}},
                                QStringLiteral("MINE"))}});
        store = makeStore();
    }

    // Gives null both for an unknown id and for an item that isn't a folder, since the cast passes
    // null on.
    std::shared_ptr<IXMCFolder> folder(const QString& id)
    {
        return std::dynamic_pointer_cast<IXMCFolder>(store->catalogItemForId(id));
    }

    std::unique_ptr<IXMCStorage> store;
};

TEST(CatalogItem, SortsByOrderThenNameWithMissingOrdersLast)
{
    struct Case {
        QVariantMap a, b;
        bool aFirst;
    };
    // A missing order counts as 2147483647, so an item that really has that order ties with one
    // that has none, and the name decides. The text "1" also counts as missing: read as a number
    // it would come before 9, but here it sorts behind it.
    const Case cases[] = {
        {namedOrder(QStringLiteral("z"), 1), namedOrder(QStringLiteral("a"), 2), true},
        {namedOrder(QStringLiteral("z"), 5), named(QStringLiteral("a")), true},  // missing order last
        {named(QStringLiteral("a")), named(QStringLiteral("b")), true},  // both missing: name
        {namedOrder(QStringLiteral("b"), 3), namedOrder(QStringLiteral("a"), 3), false},  // tie: name
        {namedOrder(QStringLiteral("a"), QStringLiteral("1")), namedOrder(QStringLiteral("b"), 9),
         false},  // text is no order
        {namedOrder(QStringLiteral("a"), 2147483647), named(QStringLiteral("b")), true},  // equal to a missing one
        {namedOrder(QStringLiteral("a"), 1.0), namedOrder(QStringLiteral("b"), 0), false},
    };
    for (const Case& c : cases) {
        const IXMCItem a(QStringLiteral("1"), c.a, {}, nullptr);
        const IXMCItem b(QStringLiteral("2"), c.b, {}, nullptr);
        EXPECT_EQ(IXMCItem::lessThan(a, b), c.aFirst) << c.a.value("Name").toString().toStdString();
        // The names differ in every case, so exactly one of the two directions must hold. Keep
        // that so when adding a case; two equal items wouldn't fit this check.
        EXPECT_EQ(IXMCItem::lessThan(b, a), !c.aFirst);
    }
}

TEST(CatalogItem, EntriesMakeTheirClassAndUnknownTypesNone)
{
    // Unknown text and a type that isn't text both give null rather than some plain item, so
    // callers have to check the result.
    EXPECT_EQ(IXMCItem::itemWithId(QStringLiteral("X"), {{QStringLiteral("Type"), QStringLiteral("Picture")}}, nullptr),
              nullptr);
    EXPECT_EQ(IXMCItem::itemWithId(QStringLiteral("X"), {{QStringLiteral("Type"), 3}}, nullptr), nullptr);
    // The type makes the item and is then asked back from it. The two must agree, or an entry
    // written from an item would be read again as another kind.
    for (const char* type : {"Section", "Image", "Link", "SmartSection", "SystemFolder", "Media"}) {
        const auto item = IXMCItem::itemWithId(QStringLiteral("X"),
                                               {{QStringLiteral("Type"), QLatin1String(type)},
                                                {QStringLiteral("UserItem"), true},
                                                {QStringLiteral("Parent"), QStringLiteral("P")}},
                                               nullptr);
        ASSERT_NE(item, nullptr) << type;
        EXPECT_EQ(IXMCStorage::itemTypeForItem(*item), QLatin1String(type));
        EXPECT_TRUE(item->isUserItem());
        EXPECT_EQ(item->parentId(), QStringLiteral("P"));
    }
}

TEST_F(CatalogItemTest, InsertRenumbersAndMovesOnlyOnARealMove)
{
    const auto cat = folder(QStringLiteral("CAT"));
    const auto c = store->catalogItemForId(QStringLiteral("C"));
    ASSERT_TRUE(cat && c);
    EXPECT_EQ(names(cat->subitems()), (QStringList {"a", "b", "c"}));
    // Inside its own folder: renumbered, and the list shows the new order at once.
    cat->insertSubitem(c, 0);
    // c goes from place 2 to 0 and the others move up one: a from 0 to 1, b from 1 to 2.
    EXPECT_EQ(names(cat->subitems()), (QStringList {"c", "a", "b"}));
    EXPECT_EQ(c->order(), 0);
    EXPECT_EQ(store->catalogItemForId(QStringLiteral("A"))->order(), 1);
    EXPECT_EQ(c->parentId(), QStringLiteral("CAT"));
    // Package items keep their new orders in the user's attributes.
    EXPECT_EQ(store->userAttributes().value(QStringLiteral("C")).toMap().value(QStringLiteral("Order")).toLongLong(),
              0);

    // Moving into another folder at an index past the end appends; the old folder loses it.
    const auto mine = folder(QStringLiteral("MINE"));
    // MINE holds one item, so 99 comes down to index 1 and c gets order 1. LB still has no order,
    // which is why it is listed behind c although it was there first.
    mine->insertSubitem(c, 99);
    EXPECT_EQ(c->parentId(), QStringLiteral("MINE"));
    EXPECT_EQ(c->order(), 1);
    EXPECT_EQ(names(cat->subitems()), (QStringList {"a", "b"}));
    EXPECT_EQ(ids(mine->subitems()), (QStringList {"C", "LB"}));  // the unordered link stays last

    // A folder never goes below itself.
    const auto clipart = folder(QStringLiteral("CLIPART"));
    // CLIPART is the parent of CAT, so this move would close a loop. The call leaves everything as
    // it was and reports nothing; the empty parent shows it.
    cat->insertSubitem(clipart, 0);
    EXPECT_TRUE(clipart->parentId().isEmpty());
}

TEST_F(CatalogItemTest, AFolderHoldsOneLinkPerTarget)
{
    const auto mine = folder(QStringLiteral("MINE"));
    const auto existing = store->catalogItemForId(QStringLiteral("LB"));
    // A new link starts without a parent. MINE already has LB for the same target, so addSubitem
    // turns this one away without an error, and the parent stays empty.
    const auto second = store->addLinkToItem(*store->catalogItemForId(QStringLiteral("B")));
    mine->addSubitem(second);
    EXPECT_TRUE(second->parentId().isEmpty());
    // Again into its own folder: nothing moves.
    mine->insertSubitem(existing, 0);
    EXPECT_EQ(ids(mine->subitems()), (QStringList {"LB"}));
    // Another folder takes it.
    folder(QStringLiteral("CLIPART"))->addSubitem(second);
    // The rule counts within one folder: a second link to B is fine where none is yet.
    EXPECT_EQ(second->parentId(), QStringLiteral("CLIPART"));
}

TEST_F(CatalogItemTest, LinksForwardToTheirTarget)
{
    const auto link = std::dynamic_pointer_cast<IXMCLink>(store->catalogItemForId(QStringLiteral("LB")));
    const auto b = store->catalogItemForId(QStringLiteral("B"));
    ASSERT_TRUE(link && b);
    EXPECT_TRUE(link->isImage());
    EXPECT_EQ(link->name(), QStringLiteral("b"));
    EXPECT_EQ(link->filePath(), b->filePath());
    EXPECT_FALSE(link->isExternalItem());
    // The new name goes through the link to B and is kept in the user attributes under B's id, not
    // under the link's.
    link->setName(QStringLiteral("renamed"));
    EXPECT_EQ(b->name(), QStringLiteral("renamed"));
    EXPECT_EQ(store->userAttributes().value(QStringLiteral("B")).toMap().value(QStringLiteral("Name")).toString(),
              QStringLiteral("renamed"));
    // Its own order stays its own.
    link->setOrder(7);
    EXPECT_EQ(link->order(), 7);
    EXPECT_EQ(b->order(), 1);
    EXPECT_EQ(link->attributes().value(QStringLiteral("Name")).toString(), QStringLiteral("renamed"));
}

TEST_F(CatalogItemTest, FilesResolveInsideTheirPackageOnly)
{
    const auto a = store->catalogItemForId(QStringLiteral("A"));
    EXPECT_TRUE(a->filePath().endsWith(QStringLiteral("Arrows.ixmc/Contents/Resources/Pictures/a.png")));
    EXPECT_TRUE(QFileInfo(a->filePath()).isFile());
    // The file of C was never written. The path is then empty, not one that leads to nothing.
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("C"))->filePath().isEmpty());
    // A user item keeps the path it was given.
    const QString file = path(QStringLiteral("files/own.png"));
    writePicture(file, QSize(10, 10));
    EXPECT_EQ(store->addLinkToFile(file)->filePath(), file);
    // B lies two levels down, in CAT, which is in CLIPART, so the whole chain of parents has to be
    // followed and not just the first step.
    EXPECT_TRUE(store->catalogItemForId(QStringLiteral("B"))
                    ->descendantOf(*store->catalogItemForId(QStringLiteral("CLIPART"))));
    EXPECT_FALSE(store->catalogItemForId(QStringLiteral("CLIPART"))->descendantOf(*a));
}

}  // namespace
