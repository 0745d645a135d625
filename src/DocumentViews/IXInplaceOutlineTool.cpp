/*
 * Runs a floating outline editor for one branch: it finds the branch, builds a framed widget on
 * the map view, fits it to its rows and takes it down again. startWithEvent uses the branch set
 * beforehand or, without one, the branch under the mouse press, and discards the tool when there
 * is nothing to show. The branch is held strongly and observed while it is edited, so each path
 * that drops it also removes the observer. Escape, an outside press and the branch's detach notice
 * all end in discardTool.
 */
#include "DocumentViews/IXInplaceOutlineTool.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXToolEvent.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutCellRegistry.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutCoordinates.h"
#include "MapLayout/IXLayoutMouseRouting.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLRunLoop.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

IXInplaceOutlineTool::IXInplaceOutlineTool(IXToolManager* manager)
    : IXTool(manager)
{
}

IXInplaceOutlineTool::~IXInplaceOutlineTool()
{
    // A posted discard captures this, so it must not outlive the tool.
    PLRunLoop::cancel(this);
    closeBox();
    if (m_node) m_node->removeObserver(this);
}

std::shared_ptr<IXNode> IXInplaceOutlineTool::editedObject() const
{
    return m_node;
}

void IXInplaceOutlineTool::setEditedObject(const std::shared_ptr<IXNode>& object)
{
    // Null is ignored rather than clearing the branch; releaseEditedObject does that, and must run
    // before another branch can be set.
    if (!object) return;
    PL_ASSERT_PARAM(object->isBranch(), "[node isBranch]");
    PL_ASSERT_PARAM(!m_node, "!_node");
    m_node = std::static_pointer_cast<IXBranchNode>(object);
    m_node->addObserver(this);
}

void IXInplaceOutlineTool::releaseEditedObject()
{
    if (m_node) m_node->removeObserver(this);
    m_node.reset();
}

// Without an open outline there is nothing to commit, which counts as success.
bool IXInplaceOutlineTool::commitTool()
{
    return !m_outlineView || m_outlineView->commitEditing();
}

void IXInplaceOutlineTool::closeBox()
{
    // The outline gives up its edit and its controller while it still exists; deleting the box
    // then deletes it as a child. A second call finds null pointers and does nothing.
    if (m_outlineView) {
        m_outlineView->discardEditing();
        m_outlineView->detachFromController();
    }
    delete m_box.data();
    m_box = nullptr;
    m_outlineView = nullptr;
}

void IXInplaceOutlineTool::discardTool()
{
    PLRunLoop::cancel(this);
    if (IXLayoutContext* context = this->context()) {
        if (auto* view = dynamic_cast<QWidget*>(context->view())) view->update();
    }
    if (m_node) m_node->removeObserver(this);
    m_node.reset();
    closeBox();
    IXTool::discardTool();
}

void IXInplaceOutlineTool::startWithEvent(const IXToolEvent& event)
{
    IXLayoutContext* context = this->context();
    auto* mapView = context ? dynamic_cast<IXMapView*>(context->view()) : nullptr;
    if (!m_node && event.mouseEvent() && context) {
        if (IXNode* node = context->mouse().nodeAtPoint(event.mouseEvent()->locationInView()); node && node->isBranch())
            setEditedObject(node->shared_from_this());
    }
    // A non-null mapView implies a context, so the controller test behind it never meets a null
    // one.
    if (!m_node || m_node->branches().isEmpty() || !mapView || !context->controller()) {
        discardTool();
        return;
    }
    // The box's corner: the far corner (largest x and y) of the branch's cell.
    QPoint corner;
    // Without a cell the corner stays at (0, 0). In the y-up view the far corner is the upper
    // right one, and the box's top left goes there.
    if (IXBranchCell* cell = context->cells().branchCellForNode(m_node.get())) {
        const PLRect bounds = context->coordinates().convertRectFromCell(cell->bounds(), cell);
        const QPointF point = mapView->pointToQt(PLPoint(bounds.maxX(), bounds.maxY()));
        corner = point.toPoint();
    }
    m_box = new QFrame(mapView);
    m_box->setFrameShape(QFrame::Box);
    m_box->setFrameShadow(QFrame::Sunken);
    m_box->setAutoFillBackground(true);
    m_box->setGeometry(corner.x(), corner.y(), BoxWidth, BoxHeight);
    auto* layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(1, 1, 1, 1);
    m_outlineView = new IXOutlineMapView(m_box);
    m_outlineView->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(m_outlineView);
    m_box->show();
    m_outlineView->attachToController(context->controller());
    // Needs the context that attaching provides, and comes before the rows are counted below.
    m_outlineView->layoutContext()->setBranchFilter(m_node);
    // It shows the window's selection from the start, as the window's controller keeps it
    // showing it after each change.
    m_outlineView->layoutContext()->setSelection(context->selection());
    // Fitted to the rows: a short outline needs no scrolling and takes less room.
    int rows = 0;
    // Walks the shown rows from the invisible root: two top rows, the first expanded over three
    // children, count as five.
    std::vector<QModelIndex> pending {QModelIndex()};
    const QAbstractItemModel* model = m_outlineView->outlineModel();
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        // A collapsed row was counted with its parent; its children are not.
        if (parent.isValid() && !m_outlineView->isExpanded(parent)) continue;
        for (int row = 0, count = model->rowCount(parent); row < count; ++row) {
            ++rows;
            pending.push_back(model->index(row, 0, parent));
        }
    }
    // The hint is -1 for an empty outline, hence the lower bound.
    const int rowHeight = std::max(m_outlineView->sizeHintForRow(0), 1);
    const int scroller = m_outlineView->horizontalScrollBar()->sizeHint().height();
    // The box's and the outline's frames and margins count too.
    const int frames = 2 * m_box->frameWidth() + 2 + 2 * m_outlineView->frameWidth();
    // Four rows of 20, a header of 24 and frame widths of 1 give 80 + 24 + 1 + 6 = 111; with a
    // scroll bar of 16 the box becomes 127 high instead of 200.
    const int wanted = rows * rowHeight + m_outlineView->header()->sizeHint().height() + 1 + frames;
    if (BoxHeight - scroller > wanted) m_box->resize(BoxWidth, wanted + scroller);
    // Scroll the map so that the box shows.
    for (QWidget* above = mapView->parentWidget(); above; above = above->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(above)) {
            scroller->ensureWidgetVisible(m_box, 0, 0);
            break;
        }
    }
    m_outlineView->setFocus(Qt::OtherFocusReason);
}

bool IXInplaceOutlineTool::onSendEvent(QWindow* window, QEvent* event)
{
    if (!m_box) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Not while a cell edit takes its own Escape.
        if (m_outlineView && m_outlineView->isEditing()) return false;
        discardTool();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // A press in the map's window outside the box ends the tool; presses in other windows
        // (panels, the date picker) leave it open.
        const QWidget* top = m_box->window();
        if (!window || !top->windowHandle() || window != top->windowHandle()) return false;
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The result stays false even when the tool ends, so the press still goes on to its
        // target.
        if (!m_box->rect().contains(m_box->mapFromGlobal(global))) discardTool();
    }
    return false;
}

bool IXInplaceOutlineTool::respondsToSelector(std::string_view selector) const
{
    return IXTool::respondsToSelector(selector) || isAnyOf(selector, {IXNodeDetach});
}

void IXInplaceOutlineTool::notifiedOfNodeDetach(IXNode* node)
{
    // Notices about other nodes are ignored.
    if (!node || node != m_node.get()) return;
    // Not inside the model's notice: on the next turn.
    PLRunLoop::perform(this, "discard", [this] { discardTool(); });
}
