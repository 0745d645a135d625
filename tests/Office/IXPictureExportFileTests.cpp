// Picture files of a map as the export panel writes them: each format by its first bytes,
// bitmaps at the map's size and the PDF page in points, JPEG quality, an element left out,
// maps beyond the caps drawn scaled to fit them, and writes that fail keeping what was there.
#include "OfficeFileTestSupport.h"
#include "WordFixtureMap.h"

#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPreview.h"
#include "MapLayout/IXStartupServices.h"
#include "Office/IXExportFileWriter.h"
#include "Office/IXOfficeExporters.h"
#include "Office/IXPictureExportOptionSet.h"
#include "TestSupport/IXSavedRenders.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace OfficeFiles;

namespace {

// Exports a small fixture map to TIFF, JPEG, PNG and PDF and checks the results by bytes, size and
// pixel colours. A test builds an option set, passes it to the export writer or straight to a map
// preview, and reads the result back. Expected sizes come from a separate layout of the same
// document, so the drawn picture is not measured against itself. The tests share the fixture's
// document and temporary folder; some add branches first, and previews and layouts made later take
// their map from the controller's document node. The cap arithmetic is checked without a map.
class PictureExport : public testing::Test {
protected:
    void SetUp() override
    {
        // The services and exporters are in place before the map is made and handed to the
        // controller, from which the helpers take their document node.
        IXStartupServices::install();
        IXOfficeExporters::install();
        document = WordFixture::makeMapIn(m_folder.path());
        controller.setDocumentNode(document);
    }

    // Lays the map out afresh and returns the bounds of its cells, so branches a test added
    // beforehand count. The draw mask is set before the layout runs, and the size is copied out
    // before the context is invalidated.
    QSizeF mapSize(const IXPictureExportOptions& options)
    {
        IXLayoutContext context(&controller, IXMapPreview(controller.documentNode(), nullptr).layoutNode().get());
        context.setDrawMask(options.drawMask());
        context.performLayout();
        const PLSize size = context.cellsBounds().size;
        context.invalidate();
        return QSizeF(size.width, size.height);
    }

    // Writes the picture of the options through the panel's writer; its bytes.
    QByteArray exported(const QVariantMap& options, const QString& name)
    {
        const QString path = m_folder.filePath(name);
        PLError error;
        const IXMapPreview preview(controller.documentNode(), nullptr);
        // EXPECT is used because ASSERT returns without a value and so needs a void function.
        // After a failed write the helper goes on and returns whatever the path holds, which is
        // nothing if no file is there.
        EXPECT_TRUE(IXExportFileWriter::write(IXExportFileWriter::PictureExport, *document, nullptr, preview, options,
                                              path, {}, &error))
            << error.localizedDescription().toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        if (IXSavedRenders::enabled()) QFile::copy(path, QDir(IXSavedRenders::folder()).filePath(name));
        return file.readAll();
    }

    // Starts from the complete default set and overrides format and quality, so a test changes
    // only the entries it is about. Tests that need just the map's size pass format 0, since
    // mapSize() reads only the draw mask.
    static QVariantMap options(int format, double quality = 70)
    {
        QVariantMap set = IXPictureExportOptionSet::pictureExportOptions();
        set.insert(IXPictureExportOptionSet::PictureFormat.name, format);
        set.insert(IXPictureExportOptionSet::PictureQuality.name, quality);
        return set;
    }

    // Declared first and so destroyed last: the folder is removed from disk after the controller
    // and the document made in it are gone.
    QTemporaryDir m_folder;
    std::shared_ptr<IXDocumentNode> document;
    IXDocumentOnlyController controller;
};

QSize pdfPageSize(const QString& path)
{
    const ProcessResult info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(QString::fromUtf8(info.out));
    if (!match.hasMatch()) return {};
    return QSize(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
}

template <typename Test> int countPixels(const QImage& image, Test test)
{
    int count = 0;
    // In this format each pixel is one 32-bit QRgb with colours not multiplied by alpha, which the
    // cast of the scan line below relies on. A null image has no rows and counts 0.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) count += test(line[x]) ? 1 : 0;
    }
    return count;
}

}  // namespace

TEST_F(PictureExport, EachFormatBeginsWithItsSignatureAndHasTheMapsSize)
{
    const QSizeF natural = mapSize(IXPictureExportOptionSet::options(options(0)));
    ASSERT_GT(natural.width(), 100);
    struct Case {
        int format;
        const char* name;
        // Matching any one is enough, as TIFF has a signature for each byte order. The TIFF ones
        // are given their length of 4 because they contain a zero byte, at which a plain C string
        // would end.
        QList<QByteArray> signatures;
    } cases[] = {
        {IXPictureExportOptions::TIFF, "map.tiff", {QByteArray("II*\0", 4), QByteArray("MM\0*", 4)}},
        {IXPictureExportOptions::JPEG, "map.jpg", {QByteArray("\xFF\xD8\xFF")}},
        {IXPictureExportOptions::PNG, "map.png", {QByteArray("\x89PNG\r\n\x1A\n")}},
        {IXPictureExportOptions::PDF, "map.pdf", {QByteArray("%PDF-")}},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = exported(options(c.format), QString::fromLatin1(c.name));
        bool signed_ = false;
        for (const QByteArray& signature : c.signatures) signed_ = signed_ || bytes.startsWith(signature);
        EXPECT_TRUE(signed_) << c.name << ": " << bytes.left(8).toHex().constData();
        QSize size;
        // The page size is read from the file exported() has just written, while the image formats
        // are decoded from the returned bytes.
        if (c.format == IXPictureExportOptions::PDF) {
            size = pdfPageSize(m_folder.filePath(QString::fromLatin1(c.name)));
        } else {
            size = QImage::fromData(bytes).size();
        }
        // The layout's size may be fractional while pictures have whole pixels, hence the
        // tolerance of 1.
        EXPECT_NEAR(size.width(), natural.width(), 1) << c.name;
        EXPECT_NEAR(size.height(), natural.height(), 1) << c.name;
    }
    // The PDF page as a picture, to look at.
    const QString page = m_folder.filePath(QStringLiteral("page"));
    // At 72 dots per inch one pixel is one point, so the rendered page can be compared with the
    // layout's size directly. The tool adds the page number to the given name, which gives
    // "page-1.png".
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                     m_folder.filePath(QStringLiteral("map.pdf")), page});
    const QImage rendered(page + QStringLiteral("-1.png"));
    EXPECT_NEAR(rendered.width(), natural.width(), 1);
    IXSavedRenders::save(rendered, QStringLiteral("map-pdf-page.png"));
}

TEST_F(PictureExport, LowJPEGQualityGivesFewerBytes)
{
    const QByteArray low = exported(options(IXPictureExportOptions::JPEG, 10), QStringLiteral("low.jpg"));
    const QByteArray high = exported(options(IXPictureExportOptions::JPEG, 90), QStringLiteral("high.jpg"));
    // An empty result would count as smaller than any picture and let the comparison pass.
    ASSERT_FALSE(low.isEmpty());
    EXPECT_LT(low.size(), high.size());
}

TEST_F(PictureExport, AnElementLeftOutLeavesNoneOfItsPixels)
{
    // The floating picture is the only pure red of the map, the connections the only other
    // reds. Floating pictures and comments are drawn or left out together.
    const auto pureRed = [](QRgb pixel) { return pixel == qRgb(255, 0, 0); };
    // Takes in a range of reds but leaves out pure red, so no pixel counts for both tests: (200,
    // 80, 80) is a connection, (255, 0, 0) is not, and a pale (255, 150, 150) is neither.
    const auto connectionRed = [](QRgb pixel) {
        return qRed(pixel) > 150 && qGreen(pixel) < 120 && qBlue(pixel) < 120 && pixel != qRgb(255, 0, 0);
    };
    QVariantMap set = options(IXPictureExportOptions::PNG);
    const QImage everything = QImage::fromData(exported(set, QStringLiteral("everything.png")));
    // The colours must be found with everything drawn; otherwise a count of 0 further down would
    // prove nothing.
    EXPECT_GE(countPixels(everything, pureRed), 25 * 25);
    EXPECT_GE(countPixels(everything, connectionRed), 20);
    set.insert(IXPictureExportOptionSet::IncludeFloatingPictures.name, false);
    set.insert(IXPictureExportOptionSet::IncludeFloatingComments.name, false);
    const QImage noFloating = QImage::fromData(exported(set, QStringLiteral("no-floating.png")));
    EXPECT_EQ(countPixels(noFloating, pureRed), 0);
    // Connections still being there shows that a real picture was drawn and that only the floating
    // elements went.
    EXPECT_GE(countPixels(noFloating, connectionRed), 20);
    // The set still has the floating elements off, so connections are now missing as well.
    set.insert(IXPictureExportOptionSet::IncludeBranchConnections.name, false);
    const QImage noConnections = QImage::fromData(exported(set, QStringLiteral("no-connections.png")));
    EXPECT_EQ(countPixels(noConnections, connectionRed), 0);
}

TEST_F(PictureExport, ObjectIndicatorsLeftOutLeaveNoneOfTheirPixels)
{
    // The paper clip's slate grey, as the pictures hold it at one pixel per point; no other
    // element has it once the floating ones are off.
    const auto clipGrey = [](QRgb pixel) { return pixel == qRgb(60, 70, 82); };
    QVariantMap set = options(IXPictureExportOptions::PNG);
    set.insert(IXPictureExportOptionSet::IncludeFloatingPictures.name, false);
    set.insert(IXPictureExportOptionSet::IncludeFloatingComments.name, false);
    const QImage indicators = QImage::fromData(exported(set, QStringLiteral("indicators.png")));
    // The colour is matched exactly, so blended edge pixels do not count; ten fully covered ones
    // are enough to show that the clip is drawn.
    EXPECT_GE(countPixels(indicators, clipGrey), 10);
    set.insert(IXPictureExportOptionSet::IncludeObjectIndicator.name, false);
    const QImage none = QImage::fromData(exported(set, QStringLiteral("no-indicators.png")));
    EXPECT_EQ(countPixels(none, clipGrey), 0);
}

TEST_F(PictureExport, APictureDrawnWithPausesIsTheOneCallPictureAndAStopGivesNone)
{
    auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
    // The extra branches give the drawing enough steps to ask more than 40 times whether to go on,
    // which the checks below require.
    for (int i = 0; i < 40; ++i) WordFixture::branch(QStringLiteral("Branch %1").arg(i), root);
    const IXMapPreview preview(controller.documentNode(), nullptr);
    const IXMapPreview window(controller.documentNode(), nullptr);
    int asked = 0;
    // In the pauses the map is drawn again apart, as the window repaints meanwhile.
    const IXMapPreview::GoOn pausing = [&] {
        // Redraws on calls 1, 11, 21 and so on, so the more than 40 calls expected below bring at
        // least five redraws in the middle of one picture.
        if (++asked % 10 == 1) EXPECT_FALSE(window.mapImageForRootBranch(root, {80, 80}).isNull());
        return true;
    };
    int stopAt = 0;
    // Says yes four times and no on the fifth call. The counter staying at 5 afterwards shows that
    // the drawing did not ask again once it was refused.
    const IXMapPreview::GoOn stopping = [&stopAt] { return ++stopAt < 5; };
    // A PDF names the second it was made.
    const auto timeless = [](QByteArray bytes) {
        return QString::fromLatin1(bytes).remove(QRegularExpression(QStringLiteral("/CreationDate \\([^)]*\\)")));
    };
    for (const int format : {IXPictureExportOptions::TIFF, IXPictureExportOptions::JPEG, IXPictureExportOptions::PNG,
                             IXPictureExportOptions::PDF}) {
        const IXPictureExportOptions set = IXPictureExportOptionSet::options(options(format));
        const std::optional<QByteArray> whole = preview.pictureData(set, {});
        ASSERT_TRUE(whole) << format;
        // Both callbacks count in variables captured by reference, so each run starts by setting
        // its counter back to 0.
        asked = 0;
        const std::optional<QByteArray> paused = preview.pictureData(set, {}, pausing);
        EXPECT_GT(asked, 40) << format;
        ASSERT_TRUE(paused) << format;
        // Compared inside EXPECT_TRUE so that a mismatch reports the format and does not print two
        // whole pictures.
        EXPECT_TRUE(timeless(*paused) == timeless(*whole)) << format;
        stopAt = 0;
        EXPECT_FALSE(preview.pictureData(set, {}, stopping)) << format;
        EXPECT_EQ(stopAt, 5) << format;
    }
    // The root branch's picture (RTF, Word, PowerPoint).
    const QImage whole = preview.mapImageForRootBranch(root);
    asked = 0;
    EXPECT_EQ(preview.mapImageForRootBranch(root, {}, pausing), whole);
    EXPECT_GT(asked, 40);
    stopAt = 0;
    EXPECT_TRUE(preview.mapImageForRootBranch(root, {}, stopping).isNull());
    EXPECT_EQ(stopAt, 5);

    // Through the panel's writer, a Cancel at the picture's first report leaves the old file.
    const QString path = m_folder.filePath(QStringLiteral("old.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old bytes");
    // Closing flushes the bytes to disk before the writer is given the same path, and lets the
    // object be opened again for reading below.
    old.close();
    int reports = 0;
    PLError error;
    EXPECT_FALSE(IXExportFileWriter::write(IXExportFileWriter::PictureExport, *document, nullptr, preview,
                                           options(IXPictureExportOptions::PNG), path,
                                           [&reports](const QString&, double) { return ++reports > 1; }, &error));
    // The callback refuses at once, since 1 > 1 is false; a count of 1 shows that no further
    // report followed the refusal.
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cancelled by user"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old bytes"));
}

TEST(PictureCaps, SizesBeyondTheCapsAreScaledToFitKeepingProportions)
{
    // The larger overshoot sets one factor for both sides: 64000 x 1000 is halved to 32000 x 500,
    // and 1000 x 96000 is cut to a third, 333 x 32000. 30000 x 30000 keeps within the side cap but
    // has 900 million pixels, so the pixel count brings it to 16384 x 16384. Sizes within the caps
    // stay as they are, and an empty one stays empty.
    struct Case {
        PLSize size, expected;
    } cases[] = {
        {{1000, 500}, {1000, 500}},
        {{64000, 1000}, {32000, 500}},
        {{1000, 96000}, {333, 32000}},
        {{30000, 30000}, {16384, 16384}},  // 2^28 pixels in all
        {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const PLSize size = IXMapPreview::cappedSize(c.size);
        EXPECT_NEAR(size.width, c.expected.width, 1) << c.size.width << " x " << c.size.height;
        EXPECT_NEAR(size.height, c.expected.height, 1) << c.size.width << " x " << c.size.height;
        // The caps are checked without the tolerance above, which alone would let 32001 pass.
        EXPECT_LE(size.width, IXMapPreview::MaximumPixelSide);
        EXPECT_LE(double(size.width) * size.height, IXMapPreview::MaximumPixelCount);
    }
    // A maximum does not lift the caps.
    const PLSize fitted = IXMapPreview::fittedSize({64000, 1000}, {100000, 100000});
    EXPECT_NEAR(fitted.width, 32000, 1);
}

TEST_F(PictureExport, AMapBeyondTheCapsStillGivesAPictureAndAPage)
{
    // A root with thousands of branches stands far taller than 32,000 pixels and 14,400 points.
    auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
    for (int i = 0; i < 6000; ++i) WordFixture::branch(QStringLiteral("Branch %1").arg(i), root);
    const QSizeF natural = mapSize(IXPictureExportOptionSet::options(options(0)));
    // Makes sure that the map is really over the cap, without which the checks below would not
    // touch the scaling.
    ASSERT_GT(natural.height(), IXMapPreview::MaximumPixelSide);

    const QImage png = QImage::fromData(exported(options(IXPictureExportOptions::PNG), QStringLiteral("tall.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.height(), int(IXMapPreview::MaximumPixelSide));
    // The width must shrink by the same factor as the height: a map of 500 x 128000 cut to a
    // height of 32000 would be 125 wide.
    EXPECT_NEAR(png.width(), natural.width() * png.height() / natural.height(), 1);

    // Only the file matters here, so the returned bytes are dropped. Pages have a cap of their
    // own, in points, apart from the pixel caps of images.
    exported(options(IXPictureExportOptions::PDF), QStringLiteral("tall.pdf"));
    const QSize page = pdfPageSize(m_folder.filePath(QStringLiteral("tall.pdf")));
    EXPECT_EQ(page.height(), int(IXMapPreview::MaximumPDFPageSide));
    EXPECT_NEAR(page.width(), natural.width() * page.height() / natural.height(), 1);

    // The root branch's picture (RTF, Word and PowerPoint) keeps to the same caps.
    const QImage rootPicture = IXMapPreview(controller.documentNode(), nullptr).mapImageForRootBranch(root);
    EXPECT_EQ(rootPicture.height(), int(IXMapPreview::MaximumPixelSide));
}

// Tries two targets that cannot be written, a folder and a path below a regular file. The closing
// count includes hidden entries, so a temporary file left by either write would show; the test
// itself makes two of the three entries, old.png and taken.png.
TEST_F(PictureExport, AFailedWriteReportsTheSystemsReasonAndKeepsTheOldFile)
{
    const QString old = m_folder.filePath(QStringLiteral("old.png"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old bytes");
    file.close();
    // A folder where a file is asked for: it cannot be replaced by a file.
    const QString folder = m_folder.filePath(QStringLiteral("taken.png"));
    // The inner folder keeps the target from being empty, and its survival shows that the failed
    // write did not clear the target away.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    const IXMapPreview preview(controller.documentNode(), nullptr);
    PLError error;
    EXPECT_FALSE(IXExportFileWriter::write(IXExportFileWriter::PictureExport, *document, nullptr, preview,
                                           options(IXPictureExportOptions::PNG), folder, {}, &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    // A file under a file cannot be made; the old file stays as it was.
    error = PLError();
    EXPECT_FALSE(IXExportFileWriter::writeFile(old + QStringLiteral("/new.png"), "new", &error));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old bytes"));
    // Nothing is left beside the targets.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
}
