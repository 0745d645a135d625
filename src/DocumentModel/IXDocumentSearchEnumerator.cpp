/*
 * Steps through the texts of a document by moving a stack of list positions, without keeping a
 * flat list of them. Each public call first resolves the stack against the present tree where it
 * needs nodes, which also rebuilds the parallel path of raw node pointers, and then reads, moves
 * or replaces at the top entry. Moving forward descends into a branch, then tries the next
 * sibling, then the next list, then climbs; moving backward mirrors this and enters a branch at
 * its deepest last text. The list tables fix the order for both directions, and the size and child
 * helpers hide whether a parent is the document or a branch.
 */
#include "DocumentModel/IXDocumentSearchEnumerator.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXConnectionNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "Platform/Text/PLAttributedString.h"

#include <array>

namespace {

using Type = IXDocumentSearchEnumerator::Type;

// The lists of a parent in walking order; a note's two entries count in one list.
constexpr std::array<std::uint32_t, 3> DocumentLists {Type::BranchTitle, Type::Comment, Type::PictureLabel};
// NoteText has no place of its own here, so a type must pass through listOf before its position is
// looked up. The order of the entries is the walking order within a branch.
constexpr std::array<std::uint32_t, 6> BranchLists {Type::BranchTitle,     Type::NoteTitle, Type::AttachmentTitle,
                                                    Type::ConnectionTitle, Type::Comment,   Type::PictureLabel};

std::uint32_t listOf(std::uint32_t type)
{
    return type == Type::NoteText ? std::uint32_t(Type::NoteTitle) : type;
}

// The entry type that an entry entering a list from behind takes: a note is entered at its text.
std::uint32_t lastEntryOf(std::uint32_t list)
{
    return list == Type::NoteTitle ? std::uint32_t(Type::NoteText) : list;
}

// Answers 0 for a list the parent cannot have and for a parent that is neither document nor
// branch. The walker relies on this to skip such lists and to drop entries that no longer fit the
// tree.
int listSize(IXNode* parent, std::uint32_t type)
{
    if (parent->isDocument()) {
        auto* document = static_cast<IXDocumentNode*>(parent);
        switch (type) {
        case Type::BranchTitle:
            return int(document->rootBranches().size());
        case Type::Comment:
            return int(document->comments().size());
        case Type::PictureLabel:
            return int(document->pictures().size());
        default:
            return 0;
        }
    }
    auto* branch = dynamic_cast<IXBranchNode*>(parent);
    if (!branch) return 0;
    switch (type) {
    case Type::BranchTitle:
        return int(branch->branches().size());
    case Type::AttachmentTitle:
        return int(branch->attachments().size());
    case Type::Comment:
        // A single comment or picture is treated as a list of one, so the walker needs no special
        // case for it.
        return branch->comment() ? 1 : 0;
    case Type::PictureLabel:
        return branch->picture() ? 1 : 0;
    case Type::ConnectionTitle:
        return int(branch->connections().size());
    case Type::NoteTitle:
    case Type::NoteText:
        return int(branch->textnotes().size());
    default:
        return 0;
    }
}

// The element of a list that listSize counted.
IXNode* childAt(IXNode* parent, std::uint32_t type, std::uint32_t index)
{
    // The index must be below what listSize gave for the same parent and type; nothing is checked
    // again here. The pointer returned is not owning and is good only as long as the tree keeps
    // the node.
    const auto at = qsizetype(index);
    if (parent->isDocument()) {
        auto* document = static_cast<IXDocumentNode*>(parent);
        switch (type) {
        case Type::BranchTitle:
            return document->rootBranches().at(at).get();
        case Type::Comment:
            return document->comments().at(at).get();
        default:
            return document->pictures().at(at).get();
        }
    }
    // The unchecked cast holds because listSize answers more than 0 only for the document or a
    // real branch.
    auto* branch = static_cast<IXBranchNode*>(parent);
    switch (type) {
    case Type::BranchTitle:
        return branch->branches().at(at).get();
    case Type::AttachmentTitle:
        return branch->attachments().at(at).get();
    case Type::Comment:
        return branch->comment().get();
    case Type::PictureLabel:
        return branch->picture().get();
    case Type::ConnectionTitle:
        return branch->connections().at(at).get();
    default:
        return branch->textnotes().at(at).get();
    }
}

// A list that is not in the table gives N, one past the last position.
template <size_t N> int positionIn(const std::array<std::uint32_t, N>& order, std::uint32_t list)
{
    for (size_t i = 0; i < N; ++i)
        if (order[i] == list) return int(i);
    return int(N);
}

bool validRange(PLRange range, int length)
{
    // The length is compared with what remains after the location, so the two are never added and
    // cannot overflow. In a text of 10 characters, location 4 with length 6 passes and with length
    // 7 fails; location 10 with length 0 is an insertion at the end.
    return range.location >= 0 && range.length >= 0 && range.location <= length
        && range.length <= length - range.location;
}

}  // namespace

IXDocumentSearchEnumerator::IXDocumentSearchEnumerator(std::shared_ptr<IXDocumentNode> document)
    : m_document(std::move(document))
{
    // The path holds the document as well as one node for each entry, hence one more. These are
    // only reserved sizes, and a deeper tree makes the vectors grow.
    m_stack.reserve(100);
    m_path.reserve(101);
}

// Afterwards m_path has exactly one element more than m_stack, and its pointers belong to the
// present tree. Pointers from an earlier call may refer to nodes that have since gone, so this
// must run before they are used.
void IXDocumentSearchEnumerator::resolve()
{
    m_path.clear();
    m_path.push_back(m_document.get());
    for (size_t i = 0; i < m_stack.size(); ++i) {
        IXNode* parent = m_path.back();
        Entry& entry = m_stack[i];
        const int size = listSize(parent, entry.type);
        if (size == 0) {
            m_stack.resize(i);
            return;
        }
        // The clamped index is written back into the stack: index 5 in a list that now has 3
        // elements becomes 2 and stays 2. Deeper entries are then resolved under that other node.
        if (entry.index >= std::uint32_t(size)) entry.index = std::uint32_t(size - 1);
        m_path.push_back(childAt(parent, entry.type, entry.index));
    }
}

bool IXDocumentSearchEnumerator::moveForward()
{
    if (!m_document) return false;
    resolve();
    // Every step keeps m_path in step with the stack, so the text can be read without
    // resolving again.
    if (m_stack.empty()) {
        for (const std::uint32_t list : DocumentLists) {
            if (listSize(m_document.get(), list) > 0) {
                m_stack.push_back({0, list});
                m_path.push_back(childAt(m_document.get(), list, 0));
                return true;
            }
        }
        return false;
    }
    // The branch's title has already been given, so what it contains comes next. Only branch
    // entries are entered; the other kinds have nothing beneath them in this walk.
    if (m_stack.back().type == Type::BranchTitle) {
        IXNode* branch = m_path.back();
        for (const std::uint32_t list : BranchLists) {
            if (listSize(branch, list) > 0) {
                m_stack.push_back({0, list});
                m_path.push_back(childAt(branch, list, 0));
                return true;
            }
        }
    }
    while (!m_stack.empty()) {
        Entry& entry = m_stack.back();
        // With the document at m_path[0], the node of the top entry is at m_stack.size() and its
        // parent one below.
        IXNode* parent = m_path[m_stack.size() - 1];
        // Title and text belong to the same note, so only the type changes; index and path stay.
        // Two notes are walked as title 0, text 0, title 1, text 1.
        if (entry.type == Type::NoteTitle) {
            entry.type = Type::NoteText;
            return true;
        }
        // Widened to 64 bits so that adding 1 cannot wrap and the comparison with the signed size
        // stays signed.
        if (std::int64_t(entry.index) + 1 < listSize(parent, entry.type)) {
            ++entry.index;
            // Leaving a note's text for the next note sets the type back to its title; other types
            // are unchanged.
            entry.type = listOf(entry.type);
            m_path.back() = childAt(parent, entry.type, entry.index);
            return true;
        }
        const bool atDocument = parent->isDocument();
        const int position
            = atDocument ? positionIn(DocumentLists, listOf(entry.type)) : positionIn(BranchLists, listOf(entry.type));
        const int count = atDocument ? int(DocumentLists.size()) : int(BranchLists.size());
        // The current list is used up, so the first later list of the same parent that holds
        // anything takes over the entry at the same depth.
        for (int next = position + 1; next < count; ++next) {
            const std::uint32_t list = atDocument ? DocumentLists[size_t(next)] : BranchLists[size_t(next)];
            if (listSize(parent, list) > 0) {
                entry = {0, list};
                m_path.back() = childAt(parent, list, 0);
                return true;
            }
        }
        // Nothing is left under this parent. Its own title was given before its contents, so the
        // loop goes on with the parent's next sibling instead of stopping on it.
        m_stack.pop_back();
        m_path.pop_back();
    }
    // The stack is now empty, so a further step forward would start again at the first text.
    return false;
}

// Repeats as long as the last element found is itself a branch. If a branch's last filled list is
// its sub-branches, the walk goes on into the last of them, and it ends at a non-branch entry or
// at a branch without contents, whose title is then the text.
void IXDocumentSearchEnumerator::enterFromBehind()
{
    while (!m_stack.empty() && m_stack.back().type == Type::BranchTitle) {
        IXNode* branch = m_path.back();
        bool entered = false;
        for (auto list = BranchLists.rbegin(); list != BranchLists.rend(); ++list) {
            const int size = listSize(branch, *list);
            if (size > 0) {
                // A note is entered at its text, since going backwards the text comes before the
                // title.
                m_stack.push_back({std::uint32_t(size - 1), lastEntryOf(*list)});
                m_path.push_back(childAt(branch, *list, std::uint32_t(size - 1)));
                entered = true;
                break;
            }
        }
        if (!entered) return;
    }
}

bool IXDocumentSearchEnumerator::moveBackward()
{
    if (!m_document) return false;
    resolve();
    IXNode* document = m_document.get();
    if (m_stack.empty()) {
        for (auto list = DocumentLists.rbegin(); list != DocumentLists.rend(); ++list) {
            const int size = listSize(document, *list);
            if (size > 0) {
                m_stack.push_back({std::uint32_t(size - 1), *list});
                m_path.push_back(childAt(document, *list, std::uint32_t(size - 1)));
                enterFromBehind();
                return true;
            }
        }
        return false;
    }
    Entry& entry = m_stack.back();
    IXNode* parent = m_path[m_stack.size() - 1];
    if (entry.type == Type::NoteText) {
        entry.type = Type::NoteTitle;
        return true;
    }
    if (entry.index > 0) {
        --entry.index;
        // Stepping back from the title of note 1 lands on the text of note 0.
        if (entry.type == Type::NoteTitle) entry.type = Type::NoteText;
        m_path.back() = childAt(parent, entry.type, entry.index);
        // Has an effect only when the previous element is a branch, whose contents come after its
        // title and so are met first on the way back.
        enterFromBehind();
        return true;
    }
    const bool atDocument = parent->isDocument();
    const int position
        = atDocument ? positionIn(DocumentLists, listOf(entry.type)) : positionIn(BranchLists, listOf(entry.type));
    for (int previous = position - 1; previous >= 0; --previous) {
        const std::uint32_t list = atDocument ? DocumentLists[size_t(previous)] : BranchLists[size_t(previous)];
        const int size = listSize(parent, list);
        if (size > 0) {
            entry = {std::uint32_t(size - 1), lastEntryOf(list)};
            m_path.back() = childAt(parent, list, entry.index);
            enterFromBehind();
            return true;
        }
    }
    // Back to the parent branch's own title; before the first text when the parent is the
    // document.
    m_stack.pop_back();
    m_path.pop_back();
    // False means that the entry popped stood directly under the document, so the walk has passed
    // the first text.
    return !m_stack.empty();
}

// Reads m_path without resolving it, so the caller must have resolved or moved just before.
std::optional<QString> IXDocumentSearchEnumerator::textOfCurrent()
{
    if (m_stack.empty()) return std::nullopt;
    IXNode* node = m_path.back();
    if (m_stack.back().type == Type::NoteText) {
        auto* note = dynamic_cast<IXCommentNode*>(node);
        // An empty string is still a text; only nullopt tells the caller that there is no current
        // one.
        return note ? note->text().string() : QString();
    }
    return node->title();
}

std::optional<QString> IXDocumentSearchEnumerator::nextObject()
{
    // The request to stay counts for one call only. If resolving empties the stack because the
    // text has gone, the code falls through and moves forward from the start.
    if ((m_location != 0 || m_staysInText) && !m_stack.empty()) {
        m_staysInText = false;
        resolve();
        if (!m_stack.empty()) return textOfCurrent();
    }
    m_staysInText = false;
    if (!moveForward()) {
        m_location = 0;
        return std::nullopt;
    }
    return textOfCurrent();
}

std::optional<QString> IXDocumentSearchEnumerator::previousObject()
{
    // A location inside the text does not hold the walker here, unlike in nextObject.
    m_staysInText = false;
    if (!moveBackward()) {
        m_location = 0;
        return std::nullopt;
    }
    return textOfCurrent();
}

std::optional<QString> IXDocumentSearchEnumerator::currentObject()
{
    resolve();
    return textOfCurrent();
}

std::shared_ptr<IXNode> IXDocumentSearchEnumerator::currentNode()
{
    if (!m_document) return nullptr;
    resolve();
    if (m_stack.empty()) return m_document;
    // Hands out shared ownership, so the node outlives a later edit that removes it from the tree.
    return m_path.back()->shared_from_this();
}

IXDocumentSearchEnumerator::Type IXDocumentSearchEnumerator::currentObjectType() const
{
    // Being const, this does not resolve: it gives the kind as of the last call that did.
    return m_stack.empty() ? Type::None : Type(m_stack.back().type);
}

void IXDocumentSearchEnumerator::setLocation(int location, bool staysInText)
{
    m_location = std::max(0, location);
    // The flag matters only at location 0, because any other location already keeps nextObject on
    // the current text.
    m_staysInText = staysInText && m_location == 0;
}

void IXDocumentSearchEnumerator::resetToBegin()
{
    m_stack.clear();
    m_path.clear();
    m_location = 0;
    m_staysInText = false;
}

std::optional<QString> IXDocumentSearchEnumerator::replaceRange(PLRange range, const QString& string)
{
    resolve();
    if (m_stack.empty()) return std::nullopt;
    IXNode* node = m_path.back();
    if (m_stack.back().type == Type::NoteText) {
        auto* note = dynamic_cast<IXCommentNode*>(node);
        if (!note) return std::nullopt;
        // The edit is made on a local value and handed back whole through setText, so a rejected
        // range leaves the note unchanged.
        PLAttributedString text = note->text();
        if (!validRange(range, text.length())) return std::nullopt;
        // The new characters look like those they replace (the first one, or at an insertion
        // point the one before it), as in a word processor; an attachment stays with its own
        // character.
        text.replaceCharacters(range, string);
        // The range covers the inserted characters, not the replaced ones: putting 4 characters in
        // place of 2 at location 3 clears the attachment from 3 to 6.
        if (!string.isEmpty())
            text.removeAttribute(PLTextAttributes::Key::Attachment, PLRange(range.location, int(string.size())));
        note->setText(text);
        return text.string();
    }
    QString title = node->title();
    if (!validRange(range, int(title.size()))) return std::nullopt;
    title.replace(range.location, range.length, string);
    if (auto* branch = dynamic_cast<IXBranchNode*>(node)) {
        branch->setTitle(title);
    } else if (auto* reference = dynamic_cast<IXReferenceNode*>(node)) {
        reference->setTitle(title);
    } else {
        // Nodes of other kinds have no title setter used here, so they answer nothing and stay
        // unchanged.
        return std::nullopt;
    }
    // Read back from the node, so the caller sees the title as the setter left it.
    return node->title();
}
