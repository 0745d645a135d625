#pragma once

#include "Platform/Drawing/PLBezierPath.h"

#include <optional>
#include <vector>

class PLGraphicsContext;

// Strokes many paths in the context's colour as one: where they overlap their coverage joins
// (as within one path) rather than compounds, and all of them cost their edges and one pass
// over the pixels they span, where thousands of long lines stroked one by one cost a scan
// conversion each. Curves are flattened to within a tenth of a pixel, caps kept. Dashes are
// laid along the whole path from its start, whatever part of it the target shows (so they
// stay put as a view scrolls or repaints a part), and made only where they can show: a long
// dashed line costs its length in arithmetic and its dashes in sight, where Qt's dasher
// outlines every dash. Paths this cannot draw alike (hairlines, with corners or closed,
// without antialiasing, under a shadow, another compositing than source-over, a transform
// that turns or stretches) are stroked one by one, before the others, and so is everything
// drawn into a PDF or a printer.
class PLStrokeBatch {
public:
    PLStrokeBatch() = delete;
    // Lines no wider than a device pixel: Qt's hairlines one by one (as a single stroke draws
    // them), or with the others at their true width, which a picture of a whole huge map
    // needs (Qt's hairline costs its whole length, however many others lie on it).
    enum class ThinLines { OneByOne, AsOne };
    static void strokeAsOne(PLGraphicsContext& context, const std::vector<PLBezierPath>& paths,
                            ThinLines thin = ThinLines::OneByOne);
    // Whether strokeAsOne draws the dashed path itself in the context's present state (the
    // context's own stroke hands such paths over).
    static bool strokesDashed(const PLGraphicsContext& context, const PLBezierPath& path);
    // The dashes of the path that can show in the context's target, as one solid path of the
    // path's width and caps, laid as strokeAsOne lays them (for thin dashed lines, which Qt
    // dashes anew within each clip); nothing when the transform turns or stretches or the
    // dashes are finer than a pixel.
    static std::optional<PLBezierPath> dashesAsPath(const PLGraphicsContext& context, const PLBezierPath& path);
};
