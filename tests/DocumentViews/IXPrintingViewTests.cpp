// The printing view: the spread's pages, fitting the map and keeping its placement, and the
// PDF it writes, read back by poppler's tools and compared with the spread drawn at once.
#include "TestSupport/KeptForALook.h"
#include "DocumentViews/IXPrintingView.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapViewTestSupport.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXPrintInfoObserver.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLError.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "TestSupport/QStringPrinter.h"
#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Tests the view against a small map built in memory. The fixture installs fake services, gives
// the document an undo manager and puts it in a fake window controller; a test fills the map,
// calls printLayout to connect the view, then setSpread to choose the pages and refit. Geometry is
// read straight from the view. PDF tests write a file, count its pages with pdfInfo and render it
// with renderPages; stitch then joins the pages into one picture that inkFoundIn compares with
// drawSpread. The layout's style values are the state shared by tests and view: both write them.
// The pdfinfo and pdftoppm programs must be installed.
std::shared_ptr<IXBranchNode> makeBranch(const QString& title, int children = 0)
{
    auto branch = std::make_shared<IXBranchNode>();
    branch->setTitle(title);
    // The children get the default count of 0, so the recursion ends one level down: "Root" with 8
    // gives "Root0" to "Root7". Index -1 appends, which later tests rely on when they take the
    // newest branch from the back.
    for (int i = 0; i < children; ++i) branch->insertBranch(makeBranch(title + QString::number(i)), -1);
    return branch;
}

// Both checks are non-fatal, so after a failed or missing program the caller still gets whatever
// was written, perhaps an empty string. Standard error is kept apart from the result and is read
// only for the failure message.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(TestPatience::Milliseconds)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count and the first page's size in points, as pdfinfo reads the file.
struct PDFInfo {
    int pages = 0;
    QSizeF size;
};

// Works on the text pdfinfo prints: "Pages: 6" gives 6 and "Page size: 595 x 842 pts" gives 595 by
// 842. A pattern that isn't found captures an empty string, which converts to 0, so unreadable
// output shows up as a wrong count or size in the caller's check.
PDFInfo pdfInfo(const QString& path)
{
    const QString text = run(QStringLiteral("pdfinfo"), {path});
    PDFInfo info;
    info.pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text).captured(1).toInt();
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    info.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

// Every page rendered at one pixel per point.
QList<QImage> renderPages(const QString& path, int pages)
{
    const QString prefix = path + QStringLiteral("-page");
    // A PDF point is 1/72 inch, so at 72 dots per inch the view's rectangles in points can be used
    // directly as pixel coordinates in stitch and in the seam and corner checks.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), path, prefix});
    QList<QImage> images;
    for (int page = 1; page <= pages; ++page) {
        QString name = QStringLiteral("%1-%2.png").arg(prefix).arg(page);
        // pdftoppm pads page numbers with zeros to the width of the highest one, so page 3 may be
        // in "-3.png" or "-03.png". The two-digit name is tried only when the plain one isn't
        // there.
        if (!QFile::exists(name)) name = QStringLiteral("%1-%2.png").arg(prefix).arg(page, 2, 10, QLatin1Char('0'));
        // An image is added for each page even if its file couldn't be loaded (it is then null),
        // so page n stays at index n - 1. One common format lets pages be compared with ==, which
        // also looks at the format.
        images += QImage(name).convertToFormat(QImage::Format_RGB32);
    }
    return images;
}

// One dark channel is enough, so pure red (255, 0, 0) counts although its red is full. Light grey
// such as (200, 200, 200) doesn't, which keeps the pale edges of smoothed lines out of the counts.
bool isInk(QRgb pixel)
{
    return qRed(pixel) < 128 || qGreen(pixel) < 128 || qBlue(pixel) < 128;
}

int inkCount(const QImage& image, const QRect& area)
{
    int count = 0;
    // Clipping lets callers pass areas that hang over the edge, as inkFoundIn does near the
    // border. An area wholly outside becomes an empty rectangle whose bottom is above its top, so
    // the loops don't run and the count is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += isInk(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The share of a's ink that b has within two pixels.
double inkFoundIn(const QImage& a, const QImage& b)
{
    int ink = 0;
    int found = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!isInk(a.pixel(x, y))) continue;
            ++ink;
            // The 5 by 5 square reaches two pixels to each side of (x, y), so small shifts and
            // rounding between two renderers don't count as missing ink.
            found += inkCount(b, QRect(x - 2, y - 2, 5, 5)) > 0 ? 1 : 0;
        }
    }
    // The measure goes one way only: extra ink in b isn't noticed, so callers ask both ways when
    // that matters. A picture without ink gives 1.0, a perfect score, which is why callers first
    // assert that the drawn spread has ink.
    return ink == 0 ? 1.0 : double(found) / ink;
}

class PrintingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IXApplicationServices::install(&services);
        ASSERT_TRUE(folder.isValid());
        document = std::make_shared<IXDocumentNode>();
        document->setUndoManager(&undo);
        controller.node = document;
    }
    // Undone roughly in the reverse order of SetUp. The view lets go of the controller while the
    // document is still alive, the undo actions are dropped before the manager is taken from the
    // document, and the services pointer is cleared because it points at a member that is about to
    // be destroyed.
    void TearDown() override
    {
        view.setController(nullptr);
        undo.removeAllActions();
        document->setUndoManager(nullptr);
        IXApplicationServices::install(nullptr);
    }

    // A mind map of a root with eight sub-branches, four on each side.
    void makeMap() { document->insertRootBranch(makeBranch(QStringLiteral("Root"), 8), -1); }

    // Must come before style() and setSpread, which go through the view's layout node. The
    // controller is set first, then the layout: code 0 for the map, or OutlineLayout together with
    // the outline view to print.
    void printLayout(int code, IXOutlineMapView* outline = nullptr)
    {
        view.setController(&controller);
        view.setDocumentLayout(code, outline);
    }

    // Asked of the view on each call instead of being kept, so after a change of layout the values
    // are those of the current one.
    std::shared_ptr<IXStyleNode> style() const { return view.layoutNode()->style(); }

    // Orientation 0 is upright and 1 turned. The fit is asked for explicitly because changing the
    // page counts alone leaves scale and offsets as they are.
    void setSpread(int across, int down, int orientation)
    {
        style()->setValue(IXStyle::PrintPageHCount, across);
        style()->setValue(IXStyle::PrintPageVCount, down);
        style()->setValue(IXStyle::PrintPageOrientation, orientation);
        view.scaleToFitPages();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // The spread put together from the printable areas of the rendered pages.
    QImage stitch(const QList<QImage>& pages) const
    {
        const PLSize spread = view.printSize();
        QImage image(int(std::lround(spread.width)), int(std::lround(spread.height)), QImage::Format_RGB32);
        image.fill(Qt::white);
        const PLRect printable = view.printableRect();
        const PLSize paper = view.paperSize();
        for (int page = 1; page <= pages.size(); ++page) {
            // Pages are numbered from 1 and the view's y axis points up, while image rows run
            // down. The source's top is therefore the paper height less the printable top: on
            // upright A4 with 18 point margins, 842 - 824 = 18.
            const PLRect rect = view.rectForPage(page);
            const QRect source(int(std::lround(printable.minX())), int(std::lround(paper.height - printable.maxY())),
                               int(std::lround(rect.width())), int(std::lround(rect.height())));
            const QImage part = pages[page - 1].copy(source);
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) {
                    // The same flip places the page in the spread. With three rows of 806 points,
                    // page 1 in the bottom row starts at image row 2418 - 806 = 1612, below the
                    // other two.
                    const QPoint at(int(std::lround(rect.minX())) + x,
                                    int(std::lround(spread.height - rect.maxY())) + y);
                    // Sizes and positions are rounded separately, so a page's last row or column
                    // can land one pixel outside the spread; those pixels are dropped.
                    if (image.rect().contains(at)) image.setPixel(at, part.pixel(x, y));
                }
        }
        return image;
    }

    // The whole spread drawn in one go.
    QImage drawSpread()
    {
        const PLSize spread = view.printSize();
        QImage image(int(std::lround(spread.width)), int(std::lround(spread.height)),
                     QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and leftover dark pixels would be counted as ink.
        image.fill(Qt::white);
        {
            // The inner block ends the graphics context before the image is read and converted.
            PLGraphicsContext graphics(image);
            view.drawRect(graphics, PLRect(PLPoint(), spread));
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }

    FakeApplicationServices services;
    MapTestCellFactory cells;
    PLUndoManager undo;
    std::shared_ptr<IXDocumentNode> document;
    FakeWindowController controller;
    // Declared after the services, undo manager, document and controller it works with, so it is
    // destroyed before them.
    IXPrintingView view;
    QTemporaryDir folder;
};

// The columns, rows and paper direction of one run, in the order setSpread takes them.
struct SpreadCase {
    int across, down, orientation;
};

// Covers a single page, a single row and a grid in both directions. The grid has unequal counts so
// that mixing up across and down would show: page 3 of a 2 by 3 spread starts the second row, but
// with three across it would end the first.
const SpreadCase Spreads[] = {{1, 1, 0}, {1, 1, 1}, {2, 1, 0}, {2, 1, 1}, {2, 3, 0}, {2, 3, 1}};

TEST_F(PrintingViewTest, PagesRunLeftToRightThenUpwardsFromTheBottomLeft)
{
    makeMap();
    printLayout(0);
    for (const SpreadCase& spread : Spreads) {
        SCOPED_TRACE(testing::Message() << spread.across << "x" << spread.down << " orientation "
                                        << spread.orientation);
        setSpread(spread.across, spread.down, spread.orientation);
        const PLRect printable = view.printableRect();
        const PLSize paper = view.paperSize();
        EXPECT_EQ(paper.width > paper.height, spread.orientation == 1);
        // A4 with the default margins of 18 points.
        EXPECT_NEAR(printable.minX(), 18, 0.01);
        EXPECT_NEAR(printable.minY(), 18, 0.01);
        EXPECT_NEAR(printable.width(), paper.width - 36, 0.01);
        EXPECT_EQ(view.pageCount(), spread.across * spread.down);
        EXPECT_EQ(view.printSize(),
                  PLSize(printable.width() * float(spread.across), printable.height() * float(spread.down)));
        for (int page = 1; page <= view.pageCount(); ++page) {
            // With two pages across, page 4 is in column 1 and row 1, and page 6 in column 1 and
            // row 2. Row 0 is the bottom row, as y grows upwards.
            const int column = (page - 1) % spread.across;
            const int row = (page - 1) / spread.across;
            EXPECT_EQ(view.rectForPage(page),
                      PLRect(float(column) * printable.width(), float(row) * printable.height(), printable.width(),
                             printable.height()))
                << "page " << page;
        }
        // Page numbers outside 1 to pageCount() give an empty rectangle.
        EXPECT_EQ(view.rectForPage(0), PLRect());
        EXPECT_EQ(view.rectForPage(view.pageCount() + 1), PLRect());
        // Each page is drawn at the corner of the printable area, not of the paper, so the margins
        // stay free.
        EXPECT_EQ(view.locationOfPrintRect(view.rectForPage(1)), printable.origin);
        // Fitted: the map fills one side of the spread and is centred on the other.
        const PLRect bounds = view.drawBounds();
        // The smaller ratio wins, so that neither side runs over. A map of 400 by 200 on one
        // upright page of 559 by 806 would get min(1.3975, 4.03) = 1.3975; it then fills the width
        // with offset 0, and its height of 279.5 leaves (806 - 279.5) / 2 = 263.25 below it.
        const float scale = style()->value(IXStyle::PrintPageScale);
        EXPECT_FLOAT_EQ(scale,
                        std::min(view.printSize().width / bounds.width(), view.printSize().height / bounds.height()));
        EXPECT_NEAR(style()->value(IXStyle::PrintPageOffsetX), (view.printSize().width - scale * bounds.width()) / 2,
                    0.01);
        EXPECT_NEAR(style()->value(IXStyle::PrintPageOffsetY), (view.printSize().height - scale * bounds.height()) / 2,
                    0.01);
    }
}

TEST_F(PrintingViewTest, PDFHasThePagesOfTheSpreadAndShowsTheMapAcrossTheSeams)
{
    makeMap();
    printLayout(0);
    for (const SpreadCase& spread : Spreads) {
        SCOPED_TRACE(testing::Message() << spread.across << "x" << spread.down << " orientation "
                                        << spread.orientation);
        setSpread(spread.across, spread.down, spread.orientation);
        const QString name
            = QStringLiteral("map-%1x%2-%3.pdf").arg(spread.across).arg(spread.down).arg(spread.orientation);
        PLError error;
        // Fatal, since the tools below would otherwise be run on a file that wasn't written.
        ASSERT_TRUE(view.writePDF(path(name), &error)) << error.localizedDescription().toStdString();
        const PDFInfo info = pdfInfo(path(name));
        EXPECT_EQ(info.pages, spread.across * spread.down);
        // A4 in whole points, turned.
        const QSizeF a4 = spread.orientation == 1 ? QSizeF(842, 595) : QSizeF(595, 842);
        EXPECT_EQ(info.size, a4);
        // The view may keep fractions of a point, so its own size is only compared to within half
        // a point of the whole one.
        EXPECT_NEAR(view.paperSize().width, a4.width(), 0.5);
        const QList<QImage> pages = renderPages(path(name), info.pages);
        const QImage stitched = stitch(pages);
        const QImage whole = drawSpread();
        // An empty path means that no copy is wanted.
        if (const QString kept = keptForALook(name + QStringLiteral("-stitched.png")); !kept.isEmpty()) stitched.save(kept);
        // Without this check a blank spread would pass the first comparison below, as inkFoundIn
        // gives 1.0 when there is nothing to find.
        ASSERT_GT(inkCount(whole, whole.rect()), 500) << "the map is drawn";
        // The two directions catch different mistakes: this one a part lost at a seam or on a
        // wrong page, the next one ink printed twice or out of place. The remaining 3 % allows for
        // differences between the renderers.
        EXPECT_GT(inkFoundIn(whole, stitched), 0.97) << "every part of the map is on its page";
        EXPECT_GT(inkFoundIn(stitched, whole), 0.97) << "nothing else is";
        if (spread.across > 1) {
            // The root's box lies on the vertical seam: both pages next to it show a part.
            const QImage& left = pages[0];
            int leftInk = 0;
            int rightInk = 0;
            // Steps through the first page of each row. In a 2 by 3 spread these are pages 1, 3
            // and 5, at indexes 0, 2 and 4, and pages[page] is the right-hand neighbour. The ink
            // is summed over the rows because the root crosses the seam only at its own height.
            for (int page = 1; page <= view.pageCount(); page += spread.across) {
                // The strips are six pixels wide and lie just inside the printable area on both
                // sides of the seam; beyond them are the empty margins.
                const int seam = int(view.printableRect().maxX());
                leftInk += inkCount(pages[page - 1], QRect(seam - 6, 0, 6, left.height()));
                rightInk += inkCount(pages[page], QRect(int(view.printableRect().minX()), 0, 6, left.height()));
            }
            EXPECT_GT(leftInk, 0);
            EXPECT_GT(rightInk, 0);
        }
    }
}

TEST_F(PrintingViewTest, DocumentLineIsOnlyOnTheBottomRightPage)
{
    makeMap();
    printLayout(0);
    setSpread(2, 3, 0);
    PLError error;
    ASSERT_TRUE(view.writePDF(path(QStringLiteral("plain.pdf")), &error));
    // Nothing but this switch changes between the two files, and no new fit is asked for, so the
    // pages can be compared pixel by pixel.
    style()->setValue(IXStyle::PrintShowDocInfo, true);
    ASSERT_TRUE(view.writePDF(path(QStringLiteral("info.pdf")), &error));
    const QList<QImage> plain = renderPages(path(QStringLiteral("plain.pdf")), 6);
    const QList<QImage> info = renderPages(path(QStringLiteral("info.pdf")), 6);
    ASSERT_EQ(plain.size(), 6);
    ASSERT_EQ(info.size(), 6);
    if (const QString kept = keptForALook(QStringLiteral("info-page2.png")); !kept.isEmpty()) info[1].save(kept);
    // In a spread two across, page 2 is column 1 of row 0, the bottom right. That page must differ
    // and the other five must be identical.
    for (int page = 1; page <= 6; ++page) EXPECT_EQ(plain[page - 1] == info[page - 1], page != 2) << "page " << page;
    // At the bottom right of the printable area.
    const QRect corner(info[1].width() / 2, info[1].height() - 18 - 24, info[1].width() / 2 - 18, 24);
    // On a page of 595 by 842 the corner starts at (297, 800) and is 279 by 24, so it ends where
    // the 18 point margins begin. The plain page must be empty there, or the ink could be the
    // map's.
    EXPECT_GT(inkCount(info[1], corner), 0);
    EXPECT_EQ(inkCount(plain[1], corner), 0);
}

TEST_F(PrintingViewTest, EmptyMapKeepsScaleOneAndPrintsBlankPages)
{
    printLayout(0);
    EXPECT_TRUE(view.drawBounds().isEmpty());
    for (const SpreadCase& spread : {SpreadCase {1, 1, 0}, SpreadCase {2, 3, 1}}) {
        // Scale and offset are first set to values the fit must replace; untouched defaults could
        // pass without the fit doing anything.
        style()->setValue(IXStyle::PrintPageScale, 3);
        style()->setValue(IXStyle::PrintPageOffsetX, 50);
        setSpread(spread.across, spread.down, spread.orientation);
        // Empty bounds have no size to divide by, so the fit falls back to scale 1 at the origin.
        EXPECT_EQ(style()->value(IXStyle::PrintPageScale), 1.0f);
        EXPECT_EQ(style()->value(IXStyle::PrintPageOffsetX), 0.0f);
        EXPECT_EQ(style()->value(IXStyle::PrintPageOffsetY), 0.0f);
        PLError error;
        ASSERT_TRUE(view.writePDF(path(QStringLiteral("empty.pdf")), &error));
        const int pages = spread.across * spread.down;
        EXPECT_EQ(pdfInfo(path(QStringLiteral("empty.pdf"))).pages, pages);
        for (const QImage& page : renderPages(path(QStringLiteral("empty.pdf")), pages))
            EXPECT_EQ(inkCount(page, page.rect()), 0);
    }
}

// Collects the views that announce a change of print settings, in the order of the notices and
// with repeats. The pointers aren't owned.
class InfoRecorder : public IXPrintInfoObserver {
public:
    // Announces interest in this one notice only.
    bool respondsToSelector(std::string_view selector) const override
    {
        return isAnyOf(selector, {IXPrintInfoDidChange});
    }
    void printInfoDidChange(IXPrintingView* view) override { views += view; }
    QList<IXPrintingView*> views;
};

TEST_F(PrintingViewTest, TurningThePaperRefitsOtherChangesKeepThePlacement)
{
    makeMap();
    printLayout(0);
    InfoRecorder recorder;
    document->addToObservers(&recorder);
    style()->setValue(IXStyle::PrintPageScale, 0.5f);
    style()->setValue(IXStyle::PrintPageOffsetX, 12);
    // Writing a style value of the layout is enough to reach observers registered on the document;
    // the view isn't called directly.
    EXPECT_FALSE(recorder.views.isEmpty());
    EXPECT_EQ(recorder.views.first(), &view);
    // More columns and the document line change what is printed but not where the user put the
    // map. The spread's width still follows at once.
    style()->setValue(IXStyle::PrintPageHCount, 2);
    style()->setValue(IXStyle::PrintShowDocInfo, true);
    EXPECT_EQ(style()->value(IXStyle::PrintPageScale), 0.5f);
    EXPECT_EQ(style()->value(IXStyle::PrintPageOffsetX), 12.0f);
    EXPECT_EQ(view.printSize().width, 2 * view.printableRect().width());
    // No scaleToFitPages() here: the change of orientation alone has to replace the scale of 0.5
    // with a fitted one.
    style()->setValue(IXStyle::PrintPageOrientation, 1);
    EXPECT_GT(view.paperSize().width, view.paperSize().height);
    EXPECT_FLOAT_EQ(style()->value(IXStyle::PrintPageScale),
                    std::min(view.printSize().width / view.drawBounds().width(),
                             view.printSize().height / view.drawBounds().height()));
    // A spread made wider than the map scales it up beyond its own size.
    EXPECT_GT(style()->value(IXStyle::PrintPageScale), 1.0f);
    view.scaleToActualSize();
    EXPECT_EQ(style()->value(IXStyle::PrintPageScale), 1.0f);
    // The recorder is a local and the document outlives it, so it must be taken out before the
    // test ends.
    document->removeFromObservers(&recorder);
}

TEST_F(PrintingViewTest, OutlinePrintsItsRowsAndIsLetGoForAMap)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Run alone, this test ends with the leak checker's own tracer crashing at exit (no report of
    // ours); the GCC build runs it.
    GTEST_SKIP() << "the leak checker's tracer crashes at exit";
#endif
#endif
    makeMap();
    auto* outline = new IXOutlineMapView;
    outline->resize(400, 300);
    // The outline gets its rows from the controller's document, so it is attached before it is
    // handed to the view for printing.
    outline->attachToController(&controller);
    printLayout(IXPrintingView::OutlineLayout, outline);
    EXPECT_TRUE(outline->isNeededForPrinting());
    // The outline view does the drawing in this layout, so there is no map layout context.
    EXPECT_EQ(view.layoutContext(), nullptr);
    EXPECT_EQ(view.documentLayout(), IXPrintingView::OutlineLayout);
    // The header and the root's row with its eight sub-branches.
    const PLRect bounds = view.drawBounds();
    // Nine rows, the root and its eight sub-branches, at more than 10 points each.
    EXPECT_GT(bounds.height(), 9 * 10);
    EXPECT_GT(bounds.width(), 0);
    for (const SpreadCase& spread : {SpreadCase {1, 1, 0}, SpreadCase {2, 1, 1}}) {
        setSpread(spread.across, spread.down, spread.orientation);
        const QString name = QStringLiteral("outline-%1x%2.pdf").arg(spread.across).arg(spread.down);
        PLError error;
        ASSERT_TRUE(view.writePDF(path(name), &error));
        const int pages = spread.across * spread.down;
        EXPECT_EQ(pdfInfo(path(name)).pages, pages);
        const QList<QImage> rendered = renderPages(path(name), pages);
        if (const QString kept = keptForALook(name + QStringLiteral(".png")); !kept.isEmpty()) rendered.first().save(kept);
        const QImage stitched = stitch(rendered);
        const QImage whole = drawSpread();
        if (const QString kept = keptForALook(name + QStringLiteral("-whole.png")); !kept.isEmpty()) whole.save(kept);
        ASSERT_GT(inkCount(whole, whole.rect()), 200) << "the rows' titles are drawn";
        // Text is smoothed differently by the PDF renderer: a little of its edge differs.
        EXPECT_GT(inkFoundIn(whole, stitched), 0.85);
    }
    // Going back to a map layout has to release the outline and build a layout context, with the
    // document itself in its selection.
    view.setDocumentLayout(0);
    EXPECT_FALSE(outline->isNeededForPrinting());
    ASSERT_NE(view.layoutContext(), nullptr);
    EXPECT_EQ(view.layoutContext()->drawMask(), 0x7ffffffe);
    EXPECT_TRUE(view.layoutContext()->selection().containsNode(document.get()));
    // The test made the outline and deletes it, but only after the printing view has let it go and
    // it has left the controller.
    outline->detachFromController();
    delete outline;
}

TEST_F(PrintingViewTest, PlacementChangesAreUndoable)
{
    makeMap();
    printLayout(0);
    // Work still posted from the setup runs before the stack is cleared, so the loop below undoes
    // only what setSpread did.
    QCoreApplication::processEvents();
    undo.removeAllActions();
    const float fitted = style()->value(IXStyle::PrintPageScale);
    setSpread(2, 2, 0);
    QCoreApplication::processEvents();
    // Makes sure there is a change to take back; otherwise the last check would hold without any
    // undo.
    EXPECT_NE(style()->value(IXStyle::PrintPageScale), fitted);
    while (undo.canUndo()) undo.undo();
    EXPECT_EQ(style()->value(IXStyle::PrintPageScale), fitted);
}

// A layout never placed is fitted to its spread; that fit follows the map as it grows, until
// the user places the map.
TEST_F(PrintingViewTest, AnUnaskedFitFollowsTheMapUntilTheUserPlacesIt)
{
    // Starts with a lone root, so that the branches added later clearly enlarge the map and lower
    // the fitted scale.
    document->insertRootBranch(makeBranch(QStringLiteral("Root"), 0), -1);
    printLayout(0);
    QCoreApplication::processEvents();
    // Works out the expected scale from the view's present bounds, so it can be asked again after
    // each edit.
    const auto fitted = [this] {
        const PLRect bounds = view.drawBounds();
        return std::min(view.printSize().width / bounds.width(), view.printSize().height / bounds.height());
    };
    const float alone = style()->value(IXStyle::PrintPageScale);
    EXPECT_FLOAT_EQ(alone, fitted());
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches().front());
    root->insertBranch(makeBranch(QStringLiteral("Wide"), 8), -1);
    QCoreApplication::processEvents();
    // Shows that the scale really moved; the next line shows that it moved to the new fit.
    EXPECT_LT(style()->value(IXStyle::PrintPageScale), alone);
    EXPECT_FLOAT_EQ(style()->value(IXStyle::PrintPageScale), fitted());
    EXPECT_FLOAT_EQ(style()->value(IXStyle::PrintPageOffsetX),
                    (view.printSize().width - fitted() * view.drawBounds().width()) / 2);

    // Placed by hand, the map stays where it was put.
    style()->setValue(IXStyle::PrintPageOffsetX, style()->value(IXStyle::PrintPageOffsetX) + 10);
    // Moving the map by 10 points counts as placing it, though the scale wasn't touched. The 40
    // letters added next widen the map, so a fit that still followed would change the scale.
    const float placed = style()->value(IXStyle::PrintPageScale);
    root->insertBranch(makeBranch(QString(40, QLatin1Char('W'))), -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(style()->value(IXStyle::PrintPageScale), placed);
}

// The printed bounds are taken when asked: after each edit they are those a printing view made
// afresh over the map finds, whether or not they were asked for after the edit before.
TEST_F(PrintingViewTest, BoundsFollowEditsOfTheMap)
{
    makeMap();
    printLayout(0);
    QCoreApplication::processEvents();
    const PLRect initial = view.drawBounds();
    EXPECT_FALSE(initial.isEmpty());
    // A new view on the same controller has no earlier bounds to fall back on, so it serves as the
    // reference. It lets the controller go before it is destroyed.
    const auto freshBounds = [this] {
        IXPrintingView fresh;
        fresh.setController(&controller);
        fresh.setDocumentLayout(0);
        const PLRect bounds = fresh.drawBounds();
        fresh.setController(nullptr);
        return bounds;
    };
    const auto root = std::static_pointer_cast<IXBranchNode>(document->rootBranches().front());
    const struct {
        const char* edit;
        std::function<void()> apply;
        // When false, the edit is made without asking the view for its bounds, so the check after
        // the next edit has to account for both.
        bool asked;
    } edits[] = {
        {"a long sub-branch", [&] { root->insertBranch(makeBranch(QString(60, QLatin1Char('W'))), -1); }, false},
        {"a sub-branch with children",
         [&] { root->branches()[2]->insertBranch(makeBranch(QStringLiteral("S"), 6), -1); }, true},
        {"the long sub-branch gone", [&] { root->removeBranch(root->branches().back()); }, true},
        {"every sub-branch gone",
         [&] {
             while (!root->branches().isEmpty()) root->removeBranch(root->branches().back());
         },
         true},
    };
    for (const auto& edit : edits) {
        const PLRect before = freshBounds();
        edit.apply();
        QCoreApplication::processEvents();
        if (!edit.asked) continue;
        const PLRect after = freshBounds();
        // An edit that left the bounds alone would let a view with old bounds pass the comparison
        // below.
        EXPECT_NE(after, before) << edit.edit;
        EXPECT_EQ(view.drawBounds(), after) << edit.edit;
    }
}

// Runs without the fixture: no services and no document are needed. A view holds on to its first
// controller until it is given null, and only then accepts another.
TEST(IXPrintingViewLifecycle, SettingASecondControllerIsAProgrammingError)
{
    FakeWindowController first;
    FakeWindowController second;
    IXPrintingView view;
    view.setController(&first);
    EXPECT_THROW(view.setController(&second), PLAssertionFailure);
    view.setController(nullptr);
    view.setController(&second);
    EXPECT_EQ(view.controller(), &second);
    view.setController(nullptr);
}

}  // namespace
