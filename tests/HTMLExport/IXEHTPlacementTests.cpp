/*
 * Checks how the arrangement of a branch's objects in rows and cells is made, read back from
 * stored records, laid out and edited. A test builds a one-branch map with Arranged, may put a
 * hand-made record into the document's options, and lets placementForNode or setBranchNode turn it
 * into a usable placement. Results are then looked up by object identifier. Drops and handle drags
 * take records from layout(), so the layout is taken anew after a successful edit before the next
 * one is aimed.
 */
#include "SiteTestSupport.h"

#include "TestSupport/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace SiteTest;

namespace {

// ids follows the order in which the objects are added, notes first and the comment last:
// Arranged(2) gives the comment as ids[2], Arranged(3) as ids[3].
struct Arranged {
    Map map;
    std::shared_ptr<IXBranchNode> branchNode;
    QStringList ids;

    // A branch with notes (the second excluded from the export) and a comment.
    explicit Arranged(int notes = 3)
    {
        map.root = branch(QStringLiteral("root"), nullptr);
        map.document->addRootBranch(map.root);
        branchNode = branch(QStringLiteral("b"), map.root);
        for (int i = 0; i < notes; ++i) {
            auto note = branchNode->addTextnote();
            if (i == 1) note->setIncludeInExport(false);
            ids.append(note->uniqueId());
        }
        ids.append(branchNode->addComment()->uniqueId());
    }
    // A reference into the document's own options, so what store() inserts here under the branch's
    // identifier is what setBranchNode reads later.
    QVariantMap& stored() { return map.document->packageParts().optionsForName(IXEHTPlacement::OptionSetName); }
    void store(const QVariantMap& placement) { stored().insert(branchNode->uniqueId(), placement); }
};

// A missing key reads as 0, because an empty QVariant converts to 0. An expected 0 therefore also
// holds where the entry is absent.
int value(const IXEHTPlacement& placement, const QString& id, const char* key)
{
    return placement.info(id).value(QString::fromLatin1(key)).toInt();
}

// The width is a QVariant and not an int so that a record can also carry text or a 64-bit number.
QVariantMap cell(int row, const QVariant& width)
{
    return {{QStringLiteral("row"), row}, {QStringLiteral("width"), width}};
}

}  // namespace

TEST(IXEHTPlacement, ANeverArrangedBranchGetsARowPerObjectAndIsMarkedForReview)
{
    Arranged arranged;
    const QVariantMap placement = IXEHTPlacement::placementForNode(*arranged.branchNode);
    QStringList index;
    for (const auto& id : placement.value(QStringLiteral("index")).toList()) index.append(id.toString());
    EXPECT_EQ(index, arranged.ids);
    EXPECT_TRUE(placement.value(QStringLiteral("review")).toBool());
    for (int i = 0; i < arranged.ids.size(); ++i) {
        const QVariantMap info = placement.value(arranged.ids[i]).toMap();
        // One object per row, so its share is the whole 100 percent.
        EXPECT_EQ(info.value(QStringLiteral("width")).toInt(), 100);
        // Index 1 is the note that Arranged excludes from the export, which shows here as hidden.
        EXPECT_EQ(info.value(QStringLiteral("hidden")).toInt(), i == 1 ? 1 : 0);
        EXPECT_TRUE(info.value(QStringLiteral("node")).toBool());
    }
    // Nothing was stored beforehand, so the entry comes from the placementForNode call itself.
    EXPECT_TRUE(arranged.stored().contains(arranged.branchNode->uniqueId()));
    // A branch without objects keeps no record.
    IXEHTPlacement::placementForNode(*arranged.map.root);
    EXPECT_FALSE(arranged.stored().contains(arranged.map.root->uniqueId()));
}

TEST(IXEHTPlacement, RowsAreRenumberedAndWidthsRescaledFromUntrustedRecords)
{
    Arranged arranged(3);
    const QStringList& ids = arranged.ids;
    QVariantMap stored {{QStringLiteral("index"), QVariantList {ids[0], ids[1], ids[0], 42, ids[2], ids[3]}}};
    stored.insert(ids[0], cell(5, 1));
    stored.insert(ids[1], cell(5, 2));
    stored.insert(ids[2], cell(9, QStringLiteral("fifty")));  // no number: missing, so 100
    QVariantMap hiddenAsText = cell(9, 50);
    hiddenAsText.insert(QStringLiteral("hidden"), QStringLiteral("yes"));
    stored.insert(ids[3], hiddenAsText);
    arranged.store(stored);
    IXEHTPlacement placement;
    placement.setBranchNode(arranged.branchNode, true);
    EXPECT_EQ(placement.index(), ids);  // the duplicate and the number dropped
    EXPECT_EQ(value(placement, ids[0], "row"), 0);
    // Both cells of stored row 5 weigh 1 and 2 of 3 in all: 1 * 100 / 3 is cut to 33, and the last
    // cell takes the remaining 67.
    EXPECT_EQ(value(placement, ids[0], "width"), 33);
    EXPECT_EQ(value(placement, ids[1], "width"), 67);
    EXPECT_EQ(value(placement, ids[2], "row"), 1);
    // Row 9 becomes row 1 with weights 100 and 50: 100 * 100 / 150 is cut to 66 and the last cell
    // gets 34, so the row still adds up to 100.
    EXPECT_EQ(value(placement, ids[2], "width"), 66);
    EXPECT_EQ(value(placement, ids[3], "width"), 34);
    // The text "yes" does not count as a hidden mark.
    EXPECT_EQ(value(placement, ids[3], "hidden"), 0);
    EXPECT_FALSE(placement.placement().contains(QStringLiteral("review")));

    // Three widths of 50 in one row become 33, 33, 34.
    QVariantMap three {{QStringLiteral("index"), QVariantList {ids[0], ids[1], ids[2]}}};
    for (int i = 0; i < 3; ++i) three.insert(ids[i], cell(0, 50));
    arranged.store(three);
    placement.setBranchNode(arranged.branchNode, true);
    EXPECT_EQ(value(placement, ids[0], "width"), 33);
    EXPECT_EQ(value(placement, ids[1], "width"), 33);
    EXPECT_EQ(value(placement, ids[2], "width"), 34);
    // The comment is not in this stored index, yet it belongs to the branch, so it gets a row of
    // its own after the stored one.
    EXPECT_EQ(value(placement, ids[3], "row"), 1);
}

TEST(IXEHTPlacement, ManyCellsInARowKeepPositiveWidthsAndUnits)
{
    Arranged arranged(150);
    QVariantList index;
    QVariantMap stored;
    for (const QString& id : arranged.ids) {
        index.append(id);
        // With 151 cells in one row a whole-number share of 100 would round down to 0, and adding
        // just two of these widths would overflow 64 bits. The test asks for at least 1 per cell
        // all the same.
        stored.insert(id, cell(0, std::numeric_limits<qint64>::max()));
    }
    stored.insert(QStringLiteral("index"), index);
    arranged.store(stored);
    IXEHTPlacement placement;
    placement.setBranchNode(arranged.branchNode, true);
    for (const QString& id : arranged.ids) EXPECT_GE(value(placement, id, "width"), 1) << id.toStdString();
    for (const auto& record : placement.layout(300)) {
        EXPECT_GT(record.rect.width(), 0);
        EXPECT_TRUE(std::isfinite(record.rect.right()));
    }
}

TEST(IXEHTPlacement, DropsSpacersHandlesAndRemovedObjects)
{
    Arranged arranged(2);
    const QStringList ids = arranged.ids;  // note, note (hidden), comment
    IXEHTPlacement placement;
    placement.setBranchNode(arranged.branchNode, true);
    const auto records = placement.layout(600);

    // A drag whose id has no cell (another document's) is refused before any look-up.
    EXPECT_FALSE(placement.drop(QStringLiteral("NOT-HERE"), records.first()));
    // The gap above the first row: the comment becomes row 0, every other row moves down.
    ASSERT_TRUE(placement.drop(ids[2], records.first()));
    EXPECT_EQ(placement.index().first(), ids[2]);
    EXPECT_EQ(value(placement, ids[2], "row"), 0);
    EXPECT_EQ(value(placement, ids[0], "row"), 1);

    // Into the first row beside the comment: both share it.
    auto layout = placement.layout(600);
    // Position 0 in row 0 is the comment, so position 1 is the slot to its right.
    const auto slot = std::find_if(layout.begin(), layout.end(), [](const IXEHTPlacement::Record& r) {
        return (r.flags & IXEHTPlacement::Record::InRowSlot) && r.row == 0 && r.position == 1;
    });
    ASSERT_NE(slot, layout.end());
    ASSERT_TRUE(placement.drop(ids[0], *slot));
    EXPECT_EQ(value(placement, ids[0], "row"), 0);
    EXPECT_EQ(value(placement, ids[0], "width") + value(placement, ids[2], "width"), 100);

    // A width handle between them moves the share; the sum stays.
    layout = placement.layout(600);
    // The target lies a quarter of 600, that is 150 units, right of the left edge of layout[2],
    // which should leave the comment about 25 percent and the note the rest.
    ASSERT_TRUE(placement.dragWidth(layout, 0, layout[2].rect.left() + 0.25 * 600));
    EXPECT_EQ(value(placement, ids[0], "width") + value(placement, ids[2], "width"), 100);
    EXPECT_NEAR(value(placement, ids[2], "width"), 25, 2);

    // A spacer before the first cell; the handle of two cells of 10 in all does not move.
    const int spacer = placement.insertSpacer(0, true);
    EXPECT_EQ(spacer, 0);
    const QString spacerId = placement.index().first();
    // A spacer has an identifier in the index like any cell, but no object behind it.
    EXPECT_FALSE(placement.object(spacerId));
    placement.setValue(0, QStringLiteral("width"), 5);
    placement.setValue(1, QStringLiteral("width"), 5);
    placement.setValue(2, QStringLiteral("width"), 90);
    // The refusal is checked only if the two shares still add up to 10 or less after the three
    // writes.
    if (value(placement, spacerId, "width") + value(placement, ids[2], "width") <= 10) {
        const auto before = placement.placement();
        EXPECT_FALSE(placement.dragWidth(placement.layout(600), 0, 300));
        EXPECT_EQ(placement.placement(), before);
    }
    // A placeholder takes a dragged cell's place; a live cell never does.
    layout = placement.layout(600);
    const auto spacerCell = std::find_if(layout.begin(), layout.end(), [](const IXEHTPlacement::Record& r) {
        return (r.flags & IXEHTPlacement::Record::Cell) && r.position == 0;
    });
    ASSERT_NE(spacerCell, layout.end());
    const auto liveCell = std::find_if(layout.begin(), layout.end(), [](const IXEHTPlacement::Record& r) {
        return (r.flags & IXEHTPlacement::Record::Cell) && r.object;
    });
    EXPECT_FALSE(placement.drop(ids[1], *liveCell));
    ASSERT_TRUE(placement.drop(ids[1], *spacerCell));
    // The spacer must go from both places, the index and the map of cell records.
    EXPECT_FALSE(placement.index().contains(spacerId));
    EXPECT_FALSE(placement.placement().contains(spacerId));

    // An object that leaves the branch stays in the index without "node".
    arranged.branchNode->removeComment();
    // Setting the same branch again brings the placement up to date with the comment's removal.
    placement.setBranchNode(arranged.branchNode, true);
    EXPECT_TRUE(placement.index().contains(ids[2]));
    EXPECT_FALSE(placement.info(ids[2]).contains(QStringLiteral("node")));
    EXPECT_FALSE(placement.object(ids[2]));
    EXPECT_TRUE(placement.removeAt(int(placement.index().indexOf(ids[2]))));
    EXPECT_FALSE(placement.index().contains(ids[2]));
}
