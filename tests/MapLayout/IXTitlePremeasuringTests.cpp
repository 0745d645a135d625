#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleTextAttributes.h"
#include "IXLayoutTestSupport.h"
#include "IXTextMeasurementsProbe.h"
#include "IXTextMeasuringBatchProbe.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXMapCellFactory.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTextMeasurements.h"
#include "MapLayout/IXTextMeasuringBatch.h"
#include "MapLayout/IXTitlePremeasuring.h"
#include "Platform/Text/PLTextLayout.h"
#include "TestSupport/TestPatience.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTextOption>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

namespace {

const PLSize Measuring(IXTextCell::MeasuringWidth, IXTextCell::MeasuringHeight);

PLAttributedString styled(const QString& text, const char* family = nullptr, int size = 0, bool bold = false,
                          Qt::Alignment alignment = {})
{
    IXStyleTextAttributes attributes;
    if (family) {
        QFont font{QString::fromLatin1(family), size};
        font.setBold(bold);
        attributes.font = font;
    }
    if (alignment) {
        QTextOption paragraph;
        paragraph.setAlignment(alignment);
        attributes.paragraphStyle = paragraph;
    }
    return IXTextMeasurements::attributedString(text, attributes);
}

// Titles of every kind a map shows: empty, one line, several lines, long enough to wrap,
// right-to-left and mixed scripts, in several fonts, sizes and alignments.
std::vector<PLAttributedString> titleTable()
{
    const QString longTitle = QStringLiteral("A title long enough to wrap in a narrow box, with words of several lengths");
    return {
        styled(QString()),
        styled(QStringLiteral("Short")),
        styled(QStringLiteral("Trailing spaces   ")),
        styled(QStringLiteral("Two\nlines")),
        styled(QStringLiteral("Ends with a break\n")),
        styled(longTitle),
        styled(longTitle, "Liberation Serif", 18, true, Qt::AlignHCenter),
        styled(longTitle, "Helvetica", 30, false, Qt::AlignRight),
        styled(longTitle, "DejaVu Sans Mono", 9, false, Qt::AlignJustify),
        styled(QStringLiteral("שלום עולם, כותרת בעברית")),
        styled(QStringLiteral("مرحبا بالعالم"), "DejaVu Sans", 14, false, Qt::AlignRight),
        styled(QStringLiteral("Mixed עברית and English 123")),
        styled(QStringLiteral("Ünïcödé — “quoted” 日本語のタイトル"), "Liberation Sans", 11),
        styled(QStringLiteral("Unknown family"), "No Such Family Mono", 13),
    };
}

IXTextMeasurement drawnSize(PLTextLayout& layout, const PLAttributedString& text, PLSize container)
{
    layout.setText(text);
    layout.setContainerSize(container);
    const QRectF used = layout.usedRect();
    const QRectF full = layout.fullRect();
    return {PLSize(float(std::ceil(used.width())), float(std::ceil(used.height()))),
            PLSize(float(std::ceil(full.width())), float(std::ceil(full.height())))};
}

// The application's factory, installed for one test.
class InstalledFactory : public IXMapCellFactory {
public:
    InstalledFactory() { install(this); }
    ~InstalledFactory() override { install(nullptr); }
};

IXTextCell* titleCell(IXLayoutContext* context, IXNode* node)
{
    IXBranchCell* cell = context->cells().branchCellForNode(node);
    return cell ? cell->titleCell() : nullptr;
}

}  // namespace

// Whatever the number of threads, each text measures as the serial layout measures it, and the
// measurements come back in the order the texts were added.
TEST(IXTextMeasuringBatchTests, MeasuresEveryTextAsTheSerialLayoutDoesInTheOrderGiven)
{
    const std::vector<PLAttributedString> table = titleTable();
    std::vector<PLAttributedString> texts;
    for (int round = 0; round < 40; ++round) texts.insert(texts.end(), table.begin(), table.end());

    for (const PLSize container : {Measuring, PLSize(90, 1000)}) {
        // As a drawing layout (with colours, through character formats) lays them out.
        PLTextLayout serialLayout;
        std::vector<IXTextMeasurement> serial;
        for (const PLAttributedString& text : texts) serial.push_back(drawnSize(serialLayout, text, container));
        // The wrapping cases do wrap in the narrow box.
        if (container.width < 100) EXPECT_GT(serial[5].fullSize.height, 2 * serial[1].fullSize.height);

        for (const int workers : {0, 1, 3, IXTextMeasuringBatch::idealWorkerCount()}) {
            SCOPED_TRACE(testing::Message() << "workers " << workers << ", width " << container.width);
            IXTextMeasuringBatch batch(container, workers);
            for (const PLAttributedString& text : texts) batch.add(text);
            EXPECT_EQ(batch.workersStarted(), workers);
            const std::vector<IXTextMeasurement> results = batch.finish();
            ASSERT_EQ(results.size(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE(texts[i].string().toStdString());
                EXPECT_EQ(results[i].usedSize, serial[i].usedSize);
                EXPECT_EQ(results[i].fullSize, serial[i].fullSize);
            }
        }
    }
}

TEST(IXTextMeasuringBatchTests, ASmallBatchIsMeasuredOnItsOwnersThreadAndADroppedOneLetsGoOfItsTexts)
{
    const std::vector<PLAttributedString> table = titleTable();
    IXTextMeasuringBatch small(Measuring, 4);
    for (const PLAttributedString& text : table) small.add(text);
    EXPECT_EQ(small.workersStarted(), 0);
    const std::uint64_t before = IXTextMeasuringBatchProbe::measuredCount();
    EXPECT_EQ(small.finish().size(), table.size());
    EXPECT_EQ(IXTextMeasuringBatchProbe::measuredCount(), before + table.size());
    EXPECT_EQ(small.count(), 0);

    std::vector<PLAttributedString> texts;
    for (int round = 0; round < 40; ++round) texts.insert(texts.end(), table.begin(), table.end());
    {
        IXTextMeasuringBatch dropped(Measuring, 2);
        for (const PLAttributedString& text : texts) dropped.add(text);
        EXPECT_EQ(dropped.workersStarted(), 2);
    }
    // The texts may go as soon as the batch is gone: its workers have let them go.
    texts.clear();
}

// Once closed, a batch hands out its measurements a chunk at a time in whatever order they are
// asked for, each as the serial layout measures it. A chunk no worker has taken is measured
// when asked for, on the owner's thread, and only that one; a batch dropped after a chunk was
// asked for still waits for what its workers measure.
TEST(IXTextMeasuringBatchTests, HandsOutChunksInAnyOrderAsTheSerialLayoutMeasuresThem)
{
    const std::vector<PLAttributedString> table = titleTable();
    std::vector<PLAttributedString> texts;
    for (int round = 0; round < 60; ++round) texts.insert(texts.end(), table.begin(), table.end());
    PLTextLayout serialLayout;
    std::vector<IXTextMeasurement> serial;
    for (const PLAttributedString& text : texts) serial.push_back(drawnSize(serialLayout, text, Measuring));

    std::vector<qsizetype> forwards(texts.size());
    std::iota(forwards.begin(), forwards.end(), 0);
    const std::vector<qsizetype> backwards(forwards.rbegin(), forwards.rend());
    std::vector<qsizetype> shuffled = forwards;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    struct Case {
        const char* order;
        const std::vector<qsizetype>& indexes;
        int workers;
    };
    // Without workers first: no thread of another case measures meanwhile.
    for (const Case& test : {Case{"forwards", forwards, 0}, Case{"backwards", backwards, 0}, Case{"shuffled", shuffled, 0},
                             Case{"forwards", forwards, 1}, Case{"backwards", backwards, 3}, Case{"shuffled", shuffled, 3}}) {
        SCOPED_TRACE(testing::Message() << test.order << ", workers " << test.workers);
        IXTextMeasuringBatch batch(Measuring, test.workers);
        for (const PLAttributedString& text : texts) batch.add(text);
        batch.close();
        ASSERT_GT(batch.chunkCount(), 2u);
        std::vector<bool> chunksSeen(batch.chunkCount());
        size_t covered = 0;
        for (const qsizetype index : test.indexes) {
            const std::uint64_t before = IXTextMeasuringBatchProbe::measuredCount();
            const IXTextMeasuringBatch::MeasuredChunk chunk = batch.chunkOf(index);
            const std::uint64_t measured = IXTextMeasuringBatchProbe::measuredCount() - before;
            ASSERT_LT(chunk.number, batch.chunkCount());
            ASSERT_LE(chunk.first, index);
            ASSERT_LT(size_t(index - chunk.first), chunk.measurements->size());
            const IXTextMeasurement& result = (*chunk.measurements)[size_t(index - chunk.first)];
            EXPECT_EQ(result.usedSize, serial[size_t(index)].usedSize) << index;
            EXPECT_EQ(result.fullSize, serial[size_t(index)].fullSize) << index;
            if (test.workers == 0) EXPECT_EQ(measured, chunksSeen[chunk.number] ? 0 : chunk.measurements->size()) << index;
            if (!chunksSeen[chunk.number]) covered += chunk.measurements->size();
            chunksSeen[chunk.number] = true;
        }
        EXPECT_EQ(covered, texts.size());
    }
    {
        IXTextMeasuringBatch dropped(Measuring, 2);
        for (const PLAttributedString& text : texts) dropped.add(text);
        EXPECT_EQ((*dropped.chunkOf(qsizetype(texts.size()) - 1).measurements).back().usedSize, serial.back().usedSize);
    }
    // The texts may go as soon as the batch is gone: its workers have let them go.
    texts.clear();
}

// Measuring has threads of its own: with Qt's global pool taken up by work that waits (here,
// for the test), a batch's workers still measure while their owner is adding texts.
TEST(IXTextMeasuringBatchTests, WorkersMeasureWhileQtsGlobalPoolIsBusy)
{
    // The blockers may start after this test has given up on them (a loaded machine): what they
    // wait on lives as long as the process, and is released whatever happens below.
    static QSemaphore* const started = new QSemaphore;
    static QSemaphore* const release = new QSemaphore;
    QThreadPool* global = QThreadPool::globalInstance();
    const int busy = global->maxThreadCount();
    for (int i = 0; i < busy; ++i) {
        global->start([] {
            started->release();
            release->acquire();
        });
    }
    const std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> releaser(release,
                                                                      [](QSemaphore* s) { s->release(1 << 16); });
    ASSERT_TRUE(started->tryAcquire(busy, 60000));

    const std::vector<PLAttributedString> table = titleTable();
    std::vector<PLAttributedString> texts;
    while (texts.size() < size_t(IXTextMeasuringBatch::DefaultStartAt + IXTextMeasuringBatch::ChunkSize))
        texts.insert(texts.end(), table.begin(), table.end());
    IXTextMeasuringBatch batch(Measuring, 2);
    const std::uint64_t before = IXTextMeasuringBatchProbe::measuredCount();
    for (const PLAttributedString& text : texts) batch.add(text);
    ASSERT_EQ(batch.workersStarted(), 2);
    // The published chunks are measured by the workers alone, before finish().
    const std::uint64_t published = texts.size() / IXTextMeasuringBatch::ChunkSize * IXTextMeasuringBatch::ChunkSize;
    QDeadlineTimer deadline(TestPatience::Milliseconds);
    while (IXTextMeasuringBatchProbe::measuredCount() < before + published && !deadline.hasExpired())
        QThread::msleep(1);
    EXPECT_EQ(IXTextMeasuringBatchProbe::measuredCount(), before + published);
    EXPECT_EQ(batch.finish().size(), texts.size());
}

// The cache keys a text by what moves its glyphs: colours share a measurement, an alignment
// or a font does not; texts of several runs are measured every time and never kept. It
// starts over when full.
TEST(IXTextMeasurementsTests, KeysByWhatMovesTheGlyphsAndStaysBounded)
{
    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    measurements.clear();
    IXStyleTextAttributes red;
    red.foregroundColor = PLColor::red();
    const PLAttributedString plain = styled(QStringLiteral("Keyed"));
    measurements.measure(plain, Measuring);
    measurements.measure(IXTextMeasurements::attributedString(QStringLiteral("Keyed"), red), Measuring);
    EXPECT_EQ(measurements.count(), 1);
    measurements.measure(styled(QStringLiteral("Keyed"), nullptr, 0, false, Qt::AlignHCenter), Measuring);
    measurements.measure(styled(QStringLiteral("Keyed"), "Liberation Serif", 12), Measuring);
    EXPECT_EQ(measurements.count(), 3);
    EXPECT_EQ(measurements.cached(plain, Measuring)->usedSize, measurements.measure(plain, Measuring).usedSize);
    EXPECT_FALSE(measurements.cached(plain, PLSize(50, 1000)));

    PLAttributedString twoRuns = plain;
    twoRuns.append(styled(QStringLiteral(" bold"), "Liberation Sans", 12, true));
    const std::uint64_t layouts = IXTextMeasurementsProbe::layoutCount(measurements);
    const IXTextMeasurement first = measurements.measure(twoRuns, Measuring);
    const IXTextMeasurement second = measurements.measure(twoRuns, Measuring);
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), layouts + 2);
    EXPECT_EQ(measurements.count(), 3);
    EXPECT_FALSE(measurements.cached(twoRuns, Measuring));
    EXPECT_EQ(first.usedSize, second.usedSize);
    EXPECT_GT(first.usedSize.width, measurements.measure(plain, Measuring).usedSize.width);

    measurements.clear();
    const IXTextMeasurement some{PLSize(10, 10), PLSize(1200, 10)};
    for (qsizetype i = 0; i < IXTextMeasurements::capacity(); ++i)
        measurements.insertMeasured(styled(QString::number(i)), Measuring, some);
    EXPECT_EQ(measurements.count(), IXTextMeasurements::capacity());
    measurements.insertMeasured(styled(QStringLiteral("one more")), Measuring, some);
    EXPECT_EQ(measurements.count(), 1);
    EXPECT_TRUE(measurements.cached(styled(QStringLiteral("one more")), Measuring));
    measurements.clear();
}

// Room made ahead on another thread is taken by an empty cache only: either way the cache keeps
// what it held, and keeps and finds what comes after as it would without the room.
TEST(IXTextMeasurementsTests, RoomMadeAheadKeepsWhatTheCacheHeld)
{
    const std::vector<PLAttributedString> table = titleTable();
    PLTextLayout serial;
    for (const bool holdsOne : {false, true}) {
        SCOPED_TRACE(holdsOne ? "a cache holding one" : "an empty cache");
        IXTextMeasurements measurements;  // a cache of its own, with no room yet
        if (holdsOne) measurements.measure(table[1], Measuring);
        const qsizetype more = qsizetype(table.size()) * 100;
        measurements.adoptRoom(std::async(std::launch::async, &IXTextMeasurements::makeRoom, more).get(), more);
        EXPECT_EQ(measurements.count(), holdsOne ? 1 : 0);
        EXPECT_EQ(measurements.cached(table[1], Measuring).has_value(), holdsOne);
        for (const PLAttributedString& text : table) measurements.measure(text, Measuring);
        for (int width = 100; width < 200; ++width) measurements.measure(table[5], PLSize(float(width), 1000));
        EXPECT_EQ(measurements.count(), qsizetype(table.size()) + 100);
        for (const PLAttributedString& text : table) {
            const std::optional<IXTextMeasurement> cached = measurements.cached(text, Measuring);
            ASSERT_TRUE(cached) << text.string().toStdString();
            EXPECT_EQ(cached->usedSize, drawnSize(serial, text, Measuring).usedSize) << text.string().toStdString();
        }
        EXPECT_EQ(measurements.cached(table[5], PLSize(150, 1000))->fullSize, drawnSize(serial, table[5], PLSize(150, 1000)).fullSize);
    }
}

// The same strings in many fonts, sizes, alignments and containers, kept one after another
// while the cache grows (every other one under its attributes' key, with its string's hash, as a
// full layout keeps its titles): each finds its own measurement and nothing else does.
TEST(IXTextMeasurementsTests, TextsAlikeButForTheirStyleOrBoxKeepTheirOwnMeasurements)
{
    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    measurements.clear();
    struct Case {
        PLAttributedString text;
        PLSize container;
    };
    std::vector<Case> cases;
    const char* const families[] = {nullptr, "Liberation Serif", "Liberation Sans"};
    const Qt::Alignment alignments[] = {{}, Qt::AlignHCenter, Qt::AlignRight};
    const PLSize containers[] = {Measuring, PLSize(200, 1000), PLSize(-0.0f, 0)};
    for (int i = 0; i < 2000; ++i) {
        const QString string = QString::number(i % 50);
        const char* family = families[i % 3];
        cases.push_back({styled(string, family, family ? 10 + i % 7 : 0, (i / 3) % 2 == 1, alignments[(i / 6) % 3]),
                         containers[(i / 18) % 3]});
    }
    const auto measurementOf = [](size_t index) { return IXTextMeasurement{PLSize(float(index), 1), PLSize(1, float(index))}; };
    // Cases that repeat an earlier one (same text, style and box) replace its measurement.
    std::vector<size_t> latest(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::optional<IXTextMeasurements::StyleKey> key = measurements.styleKeyFor(cases[i].text);
        ASSERT_TRUE(key) << i;
        if (i % 2 == 0)
            measurements.insertMeasured(cases[i].text, cases[i].container, measurementOf(i));
        else
            measurements.insertMeasured(cases[i].text, *key, qHash(cases[i].text.string()), cases[i].container,
                                        measurementOf(i));
        latest[i] = i;
        for (size_t j = 0; j < i; ++j)
            if (cases[j].text == cases[i].text && cases[j].container == cases[i].container) latest[j] = i;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::optional<IXTextMeasurement> found = measurements.cached(cases[i].text, cases[i].container);
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->usedSize, measurementOf(latest[i]).usedSize) << i;
        EXPECT_EQ(found->fullSize, measurementOf(latest[i]).fullSize) << i;
    }
    EXPECT_FALSE(measurements.cached(styled(QStringLiteral("7"), "Liberation Serif", 99), Measuring));
    EXPECT_FALSE(measurements.cached(styled(QStringLiteral("50")), Measuring));
    EXPECT_EQ(measurements.cached(styled(QStringLiteral("1"), nullptr, 0, false, Qt::AlignHCenter), PLSize(0, 0))->usedSize,
              measurements.cached(styled(QStringLiteral("1"), nullptr, 0, false, Qt::AlignHCenter), PLSize(-0.0f, 0))->usedSize);

    // A key from before the cache started over names no style, or another one, now: the text is
    // kept under its own.
    const PLAttributedString serif = styled(QStringLiteral("Keyed before"), "Liberation Serif", 12);
    const PLAttributedString sans = styled(QStringLiteral("Keyed before"), "Liberation Sans", 12);
    measurements.clear();
    const IXTextMeasurements::StyleKey stale = *measurements.styleKeyFor(serif);
    measurements.clear();
    measurements.insertMeasured(sans, Measuring, measurementOf(1));
    measurements.insertMeasured(serif, stale, qHash(serif.string()), Measuring, measurementOf(2));
    EXPECT_EQ(measurements.cached(sans, Measuring)->usedSize, measurementOf(1).usedSize);
    EXPECT_EQ(measurements.cached(serif, Measuring)->usedSize, measurementOf(2).usedSize);
    // Texts of several runs have no key.
    PLAttributedString twoRuns = serif;
    twoRuns.append(sans);
    EXPECT_FALSE(measurements.styleKeyFor(twoRuns));
    measurements.clear();
}

// Opening a map measures the titles of the branches with cells up front, in parallel, to the
// sizes the cells would measure themselves; an edit then measures only its own title, in its
// cell.
TEST(IXTitlePremeasuringTests, AFullLayoutMeasuresTheShownTitlesUpFrontAndAnEditMeasuresOnlyItsTitle)
{
    MapFixtureWith<InstalledFactory> map;
    auto root = map.addRoot(QStringLiteral("Premeasured root"));
    std::vector<std::shared_ptr<IXBranchNode>> branches{root};
    const std::vector<PLAttributedString> table = titleTable();
    // More titles than one block of kept titles holds.
    for (int i = 0; i < 2500; ++i) {
        // The table's titles that fit their box (a wrapping title is measured in its box too).
        const bool fromTable = i < int(table.size()) && table[size_t(i)].length() < 40;
        const QString title = fromTable ? table[size_t(i)].string() : QStringLiteral("Branch number %1").arg(i);
        branches.push_back(MapFixture::addChild(i < 200 ? root : branches[size_t(i % 20 + 1)], title));
    }
    auto hidden = MapFixture::addChild(branches[30], QStringLiteral("Under a collapsed branch"));
    branches[30]->setCollapsed(true, false);
    IXStyleTextAttributes serif;
    serif.font = QFont(QStringLiteral("Liberation Serif"), 17);
    QTextOption centred;
    centred.setAlignment(Qt::AlignHCenter);
    serif.paragraphStyle = centred;

    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    measurements.clear();
    const std::uint64_t measuredBefore = IXTextMeasuringBatchProbe::measuredCount();
    const std::uint64_t layoutsBefore = IXTextMeasurementsProbe::layoutCount(measurements);
    IXLayoutContext context(&map.controller, map.layout(QStringLiteral("mindmap")));
    context.styleForNode(branches[7].get())->setTextAttributes(IXStyle::BranchText, serif);
    // Styles of their own on branches in turn, more than a few, among the shared ones.
    for (int i = 0; i < 30; ++i) {
        IXStyleTextAttributes sized;
        sized.font = QFont(QStringLiteral("Liberation Sans"), 9 + i % 12);
        context.styleForNode(branches[size_t(40 + 2 * i)].get())->setTextAttributes(IXStyle::BranchText, sized);
    }
    settle(&context);
    context.performLayoutIfNeeded();

    // Every branch shown (the collapsed one's child goes only as the sides are given), and
    // the cells measured nothing themselves.
    const std::uint64_t measuredUpFront = IXTextMeasuringBatchProbe::measuredCount() - measuredBefore;
    EXPECT_GE(measuredUpFront, branches.size());
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements) - layoutsBefore, measuredUpFront);
    EXPECT_FALSE(titleCell(&context, hidden.get()));
    PLTextLayout serial;
    for (const auto& branch : branches) {
        IXTextCell* cell = titleCell(&context, branch.get());
        ASSERT_TRUE(cell) << branch->title().toStdString();
        const PLAttributedString text =
            IXTextCell::textForNode(&context, branch.get(), context.styleForNode(branch.get()).get());
        EXPECT_EQ(cell->text(), text);
        EXPECT_EQ(cell->cellTextSize(), drawnSize(serial, text, Measuring).usedSize)
            << branch->title().toStdString();
    }
    EXPECT_EQ(titleCell(&context, branches[7].get())->text().attributesAt(0).font->family,
              QStringLiteral("Liberation Serif"));

    const std::uint64_t layouts = IXTextMeasurementsProbe::layoutCount(measurements);
    const std::uint64_t measured = IXTextMeasuringBatchProbe::measuredCount();
    branches[250]->setTitle(QStringLiteral("Retitled after the opening"));
    settle(&context);
    context.performLayoutIfNeeded();
    EXPECT_EQ(IXTextMeasuringBatchProbe::measuredCount(), measured);
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements), layouts + 1);
    EXPECT_EQ(titleCell(&context, branches[250].get())->text().string(),
              QStringLiteral("Retitled after the opening"));
    context.invalidate();
}

// A full layout keeps the titles it measured and makes a title's cell only when it is asked
// for (drawn, hit, edited); the cell made then is the one the layout would have made: the
// same text, size, frame and line breaking as after the cell lays itself out again, for
// titles that fit, wrap, are widened to a text width the style sets, or stand in a narrow
// box that their minimum length widens.
TEST(IXTitlePremeasuringTests, TitleCellsAreMadeWhenAskedForAsTheLayoutWouldHaveMadeThem)
{
    MapFixtureWith<InstalledFactory> map;
    auto root = map.addRoot(QStringLiteral("Root"));
    std::vector<std::shared_ptr<IXBranchNode>> branches{root};
    const std::vector<PLAttributedString> table = titleTable();
    for (int i = 0; i < 1500; ++i)
        branches.push_back(MapFixture::addChild(i < 100 ? root : branches[size_t(i % 50 + 1)],
                                                table[size_t(i) % table.size()].string()));
    IXLayoutContext context(&map.controller, map.layout(QStringLiteral("mindmap")));
    for (const auto& [index, width] : std::vector<std::pair<size_t, int>>{{1, 300}, {3, 300}, {6, 90}, {20, 30}, {21, 640}})
        context.styleForNode(branches[index].get())->setValue(IXStyle::BranchTextWidth, width);
    context.styleForNode(branches[9].get())->setValue(IXStyle::DocumentBranchMinLength, 260);
    settle(&context);
    context.performLayoutIfNeeded();

    struct Title {
        QString text;
        PLRect frame;
        PLRect bounds;
        PLSize textSize;
        int lineBreak;
        bool operator==(const Title&) const = default;
    };
    const auto titleOf = [](IXTextCell* cell) {
        return Title{cell->text().string(), cell->frame(), cell->bounds(), cell->cellTextSize(), cell->lineBreak()};
    };
    for (size_t i = 0; i < 30; ++i) {
        IXBranchCell* box = context.cells().branchCellForNode(branches[i].get());
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->hasTitleCell()) << i;
        const PLRect kept = box->titleFrame();
        IXTextCell* cell = box->titleCell();
        ASSERT_TRUE(cell);
        EXPECT_TRUE(box->hasTitleCell());
        EXPECT_EQ(cell->frame(), kept) << i;
        const Title made = titleOf(cell);
        box->invalidateLayout();
        context.performLayoutIfNeeded();
        ASSERT_EQ(box->titleCell(), cell);
        EXPECT_EQ(titleOf(cell), made) << i << " " << made.text.toStdString();
    }
    context.invalidate();
}

// A title repeated across the map (the same text in the same style) is measured once, and a
// collapsed mind-map root, which still shows its children, has them measured up front too.
TEST(IXTitlePremeasuringTests, RepeatedTitlesAreMeasuredOnceAndACollapsedMindMapRootsChildrenUpFront)
{
    MapFixtureWith<InstalledFactory> map;
    auto root = map.addRoot(QStringLiteral("Collapsed root"));
    std::vector<std::shared_ptr<IXBranchNode>> branches {root};
    for (int i = 0; i < 300; ++i)
        branches.push_back(
            MapFixture::addChild(root, i % 3 == 0 ? QStringLiteral("Idea %1").arg(i) : QStringLiteral("Idea")));
    // The same text in another font is another measurement.
    IXStyleTextAttributes serif;
    serif.font = QFont(QStringLiteral("Liberation Serif"), 17);
    root->setCollapsed(true, false);

    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    measurements.clear();
    const std::uint64_t measuredBefore = IXTextMeasuringBatchProbe::measuredCount();
    const std::uint64_t layoutsBefore = IXTextMeasurementsProbe::layoutCount(measurements);
    IXLayoutContext context(&map.controller, map.layout(QStringLiteral("mindmap")));
    context.styleForNode(branches[2].get())->setTextAttributes(IXStyle::BranchText, serif);
    settle(&context);
    context.performLayoutIfNeeded();

    // The root, "Idea" twice (plain and serif) and the 100 numbered titles.
    EXPECT_EQ(IXTextMeasuringBatchProbe::measuredCount() - measuredBefore, 103u);
    EXPECT_EQ(IXTextMeasurementsProbe::layoutCount(measurements) - layoutsBefore, 103u);
    PLTextLayout serial;
    for (const auto& branch : branches) {
        IXTextCell* cell = titleCell(&context, branch.get());
        ASSERT_TRUE(cell);
        const PLAttributedString text
            = IXTextCell::textForNode(&context, branch.get(), context.styleForNode(branch.get()).get());
        EXPECT_EQ(cell->text(), text);
        EXPECT_EQ(cell->cellTextSize(), drawnSize(serial, text, Measuring).usedSize);
    }
    EXPECT_NE(titleCell(&context, branches[2].get())->cellTextSize(),
              titleCell(&context, branches[3].get())->cellTextSize());
    context.invalidate();
}

// Titles measured up front enter the measurement cache as they are taken, a chunk at a time;
// once any is taken, those never taken enter it when the premeasuring goes, as if all had
// been. None is taken, none enters.
TEST(IXTitlePremeasuringTests, TheMeasuredTitlesEnterTheCacheOnceAnyIsTaken)
{
    MapFixtureWith<InstalledFactory> map;
    auto root = map.addRoot(QStringLiteral("Root"));
    std::vector<std::shared_ptr<IXBranchNode>> branches{root};
    for (int i = 0; i < 3000; ++i)
        branches.push_back(MapFixture::addChild(i < 50 ? root : branches[size_t(i % 50 + 1)],
                                                QStringLiteral("Cached title %1").arg(i)));
    IXLayoutContext context(&map.controller, map.layout(QStringLiteral("mindmap")));
    IXTextMeasurements& measurements = IXTextMeasurements::shared();
    PLTextLayout serial;
    for (const bool takesOne : {false, true}) {
        SCOPED_TRACE(takesOne ? "one title taken" : "none taken");
        measurements.clear();
        {
            IXTitlePremeasuring titles(&context);
            if (takesOne) ASSERT_TRUE(IXTitlePremeasuring::take(&context, branches.back().get()));
        }
        for (const auto& branch : branches) {
            const PLAttributedString text =
                IXTextCell::textForNode(&context, branch.get(), context.styleForNode(branch.get()).get());
            const std::optional<IXTextMeasurement> cached = measurements.cached(text, Measuring);
            ASSERT_EQ(cached.has_value(), takesOne) << branch->title().toStdString();
            if (cached) EXPECT_EQ(cached->usedSize, drawnSize(serial, text, Measuring).usedSize);
        }
    }
    measurements.clear();
}

// Cells may ask for their titles in any order: the map's, from the back, a main branch's
// subtree at a time from either end (as a mind map's sides take them) or shuffled. Each gets
// its own title once; a branch whose title was not measured, or was taken, gets none.
TEST(IXTitlePremeasuringTests, EachCellFindsItsTitleInWhateverOrderTheyAsk)
{
    MapFixtureWith<InstalledFactory> map;
    auto root = map.addRoot(QStringLiteral("Root"));
    std::vector<std::shared_ptr<IXBranchNode>> inMapOrder{root};
    std::vector<std::vector<IXBranchNode*>> subtrees;
    for (int i = 0; i < 80; ++i) {
        auto main = MapFixture::addChild(root, QStringLiteral("Main %1").arg(i));
        inMapOrder.push_back(main);
        subtrees.push_back({main.get()});
        for (int j = 0; j < 15; ++j) {
            inMapOrder.push_back(MapFixture::addChild(main, QStringLiteral("Child %1 of %2").arg(j).arg(i)));
            subtrees.back().push_back(inMapOrder.back().get());
        }
    }
    auto hidden = MapFixture::addChild(inMapOrder[2], QStringLiteral("Under a collapsed branch"));
    inMapOrder[2]->setCollapsed(true, false);
    IXLayoutContext context(&map.controller, map.layout(QStringLiteral("mindmap")));

    std::vector<IXBranchNode*> forwards;
    for (const auto& branch : inMapOrder) forwards.push_back(branch.get());
    std::vector<IXBranchNode*> backwards(forwards.rbegin(), forwards.rend());
    std::vector<IXBranchNode*> fromBothEnds{root.get()};
    for (size_t front = 0, back = subtrees.size(); front < back;) {
        for (IXBranchNode* branch : subtrees[front++]) fromBothEnds.push_back(branch);
        if (front < back)
            for (IXBranchNode* branch : subtrees[--back]) fromBothEnds.push_back(branch);
    }
    std::vector<IXBranchNode*> shuffled = forwards;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(46));
    for (const auto& order : {forwards, backwards, fromBothEnds, shuffled}) {
        ASSERT_EQ(order.size(), forwards.size());
        IXTitlePremeasuring titles(&context);
        EXPECT_FALSE(IXTitlePremeasuring::take(&context, hidden.get()));
        for (IXBranchNode* branch : order) {
            const std::optional<IXTitlePremeasuring::Title> title = IXTitlePremeasuring::take(&context, branch);
            ASSERT_TRUE(title) << branch->title().toStdString();
            EXPECT_EQ(title->text.string(), branch->title());
        }
        for (IXBranchNode* branch : {root.get(), order[order.size() / 2], order.back()})
            EXPECT_FALSE(IXTitlePremeasuring::take(&context, branch));
    }
}
