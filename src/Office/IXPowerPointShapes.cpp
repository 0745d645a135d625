/*
 * Builds the p:sp, picture and link elements that go on a slide, and reads or writes the position
 * and font scale of shapes that already exist. Most shapes come from a fragment whose placeholders
 * are filled from a table of values; text shapes are assembled element by element. Links need a
 * relationship of the slide part first, because its id is written into the fragment. The id
 * counters are the one state the calls share, and they are atomic, so shapes can be made on
 * several threads at once.
 */
#include "Office/IXPowerPointShapes.h"

#include "Office/IXIEOffice.h"
#include "Office/IXPowerPointText.h"
#include "Office/IXWordElements.h"
#include "Office/UTOfficeConstants.h"
#include "Office/UTOfficePackagePart.h"

#include <atomic>
#include <cmath>

namespace {
// The start values themselves are never handed out: the first shape id is 101 and the first button
// id 51.
std::atomic<int> g_shapeId {100};
std::atomic<int> g_buttonId {50};

// The next value of a counter, wrapping back to its start long before an int overflows.
int next(std::atomic<int>& counter, int start)
{
    // A lock-free update: when another thread changes the counter between the load and the
    // exchange, the exchange fails and reloads value, and the next id is worked out again. Two
    // callers therefore never get the same id from one step of the counter. At 2,000,000,000 the
    // sequence goes back to start + 1, so for shapes to 101.
    int value = counter.load();
    int wanted;
    do {
        wanted = value >= 2'000'000'000 ? start + 1 : value + 1;
    } while (!counter.compare_exchange_weak(value, wanted));
    return wanted;
}

double attributeNumber(const PLXMLElement& element, QByteArrayView name)
{
    const std::optional<QByteArray> bytes = element.attributeBytes(name);
    if (!bytes) return 0;
    bool ok = false;
    const double value = bytes->trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString id(int value)
{
    return QString::number(value);
}

using Root = IXWordElements::Root;

// The frame placeholders that the picture, video and link box fragments share. Width and height
// are written as sizes, so a negative extent becomes 0, while x and y may be negative.
QHash<QString, QString> frameValues(const PLRect& frame)
{
    return {{QStringLiteral("__X__OFF__"), IXPowerPointShapes::emu(frame.minX())},
            {QStringLiteral("__Y__OFF__"), IXPowerPointShapes::emu(frame.minY())},
            {QStringLiteral("__CX__EXT__"), IXPowerPointShapes::emu(frame.size.width, true)},
            {QStringLiteral("__CY__EXT__"), IXPowerPointShapes::emu(frame.size.height, true)}};
}

// Fills the link fragment and then sets the action on the a:hlinkClick of each run directly under
// the paragraph. The fragment's own action placeholder is always emptied, so with an empty action
// the link gets no action attribute here.
PLXMLElement linkParagraph(PLXMLNodeFactory& nodes, const UTOfficePackageRelationship& relationship,
                           const QString& text, const QString& action)
{
    PLXMLElement paragraph = IXWordElements::elementFromTemplate(
        nodes, QStringLiteral("PPTLinkTextBoxItem.xml"),
        {{QStringLiteral("__LINK__ID__"), relationship.relationshipID()},
         {QStringLiteral("__LINK__TEXT__"), text},
         {QStringLiteral("__ACTION__ATTRIBUTE__"), QString()}},
        Root::Element);
    // The action is set here rather than as text, so that it never meets the escaping.
    if (paragraph && !action.isEmpty()) {
        for (PLXMLElement run = paragraph.firstChildElement("a:r"); run; run = run.nextSiblingElement("a:r"))
            if (PLXMLElement link = run.firstChildElement("a:rPr").firstChildElement("a:hlinkClick"))
                link.setAttribute("action", action);
    }
    return paragraph;
}
}  // namespace

int IXPowerPointShapes::nextShapeId()
{
    return next(g_shapeId, 100);
}

int IXPowerPointShapes::nextButtonId()
{
    return next(g_buttonId, 50);
}

// Rounds first, then clamps, then converts: -12.6 gives "-13" as a coordinate but "0" as a size. A
// value that is not finite has to be replaced beforehand, since clamp lets NaN through and
// converting NaN to an integer is undefined.
QString IXPowerPointShapes::emu(double value, bool size)
{
    if (!std::isfinite(value)) value = 0;
    return QString::number(
        static_cast<qint64>(std::clamp(std::round(value), size ? 0.0 : -MaximumCoordinate, MaximumCoordinate)));
}

PLRect IXPowerPointShapes::shapeRect(const PLXMLElement& shape)
{
    // The lookups are chained without checks: where an element is missing, its attributes count as
    // absent and read 0.
    const PLXMLElement transform = shape.firstChildElement("p:spPr").firstChildElement("a:xfrm");
    const PLXMLElement offset = transform.firstChildElement("a:off");
    const PLXMLElement extent = transform.firstChildElement("a:ext");
    // The numbers are narrowed to float, which holds every whole number exactly only up to
    // 16,777,216; larger EMU values may come back slightly rounded.
    return PLRect(float(attributeNumber(offset, "x")), float(attributeNumber(offset, "y")),
                  float(attributeNumber(extent, "cx")), float(attributeNumber(extent, "cy")));
}

void IXPowerPointShapes::setShapeRect(PLXMLElement shape, const PLRect& rect)
{
    PLXMLElement properties = shape.firstChildElement("p:spPr");
    if (!properties) return;
    PLXMLElement transform = properties.firstChildElement("a:xfrm");
    if (!transform) {
        // "a:xfrm" is the first child of the shape properties.
        PLXMLNode first = PLXMLNode(properties).firstChild();
        // The new element is appended at the end and then moved ahead of the former first child.
        // That child is looked up before the append, because in empty properties the lookup would
        // otherwise find the new element itself; there no move is needed.
        transform = properties.addChildElement("a:xfrm");
        if (first) first.insertBefore(transform);
    }
    // In a new a:xfrm the offset is made before the extent, which is the order the schema asks
    // for.
    PLXMLElement offset = transform.firstChildElement("a:off");
    if (!offset) offset = transform.addChildElement("a:off");
    PLXMLElement extent = transform.firstChildElement("a:ext");
    if (!extent) extent = transform.addChildElement("a:ext");
    offset.setAttribute("x", emu(rect.minX()));
    offset.setAttribute("y", emu(rect.minY()));
    extent.setAttribute("cx", emu(rect.size.width, true));
    extent.setAttribute("cy", emu(rect.size.height, true));
}

// Reuses an a:normAutofit that is already there, so repeated calls replace the scale instead of
// adding elements. For example, 62500 stands for 62.5 percent. A shape without a:bodyPr is left
// unchanged.
void IXPowerPointShapes::setFontScale(PLXMLElement shape, int fontScale)
{
    PLXMLElement body = shape.firstChildElement("p:txBody").firstChildElement("a:bodyPr");
    if (!body) return;
    PLXMLElement fit = body.firstChildElement("a:normAutofit");
    if (!fit) fit = body.addChildElement("a:normAutofit");
    fit.setAttribute("fontScale", QString::number(fontScale));
}

PLRect IXPowerPointShapes::footerShapeRect(int column, int row, double footerY, float dpi)
{
    constexpr float ItemWidth = 7.06f;
    constexpr float RowPitch = 0.71f;
    constexpr float ItemHeight = 1.8f;
    // Column 2, row 1 starts 14.12 cm from the left and 0.71 cm below footerY. Only footerY is
    // already in EMU, so it is added after the conversion.
    return PLRect(IXIEOffice::emuFromSm(float(column) * ItemWidth, dpi),
                  IXIEOffice::emuFromSm(float(row) * RowPitch, dpi) + float(footerY),
                  IXIEOffice::emuFromSm(ItemWidth, dpi), IXIEOffice::emuFromSm(ItemHeight, dpi));
}

PLRect IXPowerPointShapes::fittedRect(QSize pixelSize, const PLRect& area)
{
    const double W = area.size.width;
    const double H = area.size.height;
    const double w = pixelSize.width();
    const double h = pixelSize.height();
    // Nothing to scale by: the area as it is.
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return area;
    // Compares the area's height-to-width proportion with the picture's. In an 800 by 600 area a
    // 400 by 400 picture gives 0.75, so the height is the limit and the result is 600 by 600; a
    // 1600 by 400 picture gives 3, so the width is the limit and the result is 800 by 200.
    const double ratio = (H / W) / (h / w);
    const double width = ratio <= 1 ? ratio * W : W;
    const double height = ratio <= 1 ? H : H / ratio;
    return PLRect(float(std::round(area.minX())), float(std::round(area.minY())), float(std::round(width)),
                  float(std::round(height)));
}

PLXMLElement IXPowerPointShapes::imageShape(PLXMLNodeFactory& nodes, const QString& relationshipId, QSize pixelSize,
                                            const QString& name, const QString& description, const PLRect& area)
{
    return videoShape(nodes, QString(), relationshipId, pixelSize, name, description, area);
}

PLXMLElement IXPowerPointShapes::videoShape(PLXMLNodeFactory& nodes, const QString& videoRelationshipId,
                                            const QString& previewRelationshipId, QSize posterSize,
                                            const QString& name, const QString& description, const PLRect& area)
{
    // A picture is a video without its link.
    QHash<QString, QString> values = frameValues(fittedRect(posterSize, area));
    values.insert(QStringLiteral("__PICTURE__ID__"), id(nextShapeId()));
    values.insert(QStringLiteral("__PICTURE__NAME__"), name);
    values.insert(QStringLiteral("__PICTURE__DESCRIPTION__"), description);
    values.insert(QStringLiteral("__IMAGE__PART__RELATIONSHIP__ID__"), previewRelationshipId);
    // The link value is added only for a video; an empty id, as imageShape passes, also selects
    // the picture fragment below.
    if (!videoRelationshipId.isEmpty()) values.insert(QStringLiteral("__VIDEO__ID__"), videoRelationshipId);
    return IXWordElements::elementFromTemplate(
        nodes, videoRelationshipId.isEmpty() ? QStringLiteral("PPTPictureShape.xml") : QStringLiteral("PPTVideoShape.xml"),
        values, Root::Element);
}

PLXMLElement IXPowerPointShapes::buttonShape(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide,
                                             const QString& target, const QString& text)
{
    const UTOfficePackageRelationship link = slide.createRelationshipForTarget(
        target, UTOfficePackageRelationship::External, UTOfficeConstants::RelationshipType_Hyperlink);
    // A button takes a number from both counters: one for its text shape and one for the button
    // itself.
    return IXWordElements::elementFromTemplate(nodes, QStringLiteral("PPTButton.xml"),
                                               {{QStringLiteral("__TEXT__SHAPE__ID__"), id(nextShapeId())},
                                                {QStringLiteral("__BUTTON__ID__"), id(nextButtonId())},
                                                {QStringLiteral("__BUTTON__TEXT__"), text},
                                                {QStringLiteral("__BUTTON__LINK__ID__"), link.relationshipID()}},
                                               Root::Element);
}

PLXMLElement IXPowerPointShapes::hyperlinkTextBox(PLXMLNodeFactory& nodes, const PLRect& bodyArea)
{
    // The box is as large as the body area and starts at its lower edge: a body at y 1000 with
    // height 500 puts it at y 1500.
    const PLRect frame(std::trunc(bodyArea.minX()), std::trunc(bodyArea.maxY()), std::trunc(bodyArea.size.width),
                       std::trunc(bodyArea.size.height));
    QHash<QString, QString> values = frameValues(frame);
    values.insert(QStringLiteral("__TEXT_SHAPE__ID__"), id(nextShapeId()));
    return IXWordElements::elementFromTemplate(nodes, QStringLiteral("PPTAttachedLink.xml"), values, Root::Element);
}

PLXMLElement IXPowerPointShapes::hyperlinkParagraph(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide,
                                                    const QString& target, const QString& text, int hyperlinkType)
{
    const UTOfficePackageRelationship link = slide.createRelationshipForTarget(
        target, UTOfficePackageRelationship::External, UTOfficeConstants::RelationshipType_Hyperlink);
    // Types other than 1 and 2 pass an empty action, which makes a plain external link.
    return linkParagraph(nodes, link, text,
                         hyperlinkType == 1 || hyperlinkType == 2 ? QStringLiteral("ppaction://hlinkfile") : QString());
}

PLXMLElement IXPowerPointShapes::internalHyperlinkParagraph(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide,
                                                            const QString& slideFileName, const QString& text)
{
    const UTOfficePackageRelationship link = slide.createRelationshipForTarget(
        slideFileName, UTOfficePackageRelationship::Internal, UTOfficeConstants::RelationshipType_PPT_Slide);
    // A jump needs both parts: the internal relationship names the slide, and the action makes the
    // click go to it within the show.
    return linkParagraph(nodes, link, text, QStringLiteral("ppaction://hlinksldjump"));
}

PLXMLElement IXPowerPointShapes::textShape(PLXMLNodeFactory& nodes, const PLAttributedString& text, bool plain,
                                           const QString& name, const QString& type, int index, bool textBox,
                                           UTOfficePackagePart* slide)
{
    PLXMLElement shape = nodes.createElement("p:sp");
    // The shape is built detached from any slide tree, so it declares the prefixes it uses itself.
    PLXMLNode(shape).declareNamespace("a", "http://schemas.openxmlformats.org/drawingml/2006/main");
    PLXMLNode(shape).declareNamespace("r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    PLXMLNode(shape).declareNamespace("p", "http://schemas.openxmlformats.org/presentationml/2006/main");
    PLXMLElement nonVisual = shape.addChildElement("p:nvSpPr");
    PLXMLElement properties = nonVisual.addChildElement("p:cNvPr");
    properties.setAttribute("id", id(nextShapeId()));
    properties.setAttribute("name", name);
    PLXMLElement shapeProperties = nonVisual.addChildElement("p:cNvSpPr");
    if (textBox) {
        shapeProperties.setAttribute("txBox", u"1");
        nonVisual.addChildElement("p:nvPr");
    } else {
        shapeProperties.addChildElement("a:spLocks").setAttribute("noGrp", u"1");
        PLXMLElement placeholder = nonVisual.addChildElement("p:nvPr").addChildElement("p:ph");
        placeholder.setAttribute("type", type);
        // A title is matched by its type alone: an index would tie it to the layout's body.
        if (type != QLatin1String("title")) placeholder.setAttribute("idx", QString::number(unsigned(std::max(index, 0))));
    }
    // Left empty, so no position is set here, but it must exist: setShapeRect does nothing on a
    // shape without it. In the same way setFontScale relies on the a:bodyPr added below.
    shape.addChildElement("p:spPr");
    PLXMLElement body = shape.addChildElement("p:txBody");
    body.addChildElement("a:bodyPr");
    PLXMLElement listStyle = body.addChildElement("a:lstStyle");
    // A body placeholder takes the master's bullets; this text is no list. Programs that save
    // the slide again rename placeholders and write what they inherit into each paragraph:
    // without this, a bullet that made the text read back as a list of branches.
    if (!textBox && type != QLatin1String("title")) {
        // Margin and indent are cleared together with the bullet, so that the text does not keep
        // the hanging indent of a list. Only the first level is overridden.
        PLXMLElement level = listStyle.addChildElement("a:lvl1pPr");
        level.setAttribute("marL", u"0");
        level.setAttribute("indent", u"0");
        level.addChildElement("a:buNone");
    }
    // Plain text goes in without the slide part, so it adds no relationships; only the attributed
    // form can turn links into them.
    if (plain)
        IXPowerPointText::stringToDrawingML(text.string(), body);
    else
        IXPowerPointText::textToDrawingML(text, body, slide);
    return shape;
}
