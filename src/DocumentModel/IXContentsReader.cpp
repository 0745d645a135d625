/*
 * Builds a document's branches from parser callbacks, with a stack of open elements in which an
 * entry's role decides how its children are treated. Branch tags go through readStartTag(), other
 * elements through started() or, for a plain title, takesText() and tookText(); ended() pops the
 * entry and passes a finished branch on to its parent. Pushes and pops must stay in step, so
 * entries are pushed even after reading has stopped. Success, failure and the need for a tree all
 * end in stop(), and finish() gives the result.
 */
#include "DocumentModel/IXContentsReader.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXNodeElementRegistry.h"

#include <utility>

namespace {
constexpr const char* BranchElementName = "branch";

// The children a branch reads itself, which must come before its first sub-branch.
bool isOwnChild(const PLXMLElement& element)
{
    for (const char* name : {"title", "comment", "icon", "picture", "note", "connection", "reference"}) {
        if (element.hasName(name)) return true;
    }
    return false;
}
}  // namespace

IXContentsReader::IXContentsReader(IXDocumentNode& document) : m_document(document) {}

IXContentsReader::~IXContentsReader()
{
    // A reader destroyed in the middle of a parse still ends the reading scope and turns undo back
    // on.
    stop();
}

bool IXContentsReader::readStartTag(const PLXMLDocument::StreamedElement& element)
{
    // Answering false leaves the element to started(), which pushes an entry for it.
    if (m_stopped || m_open.empty() || !element.hasName(BranchElementName)) return false;
    Open& parent = m_open.back();
    IXNode* parentNode = nullptr;
    if (parent.role == Role::Document) {
        std::shared_ptr<IXBranchNode> branch;
        if (IXNodeElementRegistry::hasFactory(BranchElementName))
            branch = std::dynamic_pointer_cast<IXBranchNode>(IXNodeElementRegistry::makeNode(BranchElementName));
        // Another kind of node in the place of root branches reads only from a tree.
        if (!branch) {
            m_needsTree = true;
            stop();
            m_open.push_back({Role::Ignored, nullptr});
            return true;
        }
        parentNode = &m_document;
        m_open.push_back({Role::Branch, std::move(branch)});
    } else if (parent.role == Role::Branch) {
        // Own children are read before this sub-branch is made, so their nodes join the document
        // ahead of it.
        if (!parent.ownChildrenRead) readOwnChildren(parent, element.parent());
        // Reading the own children may have failed and stopped the reader. stop() also releases
        // the pool used below, so this check must come before make().
        if (m_stopped) {
            m_open.push_back({Role::Ignored, nullptr});
            return true;
        }
        // parent may move as the list grows: its branch is taken first.
        parentNode = parent.branch.get();
        m_open.push_back({Role::Branch, m_branchPool->make<IXBranchNode>()});
    } else {
        return false;
    }
    PLError error;
    // The new entry is already on the stack, so a failure here lets stop() find the branch and
    // take it off its parent. Either a false result or a set error counts as failure.
    if (!m_open.back().branch->readAttributes(parentNode, element, &error) || error) fail(error);
    return true;
}

void IXContentsReader::started(PLXMLElement element, int depth)
{
    if (m_stopped) {
        m_open.push_back({Role::Ignored, nullptr});
        return;
    }
    if (depth == 0) {
        m_open.push_back({Role::Document, nullptr});
        PLError error;
        // Comes before undo is switched off: if the root cannot be read, m_undoOff is still false
        // and stop() leaves undo alone.
        if (!m_document.readRoot(element, &error)) {
            fail(error);
            return;
        }
        m_document.disableUndo();
        m_undoOff = true;
        m_reading.emplace(&m_document);
        m_document.m_nodesById.gatherInsertions(true);
        return;
    }
    // Branches were met by readStartTag.
    switch (m_open.back().role) {
    case Role::Document: {
        // These elements stay in the tree until the document's end, where ended() reads them.
        const bool kept = element.hasName("timescale") || element.hasName("picture") || element.hasName("comment");
        m_open.push_back({kept ? Role::Kept : Role::Ignored, nullptr});
        return;
    }
    case Role::Branch:
        startInBranch(m_open.back(), element);
        return;
    case Role::Kept:
    case Role::Ignored:
    case Role::Inside:
        m_open.push_back({Role::Inside, nullptr});
        return;
    }
}

bool IXContentsReader::takesText(const PLXMLDocument::StreamedElement& element)
{
    if (m_stopped || m_open.empty()) return false;
    const Open& parent = m_open.back();
    // A title after the first sub-branch goes the way of started(), which leaves it to a tree.
    return parent.role == Role::Branch && !parent.ownChildrenRead && element.hasName("title");
}

void IXContentsReader::tookText(QByteArrayView text, int)
{
    if (!m_stopped) m_open.back().takenTitle = QString::fromUtf8(text);
}

void IXContentsReader::startInBranch(Open& parent, const PLXMLElement& element)
{
    if (isOwnChild(element)) {
        // For a branch holding a title, a sub-branch and then a note, the sub-branch has already
        // caused the own children to be read, so the note arrives too late and the whole document
        // needs a tree.
        if (parent.ownChildrenRead) {
            m_needsTree = true;
            stop();
            m_open.push_back({Role::Ignored, nullptr});
            return;
        }
        // This title is built as an element, so a text taken from an earlier title must not
        // override it.
        if (element.hasName("title")) parent.takenTitle.reset();
        m_open.push_back({Role::Kept, nullptr});
    } else {
        m_open.push_back({Role::Ignored, nullptr});
    }
}

bool IXContentsReader::ended(PLXMLElement element, int)
{
    // Taken off the stack first, so that m_open.size() is now the place this entry had.
    Open open = std::move(m_open.back());
    m_open.pop_back();
    switch (open.role) {
    case Role::Document:
        if (!m_stopped) {
            // By now the root branches have been appended, so the time scale, pictures and
            // comments are read after them.
            m_document.readTimeScale(element);
            PLError error;
            for (const char* kind : {"picture", "comment"}) {
                if (!m_document.readChildren(element, kind, &error)) {
                    fail(error);
                    break;
                }
            }
        }
        // On success the stack is empty here, so no branch is detached; the call ends the reading
        // scope and restores undo.
        stop();
        return false;
    case Role::Branch:
        // Its place, now that it is off the list.
        if (!m_stopped) listReadBranches(m_open.size(), *open.branch);
        // Reached by a branch without sub-branches, whose own children no start tag has caused to
        // be read.
        if (!m_stopped && !open.ownChildrenRead) readOwnChildren(open, element);
        if (!m_stopped) {
            // With the document at place 0 and a root branch at 1, a sub-branch sits at 2. When it
            // ends the size is 2, so its parent's place is 1 and it is queued in
            // m_readBranches[1].
            const size_t parentPlace = m_open.size() - 1;
            if (m_open[parentPlace].role == Role::Document) {
                m_document.appendRootBranch(std::move(open.branch));
            } else {
                if (m_readBranches.size() <= parentPlace) m_readBranches.resize(parentPlace + 1);
                m_readBranches[parentPlace].push_back(std::move(open.branch));
            }
        }
        return true;
    case Role::Ignored:
        return true;
    case Role::Kept:
    case Role::Inside:
        return false;
    }
    return false;
}

void IXContentsReader::listReadBranches(size_t place, IXBranchNode& branch)
{
    if (place >= m_readBranches.size() || m_readBranches[place].empty()) return;
    std::vector<std::shared_ptr<IXBranchNode>>& read = m_readBranches[place];
    IXBranchNode::BranchList& list = branch.m_branches;
    list.reserve(list.size() + qsizetype(read.size()));
    for (std::shared_ptr<IXBranchNode>& sub : read) list.append(std::move(sub));
    // The moved-from pointers are null; clearing them lets the next branch at this place start
    // with an empty list.
    read.clear();
}

void IXContentsReader::readOwnChildren(Open& open, const PLXMLElement& element)
{
    // Set before reading, so that the end of the branch does not read the same children again.
    open.ownChildrenRead = true;
    IXBranchNode& branch = *open.branch;
    PLError error;
    // The title text is passed as a pointer, null when no title was taken as text. The loop then
    // goes through the children in order and stops at the first that fails.
    bool read = branch.readLastChildren(element, &error, open.takenTitle ? &*open.takenTitle : nullptr);
    for (PLXMLElement child = element.firstChildElement(); read && child; child = child.nextSiblingElement())
        read = branch.readChild(child, &error);
    if (!read || error) fail(error);
}

bool IXContentsReader::finish(PLError* error)
{
    if (m_failed) PLSetError(error, m_error);
    // A parse that broke off leaves entries in m_open, so the result is false although no error is
    // set here.
    return !m_failed && !m_needsTree && m_open.empty() && !m_reading;
}

void IXContentsReader::fail(const PLError& error)
{
    // Kept apart from m_error, because a read may return false without giving an error.
    m_failed = true;
    m_error = error;
    stop();
}

void IXContentsReader::stop()
{
    // Runs once; later calls, from ended() or the destructor, skip the detaching.
    if (!m_stopped) {
        m_stopped = true;
        // Sub-branches read so far are listed first, so that they leave with their branch.
        for (size_t place = 0; place < m_open.size(); ++place) {
            if (m_open[place].branch) listReadBranches(place, *m_open[place].branch);
        }
        m_readBranches.clear();
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
            if (open->branch && open->branch->parentNode()) open->branch->setParentNode(nullptr);
        }
    }
    if (m_reading) m_document.m_nodesById.gatherInsertions(false);
    m_reading.reset();
    m_branchPool.reset();
    // Undo returns last, after the branches above have been detached, and the exchange makes sure
    // that one disableUndo() is matched by one enableUndo().
    if (std::exchange(m_undoOff, false)) m_document.enableUndo();
}
