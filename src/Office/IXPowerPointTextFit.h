#pragma once

#include "Platform/Text/PLAttributedString.h"

#include <optional>

// How far a text box's text must shrink to stay on its slide. A text runs on below its box;
// where it would run off the slide, the box shrinks it to fit with "a:normAutofit", whose font
// scale readers take as written (LibreOffice never computes one), so it is measured here: the
// text laid out as the box breaks it (its own fonts, 18 pt Arial where it names none, the
// body's default insets) at the box's width. Stateless; any thread.
class IXPowerPointTextFit {
public:
    // The font scale in thousandths of a percent ("fontScale" of "a:normAutofit", at least
    // 1000) at which the text fits the box, when the text at full size would run past the
    // slide's bottom; nothing when it stays on the slide. Sizes in EMU: the box's width and
    // height and the room from the box's top to the slide's bottom. The box that reaches past
    // the slide gets the text fitted into the part on the slide.
    static std::optional<int> fontScale(const PLAttributedString& text, double boxWidth, double boxHeight,
                                        double roomBelowTop);
    // The largest scale (0.01 to 1) at which the text, laid out anew at that size, fits a box of
    // the size in EMU; 1 when it fits at full size.
    static double fittingScale(const PLAttributedString& text, double boxWidth, double boxHeight);
    // The height in points of the text laid out at the width in points.
    static double textHeight(const PLAttributedString& text, double width);
    // The inner size in points of a box of the size in EMU (the body's default insets taken off).
    static double innerWidth(double boxWidth);
    static double innerHeight(double boxHeight);
    // The room readers' line breaking needs beyond ours: a fitted text is measured to this
    // part of its box.
    static constexpr double Allowance = 0.92;
};
