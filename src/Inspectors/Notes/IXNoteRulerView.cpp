/*
 * A row of buttons that sets the alignment and left indent of paragraphs in a note text view.
 * Button clicks go to setAlignment and indent, which change the text; cursor movements come back
 * through updateFromText, which checks the button of the current alignment. The table of
 * alignments and the list of buttons run in parallel, and their shared index ties the two
 * directions together.
 */
#include "Inspectors/Notes/IXNoteRulerView.h"

#include "Inspectors/Notes/IXNoteTextView.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace {

// Row i describes m_alignmentButtons[i]; the constructor adds the buttons in this order, and the
// lookups below rely on it.
const struct {
    Qt::Alignment alignment;
    const char* symbol;
    const char* tooltip;
} Alignments[] = {
    {Qt::AlignLeft, "\u2261\u2190", "Align Left"},
    {Qt::AlignHCenter, "\u2261", "Center"},
    {Qt::AlignRight, "\u2192\u2261", "Align Right"},
    {Qt::AlignJustify, "\u2263", "Justify"},
};

}  // namespace

// The text view is held as a plain pointer and used without a check, so it must not be null and
// must be alive whenever the ruler's methods run.
IXNoteRulerView::IXNoteRulerView(IXNoteTextView* textView, QWidget* parent)
    : QWidget(parent)
    , m_textView(textView)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    // A button group is exclusive by default, so checking one alignment unchecks the previous one.
    auto* group = new QButtonGroup(this);
    for (const auto& entry : Alignments) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(entry.symbol));
        button->setToolTip(PLLocalizedStrings::string(QString::fromLatin1(entry.tooltip)));
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button);
        layout->addWidget(button);
        m_alignmentButtons.append(button);
        const Qt::Alignment alignment = entry.alignment;
        PLExceptionBoundary::connect(button, &QToolButton::clicked, this,
                                     [this, alignment] { setAlignment(alignment); });
    }
    layout->addSpacing(8);
    const struct {
        const char* symbol;
        const char* tooltip;
        int steps;
    } indents[] = {{"\u21e4", "Decrease Indent", -1}, {"\u21e5", "Increase Indent", 1}};
    for (const auto& entry : indents) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(entry.symbol));
        button->setToolTip(PLLocalizedStrings::string(QString::fromLatin1(entry.tooltip)));
        button->setAutoRaise(true);
        layout->addWidget(button);
        // The table of indents is local to the constructor, so the click handler captures a copy
        // of the number and not the entry.
        const int steps = entry.steps;
        PLExceptionBoundary::connect(button, &QToolButton::clicked, this, [this, steps] { indent(steps); });
    }
    layout->addStretch();
    PLExceptionBoundary::connect(textView, &QTextEdit::cursorPositionChanged, this, [this] { updateFromText(); });
    // No cursor signal has arrived yet, so the first state is fetched by hand.
    updateFromText();
}

QToolButton* IXNoteRulerView::alignmentButton(Qt::Alignment alignment) const
{
    for (qsizetype i = 0; i < m_alignmentButtons.size(); ++i)
        if (Alignments[i].alignment == alignment) return m_alignmentButtons[i];
    // Reached for a value that is not exactly one of the four in the table.
    return nullptr;
}

void IXNoteRulerView::updateFromText()
{
    // Vertical bits are masked off, as the table holds horizontal values alone and is compared for
    // equality.
    const Qt::Alignment current = m_textView->alignment() & Qt::AlignHorizontal_Mask;
    for (qsizetype i = 0; i < m_alignmentButtons.size(); ++i)
        m_alignmentButtons[i]->setChecked(Alignments[i].alignment == current
                                          || (Alignments[i].alignment == Qt::AlignLeft && current == Qt::AlignLeading));
}

void IXNoteRulerView::setAlignment(Qt::Alignment alignment)
{
    m_textView->setAlignment(alignment);
    // Changing the alignment does not move the cursor, so no signal would refresh the buttons.
    updateFromText();
}

void IXNoteRulerView::indent(int steps)
{
    QTextCursor cursor = m_textView->textCursor();
    const int end = cursor.selectionEnd();
    // A second cursor does the editing, which leaves the user's selection alone; its edit block
    // makes the whole change one undo step.
    QTextCursor editing(m_textView->document());
    editing.beginEditBlock();
    for (QTextBlock block = m_textView->document()->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // From a margin of 18, one step right gives 36; from 10, one step left gives -8, which is
        // held at 0.
        format.setLeftMargin(std::max(0.0, format.leftMargin() + steps * IndentStep));
        editing.setPosition(block.position());
        editing.setBlockFormat(format);
        // The block holding the selection's end is the last; without a selection that is the
        // cursor's own block.
        if (block.position() + block.length() > end) break;
    }
    editing.endEditBlock();
}
