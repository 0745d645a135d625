#include "Office/IXPowerPointNoteRoom.h"

#include "Office/IXPowerPointShapes.h"
#include "Office/IXPowerPointTextFit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double EmuPerPoint = 12700;
// What a text shows in when its runs name no size: a body placeholder's first level in the
// shipped masters, else a text box's.
constexpr double BodySize = 24;
constexpr double TextBoxSize = 18;
// The space the shipped masters put before each body paragraph, in points.
constexpr double BodyParagraphSpace = 6;
// The free rectangles a text is measured in exactly, best estimated first.
constexpr int MeasuredCandidates = 3;

// The text of a shape's paragraphs at the size its first run names (or the default), one
// paragraph a line.
PLAttributedString shapeText(const PLXMLElement& body, double defaultSize)
{
    PLAttributedString text;
    for (PLXMLElement paragraph = body.firstChildElement("a:p"); paragraph;
         paragraph = paragraph.nextSiblingElement("a:p")) {
        QString line;
        double size = defaultSize;
        bool sized = false;
        for (PLXMLElement run = paragraph.firstChildElement(); run; run = run.nextSiblingElement()) {
            if (run.hasName("a:br")) line += QChar::LineSeparator;
            if (!run.hasName("a:r") && !run.hasName("a:fld")) continue;
            line += run.firstChildElement("a:t").text();
            bool read = false;
            const double named = run.firstChildElement("a:rPr").attribute("sz").toDouble(&read) / 100;
            if (!sized && read && named > 0) {
                size = named;
                sized = true;
            }
        }
        PLTextAttributes attributes;
        attributes.font = PLFont(QStringLiteral("Arial"), float(size));
        text.append(text.isEmpty() ? line : QLatin1Char('\n') + line, attributes);
    }
    return text;
}
}  // namespace

std::optional<PLRect> IXPowerPointNoteRoom::takenRect(const PLXMLElement& shape,
                                                      const IXPowerPointPackage::LayoutAreas& areas)
{
    const bool picture = shape.hasName("p:pic");
    if (!picture && !shape.hasName("p:sp")) return std::nullopt;
    PLRect rect = IXPowerPointShapes::shapeRect(shape);
    const PLXMLElement placeholder = shape.firstChildElement(picture ? "p:nvPicPr" : "p:nvSpPr")
                                         .firstChildElement("p:nvPr")
                                         .firstChildElement("p:ph");
    const QString type = placeholder ? placeholder.attribute("type") : QString();
    if (rect.isEmpty() && placeholder) {
        std::optional<PLRect> inherited;
        if (type == QLatin1String("title") || type == QLatin1String("ctrTitle"))
            inherited = areas.title;
        else if (type == QLatin1String("pic"))
            inherited = areas.picture;
        else if (placeholder.attribute("idx") == QLatin1String("1"))
            inherited = areas.body;
        if (inherited) rect = *inherited;
    }
    if (rect.isEmpty()) return std::nullopt;
    const PLXMLElement properties = shape.firstChildElement("p:spPr");
    const bool filled = properties.firstChildElement("a:solidFill") || properties.firstChildElement("a:gradFill")
        || properties.firstChildElement("a:blipFill");
    if (picture || filled || type == QLatin1String("title") || type == QLatin1String("ctrTitle")) return rect;
    const PLXMLElement body = shape.firstChildElement("p:txBody");
    const bool isBody = bool(placeholder);
    const PLAttributedString text = shapeText(body, isBody ? BodySize : TextBoxSize);
    if (text.string().trimmed().isEmpty()) return std::nullopt;
    const double width = IXPowerPointTextFit::innerWidth(rect.width());
    const double spacing = isBody ? BodyParagraphSpace * (text.string().count(QLatin1Char('\n')) + 1) : 0;
    double height
        = ((IXPowerPointTextFit::textHeight(text, width) + spacing) / IXPowerPointTextFit::Allowance) * EmuPerPoint
        + (rect.height() - IXPowerPointTextFit::innerHeight(rect.height()) * EmuPerPoint);
    // A text that shrinks to fit stays within its frame; another runs on below it.
    if (body.firstChildElement("a:bodyPr").firstChildElement("a:normAutofit"))
        height = std::min<double>(height, rect.height());
    rect.size.height = float(height);
    return rect;
}

QList<PLRect> IXPowerPointNoteRoom::freeRectangles(const PLRect& area, const QList<PLRect>& taken, double minimum)
{
    QList<PLRect> within;
    for (const PLRect& rect : taken)
        if (rect.intersects(area)) within.append(rect);
    // A free rectangle's top is the area's or a taken one's bottom, its bottom the area's or a
    // taken one's top; between them, it spans a gap between the rectangles that meet the band.
    QList<double> tops {area.minY()};
    QList<double> bottoms {area.maxY()};
    for (const PLRect& rect : std::as_const(within)) {
        if (rect.maxY() > area.minY() && rect.maxY() < area.maxY()) tops.append(rect.maxY());
        if (rect.minY() > area.minY() && rect.minY() < area.maxY()) bottoms.append(rect.minY());
    }
    QList<PLRect> free;
    for (const double top : std::as_const(tops))
        for (const double bottom : std::as_const(bottoms)) {
            if (bottom - top < minimum) continue;
            QList<std::pair<double, double>> spans;
            for (const PLRect& rect : std::as_const(within))
                if (rect.minY() < bottom && rect.maxY() > top) spans.append({rect.minX(), rect.maxX()});
            std::sort(spans.begin(), spans.end());
            double x = area.minX();
            const auto add = [&](double end) {
                if (end - x >= minimum) free.append(PLRect(float(x), float(top), float(end - x), float(bottom - top)));
            };
            for (const auto& [start, end] : std::as_const(spans)) {
                add(std::min<double>(start, area.maxX()));
                x = std::max(x, end);
            }
            add(area.maxX());
        }
    return free;
}

std::optional<IXPowerPointNoteRoom::Placement> IXPowerPointNoteRoom::bestPlacement(const PLAttributedString& text,
                                                                                   const QList<PLRect>& free)
{
    if (free.isEmpty() || text.string().trimmed().isEmpty()) return std::nullopt;
    // The area the text takes at full size, laid out at the widest width: a long text takes
    // about as much at any width, so a box's scale is about the root of its share of it.
    double widest = 0;
    for (const PLRect& rect : free) widest = std::max<double>(widest, rect.width());
    const double width = IXPowerPointTextFit::innerWidth(widest);
    const double needed = width * IXPowerPointTextFit::textHeight(text, width) / IXPowerPointTextFit::Allowance;
    QList<std::pair<double, PLRect>> estimated;
    for (const PLRect& rect : free) {
        const double inner = IXPowerPointTextFit::innerWidth(rect.width())
            * std::max(0.0, IXPowerPointTextFit::innerHeight(rect.height()));
        if (inner <= 0) continue;
        estimated.append({needed > 0 ? std::min(1.0, std::sqrt(inner / needed)) : 1.0, rect});
    }
    // Best first; of equal ones the larger.
    std::sort(estimated.begin(), estimated.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return double(a.second.width()) * a.second.height() > double(b.second.width()) * b.second.height();
    });
    std::optional<Placement> best;
    double bestScale = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(estimated.size(), MeasuredCandidates); ++i) {
        const PLRect& rect = estimated[i].second;
        const double scale = IXPowerPointTextFit::fittingScale(text, rect.width(), rect.height());
        if (best && scale <= bestScale) continue;
        bestScale = scale;
        // Whole EMU within the free rectangle.
        const double left = std::ceil(rect.minX());
        const double top = std::ceil(rect.minY());
        best = Placement {PLRect(float(left), float(top), float(std::floor(rect.maxX()) - left),
                                 float(std::floor(rect.maxY()) - top)),
                          std::nullopt};
        if (scale < 1) best->fontScale = std::max(1000, int(std::floor(scale * 100)) * 1000);
    }
    return best;
}
