/*
 * Measures, arranges and paints one branch's box. layout() first calls reload() to match the
 * sub-cells to the node, then sizes the title, sets the row from left to right, and derives
 * m_boxFrame and the bounds, which display(), draw() and hit testing read afterwards. The title is
 * held either as a real cell or as a kept measurement that becomes a cell on demand, so code here
 * has to handle both. Resizing goes the other way: it turns a dragged frame back into style
 * values, which a later layout reads.
 */
#include "MapLayout/IXBranchCell.h"

#include "DocumentModel/IXBranchNode.h"
#include "DocumentModel/IXPictureNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "MapLayout/IXGeometryLimits.h"
#include "MapLayout/IXIconsCell.h"
#include "MapLayout/IXLayoutCellPool.h"
#include "MapLayout/IXLayoutContext.h"
#include "MapLayout/IXTimelineBranchCell.h"
#include "MapLayout/IXPictureCell.h"
#include "MapLayout/IXShapeDrawer.h"
#include "MapLayout/IXStyleValuesMemo.h"
#include "MapLayout/IXTextCell.h"
#include "MapLayout/IXTitlePremeasuring.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Drawing/PLGraphicsContext.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/Core/PLRunLoop.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// The picture position that puts the picture inside the frame at every level.
constexpr int PicturePositionInside = 6;
// Added on each side: an unframed root with its picture inside, or with none, ends up 20 wider and
// 20 higher than its content.
constexpr float RootMargin = 10;
constexpr float BranchMargin = 2;

// The table lives as long as the process, so each picture is loaded at its first request and found
// by name from then on. The holder only names the picture in the assertion.
const QImage& indicatorNamed(const char* name, const char* holder)
{
    static QHash<QString, QImage> images;
    const QString key = QString::fromLatin1(name);
    auto found = images.constFind(key);
    if (found == images.cend()) {
        QImage image = PLNamedImages::imageNamed(key);
        PL_ASSERT_PARAM(!image.isNull(), holder);
        found = images.insert(key, image);
    }
    return *found;
}

PLRect grown(const PLRect& rect, float by)
{
    return rect.insetBy(-by, -by);
}

// What a box's layout reads of its branch's style.
struct BranchBoxStyleValues {
    float minLength = 0;
    // Below 1 counts as not set, and layout() then starts from DefaultTextWidth.
    float textWidth = 0;
    int picturePosition = 0;
    // 0 means no frame, and layout() then adds no room for a shape.
    int frameType = 0;
    bool wordWrap = true;
};

// One memo serves all boxes. The initialiser goes by position, so a value added to the struct has
// to be read here at the same place in the order.
const BranchBoxStyleValues& branchBoxStyleValues(const IXStyleNode& style)
{
    static IXStyleValuesMemo<BranchBoxStyleValues> memo;
    return memo.valuesFor(style, [](const IXStyleNode& read) {
        return BranchBoxStyleValues{IXGeometryLimits::branchMinLength(read), IXGeometryLimits::branchTextWidth(read),
                                    read.value(IXStyle::BranchPicturePosition), read.value(IXStyle::BranchFrameType),
                                    read.value(IXStyle::DocumentWordWrap)};
    });
}

// Position 0 leaves the choice to the map: inside for the root, and for every box on the timeline.
// Any other value decides alone, so position 3 puts the picture outside even on a root.
bool branchPictureInside(int picturePosition, const IXBranchNode* branch, const IXLayoutContext* context)
{
    if (picturePosition != 0) return picturePosition == PicturePositionInside;
    return (branch && branch->level() == 0) || (context && context->isTimelineLayout());
}

}  // namespace

IXBranchCell::IXBranchCell(IXLayoutContext* context, IXLayoutCell* parent, IXNode* node) : IXLayoutCell(context, parent, node) {}

// With make_shared's count block, the allocator's 224-byte class.
static_assert(sizeof(IXBranchCell) <= 208);

// The title is built with placement new in memory from the layout's pool or from malloc, so it is
// destroyed by hand and then freed; a plain delete would not match. This also means the pool must
// hand out memory that std::free accepts.
void IXBranchCell::KeptTitleRelease::operator()(KeptTitle* title) const
{
    title->~KeptTitle();
    std::free(title);
}

// Asking for the cell turns a kept title into one, which costs a cell for each box asked. Callers
// that need only the geometry use titleFrame(), and hasTitleCell() tells whether the cell exists
// without making it.
IXTextCell* IXBranchCell::titleCell() const
{
    if (m_keptTitle) makeKeptTitleCell();
    return m_titleCell.get();
}

PLRect IXBranchCell::titleFrame() const
{
    if (m_keptTitle) return m_keptTitle->frame;
    return m_titleCell ? m_titleCell->frame() : PLRect();
}

// The kept title is moved out before anything else, so m_keptTitle is already null while the cell
// is set up and a call to titleCell() in that time cannot start this again.
void IXBranchCell::makeKeptTitleCell() const
{
    const std::unique_ptr<KeptTitle, KeptTitleRelease> kept = std::move(m_keptTitle);
    auto* self = const_cast<IXBranchCell*>(this);
    // The calls the layout makes on a title cell, in its order.
    m_titleCell = std::make_shared<IXTextCell>(context(), self, node());
    m_titleCell->adoptMeasured(std::move(kept->measured));
    m_titleCell->setBoxSize(kept->box);
    // This has to follow setBoxSize(), which sizes the frame to the text and would undo the
    // widening. The origin comes last, because the frame set here starts at zero.
    if (kept->framed) m_titleCell->setFrame(PLRect(PLPoint(), kept->frame.size));
    m_titleCell->setOrigin(kept->frame.origin);
}

void IXBranchCell::dropKeptTitle()
{
    m_keptTitle.reset();
}

IXBranchCell::~IXBranchCell()
{
    cleanupDelayedShows();
}

// The cast is made only after isBranch() has confirmed the type; a missing node or one of another
// kind gives null, which callers must expect.
IXBranchNode* IXBranchCell::branchNode() const
{
    IXNode* n = node();
    return n && n->isBranch() ? static_cast<IXBranchNode*>(n) : nullptr;
}

const QImage& IXBranchCell::attachmentsIndicator()
{
    return indicatorNamed("canvas_attachment_indicator", "_attachmentsIndicator");
}

const QImage& IXBranchCell::noteIndicator()
{
    return indicatorNamed("canvas_branch_note_indicator", "_noteIndicator");
}

const QImage& IXBranchCell::outlineIndicator()
{
    return indicatorNamed("canvas_outline_indicator", "_outlineIndicator");
}

// Reads m_titleCell directly and not titleCell(), so that walking the sub-cells does not make a
// title cell that nobody has drawn. Sub-cells that do not exist are left out.
std::vector<IXLayoutCell*> IXBranchCell::subCells() const
{
    std::vector<IXLayoutCell*> cells;
    for (IXLayoutCell* cell :
         {static_cast<IXLayoutCell*>(iconsCell()), static_cast<IXLayoutCell*>(m_titleCell.get()), attachmentsCell(),
          commentCell(), outlineCell(), static_cast<IXLayoutCell*>(pictureCell())})
        if (cell) cells.push_back(cell);
    return cells;
}

void IXBranchCell::invalidate()
{
    cleanupDelayedShows();
    dropKeptTitle();
    for (IXLayoutCell* cell : subCells()) cell->invalidate();
    IXLayoutCell::invalidate();
}

// A box already marked returns at once, so repeated changes do not walk the sub-cells again. The
// price is that a kept title can outlive a change made in that state, which is why layout() drops
// it once more.
void IXBranchCell::invalidateLayout()
{
    if (needsLayout()) return;
    IXLayoutCell::invalidateLayout();
    cleanupDelayedShows();
    // The next layout makes the title cell, which measures the node's title as it is then.
    dropKeptTitle();
    for (IXLayoutCell* cell : subCells()) cell->invalidateLayout();
}

bool IXBranchCell::isPictureInsideBounds()
{
    const std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    return isPictureInsideBounds(style.get());
}

// Without a style the position counts as 0, so level and layout decide.
bool IXBranchCell::isPictureInsideBounds(const IXStyleNode* style) const
{
    return branchPictureInside(style ? style->value(IXStyle::BranchPicturePosition) : 0, branchNode(), context());
}

IXBranchCell::Parts& IXBranchCell::parts()
{
    if (!m_parts) m_parts = std::make_unique<Parts>();
    return *m_parts;
}

// Invalidates before letting go, since another shared pointer may still hold the cell.
void IXBranchCell::removeCell(std::shared_ptr<IXLayoutCell>& cell)
{
    if (!cell) return;
    cell->invalidate();
    cell.reset();
}

// The height is fixed and the width follows the picture's proportions, rounded down: a picture of
// 16 by 20 gives a cell of 8 by 10.
std::shared_ptr<IXLayoutCell> IXBranchCell::makeIndicator(const QImage& image)
{
    auto cell = std::make_shared<IXLayoutCell>(context(), this, node());
    const QSizeF size = image.deviceIndependentSize();
    cell->setFrame(PLRect(0, 0, float(std::floor(IndicatorHeight * size.width() / size.height())), IndicatorHeight));
    return cell;
}

// Cells that still fit are kept and only the differences are made or removed, so calling this at
// every layout is cheap. Parts is created only when some cell is wanted; the branches that remove
// cells therefore test m_parts first. The root of a timeline shows no picture even when its node
// has one.
void IXBranchCell::reload()
{
    IXBranchNode* branch = branchNode();
    PL_ASSERT_PARAM(branch, "bnode");
    IXLayoutContext* ctx = context();
    const bool timeline = ctx && ctx->isTimelineLayout();
    const bool timelineRoot = timeline && branch->level() == 0;
    const std::int32_t mask = ctx ? ctx->drawMask() : IXDrawMaskDefault;

    const std::shared_ptr<IXPictureNode>& picture = branch->picture();
    if (!timelineRoot && picture) {
        std::shared_ptr<IXPictureCell>& cell = parts().picture;
        // A picture cell belongs to one picture node, so when the branch has been given another
        // node the cell is replaced, not updated, and the new one is registered under the new
        // node.
        if (!cell || cell->node() != picture.get()) {
            if (cell) cell->invalidate();
            cell = std::make_shared<IXPictureCell>(ctx, this, picture.get());
            if (ctx) ctx->cells().setCellForNode(cell, picture.get());
        }
    } else if (m_parts && m_parts->picture) {
        m_parts->picture->invalidate();
        m_parts->picture.reset();
    }

    if (!branch->icons().isEmpty()) {
        if (!parts().icons) m_parts->icons = std::make_shared<IXIconsCell>(ctx, this, branch);
    } else if (m_parts && m_parts->icons) {
        m_parts->icons->invalidate();
        m_parts->icons.reset();
    }

    // Makes or removes one indicator, chosen by a pointer to its member. The test in the else
    // branch calls parts(), so m_parts is set by the time the next line uses it. The picture is
    // passed as a function, so that it is loaded only when an indicator is really made.
    const auto follow = [this](std::shared_ptr<IXLayoutCell> Parts::*member, bool wanted, const QImage& (*image)()) {
        if (!wanted) {
            if (m_parts) removeCell(m_parts.get()->*member);
        } else if (!(parts().*member)) {
            m_parts.get()->*member = makeIndicator(image());
        }
    };
    follow(&Parts::attachments, branch->referencesCount() > 0 && (mask & IXDrawMaskObjectIndicators),
           &IXBranchCell::attachmentsIndicator);
    follow(&Parts::comment, branch->comment() && (mask & IXDrawMaskCommentIndicators), &IXBranchCell::noteIndicator);
    // Only the timeline shows the indicator: no other layout reads the style here.
    const std::shared_ptr<const IXStyleNode> style = timeline ? IXLayoutCell::styleForReading() : nullptr;
    follow(&Parts::outline,
           timeline && style && style->value(IXStyle::TimelineLevelDisplay) && !branch->branches().empty(),
           &IXBranchCell::outlineIndicator);
}

// Moves the row by half of what is missing and widens the box to the minimum. With a minimum of
// 100 and a box 61 wide, everything in the row moves by floor(19.5) = 19. A kept title has no cell
// to move, so its stored frame is shifted instead.
void IXBranchCell::shiftRowForMinimumLength(float minLength)
{
    if (minLength <= m_boxFrame.width()) return;
    const float dx = std::floor((minLength - m_boxFrame.width()) * 0.5f);
    for (IXLayoutCell* cell : {static_cast<IXLayoutCell*>(iconsCell()), static_cast<IXLayoutCell*>(m_titleCell.get()),
                               attachmentsCell(), commentCell(), outlineCell()})
        if (cell) cell->setOrigin(PLPoint(cell->origin().x + dx, cell->origin().y));
    if (m_keptTitle) m_keptTitle->frame.origin.x += dx;
    m_boxFrame.size.width = minLength;
}

// Size and bounds are cleared first, so a cell without a branch node ends up empty and does not
// keep its old geometry. Without a style all values count as 0: no frame, no minimum length and
// the default text width.
void IXBranchCell::layout()
{
    setLayoutSize(PLSize());
    m_bounds = PLRect();
    IXBranchNode* branch = branchNode();
    if (!branch) return;
    reload();

    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    const BranchBoxStyleValues* values = style ? &branchBoxStyleValues(*style) : nullptr;
    const float minLength = values ? values->minLength : 0;
    float textWidth = values ? values->textWidth : 0;
    const int picturePosition = values ? values->picturePosition : 0;
    const int frameType = values ? values->frameType : 0;
    const bool framed = frameType != 0;
    const bool explicitWidth = textWidth >= 1;
    if (!explicitWidth) textWidth = DefaultTextWidth;
    // The width to start from is the largest of the three, so a title may run as wide as its
    // picture: a minimum of 80, a text width of 400 and a picture 500 wide give 500. It can only
    // shrink from here: a text 118 wide brings it down to 120, while one of 900 leaves it at 500
    // and has to fit that width.
    float width = std::max(minLength, textWidth);
    if (pictureCell()) width = std::max(pictureCell()->frame().width(), width);
    width = std::ceil(width);

    // The title: its box narrows to the text (plus 2, at most 700). A title the full layout
    // measured is sized as its cell would size it, and its cell made when asked for.
    // A kept title may be stale by now (its box was invalid already when the node changed).
    dropKeptTitle();
    // A measurement is taken only when there is no title cell yet. From here on exactly one of
    // m_keptTitle and m_titleCell holds the title.
    std::optional<IXTitlePremeasuring::Title> premeasured;
    if (!m_titleCell) premeasured = IXTitlePremeasuring::take(context(), branch);
    if (!m_titleCell && !premeasured)
        m_titleCell = IXLayoutCellPool::make<IXTextCell>(context(), IXLayoutCellPool::TitleCells, context(), this, branch);
    PLSize title;
    if (premeasured) {
        // The pool may have nothing to give, so malloc is the fallback; KeptTitleRelease frees
        // both alike.
        void* memory = IXLayoutCellPool::takeFor(context(), IXLayoutCellPool::TitleCells, sizeof(KeptTitle));
        if (!memory) memory = std::malloc(sizeof(KeptTitle));
        if (!memory) throw std::bad_alloc();
        m_keptTitle.reset(new (memory) KeptTitle{{std::move(premeasured->text), premeasured->natural}, PLSize(), PLRect(), false});
        KeptTitle& kept = *m_keptTitle;
        const float natural = std::min(kept.measured.natural.usedSize.width + 2, MaxTitleWidth);
        if (width > natural) width = std::ceil(natural);
        kept.box = PLSize(std::ceil(width), std::ceil(MaxTitleWidth));
        const int lineBreak = values ? IXTextCell::titleLineBreak(context(), values->wordWrap)
                                     : IXTextCell::titleLineBreak(context(), style.get());
        title = IXTextCell::titleSize(context(), kept.measured, lineBreak, kept.box, minLength);
        if (explicitWidth && width > title.width) {
            title.width = width;
            // Remembered so that makeKeptTitleCell() repeats the widening, which the box size
            // alone would not bring back.
            kept.framed = true;
        }
        kept.frame = PLRect(PLPoint(), title);
    } else {
        // The same steps as above, made on a real cell. Both ways have to give the same size for
        // the same text, so a change to one needs the same change in the other and in
        // makeKeptTitleCell().
        const float natural = std::min(m_titleCell->cellTextSize().width + 2, MaxTitleWidth);
        if (width > natural) width = std::ceil(natural);
        m_titleCell->setBoxSize(PLSize(width, MaxTitleWidth));
        title = m_titleCell->frame().size;
        if (explicitWidth && width > title.width) {
            m_titleCell->setFrame(PLRect(0, 0, width, title.height));
            title = m_titleCell->frame().size;
        }
    }

    // The row, left to right.
    float x = 0;
    if (iconsCell()) {
        iconsCell()->setOrigin(PLPoint(x, 0));
        x += std::max(0.0f, iconsCell()->frame().width());
    }
    if (m_keptTitle)
        m_keptTitle->frame.origin = PLPoint(x, 0);
    else
        m_titleCell->setOrigin(PLPoint(x, 0));
    if (title.width > 0) x += title.width;
    // Each indicator shown takes a gap of 1 and is centred on the title's height: a title 17 high
    // puts one of 10 at y 3. One without width takes no gap either.
    for (IXLayoutCell* indicator : {commentCell(), attachmentsCell(), outlineCell()}) {
        if (!indicator || indicator->frame().width() <= 0) continue;
        x += 1;
        const float h = indicator->frame().height();
        indicator->setOrigin(PLPoint(x, title.height > 0 ? std::floor((title.height - h) * 0.5f) : 0));
        x += indicator->frame().width();
    }
    // Centred over the row, whose width is now x: a row of 100 puts a picture of 60 at x 20 and
    // one of 160 at x -30. A negative origin does no harm, because the bounds are united with the
    // picture's frame below.
    if (pictureCell() && pictureCell()->frame().width() > 0)
        pictureCell()->setOrigin(PLPoint(std::ceil((x - pictureCell()->frame().width()) * 0.5f), title.height));

    // The row alone, without the picture: when the picture is outside, only this part is framed.
    m_boxFrame = PLRect();
    if (m_keptTitle) m_boxFrame = m_boxFrame.united(m_keptTitle->frame);
    for (IXLayoutCell* cell : {static_cast<IXLayoutCell*>(m_titleCell.get()), static_cast<IXLayoutCell*>(iconsCell()),
                               attachmentsCell(), commentCell(), outlineCell()})
        if (cell) m_boxFrame = m_boxFrame.united(cell->frame());

    PLRect bounds;
    // The two cases apply the minimum length at different points. Inside, the bare row is widened
    // first, and frame and margin come on top; outside, they already count towards it. For an
    // unframed sub-branch with a row of 50 and a minimum of 100, the first gives bounds 104 wide.
    // The second grows the row to 54, moves it by 23 and gives 100.
    if (branchPictureInside(picturePosition, branch, context())) {
        shiftRowForMinimumLength(minLength);
        bounds = m_boxFrame;
        if (pictureCell()) bounds = bounds.united(pictureCell()->frame());
        if (framed) bounds = IXShapeDrawer::frameRectForContentRect(bounds, frameType);
        bounds = grown(bounds, branch->level() == 0 ? RootMargin : BranchMargin);
    } else {
        m_boxFrame = grown(m_boxFrame, BranchMargin);
        if (framed) m_boxFrame = IXShapeDrawer::frameRectForContentRect(m_boxFrame, frameType);
        shiftRowForMinimumLength(minLength);
        bounds = m_boxFrame;
        if (pictureCell()) {
            // The height set earlier was above the bare title; margin and frame have since raised
            // the top of the box, so the picture is moved up to clear it.
            pictureCell()->setOrigin(PLPoint(pictureCell()->origin().x, m_boxFrame.maxY() + BranchMargin));
            bounds = bounds.united(pictureCell()->frame());
        }
        m_boxFrame.origin.x = bounds.minX();
        m_boxFrame.size.width = bounds.width();
    }
    m_bounds = bounds;
    // Only the size is set, as the origin belongs to whoever places the box. The bounds need not
    // start at zero (an unframed root begins at -10), so the transform has to be worked out again.
    m_frame.size = bounds.size;
    invalidateTransform();
}

// The whole rectangle counts, picture included, whatever the frame's shape.
bool IXBranchCell::hitTest(PLPoint point)
{
    return bounds().containsPoint(point);
}

void IXBranchCell::display(PLGraphicsContext& graphics)
{
    // With the picture inside, the frame shape must be painted first or its fill would cover the
    // picture. Title and icons come last in both cases. Showing the box is also what turns a kept
    // title into a cell.
    const bool inside = isPictureInsideBounds();
    if (inside) IXLayoutCell::display(graphics);
    if (pictureCell()) pictureCell()->display(graphics);
    if (!inside) IXLayoutCell::display(graphics);
    if (m_keptTitle) makeKeptTitleCell();
    if (m_titleCell) m_titleCell->display(graphics);
    if (iconsCell()) iconsCell()->display(graphics);
}

void IXBranchCell::draw(PLGraphicsContext& graphics)
{
    std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading();
    IXBranchNode* branch = branchNode();
    if (!style || !branch) return;
    IXShapeDrawer::Attributes attributes;
    attributes.level = branch->level();
    // On the timeline a box whose branch sets no fill of its own takes its bar's shading.
    if (auto* timelineCell = dynamic_cast<IXTimelineBranchCell*>(parent());
        timelineCell && context() && context()->isTimelineLayout()) {
        // Looks at the branch's own style, not the one in effect, so that a fill that comes from
        // elsewhere does not keep the bar's shading away.
        const std::shared_ptr<const IXStyleNode> own = branch->existingStyle();
        const PLColor shading = timelineCell->shadingColor();
        if (!shading.isNull() && !(own && own->attributes().contains(QStringLiteral("branch.frame.fill.bgcolor1"))))
            attributes.fill = shading;
    }
    const PLRect frame = isPictureInsideBounds() ? bounds() : m_boxFrame;
    IXShapeDrawer::drawShapeWithFrame(frame, *style, attributes);

    if (isHighlighted()) {
        // The tint follows the frame's shape where it has a clip path and covers the whole bounds
        // otherwise.
        const std::optional<PLBezierPath> clip = IXShapeDrawer::clipPathForFrameRect(bounds(), *style);
        graphics.setColor(PLColor::system(PLColor::System::AlternateSelectedControl).withAlpha(0.3f));
        graphics.fillPath(clip ? *clip : PLBezierPath::bezierPathWithRect(bounds()));
    }

    // Indicators at their size in view pixels whatever the zoom.
    graphics.setImageInterpolation(PLGraphicsContext::ImageInterpolation::High);
    const std::pair<IXLayoutCell*, const QImage& (*)()> indicators[] = {
        {attachmentsCell(), &IXBranchCell::attachmentsIndicator},
        {commentCell(), &IXBranchCell::noteIndicator},
        {outlineCell(), &IXBranchCell::outlineIndicator},
    };
    for (const auto& [cell, image] : indicators) {
        if (!cell) continue;
        const PLRect f = cell->frame();
        // The picture is drawn at the converted size under a scale that undoes the conversion, so
        // it fills the cell's frame exactly. If 8 by 10 converts to 16 by 20, the scale is 0.5.
        // The conversion can flip a sign, hence the absolute values, and an empty size is skipped
        // because it would divide by zero.
        PLSize s = context() ? context()->coordinates().convertSizeFromCell(f.size, this) : f.size;
        s = PLSize(std::abs(s.width), std::abs(s.height));
        if (s.width <= 0 || s.height <= 0) continue;
        // Saved and restored for each indicator, or the transforms would add up from one to the
        // next.
        graphics.saveGraphicsState();
        PLAffineTransform transform;
        transform.translateXBy(f.minX(), f.minY());
        transform.scaleXBy(f.width() / s.width, f.height() / s.height);
        graphics.concat(transform);
        graphics.drawImage(PLImage::fromQImage(image(), float(image().devicePixelRatio())), PLRect(0, 0, s.width, s.height));
        graphics.restoreGraphicsState();
    }
    graphics.setImageInterpolation(PLGraphicsContext::ImageInterpolation::Default);
}

// The picture size is always stored, as 0 by 0 when there is no picture, while the text width is
// left out without a style.
QVariantMap IXBranchCell::resizing_state()
{
    QVariantMap state;
    const std::shared_ptr<const IXStyleNode> pictureStyle = pictureCell() ? pictureCell()->styleForReading() : nullptr;
    const PLSize picture = pictureStyle ? pictureStyle->value(IXStyle::PictureSize) : PLSize();
    state.insert(PictureSizeKey, QSizeF(picture.width, picture.height));
    if (std::shared_ptr<const IXStyleNode> style = IXLayoutCell::styleForReading())
        state.insert(TextWidthKey, double(style->value(IXStyle::BranchTextWidth)));
    return state;
}

// Writes back only the keys the state holds, and the size only while there is a picture cell to
// take it.
void IXBranchCell::resizing_setState(const QVariantMap& state)
{
    if (state.contains(PictureSizeKey) && pictureCell()) {
        const QSizeF size = state.value(PictureSizeKey).toSizeF();
        if (std::shared_ptr<IXStyleNode> pictureStyle = pictureCell()->style())
            pictureStyle->setValue(IXStyle::PictureSize, PLSize(float(size.width()), float(size.height())));
    }
    if (state.contains(TextWidthKey))
        if (std::shared_ptr<IXStyleNode> style = IXLayoutCell::style())
            style->setValue(IXStyle::BranchTextWidth, state.value(TextWidthKey).toFloat());
}

// Works back from the dragged frame to the text width by taking off the frame's room and the
// margin. An unframed sub-branch dragged to 204 wide gets a text width of 200, but not less than
// its minimum length. The values go into the styles, not into the cell's geometry.
void IXBranchCell::resizing_setFrame(const PLRect& frame, int tracksX, int tracksY)
{
    std::shared_ptr<IXStyleNode> style = IXLayoutCell::style();
    IXBranchNode* branch = branchNode();
    if (!style || !branch) return;
    PLRect r = frame;
    if (style->value(IXStyle::BranchFrameType) != 0) r = IXShapeDrawer::contentRectForFrameRect(r, *style);
    const float margin = isPictureInsideBounds() && branch->level() == 0 ? RootMargin : BranchMargin;
    r = r.insetBy(margin, margin);
    const float textWidth = std::max(r.width(), IXGeometryLimits::branchMinLength(*style));
    style->setValue(IXStyle::BranchTextWidth, textWidth);
    if (!pictureCell()) return;
    PLSize picture(std::clamp(textWidth, MinResizedPicture, MaxResizedPicture),
                   std::clamp(r.height(), MinResizedPicture, MaxResizedPicture) - m_boxFrame.height());
    std::shared_ptr<IXStyleNode> pictureStyle = pictureCell()->style();
    if (!pictureStyle) return;
    if (pictureStyle->value(IXStyle::PictureKeepAspect)) picture = pictureCell()->adjustSize(picture, tracksX != 0, tracksY != 0);
    pictureStyle->setValue(IXStyle::PictureSize, picture);
}
