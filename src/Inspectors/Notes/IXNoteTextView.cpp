/*
 * A rich text editor for notes that loads and returns attributed strings and adds colour, font,
 * superscript and picture handling to the text edit. Commands read the state of the selection,
 * build a character format and either merge it or rewrite the selected runs one by one; without a
 * selection most of them change the typing format. Each text change leads through userChangedText
 * to shrinkPictures, which replaces oversized pictures with smaller ones. The flags m_loading and
 * m_shrinking keep the view's own changes from starting that again.
 */
#include "Inspectors/Notes/IXNoteTextView.h"

#include "DocumentViews/IXCommandRegistry.h"
#include "DocumentViews/IXSpellingHighlighter.h"
#include "Inspectors/Inspectors/IXColorWell.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "Platform/Text/PLTextAttachment.h"
#include "Platform/Text/PLTextDocumentConversion.h"
#include "UtilityWidgets/UTBeep.h"

#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cmath>
#include <tuple>

namespace {

using Conversion = PLTextDocumentConversion;

// The value of a property over the selection when every run of it has the same one; with an
// empty selection the typing format's.
std::optional<QVariant>
commonProperty(const QTextEdit& edit, int property,
               const std::function<void(const std::function<void(const QTextCharFormat&)>&)>& runs)
{
    // An empty selection has no runs to compare, so the format for the next typed characters
    // answers.
    if (!edit.textCursor().hasSelection()) {
        const QTextCharFormat format = edit.currentCharFormat();
        if (!format.hasProperty(property)) return std::nullopt;
        return format.property(property);
    }
    std::optional<QVariant> common;
    bool differs = false;
    bool first = true;
    runs([&](const QTextCharFormat& format) {
        // A run without the property counts as an invalid value, so a red run next to one with no
        // colour set makes the selection mixed.
        const QVariant value = format.hasProperty(property) ? format.property(property) : QVariant();
        if (first)
            common = value;
        else if (!differs && common != value)
            differs = true;
        first = false;
    });
    // Nothing is returned for mixed runs, for no runs at all, and when all runs lack the property.
    if (differs || !common || !common->isValid()) return std::nullopt;
    return common;
}

std::optional<QColor> colorOf(const std::optional<QVariant>& value)
{
    if (!value) return std::nullopt;
    const QBrush brush = value->value<QBrush>();
    // An explicit empty brush paints nothing, so it is treated like a missing colour.
    if (brush.style() == Qt::NoBrush) return std::nullopt;
    return brush.color();
}

}  // namespace

IXNoteTextView::IXNoteTextView(QWidget* parent)
    : UTTextEdit(parent)
    , m_highlighter(new IXSpellingHighlighter(document()))
{
    setAcceptRichText(true);
    IXCommandRegistry::addAll(this, this,
                              {{IXCommands::Superscript, &IXNoteTextView::superscript},
                               {IXCommands::Subscript, &IXNoteTextView::subscript},
                               {IXCommands::ChangeFont, &IXNoteTextView::changeFont}});
    // The Format menu's Bold, Italic and Underline (and their keys) act on selected text only.
    IXCommandRegistry::addAll(
        this, this,
        {{IXCommands::FontTrait, &IXNoteTextView::fontTrait}, {IXCommands::Underline, &IXNoteTextView::underline}},
        [this](QAction*) { return !isReadOnly() && textCursor().hasSelection(); });
    PLExceptionBoundary::connect(this, &QTextEdit::textChanged, this, [this] { userChangedText(); });
    PLExceptionBoundary::connect(this, &QTextEdit::selectionChanged, this,
                                 [this] { emit selectionAttributesChanged(); });
    PLExceptionBoundary::connect(this, &QTextEdit::currentCharFormatChanged, this,
                                 [this] { emit selectionAttributesChanged(); });
}

IXNoteTextView::~IXNoteTextView() = default;

// --- The text ---

void IXNoteTextView::setNoteText(const PLAttributedString& text, const QTextCharFormat& typingFormat)
{
    // Filling the document emits textChanged; the flag makes userChangedText ignore it, so loading
    // alone does not rewrite pictures.
    m_loading = true;
    QTextDocument* doc = document();
    // Switching undo off also clears the history, so the user cannot undo back into the previously
    // shown note.
    doc->setUndoRedoEnabled(false);
    Conversion::toTextDocument(text, doc);
    doc->setUndoRedoEnabled(true);
    // The names were collected for the previous text and say nothing about pictures in the new
    // one.
    m_fittingPictures.clear();
    QTextCursor cursor(doc);
    setTextCursor(cursor);
    if (text.isEmpty()) {
        // An empty note has no characters to take a format from. The typing format belongs to the
        // cursor, so it has to be set after setTextCursor.
        setCurrentCharFormat(typingFormat);
    }
    // Has to follow the filling, which marks the document modified; from here isTextChanged
    // reports later edits.
    doc->setModified(false);
    m_loading = false;
}

PLAttributedString IXNoteTextView::noteText() const
{
    return Conversion::fromTextDocument(document());
}

bool IXNoteTextView::isTextChanged() const
{
    return document()->isModified();
}

void IXNoteTextView::setTextChanged(bool changed)
{
    document()->setModified(changed);
}

void IXNoteTextView::userChangedText()
{
    // shrinkPictures edits the document and so triggers this handler again; without the second
    // flag it would re-enter itself.
    if (m_loading || m_shrinking) return;
    shrinkPictures();
}

// --- Runs of the selection ---

template <typename Function> void IXNoteTextView::forEachSelectedRun(Function function) const
{
    // Calls the function with each formatted piece of the selection, clipped to its ends. For a
    // selection from 3 to 10 over fragments 0-5 and 5-13, the calls get 3-5 and 5-10. The function
    // must not edit the document, since the fragment iterators are still in use; callers that edit
    // collect the runs first.
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to) function(from, to, fragment.charFormat());
        }
    }
}

// --- Colours ---

void IXNoteTextView::setColorWells(IXColorWell* foreground, IXColorWell* background)
{
    // Either well may be null; the colour methods check for it and treat it as inactive.
    m_foregroundWell = foreground;
    m_backgroundWell = background;
}

std::optional<QColor> IXNoteTextView::selectedColor(bool background) const
{
    const int property = background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
    return colorOf(commonProperty(*this, property, [this](const auto& visit) {
        forEachSelectedRun([&](int, int, const QTextCharFormat& format) { visit(format); });
    }));
}

QColor IXNoteTextView::color() const
{
    std::optional<QColor> value;
    if (m_foregroundWell && m_foregroundWell->isActive())
        value = selectedColor(false);
    else if (m_backgroundWell && m_backgroundWell->isActive())
        value = selectedColor(true);
    // Black stands in when no well is active, and also when the selection's colour is mixed or not
    // set.
    return value.value_or(QColor(Qt::black));
}

void IXNoteTextView::changeColor(const QColor& chosen)
{
    // An invalid or nearly transparent choice becomes an empty value, which below means taking the
    // colour away.
    const std::optional<QColor> color
        = chosen.isValid() && chosen.alphaF() >= MinimumColorAlpha ? std::optional<QColor>(chosen) : std::nullopt;
    const bool foreground = m_foregroundWell && m_foregroundWell->isActive();
    // The foreground well wins if both are active, the same order as in color().
    const bool background = !foreground && m_backgroundWell && m_backgroundWell->isActive();
    if (!foreground && !background) {
        // With no active well the choice goes to the text colour, and an empty one is dropped.
        if (!color) return;
        QTextCharFormat format;
        format.setForeground(*color);
        mergeFormat(format);
        return;
    }
    const int property = foreground ? QTextFormat::ForegroundBrush : QTextFormat::BackgroundBrush;
    // A property can't be removed by merging a format, so each run's complete format is changed
    // and set back.
    const auto apply = [&](QTextCharFormat& format) {
        if (color)
            format.setProperty(property, QBrush(*color));
        else
            format.clearProperty(property);
    };
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QList<std::tuple<int, int, QTextCharFormat>> runs;
        // Collected before editing, because changing formats can split or join the fragments being
        // walked. The positions stay valid, as formatting does not change the text's length.
        forEachSelectedRun([&](int from, int to, const QTextCharFormat& format) { runs.append({from, to, format}); });
        QTextCursor editing(document());
        editing.beginEditBlock();
        for (auto& [from, to, format] : runs) {
            apply(format);
            editing.setPosition(from);
            editing.setPosition(to, QTextCursor::KeepAnchor);
            editing.setCharFormat(format);
        }
        editing.endEditBlock();
    }
    // Without a selection the typing format takes it, for the next characters.
    if (!cursor.hasSelection()) {
        QTextCharFormat typing = currentCharFormat();
        apply(typing);
        setCurrentCharFormat(typing);
    }
    emit selectionAttributesChanged();
}

// --- Character attributes ---

std::optional<int> IXNoteTextView::selectedSuperscript() const
{
    // Returns the level of the typing format when nothing is selected, else the level that all
    // runs share. An empty result can mean mixed levels or no level set; the callers treat both as
    // 0.
    if (!textCursor().hasSelection()) return Conversion::attributes(currentCharFormat()).superscript;
    std::optional<int> common;
    bool first = true;
    bool differs = false;
    forEachSelectedRun([&](int, int, const QTextCharFormat& format) {
        const std::optional<int> level = Conversion::attributes(format).superscript;
        if (first)
            common = level;
        else if (level != common)
            differs = true;
        first = false;
    });
    return differs ? std::nullopt : common;
}

void IXNoteTextView::changeSuperscript(int delta)
{
    // Shifts a run's own level by delta, so runs at 0 and 1 become 1 and 2 for +1. The sign of the
    // result picks the visible alignment, while the property keeps the exact level. At 0 the
    // property is cleared and not stored as 0, so the run looks like text that never had a level.
    const auto levelFormat = [delta](const QTextCharFormat& format) {
        const int level = Conversion::attributes(format).superscript.value_or(0) + delta;
        QTextCharFormat changed = format;
        changed.setVerticalAlignment(level > 0       ? QTextCharFormat::AlignSuperScript
                                         : level < 0 ? QTextCharFormat::AlignSubScript
                                                     : QTextCharFormat::AlignNormal);
        if (level == 0)
            changed.clearProperty(Conversion::SuperscriptProperty);
        else
            changed.setProperty(Conversion::SuperscriptProperty, level);
        return changed;
    };
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        // Affects the characters typed next; no existing text changes.
        setCurrentCharFormat(levelFormat(currentCharFormat()));
        return;
    }
    QList<std::tuple<int, int, QTextCharFormat>> runs;
    forEachSelectedRun([&](int from, int to, const QTextCharFormat& format) { runs.append({from, to, format}); });
    QTextCursor editing(document());
    editing.beginEditBlock();
    for (const auto& [from, to, format] : runs) {
        editing.setPosition(from);
        editing.setPosition(to, QTextCursor::KeepAnchor);
        editing.setCharFormat(levelFormat(format));
    }
    editing.endEditBlock();
    emit selectionAttributesChanged();
}

// This and the other command handlers catch everything at function level, because exceptions must
// not travel through Qt's event handling.
void IXNoteTextView::superscript(QObject*)
try {
    // Acts as a toggle by one level: 1 goes back to 0, while 0, a negative level or a mixed
    // selection goes up by 1. Level 2 goes to 1 and so stays raised.
    changeSuperscript(selectedSuperscript().value_or(0) >= 1 ? -1 : 1);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXNoteTextView::subscript(QObject*)
try {
    // The mirror image of superscript: -1 returns to 0, and 0, mixed or positive levels go down by
    // 1.
    changeSuperscript(selectedSuperscript().value_or(0) < 0 ? 1 : -1);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXNoteTextView::underline(QObject*)
try {
    QTextCharFormat format;
    // The character before the cursor's position decides for the whole selection, so mixed text
    // ends up uniform.
    format.setFontUnderline(!textCursor().charFormat().fontUnderline());
    mergeFormat(format);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXNoteTextView::fontTrait(QObject* sender)
try {
    const auto* item = qobject_cast<const QAction*>(sender);
    // The menu action's data says which trait is meant; a sender that is no action gives 0.
    // Anything but the two known traits is ignored.
    const int trait = item ? item->data().toInt() : 0;
    if (trait == BoldTrait || trait == ItalicTrait) toggleFontTrait(trait == BoldTrait);
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXNoteTextView::changeFont(QObject* sender)
try {
    // The font is taken from the dialog that sent the command; other senders have no effect.
    if (auto* dialog = qobject_cast<QFontDialog*>(sender)) applyFont(dialog->currentFont());
} catch (...) {
    PLExceptionBoundary::caught();
}

void IXNoteTextView::applyFont(const QFont& font)
{
    // Just family, size, weight and slant are set, so the merge leaves colour, underline and
    // superscript alone.
    QTextCharFormat format;
    format.setFontFamilies(QStringList {font.family()});
    // A font sized in pixels reports -1 points; the text then keeps its present size.
    if (font.pointSizeF() > 0) format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic());
    mergeFormat(format);
}

bool IXNoteTextView::selectionStartHasTrait(bool bold) const
{
    // This is a copy, so moving it leaves the visible selection in place.
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart());
    // The format of the character after the position, not the one before it.
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = cursor.charFormat();
    // Weights from DemiBold upward count as bold, so toggling them gives normal weight.
    return bold ? format.fontWeight() >= QFont::DemiBold : format.fontItalic();
}

void IXNoteTextView::toggleFontTrait(bool bold)
{
    if (!textCursor().hasSelection()) return;
    // The first selected character decides for all: if it is bold and the rest is not, everything
    // becomes normal.
    const bool has = selectionStartHasTrait(bold);
    QTextCharFormat format;
    if (bold)
        format.setFontWeight(has ? QFont::Normal : QFont::Bold);
    else
        format.setFontItalic(!has);
    mergeFormat(format);
}

void IXNoteTextView::mergeFormat(const QTextCharFormat& format)
{
    // Merges into the selection, or into the typing format without one.
    mergeCurrentCharFormat(format);
    emit selectionAttributesChanged();
}

// --- Pictures ---

QSize IXNoteTextView::adjustedSize(const QSizeF& size, const QSizeF& box)
{
    // Pictures that already fit are not enlarged, and an empty size or box leaves the size as it
    // is.
    if (size.isEmpty() || box.isEmpty() || (size.width() <= box.width() && size.height() <= box.height()))
        return size.toSize();
    double width = 0;
    double height = 0;
    // The box is square: its width is the side that the longer side takes.
    if (size.height() > size.width()) {
        // With a box of 300, a picture of 500 by 1000 becomes 150 by 300; the other branch turns
        // 1000 by 500 into 300 by 150.
        width = std::ceil(box.width() * size.width() / size.height());
        height = box.width();
    } else {
        width = box.width();
        height = std::ceil(box.width() * size.height() / size.width());
    }
    // Takes an odd whole part down by one, so 151 becomes 150; the conversion to int drops any
    // fraction.
    const auto even = [](double value) { return value - std::fmod(std::floor(value), 2.0); };
    return QSize(int(even(width)), int(even(height)));
}

QImage IXNoteTextView::adjustedImage(const QImage& image, const QSizeF& box)
{
    if (image.isNull() || box.isEmpty()) return image;
    const QSize size = adjustedSize(QSizeF(image.size()), box);
    // A very flat picture can round down to nothing: 1000 by 1 in a box of 300 gives 300 by 0. It
    // is returned unscaled.
    if (size == image.size() || size.isEmpty()) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool IXNoteTextView::insertPicture(const QString& fileName, const QByteArray& bytes)
{
    const PLTextAttachment attachment(PLTextAttachment::safeFileName(fileName), bytes);
    // Bytes that do not decode to an image are refused before the document is touched.
    if (attachment.image().isNull()) return false;
    // The serial number keeps resource names apart, so two pictures with the same file name do not
    // overwrite each other.
    const QString name = QStringLiteral("ix-picture-%1").arg(++m_pictureSerial);
    // The resource has to be registered before the insertion, because inserting emits textChanged
    // and shrinkPictures then looks the bytes up by name.
    document()->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
    QTextImageFormat format;
    format.setName(name);
    // The format's name is the internal resource key, so the file name travels in a property of
    // its own.
    format.setProperty(Conversion::AttachmentNameProperty, attachment.fileName());
    textCursor().insertImage(format);
    return true;
}

void IXNoteTextView::shrinkPictures()
{
    struct Shrink {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Works in two passes, first collecting and then editing, as edits would upset the block and
    // fragment iterators.
    QList<Shrink> shrinks;
    QTextDocument* doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) continue;
            const QTextImageFormat image = format.toImageFormat();
            // This runs on each text change, so pictures known to fit are skipped by name without
            // reading their bytes again.
            if (m_fittingPictures.contains(image.name())) continue;
            const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(image.name()));
            const PLTextAttachment attachment(QString(), resource.toByteArray());
            const QSizeF natural = attachment.naturalSize();
            if (natural.width() <= PictureBox && natural.height() <= PictureBox) {
                m_fittingPictures.insert(image.name());
                continue;
            }
            shrinks.append({fragment.position(), fragment.length(), image});
        }
    }
    if (shrinks.isEmpty()) return;
    m_shrinking = true;
    QTextCursor editing(doc);
    editing.beginEditBlock();
    for (const Shrink& shrink : shrinks) {
        const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(shrink.format.name()));
        const PLTextAttachment attachment(QString(), resource.toByteArray());
        const QImage image = attachment.image();
        const QSize size = adjustedSize(attachment.naturalSize(), QSizeF(PictureBox, PictureBox));
        const QImage smaller = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        smaller.save(&buffer, "PNG");
        // The smaller picture gets a new name and the original stays under its old one, so formats
        // that still refer to it are unaffected.
        const QString name = QStringLiteral("ix-picture-%1").arg(++m_pictureSerial);
        doc->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
        m_fittingPictures.insert(name);
        // Starting from the old format keeps its other properties, such as the attachment's file
        // name.
        QTextImageFormat format = shrink.format;
        format.setName(name);
        format.setWidth(size.width());
        format.setHeight(size.height());
        editing.setPosition(shrink.position);
        // Neighbouring pictures with identical formats share one fragment, so the length can
        // exceed 1. Only the format is replaced, which keeps the positions of the remaining
        // entries right.
        editing.setPosition(shrink.position + shrink.length, QTextCursor::KeepAnchor);
        editing.setCharFormat(format);
    }
    editing.endEditBlock();
    m_shrinking = false;
}

// --- Spelling ---

void IXNoteTextView::setContinuousSpellCheckingEnabled(bool enabled)
{
    m_highlighter->setEnabled(enabled);
}

// --- Context menu ---

QMenu* IXNoteTextView::makeContextMenu()
{
    // The caller owns the returned menu; contextMenuEvent has it delete itself.
    QMenu* menu = createStandardContextMenu();
    const struct {
        const char* title;
        const std::function<void()>* panel;
    } entries[] = {
        {"Spacing...", &m_panels.spacing},
        {"List...", &m_panels.list},
        {"Link...", &m_panels.link},
        {"Table...", &m_panels.table},
        {"Insert Picture...", &m_panels.insertPicture},
    };
    bool separated = false;
    for (const auto& entry : entries) {
        // A panel function that is not set gets no entry, and the separator appears just before
        // the first entry that is added.
        if (!*entry.panel) continue;
        if (!separated) menu->addSeparator();
        separated = true;
        QAction* action = menu->addAction(PLLocalizedStrings::string(QString::fromLatin1(entry.title)));
        // The action keeps its own copy of the function, so it does not depend on m_panels staying
        // unchanged while the menu is open.
        const std::function<void()> open = *entry.panel;
        PLExceptionBoundary::connect(action, &QAction::triggered, menu, [open] { open(); });
    }
    return menu;
}

void IXNoteTextView::contextMenuEvent(QContextMenuEvent* event)
try {
    setFocus(Qt::PopupFocusReason);
    QMenu* menu = makeContextMenu();
    // popup returns at once while the menu is still showing, so the menu can't be deleted here and
    // has to go when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
} catch (...) {
    PLExceptionBoundary::caught();
}
