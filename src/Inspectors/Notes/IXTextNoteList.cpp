/*
 * Flattens the text notes of the selected branches into one list and tracks the shown note and its
 * branch by index. update() rebuilds both lists and settles the indices; the step functions move
 * just the note index, so the branch index follows at the next update(). A note index of -1 with a
 * valid branch index means that a new note is being composed for that branch.
 */
#include "Inspectors/Notes/IXTextNoteList.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXSelection.h"

void IXTextNoteList::update(const IXSelection& selection)
{
    // A new note being written stays so while its branch is selected: the composed text must
    // not move to another note.
    const IXBranchNode* newNoteBranch = m_referenceIndex < 0 ? currentBranch().get() : nullptr;
    // This may drop the last reference to the old branch, so newNoteBranch is only compared from
    // here on, not dereferenced.
    m_branches = selection.allBranches();
    m_references.clear();
    for (const auto& branch : m_branches)
        for (const auto& note : branch->textnotes())
            if (note->isTextNote()) m_references.append(note);
    if (newNoteBranch) {
        for (int i = 0; i < int(m_branches.size()); ++i) {
            if (m_branches[i].get() != newNoteBranch) continue;
            m_branchIndex = i;
            return;
        }
    }
    const int count = int(m_references.size());
    // The shown index is kept by position, not by note: with index 2 of three notes and one gone,
    // it becomes 1.
    if (count > 0) {
        if (m_referenceIndex < 0)
            m_referenceIndex = 0;
        else if (m_referenceIndex >= count)
            m_referenceIndex = count - 1;
        IXNode* parent = m_references[m_referenceIndex]->parentNode();
        m_branchIndex = -1;
        for (int i = 0; i < int(m_branches.size()); ++i)
            if (m_branches[i].get() == parent) m_branchIndex = i;
    } else {
        m_referenceIndex = -1;
        if (m_branches.isEmpty())
            m_branchIndex = -1;
        else if (m_branchIndex < 0)
            m_branchIndex = 0;
        else if (m_branchIndex >= int(m_branches.size()))
            m_branchIndex = int(m_branches.size()) - 1;
    }
}

void IXTextNoteList::reset()
{
    // With both at -1, currentBranch() is null, so the next update() has no new note to preserve.
    m_branchIndex = -1;
    m_referenceIndex = -1;
}

bool IXTextNoteList::containsBranch(const IXNode* branch) const
{
    for (const auto& each : m_branches)
        if (each.get() == branch) return true;
    return false;
}

std::shared_ptr<IXCommentNode> IXTextNoteList::currentNote() const
{
    return m_referenceIndex >= 0 && m_referenceIndex < m_references.size() ? m_references[m_referenceIndex] : nullptr;
}

std::shared_ptr<IXBranchNode> IXTextNoteList::currentBranch() const
{
    return m_branchIndex >= 0 && m_branchIndex < m_branches.size() ? m_branches[m_branchIndex] : nullptr;
}

bool IXTextNoteList::stepNext()
{
    const int count = int(m_references.size());
    if (count == 0) return false;
    // From a new note (-1), both next and previous go to the last note: with three notes, index 2.
    // At either end the index stays put and the result is still true.
    if (m_referenceIndex < 0)
        m_referenceIndex = count - 1;
    else if (m_referenceIndex < count - 1)
        ++m_referenceIndex;
    return true;
}

bool IXTextNoteList::stepPrevious()
{
    const int count = int(m_references.size());
    if (count == 0) return false;
    if (m_referenceIndex < 0)
        m_referenceIndex = count - 1;
    else if (m_referenceIndex > 0)
        --m_referenceIndex;
    return true;
}

bool IXTextNoteList::stepFirst()
{
    if (m_references.isEmpty()) return false;
    m_referenceIndex = 0;
    return true;
}

bool IXTextNoteList::stepLast()
{
    if (m_references.isEmpty()) return false;
    m_referenceIndex = int(m_references.size()) - 1;
    return true;
}

bool IXTextNoteList::startNewNote()
{
    if (m_branches.isEmpty()) return false;
    m_referenceIndex = -1;
    if (m_branchIndex < 0) m_branchIndex = 0;
    return true;
}
