/*
 * Keeps the list of distinct styles that a set of inspected nodes reads from one style sheet, and
 * writes changes back through that sheet. Each inspect() starts from clear() and then takes either
 * a node list or a shared branch list, with styles gathered beforehand or left to be looked up at
 * the first read. Reads are served from that cache until invalidate(), a write or the next
 * inspect() drops it.
 */
#include "Inspectors/Inspectors/IXLayoutStyles.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXStyleSheetNode.h"

IXLayoutStyles::IXLayoutStyles(Writer writer)
    : m_writer(std::move(writer))
{
}

void IXLayoutStyles::inspect(std::shared_ptr<IXStyleSheetNode> sheet, std::vector<IXNode*> nodes)
{
    clear();
    m_sheet = std::move(sheet);
    m_nodes = std::move(nodes);
}

void IXLayoutStyles::inspect(std::shared_ptr<IXStyleSheetNode> sheet, std::vector<IXNode*> nodes, Gathered styles)
{
    // The styles are taken last, because inspect() clears the cache they go into.
    inspect(std::move(sheet), std::move(nodes));
    takeStyles(std::move(styles));
}

void IXLayoutStyles::inspect(std::shared_ptr<IXStyleSheetNode> sheet, SharedBranches branches, Gathered styles)
{
    clear();
    m_sheet = std::move(sheet);
    m_branches = std::move(branches);
    takeStyles(std::move(styles));
}

void IXLayoutStyles::takeStyles(Gathered styles)
{
    // Without a sheet the gathered styles are dropped, and the next read finds an empty list.
    if (!m_sheet) return;
    m_styles = IXDistinctObjects(std::move(styles.m_styles));
    m_stylesValid = true;
}

IXNode* IXLayoutStyles::asNode(IXBranchNode* branch)
{
    // The conversion to the base class needs the full definition of IXBranchNode, which the header
    // only declares.
    return branch;
}

void IXLayoutStyles::Gathered::add(std::shared_ptr<const IXStyleNode> style)
{
    // Neighbours mostly read one style: a run of it is kept as its first two, which gives the
    // distinct styles and the reads the same answer as the whole run.
    m_run = !m_styles.empty() && style == m_styles.back() ? m_run + 1 : 1;
    // Reading A, A, A, B gives runs of 1, 2, 3, 1, so A, A, B is kept.
    if (m_run <= 2) m_styles.push_back(std::move(style));
}

void IXLayoutStyles::clear()
{
    m_sheet.reset();
    m_nodes.clear();
    m_branches.reset();
    m_nodeIds.clear();
    m_nodeIdsMade = false;
    m_styles.clear();
    m_stylesValid = false;
}

bool IXLayoutStyles::concerns(const IXStyleNode& style)
{
    if (style.refId().isEmpty()) return true;
    if (!m_nodeIdsMade) {
        // A flag of its own is needed because the set may rightly stay empty, when none of the
        // nodes has an id yet.
        m_nodeIdsMade = true;
        m_nodeIds.reserve(qsizetype(m_nodes.size() + (m_branches ? m_branches->size() : 0)));
        forEachNode([this](const IXNode* node) {
            if (!node->existingUniqueId().isEmpty()) m_nodeIds.insert(node->existingUniqueId());
        });
    }
    return m_nodeIds.contains(style.refId());
}

const std::vector<std::shared_ptr<const IXStyleNode>>& IXLayoutStyles::readableStyles(IXMixedState* marker) const
{
    if (!m_stylesValid) {
        m_stylesValid = true;
        m_styles.clear();
        if (m_sheet) {
            Gathered styles;
            forEachNode([&](IXNode* node) { styles.add(m_sheet->styleForReading(node)); });
            m_styles = IXDistinctObjects(std::move(styles.m_styles));
        }
    }
    // The marker tells why a list may be empty: no nodes at all, or nodes without a style to read.
    if (marker) *marker = !hasNodes() ? IXMixedState::NoSelection : IXMixedState::NotApplicable;
    return m_styles;
}

void IXLayoutStyles::writeStyles(const std::function<void(IXStyleNode&)>& setter)
{
    if (!m_sheet) return;
    IXStyleSheetNode* sheet = m_sheet.get();
    m_writer([&] {
        forEachNode([&](IXNode* node) {
            // A node for which the sheet gives no style is skipped.
            if (const std::shared_ptr<IXStyleNode> style = sheet->styleForNode(node)) setter(*style);
        });
    });
    // The nodes may now have styles of their own.
    m_stylesValid = false;
}
