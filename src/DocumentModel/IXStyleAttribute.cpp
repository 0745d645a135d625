/*
 * Small functions without state that give written values their stored form, and one that works out
 * a default from another attribute.
 */
#include "DocumentModel/IXStyleAttribute.h"

#include "DocumentModel/IXStyleNode.h"

namespace IXStyleStoredForms {

PLColor opaque(PLColor color)
{
    // A null colour is returned as it is and stays null.
    return color.isNull() || color.alpha() == 1 ? color : color.withAlpha(1);
}

int timelineScale(int scale)
{
    constexpr int Unscaled = 1000;
    constexpr int Offset = 10;
    // Not to be applied twice: 500 becomes 510, which would become 520.
    return scale < Unscaled ? scale + Offset : scale;
}

int pageSpread(int count)
{
    return std::clamp(count, 1, 20);
}

float boundaryLineWidth(float width)
{
    return std::clamp(width, 1.0f, 5.0f);
}

float boundaryRoundness(float roundness)
{
    return std::clamp(roundness, 0.0f, 50.0f);
}

int branchBaseline(const IXStyleNode& style)
{
    return style.value(IXStyle::BranchFrameType) != 0 ? 1 : 0;
}

}  // namespace IXStyleStoredForms
