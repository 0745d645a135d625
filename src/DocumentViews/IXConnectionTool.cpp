/*
 * Draws a connection between two branches with the mouse: a first left press on a branch chooses
 * the start, a second one the target, and the commit creates the connection. Start and target may
 * lie in different maps, so the tool keeps the start's context beside its current one and watches
 * it separately. onSendEvent follows the pointer, switches context and sets the highlights and
 * cursor. commitTool makes a plain connection within one document or one with a file link to
 * another. discardTool clears the start, target, highlights and cursor, and each way of ending
 * goes through it.
 */
#include "DocumentViews/IXConnectionTool.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXOpenDocument.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentModel/IXWindowControlling.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXToolEvent.h"
#include "DocumentViews/IXToolManager.h"
#include "DocumentViews/IXWidgetHits.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace {

// The map view a widget belongs to, or null.
IXMapView* mapViewOf(QWidget* widget)
{
    // The hit widget may be a child lying on the map, so the search climbs the parents.
    for (QWidget* up = widget; up; up = up->parentWidget())
        if (auto* view = qobject_cast<IXMapView*>(up)) return view;
    return nullptr;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseMove;
}

// The print layout, where no connection can be drawn.
constexpr int PrintLayoutMode = 9;

// The pointer of a picture on a screen of the pixel ratio, or the fallback when the picture is
// missing. The X server shows a pointer's picture pixel for pixel, with the hot spot in those
// pixels, whatever ratio the picture is marked with: the @2x picture on an ordinary screen showed
// at twice its size with the hot spot in its upper left quarter. So the pointer takes the picture
// drawn for the screen, in plain pixels, with the hot spot (the click) at the centre of its cross.
QCursor cursorNamed(const QString& name, qreal pixelRatio, Qt::CursorShape fallback)
{
    // A ratio of 1.25 takes the single-size picture, 1.5 and above the double one. If that is
    // missing, 3 - scale picks the other: 1 gives 2 and 2 gives 1.
    const int scale = pixelRatio >= 1.5 ? 2 : 1;
    static QHash<QString, QImage> pictures;
    const QString key = name + QLatin1Char('@') + QString::number(scale);
    auto found = pictures.constFind(key);
    if (found == pictures.cend()) {
        QImage picture = PLNamedImages::imageNamedAtScale(name, scale);
        if (picture.isNull()) picture = PLNamedImages::imageNamedAtScale(name, 3 - scale);
        picture.setDevicePixelRatio(1.0);
        // A missing picture is stored as a null image too, so it is looked for only once per name
        // and scale.
        found = pictures.insert(key, picture);
    }
    if (found->isNull()) return QCursor(fallback);
    // The hot spot is half the picture's size: 32 by 32 pixels gives (16, 16).
    return QCursor(QPixmap::fromImage(*found), found->width() / 2, found->height() / 2);
}

// Lets every toolbar item ask its target again (the connection item shows whether the tool runs).
void revalidateToolbars()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QToolBar* toolbar : top->findChildren<QToolBar*>())
            for (QAction* action : toolbar->actions())
                if (auto* item = qobject_cast<UTToolbarItem*>(action)) item->validate();
}

void alert(const char* title, const QString& message)
{
    if (IXApplicationServices* services = IXApplicationServices::shared())
        services->runAlert(PLLocalizedStrings::string(QString::fromLatin1(title)), message,
                           PLLocalizedStrings::string(QStringLiteral("OK")));
}

bool isInDocument(const std::shared_ptr<IXBranchNode>& branch, IXLayoutContext* context)
{
    // The first document test matters: a removed branch without a document would otherwise match a
    // context that has none either.
    return branch && context && branch->documentNode() && branch->documentNode() == context->documentNode();
}

}  // namespace

const QString IXConnectionTool::CursorName = QStringLiteral("canvas_cursor_connection");
const QString IXConnectionTool::StartCursorName = QStringLiteral("canvas_cursor_connection_start");
const QString IXConnectionTool::TargetCursorName = QStringLiteral("canvas_cursor_connection_target");

bool IXConnectionTool::StartContextWatch::respondsToSelector(std::string_view selector) const
{
    // The watch wants this one notice, from the start's context, which can differ from the tool's
    // current one.
    return selector == IXLayoutContextWillInvalidate.selector();
}

void IXConnectionTool::StartContextWatch::notifiedOfLayoutContextWillInvalidate(IXLayoutContext* context)
{
    if (context != m_tool.m_context1) return;
    context->removeObserver(this);
    // The start is cleared by hand before discardTool, which would otherwise use m_context1 to
    // reach a context that is going away.
    m_tool.m_context1 = nullptr;
    m_tool.m_branch1.reset();
    m_tool.discardTool();
}

IXConnectionTool::IXConnectionTool(IXToolManager* manager)
    : IXTool(manager)
{
    // The tool is both the context and the receiver, so the registration ends with the tool.
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::MakeBranchConnection, &IXConnectionTool::makeBranchConnection}});
}

IXConnectionTool::~IXConnectionTool()
{
    PL_ASSERT_PARAM(!m_branch1 && !m_branch2 && !m_context1, "!_branch1 && !_branch2 && !_context1");
    // The watch is a member and dies with the tool, so a context still observed must not keep a
    // pointer to it.
    if (m_context1) m_context1->removeObserver(&m_startWatch);
}

void IXConnectionTool::setContext(IXLayoutContext* context)
{
    if (context == this->context()) return;
    // Without a chosen start, moving to another map ends a running tool; so does a null context or
    // a current one that has lost its document. With a start in map A, going over map B passes
    // this test and reaches replaceContext: the tool runs on in B while m_context1 stays A.
    if ((isActive() && !m_branch1) || !context || (this->context() && !this->context()->documentNode())) {
        IXTool::setContext(context);
        if (isActive()) discardTool();
        return;
    }
    replaceContext(context);
}

bool IXConnectionTool::activateTool()
{
    if (!IXTool::activateTool()) return false;
    setCursor(false);
    // Done after the base activation, because the toolbar item's check mark is read from isActive.
    revalidateToolbars();
    return true;
}

void IXConnectionTool::setCursor(bool overBranch)
{
    // The layout view is not a widget by type, hence the cast; a view that is no widget keeps its
    // cursor.
    auto* view = context() ? dynamic_cast<QWidget*>(context()->view()) : nullptr;
    if (!view) return;
    if (!overBranch)
        view->setCursor(cursorNamed(CursorName, view->devicePixelRatioF(), Qt::OpenHandCursor));
    else
        view->setCursor(cursorNamed(m_branch1 ? TargetCursorName : StartCursorName, view->devicePixelRatioF(),
                                    Qt::PointingHandCursor));
}

void IXConnectionTool::setStart(const std::shared_ptr<IXBranchNode>& branch, IXLayoutContext* context)
{
    // The branch and its context are set and cleared together, and the watch moves only when the
    // context changes, so it isn't added twice to the same one.
    if (m_context1 != context) {
        if (m_context1) m_context1->removeObserver(&m_startWatch);
        m_context1 = context;
        if (m_context1) m_context1->addObserver(&m_startWatch);
    }
    m_branch1 = branch;
}

void IXConnectionTool::forgetRemovedStart()
{
    // The start can be deleted between the two presses. Only the start is dropped then; the tool
    // keeps running and the next press chooses a new one.
    if (!m_branch1 || isInDocument(m_branch1, m_context1)) return;
    if (m_context1) m_context1->setHighlights(IXSelection());
    setStart(nullptr, nullptr);
}

bool IXConnectionTool::commitTool()
{
    forgetRemovedStart();
    IXLayoutContext* targetContext = context();
    // A failed check clears only the target and keeps the tool active, so the user can press
    // another branch.
    if (!m_branch1 || !m_branch2 || !isInDocument(m_branch2, targetContext)) {
        m_branch2.reset();
        return false;
    }
    // Documents are compared, not contexts: two contexts of one document get a plain connection,
    // and both have their highlights cleared below.
    if (m_context1->documentNode() != targetContext->documentNode()) return connectToOtherDocument(targetContext);
    const std::shared_ptr<IXConnectionNode> connection = m_branch1->addConnection();
    connection->setTargetNode(m_branch2);
    connection->setTitle(m_branch2->title());
    m_context1->setHighlights(IXSelection());
    // Selection and highlights are set before discardTool, which clears m_context1.
    m_context1->setSelection(IXSelection::selectionWithNode(connection));
    if (targetContext != m_context1) targetContext->setHighlights(IXSelection());
    discardTool();
    return true;
}

bool IXConnectionTool::connectToOtherDocument(IXLayoutContext* targetContext)
{
    // The connection names the other document's file, which must be one the application
    // writes, and must exist.
    IXOpenDocument* target = targetContext->document();
    const QString path = target ? target->documentFilePath() : QString();
    if (!target || !target->canSaveInFileType()) {
        const QString type = target ? target->documentFileType() : QString();
        // The tool ends before the alert appears, since onSendEvent would otherwise go on taking
        // Escape and mouse events over maps. A target without a document also ends up here, with
        // an empty type name.
        discardTool();
        alert("ConnectionCannotBeCreated_win_doc_Title",
              PLLocalizedStrings::string(QStringLiteral("ConnectionCannotBeCreated_win_doc_Msg"))
                  .replace(QStringLiteral("%@"), type));
        return false;
    }
    // An empty path means the target has no file for the link to name.
    if (path.isEmpty()) {
        discardTool();
        alert("ConnectionCannotBeCreated_unsaved_doc_Title",
              PLLocalizedStrings::string(QStringLiteral("ConnectionCannotBeCreated_unsaved_doc_Msg")));
        return false;
    }
    const std::shared_ptr<IXConnectionNode> connection = m_branch1->addConnection();
    connection->setTargetNode(m_branch2);
    connection->setTitle(m_branch2->title());
    const std::shared_ptr<IXReferenceNode> link = connection->addRelatedLink();
    link->setSubtype(IXReferenceNode::SubtypeFile);
    link->setFilePath(path);
    m_context1->setHighlights(IXSelection());
    m_context1->setSelection(IXSelection::selectionWithNode(connection));
    targetContext->setHighlights(IXSelection());
    discardTool();
    return true;
}

void IXConnectionTool::makeBranchConnection(QObject*)
try {
    // Choosing the command while the tool answers for it switches the tool off. The function's try
    // block keeps exceptions from reaching the caller.
    discardTool();
} catch (...) {
    PLExceptionBoundary::caught();
}

bool IXConnectionTool::validateToolbarItem(UTToolbarItem* item)
{
    if (IXActionItem::actionOf(item) != IXCommands::MakeBranchConnection) return true;
    // Besides answering, this sets the item's check mark to show whether the tool runs. Without a
    // window controller the item stays enabled.
    IXWindowControlling* controller = context() ? context()->controller() : nullptr;
    item->setCheckable(true);
    item->setChecked(isActive());
    return !controller || controller->documentLayout() != PrintLayoutMode;
}

void IXConnectionTool::discardTool()
{
    if (IXLayoutContext* current = context()) current->setHighlights(IXSelection());
    if (m_context1) m_context1->setHighlights(IXSelection());
    // The view is fetched before the base class ends the tool, because the context may no longer
    // be there afterwards. Highlights are cleared while m_context1 is still set.
    IXLayoutView* view = context() ? context()->view() : nullptr;
    setStart(nullptr, nullptr);
    m_branch2.reset();
    if (view) view->setCursor(PLCursor::Arrow);
    IXTool::discardTool();
    // Last, so that the items find the tool inactive and lose their check mark.
    revalidateToolbars();
}

// Escape is the only key taken. Mouse events over a map are all consumed, so the map doesn't
// select or drag meanwhile; elsewhere they pass through and toolbars and panels keep working.
bool IXConnectionTool::onSendEvent(QWindow* window, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        discardTool();
        return true;
    }
    if (!isMouseEvent(event->type())) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QWidget* hit = IXWidgetHits::widgetAt(window, mouse->position());
    IXMapView* view = mapViewOf(hit);
    IXLayoutContext* layout = view ? view->layoutContext() : nullptr;
    if (!layout) return false;
    if (layout != context()) {
        // The event that brings the pointer into another map only switches the context. The map's
        // next event is the first to highlight or choose a branch.
        setContext(layout);
        return true;
    }
    // Must come before the code below uses m_branch1 and m_context1, as it leaves them both valid
    // or both null.
    forgetRemovedStart();

    // Converted from the global position, because the event's own position refers to the window,
    // not to the map view.
    const QPointF inView = view->mapFromGlobal(mouse->globalPosition());
    IXNode* found = layout->mouse().branchNodeAtPoint(view->pointFromQt(inView));
    // A double click arrives as its own event type and doesn't count, so double-clicking a branch
    // sets it as the start without also making it the target.
    const bool press = event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton;
    if (!found || !found->isBranch()) {
        setCursor(false);
        if (m_branch1)
            m_context1->setHighlights(IXSelection::selectionWithNode(m_branch1));
        else
            layout->setHighlights(IXSelection());
        return true;
    }
    const auto branch = std::static_pointer_cast<IXBranchNode>(found->shared_from_this());
    IXSelection::NodeList lit;
    // With start A and the pointer on B both are lit; with the pointer on A itself it is listed
    // once.
    if (m_branch1) lit.append(m_branch1);
    if (branch != m_branch1) lit.append(branch);
    layout->setHighlights(IXSelection::selectionWithArray(lit));
    setCursor(true);
    if (!press) return true;
    if (!m_branch1) {
        setStart(branch, layout);
        return true;
    }
    m_branch2 = branch;
    if (mouse->modifiers() & Qt::AltModifier) {
        // The next connection starts at once, in the map of this one.
        QTimer::singleShot(0, view, [view = QPointer<IXMapView>(view)] {
            if (view && view->layoutContext())
                IXToolManager::sharedManager()->activateToolNamed(IXToolNames::Connection, view->layoutContext(),
                                                                  IXToolEvent());
        });
    }
    commitTool();
    return true;
}
