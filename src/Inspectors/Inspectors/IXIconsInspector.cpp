/*
 * Builds a grid of icon toggles from the icon library and keeps it in step with the selected
 * branches. A selection change resets the cached counts and registers with the document's
 * broadcaster; notices and clicks then only mark the counts stale, and updateControls counts again
 * when it next needs them. Each cell's state comes from comparing its icon's count with the number
 * of qualifying branches. Cells, states and library names share one index, so reconstruct replaces
 * cells and states together.
 */
#include "Inspectors/Inspectors/IXIconsInspector.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXPropertyNames.h"
#include "Inspectors/Inspectors/IXBindings.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Inspectors/Inspectors/IXSelectionSurvey.h"
#include "Platform/Core/PLExceptionBoundary.h"

#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

IXIconsInspector::IXIconsInspector() = default;

IXIconsInspector::~IXIconsInspector()
{
    // Unregisters first, as the broadcaster holds this object's address. Deleting the inspector
    // view takes the container, the grid and its cells along as children.
    stopObserving();
    delete m_inspectorView.data();
}

QString IXIconsInspector::inspectorTitle() const
{
    return IXInspectorForms::localized("Icons");
}

bool IXIconsInspector::isApplicable() const
{
    if (controller() && controller()->documentLayout() == PrintLayout) return false;
    return m_hasQualifying;
}

int IXIconsInspector::columnsForWidth(int width)
{
    // Each column takes 21 points. A width of 210 gives 208 / 21 = 9 columns; 300 gives 14,
    // rounded down to 12; a width too small for one cell still gives 1, which keeps the divisions
    // in reconstruct valid.
    int columns = std::max(1, (width - 2) / (CellSize + CellSpacing));
    if (columns > 9) columns -= columns % 3;
    return columns;
}

QWidget* IXIconsInspector::inspectorView()
{
    if (!m_inspectorView) {
        m_inspectorView = new IXInspectorView;
        m_inspectorView->resize(210, 100);
        m_containerView = new QWidget(m_inspectorView);
        m_containerView->setObjectName(QStringLiteral("IXIconsContainer"));
        m_containerView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_containerView->resize(210, 100);
        m_containerView->installEventFilter(this);
        // Fills the grid too.
        reconstruct();
    }
    return m_inspectorView;
}

// Exceptions are caught here because they must not travel through Qt's event dispatch; answering
// false lets the event go on to the container.
bool IXIconsInspector::eventFilter(QObject* watched, QEvent* event)
try {
    // The grid follows the pane's width.
    if (watched == m_containerView && event->type() == QEvent::Resize && m_containerView->width() != m_builtWidth)
        reconstruct();
    return IXInspectorController::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void IXIconsInspector::reconstruct()
{
    IXIconsStorage* storage = IXIconsStorage::sharedStorage();
    const QStringList names = storage ? storage->names() : QStringList();
    // Recorded before the container's height is set below: the resize event this causes passes
    // through eventFilter, which sees an unchanged width and does not start another build.
    m_builtWidth = m_containerView->width();
    m_columns = columnsForWidth(m_builtWidth);
    // Rounds up: 20 icons in 9 columns give (20 + 8) / 9 = 3 rows, and no icons give 0.
    m_rows = int((names.size() + m_columns - 1) / m_columns);
    // The cells are children of the matrix and die with it, so the list of pointers to them is
    // emptied at once.
    delete m_iconsMatrix;
    m_cells.clear();
    m_iconsMatrix = new QWidget(m_containerView);
    m_iconsMatrix->setObjectName(QStringLiteral("IXIconsMatrix"));
    const int width = m_columns * CellSize + (m_columns - 1) * CellSpacing;
    const int height = m_rows > 0 ? m_rows * CellSize + (m_rows - 1) * CellSpacing : 0;
    m_iconsMatrix->setFixedSize(width, height);
    for (int index = 0; index < names.size(); ++index) {
        auto* cell = new QToolButton(m_iconsMatrix);
        cell->setAutoRaise(true);
        cell->setAutoFillBackground(true);
        cell->setCheckable(true);
        cell->setEnabled(false);
        cell->setToolTip(names[index]);
        cell->setIconSize(QSize(16, 16));
        cell->setIcon(QIcon(QPixmap::fromImage(storage->iconForName(names[index]))));
        // With 9 columns, index 10 falls in column 1 of row 1, at x = 21 and y = 21.
        cell->setGeometry((index % m_columns) * (CellSize + CellSpacing),
                          (index / m_columns) * (CellSize + CellSpacing), CellSize, CellSize);
        PLExceptionBoundary::connect(cell, &QToolButton::clicked, this, [this, index] { toggleIcon(index); });
        m_cells.append(cell);
    }
    // One state per cell, which updateControls relies on when it writes m_states by cell index.
    m_states.assign(size_t(names.size()), State::Off);
    const bool heightChanges = m_containerView->height() != height + 12;
    // The 12 extra points are 4 above the grid, from the move below, and 8 beneath it. Three rows
    // are 3 * 19 + 2 * 2 = 61 points high, so the container gets 73.
    m_containerView->setFixedHeight(height + 12);
    m_iconsMatrix->move((m_containerView->width() - width) / 2, 4);
    m_iconsMatrix->show();
    m_inspectorView->tile();
    updateControls();
    // Only a new height moves what stands below the pane.
    if (heightChanges) notifyInspectorViewUpdate();
}

namespace {

bool qualifies(const IXNode& node)
{
    return node.isBranch() && node.level() != 0;
}

}  // namespace

std::vector<std::shared_ptr<IXBranchNode>> IXIconsInspector::qualifyingBranches() const
{
    std::vector<std::shared_ptr<IXBranchNode>> branches;
    for (const auto& node : selection().nodes())
        if (qualifies(*node)) branches.push_back(std::static_pointer_cast<IXBranchNode>(node));
    return branches;
}

IXIconsInspector::State IXIconsInspector::stateOfIcon(int index) const
{
    return index >= 0 && size_t(index) < m_states.size() ? m_states[size_t(index)] : State::Off;
}

void IXIconsInspector::adjustCell(QToolButton* cell, State state)
{
    // A click has already flipped the button's own checked mark, so the mark is set from the
    // counted state each time. A mixed cell stays unchecked and differs from an off one by its
    // colour.
    cell->setChecked(state == State::On);
    QPalette palette = cell->palette();
    // The colours start from the application's default palette, not from the cell's, so a cell
    // switched off loses its earlier highlight.
    const QPalette standard;
    // On: the strong selection colour; mixed: the light one; off: none.
    QColor background = standard.color(QPalette::Button);
    if (state == State::On) background = standard.color(QPalette::Highlight);
    if (state == State::Mixed) background = standard.color(QPalette::Highlight).lighter(160);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Window, background);
    cell->setPalette(palette);
    cell->setBackgroundRole(state == State::Off ? QPalette::NoRole : QPalette::Button);
    cell->setAutoRaise(state == State::Off);
}

void IXIconsInspector::recount()
{
    // How many branches carry each icon, counting a name once per branch.
    m_counts.clear();
    m_countedTotal = 0;
    const auto count = [this](const IXBranchNode& branch) {
        const QStringList& icons = branch.icons();
        if (icons.size() == 1) {
            ++m_counts[icons.front()];
        } else if (icons.size() > 1) {
            // Without this, two branches of which one lists an icon twice would give a count of 2
            // out of 2 and show it as on, though the other branch lacks it. Counted once, it is 1
            // of 2 and mixed.
            QStringList distinct = icons;
            distinct.removeDuplicates();
            for (const QString& icon : distinct) ++m_counts[icon];
        }
    };
    if (const IXSelectionSurvey* survey = IXSelectionSurvey::of(selection())) {
        // The survey already holds the totals, so only branches with icons are visited; the others
        // matter just for the total. Five selected branches with two roots among them give 3.
        m_countedTotal = int(survey->branchCount() - survey->rootBranchCount());
        for (const IXBranchNode* branch : survey->branchesWithIcons())
            if (qualifies(*branch)) count(*branch);
    } else {
        for (const auto& node : selection().nodes()) {
            if (!qualifies(*node)) continue;
            ++m_countedTotal;
            count(static_cast<const IXBranchNode&>(*node));
        }
    }
    m_countsStale = false;
}

void IXIconsInspector::updateControls()
{
    if (!m_iconsMatrix) return;
    IXIconsStorage* storage = IXIconsStorage::sharedStorage();
    const QStringList names = storage ? storage->names() : QStringList();
    const bool applicable = isApplicable();
    // While the pane is not applicable the counts stay stale and are made when it is applicable
    // again.
    if (applicable && m_countsStale) recount();
    const int total = applicable ? m_countedTotal : 0;
    for (int index = 0; index < m_cells.size() && index < names.size(); ++index) {
        const int count = total == 0 ? 0 : m_counts.value(names[index]);
        // With a total of 3, a count of 3 is on, 1 or 2 is mixed and 0 is off. A total of 0 is
        // tested first, since 0 of 0 would otherwise pass for on.
        const State state = total == 0 || count == 0 ? State::Off : (count == total ? State::On : State::Mixed);
        m_states[size_t(index)] = state;
        m_cells[index]->setEnabled(total > 0);
        adjustCell(m_cells[index], state);
    }
}

void IXIconsInspector::toggleIcon(int index)
{
    IXIconsStorage* storage = IXIconsStorage::sharedStorage();
    const QStringList names = storage ? storage->names() : QStringList();
    if (index < 0 || index >= names.size() || !isApplicable()) return;
    // A mixed icon becomes on; an icon switched on moves to the end of every list.
    const bool on = stateOfIcon(index) != State::On;
    const QString& name = names[index];
    // Collected before the change, so the loop runs over its own list and holds the branches even
    // if a notice alters the selection meanwhile.
    const std::vector<std::shared_ptr<IXBranchNode>> branches = qualifyingBranches();
    IXBindings([this] { return undoManager(); }).write([&] {
        for (const auto& branch : branches) {
            // Removing first keeps the name from being listed twice and puts it last: switching on
            // b in a, b, c leaves a, c, b.
            branch->removeIcon(name);
            if (on) branch->appendIcon(name);
        }
    });
    // Refreshed at once, without waiting for the branches' notices, so stateOfIcon answers with
    // the new state when this returns.
    m_countsStale = true;
    updateControls();
}

// --- Selection and notices ---

void IXIconsInspector::selectionWillChange()
{
    // All that was derived from the old selection goes here, including the bare pointers in
    // m_selectedRoots, which must not outlive it.
    stopObserving();
    m_hasQualifying = false;
    m_selectedRoots.clear();
    m_selectedRootsFound = false;
    m_counts.clear();
    m_countedTotal = 0;
    m_countsStale = true;
}

void IXIconsInspector::selectionDidChange()
{
    const IXSelection::NodeList& nodes = selection().nodes();
    m_hasQualifying = std::any_of(nodes.begin(), nodes.end(), [](const auto& node) { return qualifies(*node); });
    // A grid already shown is counted now, from the walk the inspectors share.
    if (m_hasQualifying && m_iconsMatrix && IXSelectionSurvey::of(selection())) recount();
    // Without a qualifying branch there is nothing to watch, so no observer is registered.
    if (m_hasQualifying && controller()) {
        if (const std::shared_ptr<IXDocumentNode> node = controller()->documentNode()) {
            if (UTBroadcaster* broadcaster = node->observers()) {
                broadcaster->addObserver(this);
                m_observedDocument = node;
            }
        }
    }
    postUpdateControls();
}

void IXIconsInspector::stopObserving()
{
    if (const std::shared_ptr<IXDocumentNode> node = m_observedDocument.lock())
        if (UTBroadcaster* broadcaster = node->observers()) broadcaster->removeObserver(this);
    // The reset lets this be called again, from selectionWillChange or the destructor, without a
    // second removal.
    m_observedDocument.reset();
}

bool IXIconsInspector::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXNodeDetach, IXBranchNodeDidChangeProperty});
}

bool IXIconsInspector::isQualifyingBranch(const IXNode* node)
{
    if (!m_hasQualifying || !node || !node->isBranch() || !selection().containsNode(node)) return false;
    // The flag is separate from the set because a selection without roots leaves the set empty,
    // which is a finished result too. The answer follows the levels found at this first call, not
    // the node's present level.
    if (!m_selectedRootsFound) {
        // The selected roots are few; a notice comes long before a branch could move (a move
        // detaches it, which ends the inspected selection).
        m_selectedRootsFound = true;
        for (const auto& listed : selection().nodes())
            if (listed->isBranch() && listed->level() == 0) m_selectedRoots.insert(listed.get());
    }
    return !m_selectedRoots.contains(node);
}

void IXIconsInspector::notifiedOfNodeDetach(IXNode* node)
{
    // Losing one qualifying branch drops the whole selection, even if other branches in it remain.
    if (isQualifyingBranch(node)) setSelection(IXSelection());
}

void IXIconsInspector::notifiedOfBranchNode(IXNode* branch, const QString& property)
{
    if (property == IXProperties::Icons && isQualifyingBranch(branch)) {
        // Only marks the counts here, so a change to many branches does not walk the selection at
        // every notice.
        m_countsStale = true;
        postUpdateControls();
    } else if (property == IXProperties::Level && m_hasQualifying && selection().containsNode(branch)) {
        // The grid counts the branches below the roots as they stand at its next refresh.
        m_countsStale = true;
    }
}
