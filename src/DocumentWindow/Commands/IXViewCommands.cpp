/*
 * Carries out the window's view, inspector and style commands and decides which of their menu
 * items are enabled. The constructor registers the handlers with one shared validator and sets a
 * gate that also judges commands not registered here, by the current layout. Handlers fetch the
 * context, document and selection from the controller at each call, so little is kept: a snapshot
 * for full screen and a flag for the note editor in print view. These work in pairs,
 * adaptToFullScreenMode before restoreAfterFullScreenMode and willEnterPrintView before
 * didLeavePrintView, and the second of each pair uses up what the first stored.
 */
#include "DocumentWindow/Commands/IXViewCommands.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentViews/IXActionItem.h"
#include "DocumentViews/IXCommandNames.h"
#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXMapView.h"
#include "DocumentViews/IXOutlineMapView.h"
#include "DocumentViews/IXScalingScrollView.h"
#include "DocumentWindow/Commands/IXClipboardCommands.h"
#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Documents/IXDocument.h"
#include "DocumentWindow/Documents/IXDocumentStyles.h"
#include "DocumentWindow/Window/IXDocumentWindow.h"
#include "DocumentWindow/Commands/IXFindAndSpellingCommands.h"
#include "DocumentWindow/Commands/IXNodeCommands.h"
#include "DocumentWindow/Window/IXWindowBrainStorm.h"
#include "DocumentWindow/Window/IXWindowController.h"
#include "DocumentWindow/Window/IXWindowInspectors.h"
#include "DocumentWindow/Window/IXWindowNoteEditor.h"
#include "DocumentWindow/Window/IXWindowToolbar.h"
#include "Inspectors/Panels/IXInspectorManager.h"
#include "MapLayout/IXBranchGroupCell.h"
#include "MapLayout/IXLayoutContext.h"
#include "Platform/Core/PLError.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTBeep.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QToolBar>

#include <array>

// Keys of m_windowState, the snapshot taken on entering full screen: the scale factor as a number,
// the frame as text written by frameText, and the inspectors' visibility as a bool.
const QString IXViewCommands::ScaleStateKey = QStringLiteral("ScaleState");
const QString IXViewCommands::WinFrameStateKey = QStringLiteral("WinFrameState");
const QString IXViewCommands::InspectorStateKey = QStringLiteral("InspectorState");

namespace {

// Values of documentLayout(). The outline and the timeline are also indexes into viewTypes(); the
// print layout lies outside that table.
constexpr int OutlineLayout = 3;
constexpr int TimelineLayout = 4;
constexpr int PrintLayout = 9;
// Valid root shape tags run from 0 to 10.
constexpr int RootShapeCount = 11;

// A sender that is no QAction and an action without a number in its data both give 0, which is
// also a real tag: changeLevel then sets level 0 and switchDocumentStyle takes the first style.
int tagOf(const QObject* sender)
{
    const auto* item = qobject_cast<const QAction*>(sender);
    return item ? item->data().toInt() : 0;
}

// Item pictures of the root shapes, by tag; 0 has none.
const std::array<const char*, RootShapeCount>& rootShapeImages()
{
    // The index is the value switchRootShape writes as the branch frame type, so the order must
    // not change: the item with tag 2 gets the ellipse picture.
    static const std::array<const char*, RootShapeCount> names {nullptr,
                                                                "toolbar_shape_square",
                                                                "toolbar_shape_ellipse",
                                                                "toolbar_shape_round",
                                                                "toolbar_shape_standard",
                                                                "toolbar_shape_bubble",
                                                                "toolbar_shape_squarecut",
                                                                "toolbar_shape_notebook_h",
                                                                "toolbar_shape_notebook_v",
                                                                "toolbar_shape_clipboard",
                                                                "toolbar_shape_handdrawn"};
    return names;
}

// Ordered by layout number, with 3 and 4 matching the constants above. validateMenuItem puts
// "toolbar_" in front, so tag 3 asks for the picture "toolbar_mapview_outline".
const std::array<const char*, 5>& viewTypes()
{
    static const std::array<const char*, 5> names {"mapview_mindmap", "mapview_topdown", "mapview_leftright",
                                                   "mapview_outline", "mapview_timeline"};
    return names;
}

// Gives an item without a picture the named one, when the resources have it.
void setPictureWhenMissing(QAction* item, const QString& name, int side = 0)
{
    // An icon already set stays, so once a picture is found, later validations do not load it
    // again. A side of 0 keeps the image's own size; with 32 an image of 64 x 48 becomes 32 x 24,
    // and a smaller one is enlarged.
    if (!item->icon().isNull() || name.isEmpty()) return;
    QImage image = PLNamedImages::imageNamed(name);
    if (image.isNull()) return;
    if (side > 0) image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    item->setIcon(QIcon(QPixmap::fromImage(image)));
}

// Writes x, y, width and height as "{{10, 20}, {800, 600}}", the form frameFromText reads back.
QString frameText(const QRect& frame)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Inverse of frameText. Braces are dropped wherever they stand, so "{{10, 20}, {800, 600}}"
// becomes "10, 20, 800, 600", and trimming takes the blank after each comma. Another count of
// parts, a part that is not a whole number, or a width or height of 0 or less gives nothing. A
// negative x or y is valid, as on a screen to the left of or above the main one.
std::optional<QRect> frameFromText(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    const QStringList parts = digits.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    std::array<int, 4> values {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[size_t(i)] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace

IXViewCommands::IXViewCommands(IXWindowController& controller)
    : m_controller(controller)
{
    // The validator and the gate capture this object's address, so neither may be called once it
    // is gone. The validator serves the commands of this table, while the gate is set for the
    // controller.
    IXCommandRegistry::addAll(&controller, this,
                              {{IXCommands::ToggleFilter, &IXViewCommands::toggleFilter},
                               {IXCommands::ChangeLevel, &IXViewCommands::changeLevel},
                               {IXCommands::FitToScreen, &IXViewCommands::fitToScreen},
                               {IXCommands::ToggleBrainStorm, &IXViewCommands::toggleBrainStorm},
                               {IXCommands::ToggleInspector, &IXViewCommands::toggleInspector},
                               {IXCommands::ToggleInspectorPanels, &IXViewCommands::toggleInspectorPanels},
                               {IXCommands::ResetInspectors, &IXViewCommands::resetInspectors},
                               {IXCommands::SwitchRootShape, &IXViewCommands::switchRootShape},
                               {IXCommands::SwitchDocumentStyle, &IXViewCommands::switchDocumentStyle},
                               {IXCommands::ClearStyles, &IXViewCommands::clearStyles},
                               {IXCommands::ClearAllStyles, &IXViewCommands::clearAllStyles},
                               {IXCommands::SaveAsTemplate, &IXViewCommands::saveAsTemplate}},
                              [this](QAction* item) { return validateMenuItem(item); });
    IXCommandRegistry::setGate(&controller, [this](QAction* item) { return gate(item); });
}

// --- Filter, level, fit ---

void IXViewCommands::toggleFilter(QObject*)
{
    IXLayoutContext* context = m_controller.layoutContext();
    if (!context) return;
    // A filter already set means the command clears it: the new filter stays null and the
    // selection does not matter. This pointer keeps the former branch alive for the scrolling
    // below, after the context has let go of it.
    const std::shared_ptr<IXBranchNode> former = context->branchFilter();
    std::shared_ptr<IXBranchNode> filter;
    if (!former) {
        filter = m_controller.selectedBranch();
        if (!filter) {
            UTBeep::beep();
            return;
        }
    }
    context->setBranchFilter(filter);
    // In the timeline layout the outline's and the timeline's contexts carry the same filter. The
    // active context was set above and is skipped, and a missing view or context is passed over.
    if (m_controller.documentLayout() == TimelineLayout) {
        IXMapView* timeline = m_controller.mapViewForLayout(TimelineLayout);
        for (IXLayoutContext* other :
             {m_controller.outlineMapView()->layoutContext(), timeline ? timeline->layoutContext() : nullptr})
            if (other && other != context) other->setBranchFilter(filter);
    }
    QWidget* view = m_controller.documentView();
    if (filter) {
        if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(view)) scroller->scaleToFit(nullptr);
        return;
    }
    // Back from a branch deep in the map: its parent's group comes into view.
    auto* mapView = qobject_cast<IXMapView*>(view);
    // A branch at level 0, a parent without a group cell or a view that is no map view leaves the
    // scroll position alone. The group's bounds are in its own coordinates, so they are converted
    // before the view can scroll to them.
    IXBranchNode* parent = former->level() > 0 ? former->parentBranch() : nullptr;
    IXBranchGroupCell* group = parent ? context->cells().branchGroupCellForNode(parent) : nullptr;
    if (!mapView || !group) return;
    mapView->scrollRectToVisible(context->coordinates().convertRectFromCell(group->bounds(), group));
}

void IXViewCommands::changeLevel(QObject* sender)
{
    if (IXLayoutContext* context = m_controller.layoutContext()) context->setDetailLevel(tagOf(sender));
}

void IXViewCommands::fitToScreen(QObject* sender)
{
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(m_controller.documentView()))
        scroller->fitToScreen(sender);
}

void IXViewCommands::toggleBrainStorm(QObject*)
{
    m_controller.brainStorm().toggle();
}

// --- Inspectors ---

void IXViewCommands::toggleInspector(QObject*)
{
    m_controller.inspectors()->toggleInspectorPanels();
}

void IXViewCommands::toggleInspectorPanels(QObject*)
{
    // Does nothing in the all-in-one layout, where toggleInspector is the command for the side
    // pane; validateMenuItem disables this one there to match.
    if (!IXWindowInspectors::isAllInOneLayout()) m_controller.inspectors()->toggleInspectorPanels();
}

void IXViewCommands::resetInspectors(QObject*)
{
    m_controller.inspectors()->resetInspectors();
}

// Asks the shared manager, or in the all-in-one layout the side pane. The pane is judged relative
// to the window, so it counts as visible even while the window itself is hidden. No inspector
// classes or no pane means false.
bool IXViewCommands::inspectorsVisible() const
{
    if (!IXWindowInspectors::isAllInOneLayout())
        return IXInspectorManager::hasInspectorClasses() && IXInspectorManager::shared().areInspectorsVisible();
    const QDockWidget* pane = m_controller.inspectors()->sidePane();
    return pane && pane->isVisibleTo(m_controller.documentWindow());
}

// Makes the same split as inspectorsVisible, so a value read there can be given back here, as the
// full screen pair does. Without inspector classes or a side pane nothing happens.
void IXViewCommands::setInspectorsVisible(bool visible)
{
    if (!IXWindowInspectors::isAllInOneLayout()) {
        if (!IXInspectorManager::hasInspectorClasses()) return;
        if (visible)
            IXInspectorManager::shared().show();
        else
            IXInspectorManager::shared().hide();
        return;
    }
    if (QDockWidget* pane = m_controller.inspectors()->sidePane()) pane->setVisible(visible);
}

// --- Full screen ---

void IXViewCommands::adaptToFullScreenMode()
{
    IXDocumentWindow* window = m_controller.documentWindow();
    if (!window) return;
    m_windowState.clear();
    // The scale and the inspectors' visibility are read before anything changes: scaleToFit below
    // replaces the scale, and hiding the inspectors would make inspectorsVisible answer false.
    // Without a scaling scroll view the scale key is left out.
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(m_controller.documentView()))
        m_windowState.insert(ScaleStateKey, scroller->scaleFactor());
    // For a maximised window normalGeometry is the frame it would return to, not the one filling
    // the screen; the current geometry serves when there is none.
    m_windowState.insert(WinFrameStateKey,
                         frameText(window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry()));
    m_windowState.insert(InspectorStateKey, inspectorsVisible());
    // The full screen flag is taken out so that restoring this state cannot lead back into full
    // screen; a maximised flag stays.
    m_stateBeforeFullScreen = window->windowState() & ~Qt::WindowFullScreen;
    setInspectorsVisible(false);
    // The window's own toolbar keeps the user's choice itself; other toolbars shown now come
    // back with the window.
    m_controller.toolbar().hideForFullScreen();
    m_toolBarsHiddenForFullScreen.clear();
    for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Bars the user had already hidden are not listed, so they stay hidden on the way back.
        if (!bar->isVisibleTo(window)) continue;
        m_toolBarsHiddenForFullScreen.append(bar);
        bar->hide();
    }
    // The map is fitted after this call, since the fit depends on the size of the view.
    window->showFullScreen();
    if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(m_controller.documentView()))
        scroller->scaleToFit(nullptr);
    // The editor is only ever toggled, so without the visibility test a closed editor would open
    // here.
    if (m_controller.noteEditor().isEditorVisible()) m_controller.noteEditor().toggleTextEditor();
}

void IXViewCommands::restoreAfterFullScreenMode()
{
    IXDocumentWindow* window = m_controller.documentWindow();
    // The frame key is stored on each entry that has a window, so an empty snapshot means there is
    // nothing to restore. It is cleared at the end, which makes a second call do nothing.
    if (!window || m_windowState.isEmpty()) return;
    if (m_windowState.contains(InspectorStateKey))
        setInspectorsVisible(m_windowState.value(InspectorStateKey).toBool());
    window->setWindowState(m_stateBeforeFullScreen);
    // The window leaves full screen before its frame is set. A window that was maximised gets no
    // frame, as that would work against the state just restored.
    if (m_windowState.contains(WinFrameStateKey) && !(m_stateBeforeFullScreen & Qt::WindowMaximized))
        if (const std::optional<QRect> frame = frameFromText(m_windowState.value(WinFrameStateKey).toString()))
            window->setGeometry(*frame);
    window->show();
    // Set after the frame, so that the user's scale replaces the one fitted to the full screen.
    if (m_windowState.contains(ScaleStateKey))
        if (IXScalingScrollView* scroller = IXScalingScrollView::scalingScrollView(m_controller.documentView()))
            scroller->setScaleFactor(m_windowState.value(ScaleStateKey).toDouble());
    // The pointers turn null when a toolbar is deleted during full screen, hence the test.
    for (const QPointer<QToolBar>& bar : m_toolBarsHiddenForFullScreen)
        if (bar) bar->show();
    m_toolBarsHiddenForFullScreen.clear();
    m_controller.toolbar().restoreAfterFullScreen();
    m_windowState.clear();
}

// --- Print view ---

void IXViewCommands::willEnterPrintView()
{
    IXWindowNoteEditor& notes = m_controller.noteEditor();
    // Remembers whether the editor was open, both to close it only then and to let
    // didLeavePrintView reopen it.
    m_textNoteVisible = notes.isEditorVisible();
    if (m_textNoteVisible) notes.toggleTextEditor();
}

void IXViewCommands::didLeavePrintView()
{
    IXWindowNoteEditor& notes = m_controller.noteEditor();
    // Reopens only an editor that willEnterPrintView closed, and not one that is open again
    // already, which the toggle would close. With the flag reset, a second call does nothing.
    if (m_textNoteVisible && !notes.isEditorVisible()) notes.toggleTextEditor();
    m_textNoteVisible = false;
}

// --- Styles ---

void IXViewCommands::switchRootShape(QObject* sender)
{
    // Sets the shape on each root branch that has a style in the context, whatever is selected.
    // Tag 0 is accepted as a shape, though it has no picture.
    const int tag = tagOf(sender);
    IXLayoutContext* context = m_controller.layoutContext();
    const std::shared_ptr<IXDocumentNode> document = m_controller.documentNode();
    if (tag < 0 || !context || !document) return;
    for (const std::shared_ptr<IXNode>& root : document->rootBranches())
        if (const std::shared_ptr<IXStyleNode> style = context->styleForNode(root.get()))
            style->setValue(IXStyle::BranchFrameType, tag);
}

void IXViewCommands::switchDocumentStyle(QObject* sender)
{
    // The tag is an index into stylesList, so the menu's tags must follow that list's order. A
    // file that cannot be opened ends the command silently, while an archive that cannot be
    // applied is reported in a dialog.
    const int tag = tagOf(sender);
    const QList<IXDocumentStyles::Entry>& list = IXDocumentStyles::stylesList();
    const std::shared_ptr<IXDocumentNode> document = m_controller.documentNode();
    if (tag < 0 || tag >= list.size() || !document) return;
    QFile file(IXDocumentStyles::pathForEntry(list.at(tag)));
    if (!file.open(QIODevice::ReadOnly)) return;
    PLError error;
    if (!IXDocumentStyles::applyArchive(*document, file.readAll(), &error))
        IXDialogs::shared().presentError(error, m_controller.documentWindow());
}

void IXViewCommands::clearStyles(QObject*)
{
    const std::shared_ptr<IXDocumentNode> document = m_controller.documentNode();
    if (!document) return;
    for (const std::shared_ptr<IXNode>& node : m_controller.selection().nodes())
        document->clearStyleAttributesForNode(node.get());
}

void IXViewCommands::clearAllStyles(QObject* sender)
{
    const std::shared_ptr<IXDocumentNode> document = m_controller.documentNode();
    if (!document) return;
    // The document node's own attributes go first, then those of the selected nodes; with nothing
    // selected, only this first step has an effect.
    document->clearStyleAttributesForNode(document.get());
    clearStyles(sender);
}

void IXViewCommands::saveAsTemplate(QObject*)
{
    m_controller.shellDocument().saveDocumentAsTemplate();
}

// --- Validation ---

std::optional<bool> IXViewCommands::gate(QAction* item) const
{
    // The answer is false to refuse an item or empty to leave it undecided, never true. Commands
    // of other classes pass through here as well, such as those for comments and pictures.
    const QByteArray action = IXActionItem::actionOf(item);
    const int mode = m_controller.documentLayout();
    const bool print = mode == PrintLayout;
    const bool outline = mode == OutlineLayout;
    const auto is = [&action](std::initializer_list<IXCommand> commands) {
        return std::any_of(commands.begin(), commands.end(), [&action](const IXCommand& c) { return action == c; });
    };

    // Refused for layouts 9 and 3; in the timeline, 4, neither is stopped here.
    if (is({IXCommands::FitToScreen, IXCommands::AddFloatingComment}) && (print || outline)) return false;
    if (is({IXCommands::MakeBranchConnection}) && outline) return false;
    // Tag 0 floats the picture on the map, which is refused in the outline; tag 1 puts it on the
    // selected branch and stays possible.
    if (action == IXCommands::AddPicture && tagOf(item) == 0 && outline) return false;
    // What edits the map's branches, or acts on a selection the print layout does not have.
    if (print
        && is({IXCommands::AddPrebranch, IXCommands::RemovePicture, IXCommands::DetachPicture,
               IXCommands::RemoveBranchSection, IXCommands::RemoveIcon, IXCommands::RemoveComment,
               IXCommands::DetachBranch, IXCommands::DetachFloatingNode, IXCommands::RemoveFloating,
               IXCommands::ToggleFilter, IXCommands::ToggleCollapser, IXCommands::PasteStyles,
               IXCommands::DetachBranchAsDocument, IXCommands::ToggleTextEditor, IXCommands::ClearStyles,
               IXCommands::SwitchRootShape, IXCommands::ToggleBrainStorm, IXCommands::BrainStorm})) {
        // The refused item still gets its check mark here, as validateMenuItem has no case for
        // this command.
        if (action == IXCommands::ToggleTextEditor) {
            item->setCheckable(true);
            item->setChecked(m_controller.noteEditor().isEditorVisible());
        }
        return false;
    }
    return std::nullopt;
}

// Besides answering, this refreshes the item's text, check mark or picture, so it has to run
// before the item is shown. It also covers commands the constructor does not register, such as
// SwitchToView and TogglePrintView.
bool IXViewCommands::validateMenuItem(QAction* item)
{
    const QByteArray action = IXActionItem::actionOf(item);
    const int mode = m_controller.documentLayout();
    const bool print = mode == PrintLayout;
    const int tag = tagOf(item);
    const bool allInOne = IXWindowInspectors::isAllInOneLayout();
    IXLayoutContext* context = m_controller.layoutContext();
    const std::shared_ptr<IXBranchNode> branch = m_controller.selectedBranch();
    const auto is = [&action](std::initializer_list<IXCommand> commands) {
        return std::any_of(commands.begin(), commands.end(), [&action](const IXCommand& c) { return action == c; });
    };

    if (action == IXCommands::FitToScreen) return IXScalingScrollView::scalingScrollView(m_controller.documentView());
    if (action == IXCommands::ResetInspectors) return !allInOne && IXInspectorManager::hasInspectorClasses();
    if (is({IXCommands::ToggleInspectorPanels, IXCommands::ToggleInspector})) {
        // Outside the all-in-one layout the manager validates the item itself. In it, both items
        // get the text for the side pane, but only ToggleInspector can be enabled.
        if (!allInOne)
            return IXInspectorManager::hasInspectorClasses() && IXInspectorManager::shared().validateMenuItem(item);
        item->setText(PLLocalizedStrings::string(inspectorsVisible() ? QStringLiteral("Hide inspectors")
                                                                     : QStringLiteral("Show inspectors")));
        // The side pane is there only once an inspector is.
        return action == IXCommands::ToggleInspector && m_controller.inspectors()->sidePane();
    }
    if (is({IXCommands::ToggleBrainStorm, IXCommands::BrainStorm})) {
        item->setCheckable(true);
        item->setChecked(m_controller.brainStorm().isRunning());
        // Layouts 0 to 4 allow it; the print layout, 9, does not.
        return mode >= 0 && mode <= TimelineLayout;
    }
    if (action == IXCommands::TogglePrintView) {
        item->setText(
            PLLocalizedStrings::string(print ? QStringLiteral("Hide Print View") : QStringLiteral("Show Print View")));
        return bool(m_controller.documentNode());
    }
    if (action == IXCommands::SwitchToView) {
        item->setCheckable(true);
        item->setChecked(tag == mode);
        // Tags 0 to 4 have an entry in the table. In the print layout, 9, none of those items is
        // checked.
        if (tag < 0 || tag >= int(viewTypes().size())) return false;
        setPictureWhenMissing(item, QStringLiteral("toolbar_") + QString::fromLatin1(viewTypes()[size_t(tag)]), 32);
        return true;
    }
    if (action == IXCommands::SwitchRootShape) {
        if (tag < 0 || tag >= RootShapeCount) return false;
        if (const char* image = rootShapeImages()[size_t(tag)]) setPictureWhenMissing(item, QString::fromLatin1(image));
        // The shape goes to the roots' styles, so the command needs a context and at least one
        // root.
        return context && !m_controller.documentNode()->rootBranches().isEmpty();
    }
    if (action == IXCommands::SwitchDocumentStyle) {
        const QList<IXDocumentStyles::Entry>& list = IXDocumentStyles::stylesList();
        // The range test comes first, as the tag is used as an index; an entry without a path
        // disables its item.
        return tag >= 0 && tag < list.size() && !IXDocumentStyles::pathForEntry(list.at(tag)).isEmpty();
    }
    if (action == IXCommands::ToggleFilter) {
        const bool filtered = context && context->branchFilter();
        item->setCheckable(true);
        item->setChecked(filtered);
        // With a filter set the command only clears it, so no selection is needed; otherwise it
        // needs a selected branch, without which toggleFilter just beeps.
        return filtered || branch;
    }
    if (action == IXCommands::ChangeLevel) return context != nullptr;
    if (action == IXCommands::ClearStyles) {
        const IXSelection selection = m_controller.selection();
        // A selection of the document itself does not count here; ClearAllStyles is the command
        // that clears the document node.
        return !selection.isEmpty() && !selection.isDocument();
    }
    if (action == IXCommands::ClearAllStyles || action == IXCommands::SaveAsTemplate)
        return bool(m_controller.documentNode());
    // Each command the constructor registers has a case above, so only other commands get this
    // far.
    return true;
}
