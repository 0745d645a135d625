#pragma once

#include <QList>

#include <memory>

class IXBranchNode;
class IXCommentNode;
class IXNode;
class IXSelection;

// The text notes of the selected branches (branch by branch in selection order) and which one
// the text-note editor shows, or which branch a new note is being written for. Holds the
// branches and notes while they are selected; a value the editor owns.
class IXTextNoteList {
public:
    // Takes the selection's branches and notes again, keeping a new note being written while
    // its branch stays selected and otherwise the shown index within range.
    void update(const IXSelection& selection);
    // Nothing shown: the next update starts from the first note.
    void reset();

    const QList<std::shared_ptr<IXCommentNode>>& notes() const { return m_references; }
    bool containsBranch(const IXNode* branch) const;
    std::shared_ptr<IXCommentNode> currentNote() const;
    std::shared_ptr<IXBranchNode> currentBranch() const;
    // -1: no note shown (a new note is being written, or no branch).
    int referenceIndex() const { return m_referenceIndex; }
    int branchIndex() const { return m_branchIndex; }
    void setReferenceIndex(int index) { m_referenceIndex = index; }

    // The steps of the editor's buttons; false, changing nothing, when there is no note (no
    // branch for startNewNote).
    bool stepNext();
    bool stepPrevious();
    bool stepFirst();
    bool stepLast();
    bool startNewNote();

private:
    QList<std::shared_ptr<IXBranchNode>> m_branches;
    int m_branchIndex = -1;
    QList<std::shared_ptr<IXCommentNode>> m_references;
    int m_referenceIndex = -1;
};
