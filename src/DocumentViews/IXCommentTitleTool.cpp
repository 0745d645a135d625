/*
 * Runs one in-place edit of a comment's title, from placing an editor over its cell on the map to
 * writing the text back. Activation needs the comment set first; it builds the editor, loads text
 * and style from the model, hides the text the map draws and starts observing. Layout notices
 * place the editor again, while keys, clicks, scrolling and lost focus lead to closeEditor, which
 * commits and then discards. The commit changes the title, whose notice itself discards the tool,
 * so the closing steps must bear being entered twice. The comment and the editor pointer are the
 * shared state, and both are cleared in discardTool.
 */
#include "DocumentViews/IXCommentTitleTool.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXWidgetHits.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXLayoutView.h"
#include "MapLayout/IXTextCell.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLLog.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLFont.h"
#include "Platform/Text/PLFontSubstitutions.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWindow>

#include <cmath>

IXCommentTitleTool::IXCommentTitleTool(IXToolManager* manager)
    : IXTextEditingTool(manager)
{
}

IXCommentTitleTool::~IXCommentTitleTool()
{
    // Normally discardTool has already cleared both; the editor is a child of the map view, so
    // without this it would stay on the map after the tool is gone.
    if (m_node || m_frameView) {
        PLLog::write(QStringLiteral("IXCommentTitleTool released still holding its comment or its editor"));
        if (m_frameView) m_frameView->deleteLater();
    }
    PLRunLoop::cancel(this);
    PLNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<IXNode> IXCommentTitleTool::editedObject() const
{
    return m_node;
}

void IXCommentTitleTool::setEditedObject(const std::shared_ptr<IXNode>& object)
{
    PL_ASSERT_PARAM(object, "node");
    PL_ASSERT_PARAM(object->isComment(), "[node isComment]");
    PL_ASSERT_PARAM(!m_node, "!_node");
    // The static cast relies on the isComment check above. A second object is refused until the
    // first is released or the tool discarded.
    m_node = std::static_pointer_cast<IXCommentNode>(object);
}

void IXCommentTitleTool::releaseEditedObject()
{
    m_node.reset();
}

QTextEdit* IXCommentTitleTool::textView() const
{
    return m_frameView ? m_frameView->textView() : nullptr;
}

bool IXCommentTitleTool::activateTool()
{
    IXMapView* map = mapView();
    IXLayoutContext* context = this->context();
    // Only a floating text shown on a map view can be edited there.
    if (!map || !m_node) return false;
    // The cell lookup below needs a current layout, since a comment just added may have no cell
    // before it. Both early returns come before anything is created or observed, so there is
    // nothing to undo.
    context->performLayoutIfNeeded();
    if (!context->cells().cellForNode(m_node.get())) return false;

    m_frameView = new IXCommentTitleView(map);
    PLExceptionBoundary::connect(m_frameView.data(), &IXBranchTitleView::textDidBeginEditing, this, [this] {
        // Editing begins with the first change reported by the editor, not on opening, so an edit
        // that changes nothing has nothing to commit.
        if (isActive()) beginEditing();
    });
    PLExceptionBoundary::connect(m_frameView.data(), &IXBranchTitleView::focusLost, this,
                                 [this](Qt::FocusReason) { closeEditor(); });
    // Text and font go in before the editor is placed, and it is shown only when both are done, so
    // it doesn't appear empty or in the wrong spot.
    reloadText();
    setUpSpelling(m_frameView->spelling());
    adjustToDocumentView();
    m_frameView->show();
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(map)) {
        scroller->ensureWidgetVisible(m_frameView, 0, 0);
        // The editor does not follow scrolling: the edit ends, keeping what was typed.
        PLNotificationCenter::defaultCenter().addObserver(this,
                                                          IXScalingScrollView::ReflectScrolledClipViewNotification,
                                                          scroller, [this](const PLNotification&) { closeEditor(); });
    }
    // The observer, the event filter and the scroll notice set up here are taken back in
    // discardTool; an addition here needs its counterpart there.
    m_node->addObserver(this);
    map->installEventFilter(this);
    m_frameView->textView()->setFocus(Qt::OtherFocusReason);
    return IXTool::activateTool();
}

void IXCommentTitleTool::reloadText()
{
    if (!m_frameView || !m_node || !context()) return;
    const std::shared_ptr<const IXStyleNode> style = context()->styleForReading(m_node.get());
    const IXStyleTextAttributes attributes
        = style ? style->textAttributes(IXStyle::FloatingText) : IXStyleTextAttributes();
    // Without a style or font the default font is used, and a family that isn't available is
    // replaced by one that is.
    PLFont font = attributes.font ? PLFont::fromQFont(*attributes.font) : PLFont();
    font.family = PLFontSubstitutions::availableFamily(font.family);
    const Qt::Alignment alignment
        = attributes.paragraphStyle ? attributes.paragraphStyle->alignment() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    // Pale yellow (255, 255, 153) has lightness (1.0 + 0.6) / 2 = 0.8 and becomes black; pure
    // yellow has 0.5 and stays.
    const QColor color
        = attributes.foregroundColor.isNull() ? QColor(Qt::black) : attributes.foregroundColor.toQColor();
    // Texts too light to read on the editor's white field are typed in black.
    m_frameView->setTextAttributes(font.toQFont(),
                                   color.lightnessF() > 0.75 || color.alphaF() < 0.5 ? Qt::black : color, alignment);
    // Remembered as the text to compare with: commitTool writes a title only when the editor's
    // text differs from it.
    m_loadedText = m_node->title();
    m_frameView->loadText(m_loadedText, m_loadedText == placeholderTitle());
}

QString IXCommentTitleTool::placeholderTitle()
{
    return PLLocalizedStrings::string(QStringLiteral("(new comment)"));
}

void IXCommentTitleTool::showTextOnMap(bool flag)
{
    auto* cell
        = context() && m_node ? dynamic_cast<IXTextCell*>(context()->cells().cellForNode(m_node.get())) : nullptr;
    // Sets the flag only when it changes. It needs m_node to find the cell, so discardTool calls
    // it before letting the node go.
    if (cell && cell->drawsText() != flag) cell->setDrawsText(flag);
}

void IXCommentTitleTool::adjustToDocumentView()
{
    IXMapView* map = mapView();
    IXLayoutContext* context = this->context();
    if (!map || !m_frameView || !m_node) return;
    // The cell is looked up afresh on each call, as a layout may have replaced it; a new cell must
    // also have its text hidden again.
    auto* cell = dynamic_cast<IXTextCell*>(context->cells().cellForNode(m_node.get()));
    if (!cell) return;
    showTextOnMap(false);
    const PLRect shown = context->coordinates().convertRectFromCell(cell->bounds(), cell);
    IXBranchTitleView::Placement placement;
    // Whole pixels, so that the editor does not shift by a fraction as it is placed again.
    placement.titleRect = QRectF(map->rectToQt(shown).toAlignedRect());
    // The width of a transformed unit square is the scale, so a map shown at 150% gives 1.5. The
    // wrap width below stays unscaled.
    placement.zoom = context->coordinates().transCanvasToView().transformSize(PLSize(1, 1)).width;
    placement.wrapWidth = cell->cellBoxSize().width;
    const IXBranchTitleView::Placement& current = m_frameView->placement();
    // Skips the placement when nothing moved, as after a layout that touched other parts of the
    // map.
    if (current.titleRect == placement.titleRect && current.zoom == placement.zoom
        && current.wrapWidth == placement.wrapWidth)
        return;
    m_frameView->setPlacement(placement);
}

bool IXCommentTitleTool::commitTool()
{
    if (m_node && m_frameView && m_frameView->text() != m_loadedText) {
        // A local reference keeps the comment alive through setTitle, because the notice resets
        // m_node. m_loadedText is updated first, so a commit entered again meanwhile finds no
        // difference and doesn't set the title twice.
        const std::shared_ptr<IXCommentNode> comment = m_node;
        const QString text = m_frameView->text();
        m_loadedText = text;
        // The title's notice ends this tool before setTitle returns.
        comment->setTitle(text);
    }
    return IXTool::commitTool();
}

void IXCommentTitleTool::closeEditor()
{
    if (!m_frameView) return;
    // The commit may already have ended the tool through the title notice; discardTool then runs
    // again and finds neither node nor editor.
    if (isEditing()) commitEditing();
    discardTool();
}

// Drops whatever is in the editor without writing it; callers that want to keep the text commit
// first. Spelling is closed while the editor still exists.
void IXCommentTitleTool::discardTool()
{
    closeSpelling();
    IXMapView* map = mapView();
    if (m_node) m_node->removeObserver(this);
    PLNotificationCenter::defaultCenter().removeObserver(this);
    if (map) map->removeEventFilter(this);
    if (IXCommentTitleView* view = m_frameView) {
        showTextOnMap(true);
        // Cleared and disconnected before the focus moves or the editor hides, since losing the
        // focus would otherwise call closeEditor in the middle of this.
        m_frameView = nullptr;
        view->disconnect(this);
        // The map takes the focus only if the editor had it, so a click into a panel keeps its
        // focus there.
        if (map && takesKeys(view->textView())) map->setFocus(Qt::OtherFocusReason);
        view->hide();
        if (view->parentWidget()) view->parentWidget()->update(view->geometry());
        // Deleted later because this may run inside one of the editor's own signals or events.
        view->deleteLater();
    }
    m_node.reset();
    IXTool::discardTool();
}

void IXCommentTitleTool::startWithEvent(const IXToolEvent& event)
{
    const QKeyEvent* key = event.keyEvent();
    QTextEdit* text = textView();
    if (!key || !text) return;
    text->setFocus(Qt::OtherFocusReason);
    // Keys without text, such as arrows, also only open the editor. For the rest, typing "s" on
    // "Note" gives "Notes", and on the selected placeholder gives just "s".
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_F2 || key->text().isEmpty()) return;
    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(text, &typed);
}

// Sees events before the widgets do: true keeps an event from going further, false lets it take
// its normal course. Keys count only while the editor's text view would receive them.
bool IXCommentTitleTool::onSendEvent(QWindow* window, QEvent* event)
{
    if (!m_frameView) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!takesKeys(m_frameView->textView(), window)) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            discardEditing();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::AltModifier) {
                m_frameView->textView()->textCursor().insertText(QStringLiteral("\n"));
                return true;
            }
            closeEditor();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab ends the edit as it ends a text field's.
            closeEditor();
            return true;
        default:
            return false;
        }
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press in a popup, such as the editor's context menu, must not end the edit.
        if (!window || window->type() == Qt::Popup) return false;
        const QWidget* hit = IXWidgetHits::widgetAt(window, static_cast<QMouseEvent*>(event)->position());
        if (IXWidgetHits::isWithin(hit, m_frameView)) {
            m_frameView->update();
            return false;
        }
        // A click on the map elsewhere ends the edit, keeping the text; one outside the map
        // (a panel, the menu bar) leaves it open.
        if (IXWidgetHits::isWithin(hit, mapView())) closeEditor();
        return false;
    }
    default:
        return false;
    }
}

bool IXCommentTitleTool::respondsToSelector(std::string_view selector) const
{
    // Lists the notices this class handles beyond the base tool's; another notified method added
    // here needs its selector in the list.
    return IXTool::respondsToSelector(selector)
        || isAnyOf(selector, {IXLayoutContextDidLayout, IXNodeDetach, IXCommentNodeDidChangeProperty});
}

void IXCommentTitleTool::notifiedOfNodeDetach(IXNode* node)
{
    // Discards without a commit: the comment is leaving the document, so its title is not to be
    // changed any more.
    if (m_node && node == m_node.get()) discardTool();
}

void IXCommentTitleTool::notifiedOfCommentNode(IXCommentNode* comment, const QString& property)
{
    // The title changed, by this tool's commit or from elsewhere.
    if (m_node && comment == m_node.get() && property == IXProperties::Title) discardTool();
}

void IXCommentTitleTool::notifiedOfLayoutContextDidLayout(IXLayoutContext*)
{
    // The model's text comes back only while nothing was typed: a layout never drops typing.
    if (m_frameView && !m_frameView->isModified()) reloadText();
    adjustToDocumentView();
}

void IXCommentTitleTool::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    if (isEditing()) commitEditing();
    IXTool::notifiedOfLayoutContextWillInvalidate(context);
}
