#pragma once

#include "UtilityWidgets/UTElidingLabel.h"

#include <QPointer>
#include <QWidget>

class IXColorWell;
class IXNoteRulerView;
class IXNoteTextView;
class QLabel;
class QToolButton;
class UTControlsFrameBox;

// The widgets of the text-note editor, made by make() under one container that owns them (Qt
// parents): the caption, the formatting toolbar with its colour wells, the ruler and the text
// view. It lays them out and runs the toolbar items that only touch the text; the editor
// (IXTextNoteInspector) connects the controls and decides what they show. Null until made.
class IXTextNoteViews {
public:
    enum ToolbarTag {
        BoldTag = 101,
        ItalicTag,
        UnderlineTag,
        SuperscriptTag,
        SubscriptTag,
        FontPanelTag,
        TextColorTag,
        BackgroundColorTag,
        RulerTag,
        TablePanelTag,
        InsertPictureTag,
        UnusedTag,
        HyperlinkTag,
        SpellingTag,
    };
    static constexpr double MinimumTitleShare = 0.3;

    // Items whose service the application does not offer are left out of the toolbar.
    struct Offers {
        bool routedItems = false;  // the font panel and spelling, sent to the application
        bool insertPicture = false;
    };
    void make(bool framed, Offers offers);

    QToolButton* toolbarButton(int tag) const;
    static QString tooltipForTag(int tag);
    // The toolbar items that act on the text view alone; false for the others (font panel,
    // picture, spelling), which the editor runs.
    bool performToolbarItem(int tag);

    // The colours of the text view's selection in the wells (the clear colour for none),
    // inactive wells without a selection.
    void showSelectionColors();

    // The caption's rule: the title keeps its natural width while the name fits beside it,
    // else gives way to the name but keeps 30 % of the available width.
    static int titleWidth(int available, int titleNatural, int nameNatural);
    void layoutCaption();
    // The count, ruler and toolbar shown as their texts and buttons say.
    void updateLayout();

    QPointer<QWidget> container;
    IXNoteTextView* textView = nullptr;
    QWidget* captionView = nullptr;
    // The branch title and note name, laid out by layoutCaption when it resizes.
    QWidget* captionLabels = nullptr;
    QWidget* toolbarView = nullptr;
    UTControlsFrameBox* toolbarBox = nullptr;
    IXNoteRulerView* rulerView = nullptr;
    // Both end in an ellipsis where the caption cuts them.
    UTElidingLabel* branchTitleField = nullptr;
    UTElidingLabel* noteNameField = nullptr;
    QLabel* noteCountField = nullptr;
    QToolButton* addNoteButton = nullptr;
    QToolButton* removeNoteButton = nullptr;
    QToolButton* nextNoteButton = nullptr;
    QToolButton* prevNoteButton = nullptr;
    QToolButton* showToolbarButton = nullptr;
    QToolButton* showRulerButton = nullptr;
    QToolButton* closeButton = nullptr;
    IXColorWell* textForeColorWell = nullptr;
    IXColorWell* textBackColorWell = nullptr;

private:
    void makeToolbar(Offers offers);
};
