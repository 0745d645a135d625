#pragma once

#include "DocumentModel/IXSelection.h"

#include <optional>
#include <unordered_map>

class IXBranchNode;
class IXLayoutContext;
class IXNode;

// What a layout context shows of a selection, read from the model. A branch is hidden below a
// collapsed branch (but in the timeline, which shows the sub-branches of collapsed branches)
// and, with a branch filter, outside the filter's sub-tree (the filter branch itself shows).
// A branch's picture, comment or link goes with its branch; a floating with the branch it is
// placed by, or, placed by none, with any filter; a connection with either of its ends.
//
// One object answers for one state of the context and the model (make it, ask, drop it): each
// branch on the way up from an asked node is looked at once, so a selection costs its nodes
// and the branches above them, never the whole map.
class IXShownSelection {
public:
    explicit IXShownSelection(const IXLayoutContext& context);

    bool isShown(IXNode* node);
    // The branch when it is shown, else its nearest shown ancestor; null when none shows.
    IXBranchNode* nearestShown(IXBranchNode* branch);
    // The selection as the context shows it: each hidden branch replaced by its nearest shown
    // ancestor, other hidden nodes left out, each node once, in the order of its first place;
    // the document node alone when nothing is left. Nothing when every node shows.
    std::optional<IXSelection> shownSelection(const IXSelection& selection);

private:
    struct Branch {
        IXBranchNode* nearestShown = nullptr;
        // Whether its sub-branches show (it shows and is not collapsed here).
        bool opens = false;
    };
    const Branch& lookUp(IXBranchNode* branch);

    const IXLayoutContext& m_context;
    const IXNode* m_filter = nullptr;
    bool m_collapseHides = true;
    std::unordered_map<const IXBranchNode*, Branch> m_branches;
};
