/*
 * Builds a small dialog for one kind of note formatting and carries that formatting out on the
 * text view. The constructor creates the fields of the chosen kind and fills them, from the text
 * cursor where there is something to read. OK runs apply, which passes the field values to one of
 * the static functions, and then closes the dialog. Those static functions work on the text view
 * alone, so they can also be called without a panel.
 */
#include "Inspectors/Notes/IXNoteFormatPanel.h"

#include "Inspectors/Notes/IXNoteTextView.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

namespace {

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key));
}

// The rows fill the list style box in this order, with the style as item data. "No List" has to
// stay first, because the constructor falls back to row 0.
const struct {
    QTextListFormat::Style style;
    const char* title;
} ListStyles[] = {
    {QTextListFormat::ListStyleUndefined, "No List"},
    {QTextListFormat::ListDisc, "Bullets"},
    {QTextListFormat::ListCircle, "Circles"},
    {QTextListFormat::ListSquare, "Squares"},
    {QTextListFormat::ListDecimal, "Numbers"},
    {QTextListFormat::ListLowerAlpha, "Lower-case Letters"},
    {QTextListFormat::ListUpperAlpha, "Upper-case Letters"},
    {QTextListFormat::ListLowerRoman, "Lower-case Roman Numerals"},
    {QTextListFormat::ListUpperRoman, "Upper-case Roman Numerals"},
};

const char* titleOf(IXNoteFormatPanel::Kind kind)
{
    switch (kind) {
    case IXNoteFormatPanel::Kind::Spacing:
        return "Spacing";
    case IXNoteFormatPanel::Kind::List:
        return "List";
    case IXNoteFormatPanel::Kind::Link:
        return "Link";
    case IXNoteFormatPanel::Kind::Table:
        return "Table";
    }
    return "";
}

QDoubleSpinBox* spinBox(QWidget* parent, double minimum, double maximum, double value, const char* suffix)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setDecimals(1);
    box->setValue(value);
    box->setSuffix(QString::fromUtf8(suffix));
    return box;
}

}  // namespace

// The text view must not be null here, as its cursor is read at once. Fields of the other kinds
// stay null, and so do their accessors.
IXNoteFormatPanel::IXNoteFormatPanel(Kind kind, IXNoteTextView* textView, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_textView(textView)
{
    setWindowTitle(localized(titleOf(kind)));
    auto* form = new QFormLayout(this);
    const QTextCursor cursor = textView->textCursor();
    const QTextBlockFormat block = cursor.blockFormat();
    switch (kind) {
    case Kind::Spacing: {
        // Line heights of other types are not percentages, so they show as 100.
        const double height
            = block.lineHeightType() == QTextBlockFormat::ProportionalHeight ? block.lineHeight() : 100.0;
        m_lineHeight = spinBox(this, 50, 400, height, " %");
        m_before = spinBox(this, 0, 200, block.topMargin(), " pt");
        m_after = spinBox(this, 0, 200, block.bottomMargin(), " pt");
        form->addRow(localized("Line height:"), m_lineHeight);
        form->addRow(localized("Before paragraph:"), m_before);
        form->addRow(localized("After paragraph:"), m_after);
        break;
    }
    case Kind::List: {
        m_listStyle = new QComboBox(this);
        for (const auto& entry : ListStyles) m_listStyle->addItem(localized(entry.title), int(entry.style));
        const QTextList* list = cursor.currentList();
        // A list whose style has no row gives -1 from findData, which the next line turns into row
        // 0.
        const int index = list ? m_listStyle->findData(int(list->format().style())) : 0;
        m_listStyle->setCurrentIndex(std::max(index, 0));
        form->addRow(localized("Style:"), m_listStyle);
        break;
    }
    case Kind::Link:
        m_address = new QLineEdit(this);
        // The address is empty when the cursor is not on a link, and the placeholder shows
        // instead.
        m_address->setText(cursor.charFormat().anchorHref());
        m_address->setPlaceholderText(QStringLiteral("https://"));
        m_address->setMinimumWidth(260);
        form->addRow(localized("Address:"), m_address);
        break;
    case Kind::Table:
        m_rows = new QSpinBox(this);
        m_rows->setRange(1, 100);
        m_rows->setValue(2);
        m_columns = new QSpinBox(this);
        m_columns->setRange(1, 30);
        m_columns->setValue(2);
        form->addRow(localized("Rows:"), m_rows);
        form->addRow(localized("Columns:"), m_columns);
        break;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(localized(kind == Kind::Table ? "Insert" : "Apply"));
    form->addRow(buttons);
    // The values are applied before accept closes the dialog, because a panel made by open is
    // deleted on closing.
    PLExceptionBoundary::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    PLExceptionBoundary::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

IXNoteFormatPanel* IXNoteFormatPanel::open(Kind kind, IXNoteTextView* textView)
{
    // The parent is the text view's window and not the view itself, so the panel can outlive the
    // view; apply checks for that.
    auto* panel = new IXNoteFormatPanel(kind, textView, textView->window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowFlag(Qt::Tool);
    panel->show();
    panel->raise();
    return panel;
}

void IXNoteFormatPanel::apply()
{
    // The QPointer turns null when the text view is destroyed; OK then just closes the panel.
    if (!m_textView) return;
    switch (m_kind) {
    case Kind::Spacing:
        applySpacing(m_textView, m_lineHeight->value(), m_before->value(), m_after->value());
        break;
    case Kind::List:
        applyList(m_textView, QTextListFormat::Style(m_listStyle->currentData().toInt()));
        break;
    case Kind::Link:
        applyLink(m_textView, m_address->text().trimmed());
        break;
    case Kind::Table:
        insertTable(m_textView, m_rows->value(), m_columns->value());
        break;
    }
}

void IXNoteFormatPanel::applySpacing(IXNoteTextView* textView, double lineHeightPercent, double before, double after)
{
    // The format carries just these three settings, so merging it leaves alignment, indent and
    // list membership of the paragraphs as they were.
    QTextBlockFormat format;
    format.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    format.setTopMargin(before);
    format.setBottomMargin(after);
    textView->textCursor().mergeBlockFormat(format);
}

// Three cases: the undefined style takes paragraphs out of their lists, a cursor already in a list
// restyles that list, and otherwise a new list is made. The edit block makes each of them one undo
// step.
void IXNoteFormatPanel::applyList(IXNoteTextView* textView, QTextListFormat::Style style)
{
    QTextCursor cursor = textView->textCursor();
    cursor.beginEditBlock();
    if (style == QTextListFormat::ListStyleUndefined) {
        // Every selected paragraph leaves its list.
        const int end = cursor.selectionEnd();
        for (QTextBlock block = textView->document()->findBlock(cursor.selectionStart()); block.isValid();
             block = block.next()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextCursor edit(block);
                // Read after the removal, since an earlier copy would still refer to the list and
                // setting it would put the paragraph back. QTextList::remove also adds the list's
                // indent to the paragraph, hence the reset to 0.
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                edit.setBlockFormat(format);
            }
            // Stops after the block that contains the selection's end. With blocks at 0 (length 6)
            // and 6 (length 4), a selection from 2 to 5 stops after the first, as 6 > 5, while one
            // from 2 to 6 takes in the second too.
            if (block.position() + block.length() > end) break;
        }
    } else if (QTextList* list = cursor.currentList()) {
        // The format belongs to the list as a whole, so its items outside the selection change as
        // well.
        QTextListFormat format = list->format();
        format.setStyle(style);
        list->setFormat(format);
    } else {
        cursor.createList(style);
    }
    cursor.endEditBlock();
}

void IXNoteFormatPanel::applyLink(IXNoteTextView* textView, const QString& address)
{
    QTextCursor cursor = textView->textCursor();
    // This cursor is a copy, so picking the word does not alter the selection the user sees.
    if (!cursor.hasSelection()) cursor.select(QTextCursor::WordUnderCursor);
    // With neither a selection nor a word at the cursor there is nothing to link.
    if (!cursor.hasSelection()) return;
    QTextCharFormat format;
    format.setAnchor(!address.isEmpty());
    format.setAnchorHref(address);
    if (address.isEmpty()) {
        // Removing the link: the anchor properties go, the rest of the format stays.
        cursor.beginEditBlock();
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        // Going character by character lets each keep its own font and colour, where one format
        // set over the whole range would level them. A range from 3 to 6 is handled as 3-4, 4-5
        // and 5-6.
        for (int position = start; position < end; ++position) {
            QTextCursor one(textView->document());
            one.setPosition(position);
            one.setPosition(position + 1, QTextCursor::KeepAnchor);
            // charFormat describes the character before the cursor's position, which is the one
            // just selected.
            QTextCharFormat current = one.charFormat();
            current.clearProperty(QTextFormat::IsAnchor);
            current.clearProperty(QTextFormat::AnchorHref);
            one.setCharFormat(current);
        }
        cursor.endEditBlock();
        return;
    }
    format.setForeground(textView->palette().color(QPalette::Link));
    format.setFontUnderline(true);
    cursor.mergeCharFormat(format);
}

void IXNoteFormatPanel::insertTable(IXNoteTextView* textView, int rows, int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    // The limits match the panel's spin boxes and also hold for direct callers: 0 rows become 1,
    // and 500 become 100.
    textView->textCursor().insertTable(std::clamp(rows, 1, 100), std::clamp(columns, 1, 30), format);
}
