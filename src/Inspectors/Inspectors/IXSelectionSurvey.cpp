#include "Inspectors/Inspectors/IXSelectionSurvey.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXPictureNode.h"

IXSelectionSurvey::Scope::Scope(const IXSelection& selection)
    : m_outer(s_current)
{
    if (m_outer && m_outer->m_selection.isIdenticalTo(selection)) return;
    m_survey.reset(new IXSelectionSurvey(selection));
    s_current = m_survey.get();
}

IXSelectionSurvey::Scope::~Scope()
{
    s_current = m_outer;
}

IXSelectionSurvey::IXSelectionSurvey(IXSelection selection)
    : m_selection(std::move(selection))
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
    m_walked = true;
    IXSelection::NodeList floating;
    for (const auto& node : m_selection.nodes()) {
        if (!node->isBranch()) {
            if (node->isPicture() && node->isFloating()) floating.append(node);
            if (node->isComment() && node->isFloating()) m_floatingComments.append(node);
            if (node->isConnection()) m_branchConnections.append(node);
            continue;
        }
        auto& branch = static_cast<IXBranchNode&>(*node);
        ++m_branchCount;
        if (branch.level() == 0) ++m_rootBranchCount;
        if (!branch.icons().isEmpty()) m_branchesWithIcons.push_back(&branch);
        if (branch.referencesCount() > 0) m_branchesWithReferences.push_back(&branch);
        if (const auto& picture = branch.picture()) m_pictures.append(picture);
    }
    m_pictures.append(floating);
}
