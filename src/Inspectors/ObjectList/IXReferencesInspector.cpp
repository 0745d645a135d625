/*
 * Gives a panel over selected reference nodes its selection handling, its document notices and its
 * stack of sections. A selection change first drops the old nodes, then collects the new ones,
 * hands them with the layout's style sheet to m_styles, and registers with the document for
 * notices. Notices are filtered by those nodes and styles and end in a posted refresh of the
 * controls, preceded by a request to rebuild the view when the set of sections may differ. Edits
 * run the other way, through m_bindings.write.
 */
#include "Inspectors/ObjectList/IXReferencesInspector.h"

#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXPropertyNames.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Inspectors/IXInspectorForms.h"
#include "Inspectors/Inspectors/IXInspectorView.h"
#include "Platform/Core/PLAssert.h"

#include <algorithm>

// The undo manager is asked for through a callback instead of being stored. Style changes are
// routed through m_bindings.write, the same path writeNodes uses for node properties.
IXReferencesInspector::IXReferencesInspector()
    : m_bindings([this] { return undoManager(); })
    , m_styles([this](const std::function<void()>& change) { m_bindings.write(change); })
{
    m_bindings.setStyleSource(&m_styles);
}

// Sections left out of the last view have no parent, so deleting the container alone would leak
// them. The QPointers turn null when a widget has already gone, which makes each delete harmless.
IXReferencesInspector::~IXReferencesInspector()
{
    stopObserving();
    for (const QPointer<QWidget>& section : m_sections) delete section.data();
    delete m_containerView.data();
}

void IXReferencesInspector::addSection(QWidget* section)
{
    section->adjustSize();
    m_sections.emplace_back(section);
}

// Builds the container and its sections on the first call and re-parents the sections on every
// call. Qt keeps children in the order they were added, which is the order shownSections returns.
QWidget* IXReferencesInspector::inspectorView()
{
    if (!m_containerView) {
        m_containerView = new IXInspectorView;
        m_containerView->resize(100, 100);
        makeSections();
    }
    // Only direct children are taken out, so the controls inside a section stay in place. A
    // section without a parent lives on through m_sections, so it must have been passed to
    // addSection.
    for (QWidget* child : m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    for (QWidget* section : sectionsToShow()) {
        section->setParent(m_containerView);
        // Qt hides a widget when its parent changes, so each section has to be shown again.
        section->show();
    }
    m_containerView->tile();
    return m_containerView;
}

IXInspectorView* IXReferencesInspector::containerView() const
{
    return m_containerView;
}

QList<QWidget*> IXReferencesInspector::shownSections() const
{
    if (!m_containerView) return {};
    return m_containerView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// --- Selection and notices ---

void IXReferencesInspector::selectionWillChange()
{
    stopObserving();
    m_nodes.clear();
    m_nodeSet.clear();
    m_styles.clear();
}

// Relies on selectionWillChange having emptied the node lists. The refresh is posted before the
// early returns, so the controls also follow a change to a selection with nothing to show.
void IXReferencesInspector::selectionDidChange()
{
    PL_ASSERT(m_nodes.empty());
    postUpdateControls();
    IXInspectedController* bound = controller();
    if (!bound || (bound->documentLayout() == PrintLayout && !isTakenInPrintView())) return;
    for (const std::shared_ptr<IXNode>& node : nodesOfSelection()) {
        if (auto reference = std::dynamic_pointer_cast<IXReferenceNode>(node)) {
            // The raw pointer must be taken before the move, which leaves reference null.
            m_nodeSet.insert(reference.get());
            m_nodes.push_back(std::move(reference));
        }
    }
    if (m_nodes.empty()) return;
    std::vector<IXNode*> styled(m_nodes.size());
    std::transform(m_nodes.begin(), m_nodes.end(), styled.begin(), [](const auto& node) { return node.get(); });
    const std::shared_ptr<IXLayoutNode> layout = bound->layoutNode();
    m_styles.inspect(layout ? layout->styleSheet() : nullptr, std::move(styled));
    if (const std::shared_ptr<IXDocumentNode> document = bound->documentNode()) {
        if (UTBroadcaster* broadcaster = document->observers()) {
            broadcaster->addObserver(this);
            // Remembered only once the observer is really added, so stopObserving undoes exactly
            // that registration.
            m_observedDocument = document;
        }
    }
}

void IXReferencesInspector::stopObserving()
{
    // The document is held weakly: if it has gone, there is nothing to unregister from. Calling
    // this twice does no harm.
    if (const std::shared_ptr<IXDocumentNode> document = m_observedDocument.lock())
        if (UTBroadcaster* broadcaster = document->observers()) broadcaster->removeObserver(this);
    m_observedDocument.reset();
}

bool IXReferencesInspector::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector,
                   {IXNodeDetach, IXStyleNodeDidChangeProperty, IXPictureNodeDidChangeProperty,
                    IXCommentNodeDidChangeProperty, IXConnectionNodeDidChangeProperty});
}

void IXReferencesInspector::notifiedOfNodeDetach(IXNode* node)
{
    // One detached node is enough to drop the whole selection, even if others remain.
    if (m_nodeSet.contains(node)) setSelection(IXSelection());
}

bool IXReferencesInspector::rebuildsViewForNodeProperty(const QString& property) const
{
    // The connection line section follows whether the objects point at a branch.
    return property == IXProperties::ConnectionTargetRef || property == IXProperties::Connection;
}

void IXReferencesInspector::nodeDidChange(const IXNode* node, const QString& property)
{
    // Notices arrive for nodes of the whole document, so the set lookup drops those of unselected
    // nodes.
    if (!m_nodeSet.contains(node)) return;
    if (rebuildsViewForNodeProperty(property)) notifyInspectorViewUpdate();
    postUpdateControls();
}

void IXReferencesInspector::notifiedOfPictureNode(IXPictureNode* node, const QString& property)
{
    nodeDidChange(node, property);
}

void IXReferencesInspector::notifiedOfCommentNode(IXCommentNode* node, const QString& property)
{
    nodeDidChange(node, property);
}

void IXReferencesInspector::notifiedOfConnectionNode(IXConnectionNode* node, const QString& property)
{
    nodeDidChange(node, property);
}

void IXReferencesInspector::notifiedOfStyleNode(IXStyleNode* style, const QString& property)
{
    if (m_nodes.empty() || !style || !m_styles.concerns(*style)) return;
    // The styles are invalidated before the rebuild and refresh are requested, so that neither
    // works from old values.
    m_styles.invalidate();
    if (rebuildsViewForStyleProperty(property)) notifyInspectorViewUpdate();
    postUpdateControls();
}

void IXReferencesInspector::updateControls()
{
    // The controls are bound in makeSections, so there is nothing to refresh before the view is
    // first asked for.
    if (!m_containerView) return;
    m_bindings.refresh();
    refreshControls();
}

// --- Reads and writes ---

IXMixedValue<QString> IXReferencesInspector::name() const
{
    return readNodes([](IXReferenceNode& node) { return node.title(); });
}

void IXReferencesInspector::setName(const QString& name)
{
    writeNodes([&](IXReferenceNode& node) { node.setTitle(name); });
}

bool IXReferencesInspector::hasConnectionTargets() const
{
    // A common target, or targets that differ: only no target at all leaves the line out.
    const IXMixedValue<const IXNode*> target
        = readNodes([](IXReferenceNode& node) -> const IXNode* { return node.floatingTargetNode().get(); });
    // Nodes that all lack a target share the value null, so hasValue alone would not tell them
    // from nodes sharing a branch.
    return target.isMultipleValues() || (target.hasValue() && target.value());
}

IXMixedValue<bool> IXReferencesInspector::includeInExport() const
{
    // An empty selection skips this test and is answered by readNodes.
    if (!m_nodes.empty() && exportFlagNeedsTarget() && !hasConnectionTargets())
        return IXMixedValue<bool>::notApplicable();
    return readNodes([](IXReferenceNode& node) { return node.includeInExport(); });
}

void IXReferencesInspector::setIncludeInExport(bool include)
{
    writeNodes([&](IXReferenceNode& node) { node.setIncludeInExport(include); });
}
