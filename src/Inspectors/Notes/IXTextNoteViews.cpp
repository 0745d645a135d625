/*
 * Builds the widgets of the note editor and carries their state between the controls and the text
 * view. make() stacks the caption row, toolbar, ruler and text, and has to run before
 * performToolbarItem(), which uses the widgets unchecked. Toolbar buttons are identified by a tag,
 * which performToolbarItem() turns into a call on the text view, a colour well, a format panel or
 * the ruler button. updateLayout() then applies the checked state of the caption buttons to the
 * toolbar and ruler, and showSelectionColors() brings the wells in line with the text.
 */
#include "Inspectors/Notes/IXTextNoteViews.h"

#include "Inspectors/Inspectors/IXColorWell.h"
#include "Inspectors/Notes/IXNoteFormatPanel.h"
#include "Inspectors/Notes/IXNoteRulerView.h"
#include "Inspectors/Notes/IXNoteTextView.h"
#include "Platform/System/PLLocalizedStrings.h"
#include "UtilityWidgets/UTControlsFrameBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString localized(const char* key)
{
    return PLLocalizedStrings::string(QString::fromLatin1(key));
}

QToolButton* makeButton(QWidget* parent, const QString& text, const QString& tooltip)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    // Clicking a button leaves the keyboard focus in the text; losing it would commit the note in
    // the middle of an edit.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The order here is the order of the buttons from left to right. A new item also needs a tooltip
// in tooltipForTag() and either a case in performToolbarItem() or a caller that handles its tag.
const struct {
    int tag;
    const char* symbol;
} ToolbarItems[] = {
    {IXTextNoteViews::BoldTag, "B"},
    {IXTextNoteViews::ItalicTag, "I"},
    {IXTextNoteViews::UnderlineTag, "U"},
    {IXTextNoteViews::SuperscriptTag, "x\u00b2"},
    {IXTextNoteViews::SubscriptTag, "x\u2082"},
    {IXTextNoteViews::FontPanelTag, "Aa"},
    {IXTextNoteViews::TextColorTag, "A\u25a0"},
    {IXTextNoteViews::BackgroundColorTag, "\u25a7"},
    {IXTextNoteViews::RulerTag, "\u2261"},
    {IXTextNoteViews::TablePanelTag, "\u229e"},
    {IXTextNoteViews::InsertPictureTag, "\u25a3"},
    {IXTextNoteViews::HyperlinkTag, "\u26ad"},
    {IXTextNoteViews::SpellingTag, "\u2713"},
};

}  // namespace

void IXTextNoteViews::make(bool framed, Offers offers)
{
    // Created without a parent, so whoever calls make() has to place or delete it. The other
    // widgets sit below it and are deleted with it.
    container = new QWidget;
    container->setObjectName(QStringLiteral("TextNoteInspector"));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Caption: count, branch title, note name, then the buttons.
    captionView = new QWidget(container);
    auto* caption = new QHBoxLayout(captionView);
    caption->setContentsMargins(2, 0, 0, 0);
    caption->setSpacing(1);
    noteCountField = new QLabel(captionView);
    // This widget has no layout of its own: layoutCaption() positions the two labels by hand. It
    // therefore gets no size from them, and the minimum width keeps the column from collapsing.
    captionLabels = new QWidget(captionView);
    captionLabels->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    captionLabels->setMinimumWidth(40);
    branchTitleField = new UTElidingLabel(captionLabels);
    noteNameField = new UTElidingLabel(captionLabels);
    QFont bold = noteNameField->font();
    bold.setBold(true);
    noteNameField->setFont(bold);
    caption->addWidget(noteCountField);
    caption->addSpacing(4);
    caption->addWidget(captionLabels, 1);
    prevNoteButton = makeButton(captionView, QStringLiteral("\u25c0"), localized("Previous Note"));
    nextNoteButton = makeButton(captionView, QStringLiteral("\u25b6"), localized("Next Note"));
    addNoteButton = makeButton(captionView, QStringLiteral("+"), localized("Add Note"));
    removeNoteButton = makeButton(captionView, QStringLiteral("\u2212"), localized("Remove Note"));
    showToolbarButton = makeButton(captionView, QStringLiteral("\u2630"), localized("Show Toolbar"));
    showRulerButton = makeButton(captionView, QStringLiteral("\u2194"), localized("Show Ruler"));
    closeButton = makeButton(captionView, QStringLiteral("\u00d7"), localized("Close"));
    // The checked state of these two buttons is what updateLayout() reads to show the toolbar and
    // the ruler.
    showToolbarButton->setCheckable(true);
    showRulerButton->setCheckable(true);
    for (QToolButton* button : {prevNoteButton, nextNoteButton, addNoteButton, removeNoteButton, showToolbarButton,
                                showRulerButton, closeButton})
        caption->addWidget(button);
    layout->addWidget(captionView);

    // The order of creation matters: the ruler takes the text view in its constructor, and
    // makeToolbar() creates the colour wells handed to setColorWells() below. The order on screen
    // comes from the addWidget() calls instead.
    textView = new IXNoteTextView(container);
    textView->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    makeToolbar(offers);
    rulerView = new IXNoteRulerView(textView, container);
    rulerView->hide();
    layout->addWidget(toolbarView);
    layout->addWidget(rulerView);
    layout->addWidget(textView, 1);
    textView->setColorWells(textForeColorWell, textBackColorWell);
}

void IXTextNoteViews::makeToolbar(Offers offers)
{
    toolbarView = new QWidget(container);
    auto* strip = new QHBoxLayout(toolbarView);
    strip->setContentsMargins(0, 0, 0, 0);
    // The controls sit in a box inside toolbarView so that updateLayout() can disable them
    // separately from showing or hiding the strip.
    toolbarBox = new UTControlsFrameBox(toolbarView);
    toolbarBox->setFlat(true);
    strip->addWidget(toolbarBox);
    auto* items = new QHBoxLayout(toolbarBox);
    items->setContentsMargins(2, 2, 2, 2);
    items->setSpacing(1);
    textForeColorWell = new IXColorWell(toolbarBox);
    textBackColorWell = new IXColorWell(toolbarBox);
    for (IXColorWell* well : {textForeColorWell, textBackColorWell}) {
        well->setFixedSize(28, 20);
        well->setMixedColor(IXMixedValue<PLColor>(PLColor::rgb(0, 0, 0, 0)));
    }
    textForeColorWell->setToolTip(localized("Text Color"));
    textBackColorWell->setToolTip(localized("Background Color"));
    for (const auto& item : ToolbarItems) {
        // performToolbarItem() returns false for these two tags and for InsertPictureTag, so their
        // buttons are made only when the offers say that they can be handled.
        const bool routed = item.tag == FontPanelTag || item.tag == SpellingTag;
        if (routed && !offers.routedItems) continue;
        if (item.tag == InsertPictureTag && !offers.insertPicture) continue;
        QToolButton* button = makeButton(toolbarBox, QString::fromUtf8(item.symbol), tooltipForTag(item.tag));
        // toolbarButton() finds the button again through this property.
        button->setProperty("tag", item.tag);
        if (item.tag == BoldTag || item.tag == ItalicTag || item.tag == UnderlineTag) {
            QFont font = button->font();
            font.setBold(item.tag == BoldTag);
            font.setItalic(item.tag == ItalicTag);
            font.setUnderline(item.tag == UnderlineTag);
            button->setFont(font);
        }
        items->addWidget(button);
        // Each well goes directly after the button that activates it.
        if (item.tag == TextColorTag) items->addWidget(textForeColorWell);
        if (item.tag == BackgroundColorTag) items->addWidget(textBackColorWell);
    }
    items->addStretch();
    toolbarView->hide();
}

// Gives null before the toolbar is made, and also for an item that was left out because it was not
// offered.
QToolButton* IXTextNoteViews::toolbarButton(int tag) const
{
    if (!toolbarBox) return nullptr;
    for (QToolButton* button : toolbarBox->findChildren<QToolButton*>())
        if (button->property("tag").toInt() == tag) return button;
    return nullptr;
}

QString IXTextNoteViews::tooltipForTag(int tag)
{
    switch (tag) {
    case BoldTag:
        return localized("Bold");
    case ItalicTag:
        return localized("Italic");
    case UnderlineTag:
        return localized("Underline");
    case SuperscriptTag:
        return localized("Superscript");
    case SubscriptTag:
        return localized("Subscript");
    case FontPanelTag:
        return localized("Font Panel");
    case TextColorTag:
        return localized("Text Color");
    case BackgroundColorTag:
        return localized("Background Color");
    case RulerTag:
        return localized("Toggle Ruler");
    case TablePanelTag:
        return localized("Table Panel");
    case InsertPictureTag:
        return localized("Insert Picture");
    case HyperlinkTag:
        return localized("Insert Hyperlink");
    case SpellingTag:
        return localized("Check Spelling");
    default:
        return {};
    }
}

// Returns false for a tag it does not perform, such as FontPanelTag, leaving the action to the
// caller.
bool IXTextNoteViews::performToolbarItem(int tag)
{
    switch (tag) {
    case BoldTag:
        textView->toggleFontTrait(true);
        return true;
    case ItalicTag:
        textView->toggleFontTrait(false);
        return true;
    case UnderlineTag:
        textView->underline(nullptr);
        return true;
    case SuperscriptTag:
        textView->superscript(nullptr);
        return true;
    case SubscriptTag:
        textView->subscript(nullptr);
        return true;
    case TextColorTag:
        textForeColorWell->activate();
        return true;
    case BackgroundColorTag:
        textBackColorWell->activate();
        return true;
    case RulerTag:
        // Goes through the caption's button so that both ruler controls share one state.
        showRulerButton->toggle();
        return true;
    case TablePanelTag:
        IXNoteFormatPanel::open(IXNoteFormatPanel::Kind::Table, textView);
        return true;
    case HyperlinkTag:
        IXNoteFormatPanel::open(IXNoteFormatPanel::Kind::Link, textView);
        return true;
    default:
        return false;
    }
}

void IXTextNoteViews::showSelectionColors()
{
    if (!textView) return;
    const bool empty = !textView->textCursor().hasSelection();
    const auto show = [](IXColorWell* well, const std::optional<QColor>& color) {
        // No colour shows as the clear colour.
        well->setMixedColor(IXMixedValue<PLColor>(color ? PLColor::fromQColor(*color) : PLColor::rgb(0, 0, 0, 0)));
    };
    show(textForeColorWell, textView->selectedColor(false));
    show(textBackColorWell, textView->selectedColor(true));
    // A well activated from the toolbar thus stays active at most until the next call made without
    // selected text.
    if (empty) {
        textForeColorWell->deactivate();
        textBackColorWell->deactivate();
    }
}

// The title gets its natural width if the name fits beside it; otherwise it gives way to the name,
// down to MinimumTitleShare of the space. With 200 available and a name of 100, a title of 80
// keeps 80, while one of 150 is cut to 100, provided the minimum share is not larger.
int IXTextNoteViews::titleWidth(int available, int titleNatural, int nameNatural)
{
    int width = titleNatural;
    if (available - nameNatural < width) {
        width = available - nameNatural;
        if (width < available * MinimumTitleShare) width = int(std::floor(available * MinimumTitleShare));
    }
    return std::max(width, 0);
}

// Has to run again whenever the texts or the width of captionLabels change, since no layout moves
// these labels.
void IXTextNoteViews::layoutCaption()
{
    if (!captionLabels) return;
    const int available = captionLabels->width();
    const int height = captionLabels->height();
    const QString title = branchTitleField->text();
    const QString name = noteNameField->text();
    const int titleNatural = int(std::ceil(branchTitleField->fontMetrics().horizontalAdvance(title)));
    const int nameNatural = int(std::ceil(noteNameField->fontMetrics().horizontalAdvance(name)));
    const int width = std::min(titleWidth(available, titleNatural, nameNatural), available);
    // A label has a tooltip only while it is cut. A title 150 wide that is given 100 shows its
    // full text this way; once it fits, the empty string clears the tooltip.
    branchTitleField->setToolTip(width < titleNatural ? branchTitleField->property("fullText").toString() : QString());
    branchTitleField->setGeometry(0, 0, width, height);
    // The name starts where the title ends and takes the rest, so a short title leaves no gap
    // between them.
    noteNameField->setGeometry(width, 0, std::max(0, available - width), height);
    noteNameField->setToolTip(available - width < nameNatural ? name : QString());
}

void IXTextNoteViews::updateLayout()
{
    if (!textView) return;
    noteCountField->setVisible(!noteCountField->text().isEmpty());
    layoutCaption();
    rulerView->setVisible(showRulerButton->isChecked());
    toolbarView->setVisible(showToolbarButton->isChecked());
    // For a read-only text the toolbar stays visible but its buttons and wells are disabled; the
    // caption's buttons are outside the box and are not affected.
    toolbarBox->setEnabled(!textView->isReadOnly());
    container->update();
}
