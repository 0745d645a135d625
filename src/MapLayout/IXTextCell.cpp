/*
 * Measures, wraps and draws the text of one node, either a branch's title or a comment's floating
 * text. Text and style attributes pass through takeText, which keeps the natural size found in a
 * very large container; cellSize then fits that text to the real box, laying it out again only
 * when it must wrap. The line layout for drawing and the spelling ranges are made on demand.
 * calcLayoutIfNeeded has to run before the measured fields are read, and cellSize before
 * textLayout uses the real box. Cells that show spelling marks form one linked list through a
 * shared head, which the notice of an ignored word walks.
 */
#include "MapLayout/IXTextCell.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXCommentNode.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXSpellCheckingNotices.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXToolManaging.h"
#include "MapLayout/IXFloatingCells.h"
#include "MapLayout/IXGeometryLimits.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXTextMeasurements.h"
#include "MapLayout/IXTitlePremeasuring.h"
#include "Platform/Drawing/PLBezierPath.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Core/PLLog.h"
#include "Platform/System/PLMouseEvent.h"
#include "Platform/Core/PLNotificationCenter.h"
#include "Platform/Text/PLSpellChecker.h"
#include "Platform/Text/PLTextLayout.h"
#include "Utilities/UTDateTimeFormatter.h"

#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

// Box of a title, and of a floating text whose comment text width is not above the minimum.
constexpr PLSize DefaultBox(200, 1000);
constexpr float MinimumCommentTextWidth = 40;
// The narrowest width resizing_setFrame stores: a frame dragged to 12 is kept as 30.
constexpr float MinimumResizedTextWidth = 30;
// Text (and its underlines) whose box is less tall than this share of a device pixel shows
// nothing on the device (a PDF's pixel is a point: such text is a smudge even at the largest
// zoom of a viewer), yet writing its glyphs is most of the cost of a large map printed on a
// few pages.
constexpr float SmallestVisibleTextHeight = 1.0f / 50;

}  // namespace

IXTextCell::IXTextCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node) : IXLayoutCell(context, parent, node) {}

// With make_shared's count block, the allocator's 256-byte class (see the fields).
static_assert(sizeof(IXTextCell) <= 240);

namespace {

// The first of the cells that observe spelling, and whether the one registration is made.
IXTextCell* s_firstObserving = nullptr;
// Goes to true once and stays so; the registration belongs to the list, not to a cell, and serves
// whichever cells are in it.
bool s_observingRegistered = false;

}  // namespace

// The list holds plain pointers, so the cell must unlink itself before its Drawing goes, or its
// neighbours and the head would keep pointing at it.
IXTextCell::~IXTextCell()
{
    stopObservingSpelling();
}

void IXTextCell::wordWasIgnored()
{
    // A snapshot: checking again may stop a cell's observing.
    std::vector<IXTextCell*> cells;
    for (IXTextCell* cell = s_firstObserving; cell; cell = cell->m_drawing->nextObserving) cells.push_back(cell);
    // The flag is read again for each cell because the snapshot still names cells that have left
    // the list since it was taken.
    for (IXTextCell* cell : cells)
        if (cell->m_observingSpelling) cell->spellingChanged();
}

// False for a missing node as well, so a cell without a node follows the title's rules for box and
// visibility.
bool IXTextCell::isFloating() const
{
    IXNode* n = node();
    return n && n->isComment() && n->isFloating();
}

// Only the flag is cleared. The old m_text stays so that takeText can compare it with the new one
// and keep the line layout and spelling ranges when nothing changed.
void IXTextCell::invalidateLayout()
{
    IXLayoutCell::invalidateLayout();
    m_validTextLayout = false;
}

// Whatever reads m_textSize, m_naturalFullHeight or m_lineBreak calls this first; until takeText
// has run they hold the values of an earlier text or none.
void IXTextCell::calcLayoutIfNeeded()
{
    initStorage();
    if (!m_validTextLayout) calcLayout();
}

namespace {

// The beginning of an absurdly long title and an ellipsis: Qt's line breaking of one unbroken
// run takes time that grows with the square of its length. The stored title is kept.
QString shownText(const QString& text)
{
    if (text.size() <= IXGeometryLimits::ShownTextCharacters) return text;
    qsizetype cut = IXGeometryLimits::ShownTextCharacters;
    // Cutting between the halves of a surrogate pair would leave a broken character before the
    // ellipsis, so the high half goes too and one code unit fewer is kept.
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

}  // namespace

PLAttributedString IXTextCell::textForNode(IXLayoutContext* context, IXNode* node, const IXStyleNode* style)
{
    return IXTextMeasurements::attributedString(stringForNode(context, node), styleAttributesForNode(node, style));
}

// The text as shown, which may differ from the stored title: shortened, or followed by dates. Both
// changes come at the end, so a character's index in the kept part is the same in the title, which
// correctSpelling relies on.
QString IXTextCell::stringForNode(IXLayoutContext* context, IXNode* node)
{
    QString string;
    if (node && node->isBranch()) {
        auto* branch = static_cast<IXBranchNode*>(node);
        string = shownText(branch->title());
        IXDocumentNode* document = context ? context->documentNode() : nullptr;
        // Only a timeline's root shows dates, on a second line as "begin - end". An end date
        // without a begin date is not shown.
        if (document && context->isTimelineLayout() && branch->level() == 0 && branch->beginDate()) {
            const UTDateTimeFormatter& formatter = document->timeScaleFormatter();
            string += QLatin1Char('\n') + formatter.stringForObjectValue(branch->beginDate());
            if (branch->endDate())
                string += QStringLiteral(" - %1").arg(formatter.stringForObjectValue(branch->endDate()));
        }
    } else if (node && node->isComment()) {
        string = shownText(node->title());
    } else if (node) {
        // Another kind of node is logged and gives an empty text; a null node gives an empty text
        // silently.
        PLLog::write(QStringLiteral("Invalid node for IXTextCell"));
    }
    return string;
}

IXStyleTextAttributes IXTextCell::styleAttributesForNode(const IXNode* node, const IXStyleNode* style)
{
    if (!node || !style) return {};
    if (node->isBranch()) return style->textAttributes(IXStyle::BranchText);
    if (node->isComment()) return style->textAttributes(IXStyle::FloatingText);
    return {};
}

// The result of a premeasured title goes in with its natural size; otherwise the text is built
// here and nullopt makes takeText measure it.
void IXTextCell::calcLayout()
{
    IXNode* n = node();
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    // A full layout may have measured the title already, on other cores.
    if (std::optional<IXTitlePremeasuring::Title> premeasured = IXTitlePremeasuring::take(context(), n))
        takeText(std::move(premeasured->text), premeasured->natural, style.get());
    else
        takeText(textForNode(context(), n, style.get()), std::nullopt, style.get());
}

// Takes a text measured elsewhere in place of calcLayout. Its natural size is stored unchecked, so
// it must come from the measuring container and belong to this node's current text and style.
void IXTextCell::adoptMeasured(Measured measured)
{
    initStorage();
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    takeText(std::move(measured.text), measured.natural, style.get());
}

// Floating text and text without a style wrap; a title follows its style's word wrap. The Windows
// compatible layout overrides both and breaks no lines.
int IXTextCell::lineBreakFor(const IXLayoutContext* context, const IXStyleNode* style, bool floating)
{
    return titleLineBreak(context, floating || !style || style->value(IXStyle::DocumentWordWrap));
}

int IXTextCell::titleLineBreak(const IXLayoutContext* context, const IXStyleNode* style)
{
    return lineBreakFor(context, style, false);
}

int IXTextCell::titleLineBreak(const IXLayoutContext* context, bool wordWrap)
{
    return (context && context->isWindowsCompatibleLayout()) || !wordWrap ? LineBreakNone : LineBreakWrap;
}

// The one place where text and measurements change together. Its order matters: the spelling test
// compares the new text with the old m_text, which is then moved over.
void IXTextCell::takeText(PLAttributedString text, const std::optional<IXTextMeasurement>& measured,
                          const IXStyleNode* style)
{
    // Before the text changes, so that an unchanged text is recognised. The check itself waits
    // until the marks are drawn or asked for: a layout of a large map checks nothing.
    IXLayoutContext* ctx = context();
    if (m_hasTextStack && ctx && ctx->showSpelling()) {
        if (m_reloadSpelling || !m_observingSpelling || text.string() != m_text.string()) m_spellingStale = true;
    } else {
        // With spelling hidden, the ranges go and the cell leaves the list, so a later notice does
        // not reach it.
        m_spellingStale = false;
        clearMisspellRanges();
        stopObservingSpelling();
    }
    // An equal text leaves the kept line layout usable; an attribute change alone is enough to
    // make it stale.
    if (!(text == m_text)) {
        m_text = std::move(text);
        m_layoutStale = true;
    }
    // From here until cellSize runs, containerSize answers with the measuring container, not the
    // cell's box.
    m_inMeasuringContainer = true;
    const IXTextMeasurement natural =
        measured ? *measured : IXTextMeasurements::shared().measure(m_text, PLSize(MeasuringWidth, MeasuringHeight));
    m_textSize = natural.usedSize;
    m_naturalFullHeight = natural.fullSize.height;
    // Of the full width only its being above zero matters later: it tells a text with something to
    // show from an empty one. cellSize rebuilds it as 1 or 0.
    m_hasNaturalFullWidth = natural.fullSize.width > 0;
    m_lineBreak = std::uint8_t(lineBreakFor(context(), style, isFloating()));
    m_validTextLayout = true;
}

// Replaces the ranges with those of the current text and joins or leaves the observers' list
// according to whether spelling is shown.
void IXTextCell::checkSpelling()
{
    m_spellingStale = false;
    IXLayoutContext* ctx = context();
    if (m_hasTextStack && ctx && ctx->showSpelling()) {
        const QString& string = m_text.string();
        IXDocumentNode* document = ctx->documentNode();
        const int tag = document ? document->spellDocumentTag() : 0;
        const PLSpellChecker& checker = PLSpellChecker::sharedChecker();
        drawing().misspellRanges.clear();
        // Each search starts at the end of the last range, so the ranges come in text order; an
        // empty range ends the loop.
        for (PLRange range = checker.checkSpelling(string, 0, tag); !range.isEmpty();
             range = checker.checkSpelling(string, range.end(), tag))
            m_drawing->misspellRanges.push_back(range);
        if (!m_observingSpelling) {
            if (!s_observingRegistered) {
                // The observer's identity is the address of the list's head, not of a cell, so the
                // registration does not depend on the life of the cell that happened to make it.
                PLNotificationCenter::defaultCenter().addObserver(&s_firstObserving, IXSpellCheckingNotices::IgnoreWord,
                                                                  nullptr,
                                                                  [](const PLNotification&) { wordWasIgnored(); });
                s_observingRegistered = true;
            }
            // Joins at the head. m_drawing exists already, made by drawing() above, and a listed
            // cell keeps it, since the links live there.
            m_drawing->nextObserving = s_firstObserving;
            if (s_firstObserving) s_firstObserving->m_drawing->previousObserving = this;
            s_firstObserving = this;
            m_observingSpelling = true;
        }
        m_reloadSpelling = false;
    } else {
        clearMisspellRanges();
        stopObservingSpelling();
    }
}

// The ranges as they stand, without a check, for callers that have just gone through
// misspelledRanges.
const std::vector<PLRange>& IXTextCell::misspellRangesKept() const
{
    static const std::vector<PLRange> none;
    return m_drawing ? m_drawing->misspellRanges : none;
}

void IXTextCell::clearMisspellRanges()
{
    if (m_drawing) m_drawing->misspellRanges.clear();
}

// Runs the check that takeText put off. Calling it again before the text changes costs nothing
// more.
const std::vector<PLRange>& IXTextCell::misspelledRanges()
{
    if (m_spellingStale) checkSpelling();
    return misspellRangesKept();
}

// Unlinks the cell from the doubly linked list. A cell without a previous one is the head, so the
// head moves on to the next. Calling it on a cell that is not listed does nothing.
void IXTextCell::stopObservingSpelling()
{
    if (!m_observingSpelling) return;
    Drawing& spelling = *m_drawing;
    if (spelling.previousObserving)
        spelling.previousObserving->m_drawing->nextObserving = spelling.nextObserving;
    else
        s_firstObserving = spelling.nextObserving;
    if (spelling.nextObserving) spelling.nextObserving->m_drawing->previousObserving = spelling.previousObserving;
    spelling.previousObserving = spelling.nextObserving = nullptr;
    m_observingSpelling = false;
}

// Checks at once although the text is the same, since the set of ignored words has changed. If
// spelling is hidden by then, m_reloadSpelling stays set and the next takeText with spelling shown
// asks for a new check.
void IXTextCell::spellingChanged()
{
    m_reloadSpelling = true;
    checkSpelling();
    setNeedsDisplay();
}

PLSize IXTextCell::cellTextSize()
{
    calcLayoutIfNeeded();
    return m_textSize;
}

// A size given by setBoxSize wins; a zero size means none was given. Otherwise a floating text of
// width 150 gets 150 by 1000, and one of width 40 the default 200 by 1000.
PLSize IXTextCell::cellBoxSize()
{
    if (m_boxSize != PLSize()) return m_boxSize;
    if (!isFloating()) return DefaultBox;
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    const float width = style ? IXGeometryLimits::commentTextWidth(*style) : 0;
    return width > MinimumCommentTextWidth ? PLSize(width, DefaultBox.height) : DefaultBox;
}

int IXTextCell::lineBreak()
{
    calcLayoutIfNeeded();
    return m_lineBreak;
}

// The size the cell takes in its real box: natural measurement, wrapping, then the frame of a
// floating text, and last the Windows scaling, which therefore enlarges the frame too.
PLSize IXTextCell::cellSize()
{
    calcLayoutIfNeeded();
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    // Must follow calcLayoutIfNeeded, which may set it again, and precede containerSize, which
    // would otherwise return the measuring container.
    m_inMeasuringContainer = false;
    const PLSize container = containerSize(cellBoxSize(), style ? IXGeometryLimits::branchMinLength(*style) : 0);
    const IXTextMeasurement natural{m_textSize, PLSize(m_hasNaturalFullWidth ? 1.0f : 0.0f, m_naturalFullHeight)};
    PLSize size = sizeInContainer(m_text, natural, container);
    if (isFloating() && style) {
        const float frameWidth = IXGeometryLimits::floatingFrameWidth(*style);
        // With a frame width of 2, a text of 200 by 18 becomes 208 by 26; the width never falls
        // below the style's comment width.
        size.width = std::max(IXGeometryLimits::commentTextWidth(*style), size.width + 4 * frameWidth);
        size.height += 4 * frameWidth;
    }
    if (context() && context()->isWindowsCompatibleLayout()) size = windowsCompatibleSize(size);
    return size;
}

// The width returned is the container's, not the text's: a text 80 wide in a container of 200
// gives 200. An empty text gives a zero size.
PLSize IXTextCell::sizeInContainer(const PLAttributedString& text, const IXTextMeasurement& natural, PLSize container)
{
    // Lines no wider than the container break as in the measuring container, and line heights
    // do not depend on the container: only a text that must wrap is laid out again.
    if (natural.usedSize.width <= container.width)
        return natural.fullSize.width > 0 ? PLSize(std::ceil(container.width), natural.fullSize.height) : PLSize();
    return IXTextMeasurements::shared().measure(text, container).fullSize;
}

// A size of 100 by 20 becomes 140 by 26: both sides grow by 1.3, and the width by 10 more.
PLSize IXTextCell::windowsCompatibleSize(PLSize size)
{
    return PLSize(float(std::ceil(double(size.width) * 1.3) + 10), float(std::ceil(double(size.height) * 1.3)));
}

// Gives a title's size from a measurement alone. It rounds the box as setBoxSize does and shares
// cellSize's steps, so the two must change together to keep agreeing.
PLSize IXTextCell::titleSize(const IXLayoutContext* context, const Measured& measured, int lineBreak, PLSize box,
                             float minLength)
{
    const PLSize rounded(std::ceil(box.width), std::ceil(box.height));
    const PLSize container = sizedContainer(rounded, minLength, lineBreak, measured.natural.usedSize.width);
    const PLSize size = sizeInContainer(measured.text, measured.natural, container);
    return context && context->isWindowsCompatibleLayout() ? windowsCompatibleSize(size) : size;
}

// Rounding up first means that 180.2 and 180.7 are both 181, and the second call lays out nothing.
void IXTextCell::setBoxSize(PLSize size)
{
    const PLSize rounded(std::ceil(size.width), std::ceil(size.height));
    if (rounded == m_boxSize) return;
    m_boxSize = rounded;
    m_hasValidLayout = true;
    layout();
}

void IXTextCell::setDrawsText(bool flag)
{
    m_disableDrawing = !flag;
    setNeedsDisplay();
}

void IXTextCell::layout()
{
    setLayoutSize(cellSize());
    if (!isFloating()) return;
    IXNode* n = node();
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    // Only a floating text without a target node is placed here, at the style's offset; with a
    // target its origin is left alone.
    if (n && style && !n->floatingTargetNode()) setOrigin(IXGeometryLimits::floatingTargetOffset(*style));
}

// A floating text hides along with its target, even if the cell itself could be seen.
bool IXTextCell::isVisible()
{
    return (!isFloating() || IXFloatingCells::isTargetVisible(this)) && IXLayoutCell::isVisible();
}

// Titles refuse every hit here; only floating texts take the mouse.
bool IXTextCell::hitTest(PLPoint point)
{
    return isFloating() && bounds().containsPoint(point);
}

PLSize IXTextCell::containerSize(PLSize box, float minLength) const
{
    if (m_inMeasuringContainer) return PLSize(MeasuringWidth, MeasuringHeight);
    return sizedContainer(box, minLength, m_lineBreak, m_textSize.width);
}

// When wrapping, a box of 200 with a minimum length of 250 gives 250, capped at MeasuringWidth.
// Without wrapping the box's width is ignored: a text 340 wide gets 340, with no cap, so its lines
// stay whole.
PLSize IXTextCell::sizedContainer(PLSize box, float minLength, int lineBreak, float textWidth)
{
    float width = std::min(std::max(minLength, box.width), MeasuringWidth);
    if (lineBreak != LineBreakWrap) width = std::max(textWidth, minLength);
    return PLSize(width, box.height);
}

// Made at first need, so a cell neither drawn nor checked for spelling carries just the pointer.
IXTextCell::Drawing& IXTextCell::drawing()
{
    if (!m_drawing) m_drawing = std::make_unique<Drawing>();
    return *m_drawing;
}

const PLTextLayout& IXTextCell::textLayout()
{
    Drawing& kept = drawing();
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    const PLSize container = containerSize(cellBoxSize(), style ? IXGeometryLimits::branchMinLength(*style) : 0);
    if (!kept.layout) kept.layout = std::make_unique<PLTextLayout>();
    // The container is compared as well because a new box, line break or minimum length changes it
    // without setting m_layoutStale.
    if (m_layoutStale || kept.layout->containerSize() != container) {
        kept.layout->setText(m_text);
        kept.layout->setContainerSize(container);
        m_layoutStale = false;
    }
    return *kept.layout;
}

// Writes the range only on success. The cheap tests come first, so a point outside the cell or
// hidden spelling does not start a check.
std::optional<int> IXTextCell::misspelledCharacterAtPoint(PLPoint point, PLRange* range)
{
    IXLayoutContext* ctx = context();
    const PLRect rect = bounds();
    if (!rect.containsPoint(point) || !m_hasTextStack || !ctx || !ctx->showSpelling() || !m_validTextLayout
        || misspelledRanges().empty())
        return std::nullopt;
    // The cell's y grows upwards and the layout's downwards: in a cell 40 high, a point at y 30 is
    // 10 below the layout's top.
    const std::optional<int> character = textLayout().characterIndexAtPoint(QPointF(point.x, rect.height() - point.y));
    if (!character) return std::nullopt;
    const std::vector<PLRange>& ranges = misspellRangesKept();
    auto found
        = std::find_if(ranges.begin(), ranges.end(), [c = *character](const PLRange& r) { return r.contains(c); });
    if (found == ranges.end()) return std::nullopt;
    *range = *found;
    return character;
}

QString IXTextCell::misspellWordAtPoint(PLPoint point)
{
    PLRange range;
    if (!misspelledCharacterAtPoint(point, &range)) return QString();
    return m_text.string().mid(range.location, range.length);
}

// Edits the stored title, not the shown text, at the same indexes: "teh map" with the range 0 to 3
// and "the" becomes "the map".
void IXTextCell::correctSpelling(const QString& replacement, PLPoint point)
{
    PLRange range;
    if (!misspelledCharacterAtPoint(point, &range)) return;
    IXNode* n = node();
    if (!n || !(n->isBranch() || n->isComment())) return;
    QString title = n->title();
    // The dates after a timeline root's title are not part of it.
    if (range.end() > title.size()) return;
    title.replace(range.location, range.length, replacement);
    if (n->isBranch())
        static_cast<IXBranchNode*>(n)->setTitle(title);
    else
        static_cast<IXCommentNode*>(n)->setTitle(title);
}

// Returns whether the event was used. A double click counts as used even when there is no tool
// manager; another left press goes on to the floating cell's tracking.
bool IXTextCell::trackMouse(const PLMouseEvent& event)
{
    if (!isFloating() || event.type() != PLMouseEvent::LeftMouseDown || !context()) return false;
    if (event.clickCount() == 2) {
        if (IXToolManaging* tools = IXToolManaging::sharedManager())
            tools->activateToolNamed(IXToolNames::CommentTitle, node()->shared_from_this(), context(), &event);
        return true;
    }
    return IXFloatingCells::trackMouseDown(this, event);
}

void IXTextCell::draw(PLGraphicsContext& graphics)
{
    if (m_disableDrawing) return;
    calcLayoutIfNeeded();
    const PLRect rect = bounds();
    PLRect textRect = rect;
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    if (isFloating() && style) {
        // Inset by half a unit so that a stroke of width 1, centred on the path, covers 0 to 1 and
        // stays inside the bounds.
        const PLBezierPath path = PLBezierPath::bezierPathWithRoundedRect(rect.insetBy(0.5f, 0.5f), 2);
        const PLColor background = style->value(IXStyle::FloatingFrameBackgroundColor);
        if (background.alpha() > 0) {
            graphics.setColor(background);
            graphics.fillPath(path);
        }
        const float frameWidth = IXGeometryLimits::floatingFrameWidth(*style);
        const PLColor frameColor = style->value(IXStyle::FloatingFrameColor);
        if (frameWidth > 0 && frameColor.alpha() > 0) {
            PLBezierPath stroke = path;
            stroke.setLineWidth(frameWidth);
            graphics.setColor(frameColor);
            graphics.strokePath(stroke);
        }
        textRect = rect.insetBy(frameWidth, frameWidth);
    }

    PLColor background;
    if (!m_text.isEmpty()) {
        if (const auto& color = m_text.attributesAt(0).backgroundColor) background = PLColor::fromQColor(*color);
    }
    // The selection's colour replaces the text's own background, and depends on whether the
    // context has the key focus.
    if (isSelected())
        background = PLColor::system(context()->mouse().hasKeyFocus() ? PLColor::System::SelectedTextBackground
                                                               : PLColor::System::SecondarySelectedControl);
    if (!background.isNull()) {
        graphics.setColor(background);
        graphics.fillRect(PLRect(textRect.minX() - 1, textRect.minY(), textRect.width() + 2, textRect.height()));
    }

    // Comes after the frame and background, so these are still painted for a text too small to
    // see. At a device pixel 1 high, the limit is a height of 0.02.
    if (textRect.height() < SmallestVisibleTextHeight * graphics.devicePixelSize().height) return;
    const PLTextLayout& layout = textLayout();
    const float top = textRect.maxY();
    // The last argument is true only when no background was painted above.
    layout.draw(graphics.painter(), PLPoint(textRect.minX(), top), background.isNull());

    if (!misspelledRanges().empty()) {
        PLBezierPath marks;
        for (const PLRange& range : misspellRangesKept()) {
            for (const QRectF& b : layout.rectsForCharacterRange(range)) {
                // One unit above the line's lower edge: with top at 40 and a line rectangle from 0
                // to 18, the mark lies at 23.
                const float y = top - float(b.y() + b.height()) + 1;
                marks.moveToPoint(PLPoint(textRect.minX() + float(b.x()), y));
                marks.lineToPoint(PLPoint(textRect.minX() + float(b.x() + b.width()), y));
            }
        }
        marks.setLineWidth(1);
        marks.setLineDash({1, 2}, 0);
        marks.setLineCapStyle(PLBezierPath::LineCap::Round);
        graphics.setColor(PLColor::red());
        graphics.strokePath(marks);
    }
    // A picture draws each cell once: the next title reuses the memory instead of every
    // title of a large map keeping its layout until the picture is done.
    if (context() && context()->drawsEachCellOnce()) {
        // Has to stay the last step, as the layout reference above points into what is released.
        // The stale flag makes textLayout set the text again on the next layout it creates.
        if (m_drawing) m_drawing->layout.reset();
        m_layoutStale = true;
    }
}

// Takes the two style values that resizing_setFrame changes, in the form resizing_setState puts
// back. Without a style the map is empty.
QVariantMap IXTextCell::resizing_state()
{
    QVariantMap state;
    if (std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading()) {
        const PLPoint offset = style->value(IXStyle::FloatingTargetOffset);
        state.insert(TargetOffsetKey, QPointF(offset.x, offset.y));
        state.insert(TextWidthKey, double(style->value(IXStyle::CommentTextWidth)));
    }
    return state;
}

// A key missing from the state leaves its style value as it is, so an empty state changes nothing.
void IXTextCell::resizing_setState(const QVariantMap& state)
{
    std::shared_ptr<IXStyleNode> style = IXLayoutCell::style();
    if (!style) return;
    if (state.contains(TargetOffsetKey)) {
        const QPointF offset = state.value(TargetOffsetKey).toPointF();
        style->setValue(IXStyle::FloatingTargetOffset, PLPoint(float(offset.x()), float(offset.y())));
    }
    if (state.contains(TextWidthKey)) style->setValue(IXStyle::CommentTextWidth, state.value(TextWidthKey).toFloat());
}

// Turns a dragged frame into style values instead of moving the cell itself. The frame's height is
// not used, as the height follows from the text.
void IXTextCell::resizing_setFrame(const PLRect& frame, int tracksX, int tracksY)
{
    std::shared_ptr<IXStyleNode> style = IXLayoutCell::style();
    if (!style) return;
    // Read before the first value is set, so the differences below are against the frame as it was
    // before this change.
    const PLRect old = IXLayoutCell::frame();
    style->setValue(IXStyle::CommentTextWidth, std::max(MinimumResizedTextWidth, frame.width()));
    if (frame.origin == old.origin) return;
    PLPoint offset = style->value(IXStyle::FloatingTargetOffset);
    // Negative tracking means the edge at the origin is dragged: from x 100 to 80, an offset of 10
    // becomes -10. Dragging the opposite edge changes the width and leaves the offset alone.
    if (tracksX < 0) offset.x += frame.minX() - old.minX();
    if (tracksY < 0) offset.y += frame.minY() - old.minY();
    style->setValue(IXStyle::FloatingTargetOffset, offset);
}
