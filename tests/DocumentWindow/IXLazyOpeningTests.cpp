// Opening a map shows its first frame without computing what that frame does not show: the
// spelling of titles not drawn, the outline's rows, the overview's picture, and the printing
// view's second layout of the whole map; its first zoom fits the window as that frame draws it.
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "IXWindowShellTestSupport.h"
#include "Inspectors/Overview/IXOverviewFramedView.h"
#include "Inspectors/Overview/IXOverviewWindow.h"
#include "PLSpellCheckerProbe.h"

#include <QFile>
#include <QWidget>

namespace {

// A word no dictionary knows for each number, so that every title is a word the checker must
// look up once.
QString unknownWord(int number)
{
    QString word = QStringLiteral("zq");
    for (; number > 0; number /= 26) word += QChar(u'a' + number % 26);
    return word;
}

// A map of one root whose main branches each hold ten leaves, collapsed: only the root and the
// main branches are shown.
QByteArray collapsedMapPackage(int mainBranches)
{
    auto document = std::make_shared<IXDocumentNode>();
    auto root = std::make_shared<IXBranchNode>();
    root->setTitle(QStringLiteral("zqroot"));
    int count = 0;
    std::vector<std::shared_ptr<IXBranchNode>> mains;
    for (int i = 0; i < mainBranches; ++i) {
        auto main = std::make_shared<IXBranchNode>();
        main->setTitle(unknownWord(++count));
        for (int j = 0; j < 10; ++j) {
            auto leaf = std::make_shared<IXBranchNode>();
            leaf->setTitle(unknownWord(++count));
            main->insertBranch(leaf, j);
        }
        root->insertBranch(main, i);
        mains.push_back(main);
    }
    document->addRootBranch(root);
    for (const auto& main : mains) main->setCollapsed(true, false);
    return document->zipData().value_or(QByteArray());
}

class LazyOpeningTest : public WindowShellTest {
protected:
    // The path of the collapsed map written as a package file.
    QString writeCollapsedMap(const QString& name, int mainBranches)
    {
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(collapsedMapPackage(mainBranches));
        return path;
    }
};

TEST_F(LazyOpeningTest, TheFirstFrameComputesNothingItDoesNotShow)
{
    constexpr int MainBranches = 400;  // 4,401 branches
    const QString path = writeCollapsedMap(QStringLiteral("large.ixd"), MainBranches);

    const qsizetype wordsBefore = PLSpellCheckerProbe::rememberedWords(PLSpellChecker::sharedChecker());
    IXDocument* document = open(path);
    ASSERT_TRUE(document);
    IXWindowController* controller = controllerOf(document);
    QWidget* window = controller->window();
    ASSERT_TRUE(window->isVisible());
    window->grab();  // the first frame

    // The shown titles were checked as they were drawn (one unknown word each), the 4,000
    // hidden ones were not.
    const qsizetype checked = PLSpellCheckerProbe::rememberedWords(PLSpellChecker::sharedChecker()) - wordsBefore;
    EXPECT_GT(checked, 0);
    EXPECT_LE(checked, MainBranches + 1);
    // No outline rows and no overview picture for views that are not open.
    EXPECT_TRUE(window->findChildren<IXOutlineMapView*>().isEmpty());
    for (const IXOverviewWindow* overview : window->findChildren<IXOverviewWindow*>())
        EXPECT_FALSE(overview->isVisible());
    // The printing view, which fits the map to its pages as it is made, was not made.
    EXPECT_EQ(
        controller->documentNode()->layoutForName(QStringLiteral("mindmap"))->style()->value(IXStyle::PrintPageScale),
        1.0F);
}

// A new window is zoomed by the window system after it was shown, here after the view's opening
// was posted: the first zoom fits the map into the view as the window is first drawn, not into
// the window's constructed size (fitting again changes nothing).
TEST_F(LazyOpeningTest, TheFirstZoomFitsTheWindowAsItIsFirstDrawn)
{
    IXDocument* document = open(writeCollapsedMap(QStringLiteral("wide.ixd"), 80));
    ASSERT_TRUE(document);
    auto* view = qobject_cast<IXMapView*>(controllerOf(document)->documentView());
    ASSERT_TRUE(view);
    IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view);
    ASSERT_TRUE(scroller);
    const double opened = scroller->scaleFactor();
    EXPECT_LT(opened, 1.0);  // the map is larger than the view: the fit decides the zoom
    scroller->scaleToFit(nullptr);
    EXPECT_DOUBLE_EQ(scroller->scaleFactor(), opened);
}

}  // namespace
