// What the map looks like in its document window, offscreen, as the user sees it: the window
// is grabbed whole (the map view paints at its place in the window, below the menu bar and
// the toolbar), at 1x and 2x.
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "IXMapToolsTestSupport.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXPictureCell.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

class MapViewWindowTest : public MapToolsTest {
protected:
    // The window's picture at the pixel ratio, in device pixels.
    static QImage windowPicture(QWidget* window, qreal ratio)
    {
        QImage picture(window->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        window->render(&picture);
        picture.setDevicePixelRatio(1);
        return picture;
    }
    // The rectangle of the view (Qt's space) in the window, in device pixels at the ratio.
    QRect inWindow(const QRect& rect, qreal ratio) const
    {
        const QRect placed(view->mapTo(controller->documentWindow(), rect.topLeft()), rect.size());
        return QRect((QPointF(placed.topLeft()) * ratio).toPoint(), placed.size() * ratio);
    }
    // The pixels of the two pictures that differ by more than anti-aliasing does.
    static int differingPixels(const QImage& a, const QImage& b)
    {
        int count = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                if (std::max(
                        {std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())})
                    > 48)
                    ++count;
            }
        return count;
    }
};

// A selected picture is drawn with its selection tint in its own shape: at full opacity it
// looks as it does unselected, in the window as in the view's own picture.
TEST_F(MapViewWindowTest, ASelectedPictureShowsAsItDoesUnselected)
{
    open();
    // Four quarters, red, green, blue and black, on a floating picture and on Second's.
    QImage quarters(40, 40, QImage::Format_ARGB32);
    {
        QPainter painter(&quarters);
        painter.fillRect(0, 0, 20, 20, Qt::red);
        painter.fillRect(20, 0, 20, 20, Qt::green);
        painter.fillRect(0, 20, 20, 20, Qt::blue);
        painter.fillRect(20, 20, 20, 20, Qt::black);
    }
    const QString path = filePath(QStringLiteral("quarters.png"));
    ASSERT_TRUE(quarters.save(path));
    auto floating = std::make_shared<IXPictureNode>();
    floating->setFilePath(path);
    node()->addPicture(floating);
    context()->styleForNode(floating.get())->setValue(IXStyle::PictureSize, PLSize(80, 80));
    const PLPoint free = context()->coordinates().convertPointToCell(view->pointFromQt(emptyPoint()), nullptr);
    context()->styleForNode(floating.get())->setValue(IXStyle::FloatingTargetOffset, PLPoint(free.x, free.y - 80));
    const auto second = std::static_pointer_cast<IXBranchNode>(branch(QStringLiteral("Second")));
    const std::shared_ptr<IXPictureNode> own = second->addPicture();
    own->setFilePath(path);
    own->style()->setValue(IXStyle::PictureSize, PLSize(60, 60));
    settle();
    context()->performLayoutIfNeeded();
    QWidget* window = controller->documentWindow();
    // Clear of the map view's top-left corner, or the fault hides.
    ASSERT_NE(view->mapTo(window, QPoint(0, 0)), QPoint(0, 0));

    const struct {
        const char* name;
        std::shared_ptr<IXNode> selected;
        QRect box;
    } cases[] = {
        {"floating picture", floating, boxOf(floating.get())},
        {"branch picture", second,
         view->rectToQt(context()->coordinates().convertRectFromCell(
                            context()->cells().branchCellForNode(second.get())->pictureCell()->bounds(),
                            context()->cells().branchCellForNode(second.get())->pictureCell()))
             .toAlignedRect()},
    };
    for (const auto& c : cases) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(ratio)) + "x");
            // The middle of the picture: its outline and handles lie on its edges.
            const QRect box = inWindow(c.box, ratio);
            const QRect middle = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
            context()->setSelection(IXSelection::selectionWithNode(node()));
            spin();
            const QImage plain = windowPicture(window, ratio).copy(middle);
            context()->setSelection(IXSelection::selectionWithNode(c.selected));
            spin();
            const QImage selected = windowPicture(window, ratio).copy(middle);
            saveRender(QStringLiteral("selected-%1").arg(QString::fromLatin1(c.name).replace(' ', '-')), window);
            // The picture is there at all: its red quarter in the top-left.
            EXPECT_EQ(plain.pixelColor(2, 2), QColor(Qt::red));
            EXPECT_EQ(differingPixels(plain, selected), 0);
        }
    }
}

// A map taller than the window: a layout shown for the first time opens on the map at the zoom
// that fits it (never above 100 %), its root in sight (a new layout's selection is the
// document's), not on an empty part of the canvas.
TEST_F(MapViewWindowTest, ALayoutShownForTheFirstTimeOpensOnTheMap)
{
    open([](IXDocumentNode& document) { addTopics(document, 40, 3); });
    QWidget* window = controller->documentWindow();
    // The window opened in the top-down layout; these two are shown for the first time.
    for (int layout : {2, 0}) {
        SCOPED_TRACE(layout);
        controller->setDocumentLayout(layout);
        settle();
        view = qobject_cast<IXMapView*>(controller->documentView());
        ASSERT_TRUE(view);
        context()->performLayoutIfNeeded();
        IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view);
        ASSERT_TRUE(scroller);
        EXPECT_LE(scroller->scaleFactor(), 1.0);
        const QRect visible = visibleInWindow();
        const QRect placed = boxInWindow(branch(QStringLiteral("Main")).get());
        saveRender(QStringLiteral("first-showing-%1").arg(layout), window);
        EXPECT_TRUE(visible.contains(placed)) << "visible " << QDebug::toString(visible).toStdString() << ", branch "
                                              << QDebug::toString(placed).toStdString();
        // Zoomed to fit the view as it is shown: fitting again changes nothing.
        const double opened = scroller->scaleFactor();
        if (opened < 1.0) {
            scroller->scaleToFit(nullptr);
            EXPECT_DOUBLE_EQ(scroller->scaleFactor(), opened);
        }
    }
}

}  // namespace
