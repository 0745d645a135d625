/*
 * Checks a text cell's size, text, spelling marks, mouse handling and drawing on small maps built
 * by a fixture. A test adds a branch or a comment, makes a cell for it, sets styles or context
 * switches, and then reads the frame, the text or rendered pixels. After an edit it calls
 * invalidateLayout before reading again, except where a test shows that a cell must follow a
 * change by itself. The text measurements, the spell checker and the log sink are shared beyond
 * one test, so tests compare counter differences, close the spelling tags they used and put the
 * sink back.
 */
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "IXMapCellTestSupport.h"
#include "IXTextMeasurementsProbe.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTextMeasurements.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Text/PLSpellChecker.h"
#include "Platform/Text/PLTextLayout.h"
#include "Utilities/UTDateTime.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct TitleCase {
    const char* name;
    QString title;
    bool wordWrap;
    bool windows;
    // Becomes DocumentBranchMinLength. It is a lower bound on the frame's width, never on the
    // measured width of the text.
    float minLength;
    PLSize box;           // zero: the default box
    float expectedWidth;  // -1: the natural width of the text, at least the minimum length
};

// Widths that do not depend on the font: wrapping titles take the box (at least the minimum
// length), others their natural width (at least the minimum length); the Windows-compatible
// layout grows both by 1.3 (+10 in width).
TEST(IXTextCellTests, TitleWidthsFollowTheBoxTheMinimumLengthAndTheWindowsMetrics)
{
    // The titles are one or two letters where the width is fixed, so that the minimum or the box
    // decides and not the font. The box is rounded up (150.2 gives 151) and capped (5000 gives
    // 1200). The Windows rows ask for word wrap but do not get it, so the 200-point default box
    // plays no part: 40 x 1.3 + 10 = 62.
    const TitleCase cases[] = {
        {"short title, wrap off: the 40-point minimum", QStringLiteral("A"), false, false, 40, {}, 40},
        {"short title, wrapping: the default box", QStringLiteral("A"), true, false, 40, {}, 200},
        {"wrapping in a set box, rounded up", QStringLiteral("A"), true, false, 40, {150.2f, 700}, 151},
        {"box narrower than the minimum", QStringLiteral("A"), true, false, 60, {30, 700}, 60},
        {"box wider than the measuring container", QStringLiteral("A"), true, false, 40, {5000, 700}, 1200},
        {"long title, wrap off: natural width", QStringLiteral("A rather long title that would wrap"), false, false, 40, {100, 700}, -1},
        {"Windows: not wrapped, 1.3 x 40 + 10", QStringLiteral("A"), true, true, 40, {}, 62},
        {"Windows: 1.3 x 100 + 10", QStringLiteral("Ab"), true, true, 100, {}, 140},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture f;
        auto branch = f.map.addRoot(c.title);
        f.context()->setWindowsCompatibleLayout(c.windows);
        auto style = f.styleOf(branch);
        style->setValue(IXStyle::DocumentWordWrap, c.wordWrap);
        style->setValue(IXStyle::DocumentBranchMinLength, c.minLength);
        auto cell = f.make<IXTextCell>(branch);
        // An empty size means the cell is left with its own default box, which the second row
        // expects to be 200 wide.
        if (c.box != PLSize()) cell->setBoxSize(c.box);

        // This is the natural size of the text, before the minimum length or the Windows growth is
        // applied; the expectations below derive the frame from it.
        const PLSize text = cell->cellTextSize();
        const PLSize size = cell->frame().size;
        const float expected = c.expectedWidth >= 0 ? c.expectedWidth : std::max(text.width, c.minLength);
        EXPECT_EQ(size.width, expected);
        EXPECT_EQ(cell->bounds(), PLRect(0, 0, size.width, size.height));
        // The Windows layout overrides the word wrap style, so a line break mode of wrap needs
        // both the style set and that layout off.
        EXPECT_EQ(cell->lineBreak(), c.windows || !c.wordWrap ? IXTextCell::LineBreakNone : IXTextCell::LineBreakWrap);
        // Guards the natural-width row: with an unmeasured text of width 0, the maximum with the
        // minimum length would still give a plausible number.
        EXPECT_GT(text.width, 0);
        // One line; the Windows layout grows it by 1.3.
        EXPECT_EQ(size.height, c.windows ? std::ceil(double(text.height) * 1.3) : text.height);
    }
}

// Narrowing the box must add whole lines, and setting a box that rounds to the present one must
// cost no new text layout.
TEST(IXTextCellTests, AWrappingTitleGrowsInLinesAndSetBoxSizeLaysOutOnlyOnAChange)
{
    CellFixture f;
    auto branch = f.map.addRoot(QStringLiteral("one two three four five six seven eight nine ten"));
    auto cell = f.make<IXTextCell>(branch);
    const PLSize oneLine = cell->cellTextSize();
    cell->setBoxSize(PLSize(60, 700));
    EXPECT_EQ(cell->frame().width(), 60);
    // The natural size was taken before narrowing, so its height is that of a single line; ten
    // words in 60 points need at least three.
    EXPECT_GE(cell->frame().height(), 3 * oneLine.height);
    EXPECT_EQ(std::fmod(cell->frame().height(), 1.0f), 0);

    // Read only after the 60-point box has been laid out, so any later rise would come from the
    // calls below.
    const std::uint64_t layouts = IXTextMeasurementsProbe::layoutCount();
    cell->setBoxSize(PLSize(59.5f, 699.2f));  // rounds up to the same box
    // Without this the cell could simply answer from its kept frame. Forcing it to lay out again
    // shows that the measurement itself is reused.
    cell->invalidateLayout();
    EXPECT_EQ(cell->frame().width(), 60);
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(), layouts);
}

struct FloatingCase {
    const char* name;
    float commentTextWidth;
    float frameWidth;
    // The width available to the text, without the frame around it.
    float expectedBoxWidth;
};

TEST(IXTextCellTests, FloatingTextBoxAndSize)
{
    // A comment width of 40 is not used as the box, which falls back to 200, while 150 and 300 are
    // taken as they are.
    const FloatingCase cases[] = {
        {"comment width 40: the default box", 40, 0, 200},
        {"comment width 150", 150, 0, 150},
        {"comment width 150 and a frame of 1", 150, 1, 150},
        {"comment width 300 and a frame of 2", 300, 2, 300},
    };
    for (const FloatingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture f;
        auto comment = f.addComment(QStringLiteral("Note"));
        auto style = f.styleOf(comment);
        style->setValue(IXStyle::CommentTextWidth, c.commentTextWidth);
        style->setValue(IXStyle::FloatingFrameWidth, c.frameWidth);
        // Kept well below every expected box, so that the minimum length cannot decide a width
        // here.
        style->setValue(IXStyle::DocumentBranchMinLength, 20);
        style->setValue(IXStyle::FloatingTargetOffset, PLPoint(30, -40));
        auto cell = f.make<IXTextCell>(comment);
        ASSERT_TRUE(cell->isFloating());
        // The frame width does not reduce the box: a frame of 2 still leaves 300 for the text.
        EXPECT_EQ(cell->cellBoxSize(), PLSize(c.expectedBoxWidth, 1000));
        const PLRect frame = cell->frame();
        EXPECT_EQ(frame.origin, PLPoint(30, -40));
        // The frame adds four times its width in each direction. With width 150 and a frame of 1
        // this is max(150, 154) = 154; with 300 and 2 it is 308; with 40 and no frame the
        // 200-point box wins.
        EXPECT_EQ(frame.width(), std::max(c.commentTextWidth, c.expectedBoxWidth + 4 * c.frameWidth));
        EXPECT_EQ(frame.height(), cell->cellTextSize().height + 4 * c.frameWidth);
    }
}

// In a timeline map the root's text gets a second line with its dates, while a child shows its
// title alone.
TEST(IXTextCellTests, TimelineRootShowsItsDates)
{
    CellFixture f(QStringLiteral("timeline"));
    auto root = f.map.addRoot(QStringLiteral("Project"));
    auto child = MapFixture::addChild(root, QStringLiteral("Step"));
    const UTDateTime begin = *UTDateTime::fromString(QStringLiteral("Y2020/3/1"));
    const UTDateTime end = *UTDateTime::fromString(QStringLiteral("Y2021/6/2"));
    // The expected strings come from the document's own formatter, so the test does not depend on
    // how dates are written.
    const UTDateTimeFormatter& formatter = f.map.document->timeScaleFormatter();
    const QString b = formatter.stringForObjectValue(begin);
    const QString e = formatter.stringForObjectValue(end);
    // An empty string here would let the later comparisons pass without any date being shown.
    ASSERT_FALSE(b.isEmpty());

    auto cell = f.make<IXTextCell>(root);
    auto childCell = f.make<IXTextCell>(child);
    // Called for its effect: asking for the size runs the layout, and the text is read after that.
    cell->cellTextSize();
    EXPECT_EQ(cell->text().string(), QStringLiteral("Project"));
    root->setBeginDate(begin);
    // The child gets the same date as the root, so the only reason for its text to stay "Step" is
    // that it is not the root.
    child->setBeginDate(begin);
    cell->invalidateLayout();
    childCell->cellTextSize();
    cell->cellTextSize();
    EXPECT_EQ(cell->text().string(), QStringLiteral("Project\n") + b);
    EXPECT_EQ(childCell->text().string(), QStringLiteral("Step"));
    // With both dates set they share the second line, joined by a dash; with a begin date alone
    // there is no dash.
    root->setEndDate(end);
    cell->invalidateLayout();
    cell->cellTextSize();
    EXPECT_EQ(cell->text().string(), QStringLiteral("Project\n") + b + QStringLiteral(" - ") + e);
}

// Follows the layout counter through a series of changes. Each step states the total since the
// start, so one needless or missing layout shows up at the step that caused it.
TEST(IXTextCellTests, MeasurementsAreSharedAndOnlyChangedTextsAreMeasuredAgain)
{
    CellFixture f;
    auto a = f.map.addRoot(QStringLiteral("Measured once 12"));
    auto b = f.map.addRoot(QStringLiteral("Measured once 12"));
    auto cellA = f.make<IXTextCell>(a);
    auto cellB = f.make<IXTextCell>(b);
    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    // The store outlives a test, so an entry left for the same text would make the first count too
    // low. The starting count is read after clearing, and only differences from it are used.
    measurements.clear();
    const std::uint64_t start = IXTextMeasurementsProbe::layoutCount(measurements);
    cellA->frame();
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), start + 1);  // its natural size; it fits its box
    cellB->frame();
    // The second cell has the same text in the same style, so it takes the first cell's
    // measurement although it belongs to another node.
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), start + 1);
    EXPECT_EQ(cellA->frame(), cellB->frame());

    cellA->invalidateLayout();
    cellB->invalidateLayout();
    cellA->frame();
    cellB->frame();
    // Invalidating drops what the cells hold but not the shared measurements, so laying both out
    // again adds nothing.
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), start + 1);

    b->setTitle(QStringLiteral("Another title"));
    cellA->invalidateLayout();
    cellB->invalidateLayout();
    cellA->frame();
    cellB->frame();
    // Both cells were invalidated but only one title differs, hence one more layout and not two.
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), start + 2);
    EXPECT_LT(cellB->cellTextSize().width, cellA->cellTextSize().width);

    // A text wider than its box is laid out in the box too, and its lines stack up.
    cellB->setBoxSize(PLSize(40, 700));
    // The count is read before any frame is asked for, so setBoxSize itself must have laid the
    // text out in the new box.
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), start + 3);
    EXPECT_GT(cellB->frame().height(), cellA->frame().height());

    // A new font is a new measurement even for the same text.
    IXStyleTextAttributes attributes;
    attributes.font = QFont(QStringLiteral("Helvetica"), 30);
    f.styleOf(a)->setTextAttributes(IXStyle::BranchText, attributes);
    cellA->invalidateLayout();
    EXPECT_GT(cellA->cellTextSize().height, cellB->cellTextSize().height);
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), start + 4);
}

// Whatever the cell reuses of its measurement in the wide container, its size is that of its
// text laid out in its box.
TEST(IXTextCellTests, CellSizesAreThoseOfTheTextLaidOutInItsBox)
{
    // Chosen to make reuse of the wide measurement go wrong: a hard line break, spaces at the end,
    // letters from several scripts, and a word that offers no place to break.
    const QString titles[] = {
        QStringLiteral("Short"),
        QStringLiteral("Two\nlines"),
        QStringLiteral("Trailing spaces   "),
        QStringLiteral("A title long enough to wrap in the narrower boxes below"),
        QStringLiteral("Ünïcödé — “quoted” 日本語"),
        QStringLiteral("Averyveryverylongwordwithoutanybreaks"),
    };
    // These run from narrower than most of the titles up to 1200, the widest box a cell takes.
    const float boxes[] = {40, 90, 200, 1200};
    for (const QString& title : titles) {
        for (const float box : boxes) {
            SCOPED_TRACE(title.toStdString() + " in " + std::to_string(box));
            CellFixture f;
            auto branch = f.map.addRoot(title);
            // Below the narrowest box of 40, so the minimum length never widens a frame and the
            // comparison is with the box alone.
            f.styleOf(branch)->setValue(IXStyle::DocumentBranchMinLength, 20);
            auto cell = f.make<IXTextCell>(branch);
            cell->setBoxSize(PLSize(box, 700));
            // A separate layout, made without the shared measurements, gives the reference. The
            // cell's frame is its full rectangle with both sides rounded up to whole points.
            PLTextLayout layout;
            layout.setText(cell->text());
            layout.setContainerSize(PLSize(box, 700));
            EXPECT_EQ(cell->frame().size, PLSize(std::ceil(float(layout.fullRect().width())), std::ceil(float(layout.fullRect().height()))));
        }
    }
}

// A wrong kind of node is reported in the log and leaves an empty cell; it must not throw or show
// the node's title.
TEST(IXTextCellTests, ANodeThatIsNeitherABranchNorACommentIsLoggedAndShowsNothing)
{
    CellFixture f;
    auto picture = std::make_shared<IXPictureNode>();
    picture->setTitle(QStringLiteral("Not a text"));
    f.map.document->addPicture(picture);
    QStringList lines;
    // The sink writes into a local list by reference, so the previous one has to be put back
    // before this test ends. It is installed before the cell is made, so a message from making it
    // or from its layout is caught.
    const PLLog::Sink previous = PLLog::setSink([&](const QString& line) { lines << line; });
    auto cell = f.make<IXTextCell>(picture);
    EXPECT_EQ(cell->frame().size, PLSize());
    PLLog::setSink(previous);
    EXPECT_TRUE(lines.contains(QStringLiteral("Invalid node for IXTextCell")));
    EXPECT_TRUE(cell->text().isEmpty());
}

// Lays the cell out first, so that the ranges belong to its present text. Tests that must prove a
// cell updates without a new layout call misspelledRanges directly instead.
std::vector<PLRange> rangesOf(IXTextCell& cell)
{
    cell.cellTextSize();
    return cell.misspelledRanges();
}

TEST(IXTextCellTests, MisspelledWordsAreFoundAndAnIgnoredWordIsDroppedInEveryCellOfItsDocument)
{
    if (!PLSpellChecker::sharedChecker().isAvailable()) GTEST_SKIP() << "no en_US dictionary";
    CellFixture f;
    // A second fixture has its own document and so its own spelling tag, which lets the test show
    // that ignoring a word stays within one document.
    CellFixture other;
    f.context()->setShowSpelling(true);
    other.context()->setShowSpelling(true);
    auto a = f.map.addRoot(QStringLiteral("Helo big wrld"));
    auto comment = f.addComment(QStringLiteral("wrld peace"));
    auto elsewhere = other.map.addRoot(QStringLiteral("wrld"));
    auto cellA = f.make<IXTextCell>(a);
    auto cellC = f.make<IXTextCell>(comment);
    auto cellOther = other.make<IXTextCell>(elsewhere);

    // A range is a start and a length: in "Helo big wrld" the first word starts at 0 and "wrld" at
    // 9, each four characters long.
    EXPECT_EQ(rangesOf(*cellA), (std::vector<PLRange>{{0, 4}, {9, 4}}));
    EXPECT_EQ(rangesOf(*cellC), (std::vector<PLRange>{{0, 4}}));
    EXPECT_EQ(rangesOf(*cellOther), (std::vector<PLRange>{{0, 4}}));

    IXSpellCheckingNotices::ignoreWord(QStringLiteral("wrld"), f.map.document->spellDocumentTag(), &f);
    // No cell is invalidated after the word is ignored, so the ranges can only have changed
    // through the notice. "Helo" stays marked, as only "wrld" was ignored.
    EXPECT_EQ(cellA->misspelledRanges(), (std::vector<PLRange>{{0, 4}}));
    EXPECT_TRUE(cellC->misspelledRanges().empty());
    EXPECT_EQ(cellOther->misspelledRanges(), (std::vector<PLRange>{{0, 4}}));
    PLSpellChecker::sharedChecker().closeSpellDocument(f.map.document->spellDocumentTag());
}

// The text never changes here, so the marks have to depend on the context's switch as well and not
// only on an edit.
TEST(IXTextCellTests, SpellingShownLaterMarksAnUnchangedTextAndHidingItClearsTheMarks)
{
    if (!PLSpellChecker::sharedChecker().isAvailable()) GTEST_SKIP() << "no en_US dictionary";
    CellFixture f;
    auto a = f.map.addRoot(QStringLiteral("Helo"));
    auto cell = f.make<IXTextCell>(a);
    EXPECT_TRUE(rangesOf(*cell).empty());
    f.context()->setShowSpelling(true);
    cell->invalidateLayout();
    EXPECT_EQ(rangesOf(*cell), (std::vector<PLRange>{{0, 4}}));
    f.context()->setShowSpelling(false);
    cell->invalidateLayout();
    EXPECT_TRUE(rangesOf(*cell).empty());
}

// A layout checks no spelling: a cell checks (and listens for ignored words) once its marks
// are drawn or asked for, and checks again only after its text changed.
TEST(IXTextCellTests, SpellingIsCheckedWhenTheMarksAreFirstWantedAndAgainAfterAnEdit)
{
    if (!PLSpellChecker::sharedChecker().isAvailable()) GTEST_SKIP() << "no en_US dictionary";
    CellFixture f;
    f.context()->setShowSpelling(true);
    auto a = f.map.addRoot(QStringLiteral("Helo"));
    auto b = f.map.addRoot(QStringLiteral("Byee"));
    auto asked = f.make<IXTextCell>(a);
    auto drawn = f.make<IXTextCell>(b);
    // Both cells are laid out before either is asked for marks or drawn, which separates the
    // layout from the first spelling check.
    asked->cellTextSize();
    drawn->cellTextSize();

    // The first request is enough to have the word checked, with no further layout.
    EXPECT_EQ(asked->misspelledRanges(), (std::vector<PLRange> {{0, 4}}));
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    PLGraphicsContext graphics(image);
    // This cell is drawn without its ranges ever having been asked for, so drawing alone must make
    // it check and listen.
    drawn->draw(graphics);
    // Drawn, the cell listens: an ignored word leaves its marks at once.
    const int tag = f.map.document->spellDocumentTag();
    IXSpellCheckingNotices::ignoreWord(QStringLiteral("Byee"), tag, &f);
    EXPECT_TRUE(drawn->misspelledRanges().empty());
    PLSpellChecker::sharedChecker().closeSpellDocument(tag);

    // After the edit the old range {0, 4} must go: "Hello" is correct and "wrld" starts at 6.
    a->setTitle(QStringLiteral("Hello wrld"));
    asked->invalidateLayout();
    EXPECT_EQ(rangesOf(*asked), (std::vector<PLRange> {{6, 4}}));
    a->setTitle(QStringLiteral("Hello world"));
    asked->invalidateLayout();
    EXPECT_TRUE(rangesOf(*asked).empty());
}

TEST(IXTextCellTests, MisspelledWordAtAPointAndItsCorrection)
{
    if (!PLSpellChecker::sharedChecker().isAvailable()) GTEST_SKIP() << "no en_US dictionary";
    CellFixture f;
    f.context()->setShowSpelling(true);
    auto a = f.map.addRoot(QStringLiteral("Good wrld"));
    // Unwrapped, the title is one line, so a point 3 in from the right edge at half height lies on
    // the last word.
    f.styleOf(a)->setValue(IXStyle::DocumentWordWrap, false);
    auto cell = f.make<IXTextCell>(a);
    const PLRect bounds = cell->bounds();
    const float middle = bounds.height() / 2;
    EXPECT_EQ(cell->misspellWordAtPoint(PLPoint(bounds.maxX() - 3, middle)), QStringLiteral("wrld"));
    // A correct word and a point outside the cell both give a null string, not merely an empty
    // one.
    EXPECT_TRUE(cell->misspellWordAtPoint(PLPoint(3, middle)).isNull());
    EXPECT_TRUE(cell->misspellWordAtPoint(PLPoint(bounds.maxX() + 5, middle)).isNull());

    // A correction aimed at a correctly spelled word must leave the title alone; only the word
    // under the point is replaced.
    cell->correctSpelling(QStringLiteral("world"), PLPoint(3, middle));
    EXPECT_EQ(a->title(), QStringLiteral("Good wrld"));
    cell->correctSpelling(QStringLiteral("world"), PLPoint(bounds.maxX() - 3, middle));
    EXPECT_EQ(a->title(), QStringLiteral("Good world"));
}

struct MouseCase {
    const char* name;
    PLMouseEvent press;
    // The event the view hands out while the press waits for what follows; without a value no
    // event arrives, which counts as holding the button.
    std::optional<PLMouseEvent> next;
    // True if the comment is the whole selection before the press; otherwise the other node is
    // selected.
    bool selectedAlone;
    bool handled;
    QString tool;            // the tool started, or empty
    QStringList selection;   // titles after the press
};

TEST(IXTextCellTests, MouseDownOnAFloatingText)
{
    const PLMouseEvent up(PLMouseEvent::LeftMouseUp, PLPoint(5, 5));
    const PLMouseEvent drag(PLMouseEvent::LeftMouseDragged, PLPoint(9, 5));
    const auto press = [](int clicks = 1, std::uint32_t modifiers = 0) {
        return PLMouseEvent(PLMouseEvent::LeftMouseDown, PLPoint(5, 5), clicks, modifiers);
    };
    // What follows the press decides between selecting and dragging: a release selects, while a
    // drag or no event at all starts the drag tool. A plain click on the only selected text is
    // reported as unhandled, and so are command clicks and the right button.
    const MouseCase cases[] = {
        {"double click edits the text", press(2), std::nullopt, false, true, QStringLiteral("IXCommentTitleTool"), {}},
        {"command click is left alone", press(1, PLMouseEvent::Command), up, false, false, {}, {}},
        {"shift click adds it", press(1, PLMouseEvent::Shift), up, false, true, {}, {QStringLiteral("B"), QStringLiteral("Note")}},
        {"shift click on the selected one removes it", press(1, PLMouseEvent::Shift), up, true, true, {}, {}},
        {"click selects it alone", press(), up, false, true, {}, {QStringLiteral("Note")}},
        {"click on the only selected one is left alone", press(), up, true, false, {}, {QStringLiteral("Note")}},
        {"drag starts dragging", press(), drag, false, true, QStringLiteral("IXDragFloatingTool"), {QStringLiteral("Note")}},
        {"held press starts dragging", press(), std::nullopt, true, true, QStringLiteral("IXDragFloatingTool"), {QStringLiteral("Note")}},
        {"right button is left alone", PLMouseEvent(PLMouseEvent::RightMouseDown, PLPoint(5, 5)), up, false, false, {}, {}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture f;
        auto b = f.map.addRoot(QStringLiteral("B"));
        auto comment = f.addComment(QStringLiteral("Note"));
        auto cell = f.make<IXTextCell>(comment);
        // Starting with another node selected tells adding from replacing: a shift click ends with
        // both titles, a plain click with "Note" alone.
        f.context()->setSelection(c.selectedAlone ? IXSelection::selectionWithNode(comment) : IXSelection::selectionWithNode(b));
        // Matches only the double-click row, which therefore starts with nothing selected.
        if (!c.selectedAlone && c.selection.isEmpty() && c.handled) f.context()->setSelection(IXSelection());
        f.view.nextEvent = c.next;
        EXPECT_EQ(cell->trackMouse(c.press), c.handled);
        if (c.tool.isEmpty()) {
            EXPECT_TRUE(f.tools.activations.isEmpty());
        } else {
            ASSERT_EQ(f.tools.activations.size(), 1);
            EXPECT_EQ(f.tools.activations[0].toolClassName, c.tool);
            EXPECT_EQ(f.tools.activations[0].object, comment);
            EXPECT_EQ(f.tools.activations[0].context, f.context());
        }
        // The selection is compared only where the press was handled without opening the title
        // tool.
        if (c.tool == QStringLiteral("IXCommentTitleTool") || !c.handled) continue;
        QStringList titles;
        for (const auto& node : f.context()->selection().nodes()) titles << node->title();
        EXPECT_EQ(titles, c.selection);
    }
}

// The press waits for its release in a nested event loop, where the map may be rebuilt (the
// cell dropped and released) or its window closed (the context freed too): the floating text
// that is gone leaves the press alone.
TEST(IXTextCellTests, AFloatingTextDroppedWhileThePressWaitsLeavesThePressAlone)
{
    for (const bool closesWindow : {false, true}) {
        SCOPED_TRACE(closesWindow ? "window closed" : "map rebuilt");
        CellFixture f;
        auto b = f.map.addRoot(QStringLiteral("B"));
        auto comment = f.addComment(QStringLiteral("Note"));
        // A plain pointer on purpose: holding the shared one here would keep the cell alive, and
        // clearing the fixture's cells would not release it while its trackMouse is still running.
        IXTextCell* cell = f.make<IXTextCell>(comment).get();
        f.context()->setSelection(IXSelection::selectionWithNode(b));
        // Runs while the press waits for its next event, so the cell is gone by the time
        // trackMouse goes on. In the second round the context is released as well.
        f.view.whileWaiting = [&] {
            f.layer->invalidate();
            f.layer->removeAllCells();
            f.cells.clear();
            if (closesWindow) f.holder.reset();
        };
        // The press counts as handled even though the cell is gone, but no tool starts and the
        // selection stays as it was.
        EXPECT_TRUE(cell->trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, PLPoint(5, 5))));
        EXPECT_TRUE(f.tools.activations.isEmpty());
        // The context may only be asked while the window is still open, as the other round has let
        // go of its holder.
        if (!closesWindow) EXPECT_EQ(f.context()->selection().count(), 1);
        if (!closesWindow) EXPECT_TRUE(f.context()->selection().containsNode(b.get()));
    }
}

// A branch's title lets the pointer through even on a double click inside it, whereas a floating
// text takes hits within its bounds only.
TEST(IXTextCellTests, ABranchTitleTakesNoHitsNorPresses)
{
    CellFixture f;
    auto branch = f.map.addRoot(QStringLiteral("Title"));
    auto cell = f.make<IXTextCell>(branch);
    EXPECT_FALSE(cell->hitTest(PLPoint(2, 2)));
    EXPECT_FALSE(cell->trackMouse(PLMouseEvent(PLMouseEvent::LeftMouseDown, PLPoint(2, 2), 2)));
    EXPECT_TRUE(f.tools.activations.isEmpty());

    auto comment = f.addComment(QStringLiteral("Note"));
    auto floating = f.make<IXTextCell>(comment);
    EXPECT_TRUE(floating->hitTest(PLPoint(2, 2)));
    EXPECT_FALSE(floating->hitTest(PLPoint(-1, 2)));
}

struct ResizeCase {
    const char* name;
    PLRect frame;
    // Which edge follows the pointer: -1 for left or bottom, 1 for right or top, 0 for an axis
    // that is not resized.
    int tracksX, tracksY;
    float expectedWidth;
    PLPoint expectedOffset;
};

TEST(IXTextCellTests, ResizingAFloatingText)
{
    // The offset follows the frame's origin only on an axis dragged by its left or bottom edge:
    // moving the left edge from 100 to 80 widens 200 to 220 and stores 80. The top row passes an
    // origin of 44 and still keeps 50. A width of 12 is raised to 30.
    const ResizeCase cases[] = {
        {"right knob", {100, 50, 180, 40}, 1, 0, 180, {100, 50}},
        {"narrower than 30", {100, 50, 12, 40}, 1, 0, 30, {100, 50}},
        {"left knob moves the offset", {80, 50, 220, 40}, -1, 0, 220, {80, 50}},
        {"bottom knob moves the offset", {100, 30, 200, 60}, 0, -1, 200, {100, 30}},
        {"top knob keeps it", {100, 44, 200, 60}, 0, 1, 200, {100, 50}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellFixture f;
        auto comment = f.addComment(QStringLiteral("Note"));
        auto style = f.styleOf(comment);
        style->setValue(IXStyle::CommentTextWidth, 200);
        style->setValue(IXStyle::FloatingTargetOffset, PLPoint(100, 50));
        auto cell = f.make<IXTextCell>(comment);
        ASSERT_EQ(cell->frame().origin, PLPoint(100, 50));
        // Taken before the resize, this snapshot must hold both the width and the offset, because
        // restoring it has to bring back 200 and (100, 50).
        const QVariantMap initial = cell->resizing_state();
        cell->resizing_setFrame(c.frame, c.tracksX, c.tracksY);
        EXPECT_EQ(style->value(IXStyle::CommentTextWidth), c.expectedWidth);
        EXPECT_EQ(style->value(IXStyle::FloatingTargetOffset), c.expectedOffset);
        cell->resizing_setState(initial);
        EXPECT_EQ(style->value(IXStyle::CommentTextWidth), 200);
        EXPECT_EQ(style->value(IXStyle::FloatingTargetOffset), PLPoint(100, 50));
    }
}

TEST(IXTextCellTests, RendersTheTextWithDottedRedMarksUnderMisspelledWordsOnly)
{
    if (!PLSpellChecker::sharedChecker().isAvailable()) GTEST_SKIP() << "no en_US dictionary";
    CellFixture f;
    f.context()->setShowSpelling(true);
    auto branch = f.map.addRoot(QStringLiteral("Good morning wrld"));
    IXStyleTextAttributes attributes;
    attributes.font = QFont(QStringLiteral("Helvetica"), 18);
    attributes.foregroundColor = PLColor::black();  // roots are white by default
    f.styleOf(branch)->setTextAttributes(IXStyle::BranchText, attributes);
    f.styleOf(branch)->setValue(IXStyle::DocumentWordWrap, false);
    auto comment = f.addComment(QStringLiteral("A floating note with a frame"));
    auto style = f.styleOf(comment);
    style->setValue(IXStyle::FloatingFrameWidth, 1);
    style->setValue(IXStyle::FloatingFrameColor, PLColor::rgb(0.2f, 0.4f, 0.8f));
    style->setValue(IXStyle::FloatingFrameBackgroundColor, PLColor::rgb(1, 1, 0.8f));
    style->setValue(IXStyle::CommentTextWidth, 120);
    style->setValue(IXStyle::FloatingTargetOffset, PLPoint(10, 10));
    auto title = f.make<IXTextCell>(branch);
    auto floating = f.make<IXTextCell>(comment);
    // Moves the title clear of the floating text, which sits at (10, 10), so that the pixel counts
    // of the two do not mix.
    title->setOrigin(PLPoint(10, 80));

    const QImage image = renderCells({title.get(), floating.get()}, 220, 120, QStringLiteral("IXTextCellTests.Spelling"));
    const PLRect t = title->frame();
    ASSERT_EQ(title->misspelledRanges().size(), 1u);
    // The y axis points up here, so the band at the smallest y is the strip below the letters
    // where the marks are drawn.
    const PLRect lowBand(t.minX(), t.minY(), t.width(), 5);
    // The marks lie under the misspelled word (the last quarter of the title), not elsewhere.
    const float split = t.minX() + t.width() * 0.7f;
    EXPECT_GT(countPixels(image, PLRect(split, lowBand.minY(), t.maxX() - split, 5), isReddish), 3);
    // Stops 10 points short of the split, so that a mark starting slightly early does not count as
    // lying under a correct word.
    EXPECT_EQ(countPixels(image, PLRect(t.minX(), lowBand.minY(), split - t.minX() - 10, 5), isReddish), 0);
    EXPECT_GT(countPixels(image, t, isDark), 30);
    // The floating text: filled, framed, its text inside.
    const PLRect c = floating->frame();
    EXPECT_EQ(c.origin, PLPoint(10, 10));
    EXPECT_GE(c.width(), 120);
    // One point below the top edge lies within the frame line. Its colour 0.2, 0.4, 0.8 is 51,
    // 102, 204 in bytes, and the wide tolerance allows for blending at the edge.
    EXPECT_TRUE(colorNear(pixelAt(image, int(c.midX()), int(c.maxY()) - 1), QColor(51, 102, 204), 40));
    // The inset leaves the frame line out, so the dark pixels counted are those of the text.
    EXPECT_GT(countPixels(image, c.insetBy(2, 2), isDark), 20);
    EXPECT_EQ(countPixels(image, c, isReddish), 0);
}

TEST(IXTextCellTests, ASelectedTitleIsFilledWithTheSelectionColourAndHiddenTextDrawsNothing)
{
    CellFixture f;
    auto branch = f.map.addRoot(QStringLiteral("Selected"));
    auto cell = f.make<IXTextCell>(branch);
    cell->setOrigin(PLPoint(5, 5));
    f.context()->setSelection(IXSelection::selectionWithNode(branch));
    QImage image = renderCells({cell.get()}, 120, 40, QStringLiteral("IXTextCellTests.Selected"), false);
    const QColor expected = PLColor::system(PLColor::System::SecondarySelectedControl).toQColor();
    // A pixel just inside the cell's left edge, where the selection fill is expected rather than a
    // letter.
    EXPECT_TRUE(colorNear(pixelAt(image, 5, 6), expected, 3));
    cell->setDrawsText(false);
    image = renderCells({cell.get()}, 120, 40, QStringLiteral("IXTextCellTests.Hidden"), false);
    // The node is still selected, so finding no pixel with any alpha shows that hiding the text
    // hides the selection fill too.
    EXPECT_EQ(countPixels(image, PLRect(0, 0, 120, 40), [](const QColor& c) { return c.alpha() > 0; }), 0);
}

// A title is drawn in the box it was sized for: wrapped within a narrow one, on one line once
// the box is widened (the layout kept from the first drawing follows the new box).
TEST(IXTextCellTests, AWrappingTitleIsDrawnInItsBoxAndFollowsANewOne)
{
    CellFixture f;
    auto branch = f.map.addRoot(QStringLiteral("A title long enough to wrap in a narrow box"));
    IXStyleTextAttributes attributes;
    attributes.foregroundColor = PLColor::black();  // roots are white by default
    f.styleOf(branch)->setTextAttributes(IXStyle::BranchText, attributes);
    auto cell = f.make<IXTextCell>(branch);
    cell->setOrigin(PLPoint(5, 5));
    struct Case {
        float box;
        bool wraps;
    };
    // The order matters: going from narrow to wide and back shows that a kept drawing layout
    // follows the box in both directions.
    for (const Case& c : {Case{90, true}, Case{500, false}, Case{90, true}}) {
        SCOPED_TRACE(c.box);
        cell->setBoxSize(PLSize(c.box, 700));
        const PLRect frame = cell->frame();
        const QImage image = renderCells({cell.get()}, 520, 300, QStringLiteral("IXTextCellTests.Box"));
        EXPECT_GT(countPixels(image, frame, isDark), 30);
        // Nothing is drawn beside the box, as a text laid out in a wider container would be.
        EXPECT_EQ(countPixels(image, PLRect(frame.maxX() + 2, 0, 518 - frame.maxX(), 300), isDark), 0);
        // The natural size is the text's on one line.
        EXPECT_EQ(frame.height() > 1.5f * cell->cellTextSize().height, c.wraps);
        // On one line, the text reaches the far part of the wide box.
        if (!c.wraps)
            EXPECT_GT(countPixels(image, PLRect(frame.minX() + 150, frame.minY(), frame.width() - 150, frame.height()), isDark), 10);
    }
}

// A context that draws each cell once lets go of the cell's layout after drawing; this must change
// neither the first picture nor a later one.
TEST(IXTextCellTests, APictureContextFreesEachLayoutOnceDrawnAndDrawsTheSameTextAgain)
{
    CellFixture f;
    auto branch = f.map.addRoot(QStringLiteral("Drawn twice"));
    auto cell = f.make<IXTextCell>(branch);
    cell->setOrigin(PLPoint(5, 5));
    const QImage kept = renderCells({cell.get()}, 120, 40, QStringLiteral("IXTextCellTests.Kept"), false);
    // Without this check, three empty images would be equal and the comparisons below would prove
    // nothing.
    ASSERT_GT(countPixels(kept, PLRect(0, 0, 120, 40), [](const QColor& c) { return c.alpha() > 0; }), 20);
    f.context()->setDrawsEachCellOnce(true);
    // Compares whole images, so a shift of a single pixel against the ordinary drawing would fail.
    EXPECT_EQ(renderCells({cell.get()}, 120, 40, QStringLiteral("IXTextCellTests.Once"), false), kept);
    // Drawn again after its layout went: laid out anew, the same pixels.
    EXPECT_EQ(renderCells({cell.get()}, 120, 40, QStringLiteral("IXTextCellTests.Again"), false), kept);
}

}  // namespace
