/*
 * Lays out, paints and edits one reference as a row of a cell list that may be open or closed. The
 * row works on copies: adjustToNode decides from the node and the open state which parts show,
 * updateFromNode copies the texts and the link kind, and tileWithFrame turns both into rectangles.
 * Drawing, clicks and tool tips tile first and then read those rectangles. Changes to the
 * reference go through runEdit into the document's undo manager, after which the row reads the
 * node again. Notices about the node or its related link lead to the same refresh.
 */
#include "Inspectors/ObjectList/IXReferenceInfoCell.h"

#include "DocumentModel/IXApplicationServices.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXReferenceNode.h"
#include "DocumentModel/IXReferenceTypeManager.h"
#include "Inspectors/ObjectList/IXCellListView.h"
#include "Inspectors/ObjectList/IXReferenceCellTarget.h"
#include "Inspectors/ObjectList/IXReferenceFileChooser.h"
#include "Platform/Core/PLExceptionBoundary.h"
#include "Platform/Core/PLRunLoop.h"
#include "Platform/Core/PLUndoTransaction.h"
#include "Platform/Drawing/PLNamedImages.h"
#include "Platform/System/PLLocalizedStrings.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace {

using Part = IXReferenceInfoCell::Part;

constexpr double IconSize = 16;
constexpr double MarkSize = 8;
constexpr double CornerRadius = 4;

struct LinkKindItem {
    const char* title;
    const char* image;
    int subtype;
};

// The index is the link kind: m_linkKind picks the label's image here, and the menu hands its loop
// index to linkTypeSelect. The order therefore has to match the values of LinkFile, LinkFolder,
// LinkWeb, LinkMail and NoLink.
constexpr LinkKindItem LinkKinds[IXReferenceInfoCell::LinkKindCount] = {
    {"Link to File", "object_link_file", IXReferenceNode::SubtypeFile},
    {"Link to Folder", "object_link_folder", IXReferenceNode::SubtypeFolder},
    {"Web Link", "object_link_web", IXReferenceNode::SubtypeWeb},
    {"e-Mail Link", "object_link_mail", IXReferenceNode::SubtypeMail},
    {"No Link", "object_nolink", IXReferenceNode::SubtypeNone},
};

QString localized(const char* text)
{
    return PLLocalizedStrings::string(QString::fromUtf8(text));
}

// Sizes of the parts for the application's font, measured once per font.
struct Metrics {
    QFont font;
    QFont smallFont;
    double fieldHeight = 0;
    double triangle = 0;
    double checkHeight = 0;
    double checkIndicator = 0;
    double checkSpacing = 0;

    // Rounded up with 2 to spare so the label is not cut: an indicator of 13, spacing of 6 and a
    // text 80.3 wide give 101.3, so 102.
    double checkWidth(const QString& text) const
    {
        return std::ceil(checkIndicator + checkSpacing + QFontMetricsF(smallFont).horizontalAdvance(text) + 2);
    }
};

// Returns one shared object that is measured again in place when the application font's key
// differs from the last one. The first call measures too, since the stored key starts out empty.
const Metrics& metrics()
{
    static Metrics cached;
    static QString key;
    const QFont font = QApplication::font();
    if (key != font.key()) {
        key = font.key();
        cached.font = font;
        cached.smallFont = font;
        // Qt reports a point size of -1 for a font that was set in pixels, and 9 points stand in
        // then. A font of 10 points gives 8.5.
        cached.smallFont.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 0.85 : 9);
        const QStyle* style = QApplication::style();
        // Never lower than an icon. A font 14.2 high gives 15 + 4 = 19; one 11 high gives 15,
        // which is raised to 16.
        cached.fieldHeight = std::max(IconSize, std::ceil(QFontMetricsF(font).height()) + 4);
        cached.triangle = 13;
        cached.checkIndicator = style->pixelMetric(QStyle::PM_IndicatorWidth);
        cached.checkSpacing = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        cached.checkHeight = std::ceil(
            std::max<double>(style->pixelMetric(QStyle::PM_IndicatorHeight), QFontMetricsF(cached.smallFont).height())
            + 2);
    }
    return cached;
}

// tileWithFrame measures this text and draw paints it, so both have to take it from here for the
// width to fit.
QString checkTitle(Part part)
{
    switch (part) {
    case Part::Export:
        return localized("Include in export");
    case Part::OpenIn:
        return localized("Open link in new window");
    case Part::AsButton:
        return localized("Show as button");
    default:
        return {};
    }
}

QString exportText(bool included)
{
    return localized(included ? "Included in export" : "Not included in export");
}

QString valueText(const IXTargetValue& value)
{
    if (value.kind() == IXTargetValue::Kind::URL) return value.url().toString();
    return value.text();
}

// Falls back to the style's folder icon when the named image cannot be found.
QImage browseImage()
{
    const QImage image = PLNamedImages::imageNamed(QStringLiteral("object_browse"));
    if (!image.isNull()) return image;
    return QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(int(IconSize)).toImage();
}

void drawImageCentred(QPainter& painter, const QRectF& rect, const QImage& image)
{
    if (image.isNull()) return;
    const QRectF target(rect.x() + (rect.width() - IconSize) / 2, rect.y() + (rect.height() - IconSize) / 2, IconSize,
                        IconSize);
    painter.drawImage(target, image);
}

}  // namespace

IXReferenceInfoCell::IXReferenceInfoCell(IXReferenceCellTarget* target)
    : m_target(target)
{
}

IXReferenceInfoCell::~IXReferenceInfoCell()
{
    // executeNode queues a closure that holds this row, and it must not run once the row is gone.
    PLRunLoop::cancel(this);
    // An edit of a row that goes is dropped, not written.
    if (IXCellListView* view = controlView(); view && view->editingCell() == this) view->cancelEditing();
}

// Setting the same node again changes nothing, so an open row stays open. Another node starts
// closed, and the flag is reset before adjustToNode because that reads it.
void IXReferenceInfoCell::setNode(const std::shared_ptr<IXReferenceNode>& node)
{
    if (node == m_node) return;
    m_node = node;
    observeNode();
    m_expanded = false;
    adjustToNode();
    updateFromNode();
}

// Runs again after each notice and each change of link kind, because either may have replaced the
// related link. m_observedLink remembers which link was registered, so the old one is removed when
// another takes its place.
void IXReferenceInfoCell::observeNode()
{
    const std::shared_ptr<IXReferenceNode> link = m_node ? m_node->relatedLink() : nullptr;
    UTBroadcaster* broadcaster = m_node ? m_node->observers() : nullptr;
    if (m_observedLink && m_observedLink != link && broadcaster)
        broadcaster->removeObserverTarget(this, m_observedLink.get());
    if (!broadcaster) return;
    broadcaster->addObserverTarget(this, m_node.get());
    if (link) broadcaster->addObserverTarget(this, link.get());
    m_observedLink = link;
}

bool IXReferenceInfoCell::respondsToSelector(std::string_view selector) const
{
    return isAnyOf(selector, {IXReferenceNodeDidChangeProperty});
}

void IXReferenceInfoCell::notifiedOfReferenceNode(IXReferenceNode* node, const QString& property)
{
    (void)property;
    // The related link counts as part of the row, since a picture's link field shows the link's
    // values and not the picture's own.
    if (!m_node || (node != m_node.get() && node != m_observedLink.get())) return;
    observeNode();
    adjustToNode();
    updateFromNode();
    // A change of subtype can add or remove fields and with them the row's height, so a repaint
    // alone would not do.
    if (IXCellListView* view = controlView()) view->setNeedsTile();
}

// Needs m_node to be set; the callers check that first. For such a reference the hyperlink sits in
// the related link, while the reference itself holds the picture's path, so link edits have to
// pick the right one of the two.
bool IXReferenceInfoCell::isPictureAttachment() const
{
    return m_node->type() == IXReferenceNode::TypeLink && m_node->subtype() == IXReferenceNode::SubtypePicture;
}

// --- Opening and closing ---

void IXReferenceInfoCell::expand()
{
    // Neither expand nor collapse asks the view to tile again, though the height changes. The
    // caller does that, as toggleCollapse does once after all rows have changed.
    if (m_expanded) return;
    m_expanded = true;
    adjustToNode();
    updateFromNode();
}

void IXReferenceInfoCell::collapse()
{
    if (!m_expanded) return;
    m_expanded = false;
    adjustToNode();
    updateFromNode();
}

// Meant to be called on each row with the same argument: that row opens and the others close. Null
// closes them all.
void IXReferenceInfoCell::setExpandedCell(const IXReferenceInfoCell* cell)
{
    if (cell == this)
        expand();
    else
        collapse();
}

void IXReferenceInfoCell::toggleCollapse(Qt::KeyboardModifiers modifiers)
{
    // Read before the rows change, since this row is among those the loops below visit.
    const bool wasExpanded = m_expanded;
    IXCellListView* view = controlView();
    // Without a view the loop does not run, and cells of another class are passed over.
    auto forEachRow = [view](const std::function<void(IXReferenceInfoCell&)>& action) {
        for (qsizetype i = 0; view && i < view->count(); ++i)
            if (auto* row = dynamic_cast<IXReferenceInfoCell*>(view->cellAtIndex(i))) action(*row);
    };
    // With Alt, every row takes the state this one is about to get: a click on an open row closes
    // all, a click on a closed row opens all. Alt wins when Control is held as well.
    if (modifiers & Qt::AltModifier) {
        forEachRow([wasExpanded](IXReferenceInfoCell& row) { wasExpanded ? row.collapse() : row.expand(); });
    } else if (modifiers & Qt::ControlModifier) {
        // With Control, a closed row becomes the only open one. If it was open, null is passed on
        // and all rows close. Qt reports the Command key as ControlModifier on macOS.
        const IXReferenceInfoCell* open = wasExpanded ? nullptr : this;
        forEachRow([open](IXReferenceInfoCell& row) { row.setExpandedCell(open); });
    } else {
        m_expanded = !wasExpanded;
        adjustToNode();
        updateFromNode();
    }
    if (view) {
        view->setNeedsTile();
        view->scrollToCell(this);
    }
}

void IXReferenceInfoCell::startTitleEditing()
{
    expand();
    startEditing(Title, nullptr);
}

// --- Parts ---

void IXReferenceInfoCell::adjustToNode()
{
    // Starts from nothing shown, so a row without a node has no parts to draw or hit. Only
    // visibility is settled here; positions come from tileWithFrame, which has to run again
    // afterwards.
    m_shows.fill(false);
    if (!m_node) return;
    const bool e = m_expanded;
    const int t = m_node->type();
    const int s = m_node->subtype();
    const std::shared_ptr<IXReferenceNode>& r = m_node->relatedLink();
    const bool link = t == IXReferenceNode::TypeLink;
    // These four are the header, and they are all that a closed row shows.
    m_shows[Title] = m_shows[Triangle] = m_shows[Icon] = m_shows[ExportMark] = true;
    m_shows[Export] = e;
    // A connection shows a path only when it has a related link to take it from. For attachments
    // the test relies on the numeric order of the subtypes: those up to SubtypeMail are plain
    // links and get the link field below instead.
    m_shows[Reference] = t == IXReferenceNode::TypeConnection ? e && r : e && link && s > IXReferenceNode::SubtypeMail;
    m_shows[BrowseRef] = m_shows[Reference];
    m_shows[LinkLabel] = e && link && (s == IXReferenceNode::SubtypePicture || s <= IXReferenceNode::SubtypeMail);
    m_shows[Link] = m_shows[LinkLabel];
    m_shows[AsButton] = e && link && s < IXReferenceNode::SubtypeText;
    // The link may be a web link itself or, as with a picture, have a related link that is one.
    m_shows[OpenIn] = m_shows[Link] && link
        && (s == IXReferenceNode::SubtypeWeb || (r && r->subtype() == IXReferenceNode::SubtypeWeb));
    const auto isFileOrFolder = [](int subtype) {
        return subtype == IXReferenceNode::SubtypeFolder || subtype == IXReferenceNode::SubtypeFile;
    };
    // Only file and folder links can be picked in a panel. Web and mail links are typed, so they
    // get no browse button.
    m_shows[BrowseLink] = m_shows[Link] && ((r && isFileOrFolder(r->subtype())) || (link && isFileOrFolder(s)));
}

void IXReferenceInfoCell::updateFromNode()
{
    if (!m_node) return;
    m_title = m_node->title();
    const std::shared_ptr<IXReferenceNode>& r = m_node->relatedLink();
    if (m_node->type() == IXReferenceNode::TypeConnection)
        m_path = r ? valueText(r->targetValue()) : QString();
    else
        m_path = m_node->targetRef();
    const bool picture = isPictureAttachment();
    // Null for a picture without a related link. The subtype then counts as SubtypeNone, which
    // ends in the default case as No Link.
    IXReferenceNode* source = picture ? r.get() : m_node.get();
    const int subtype = source ? source->subtype() : IXReferenceNode::SubtypeNone;
    const char* placeholder = "(No Link)";
    switch (subtype) {
    case IXReferenceNode::SubtypeFile:
        placeholder = "(File Link)";
        m_linkKind = LinkFile;
        break;
    case IXReferenceNode::SubtypeFolder:
        placeholder = "(Folder Link)";
        m_linkKind = LinkFolder;
        break;
    case IXReferenceNode::SubtypeWeb:
        placeholder = "(Web Link)";
        m_linkKind = LinkWeb;
        break;
    case IXReferenceNode::SubtypeMail:
        placeholder = "(e-Mail Link)";
        m_linkKind = LinkMail;
        break;
    default:
        m_linkKind = NoLink;
        break;
    }
    m_linkPlaceholder = localized(placeholder);
    // File and folder links are shown read-only and changed through the browse button.
    m_linkEditable = m_linkKind == LinkWeb || m_linkKind == LinkMail;
    // This case has to come first: source may be null, but only when the kind is NoLink, so the
    // last branch can use it unchecked.
    if (m_linkKind == NoLink)
        m_link.clear();
    else if (m_linkKind == LinkWeb && !picture)
        m_link = m_node->targetRef();
    else
        m_link = valueText(source->targetValue());
    redisplay();
}

// A kind outside the table gives an empty string rather than reading past its end.
QString IXReferenceInfoCell::linkKindTitle(int kind)
{
    return kind >= 0 && kind < LinkKindCount ? localized(LinkKinds[kind].title) : QString();
}

// Places the shown parts from top to bottom, with y as the running edge, and returns the area
// used. Hidden parts keep an empty rectangle and take no room. An open row with just a title 20
// high and one check box 16 high comes to 36 plus three gaps: above, between and below.
QRectF IXReferenceInfoCell::tileWithFrame(const QRectF& frame)
{
    const Metrics& m = metrics();
    m_rects.fill(QRectF());
    m_frame = frame;
    double y = frame.top() + (m_expanded ? Gap : 0);
    const double left = frame.left() + Gap;
    double limit = frame.right() - Gap;
    const double detailX = frame.left() + DetailIndent;
    if (m_shows[Triangle])
        m_rects[Triangle] = QRectF(left, y + (m.fieldHeight - m.triangle) / 2, m.triangle, m.triangle);
    // A hidden triangle has width 0, so this holds with or without it.
    double x = left + m_rects[Triangle].width() + Gap;
    if (m_shows[ExportMark]) {
        // The mark is 8 wide and starts 10 from the right edge, which leaves 2 free. It is centred
        // on the header of a closed row and moves up into the corner of an open one.
        m_rects[ExportMark]
            = QRectF(frame.right() - 10, m_expanded ? y - 1 : y + (m.fieldHeight - MarkSize) / 2, MarkSize, MarkSize);
        // Keeps the title clear of the mark.
        limit -= 12;
    }
    if (m_shows[Icon]) {
        m_rects[Icon] = QRectF(x, y + (m.fieldHeight - IconSize) / 2, IconSize, IconSize);
        x += IconSize + Gap;
    }
    if (m_shows[Title]) {
        // In a very narrow frame the limit can lie left of x; the width then stays at 0 instead of
        // going negative.
        m_rects[Title] = QRectF(x, y, std::max(0.0, limit - x), m.fieldHeight);
        y += m.fieldHeight + Gap;
    }
    // Moves y on only for a box that is shown, so the order of the calls is the order on screen.
    auto placeCheck = [&](Part part) {
        if (!m_shows[part]) return;
        m_rects[part] = QRectF(detailX, y, m.checkWidth(checkTitle(part)), m.checkHeight);
        y += m.checkHeight + Gap;
    };
    placeCheck(Export);
    if (m_shows[Reference]) {
        double end = frame.right() - 8;
        if (m_shows[BrowseRef]) {
            m_rects[BrowseRef] = QRectF(frame.right() - Gap - IconSize, y, IconSize, m.fieldHeight);
            end = m_rects[BrowseRef].left() - 8;
        }
        m_rects[Reference] = QRectF(detailX, y, std::max(0.0, end - detailX), m.fieldHeight);
        y += m.fieldHeight + Gap;
    }
    if (m_shows[Link]) {
        m_rects[LinkLabel] = QRectF(detailX, y, IconSize, m.fieldHeight);
        const double start = m_rects[LinkLabel].right() + Gap;
        double end = frame.right() - 8;
        if (m_shows[BrowseLink]) {
            m_rects[BrowseLink] = QRectF(frame.right() - Gap - IconSize, y, IconSize, m.fieldHeight);
            end = m_rects[BrowseLink].left() - 8;
        }
        m_rects[Link] = QRectF(start, y, std::max(0.0, end - start), m.fieldHeight);
        y += m.fieldHeight + Gap;
    }
    placeCheck(AsButton);
    placeCheck(OpenIn);
    if (m_expanded) y += Gap;
    // Takes off the gap after the last part. For a closed row that leaves exactly the field
    // height, the value heightForWidth returns without tiling; the two have to agree.
    return QRectF(frame.left(), frame.top(), frame.width(), y - Gap - frame.top());
}

double IXReferenceInfoCell::heightForWidth(double width)
{
    // A closed row is its header: no need to lay it out.
    if (!m_expanded) return metrics().fieldHeight;
    // Leaves m_rects set for a frame at the origin. That is why draw, trackMouse, toolTipAt and
    // startEditing each tile with the real frame before they use a rectangle.
    return tileWithFrame(QRectF(0, 0, width, 0)).height();
}

// --- Drawing ---

void IXReferenceInfoCell::draw(QPainter& painter, const QRectF& frame)
{
    if (!m_node) return;
    tileWithFrame(frame);
    const Metrics& m = metrics();
    QWidget* view = controlView();
    QStyle* style = view ? view->style() : QApplication::style();
    const QPalette palette = view ? view->palette() : QApplication::palette();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_expanded) {
        painter.setPen(palette.color(QPalette::Mid));
        painter.setBrush(palette.color(QPalette::Base));
        // The half-unit inset centres the line, 1 wide, on whole pixels and keeps it inside the
        // frame.
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    }
    // PartCount means that no part is being edited. Otherwise this draws the frame around the
    // editor, and the part's own text is left out further down so that it does not show beneath.
    if (m_editingPart != PartCount) {
        painter.setPen(palette.color(QPalette::Highlight));
        painter.setBrush(palette.color(QPalette::Base));
        painter.drawRoundedRect(m_rects[m_editingPart].adjusted(-1.5, -1.5, 1.5, 1.5), CornerRadius, CornerRadius);
    }
    if (m_shows[Triangle]) {
        QStyleOption option;
        // initFrom fills in the view's own rectangle, state and font metrics, so the row's values
        // have to be set after it, here and in drawCheck.
        if (view) option.initFrom(view);
        option.rect = m_rects[Triangle].toAlignedRect();
        option.state
            = QStyle::State_Enabled | QStyle::State_Children | (m_expanded ? QStyle::State_Open : QStyle::State_None);
        style->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, view);
    }
    if (m_shows[Icon]) painter.drawImage(m_rects[Icon], m_node->referenceIcon());
    auto drawText = [&](Part part, const QString& text, const QString& placeholder, Qt::TextElideMode elide,
                        const QColor& colour) {
        // The text is shortened to the inset width, so it ends 2 short of the field on either
        // side. An empty text shows the placeholder in the palette's placeholder colour.
        const QRectF rect = m_rects[part].adjusted(2, 0, -2, 0);
        painter.setFont(m.font);
        const bool empty = text.isEmpty();
        painter.setPen(empty ? palette.color(QPalette::PlaceholderText) : colour);
        const QString shown = QFontMetricsF(m.font).elidedText(empty ? placeholder : text, elide, rect.width());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };
    if (m_shows[Title] && m_editingPart != Title)
        drawText(Title, m_title, localized("(Title)"), Qt::ElideRight, palette.color(QPalette::Text));
    if (m_shows[ExportMark]) {
        painter.setPen(QPen(palette.color(QPalette::Dark), 1));
        painter.setBrush(m_node->includeInExport() ? QBrush(palette.color(QPalette::Dark)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(m_rects[ExportMark].adjusted(0.5, 0.5, -0.5, -0.5));
    }
    auto drawCheck = [&](Part part, bool on) {
        if (!m_shows[part]) return;
        QStyleOptionButton option;
        if (view) option.initFrom(view);
        option.rect = m_rects[part].toAlignedRect();
        option.text = checkTitle(part);
        option.fontMetrics = QFontMetrics(m.smallFont);
        option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        painter.setFont(m.smallFont);
        style->drawControl(QStyle::CE_CheckBox, &option, &painter, view);
    };
    drawCheck(Export, m_node->includeInExport());
    drawCheck(OpenIn, m_node->htmlOpenInNewWindow());
    drawCheck(AsButton, m_node->htmlShowAsButton());
    // Shortened in the middle, so the start of the path and the file name at its end both stay
    // readable.
    if (m_shows[Reference] && m_editingPart != Reference)
        drawText(Reference, m_path, localized("(Path)"), Qt::ElideMiddle, palette.color(QPalette::Text));
    if (m_shows[BrowseRef]) drawImageCentred(painter, m_rects[BrowseRef], browseImage());
    if (m_shows[LinkLabel])
        drawImageCentred(painter, m_rects[LinkLabel],
                         PLNamedImages::imageNamed(QString::fromLatin1(LinkKinds[m_linkKind].image)));
    if (m_shows[Link] && m_editingPart != Link) {
        const QColor colour
            = isLinkEnabled() ? QColor::fromRgbF(0, 0, 0.7) : palette.color(QPalette::Disabled, QPalette::Text);
        drawText(Link, m_link, m_linkPlaceholder, Qt::ElideMiddle, colour);
    }
    if (m_shows[BrowseLink]) drawImageCentred(painter, m_rects[BrowseLink], browseImage());
}

void IXReferenceInfoCell::redisplay()
{
    if (IXCellListView* view = controlView()) view->update();
}

// For changes that may alter the row's height; redisplay only repaints.
void IXReferenceInfoCell::retile()
{
    if (IXCellListView* view = controlView()) view->setNeedsTile();
}

// --- Mouse ---

bool IXReferenceInfoCell::trackMouse(QMouseEvent* event, const QRectF& frame, int clickCount)
{
    if (!m_node) return false;
    tileWithFrame(frame);
    IXCellListView* view = controlView();
    // An edit still open, in this row or another, is ended before the click starts a new edit or
    // changes a value.
    if (view) view->endEditing();
    const bool left = event->button() == Qt::LeftButton;
    // On macOS Qt reports the Control key as MetaModifier, so a Control-click opens the menu there
    // as a right click does.
    if (event->button() == Qt::RightButton || (left && (event->modifiers() & Qt::MetaModifier))) {
        // popup returns at once, so a unique_ptr would destroy the menu while it is on screen. It
        // is released here and deletes itself on closing.
        QMenu* menu = makeContextMenu().release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPosition().toPoint());
        return true;
    }
    if (!left) return false;
    // Comes before the parts are tested: a second click on a check box or the triangle executes
    // the reference and does not switch the part again.
    if (clickCount > 1) {
        executeNode();
        return true;
    }
    const QPointF point = event->position();
    // Clicks count only on parts that are shown.
    const auto hit = [&](Part part) { return m_shows[part] && m_rects[part].contains(point); };
    if (hit(Triangle) || hit(Icon)) {
        toggleCollapse(event->modifiers());
        return true;
    }
    // The click is used up even when startEditing declines, as it does for a link that is not
    // enabled.
    for (Part part : {Title, Reference, Link}) {
        if (!hit(part)) continue;
        startEditing(part, &point);
        return true;
    }
    if (hit(Export)) {
        exportCheck(!m_node->includeInExport());
        return true;
    }
    if (hit(OpenIn)) {
        openInCheck(!m_node->htmlOpenInNewWindow());
        return true;
    }
    if (hit(AsButton)) {
        showAsButtonCheck(!m_node->htmlShowAsButton());
        return true;
    }
    if (hit(LinkLabel)) {
        QMenu* menu = makeLinkKindMenu().release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view ? view->mapToGlobal(m_rects[LinkLabel].bottomLeft().toPoint())
                         : event->globalPosition().toPoint());
        return true;
    }
    if (hit(BrowseRef)) {
        browsePath();
        return true;
    }
    if (hit(BrowseLink)) {
        browseURL();
        return true;
    }
    return false;
}

std::unique_ptr<QMenu> IXReferenceInfoCell::makeContextMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The actions hold this reference, not m_node, so a menu left open still acts on the reference
    // it was opened for, even if the row is given another node meanwhile.
    const std::shared_ptr<IXReferenceNode> node = m_node;
    QAction* remove = menu->addAction(localized("Delete Object"));
    PLExceptionBoundary::connect(remove, &QAction::triggered, this, [this, node] {
        if (m_target && node) m_target->deleteReference(node);
    });
    menu->addSeparator();
    QAction* execute = menu->addAction(localized("Execute"));
    PLExceptionBoundary::connect(execute, &QAction::triggered, this, [this, node] {
        if (m_target && node) m_target->executeReference(node);
    });
    return menu;
}

std::unique_ptr<QMenu> IXReferenceInfoCell::makeLinkKindMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (int kind = 0; kind < LinkKindCount; ++kind) {
        QAction* item = menu->addAction(
            QIcon(QPixmap::fromImage(PLNamedImages::imageNamed(QString::fromLatin1(LinkKinds[kind].image)))),
            linkKindTitle(kind));
        item->setCheckable(true);
        item->setChecked(kind == m_linkKind);
        // Choosing the kind that is already checked does nothing, because linkTypeSelect returns
        // early for it.
        PLExceptionBoundary::connect(item, &QAction::triggered, this, [this, kind] { linkTypeSelect(kind); });
    }
    return menu;
}

void IXReferenceInfoCell::executeNode()
{
    // Put off to the run loop so the target is not called from inside the mouse event. m_node is
    // read again when the closure runs, and the destructor cancels a call still waiting.
    PLRunLoop::perform(this, "execute", [this] {
        if (m_target && m_node) m_target->executeReference(m_node);
    });
}

// --- Editing in place ---

void IXReferenceInfoCell::startEditing(Part part, const QPointF* point)
{
    IXCellListView* view = controlView();
    if (!view || !m_node) return;
    // The row may just have been opened, as in startTitleEditing, so the view lays out its rows
    // before this one's rectangle is asked for.
    view->tile();
    const qsizetype index = view->indexOfCell(this);
    if (index < 0) return;
    tileWithFrame(view->rectOfCell(index));
    if (!m_shows[part]) return;
    QString text;
    QString placeholder;
    bool editable = false;
    switch (part) {
    case Title:
        text = m_title;
        placeholder = localized("(Title)");
        editable = true;
        break;
    // editable stays false: the path can be looked at in the field, but a new one is chosen
    // through the browse button.
    case Reference:
        text = m_path;
        placeholder = localized("(Path)");
        break;
    case Link:
        if (!isLinkEnabled()) return;
        text = m_link;
        placeholder = m_linkPlaceholder;
        editable = m_linkEditable;
        break;
    default:
        return;
    }
    view->editCell(this, m_rects[part], text, editable, placeholder, point);
    // Set after editCell, so that the end of an earlier edit, should the call bring one about,
    // cannot clear the new part.
    m_editingPart = part;
}

void IXReferenceInfoCell::editingDidEnd(const QString& text)
{
    // Cleared before anything is stored: the setters below may send notices that repaint the row,
    // and it should then no longer count as being edited.
    const Part part = std::exchange(m_editingPart, PartCount);
    if (!m_node) return;
    // An unchanged text is not stored, so merely entering and leaving a field makes no undo step.
    if (part == Title && text != m_title) {
        runEdit([&] { m_node->setTitle(text); });
    } else if (part == Reference && text != m_path) {
        runEdit([&] { m_node->setFilePath(text); });
    } else if (part == Link && text != m_link && m_node->type() == IXReferenceNode::TypeLink) {
        IXReferenceNode* link = isPictureAttachment() ? m_node->relatedLink().get() : m_node.get();
        if (link) storeLink(*link, text);
    }
    // Also brings back the old text when storeLink refused the typed one.
    updateFromNode();
}

void IXReferenceInfoCell::storeLink(IXReferenceNode& link, const QString& text)
{
    // Blanks alone count as empty. An empty text leaves the target empty and so clears the link,
    // for web and mail alike.
    const QString typed = text.trimmed();
    QString target;
    if (link.subtype() == IXReferenceNode::SubtypeWeb) {
        if (!typed.isEmpty()) {
            // A text without a colon gets the http scheme in front, so "intranet" is stored as a
            // web address. One with a colon is taken as typed.
            target = IXReferenceNode::targetRefWithLocation(
                IXReferenceNode::LocationWeb,
                typed.contains(QLatin1Char(':')) ? typed : QStringLiteral("http://%1").arg(typed));
            // A text that makes no address keeps the link there was.
            if (target.isEmpty()) return;
        }
    } else if (link.subtype() == IXReferenceNode::SubtypeMail) {
        if (!typed.isEmpty()) target = IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationMail, typed);
    } else {
        return;
    }
    runEdit([&] { link.setTargetRef(target); });
}

// Puts everything the edit changes into one transaction, so a change made of several setters, as
// in linkTypeSelect, stays together. A node without a document passes on a null undo manager.
void IXReferenceInfoCell::runEdit(const std::function<void()>& edit)
{
    IXDocumentNode* document = m_node ? m_node->documentNode() : nullptr;
    PLUndoTransaction::run(document ? document->undoManager() : nullptr, [&] {
        edit();
        return true;
    });
}

// --- Edits ---

void IXReferenceInfoCell::linkTypeSelect(int kind)
{
    if (!m_node || kind < 0 || kind >= LinkKindCount || kind == m_linkKind) return;
    const int subtype = LinkKinds[kind].subtype;
    if (isPictureAttachment()) {
        runEdit([&] {
            std::shared_ptr<IXReferenceNode> link = m_node->relatedLink();
            // The old target belongs to the old kind, a file path for instance, and would make no
            // sense as a web or mail address.
            if (link) link->setTargetRef(QString());
            // No Link takes the related link away altogether instead of leaving one of subtype
            // none.
            if (kind == NoLink) {
                m_node->setRelatedLink(nullptr);
                return;
            }
            // A picture that had no link yet gets one here, before its subtype can be set.
            if (!link) link = m_node->addRelatedLink();
            link->setSubtype(subtype);
        });
    } else if (m_node->type() == IXReferenceNode::TypeLink && m_node->subtype() <= IXReferenceNode::SubtypeMail) {
        runEdit([&] {
            // A plain link is its own link, so the node stays and only loses its target.
            if (kind == NoLink) m_node->setTargetRef(QString());
            m_node->setSubtype(subtype);
        });
    }
    // The related link may be new or gone, so it is observed afresh before the parts are worked
    // out. Turning a picture's file link into a web link, for example, removes the browse button
    // and adds the "Open link in new window" box, which makes the row taller.
    observeNode();
    adjustToNode();
    updateFromNode();
    retile();
}

void IXReferenceInfoCell::exportCheck(bool include)
{
    if (!m_node) return;
    runEdit([&] { m_node->setIncludeInExport(include); });
    updateFromNode();
}

void IXReferenceInfoCell::openInCheck(bool openInNewWindow)
{
    if (!m_node) return;
    runEdit([&] { m_node->setHtmlOpenInNewWindow(openInNewWindow); });
    updateFromNode();
}

void IXReferenceInfoCell::showAsButtonCheck(bool showAsButton)
{
    if (!m_node) return;
    runEdit([&] { m_node->setHtmlShowAsButton(showAsButton); });
    updateFromNode();
}

void IXReferenceInfoCell::browsePath()
{
    if (!m_node) return;
    // The panel runs before the transaction is opened, so cancelling leaves no undo step behind.
    const QString path = IXReferenceFileChooser::choosePathForType(m_node->subtype());
    if (path.isEmpty()) return;
    runEdit([&] { m_node->setFilePath(path); });
    updateFromNode();
}

void IXReferenceInfoCell::browseURL()
{
    IXApplicationServices* services = IXApplicationServices::shared();
    if (!m_node || !services) return;
    IXApplicationServices::OpenPanelOptions options;
    // The panel offers folders only while the link is a folder link, and its title follows the
    // same choice.
    options.canChooseDirectories = m_linkKind == LinkFolder;
    options.title = localized(options.canChooseDirectories ? "Select Folder" : "Select File");
    const std::optional<IXApplicationServices::OpenPanelResult> result = services->runOpenPanel(options);
    if (!result || result->paths.isEmpty() || result->paths.first().isEmpty()) return;
    const QString path = result->paths.first();
    if (isPictureAttachment()) {
        const std::shared_ptr<IXReferenceNode>& link = m_node->relatedLink();
        // A picture without a related link is left as it is; nothing is created here, unlike in
        // linkTypeSelect.
        if (link)
            runEdit([&] {
                link->setTargetRef(IXReferenceNode::targetRefWithLocation(IXReferenceNode::LocationFile, path));
            });
    } else {
        // A file or folder link holds the path itself, whereas for a picture the same call would
        // replace the picture's own file.
        runEdit([&] { m_node->setFilePath(path); });
    }
    updateFromNode();
}

// --- Tool tips ---

QString IXReferenceInfoCell::toolTipAt(const QPointF& point, const QRectF& frame)
{
    if (!m_node) return {};
    tileWithFrame(frame);
    const auto hit = [&](Part part) { return m_shows[part] && m_rects[part].contains(point); };
    // Tested first because the mark is shown in open and closed rows alike.
    if (hit(ExportMark)) return exportText(m_node->includeInExport());
    // An open row gives the full text of fields that may be drawn shortened. A closed row has no
    // such fields and sums them up in the title's tip below.
    if (m_expanded) {
        if (hit(Reference)) return m_path;
        if (hit(Link)) return m_link;
        if (hit(LinkLabel)) return linkKindTitle(m_linkKind);
        return {};
    }
    if (!hit(Title)) return {};
    // One line each: the target, then for a picture with a related link that link's target, then
    // whether it is exported.
    QString tip = m_node->targetRef() + QLatin1Char('\n');
    if (isPictureAttachment() && m_node->relatedLink())
        tip += localized("Link: %@\n").replace(QStringLiteral("%@"), m_node->relatedLink()->targetRef());
    return tip + exportText(m_node->includeInExport());
}
