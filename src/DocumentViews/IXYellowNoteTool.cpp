/*
 * Opens, places and writes back one branch comment in a note widget laid over the document view.
 * activateTool builds the widget, fills it and hooks up scrolling and model notices; from then on
 * layouts place it again and finished drags go into the comment's style. commitTool compares the
 * text with m_loadedText, the title last loaded or written, and sets the title only when they
 * differ. discardTool unhooks everything before it lets go of the widget and the comment, so
 * closeNote commits first. setEditedObject has to come before activateTool, which refuses to start
 * without a branch's comment.
 */
#include "DocumentViews/IXYellowNoteTool.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXOutlineModel.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXWidgetHits.h"
#include "MapLayout/IXBranchCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLKeyboard.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/System/PLMouseEvent.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QWindow>

#include <cmath>

namespace {

// One discard at a time for all notes: a discard's own notices must not start another.
bool discarding = false;

// Where the note opens when the branch shows no note indicator.
constexpr PLPoint FallbackOrigin(200, 200);
// The top of the note in which a right click or control-click offers the header's menu.
constexpr float MenuStripHeight = 20;

}  // namespace

IXYellowNoteTool::IXYellowNoteTool(IXToolManager* manager)
    : IXTool(manager)
{
}

IXYellowNoteTool::~IXYellowNoteTool()
{
    if (m_node || m_frameView) {
        PLLog::write(QStringLiteral("IXYellowNoteTool released still holding its comment or its note"));
        // The note is a child of the host widget, so it would outlive the tool if it were not
        // deleted here.
        if (m_frameView) m_frameView->deleteLater();
    }
    if (m_headerMenu) m_headerMenu->deleteLater();
    PLRunLoop::cancel(this);
    PLNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<IXNode> IXYellowNoteTool::editedObject() const
{
    return m_node;
}

void IXYellowNoteTool::setEditedObject(const std::shared_ptr<IXNode>& object)
{
    PL_ASSERT_PARAM(object, "node");
    PL_ASSERT_PARAM(object->isComment(), "[node isComment]");
    PL_ASSERT_PARAM(!m_node, "!_node");
    // The cast is unchecked and relies on the isComment assertion above.
    m_node = std::static_pointer_cast<IXCommentNode>(object);
}

void IXYellowNoteTool::releaseEditedObject()
{
    m_node.reset();
}

QTextEdit* IXYellowNoteTool::textView() const
{
    return m_frameView ? m_frameView->textView() : nullptr;
}

QWidget* IXYellowNoteTool::host() const
{
    return IXWidgetHits::overlayHost(IXWidgetHits::documentView(context()));
}

IXBranchNode* IXYellowNoteTool::branch() const
{
    // Null also when the comment's parent is not a branch, which callers treat like having no
    // comment.
    return m_node ? dynamic_cast<IXBranchNode*>(m_node->parentNode()) : nullptr;
}

bool IXYellowNoteTool::activateTool()
{
    QWidget* host = this->host();
    // A branch's comment, shown over a view.
    if (!host || !branch()) return false;
    // Brings the cells up to date first, because the note is placed by the position of the
    // branch's indicator cell.
    if (context()->view()) context()->performLayoutIfNeeded();

    m_frameView = new IXYellowNoteView(host);
    IXYellowNoteView* note = m_frameView;
    PLExceptionBoundary::connect(note, &IXYellowNoteView::textDidBeginEditing, this, [this] {
        if (isActive()) beginEditing();
    });
    // The note stays open when its text loses the focus; what was typed is written.
    PLExceptionBoundary::connect(note, &IXYellowNoteView::textDidEndEditing, this, [this] {
        if (isEditing()) commitEditing();
    });
    PLExceptionBoundary::connect(note, &IXYellowNoteView::closeRequested, this, [this] { closeNote(); });
    PLExceptionBoundary::connect(note, &IXYellowNoteView::gestureEnded, this,
                                 [this](IXYellowNoteView::Gesture gesture) { gestureEnded(gesture); });
    // Text and header come before the placement, since the note's height follows from its text;
    // both come before show, so the note appears in its final place.
    reloadText();
    m_spelling.open(note->spelling(), context());
    adjustToDocumentView();
    note->show();
    QWidget* view = IXWidgetHits::documentView(context());
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view)) {
        scroller->ensureWidgetVisible(note, 0, 0);
        // Observed only after ensureWidgetVisible: the scrolling which that call may cause would
        // otherwise close the note that is just being opened.
        PLNotificationCenter::defaultCenter().addObserver(this,
                                                          IXScalingScrollView::ReflectScrolledClipViewNotification,
                                                          scroller, [this](const PLNotification&) { closeNote(); });
    } else if (auto* outline = qobject_cast<IXOutlineMapView*>(view)) {
        // The outline has no such notification, so both scroll bars are watched. Their connections
        // are kept in m_scrolling because the bars live longer than the note and discardTool has
        // to cut them.
        for (QScrollBar* bar : {outline->verticalScrollBar(), outline->horizontalScrollBar()})
            m_scrolling.append(
                PLExceptionBoundary::connect(bar, &QScrollBar::valueChanged, this, [this] { closeNote(); }));
    }
    m_node->addObserver(this);
    return IXTool::activateTool();
}

void IXYellowNoteTool::reloadText()
{
    if (!m_frameView || !m_node) return;
    // The baseline for commitTool: text equal to it counts as unchanged and is not written.
    m_loadedText = m_node->title();
    m_frameView->setText(m_loadedText);
    if (IXBranchNode* owner = branch()) m_frameView->setHeaderTitle(owner->title());
}

std::optional<PLPoint> IXYellowNoteTool::commentCellOrigin() const
{
    IXBranchNode* owner = branch();
    IXBranchCell* cell = owner && context() ? context()->cells().branchCellForNode(owner) : nullptr;
    IXLayoutCell* indicator = cell ? cell->commentCell() : nullptr;
    if (!indicator) return std::nullopt;
    // The cell's own corner (0, 0) expressed in the context's coordinates, the same space in which
    // the note's origin is given.
    return context()->coordinates().convertPointFromCell(PLPoint(0, 0), indicator);
}

void IXYellowNoteTool::adjustToDocumentView()
{
    QWidget* host = this->host();
    IXBranchNode* owner = branch();
    if (!m_frameView || !host || !owner) return;
    // While the user drags the note or its grip, a layout must not pull it back to the stored
    // place; gestureEnded writes the new values afterwards.
    if (m_frameView->gesture() != IXYellowNoteView::Gesture::None) return;
    const std::shared_ptr<const IXStyleNode> style = context()->styleForReading(m_node.get());
    PLPoint origin = FallbackOrigin;
    const std::optional<PLPoint> indicator = commentCellOrigin();
    if (indicator) {
        const PLPoint offset = style ? style->value(IXStyle::FloatingTargetOffset) : PLPoint();
        // The stored offset is relative to the indicator, so the note follows its branch. An
        // indicator at (120.5, 80) with the offset (10, -4) gives 130.5 and 76, rounded up to the
        // origin (131, 76).
        origin = PLPoint(std::ceil(indicator->x + offset.x), std::ceil(indicator->y + offset.y));
    } else if (auto* outline = qobject_cast<IXOutlineMapView*>(IXWidgetHits::documentView(context()))) {
        // Beside the row's comment cell (the row itself when the column is hidden), its top with
        // the row's top.
        QRect row = outline->visualRect(outline->indexForBranch(owner, IXOutlineModel::Comment));
        if (row.isEmpty() || outline->isColumnHidden(IXOutlineModel::Comment))
            row = outline->visualRect(outline->indexForBranch(owner, IXOutlineModel::Title));
        if (!row.isEmpty()) {
            // Qt measures the row's top downwards, the note upwards from the host's lower edge: in
            // a host 500 high, a row top at 120 becomes 380.
            const float top = float(host->height() - row.top());
            // QRect::right() is the last column inside the row, hence the 1 to get past it. The
            // origin is the note's lower left corner, so the height of a note with 20 points of
            // text is taken off to bring its top level with the row.
            origin = PLPoint(float(row.right() + 1), top - (IXYellowNoteView::VerticalPadding + 20));
        }
    }
    // Without a style the width reads as 0, which is below the minimum and so selects the default
    // width.
    const float stored = style ? style->value(IXStyle::CommentTextWidth) : 0;
    // A move is stored relative to the indicator; without one there is nothing to measure it from,
    // so dragging is turned off.
    m_frameView->setMovable(indicator.has_value());
    m_frameView->place(origin,
                       stored >= IXYellowNoteView::MinimumTextWidth ? stored : IXYellowNoteView::DefaultTextWidth);
    m_frameView->setHeaderTitle(owner->title());
}

void IXYellowNoteTool::gestureEnded(IXYellowNoteView::Gesture gesture)
{
    if (!m_frameView || !m_node || !context()) return;
    const std::shared_ptr<IXStyleNode> style = context()->styleForNode(m_node.get());
    if (!style) return;
    if (gesture == IXYellowNoteView::Gesture::Move) {
        const std::optional<PLPoint> indicator = commentCellOrigin();
        // The indicator may have disappeared during the drag; the offset cannot be worked out then
        // and the old one stays.
        if (!indicator) return;
        const PLPoint origin = m_frameView->noteFrame().origin;
        // The reverse of the sum in adjustToDocumentView: with the indicator at (120, 80), a note
        // dropped at (150, 60) stores (30, -20).
        style->setValue(IXStyle::FloatingTargetOffset, PLPoint(origin.x - indicator->x, origin.y - indicator->y));
    } else if (gesture == IXYellowNoteView::Gesture::Resize) {
        // The text width itself, so that the note opens again as wide as it was left.
        style->setValue(IXStyle::CommentTextWidth, m_frameView->textWidth());
    }
}

bool IXYellowNoteTool::commitTool()
{
    if (m_node && m_frameView && m_frameView->text() != m_loadedText) {
        // The baseline moves on to the text being written, so a second commit of the same text, as
        // when focus loss is followed by closing, makes no further change.
        m_loadedText = m_frameView->text();
        m_node->setTitle(m_loadedText);
    }
    return IXTool::commitTool();
}

void IXYellowNoteTool::closeNote()
{
    // discardTool clears m_frameView, so a repeated request to close ends here.
    if (!m_frameView) return;
    // Has to come before the discard, which drops both the text and the comment it belongs to.
    commitTool();
    discardTool();
}

void IXYellowNoteTool::removeComment()
{
    // A reference of its own keeps the comment alive during the removal: the detach notice runs
    // discardTool, which resets m_node.
    const std::shared_ptr<IXCommentNode> comment = m_node;
    IXBranchNode* owner = branch();
    // Its detach closes the note.
    if (owner && comment && owner->comment() == comment) owner->removeComment();
}

void IXYellowNoteTool::discardTool()
{
    // Drops work the note has queued on the run loop, such as a deferred size adjustment, before
    // the note goes away.
    if (m_frameView) PLRunLoop::cancel(m_frameView.data());
    if (discarding) return;
    discarding = true;
    m_spelling.close();
    // Must precede the reset of m_node below, after which the comment could no longer be reached
    // to remove the observer.
    if (m_node) m_node->removeObserver(this);
    PLNotificationCenter::defaultCenter().removeObserver(this);
    if (m_headerMenu) m_headerMenu->close();
    if (IXYellowNoteView* view = m_frameView) {
        // Cleared before the widget is taken down, so that anything called back from here on finds
        // no note and returns early.
        m_frameView = nullptr;
        // Hiding a focused text makes it lose the focus, which would be reported as the end of an
        // edit. Cutting the signals first keeps a discard from writing the text.
        view->disconnect(this);
        QWidget* focusBack = IXWidgetHits::documentView(context());
        // The focus returns to the document only if the note's text had it; a focus the user has
        // put elsewhere is not taken away.
        if (focusBack && view->textView()->hasFocus()) focusBack->setFocus(Qt::OtherFocusReason);
        view->hide();
        if (view->parentWidget()) view->parentWidget()->update(view->geometry().adjusted(-4, -4, 4, 4));
        // Deletion is deferred because this can run inside one of the note's own signals, for
        // example a click on its close box.
        view->deleteLater();
    }
    // The list is emptied before the connections are cut, ready for a later activation.
    for (const QMetaObject::Connection& connection : std::exchange(m_scrolling, {})) QObject::disconnect(connection);
    m_node.reset();
    IXTool::discardTool();
    discarding = false;
}

void IXYellowNoteTool::startWithEvent(const IXToolEvent& event)
{
    const QKeyEvent* key = event.keyEvent();
    QTextEdit* text = textView();
    // Keys that produce no text, such as arrows or bare modifiers, are not passed on to the note.
    if (!key || !text || key->text().isEmpty()) return;
    text->setFocus(Qt::OtherFocusReason);
    // A copy of the key that started the tool is typed into the text, so the first character is
    // not lost. sendEvent delivers it before returning, so the copy can live on the stack.
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(text, &typed);
}

void IXYellowNoteTool::showHeaderMenu(QPoint globalPosition)
{
    if (!m_headerMenu) {
        // The menu is a child of the note and is deleted with it; the QPointer then reads null and
        // the next note builds its own.
        m_headerMenu = new QMenu(m_frameView);
        QAction* remove = m_headerMenu->addAction(PLLocalizedStrings::string(QStringLiteral("Delete")));
        PLExceptionBoundary::connect(remove, &QAction::triggered, this, [this] { removeComment(); });
    }
    // popup returns at once and does not wait for a choice; the Delete action arrives later
    // through its signal.
    m_headerMenu->popup(globalPosition);
}

bool IXYellowNoteTool::onSendEvent(QWindow* window, QEvent* event)
{
    if (!m_frameView) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        discardEditing();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Menus are popup windows: a click in the header's menu must not count as a click outside
        // the note.
        if (!window || window->type() == Qt::Popup) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* hit = IXWidgetHits::widgetAt(window, mouse->position());
        if (IXWidgetHits::isWithin(hit, m_frameView)) {
            // The event's position belongs to the window, so the global position is mapped to get
            // the height inside the note.
            const QPointF inNote = m_frameView->mapFromGlobal(mouse->globalPosition());
            // Masked to the four modifiers compared, so other flags do not matter. Control alone
            // makes a left click a menu click; Control with Shift does not.
            const std::uint32_t modifiers = PLKeyboard::modifierFlags(mouse->modifiers())
                & (PLMouseEvent::Shift | PLMouseEvent::Control | PLMouseEvent::Option | PLMouseEvent::Command);
            const bool menuClick = mouse->button() == Qt::RightButton
                || (mouse->button() == Qt::LeftButton && modifiers == PLMouseEvent::Control);
            // Measured down from the note's top: 19.5 is still in the strip, 20 is not. A menu
            // click further down goes on to the text and its own menu.
            if (menuClick && inNote.y() >= 0 && inNote.y() < MenuStripHeight) {
                showHeaderMenu(mouse->globalPosition().toPoint());
                return true;
            }
            m_frameView->update();
            return false;
        }
        // A click elsewhere on the map (or the outline) closes the note, keeping the text.
        if (IXWidgetHits::isWithin(hit, host())) closeNote();
        return false;
    }
    default:
        return false;
    }
}

bool IXYellowNoteTool::respondsToSelector(std::string_view selector) const
{
    return IXTool::respondsToSelector(selector)
        || isAnyOf(selector,
                   {IXLayoutContextDidLayout, IXLayoutContextDidChangeSelection, IXNodeDetach,
                    IXCommentNodeDidChangeProperty});
}

void IXYellowNoteTool::notifiedOfNodeDetach(IXNode* node)
{
    // A detach of some other node is ignored; the comparison is by identity.
    if (m_node && node == m_node.get()) discardTool();
}

void IXYellowNoteTool::notifiedOfCommentNode(IXCommentNode* comment, const QString& property)
{
    // A title changed elsewhere shows here, unless something was typed (which wins on close).
    if (m_frameView && m_node && comment == m_node.get() && property == IXProperties::Title
        && !m_frameView->isModified() && m_node->title() != m_frameView->text())
        reloadText();
}

void IXYellowNoteTool::notifiedOfLayoutContextDidLayout(IXLayoutContext*)
{
    adjustToDocumentView();
}

void IXYellowNoteTool::notifiedOfLayoutContextDidChangeSelection(IXLayoutContext*, const IXSelection& selection)
{
    IXBranchNode* owner = branch();
    // The selection may hold more nodes; the note stays as long as its branch is among them.
    if (m_frameView && owner && !selection.containsNode(owner)) closeNote();
}

void IXYellowNoteTool::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    commitTool();
    IXTool::notifiedOfLayoutContextWillInvalidate(context);
}
