#pragma once

#include "MapLayout/IXLayoutCell.h"
#include "DocumentModel/IXStyleTextAttributes.h"
#include "MapLayout/IXSelectionCell_Resizing.h"
#include "MapLayout/IXTextMeasurements.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Core/PLRange.h"
#include "Platform/Drawing/PLSize.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class IXStyleNode;
class PLTextLayout;

// A text on the map: a branch's title (the branch cell's title cell), or a floating comment (a
// cell of the context's floating layer, which the context tells apart from other cells by
// this class). It measures the node's text in the style's attributes, sizes itself for the box
// its parent gives, draws the text with its misspelled words underlined, answers the spelling
// questions of the map's context menu and, for a floating text, handles the mouse and resizing.
//
// Measuring: the text is read from the node and measured only after invalidateLayout (a
// 1,200-wide container gives its natural size); measurements come from the process-wide
// IXTextMeasurements, so an unchanged text in an unchanged box is never laid out twice, or
// from the context's full layout in progress, which measures every title up front
// (IXTitlePremeasuring). The
// cell keeps a text layout of its own only once it is drawn or asked about a point.
//
// Spelling: while the context shows spelling, the words the shared checker finds misspelled
// (in the document's spell document) are kept and underlined, checked when first drawn or
// asked for after the text changed; a checked cell observes "IXSpellCheckingIgnoreWord" from
// any sender meanwhile and checks again when a word is ignored. Main thread only.
class IXTextCell : public IXLayoutCell, public IXSelectionCell_Resizing {
public:
    // The width and height of the container in which texts are measured.
    static constexpr float MeasuringWidth = 1200;
    static constexpr float MeasuringHeight = 10000;
    // lineBreak() values.
    static constexpr int LineBreakWrap = 0;
    static constexpr int LineBreakNone = 4;

    IXTextCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node);
    ~IXTextCell() override;

    // A title measured before its cell is made: the text and its natural measurement (in the
    // measuring container), as the cell's own measuring gives them.
    struct Measured {
        PLAttributedString text;
        IXTextMeasurement natural;
    };
    // How a branch title of the style breaks its lines in the context (lineBreak()).
    static int titleLineBreak(const IXLayoutContext* context, const IXStyleNode* style);
    // The same for a style whose DocumentWordWrap is read already.
    static int titleLineBreak(const IXLayoutContext* context, bool wordWrap);
    // The size a branch title's cell takes in the box (setBoxSize), without the cell: the
    // branch cell sizes a title whose cell it makes only when asked for it.
    static PLSize titleSize(const IXLayoutContext* context, const Measured& measured, int lineBreak, PLSize box,
                            float minLength);
    // Takes a title measured before, as measuring the node's title would (a new cell).
    void adoptMeasured(Measured measured);

    // A floating comment (not a branch title).
    bool isFloating() const;

    // The text a cell shows for the node in the context, in the style's attributes (the
    // node's style there): a branch's title (a timeline root's with its dates) or a comment's.
    // Any other node is logged and shows nothing.
    static PLAttributedString textForNode(IXLayoutContext* context, IXNode* node, const IXStyleNode* style);
    // Its two halves: the string, and the style's attributes for the node's kind of text (they
    // depend on the style alone for a given kind, so many titles can share them).
    static QString stringForNode(IXLayoutContext* context, IXNode* node);
    static IXStyleTextAttributes styleAttributesForNode(const IXNode* node, const IXStyleNode* style);

    // The natural size of the text, rounded up (the branch cell narrows its box to it).
    PLSize cellTextSize();
    // The box the text is fitted into: the one set, else 200 x 1000 for a title, else the
    // comment text width (when above 40) or 200, by 1000.
    PLSize cellBoxSize();
    // The cell's size in its current box.
    PLSize cellSize();
    // Rounds the box up; a different box is kept and laid out at once.
    void setBoxSize(PLSize size);
    bool drawsText() const { return !m_disableDrawing; }
    void setDrawsText(bool flag);
    int lineBreak();
    // The character ranges of the misspelled words, in text order (checked on first request
    // after the text changed, so that only texts drawn or asked about are checked).
    const std::vector<PLRange>& misspelledRanges();
    // The text as laid out (after the last measuring).
    const PLAttributedString& text() const { return m_text; }

    // The misspelled word under the point (the cell's space), or a null string.
    QString misspellWordAtPoint(PLPoint point);
    // Replaces the misspelled word under the point in the node's title (undoable).
    void correctSpelling(const QString& replacement, PLPoint point);

    void invalidateLayout() override;
    void layout() override;
    bool isVisible() override;
    bool hitTest(PLPoint point) override;
    bool trackMouse(const PLMouseEvent& event) override;
    void draw(PLGraphicsContext& graphics) override;

    QVariantMap resizing_state() override;
    void resizing_setState(const QVariantMap& state) override;
    void resizing_setFrame(const PLRect& frame, int tracksX, int tracksY) override;

private:
    void initStorage() { m_hasTextStack = true; }
    void calcLayoutIfNeeded();
    void calcLayout();
    // Keeps the text and its natural measurement (measured here when none is given).
    void takeText(PLAttributedString text, const std::optional<IXTextMeasurement>& natural, const IXStyleNode* style);
    static int lineBreakFor(const IXLayoutContext* context, const IXStyleNode* style, bool floating);
    // The container out of the measuring one, and the text's size in it (see cellSize).
    static PLSize sizedContainer(PLSize box, float minLength, int lineBreak, float textWidth);
    static PLSize sizeInContainer(const PLAttributedString& text, const IXTextMeasurement& natural, PLSize container);
    static PLSize windowsCompatibleSize(PLSize size);
    // Checks the current text, observing ignored words while spelling is shown.
    void checkSpelling();
    void spellingChanged();
    void stopObservingSpelling();
    // Tells every observing cell that a word was ignored.
    static void wordWasIgnored();
    // The text layout for drawing and point queries, in the current container.
    const PLTextLayout& textLayout();
    // The container the text is laid out in, in the cell's box: the measuring one until the
    // cell is sized after measuring.
    PLSize containerSize(PLSize box, float minLength) const;
    // The character under the point, when spelling questions can be answered there.
    std::optional<int> misspelledCharacterAtPoint(PLPoint point, PLRange* range);

    // What a cell needs only once it is drawn, asked about a point or its spelling checked:
    // most cells of a large map never are.
    struct Drawing {
        std::unique_ptr<PLTextLayout> layout;
        std::vector<PLRange> misspellRanges;
        // The observing cells are linked through these: one registration with the notification
        // centre serves them all, as a large map has a cell per title.
        IXTextCell* previousObserving = nullptr;
        IXTextCell* nextObserving = nullptr;
    };
    const std::vector<PLRange>& misspellRangesKept() const;
    void clearMisspellRanges();

    Drawing& drawing();

    // A map makes a text cell per branch: the fields are packed so that a cell, with the count
    // block of make_shared, fits the allocator's 256-byte class.
    std::unique_ptr<Drawing> m_drawing;
    PLAttributedString m_text;
    PLSize m_textSize;
    PLSize m_boxSize;
    // The full lines' height in the measuring container, and whether they have any width.
    float m_naturalFullHeight = 0;
    std::uint8_t m_lineBreak = LineBreakWrap;
    bool m_hasNaturalFullWidth : 1 = false;
    // Measured since the cell was last sized: the text is laid out in the measuring container.
    bool m_inMeasuringContainer : 1 = true;
    bool m_layoutStale : 1 = true;
    bool m_hasTextStack : 1 = false;
    bool m_disableDrawing : 1 = false;
    bool m_validTextLayout : 1 = false;
    bool m_observingSpelling : 1 = false;
    bool m_reloadSpelling : 1 = false;
    // The text changed (or spelling came on) since the last check.
    bool m_spellingStale : 1 = false;
};
