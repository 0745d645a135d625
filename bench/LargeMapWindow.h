#pragma once

// The generated map of about 100,000 branches (bench/make_large_map.py; IX_LARGE_MAP names a
// package, else one is written to a temporary folder, IX_LARGE_MAP_BRANCHES sets its count),
// opened in its window through the application as the editor opens it, with the map's own
// cells, at the zoom a user first meets: the view fits a map it opens to its window (0.1 for
// the 100,000 branches), whatever scale was asked before that. The window has painted the map
// once before any action. Actions are timed to the next painted frame of the visible area: the
// window's own paint, or one made here when the window painted nothing (never both).

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentController.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutCellFactory.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXMapCellFactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace LargeMapWindow {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct LargeWindow {
    // Made only when the map is written here; removed with the documents at the end of the run
    // (the window itself is never deleted).
    std::optional<QTemporaryDir> folder;
    IXMapCellFactory cells;
    IXDocument* document = nullptr;
    IXWindowController* controller = nullptr;
    IXMapView* view = nullptr;
    PaintCounter counter;
    QImage frame {1920, 1080, QImage::Format_ARGB32_Premultiplied};

    LargeWindow()
    {
        QString path = qEnvironmentVariable("IX_LARGE_MAP");
        if (path.isEmpty()) {
            folder.emplace();
            path = folder->filePath(QStringLiteral("large.ixd"));
            QStringList arguments {QStringLiteral(IX_SOURCE_DIR "/bench/make_large_map.py"), path};
            if (qEnvironmentVariableIsSet("IX_LARGE_MAP_BRANCHES")) arguments << qEnvironmentVariable("IX_LARGE_MAP_BRANCHES");
            QProcess::execute(QStringLiteral("python3"), arguments);
        }
        IXLayoutCellFactory::install(&cells);
        IXWindowController::installAsShellControllers();
        PLError error;
        document = IXDocumentController::shared().openDocument(path, true, &error);
        if (!document) qFatal("cannot open %s", qPrintable(path));
        controller = dynamic_cast<IXWindowController*>(document->windowControllers().front());
        controller->documentWindow()->resize(1920, 1080);
        view = qobject_cast<IXMapView*>(controller->documentView());
        // Asked at actual size, as the node commands' benchmarks are; the fit of the opening
        // comes after it and wins (BM_SelectAll reports the zoom it ran at).
        IXScalingScrollView::scalingScrollView(view)->setScaleFactor(1.0);
        turn(200);
        settle();
        view->installEventFilter(&counter);
        showFirstFrame();
    }

    IXLayoutContext* context() const { return view->layoutContext(); }

    static void turn(int milliseconds = 0)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void settle()
    {
        IXLayoutContext* layout = context();
        while (layout->reloads().isReloadPosted() || layout->reloads().isLayoutPosted())
            QCoreApplication::processEvents();
    }
    // The step's frame: the window's own paint once the turns it queued have run, or, when
    // the window painted nothing, the visible area painted here (never both).
    void settleToFrame()
    {
        const int before = counter.paints;
        settle();
        QCoreApplication::processEvents();
        if (counter.paints == before) paintFrame();
    }
    // The map's first frame at the zoom of the opening, as the user sees it before acting: an
    // action is timed to its own frame, not to the first painting of the visible area (its
    // titles' layouts, the glyphs), which the opening pays.
    void showFirstFrame()
    {
        QElapsedTimer waited;
        waited.start();
        while (counter.paints == 0 && waited.elapsed() < 5000) {
            settle();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (counter.paints == 0) paintFrame();
        settle();
    }
    void paintFrame()
    {
        const QRect visible = view->rectToQt(view->visibleRect()).toAlignedRect();
        QPainter painter(&frame);
        view->render(&painter, QPoint(), QRegion(visible), QWidget::DrawChildren);
    }
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(view, &event);
    }
    // The middle of the branch's own box, in Qt's space of the view.
    QPoint pointOn(IXNode* branch)
    {
        IXBranchCell* cell = context()->cells().branchCellForNode(branch);
        return view->rectToQt(context()->coordinates().convertRectFromCell(cell->bounds(), cell)).center().toPoint();
    }
    std::shared_ptr<IXBranchNode> root(int index) const
    {
        return std::static_pointer_cast<IXBranchNode>(document->documentNode()->rootBranches()[index]);
    }
};

// The one window of the run, once a benchmark asked for it.
inline LargeWindow*& openedWindow()
{
    static LargeWindow* window = nullptr;
    return window;
}

inline LargeWindow& largeWindow()
{
    LargeWindow*& window = openedWindow();
    if (!window) window = new LargeWindow;
    return *window;
}

// The documents and their windows close before the application object goes, and the map
// written for the run goes with them.
inline void closeAllDocuments()
{
    for (IXDocument* document : IXDocumentController::shared().documents())
        IXDocumentController::shared().removeDocument(document);
    if (LargeWindow* window = openedWindow(); window && window->folder) window->folder.reset();
}

}  // namespace LargeMapWindow
