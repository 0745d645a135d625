/*
 * Finds and replaces in the texts of the inspected controller's document and drives the panel for
 * it. A walker, made on demand, remembers the current text and the place where the search goes on;
 * a find records its hit, and a replacement is made on that hit alone, if it still matches. A new
 * find string or a set option rewinds the walker and drops the hit; a change of controller
 * discards both. Options are loaded at first use and written when the panel closes or hides or the
 * application quits. resetInterface() brings the panel in line with this state.
 */
#include "Inspectors/Search/IXSearchController.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXSelection.h"
#include "DocumentModel/IXToolManaging.h"
#include "DocumentModel/IXToolNames.h"
#include "DocumentModel/IXWindowControlling.h"
#include "Inspectors/Inspectors/IXInspectedController.h"
#include "Inspectors/Panels/IXPanelEscape.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLUndoManager.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTBeep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QVBoxLayout>

// The strings below this one are keys in the stored dictionary and also the object names of the
// check boxes, so changing one loses the user's stored choice for it.
const QString IXSearchController::OptionsKey = QStringLiteral("IXSearchOptions");
const QString IXSearchController::FindInBranchText = QStringLiteral("findInBranchText");
const QString IXSearchController::FindInBranchComments = QStringLiteral("findInBranchComments");
const QString IXSearchController::FindInFloatingComments = QStringLiteral("findInFloatingComments");
const QString IXSearchController::FindInTextNotes = QStringLiteral("findInTextNotes");
const QString IXSearchController::FindInObjectLabels = QStringLiteral("findInObjectLabels");
const QString IXSearchController::FindInPictureLabels = QStringLiteral("findInPictureLabels");
const QString IXSearchController::OptionMatchCase = QStringLiteral("optionMatchCase");
const QString IXSearchController::OptionWholeWords = QStringLiteral("optionWholeWords");

namespace {

// Slots of the option flags, in the order of optionKeys().
enum Flag {
    BranchText,
    BranchComments,
    FloatingComments,
    TextNotes,
    ObjectLabels,
    PictureLabels,
    MatchCase,
    WholeWords
};
// The slots before MatchCase choose the kinds of text to search. A new kind goes before MatchCase,
// takes the same place in optionKeys() and OptionTitles, and raises this count.
constexpr int FindInCount = 6;

IXSearchController::SettingsFactory& settingsFactory()
{
    // Local to the function, so it is constructed by the first call and can be set even during
    // static initialisation.
    static IXSearchController::SettingsFactory factory;
    return factory;
}

std::unique_ptr<QSettings> settings()
{
    return settingsFactory() ? settingsFactory()() : std::make_unique<QSettings>();
}

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromUtf8(key));
}

// The check boxes' titles, in the order of optionKeys().
const char* const OptionTitles[] = {"Branch titles", "Branch comments", "Floating comments", "Text notes",
                                    "Object labels", "Picture labels",  "Match case",        "Whole words"};

bool isDelimiter(QChar c)
{
    // Underscore is punctuation in Unicode, so "cat" is a whole word in "cat_food"; digits and a
    // symbol such as "+" do not end a word.
    return c.isSpace() || c.isPunct();
}

void addRecent(QStringList& list, const QString& string, int maximum)
{
    // Newest first, without duplicates. With a maximum of 3, adding d to a, b, c gives d, a, b,
    // while adding b gives b, a, c: a known string moves to the front and pushes none out.
    if (string.isEmpty()) return;
    if (list.contains(string)) {
        list.removeAll(string);
    } else {
        while (!list.isEmpty() && list.size() >= maximum) list.removeLast();
    }
    list.prepend(string);
}

}  // namespace

IXSearchController::IXSearchController()
{
    setTracksControllerSelection(false);
    setTracksActiveController(true);
    // The shared controller is never deleted, so options changed while the panel is still open are
    // written here.
    PLExceptionBoundary::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                                 [this] { storeOptions(); });
}

IXSearchController::~IXSearchController()
{
    // The panel is a window without a parent, so no parent widget deletes it.
    delete m_panel.data();
}

IXSearchController& IXSearchController::sharedController()
{
    static IXSearchController* shared = new IXSearchController();
    return *shared;
}

void IXSearchController::installSettings(SettingsFactory settings)
{
    // The options are read once, at first use; a factory installed after that affects just where
    // they are written.
    settingsFactory() = std::move(settings);
}

QString IXSearchController::inspectorTitle() const
{
    return localized("Search & Replace");
}

// --- Options ---

const QStringList& IXSearchController::optionKeys()
{
    static const QStringList keys {FindInBranchText,   FindInBranchComments, FindInFloatingComments, FindInTextNotes,
                                   FindInObjectLabels, FindInPictureLabels,  OptionMatchCase,        OptionWholeWords};
    return keys;
}

QVariantMap IXSearchController::defaultOptions()
{
    QVariantMap defaults;
    // Each key gets a value here, which readOptionFlags() relies on for its fallback; the three
    // options that start off are overwritten below.
    for (const QString& key : optionKeys()) defaults.insert(key, true);
    defaults.insert(FindInPictureLabels, false);
    defaults.insert(OptionMatchCase, false);
    defaults.insert(OptionWholeWords, false);
    return defaults;
}

const QVariantMap& IXSearchController::options()
{
    // Loads the dictionary and the flags together. m_flags means nothing before this has run, so
    // code that reads the flags calls options() first, directly or through caseSensitivity(). A
    // missing setting, or one that is no map, gives the defaults.
    if (!m_options) {
        const QVariant stored = settings()->value(OptionsKey);
        m_options = stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : defaultOptions();
        readOptionFlags();
    }
    return *m_options;
}

void IXSearchController::readOptionFlags()
{
    const QVariantMap defaults = defaultOptions();
    // The flags are addressed by position, so m_flags must not have more slots than optionKeys()
    // has entries.
    for (int i = 0; i < int(m_flags.size()); ++i) {
        const QString& key = optionKeys()[i];
        // A stored dictionary that lacks a key (or holds no flag there) has the default.
        const QVariant value = m_options->value(key);
        m_flags[size_t(i)]
            = value.canConvert<bool>() && value.isValid() ? value.toBool() : defaults.value(key).toBool();
    }
}

bool IXSearchController::option(const QString& key)
{
    options();
    const qsizetype index = optionKeys().indexOf(key);
    // A key outside optionKeys() is looked up in the dictionary itself and counts as off when it
    // is not there.
    return index >= 0 ? m_flags[size_t(index)] : m_options->value(key).toBool();
}

void IXSearchController::setOption(const QString& key, bool on)
{
    options();
    m_options->insert(key, on);
    readOptionFlags();
    // Place and hit come from a search under the old options, so the next find starts at the
    // beginning and a replacement needs a new find.
    if (m_searchEnumerator) m_searchEnumerator->resetToBegin();
    m_hit.reset();
    m_dirtyOptions = true;
    resetInterface();
}

void IXSearchController::storeOptions()
{
    // The flag keeps the close, hide and quit paths from writing the same options again.
    if (!m_dirtyOptions || !m_options) return;
    settings()->setValue(OptionsKey, *m_options);
    m_dirtyOptions = false;
}

// --- Strings and recents ---

void IXSearchController::setFindString(const QString& string)
{
    // An unchanged string must keep the walker's place, or each Find Next would return to the
    // first hit.
    if (string == m_findString) return;
    m_findString = string;
    if (m_searchEnumerator) m_searchEnumerator->resetToBegin();
    m_hit.reset();
}

void IXSearchController::addFindRecent(const QString& string)
{
    addRecent(m_findRecents, string, m_maxRecentsCount);
}

void IXSearchController::addReplaceRecent(const QString& string)
{
    addRecent(m_replaceRecents, string, m_maxRecentsCount);
}

void IXSearchController::setMaxRecentsCount(int count)
{
    // At least one entry is kept; the loops then drop the oldest strings, which stand at the end.
    m_maxRecentsCount = std::max(1, count);
    while (m_findRecents.size() > m_maxRecentsCount) m_findRecents.removeLast();
    while (m_replaceRecents.size() > m_maxRecentsCount) m_replaceRecents.removeLast();
}

IXDocumentSearchEnumerator* IXSearchController::searchEnumerator()
{
    // Made for the document that is current at this moment and kept until the controller changes.
    // Without a controller or document the result is null, which callers have to test, and the
    // next call tries again.
    if (!m_searchEnumerator) {
        std::shared_ptr<IXDocumentNode> document = controller() ? controller()->documentNode() : nullptr;
        if (!document) return nullptr;
        m_searchEnumerator = std::make_unique<IXDocumentSearchEnumerator>(std::move(document));
    }
    return m_searchEnumerator.get();
}

void IXSearchController::controllerWillChange()
{
    // Both refer to the document being left; the next use makes a walker for the new one.
    m_searchEnumerator.reset();
    m_hit.reset();
}

// --- Enabled states ---

bool IXSearchController::nextEnabled()
{
    options();
    bool anyKind = false;
    for (int i = 0; i < FindInCount; ++i) anyKind = anyKind || m_flags[size_t(i)];
    return anyKind && !m_findString.isEmpty();
}

bool IXSearchController::previousEnabled()
{
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    // There is a previous hit to look for just when the walker stands on a text, so this is off
    // before the first find and after a rewind.
    return walker && walker->currentObjectType() != Type::None && !m_findString.isEmpty();
}

bool IXSearchController::replaceEnabled()
{
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    return walker && walker->currentObjectType() != Type::None && nextEnabled();
}

// --- Commands ---

void IXSearchController::ixFindPanelAction(int tag)
{
    switch (tag) {
    case ShowFindPanel:
        orderFrontFindPanel();
        break;
    case FindNext:
        findNext();
        break;
    case FindPrevious:
        findPrevious();
        break;
    default:
        break;
    }
}

bool IXSearchController::validateFindPanelAction(int tag)
{
    switch (tag) {
    case ShowFindPanel:
        return true;
    case FindNext:
        return nextEnabled();
    case FindPrevious:
        return previousEnabled();
    default:
        return false;
    }
}

void IXSearchController::orderFrontFindPanel()
{
    // panel() builds the widgets on first use, so it has to come before m_findField is touched.
    QWidget* window = panel();
    resetInterface();
    window->show();
    window->raise();
    window->activateWindow();
    m_findField->setFocus();
    m_findField->lineEdit()->selectAll();
}

void IXSearchController::findNext()
{
    const QString text = findField()->currentText();
    if (!text.isEmpty()) {
        // With the same text the search goes on from the walker's place and the recent strings
        // stay as they are.
        if (text != m_findString) {
            setFindString(text);
            addFindRecent(text);
        }
        findForwardAndShow(true);
    }
    resetInterface();
}

void IXSearchController::findPrevious()
{
    const QString text = findField()->currentText();
    if (!text.isEmpty()) {
        setFindString(text);
        addFindRecent(text);
        findBackwardAndShow(true);
    }
    resetInterface();
}

void IXSearchController::findNextAndOrderFindPanelOut()
{
    findNext();
    if (m_lastFindWasSuccessful) {
        panel()->hide();
    } else {
        m_findField->lineEdit()->selectAll();
    }
}

void IXSearchController::takeFieldStrings()
{
    // If the find field was edited since the last find, this drops the hit, and the replacement
    // that follows changes nothing until a new find has been made.
    setFindString(findField()->currentText());
    setReplaceString(replaceField()->currentText());
}

void IXSearchController::replace()
{
    takeFieldStrings();
    addReplaceRecent(m_replaceString);
    doReplaceAndShow(true);
    resetInterface();
}

void IXSearchController::replaceAndFind()
{
    // Keeps doReplaceAndShow() from showing the replaced text, since findNext() shows the next hit
    // right afterwards.
    m_andFinding = true;
    takeFieldStrings();
    addReplaceRecent(m_replaceString);
    doReplaceAndShow(false);
    m_andFinding = false;
    findNext();
}

void IXSearchController::replaceAll()
{
    takeFieldStrings();
    addReplaceRecent(m_replaceString);
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    int count = 0;
    if (walker) {
        // Starts at the beginning of the document, wherever the last find stood.
        walker->resetToBegin();
        m_hit.reset();
        // One undo step however many texts change, also when the event loop turns meanwhile.
        PLUndoManager* undo = undoManager();
        if (undo) undo->beginUndoGrouping();
        // Each find starts behind the previous replacement, so the loop ends even when the
        // replacement holds the find string. The panel is refreshed once, at the end.
        m_replacingAll = true;
        // Ends the undo group even when a replacement throws. It also runs before the
        // resetInterface() at the end of the method, which would return at once with
        // m_replacingAll still set.
        const auto done = qScopeGuard([this, undo] {
            m_replacingAll = false;
            if (undo) undo->endUndoGrouping();
        });
        // Replacing "a" with "aa" in "aba": the hit at 0 gives "aaba" and the search goes on at 2,
        // the hit at 3 gives "aabaa", and two are counted. A hit that cannot be replaced is not
        // counted, and the search goes on behind it.
        while (findForwardAndShow(false))
            if (doReplaceAndShow(false)) ++count;
    }
    m_lastFindWasSuccessful = false;
    m_status = count == 0 ? localized("Not found")
                          : localized("%d replaced").replace(QStringLiteral("%d"), QString::number(count));
    resetInterface();
}

void IXSearchController::textChanged(QObject* sender)
{
    // The sender may be a combo box or the line edit inside it; both are treated as the combo box.
    if (m_findField && sender == m_findField->lineEdit()) sender = m_findField;
    if (m_replaceField && sender == m_replaceField->lineEdit()) sender = m_replaceField;
    // Before the panel is made the fields are null, and without the first test a null sender would
    // match them.
    if (sender && sender == m_findField) {
        setFindString(m_findField->currentText());
        resetInterface();
    } else if (sender && sender == m_replaceField) {
        takeFieldStrings();
        resetInterface();
    }
    findNext();
}

// --- The search ---

bool IXSearchController::isFilteredNode(const std::shared_ptr<IXNode>& node)
{
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    // True means the text is skipped, so without a walker or a node nothing is searched or
    // replaced.
    if (!walker || !node) return true;
    return isFiltered(walker->currentObjectType(), node.get());
}

bool IXSearchController::isFiltered(Type type, IXNode* node)
{
    options();
    switch (type) {
    case Type::BranchTitle:
        return !m_flags[BranchText];
    case Type::Comment:
        // The same type covers two options, and the node tells them apart; without a node the
        // comment is skipped.
        return !node || !m_flags[node->isFloating() ? FloatingComments : BranchComments];
    case Type::NoteText:
        return !m_flags[TextNotes];
    case Type::AttachmentTitle:
    case Type::ConnectionTitle:
    case Type::NoteTitle:
        return !m_flags[ObjectLabels];
    case Type::PictureLabel:
        return !m_flags[PictureLabels];
    default:
        return true;
    }
}

Qt::CaseSensitivity IXSearchController::caseSensitivity()
{
    options();
    return m_flags[MatchCase] ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool IXSearchController::isWholeWord(const QString& text, int position, int length) const
{
    const int end = position + length;
    // Both ends of the text count as delimiters, and these tests come first so that at() stays
    // within the text. For "cat" in "concat, cat" the hit at 3 fails because of the "n" before it,
    // and the one at 8 passes.
    return (position == 0 || isDelimiter(text.at(position - 1))) && (end == text.size() || isDelimiter(text.at(end)));
}

int IXSearchController::matchForward(const QString& text, int from)
{
    // Has to come before the flag is read on the next line, since it makes sure that the options
    // are loaded.
    const Qt::CaseSensitivity cs = caseSensitivity();
    const bool whole = m_flags[WholeWords];
    const int length = int(m_findString.size());
    for (qsizetype at = text.indexOf(m_findString, from, cs); at >= 0; at = text.indexOf(m_findString, at + 1, cs))
        if (!whole || isWholeWord(text, int(at), length)) return int(at);
    return -1;
}

int IXSearchController::matchBackward(const QString& text, int to)
{
    const Qt::CaseSensitivity cs = caseSensitivity();
    const bool whole = m_flags[WholeWords];
    const int length = int(m_findString.size());
    // The hit must end at or before the given place, so the last possible start lies one length
    // earlier. For "abc" in "abcabc", a limit of 6 allows a start at 3, and a limit of 3 a start
    // at 0.
    const int last = std::min(to, int(text.size())) - length;
    if (last < 0) return -1;
    // lastIndexOf() takes a start of -1 as the last character, so a rejected hit at 0 has to end
    // the loop or it would begin again from the end.
    for (qsizetype at = text.lastIndexOf(m_findString, last, cs); at >= 0;
         at = at > 0 ? text.lastIndexOf(m_findString, at - 1, cs) : -1)
        if (!whole || isWholeWord(text, int(at), length)) return int(at);
    return -1;
}

void IXSearchController::notFound()
{
    // The message reaches the panel with the caller's next resetInterface().
    UTBeep::beep();
    m_status = localized("Not found");
}

bool IXSearchController::findForwardAndShow(bool show)
{
    m_lastFindWasSuccessful = false;
    m_hit.reset();
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    bool found = false;
    if (walker && !m_findString.isEmpty()) {
        const int length = int(m_findString.size());
        while (const std::optional<QString> text = walker->nextObject()) {
            // Only a comment needs its node to be filtered (floating or not).
            const Type type = walker->currentObjectType();
            const std::shared_ptr<IXNode> comment = type == Type::Comment ? walker->currentNode() : nullptr;
            // A place of 0 makes the walker go on to the next text, here as well as after a text
            // without a hit.
            if (isFiltered(type, comment.get())) {
                walker->setLocation(0);
                continue;
            }
            const int at = matchForward(*text, walker->location());
            if (at < 0) {
                walker->setLocation(0);
                continue;
            }
            // For "abc" in "abcabc" the first hit ends at 3 with 3 characters left, so the place
            // becomes 3; the second ends at 6 with none left, and the place becomes 0.
            const int end = at + length;
            // With no room for another hit, the next find moves on to the next text.
            walker->setLocation(text->size() - end >= length ? end : 0);
            m_hit = Hit {walker->currentNode(), type, PLRange(at, length)};
            found = true;
            break;
        }
        // The end of the document was reached, so the next find starts again at the beginning.
        if (!found) walker->resetToBegin();
    }
    m_lastFindWasSuccessful = found;
    // Without show a miss neither beeps nor sets the status, so the loop of replaceAll() ends
    // quietly.
    if (show) {
        if (found) {
            m_status.clear();
            showFoundObject(controller(), m_hit->node.lock(), m_hit->type, true, m_hit->range);
        } else {
            notFound();
        }
    }
    resetInterface();
    return found;
}

bool IXSearchController::findBackwardAndShow(bool show)
{
    m_lastFindWasSuccessful = false;
    m_hit.reset();
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    bool found = false;
    if (walker && !m_findString.isEmpty()) {
        const int length = int(m_findString.size());
        for (;;) {
            // A place other than 0 means that the part of the current text before it is still to
            // be searched; otherwise the walker steps back to the text before.
            const std::optional<QString> text
                = walker->location() != 0 && walker->depth() > 0 ? walker->currentObject() : walker->previousObject();
            if (!text) break;
            const std::shared_ptr<IXNode> node = walker->currentNode();
            if (isFilteredNode(node)) {
                walker->setLocation(0);
                continue;
            }
            // A place of 0 stands for a text just entered, which is searched from its end.
            const int to = walker->location() == 0 ? int(text->size()) : walker->location();
            const int at = matchBackward(*text, to);
            if (at < 0) {
                walker->setLocation(0);
                continue;
            }
            // With less than one length before the hit no other fits there, so 0 sends the next
            // search to the previous text. In "abcabc" the hit at 3 keeps the place 3, and the one
            // at 0 gives 0.
            walker->setLocation(at < length ? 0 : at);
            m_hit = Hit {node, walker->currentObjectType(), PLRange(at, length)};
            found = true;
            break;
        }
    }
    m_lastFindWasSuccessful = found;
    if (found) {
        m_status.clear();
        if (show) showFoundObject(controller(), m_hit->node.lock(), m_hit->type, true, m_hit->range);
    } else {
        notFound();
        if (walker) walker->resetToBegin();
    }
    resetInterface();
    return found;
}

bool IXSearchController::doReplaceAndShow(bool show)
{
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    // True is returned just for a text that was changed; replaceAll() counts by it.
    if (!walker || m_findString.isEmpty() || m_findString == m_replaceString) return false;
    const std::optional<QString> text = walker->currentObject();
    if (!text || text->isEmpty()) return false;
    const std::shared_ptr<IXNode> node = walker->currentNode();
    if (isFilteredNode(node)) return false;
    // Only the hit the last find showed, where it was and as it was.
    if (!m_hit || m_hit->node.lock() != node || m_hit->type != walker->currentObjectType()) return false;
    const PLRange range = m_hit->range;
    // The text may have been edited since the find, so the range has to fit and still hold the
    // find string under the present case option. The length is tested first, before the range is
    // used on the text.
    if (range.end() > text->size()
        || QStringView(*text).mid(range.location, range.length).compare(m_findString, caseSensitivity()) != 0)
        return false;
    if (m_flags[WholeWords] && !isWholeWord(*text, range.location, range.length)) return false;
    const bool followedFind = m_lastFindWasSuccessful;
    const std::optional<QString> replaced = walker->replaceRange(range, m_replaceString);
    if (!replaced) return false;
    // The hit is used up: a second replacement needs another find.
    m_hit.reset();
    // Going on behind the replacement keeps its own characters from being searched. A hit at 4
    // replaced by "tiger" continues at 9, or moves on to the next text if what remains is shorter
    // than the find string.
    const int next = range.location + int(m_replaceString.size());
    if (followedFind && replaced->size() - next >= m_findString.size()) {
        walker->setLocation(next, true);
    } else {
        walker->setLocation(0);
    }
    if (show && !m_andFinding) showFoundObject(controller(), node, walker->currentObjectType(), true);
    resetInterface();
    return true;
}

void IXSearchController::showFoundObject(IXInspectedController* controller, const std::shared_ptr<IXNode>& node,
                                         Type type, bool withAttachmentsTool, std::optional<PLRange> range)
{
    if (!node) return;
    // Null when there is no controller or it controls no window; nothing is selected then and no
    // note editor opens, but the tools can still be activated.
    auto* window = dynamic_cast<IXWindowControlling*>(controller);
    IXNode* parent = node->parentNode();
    const std::shared_ptr<IXNode> branch
        = parent && !parent->isDocument() ? parent->shared_from_this() : std::shared_ptr<IXNode>();
    // A comment, note or label is shown by selecting the branch that holds it. Branch titles, and
    // nodes directly under the document, are selected themselves.
    const bool ownSelection = type == Type::BranchTitle || !branch;
    if (window) window->setSelection(IXSelection::selectionWithNode(ownSelection ? node : branch));
    IXToolManaging* tools = IXToolManaging::sharedManager();
    switch (type) {
    case Type::AttachmentTitle:
    case Type::ConnectionTitle:
    case Type::NoteTitle:
        if (tools && withAttachmentsTool) tools->activateToolNamed(IXToolNames::Attachments, node, nullptr, nullptr);
        break;
    case Type::Comment:
        // A comment without a branch is just selected, which was done above.
        if (branch && tools) tools->activateToolNamed(IXToolNames::YellowNote, node, nullptr, nullptr);
        break;
    case Type::NoteText:
        if (window) {
            if (auto note = std::dynamic_pointer_cast<IXReferenceNode>(node)) {
                // The range is there after a find, so the hit is selected in the editor; after a
                // replacement there is none and the note just opens.
                if (range)
                    window->openTextNoteEditorSelectingRange(note, *range);
                else
                    window->openTextNoteEditorWithReference(note);
            }
        }
        break;
    default:
        break;
    }
}

// --- The panel ---

void IXSearchController::updateControls()
{
    // The status field is null until the panel has been made.
    if (m_statusField) m_statusField->setText(m_status);
}

QWidget* IXSearchController::panel()
{
    if (!m_panel) makePanel();
    return m_panel;
}

QComboBox* IXSearchController::findField()
{
    // Makes the panel if needed, as the field is null before that.
    panel();
    return m_findField;
}

QComboBox* IXSearchController::replaceField()
{
    panel();
    return m_replaceField;
}

QPushButton* IXSearchController::button(const QString& name)
{
    // Buttons are found by the object names given in makePanel(), which updateButtons() uses as
    // well, so a name has to change in all these places.
    return panel()->findChild<QPushButton*>(name);
}

QCheckBox* IXSearchController::optionBox(const QString& key)
{
    return panel()->findChild<QCheckBox*>(key);
}

void IXSearchController::makePanel()
{
    auto* window = new QWidget(nullptr, Qt::Tool);
    // Has to be set before the resetInterface() at the end, which does nothing without a panel.
    m_panel = window;
    window->setWindowTitle(inspectorTitle());
    window->setObjectName(QStringLiteral("Search"));
    window->installEventFilter(this);
    IXPanelEscape::install(window);
    auto* layout = new QVBoxLayout(window);
    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    const auto makeField = [&](const char* title, int row) {
        auto* box = new QComboBox(window);
        box->setEditable(true);
        // The lists are filled from the recent strings by resetInterface(); without this Return
        // would add entries of the box's own.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(260);
        fields->addWidget(new QLabel(localized(title), window), row, 0, Qt::AlignRight);
        fields->addWidget(box, row, 1);
        PLExceptionBoundary::connect(box->lineEdit(), &QLineEdit::returnPressed, this,
                                     [this, box] { textChanged(box); });
        // The enabled states follow what is typed.
        PLExceptionBoundary::connect(box, &QComboBox::editTextChanged, this, [this] {
            if (!m_resetting) updateButtons();
        });
        return box;
    };
    m_findField = makeField("Find:", 0);
    m_replaceField = makeField("Replace with:", 1);

    auto* kinds = new QGridLayout;
    layout->addLayout(kinds);
    for (int i = 0; i < optionKeys().size(); ++i) {
        auto* box = new QCheckBox(localized(OptionTitles[i]), window);
        box->setObjectName(optionKeys()[i]);
        // Eight boxes fill two columns of four from top to bottom: index 5 goes to row 1 of column
        // 1.
        kinds->addWidget(box, i % 4, i / 4);
        PLExceptionBoundary::connect(box, &QCheckBox::toggled, this, [this, key = optionKeys()[i]](bool on) {
            if (!m_resetting) setOption(key, on);
        });
    }

    m_statusField = new QLabel(window);
    m_statusField->setObjectName(QStringLiteral("status"));
    layout->addWidget(m_statusField);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    const auto makeButton = [&](const char* title, const char* name, void (IXSearchController::*action)()) {
        // "&" is a literal here, not the mark of a shortcut letter.
        auto* button = new QPushButton(localized(title).replace(QLatin1Char('&'), QStringLiteral("&&")), window);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        PLExceptionBoundary::connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    makeButton("Replace All", "replaceAll", &IXSearchController::replaceAll);
    makeButton("Replace", "replace", &IXSearchController::replace);
    makeButton("Replace & Find", "replaceAndFind", &IXSearchController::replaceAndFind);
    makeButton("Previous", "previous", &IXSearchController::findPrevious);
    makeButton("Next", "next", &IXSearchController::findNext)->setDefault(true);
    resetInterface();
}

void IXSearchController::resetInterface()
{
    // During a Replace All the fields would be refilled for each hit; replaceAll() calls this
    // again when it is done.
    if (!m_panel || m_replacingAll) return;
    // Refilling the fields and setting the boxes emits their signals. Without this mark a changed
    // box would call setOption(), which rewinds the search and calls this method again.
    m_resetting = true;
    const auto fill = [](QComboBox* box, const QStringList& items) {
        // clear() empties the edit line too, so what the user has typed is kept and put back.
        const QString text = box->currentText();
        box->clear();
        box->addItems(items);
        box->setEditText(text);
    };
    fill(m_findField, m_findRecents);
    fill(m_replaceField, m_replaceRecents);
    for (const QString& key : optionKeys())
        if (QCheckBox* box = m_panel->findChild<QCheckBox*>(key)) box->setChecked(option(key));
    updateButtons();
    m_resetting = false;
}

void IXSearchController::updateButtons()
{
    if (!m_panel) return;
    const auto enable = [this](const char* name, bool on) {
        if (auto* button = m_panel->findChild<QPushButton*>(QString::fromLatin1(name))) button->setEnabled(on);
    };
    // The typed text counts as the find string for the buttons, as it will be taken.
    const bool typed = !m_findField->currentText().isEmpty();
    // Loads the flags if this is their first use, before the loop reads them.
    options();
    bool anyKind = false;
    for (int i = 0; i < FindInCount; ++i) anyKind = anyKind || m_flags[size_t(i)];
    IXDocumentSearchEnumerator* walker = searchEnumerator();
    const bool onObject = walker && walker->currentObjectType() != Type::None;
    enable("next", anyKind && typed);
    enable("replaceAll", anyKind && typed);
    enable("previous", onObject && typed);
    enable("replace", onObject && anyKind && typed);
    enable("replaceAndFind", onObject && anyKind && typed);
    // Messages left in m_status by a find or replacement become visible here.
    m_statusField->setText(m_status);
}

bool IXSearchController::eventFilter(QObject* watched, QEvent* event)
try {
    // Closing a window usually hides it as well, so both events may arrive; the second finds
    // nothing left to write. The event itself is passed on.
    if (watched == m_panel && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) storeOptions();
    return IXInspectorController::eventFilter(watched, event);
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
