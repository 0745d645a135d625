// The quick view's scaling and placement, its reveal button, and the root-branch picker.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXFakeServices.h"
#include "DocumentWindow/Window/IXQuickViewController.h"
#include "DocumentWindow/Dialogs/IXSelectRootPanelController.h"
#include "IXShellTestSupport.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "TestSupport/IXSavedRenders.h"

#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

// Tests drive one quick view controller with generated striped pictures and files in a temporary
// folder, then a root-branch picker over a live document. Sizes are checked against the room the
// view itself reports, so the expectations follow the window's layout. Steps within a test build
// on each other: what was shown or chosen last decides what a refused file or index must leave in
// place.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    for (int y = 0; y < height; y += 8)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, Qt::white);
    return image;
}

// GoogleTest builds a fresh fixture for each test, so no shown picture carries over. The
// controller is constructed before SetUp() points the settings at the temporary folders.
class QuickViewTest : public ShellTest {
protected:
    IXQuickViewController quickView;
};

TEST_F(QuickViewTest, PicturesAreScaledToFitButNeverEnlargedAndCentred)
{
    quickView.window()->resize(560, 460);
    quickView.showWithImage(picture(1600, 400));
    const QSize available = quickView.availableSize();
    // Stops the test if the window has no real room, since the ratios below would then mean
    // nothing.
    ASSERT_GT(available.width(), 100);
    const double fit = std::min(available.width() / 1600.0, available.height() / 400.0);
    // The tighter side decides, less a 5% margin. With 500 x 400 available, fit is min(0.3125,
    // 1.0) and the scale 0.296875; the height of 118.75 then rounds up to 119.
    EXPECT_NEAR(quickView.scale(), 0.95 * fit, 1e-9);
    // The slider holds whole steps, so the scale is multiplied by ScaleSteps and rounded.
    EXPECT_EQ(quickView.scaleControl()->value(),
              int(std::lround(quickView.scale() * IXQuickViewController::ScaleSteps)));
    const QRect frame = quickView.imageViewFrame();
    EXPECT_EQ(frame.size(), QSize(int(std::ceil(1600 * quickView.scale())), int(std::ceil(400 * quickView.scale()))));
    const QSize area = quickView.documentViewSize();
    EXPECT_GE(area.width(), available.width());
    EXPECT_GE(area.height(), available.height());
    // Rounding down puts an odd spare pixel on the right or bottom: 25 spare pixels leave 12
    // before the picture and 13 after.
    EXPECT_EQ(frame.x(), int(std::floor(0.5 * (area.width() - frame.width()))));
    EXPECT_EQ(frame.y(), int(std::floor(0.5 * (area.height() - frame.height()))));

    // Smaller than the room: its own size (scale 1), centred.
    quickView.showWithImage(picture(120, 80));
    EXPECT_EQ(quickView.scale(), 1.0);
    EXPECT_EQ(quickView.imageViewFrame().size(), QSize(120, 80));
    // A single pixel still gets a 20 x 20 view.
    quickView.showWithImage(picture(1, 1));
    EXPECT_EQ(quickView.imageViewFrame().size(), QSize(20, 20));

    // Scaling up from the slider grows the area the picture is centred in.
    quickView.showWithImage(picture(1600, 400));
    quickView.changeScale(1.0);
    EXPECT_EQ(quickView.documentViewSize().width(), 1600);
    EXPECT_EQ(quickView.imageViewFrame(), QRect(0, (quickView.documentViewSize().height() - 400) / 2, 1600, 400));

    quickView.showWithImage(picture(900, 500));
    IXSavedRenders::saveWidget(quickView.window(), QStringLiteral("quickview"));
}

TEST_F(QuickViewTest, OnlyAPictureFromAFileCanBeRevealed)
{
    const QString path = filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture(64, 48).save(path, "PNG"));
    // The .png name is deliberate: refusal has to come from the contents, not the extension.
    const QString text = filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the text to disk before the view tries to read it.
    file.close();

    quickView.showWithImage(picture(30, 30));
    EXPECT_FALSE(quickView.revealButton()->isEnabled());
    quickView.showWithPath(path);
    EXPECT_TRUE(quickView.revealButton()->isEnabled());
    EXPECT_EQ(quickView.path(), path);
    EXPECT_EQ(quickView.image().size(), QSize(64, 48));

    // Neither a file that is no picture nor a missing one changes what is shown.
    for (const QString& bad : {text, filePath(QStringLiteral("missing.png"))}) {
        quickView.showWithPath(bad);
        EXPECT_EQ(quickView.path(), path);
        EXPECT_EQ(quickView.image().size(), QSize(64, 48));
    }

    FakeApplicationServices services;
    IXApplicationServices::install(&services);
    quickView.revealButton()->click();
    // The folder holding the picture is opened, not the picture itself.
    EXPECT_EQ(services.openedURLs, QList<QUrl> {QUrl::fromLocalFile(QFileInfo(path).absolutePath())});
    EXPECT_TRUE(services.alerts.isEmpty());
    // With no program for folders the user is told which folder could not be shown.
    services.canOpen = false;
    quickView.revealButton()->click();
    // The installed pointer refers to a local, so it is withdrawn before that object goes out of
    // scope.
    IXApplicationServices::install(nullptr);
    EXPECT_EQ(services.alerts, QStringList {QStringLiteral("No Application Found|No program is set up to open \u201c%1\u201d.|OK")
                                                .arg(QFileInfo(path).absolutePath())});

    // Closing forgets the picture and its file.
    quickView.window()->close();
    EXPECT_TRUE(quickView.path().isEmpty());
    EXPECT_TRUE(quickView.image().isNull());
    quickView.showWithImage(picture(30, 30));
    EXPECT_FALSE(quickView.revealButton()->isEnabled());
}

TEST(SelectRootPanelController, ChoosesAmongTheRootBranches)
{
    auto document = std::make_shared<IXDocumentNode>();
    IXDocumentOnlyController controller(document);
    IXSelectRootPanelController picker(&controller);
    // With no roots the index is still 0, so only the null branch tells that nothing can be
    // chosen.
    EXPECT_EQ(picker.selectedRootBranch(), nullptr);
    EXPECT_EQ(picker.selectedRootBranchesIndex(), 0);

    std::vector<std::shared_ptr<IXBranchNode>> roots;
    for (int i = 0; i < 3; ++i) {
        roots.push_back(std::make_shared<IXBranchNode>());
        document->addRootBranch(roots.back());
    }
    // The picker was made before these roots were added, so it has to follow the document.
    EXPECT_EQ(picker.rootBranches().size(), 3);
    EXPECT_EQ(picker.selectedRootBranch(), roots[0]);

    struct Step {
        QList<int> indexes;
        int expected;
    };
    // Order matters: after 2 is chosen, an empty list, 5 and -1 must each keep 2 rather than fall
    // back to 0. Of several indexes the first wins, so {1, 2} gives 1.
    const Step steps[] = {{{2}, 2}, {{}, 2}, {{5}, 2}, {{-1}, 2}, {{1, 2}, 1}, {{0}, 0}};
    for (const Step& step : steps) {
        picker.setSelectedRootBranchesIndexes(step.indexes);
        EXPECT_EQ(picker.selectedRootBranchesIndex(), step.expected);
        EXPECT_EQ(picker.selectedRootBranchesIndexes(), QList<int> {step.expected});
        EXPECT_EQ(picker.selectedRootBranch(), roots[size_t(step.expected)]);
    }

    // A chosen branch that left the roots is no longer the choice.
    picker.setSelectedRootBranch(roots[2]);
    EXPECT_EQ(picker.selectedRootBranchesIndex(), 2);
    // The vector still owns the branch, so the choice lapses because it left the document's roots,
    // not because it was destroyed. The choice returns to the first root, not to the neighbour at
    // 1.
    document->removeRootBranch(roots[2]);
    EXPECT_EQ(picker.selectedRootBranchesIndex(), 0);
    EXPECT_EQ(picker.selectedRootBranch(), roots[0]);
}

}  // namespace
