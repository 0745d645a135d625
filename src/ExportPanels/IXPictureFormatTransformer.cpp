/*
 * Turns a stored picture format into a boolean by comparing it with one type, and registers a
 * shared pair for JPEG.
 */
#include "ExportPanels/IXPictureFormatTransformer.h"

#include "MapLayout/IXPictureExportOptions.h"

#include <memory>

QVariant IXPictureFormatTransformer::transformedValue(const QVariant& value) const
{
    if (!value.isValid() || value.isNull()) return false;
    // The inequality flips the result when m_negate is set: a matching type gives true, or false
    // if negated.
    return (value.toInt() == m_type) != m_negate;
}

bool IXPictureFormatTransformer::registerJPGTransformers()
{
    if (valueTransformerForName(IsJPGName)) return false;
    setValueTransformer(std::make_shared<IXPictureFormatTransformer>(IXPictureExportOptions::JPEG, false), IsJPGName);
    setValueTransformer(std::make_shared<IXPictureFormatTransformer>(IXPictureExportOptions::JPEG, true), IsNotJPGName);
    return true;
}
