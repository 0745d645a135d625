/*
 * Gathers in one walk over a selection what several reads would otherwise each collect. A Scope
 * makes a survey current, of() hands it out for the identical selection and walks it on the first
 * request, and the Scope's end puts back the survey it found. Scopes must therefore end in reverse
 * order.
 */
#include "Inspectors/Inspectors/IXSelectionSurvey.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleSheetNode.h"

IXSelectionSurvey::Scope::Scope(const IXSelection& selection, std::shared_ptr<IXStyleSheetNode> sheet)
    : m_outer(s_current)
{
    // A nested scope for the same selection and sheet keeps the outer survey current, so its walk
    // is not repeated.
    if (m_outer && m_outer->m_selection.isIdenticalTo(selection) && m_outer->m_sheet == sheet) return;
    m_survey.reset(new IXSelectionSurvey(selection, std::move(sheet)));
    s_current = m_survey.get();
}

IXSelectionSurvey::Scope::~Scope()
{
    // Runs before m_survey is destroyed, so s_current is not left pointing at a deleted survey.
    s_current = m_outer;
}

IXSelectionSurvey::IXSelectionSurvey(IXSelection selection, std::shared_ptr<IXStyleSheetNode> sheet)
    : m_selection(std::move(selection))
    , m_sheet(std::move(sheet))
    , m_branches(std::make_shared<const std::vector<IXBranchNode*>>())
{
}

const IXSelectionSurvey* IXSelectionSurvey::of(const IXSelection& selection)
{
    IXSelectionSurvey* survey = s_current;
    if (!survey || !survey->m_selection.isIdenticalTo(selection)) return nullptr;
    if (!survey->m_walked) survey->walk();
    return survey;
}

void IXSelectionSurvey::walk()
{
    // Set before the loop, so that a call of of() during the walk cannot start another.
    m_walked = true;
    IXSelection::NodeList floating;
    IXStyleSheetNode* sheet = m_sheet.get();
    auto branches = std::make_shared<std::vector<IXBranchNode*>>();
    branches->reserve(std::size_t(m_selection.count()));
    for (const auto& node : m_selection.nodes()) {
        if (!node->isBranch()) {
            if (node->isPicture() && node->isFloating()) floating.append(node);
            if (node->isComment() && node->isFloating()) m_floatingComments.append(node);
            if (node->isConnection()) m_branchConnections.append(node);
            continue;
        }
        auto& branch = static_cast<IXBranchNode&>(*node);
        if (branches->empty())
            m_firstIncludeInExport = branch.includeInExport();
        else if (branch.includeInExport() != m_firstIncludeInExport)
            m_includeInExportDiffers = true;
        branches->push_back(&branch);
        if (branch.level() == 0) ++m_rootBranchCount;
        m_dates.add(branch);
        if (sheet) m_styles.add(sheet->styleForReading(&branch));
        if (!branch.icons().isEmpty()) m_branchesWithIcons.push_back(&branch);
        if (branch.referencesCount() > 0) m_branchesWithReferences.push_back(&branch);
        if (const auto& picture = branch.picture()) m_pictures.append(picture);
    }
    // Floating pictures were held back to follow those of branches: a floating F selected before a
    // branch with picture P gives P, F.
    m_pictures.append(floating);
    m_branches = std::move(branches);
}
