// Drawing into a PDF: what a page shows, read back by Qt's PDF renderer, is what the same
// drawing puts into an image, and painting that changes nothing is not written at all.
#include "Platform/Drawing/PLBezierPath.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLPdfDocument.h"
#include "RenderTestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <memory>

namespace {

using Draw = std::function<void(PLGraphicsContext&)>;
using Op = PLGraphicsContext::CompositingOperation;
// Serves as page size in points and as image size in pixels, so a coordinate means the same place
// in both pictures.
constexpr int Side = 100;

// The inner block matters: context, painter and writer are destroyed there in that order, which
// finishes the document, so the bytes are complete only after it.
QByteArray pdfOf(const Draw& draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(Side, Side), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point; with the margins at zero, the 100 by
        // 100 drawing area covers the page exactly.
        writer.setResolution(72);
        QPainter painter(&writer);
        PLGraphicsContext context(painter, Side, false);
        draw(context);
    }
    return bytes;
}

// The page at one pixel per point, over white.
QImage renderedPDF(const QByteArray& bytes)
{
    const std::unique_ptr<PLPdfDocument> document = PLPdfDocument::open(bytes);
    // A failed expectation does not stop the function, hence the second test of the pointer below;
    // without a document the page stays white.
    EXPECT_TRUE(document);
    QImage page(Side, Side, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    if (document) painter.drawImage(0, 0, document->renderFirstPage(QSize(Side, Side)));
    return page;
}

QImage rendered(const Draw& draw)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    // White like the PDF page, so that unpainted pixels agree in both pictures.
    image.fill(Qt::white);
    {
        PLGraphicsContext context(image);
        draw(context);
    }
    return image;
}

// Pixels that differ clearly on some channel, and those painted (not white) in either.
std::pair<int, int> differingAndPainted(const QImage& a, const QImage& b)
{
    // Both images must have the same size, as the second is read at the first one's coordinates.
    int differing = 0;
    int painted = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            painted += p != Qt::white || q != Qt::white;
            // The largest channel difference decides: differences of 10, 24 and 3 pass as equal,
            // while 25 on one channel counts. This leaves room for small deviations between the
            // two renderers.
            differing += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                   std::abs(p.blue() - q.blue())})
                > 24;
        }
    return {differing, painted};
}

struct GradientCase {
    const char* name;
    float angle;
};

}  // namespace

class PLGraphicsContextPdfTest : public RenderTest { };

TEST_F(PLGraphicsContextPdfTest, GradientFillsShowWhatTheyShowInAnImage)
{
    const PLColor from = PLColor::rgb(0.9f, 0.2f, 0.1f), to = PLColor::rgb(0.1f, 0.3f, 0.9f);
    const PLBezierPath rounded = PLBezierPath::bezierPathWithRoundedRect(PLRect(15, 25, 70, 50), 12);
    for (const GradientCase& c : {GradientCase {"across", 0}, GradientCase {"upwards", 90},
                                  GradientCase {"backwards", 180}, GradientCase {"turned", 30}}) {
        SCOPED_TRACE(c.name);
        // The path takes no context and draws into the current one, which is the context that
        // pdfOf or rendered has just constructed.
        const Draw draw = [&](PLGraphicsContext& context) { rounded.fillGradientFrom(from, to, c.angle); };
        const QImage pdf = renderedPDF(pdfOf(draw));
        canvas = rendered(draw);
        const auto [differing, painted] = differingAndPainted(pdf, canvas);
        // The path covers 70 by 50 points less its rounded corners, about 3376 pixels, so this
        // fails if a good part of it is missing. The next check then allows about 67 of them, one
        // in fifty, to differ.
        EXPECT_GT(painted, 3000);
        EXPECT_LT(differing, painted / 50);
    }
    // An axis shorter than the path paints nothing past its ends, in a PDF as in an image.
    const Draw partial = [&](PLGraphicsContext&) { rounded.fillGradientFromPoint({40, 0}, {60, 0}, from, to); };
    const QImage pdf = renderedPDF(pdfOf(partial));
    canvas = rendered(partial);
    // x = 20 and x = 80 lie inside the path, which spans 15 to 85, but outside the axis from 40 to
    // 60, so white here comes from the gradient's ends and not from the path's outline.
    EXPECT_EQ(pdf.pixelColor(20, 50), QColor(Qt::white));
    EXPECT_EQ(pdf.pixelColor(80, 50), QColor(Qt::white));
    EXPECT_NE(pdf.pixelColor(50, 50), QColor(Qt::white));
    const auto [differing, painted] = differingAndPainted(pdf, canvas);
    EXPECT_LT(differing, painted / 50);
}

TEST_F(PLGraphicsContextPdfTest, ClearPaintingIsNotWrittenButClearingStillClears)
{
    const PLBezierPath box = PLBezierPath::bezierPathWithRoundedRect(PLRect(10, 10, 60, 40), 6);
    const Draw clear = [&](PLGraphicsContext& context) {
        for (int i = 0; i < 200; ++i) {
            context.setColor(PLColor::rgb(0, 0, 0, 0));
            context.fillPath(box);
            context.strokePath(box);
            box.fillGradientFrom(PLColor(), PLColor(), 90);
            // Without the save and restore, the zero alpha would carry over into the following
            // rounds and hide whether a clear colour alone is enough to skip the painting.
            context.saveGraphicsState();
            context.setColor(PLColor::red());
            context.setAlpha(0);
            context.fillPath(box);
            context.restoreGraphicsState();
        }
    };
    const QByteArray empty = pdfOf([](PLGraphicsContext&) {});
    const QByteArray painted = pdfOf(clear);
    // Each of the 200 rounds paints four times, so 1000 bytes leave little more than one byte for
    // each of the 800 shapes; the empty page takes the document's fixed parts out of the
    // comparison.
    EXPECT_LT(painted.size(), empty.size() + 1000) << "clear shapes were written";
    EXPECT_EQ(differingAndPainted(renderedPDF(painted), rendered([](PLGraphicsContext&) {})).second, 0);

    // Copying a clear colour is no "nothing": it clears what lies under it.
    canvas.fill(Qt::red);
    {
        PLGraphicsContext context(canvas);
        context.setColor(PLColor::rgb(0, 0, 0, 0));
        context.setCompositingOperation(Op::Copy);
        context.fillRect(PLRect(0, 0, 50, 100));
    }
    // Copy replaces the pixels, alpha included, so the filled half turns transparent, while x = 75
    // lies outside the 50 wide rectangle and stays red.
    EXPECT_EQ(at(25, 50).alpha(), 0);
    EXPECT_TRUE(colorNear(at(75, 50), QColor(Qt::red)));
}
