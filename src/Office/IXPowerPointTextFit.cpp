#include "Office/IXPowerPointTextFit.h"

#include "Platform/Text/PLTextLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double EmuPerPoint = 12700;
// A text body's default insets: 0.1 in at the sides, 0.05 in at the top and bottom.
constexpr double SideInset = 91440;
constexpr double EdgeInset = 45720;
constexpr double DefaultSize = 18;
const QString DefaultFamily = QStringLiteral("Arial");

// The text as the slide shows it: fonts only, one paragraph per paragraph (lists and tables
// are paragraphs of their text there), no pictures.
PLAttributedString shownText(const PLAttributedString& text)
{
    PLAttributedString shown;
    for (int run = 0; run < text.runCount(); ++run) {
        const PLRange range = text.runRange(run);
        QString characters = text.string().mid(range.location, range.length);
        characters.remove(QChar(PLAttributedString::AttachmentCharacter));
        if (characters.isEmpty()) continue;
        PLTextAttributes attributes;
        const std::optional<PLFont>& font = text.runAttributes(run).font;
        PLFont shownFont = font.value_or(PLFont(DefaultFamily, DefaultSize));
        if (shownFont.family.isEmpty()) shownFont.family = DefaultFamily;
        if (!std::isfinite(shownFont.pointSize) || shownFont.pointSize <= 0) shownFont.pointSize = DefaultSize;
        attributes.font = shownFont;
        shown.append(characters, attributes);
    }
    return shown;
}

double shownHeight(const PLAttributedString& shown, double width)
{
    PLTextLayout layout;
    layout.setForMeasuringOnly(true);
    layout.setContainerSize(PLSize(float(std::max(1.0, width)), PLTextLayout::MeasuringHeight));
    layout.setText(shown);
    return layout.fullRect().height();
}
}  // namespace

double IXPowerPointTextFit::textHeight(const PLAttributedString& text, double width)
{
    return shownHeight(shownText(text), width);
}

double IXPowerPointTextFit::innerWidth(double boxWidth)
{
    return (boxWidth - 2 * SideInset) / EmuPerPoint;
}

double IXPowerPointTextFit::innerHeight(double boxHeight)
{
    return (boxHeight - 2 * EdgeInset) / EmuPerPoint;
}

double IXPowerPointTextFit::fittingScale(const PLAttributedString& text, double boxWidth, double boxHeight)
{
    const double width = innerWidth(boxWidth);
    const double room = Allowance * innerHeight(boxHeight);
    if (text.isEmpty() || width <= 0) return 1;
    const PLAttributedString shown = shownText(text);
    const auto height = [&](double width) { return shownHeight(shown, width); };
    if (height(width) <= room) return 1;
    // At scale s the text takes s times its height at full size in a box 1/s as wide, which
    // grows as s grows: halved to a percent.
    double fits = 0.01;
    double fails = 1;
    while (fails - fits > 0.005) {
        const double scale = (fits + fails) / 2;
        if (scale * height(width / scale) <= room)
            fits = scale;
        else
            fails = scale;
    }
    return fits;
}

std::optional<int> IXPowerPointTextFit::fontScale(const PLAttributedString& text, double boxWidth, double boxHeight,
                                                  double roomBelowTop)
{
    if (text.isEmpty()) return std::nullopt;
    const double width = innerWidth(boxWidth);
    const double height = textHeight(text, width);
    if (height <= innerHeight(roomBelowTop)) return std::nullopt;
    const double room = innerHeight(std::min(boxHeight, roomBelowTop));
    // Smaller letters break into no more lines, so the height shrinks at least as the scale.
    const double scale = height > 0 ? std::clamp(Allowance * room / height, 0.01, 1.0) : 1.0;
    return std::max(1000, int(std::floor(scale * 100)) * 1000);
}
