#pragma once

#include "DocumentModel/IXSelection.h"
#include "Inspectors/Inspectors/IXDateFields.h"
#include "Inspectors/Inspectors/IXLayoutStyles.h"

#include <memory>
#include <vector>

class IXBranchNode;
class IXStyleSheetNode;

// What several inspectors read of every node of a selection, gathered in one walk while the
// inspectors take a new selection (the inspector manager opens a scope around it) instead of a
// walk each: a walk of a large selection (select all) is mostly cache misses. The model does
// not change while the inspectors take the selection, so a survey holds only within its scope;
// outside one, or for another selection, of() answers null and each inspector walks alone.
class IXSelectionSurvey {
public:
    // The scope of a survey of the selection, made at the first question; a scope within one
    // for the same selection keeps the outer survey. Main thread only.
    class Scope {
    public:
        // With a style sheet, the walk also reads each branch's style in it (the layout the
        // window shows).
        explicit Scope(const IXSelection& selection, std::shared_ptr<IXStyleSheetNode> sheet = nullptr);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<IXSelectionSurvey> m_survey;
        IXSelectionSurvey* m_outer = nullptr;
    };

    // The survey of the selection while a scope for it is open (walked at the first question),
    // else null.
    static const IXSelectionSurvey* of(const IXSelection& selection);

    qsizetype branchCount() const { return qsizetype(m_branches->size()); }
    // The selected branches at the top of the map (level 0).
    qsizetype rootBranchCount() const { return m_rootBranchCount; }
    // The selected branches that carry icons, in order.
    const std::vector<IXBranchNode*>& branchesWithIcons() const { return m_branchesWithIcons; }
    // The selected branches that carry references (notes, connections, attachments), in order.
    const std::vector<IXBranchNode*>& branchesWithReferences() const { return m_branchesWithReferences; }
    // The same as the selection's allPictures, allFloatingComments and allBranchConnections.
    const IXSelection::NodeList& pictures() const { return m_pictures; }
    const IXSelection::NodeList& floatingComments() const { return m_floatingComments; }
    const IXSelection::NodeList& branchConnections() const { return m_branchConnections; }
    // The selected branches, in order; shared, so that an inspector keeps the list without a
    // copy of it (a large selection's list is mostly fresh pages).
    const std::vector<IXBranchNode*>& branches() const { return *m_branches; }
    const std::shared_ptr<const std::vector<IXBranchNode*>>& sharedBranches() const { return m_branches; }
    // The branches' export flag: the first branch's, and whether another one differs.
    bool firstIncludeInExport() const { return m_firstIncludeInExport; }
    bool includeInExportDiffers() const { return m_includeInExportDiffers; }
    const IXDateFields::Spread& dates() const { return m_dates; }
    // The branches' reading styles in the sheet, when the scope named that sheet; else null.
    const IXLayoutStyles::Gathered* stylesIn(const IXStyleSheetNode* sheet) const
    {
        return sheet && sheet == m_sheet.get() ? &m_styles : nullptr;
    }

private:
    IXSelectionSurvey(IXSelection selection, std::shared_ptr<IXStyleSheetNode> sheet);
    void walk();

    IXSelection m_selection;
    std::shared_ptr<IXStyleSheetNode> m_sheet;
    bool m_walked = false;
    qsizetype m_rootBranchCount = 0;
    std::vector<IXBranchNode*> m_branchesWithIcons;
    std::vector<IXBranchNode*> m_branchesWithReferences;
    IXSelection::NodeList m_pictures;
    IXSelection::NodeList m_floatingComments;
    IXSelection::NodeList m_branchConnections;
    std::shared_ptr<const std::vector<IXBranchNode*>> m_branches;
    bool m_firstIncludeInExport = false;
    bool m_includeInExportDiffers = false;
    IXDateFields::Spread m_dates;
    IXLayoutStyles::Gathered m_styles;

    static inline IXSelectionSurvey* s_current = nullptr;
};
