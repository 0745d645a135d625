#pragma once

#include "DocumentModel/IXNodePool.h"
#include "DocumentModel/IXNodeReadingScope.h"
#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <memory>
#include <optional>
#include <vector>

class IXBranchNode;
class IXDocumentNode;

// Reads a "document" element into a new document while the parser meets it
// (PLXMLDocument::readTrees), so that the tree never holds more than the open branches: a
// branch is made and joins its parent at its start tag, its own children are read once its
// first sub-branch starts (or it ends), and its element is freed at its end. The document's
// floating pictures and comments and its time scale are read at the end, after every branch.
// The document comes out as IXDocumentNode::initWithParent reads it from the whole tree, its
// nodes joining in the same order, so the same node wins a repeated id.
//
// A branch whose own children (title, comment, picture, icon, note, connection, reference)
// do not all come before its first sub-branch, as in no file the program writes, cannot be
// read in that order: the reader stops, needsTree() tells so, and the caller reads the bytes
// as a tree into a new document. The reader's document is then to be dropped.
class IXContentsReader : public PLXMLDocument::TreeVisitor {
public:
    explicit IXContentsReader(IXDocumentNode& document);
    ~IXContentsReader() override;
    IXContentsReader(const IXContentsReader&) = delete;
    IXContentsReader& operator=(const IXContentsReader&) = delete;

    // A branch is made and joins its parent from its start tag (its element is then built
    // without attributes).
    bool readStartTag(const PLXMLDocument::StreamedElement& element) override;
    void started(PLXMLElement element, int depth) override;
    bool ended(PLXMLElement element, int depth) override;
    // A branch's title that holds text alone is taken as text, without a node.
    bool takesText(const PLXMLDocument::StreamedElement& element) override;
    void tookText(QByteArrayView text, int depth) override;

    // Once the bytes parsed: true when the document was read; otherwise the first node that
    // could not be read set *error (or said nothing of why), or needsTree().
    bool finish(PLError* error);
    bool needsTree() const { return m_needsTree; }

private:
    enum class Role {
        Document,
        Branch,
        Kept,     // a child read at its parent's end (or its branch's first sub-branch)
        Ignored,  // freed at its end unread
        Inside,   // within a kept or ignored element: goes with it
    };
    struct Open {
        Role role;
        std::shared_ptr<IXBranchNode> branch;
        bool ownChildrenRead = false;
        // The text of the branch's last title, when that title was taken as text rather than
        // built (a title built later wins over it, as the last one does in the tree).
        std::optional<QString> takenTitle = std::nullopt;
    };

    void startInBranch(Open& parent, const PLXMLElement& element);
    // Lists in branch, at once, the sub-branches read under the branch at that place in m_open.
    void listReadBranches(size_t place, IXBranchNode& branch);
    // Reads the branch's title, comment, picture, icons, notes, connections and references.
    void readOwnChildren(Open& open, const PLXMLElement& element);
    void fail(const PLError& error);
    // Stops reading: every open branch leaves its parent (innermost first, so that none
    // stays attached to the document unlisted), and undo is back on.
    void stop();

    IXDocumentNode& m_document;
    std::vector<Open> m_open;
    // The sub-branches read under each open branch, by its place in m_open, listed in their
    // branch at its end: one list of their number instead of one grown a step at a time
    // (which also left room unused). Kept between branches, so that they stop allocating.
    std::vector<std::vector<std::shared_ptr<IXBranchNode>>> m_readBranches;
    std::optional<IXNodeReadingScope> m_reading;
    // Sub-branches come from it while reading; ended by stop().
    std::optional<IXNodePool> m_branchPool{std::in_place};
    bool m_undoOff = false;
    bool m_stopped = false;
    bool m_failed = false;
    bool m_needsTree = false;
    PLError m_error;
};
