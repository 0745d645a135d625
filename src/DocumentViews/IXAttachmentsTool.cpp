/*
 * Runs the attachments balloon from activation to dismissal. The branch comes from setEditedObject
 * or, failing that, from the pointer position in startWithEvent; takeBranch then observes it.
 * installAttachmentsView builds the widgets, while reloadReferences and adjustToDocumentView fill
 * and place them, and do so again when the branch reports a change. The row actions work on the
 * matrix's selection. Closing goes through discardTool, which undoes the registrations and drops
 * the branch. The widgets are held by QPointer, since their parents may destroy them first.
 */
#include "DocumentViews/IXAttachmentsTool.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceOpening.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXAttachmentsMatrix.h"
#include "DocumentViews/IXBalloonView.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEnvironment.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXWidgetHits.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLMouseEvent.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace {

// The balloon's margin around its rows, and the extra height of the rows' scroll view.
constexpr int Margin = 8;
constexpr int ScrollViewExtraHeight = 2;

}  // namespace

IXAttachmentsTool::IXAttachmentsTool(IXToolManager* manager)
    : IXTool(manager)
{
}

IXAttachmentsTool::~IXAttachmentsTool()
{
    // Still set only when the tool goes without discardTool having run; null when the host has
    // already destroyed the balloon.
    if (m_attachmentsView) m_attachmentsView->deleteLater();
    if (m_menu) m_menu->deleteLater();
    // The scroll notice's handler captures this tool, so it must not outlive it.
    PLNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<IXNode> IXAttachmentsTool::editedObject() const
{
    return m_node;
}

void IXAttachmentsTool::setEditedObject(const std::shared_ptr<IXNode>& object)
{
    if (!object) return;
    std::shared_ptr<IXNode> node = object;
    // An attachment stands for its branch, its row preselected.
    if (!node->isBranch() && node->parentNode() && node->parentNode()->isBranch()) {
        // Held weakly: the attachment may be deleted before the balloon is built, and then no row
        // is preselected.
        m_highlightNode = std::dynamic_pointer_cast<IXReferenceNode>(node);
        node = node->parentNode()->shared_from_this();
    }
    PL_ASSERT_PARAM(node->isBranch(), "[node isBranch]");
    // A tool takes one branch at a time; releaseEditedObject must run before another is set, or
    // the old branch would keep this tool as its observer.
    PL_ASSERT_PARAM(!m_node, "!_node");
    takeBranch(std::static_pointer_cast<IXBranchNode>(node));
}

void IXAttachmentsTool::takeBranch(const std::shared_ptr<IXBranchNode>& branch)
{
    m_node = branch;
    // The flag pairs each addObserver with one removeObserver in releaseEditedObject.
    if (m_node && !m_observing) {
        m_node->addObserver(this);
        m_observing = true;
    }
}

// The observer is removed while m_node still holds the branch; after the reset there would be
// nothing to unregister from.
void IXAttachmentsTool::releaseEditedObject()
{
    if (m_node && m_observing) m_node->removeObserver(this);
    m_observing = false;
    m_node.reset();
    m_highlightNode.reset();
}

QWidget* IXAttachmentsTool::host() const
{
    return IXWidgetHits::overlayHost(IXWidgetHits::documentView(context()));
}

bool IXAttachmentsTool::activateTool()
{
    // With no branch yet, activation goes ahead and startWithEvent looks for one under the
    // pointer.
    if (m_node && m_node->allReferences().isEmpty()) return false;
    // The host is checked first, so that the tool does not become active without a widget to hold
    // its balloon.
    if (!host() || !IXTool::activateTool()) return false;
    QWidget* view = IXWidgetHits::documentView(context());
    // Scrolling closes the balloon.
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view)) {
        PLNotificationCenter::defaultCenter().addObserver(this,
                                                          IXScalingScrollView::ReflectScrolledClipViewNotification,
                                                          scroller, [this](const PLNotification&) { discardTool(); });
    } else if (auto* rows = qobject_cast<QAbstractScrollArea*>(view)) {
        // A view without a scaling scroller, such as a list of rows, is watched through its scroll
        // bars instead. The connections are kept so that discardTool can cut them.
        for (QScrollBar* bar : {rows->verticalScrollBar(), rows->horizontalScrollBar()})
            m_scrolling.append(
                PLExceptionBoundary::connect(bar, &QScrollBar::valueChanged, this, [this] { discardTool(); }));
    }
    if (m_node) installAttachmentsView();
    return true;
}

// Completes a start that had no branch, and ends the tool when there is still none or it has no
// attachments.
void IXAttachmentsTool::startWithEvent(const IXToolEvent& event)
{
    if (!m_node && context()) {
        if (const PLMouseEvent* mouse = event.mouseEvent()) {
            IXNode* found = context()->mouse().branchNodeAtPoint(mouse->locationInView());
            if (found && found->isBranch())
                takeBranch(std::static_pointer_cast<IXBranchNode>(found->shared_from_this()));
        }
    }
    if (m_node && !m_node->allReferences().isEmpty()) {
        // activateTool has already built the balloon when the branch was known beforehand.
        if (!m_attachmentsView) installAttachmentsView();
        return;
    }
    discardTool();
}

void IXAttachmentsTool::buildMenu()
{
    // As a child of the balloon, the menu is destroyed along with it.
    m_menu = new QMenu(m_attachmentsView);
    auto add = [this](const char* title, void (IXAttachmentsTool::*action)()) {
        QAction* item = m_menu->addAction(PLLocalizedStrings::string(QString::fromLatin1(title)));
        // The lambda gets the member function by value, because add's parameter is gone by the
        // time the item is triggered.
        PLExceptionBoundary::connect(item, &QAction::triggered, this, [this, action] { (this->*action)(); });
        return item;
    };
    add("Delete", &IXAttachmentsTool::removeAttachment);
    m_menu->addSeparator();
    add("Copy", &IXAttachmentsTool::copyAttachment);
    m_menu->addSeparator();
    add("Execute", &IXAttachmentsTool::executeAttachment);
    // Attachments are edited in the window's object list, where there is one.
    IXToolEnvironment* environment = IXToolEnvironment::shared();
    add("Edit...", &IXAttachmentsTool::editAttachment)->setEnabled(environment && environment->canEditReferences());
}

// Works out the anchor in y-up coordinates, which adjustToDocumentView later flips for Qt. The
// map's attachment indicator is tried first, then the outline's row.
void IXAttachmentsTool::updateActivationPoint()
{
    IXLayoutContext* context = this->context();
    IXBranchCell* cell = context ? context->cells().branchCellForNode(m_node.get()) : nullptr;
    if (IXLayoutCell* indicator = cell ? cell->attachmentsCell() : nullptr) {
        // In y-up space the two maxima are the indicator's top-right corner.
        const PLRect bounds = indicator->bounds();
        m_activationPoint
            = context->coordinates().convertPointFromCell(PLPoint(bounds.maxX(), bounds.maxY()), indicator);
        m_anchoredAtTop = false;
        return;
    }
    auto* outline = qobject_cast<IXOutlineMapView*>(IXWidgetHits::documentView(context));
    if (!outline) return;
    // Beside the row's attachment cell (the row's title when the column is hidden), hanging from
    // the row's top.
    QRect row = outline->visualRect(outline->indexForBranch(m_node.get(), IXOutlineModel::Attachment));
    if (row.isEmpty() || outline->isColumnHidden(IXOutlineModel::Attachment))
        row = outline->visualRect(outline->indexForBranch(m_node.get(), IXOutlineModel::Title));
    if (row.isEmpty()) return;
    // QRect::right() is the last column inside the rectangle, hence the added 1. The row's top is
    // turned y-up: in a viewport 400 high, a row top of 60 becomes 340.
    m_activationPoint = PLPoint(float(row.right() + 1), float(outline->viewport()->height() - row.top()));
    m_anchoredAtTop = true;
}

// Builds the balloon from the outside in. Its children must exist before reloadReferences, which
// sizes them, and it is shown only after it has been placed.
void IXAttachmentsTool::installAttachmentsView()
{
    QWidget* host = this->host();
    if (!host || !m_node) return;
    // A pending layout is finished first, as the anchor is read from the indicator's bounds.
    if (context()->view()) context()->performLayoutIfNeeded();
    updateActivationPoint();

    m_attachmentsView = new IXBalloonView(host);
    buildMenu();
    // Created without a parent; the scroll area takes ownership in setWidget below.
    m_matrixView = new IXAttachmentsMatrix;
    PLExceptionBoundary::connect(m_matrixView.data(), &IXAttachmentsMatrix::rowDoubleClicked, this,
                                 [this] { executeAttachment(); });
    PLExceptionBoundary::connect(m_matrixView.data(), &IXAttachmentsMatrix::menuRequested, this, [this](QPoint at) {
        // The matrix selects the row under the pointer before asking for the menu, so a missing
        // selection means that there is no row to act on.
        if (m_menu && m_matrixView && m_matrixView->selectedCell()) m_menu->popup(at);
    });
    m_scrollView = new QScrollArea(m_attachmentsView);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->verticalScrollBar()->setAttribute(Qt::WA_MacSmallSize);
    m_scrollView->setAutoFillBackground(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setWidget(m_matrixView);
    // The matrix keeps the full height of its rows; resizing it to the viewport would leave
    // nothing to scroll.
    m_scrollView->setWidgetResizable(false);
    reloadReferences();
    // If the branch has no attachments left, reloadReferences has discarded the tool and cleared
    // this pointer.
    if (!m_attachmentsView) return;
    m_attachmentsView->show();
    m_attachmentsView->raise();
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(host))
        scroller->ensureWidgetVisible(m_attachmentsView, 0, 0);

    // Started with an attachment: its row is selected, when it is still the branch's.
    if (const std::shared_ptr<IXReferenceNode> highlight = m_highlightNode.lock()) {
        m_matrixView->setFocus(Qt::OtherFocusReason);
        const auto& rows = m_matrixView->rows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].representedObject() == highlight) m_matrixView->selectRow(int(row));
    }
}

// Rebuilds the rows from the branch, in its order. Loading them clears the selection, so after a
// deletion no row is selected.
void IXAttachmentsTool::reloadReferences()
{
    if (!m_matrixView || !m_node) return;
    const IXBranchNode::ReferenceList references = m_node->allReferences();
    if (references.isEmpty()) {
        // Releases the branch and the balloon, so nothing here may use them afterwards.
        discardTool();
        return;
    }
    std::vector<IXBalloonCell> rows;
    rows.reserve(size_t(references.size()));
    for (const auto& reference : references)
        rows.emplace_back(reference->title(), reference->referenceIcon(), reference);
    m_matrixView->setRows(std::move(rows));
    adjustToDocumentView();
}

// Sizes the balloon to its rows and fits it into the visible part of the host. The arithmetic is
// y-up, with origin as the bottom-left corner, until the frame is made. Three rows give 180 by 60
// points, so the balloon is 196 wide and 60 + 2 + 16 = 78 high.
void IXAttachmentsTool::adjustToDocumentView()
{
    QWidget* host = this->host();
    if (!m_attachmentsView || !m_matrixView || !host) return;
    const QSize rows = m_matrixView->sizeHint();
    m_matrixView->resize(rows);
    float width = float(rows.width() + 2 * Margin);
    float height = float(rows.height() + ScrollViewExtraHeight + 2 * Margin);
    PLPoint origin = m_activationPoint;
    // A top-left anchor becomes a bottom-left one: 340 less a height of 78 is 262.
    if (m_anchoredAtTop) origin.y -= height;
    const auto* map = qobject_cast<const IXMapView*>(host);
    const PLRect visible = map ? map->visibleRect() : PLRect(0, 0, float(host->width()), float(host->height()));
    // Within the visible part: lower when it would reach above, to the left when beyond the right.
    if (origin.y + height > visible.maxY()) origin.y -= origin.y + height - visible.maxY();
    if (origin.x + width > visible.maxX()) origin.x -= origin.x + width - visible.maxX();
    // Thirty rows are 618 high. Opened at y = 100 in a view from 0 to 400, the balloon is first
    // lowered to -218, then cut by 218 to a height of 400 at y = 0.
    const bool cut = origin.y < visible.origin.y;
    if (cut) {
        height -= visible.origin.y - origin.y;
        origin.y = visible.origin.y;
        width += 3 + float(m_scrollView->verticalScrollBar()->sizeHint().width());
    }
    m_scrollView->setVerticalScrollBarPolicy(cut ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Flips to Qt's y-down coordinates. In a host 400 high, origin 262 and height 78 give a top of
    // 400 - 262 - 78 = 60, level with the outline row it hangs from.
    const QRect frame = QRectF(origin.x, float(host->height()) - origin.y - height, width, height).toRect();
    if (frame != m_attachmentsView->geometry()) {
        // Repaints the area the balloon is about to leave.
        host->update(m_attachmentsView->geometry());
        m_attachmentsView->setGeometry(frame);
    }
    // The scroll view is a child of the balloon, so the frame is moved to the balloon's own
    // coordinates and inset by the margin: a frame of 196 by 78 gives 180 by 62 at (8, 8).
    m_scrollView->setGeometry(
        frame.adjusted(0, 0, -2 * Margin, -2 * Margin).translated(-frame.topLeft() + QPoint(Margin, Margin)));
}

std::shared_ptr<IXReferenceNode> IXAttachmentsTool::selectedAttachment() const
{
    const IXBalloonCell* cell = m_matrixView ? m_matrixView->selectedCell() : nullptr;
    return cell ? cell->representedObject() : nullptr;
}

void IXAttachmentsTool::removeAttachment()
{
    // The shared pointer keeps the attachment alive through the removal and the reload it sets
    // off.
    const std::shared_ptr<IXReferenceNode> attachment = selectedAttachment();
    // The branch's notice reloads the rows and places the balloon again (or closes it).
    if (attachment && m_node) m_node->removeReference(attachment);
}

void IXAttachmentsTool::copyAttachment()
{
    const std::shared_ptr<IXReferenceNode> attachment = selectedAttachment();
    IXToolEnvironment* environment = IXToolEnvironment::shared();
    if (attachment && environment) environment->copyAttachments({attachment});
}

void IXAttachmentsTool::executeAttachment()
{
    const std::shared_ptr<IXReferenceNode> attachment = selectedAttachment();
    IXLayoutContext* context = this->context();
    if (!attachment || !context || !m_node) return;
    // The new selection is the tool's own branch, so the selection notice leaves the balloon open
    // for the steps below.
    context->setSelection(IXSelection::selectionWithNode(m_node));
    // The window opens it once the balloon has gone.
    if (auto* controller = dynamic_cast<QObject*>(context->controller())) {
        // Read now and captured by value, so the deferred call needs neither the tool nor its
        // branch, both let go by then.
        const IXReferenceOpening opening = attachment->referenceToOpen();
        // Owned by the controller: cancelled should the window go first.
        PLRunLoop::perform(controller, "executeAttachment", [target = controller, opening] {
            // A temporary action carries the opening as its data, in the place of a menu item that
            // sends the command.
            QAction sender;
            sender.setData(QVariant::fromValue(opening));
            IXCommandRegistry::send(target, IXCommands::OpenReference, &sender);
        });
    }
    discardTool();
}

void IXAttachmentsTool::editAttachment()
{
    const std::shared_ptr<IXReferenceNode> attachment = selectedAttachment();
    IXLayoutContext* context = this->context();
    IXToolEnvironment* environment = IXToolEnvironment::shared();
    // Checked again here because the method is public and can be called without the menu item,
    // which is disabled in that case.
    if (!attachment || !context || !m_node || !environment || !environment->canEditReferences()) return;
    context->setSelection(IXSelection::selectionWithNode(m_node));
    environment->editReference(context, attachment);
    discardTool();
}

// Takes the tool down from its triggers to its widgets: scroll notices first, then the branch, the
// menu and the balloon, and the base class last.
void IXAttachmentsTool::discardTool()
{
    PLNotificationCenter::defaultCenter().removeObserver(this);
    for (const QMetaObject::Connection& connection : std::exchange(m_scrolling, {})) QObject::disconnect(connection);
    // With m_node empty, the notice handlers below return at once if one is called during the rest
    // of the teardown.
    releaseEditedObject();
    if (m_menu) m_menu->close();
    if (IXBalloonView* balloon = m_attachmentsView) {
        // Cleared before the focus and visibility change, so that code run by those changes finds
        // no balloon.
        m_attachmentsView = nullptr;
        // A row clicked took the keyboard: the map has it back, or none would once the rows go.
        QWidget* focus = QApplication::focusWidget();
        if (balloon->parentWidget() && focus && (focus == balloon || balloon->isAncestorOf(focus)))
            balloon->parentWidget()->setFocus(Qt::OtherFocusReason);
        balloon->hide();
        if (balloon->parentWidget()) balloon->parentWidget()->update(balloon->geometry());
        // Deletion waits for the event loop, because a double click arrives here from inside the
        // matrix's own event handler.
        balloon->deleteLater();
    }
    IXTool::discardTool();
}

// Only Escape is answered with true. A press outside closes the balloon and is still answered with
// false, like the other events.
bool IXAttachmentsTool::onSendEvent(QWindow* window, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        discardTool();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The rows' own menu leaves the balloon open.
        if (!window || window->type() == Qt::Popup) return false;
        // Hit-testing the window finds the widget under the press, so presses on the rows or the
        // scroll bar count as inside.
        QWidget* hit = IXWidgetHits::widgetAt(window, static_cast<QMouseEvent*>(event)->position());
        if (m_attachmentsView && IXWidgetHits::isWithin(hit, m_attachmentsView)) {
            m_attachmentsView->update();
            return false;
        }
        discardTool();
        return false;
    }
    default:
        return false;
    }
}

// Adds the three notices handled below to those the base class responds to.
bool IXAttachmentsTool::respondsToSelector(std::string_view selector) const
{
    return IXTool::respondsToSelector(selector)
        || isAnyOf(selector, {IXLayoutContextDidChangeSelection, IXNodeDetach, IXBranchNodeDidChangeProperty});
}

void IXAttachmentsTool::notifiedOfNodeDetach(IXNode* node)
{
    if (m_node && node == m_node.get()) discardTool();
}

void IXAttachmentsTool::notifiedOfBranchNode(IXNode* branch, const QString&)
{
    // The property is not looked at: a change of title or icon concerns the rows as much as an
    // added attachment. Before the balloon exists there is nothing to reload.
    if (!m_node || branch != m_node.get() || !m_attachmentsView) return;
    reloadReferences();
}

void IXAttachmentsTool::notifiedOfLayoutContextDidChangeSelection(IXLayoutContext*, const IXSelection& selection)
{
    // A selection of several nodes keeps the balloon open as long as the branch is among them.
    if (m_node && !selection.containsNode(m_node.get())) discardTool();
}
