#pragma once

#include "Platform/Core/PLValueTransformer.h"

#include <QString>

// Whether a stored picture format is one type (JPEG for the quality slider), as a boolean for
// a control's enabled state; negated, whether it is not. A missing value is NO either way.
// The picture pane registers the two shared transformers once per process.
class IXPictureFormatTransformer : public PLValueTransformer {
public:
    static inline const QString IsJPGName = QStringLiteral("IXIsJPGPictureFormatTransformer");
    static inline const QString IsNotJPGName = QStringLiteral("IXIsNotJPGPictureFormatTransformer");

    IXPictureFormatTransformer(int pictureType, bool negate)
        : m_type(pictureType)
        , m_negate(negate)
    {
    }

    QVariant transformedValue(const QVariant& value) const override;

    // Registers the JPEG transformer and its negation when no transformer has the first
    // name yet; whether it registered them.
    static bool registerJPGTransformers();

private:
    int m_type;
    bool m_negate;
};
