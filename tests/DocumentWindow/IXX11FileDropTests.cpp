// Files dragged out of a file manager, another process, through the X server onto the map:
// the pointer comes in over the empty canvas, which refuses files, and goes on to a branch,
// which is highlighted and takes them (a picture alone as its picture, anything else as
// attachments), whatever actions the source offers, in each layout of the map; files let go
// over the canvas make nothing.
// Offscreen the test is skipped; CTest runs it under a virtual X server as "X11.FileDrop"
// (tests/X11/run-on-display.sh).
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "DocumentModel/IXSelection.h"
#include "IXClipboardTestSupport.h"
#include "IXX11FileDrag.h"
#include "MapLayout/IXLayoutCell.h"
#include "MapLayout/IXLayoutCoordinates.h"
#include "MapLayout/IXLayoutMouseRouting.h"
#include "Platform/Core/PLUndoManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

class X11FileDropTest : public ClipboardWindowTest {
protected:
    void SetUp() override
    {
        if (const QString missing = IXX11::missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        if (const QString missing = IXX11::missingFileDragSource(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ClipboardWindowTest::SetUp();
        QWidget* window = controller->documentWindow();
        window->setGeometry(20, 40, 900, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, TestPatience::Milliseconds));
        const QString text = filePath(QStringLiteral("files/notes.txt"));
        QDir().mkpath(QFileInfo(text).path());
        writeFile(text, "Things to say\n");
        writeFile(filePath(QStringLiteral("files/report.pdf")), "%PDF-1.4\n");
        writeFile(filePath(QStringLiteral("files/plan.odt")), "PK");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(filePath(QStringLiteral("files/photo.png"))));
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString file(const QString& name) const { return filePath(QStringLiteral("files/") + name); }

    // A point of the map's visible canvas, in global coordinates, that no branch covers: near
    // the right edge, halfway down, where the drag comes in from the source beside the window.
    QPoint emptyCanvas() const
    {
        const QRect visible = mapView()->visibleRegion().boundingRect();
        const QPoint at(visible.right() - 30, visible.center().y());
        EXPECT_FALSE(controller->layoutContext()->mouse().branchNodeAtPoint(mapView()->pointFromQt(at)))
            << "a branch lies where the canvas should be empty";
        return mapView()->mapToGlobal(at);
    }
    // The centre of the branch on the screen, scrolled into sight first as a user would.
    QPoint onBranch(const QString& title)
    {
        const QPointF centre = centreOf(title);
        mapView()->scrollRectToVisible(mapView()->rectFromQt(QRectF(centre - QPointF(60, 30), QSizeF(120, 60))));
        spin();
        return mapView()->mapToGlobal(centreOf(title).toPoint());
    }
    // The map view's picture of the branch's cell and a margin around it.
    QImage pictureOf(const QString& title) const
    {
        IXLayoutCell* cell = controller->layoutContext()->cells().cellForNode(branch(title).get());
        const PLRect bounds = cell->convertRectToCell(cell->bounds(), nullptr);
        const PLRect inView = controller->layoutContext()->coordinates().convertRectFromCell(bounds, nullptr);
        const QRect area = mapView()->rectToQt(inView).toAlignedRect().adjusted(-6, -6, 6, 6);
        return mapView()->grab(area).toImage();
    }
    QString highlighted() const
    {
        QStringList lit;
        for (const auto& each : controller->layoutContext()->highlights().nodes()) lit << nameOf(*each);
        return lit.join(QLatin1Char(','));
    }
};

TEST_F(X11FileDropTest, FilesFromAFileManagerCrossTheEmptyCanvasOntoABranch)
{
    struct Case {
        const char* label;
        QStringList files;
        const char* actions;  // what the source offers (empty: a file manager's copy, move, link, ask)
        int layout;  // mind map 0, top-down 1, left-right 2
        bool ontoBranch;
        const char* outline;  // "Two" as the drop leaves it
    } cases[] = {
        {"a text file", {"notes.txt"}, "", 0, true, "Two@notes"},
        {"a text file from a source offering a copy alone", {"notes.txt"}, "copy", 0, true, "Two@notes"},
        {"two documents", {"report.pdf", "plan.odt"}, "", 0, true, "Two@report@plan"},
        {"a text file and a picture", {"notes.txt", "photo.png"}, "", 0, true, "Two@notes@photo"},
        {"a picture", {"photo.png"}, "", 0, true, "Two+pic"},
        {"a text file let go over the canvas", {"notes.txt"}, "", 0, false, "Two"},
        {"a text file in the top-down layout", {"notes.txt"}, "", 1, true, "Two@notes"},
        {"two documents in the left-right layout", {"report.pdf", "plan.odt"}, "", 2, true, "Two@report@plan"},
    };
    const QString before = outline();
    PLUndoManager* undo = node->undoManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (controller->documentLayout() != c.layout) {
            controller->setDocumentLayout(c.layout);
            ASSERT_TRUE(IXX11::waitFor([this] { return mapView() && mapView()->isVisible(); }));
            spin();
            controller->layoutContext()->performLayoutIfNeeded();
        }
        QStringList paths;
        for (const QString& name : c.files) paths << file(name);
        const QWidget* window = controller->documentWindow();
        IXX11::FileDrag source(paths, window->geometry().topRight() + QPoint(40, 200), QString::fromLatin1(c.actions));
        ASSERT_TRUE(source.shown()) << "the file manager's window did not show";

        // In over the canvas, then in steps onto "Two".
        const QPoint two = onBranch(QStringLiteral("Two"));
        const QPoint canvas = emptyCanvas();
        std::vector<QPoint> path {canvas};
        if (c.ontoBranch)
            for (int step = 1; step <= 4; ++step) path.push_back(canvas + (two - canvas) * step / 4);
        QStringList lit;
        bool heard = false;
        QImage hovering;
        ASSERT_TRUE(source.dropThrough(path, [&](size_t at) {
            lit << highlighted();
            if (c.ontoBranch && at + 1 == path.size()) hovering = pictureOf(QStringLiteral("Two"));
            // The source hears that the branch takes the files, and shows it (not waited for where
            // the branch is not even lit).
            if (c.ontoBranch && at + 1 == path.size() && lit.last() == QLatin1String("Two"))
                heard = source.waitForAcceptance();
        })) << "the drag did not reach the map";
        EXPECT_EQ(heard, c.ontoBranch) << "last answer: " << qPrintable(source.answered());
        EXPECT_EQ(lit.first(), QString()) << "the empty canvas highlights nothing";
        if (c.ontoBranch) EXPECT_EQ(lit.last(), QStringLiteral("Two")) << "the branch under the pointer is lit";
        EXPECT_TRUE(controller->layoutContext()->highlights().isEmpty()) << "the drop leaves nothing lit";

        EXPECT_EQ(outline(*branch(QStringLiteral("Two"))), QLatin1String(c.outline));
        if (!c.ontoBranch) {
            EXPECT_TRUE(source.outcome().startsWith(QStringLiteral("failed "))) << qPrintable(source.outcome());
            EXPECT_EQ(outline(), before);
            continue;
        }
        EXPECT_TRUE(source.outcome().startsWith(QStringLiteral("dropped "))) << qPrintable(source.outcome());
        const auto target = branch(QStringLiteral("Two"));
        if (target->picture()) {
            EXPECT_EQ(target->picture()->targetRef(),
                      IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationFile, paths.first()));
        }
        for (int i = 0; i < target->attachments().size(); ++i) {
            const auto attachment = target->attachments()[i];
            EXPECT_EQ(attachment->targetRef(),
                      IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationFile, paths.value(i)));
            EXPECT_EQ(attachment->subtype(),
                      IXReferenceTypeManager::referenceTypeForFileType(QFileInfo(paths.value(i)).suffix()));
        }
        // One step, which takes the map back to what it was.
        undo->undo();
        spin();
        EXPECT_EQ(outline(), before);
        // What the user saw over the branch: the branch drawn lit, as the map draws its highlight.
        controller->layoutContext()->setHighlights(IXSelection::selectionWithNode(branch(QStringLiteral("Two"))));
        spin();
        EXPECT_EQ(hovering, pictureOf(QStringLiteral("Two"))) << "the branch was not drawn lit";
        controller->layoutContext()->setHighlights(IXSelection());
        spin();
        EXPECT_NE(hovering, pictureOf(QStringLiteral("Two")));
    }
}

}  // namespace
