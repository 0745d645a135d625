/*
 * Extends the root shape with one more colour, a gradient direction and a corner roundness.
 */
#pragma once

#include "WindowsProject/Model/IXWINMainNode.h"

// A square root shape with a two-colour gradient and rounded corners.
class IXWINMainNodeShapeSquare : public IXWINMainNode {
public:
    QString className() const override { return QStringLiteral("IXWINMainNodeShapeSquare"); }
    bool loadFromStorage(IXBasePersistentStorage& storage) override;

    const std::optional<PLColor>& rootColor1() const { return m_rootColor1; }
    bool gradientIsHrz() const { return m_gradientIsHrz; }
    qint32 borderRoundness() const { return m_borderRoundness; }

private:
    // May be empty, whereas the inherited bgColor() returns a structure directly; check it before
    // drawing a gradient.
    std::optional<PLColor> m_rootColor1;
    bool m_gradientIsHrz = false;
    qint32 m_borderRoundness = 0;
};
