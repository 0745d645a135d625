#pragma once

#include "Inspectors/Inspectors/IXStyleSource.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IXBranchNode;
class IXNode;
class IXStyleSheetNode;

// The styles of the inspected nodes in the style sheet of the layout the window shows, for
// the inspectors of branches and of floating objects: read as each distinct style once (most
// nodes share a few), written through the sheet, and the filter of their style notices.
// The inspector keeps the nodes alive; writes run through its undo grouping.
class IXLayoutStyles : public IXStyleSource {
public:
    using Writer = std::function<void(const std::function<void()>&)>;
    explicit IXLayoutStyles(Writer writer);

    // The reading styles of nodes, gathered node by node in their order by a caller that walks
    // a large selection anyway (one walk instead of two), for inspect.
    class Gathered {
    public:
        void add(std::shared_ptr<const IXStyleNode> style);

    private:
        friend class IXLayoutStyles;
        std::vector<std::shared_ptr<const IXStyleNode>> m_styles;
        std::size_t m_run = 0;
    };

    using SharedBranches = std::shared_ptr<const std::vector<IXBranchNode*>>;

    void inspect(std::shared_ptr<IXStyleSheetNode> sheet, std::vector<IXNode*> nodes);
    // The same, with the nodes' reading styles in that sheet, gathered just before.
    void inspect(std::shared_ptr<IXStyleSheetNode> sheet, std::vector<IXNode*> nodes, Gathered styles);
    // Branches in a list shared with the caller (kept, not copied), with their reading styles.
    void inspect(std::shared_ptr<IXStyleSheetNode> sheet, SharedBranches branches, Gathered styles);
    void clear();
    // A style changed: the next read asks the sheet again.
    void invalidate() { m_stylesValid = false; }
    IXStyleSheetNode* sheet() const { return m_sheet.get(); }
    // Whether a style notice concerns the nodes: master and shared styles stand for every
    // node that inherits from them, a node's style for that node.
    bool concerns(const IXStyleNode& style);

    const std::vector<std::shared_ptr<const IXStyleNode>>& readableStyles(IXMixedState* marker) const override;
    void writeStyles(const std::function<void(IXStyleNode&)>& setter) override;

private:
    bool hasNodes() const { return !m_nodes.empty() || (m_branches && !m_branches->empty()); }
    template <typename F>
    void forEachNode(F&& f) const
    {
        for (IXNode* node : m_nodes) f(node);
        if (m_branches)
            for (IXBranchNode* branch : *m_branches) f(asNode(branch));
    }
    static IXNode* asNode(IXBranchNode* branch);
    void takeStyles(Gathered styles);

    Writer m_writer;
    std::shared_ptr<IXStyleSheetNode> m_sheet;
    // The inspected nodes: a list of their own, or the shared branch list.
    std::vector<IXNode*> m_nodes;
    SharedBranches m_branches;
    // The ids of the nodes, made when the first style notice asks.
    QSet<QString> m_nodeIds;
    bool m_nodeIdsMade = false;
    mutable std::vector<std::shared_ptr<const IXStyleNode>> m_styles;
    mutable bool m_stylesValid = false;
};
