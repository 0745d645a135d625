// What a document window shows of its map, pixel for pixel, against the whole-map picture of
// the same layout and scale (drawn as the map render tool draws it) cropped to what the window
// shows: every map layout at 25, 50, 100 and 200 %, at the map's corner and scrolled into its
// middle, after a repaint of a part of the window only, and at twice the pixels. The map view
// lies inside its window (beside the inspector pane, under the toolbar, scrolled), so its
// painter draws into the window's pixels at an offset: drawing that takes the view's own
// pixels for the device's shows lines missing or misplaced there, and only there.
//
// The window's pixels are taken as the screen shows them (QScreen::grabWindow: the backing
// store offscreen, the X server's pixels on an X display) and through QWidget::grab(). The
// same tests run on the virtual X display (X11.MapViewPixels). Pictures of each case that
// differs are written where IX_SAVE_RENDERS says.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "IXWindowShellTestSupport.h"
#include "Inspectors/Inspectors/IXMindMapInspector.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapPicture.h"
#include "TestSupport/IXSavedRenders.h"
#include "TestSupport/TestPatience.h"
#include "Utilities/UTDateTime.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Lines of every type, thin and thick (a thick line is drawn as one batch with the others of
// its colour from 50 % up), a root whose sub-branches fan out to both sides, a connection, a
// floating comment and dates for the timeline.
std::shared_ptr<IXDocumentNode> linesMap()
{
    auto document = std::make_shared<IXDocumentNode>();
    document->disableUndo();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("Lines of every kind"));
    document->addRootBranch(root);
    std::vector<std::shared_ptr<IXBranchNode>> mains;
    for (int i = 0; i < 12; ++i) {
        auto branch = std::make_shared<IXBranchNode>();
        branch->setTitle(QStringLiteral("Main branch %1").arg(i));
        root->insertBranch(branch, -1);
        branch->setBeginDate(UTDateTime::fromYears(2020 + i % 4, 1 + i, 1 + 2 * i));
        if (i % 3 == 0) branch->style()->setValue(IXStyle::BranchLineWidth, 3);
        if (i < 9) branch->style()->setValue(IXStyle::BranchLineType, i);
        for (int k = 0; k < 4; ++k) {
            auto sub = std::make_shared<IXBranchNode>();
            sub->setTitle(QStringLiteral("Sub-branch %1.%2").arg(i).arg(k));
            branch->insertBranch(sub, -1);
            sub->style()->setValue(IXStyle::BranchLineType, (i + k) % 9);
            if (k == 1) sub->style()->setValue(IXStyle::BranchLineWidth, 2.5f);
        }
        mains.push_back(branch);
    }
    mains[1]->addConnection()->setTargetNode(mains[7]);
    mains[4]->branches().front()->addConnection()->setTargetNode(mains[10]);
    auto comment = std::make_shared<IXCommentNode>();
    comment->setTitle(QStringLiteral("A floating comment"));
    document->addComment(comment);
    document->style()->setValue(IXStyle::DocumentShowsConnections, true);
    return document;
}

// The pixels of shown that no pixel of reference within one pixel explains, and the other way
// round: each channel must lie within the range of the other picture's 3 x 3 pixels around
// the same place, give or take a little. Anti-aliasing shades an edge between its two sides
// and moves it by less than a pixel; a line missing, misplaced or cut shows a colour that is
// nowhere near. Marks the pixels that differ in red on a copy of shown.
int unlikePixels(const QImage& shownPicture, const QImage& referencePicture, QImage* marks)
{
    const QImage shown = shownPicture.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = referencePicture.convertToFormat(QImage::Format_ARGB32);
    constexpr int Slack = 24;
    const auto explained = [](QRgb pixel, const QImage& other, int x, int y) {
        int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int ox = std::clamp(x + dx, 0, other.width() - 1), oy = std::clamp(y + dy, 0, other.height() - 1);
                const QRgb o = other.pixel(ox, oy);
                const int channels[3] = {qRed(o), qGreen(o), qBlue(o)};
                for (int c = 0; c < 3; ++c) {
                    low[c] = std::min(low[c], channels[c]);
                    high[c] = std::max(high[c], channels[c]);
                }
            }
        }
        const int channels[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        for (int c = 0; c < 3; ++c)
            if (channels[c] < low[c] - Slack || channels[c] > high[c] + Slack) return false;
        return true;
    };
    *marks = shown.convertToFormat(QImage::Format_RGB32);
    int unlike = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (explained(shown.pixel(x, y), reference, x, y) && explained(reference.pixel(x, y), shown, x, y))
                continue;
            ++unlike;
            marks->setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    return unlike;
}

struct Layout {
    int mode;
    const char* name;
};

class MapViewPixelsTest : public WindowShellTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override
    {
        WindowShellTest::SetUp();
        const QString path = filePath(QStringLiteral("lines.ixd"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(linesMap()->zipData().value_or(QByteArray()));
        file.close();
        IXDocument* document = open(path);
        ASSERT_TRUE(document);
        m_controller = controllerOf(document);
        m_window = m_controller->documentWindow();
        // Within the screen, whose pixels are read back.
        const QSize screen = m_window->screen()->availableGeometry().size();
        m_window->resize(std::min(1000, screen.width()), std::min(720, screen.height()));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window, TestPatience::Milliseconds));
        // Nothing selected and no title being edited: the map alone.
        IXToolManager::sharedManager()->discardCurrentTool();
        m_controller->setSelection(IXSelection());
        settle();
        m_controller->setDocumentLayout(GetParam().mode);
        settle();
        m_view = m_controller->mapViewForLayout(GetParam().mode);
        ASSERT_TRUE(m_view && m_view->layoutContext());
        m_scroller = IXScalingScrollView::scalingScrollView(m_view);
        ASSERT_TRUE(m_scroller);
        // The same map laid out again by a context of its own, without a view, as the render
        // tool lays it out; thin lines crisp as in the view.
        IXLayoutContext* shown = m_view->layoutContext();
        m_reference = std::make_unique<IXLayoutContext>(m_controller, shown->layoutNode());
        m_reference->setFixAntialiasing(shown->fixAntialiasing());
        m_reference->setSelection(shown->selection());
        m_reference->performLayout();
    }
    void TearDown() override
    {
        if (m_reference) m_reference->invalidate();
        m_reference.reset();
        WindowShellTest::TearDown();
    }

    void zoom(double scale)
    {
        m_scroller->setScaleFactor(scale);
        settle();
    }
    // Scrolls to a share of the scrollers' ranges (0 the map's top left, 0.5 its middle).
    void scrollTo(double share)
    {
        for (QScrollBar* bar : {m_scroller->horizontalScrollBar(), m_scroller->verticalScrollBar()})
            bar->setValue(bar->minimum() + int((bar->maximum() - bar->minimum()) * share));
        settle();
    }
    bool scrolls() const
    {
        return m_scroller->horizontalScrollBar()->maximum() > 0 || m_scroller->verticalScrollBar()->maximum() > 0;
    }

    // The window's pixels as the screen shows them.
    QImage screenPixels() const { return m_window->screen()->grabWindow(m_window->winId()).toImage(); }
    // The window drawn into a picture of ratio device pixels per unit.
    QImage renderedPixels(qreal ratio) const
    {
        QPixmap pixmap(m_window->size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::white);
        m_window->render(&pixmap);
        return pixmap.toImage();
    }

    // Compares the window's pixels (ratio device pixels per unit) where the page shows in
    // the scroller's viewport with the whole-map picture at the view's scale. Returns the
    // number of pixels that differ beyond anti-aliasing; writes pictures of a difference.
    int unlikeWithWholeMap(const QImage& window, qreal ratio, const QString& name)
    {
        IXLayoutContext* shown = m_view->layoutContext();
        const float scale = m_view->pageScale();
        const QImage whole = IXMapPicture::draw(*m_reference, shown->canvasBounds(), float(scale * ratio));
        if (whole.isNull()) {
            ADD_FAILURE() << "no whole-map picture";
            return -1;
        }
        // The picture's bottom-left corner is the page's, in the window's device pixels.
        const QRectF page = m_view->rectToQt(m_view->pageBounds());
        const QPointF pageBottomLeft = m_view->mapTo(m_window, QPointF(page.left(), page.bottom()));
        const QPoint pictureTopLeft(qRound(pageBottomLeft.x() * ratio),
                                    qRound(pageBottomLeft.y() * ratio) - whole.height());
        const QRect viewport(m_scroller->viewport()->mapTo(m_window, QPoint(0, 0)), m_scroller->viewport()->size());
        const QRectF pageInWindow(m_view->mapTo(m_window, page.topLeft()), page.size());
        // Whole device pixels of the page within the viewport, less a pixel at the page's
        // fractional edges.
        const QRect compared
            = QRect(QPoint(int(viewport.left() * ratio), int(viewport.top() * ratio)), viewport.size() * ratio)
                  .intersected(QRectF(pageInWindow.topLeft() * ratio, pageInWindow.size() * ratio)
                                   .toAlignedRect()
                                   .adjusted(1, 1, -1, -1))
                  .intersected(QRect(pictureTopLeft, whole.size()))
                  .intersected(window.rect());
        if (compared.width() < 50 || compared.height() < 50) {
            ADD_FAILURE() << name.toStdString() << ": the page shows in " << compared.width() << " x "
                          << compared.height() << " pixels only";
            return -1;
        }
        const QImage shownPart = window.copy(compared);
        const QImage referencePart = whole.copy(compared.translated(-pictureTopLeft));
        QImage marks;
        const int unlike = unlikePixels(shownPart, referencePart, &marks);
        if (unlike > 0) {
            IXSavedRenders::save(shownPart, QStringLiteral("map-view-pixels/%1-shown.png").arg(name));
            IXSavedRenders::save(referencePart, QStringLiteral("map-view-pixels/%1-whole-map.png").arg(name));
            IXSavedRenders::save(marks, QStringLiteral("map-view-pixels/%1-unlike.png").arg(name));
        }
        return unlike;
    }

    void expectLikeWholeMap(const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(unlikeWithWholeMap(screenPixels(), m_window->devicePixelRatioF(), name + QStringLiteral("-screen")),
                  0);
        EXPECT_EQ(unlikeWithWholeMap(renderedPixels(1), 1, name + QStringLiteral("-grab")), 0);
    }

    IXWindowController* m_controller = nullptr;
    QWidget* m_window = nullptr;
    IXMapView* m_view = nullptr;
    IXScalingScrollView* m_scroller = nullptr;
    std::unique_ptr<IXLayoutContext> m_reference;
};

TEST_P(MapViewPixelsTest, TheWindowShowsTheWholeMapPictureAtEveryScaleScrolledAndUpdatedInParts)
{
    const QString layout = QString::fromLatin1(GetParam().name);
    for (const double scale : {0.25, 0.5, 1.0, 2.0}) {
        // The timeline's ruler draws its ticks a screen pixel wide, a unit wide in a picture
        // drawn without a screen: below 100 % the two differ there by design.
        if (GetParam().mode == 4 && scale < 1) continue;
        zoom(scale);
        const QString name = QStringLiteral("%1-%2").arg(layout).arg(int(scale * 100));
        scrollTo(0);
        expectLikeWholeMap(name);
        if (scrolls()) {
            scrollTo(0.5);
            expectLikeWholeMap(name + QStringLiteral("-scrolled"));
        }
        // A small window over the middle of the map goes away: only that part is painted again.
        {
            QWidget cover(m_window);
            cover.setAutoFillBackground(true);
            QPalette red = cover.palette();
            red.setColor(QPalette::Window, Qt::red);
            cover.setPalette(red);
            const QRect viewport(m_scroller->viewport()->mapTo(m_window, QPoint(0, 0)), m_scroller->viewport()->size());
            cover.setGeometry(QRect(0, 0, 160, 120).translated(viewport.center() - QPoint(80, 60)));
            cover.show();
            settle();
        }
        settle();
        EXPECT_EQ(unlikeWithWholeMap(screenPixels(), m_window->devicePixelRatioF(), name + QStringLiteral("-part")), 0);
        // Twice the pixels, as a screen at 200 % shows them.
        EXPECT_EQ(unlikeWithWholeMap(renderedPixels(2), 2, name + QStringLiteral("-2x")), 0);
    }
}

// The map inspector's switch beside the map hides the branch connections in the view and shows
// them again: the window then shows the whole-map picture with and without them, and the two
// differ where the connections run.
TEST_P(MapViewPixelsTest, TheMapInspectorsSwitchHidesAndShowsTheBranchConnections)
{
    if (GetParam().mode == 4) GTEST_SKIP() << "the timeline's inspector shows no such switch";
    m_controller->setSelection(IXSelection::selectionWithNode(m_controller->documentNode()));
    const auto mapInspector = [this] {
        return dynamic_cast<IXMindMapInspector*>(
            m_controller->inspectors()->manager()->inspectorForName(QStringLiteral("IXMindMapInspector")));
    };
    waitUntil([&] { return mapInspector() && mapInspector()->inspectorView()->isVisibleTo(m_window); });
    auto* inspector = mapInspector();
    ASSERT_TRUE(inspector);
    QCheckBox* toggle = nullptr;
    for (QCheckBox* box : inspector->inspectorView()->findChildren<QCheckBox*>())
        if (box->text() == QLatin1String("Show branch connections")) toggle = box;
    ASSERT_TRUE(toggle && toggle->isVisibleTo(m_window));
    ASSERT_TRUE(toggle->isChecked());
    m_controller->setSelection(IXSelection());
    zoom(0.5);
    scrollTo(0.5);
    const QString layout = QString::fromLatin1(GetParam().name);
    expectLikeWholeMap(layout + QStringLiteral("-connections-shown"));
    const QImage shown = screenPixels();

    const auto connectionsShown = [this] {
        return m_view->layoutContext()
            ->styleForReading(m_controller->documentNode().get())
            ->value(IXStyle::DocumentShowsConnections);
    };
    toggle->click();
    waitUntil([&] { return !connectionsShown(); });
    settle();
    EXPECT_FALSE(
        m_view->layoutContext()->styleForReading(m_controller->documentNode().get())->value(IXStyle::DocumentShowsConnections));
    expectLikeWholeMap(layout + QStringLiteral("-connections-hidden"));
    const QImage hidden = screenPixels();
    QImage marks;
    EXPECT_GT(unlikePixels(shown, hidden, &marks), 100) << "the connections did not go";

    toggle->click();
    waitUntil(connectionsShown);
    settle();
    EXPECT_EQ(unlikePixels(shown, screenPixels(), &marks), 0) << "the connections did not come back";
}

INSTANTIATE_TEST_SUITE_P(Layouts, MapViewPixelsTest,
                         ::testing::Values(Layout {0, "mindmap"}, Layout {1, "topdown"}, Layout {2, "leftright"},
                                           Layout {4, "timeline"}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
