#pragma once

#include "Platform/Core/PLRange.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLDocumentAttributes.h"

#include <QByteArray>
#include <QImage>

#include <optional>

// Rich text with pictures to and from the RTF that Word reads in a chunk: pictures as
// "{\pict...\pngblip <hex>}" groups instead of the references to files of our RTFD text.
// RTF is handled as bytes of code page 1252, so offsets are byte offsets; every byte that is
// not rewritten is kept.
class IXWordRTFConverter {
public:
    // Lower-cased, everything but hexadecimal digits dropped; nothing for an odd count.
    static std::optional<QByteArray> dataWithHexString(QByteArrayView text);
    static QByteArray hexStringWithData(const QByteArray& data);

    // "{\pict\picscalex100\picscaley100\piccropl0\piccropr0\piccropt0\piccropb0\picw<w>\pich<h>
    // \picwgoal<20w>\pichgoal<20h>\pngblip\n<hex>}" with the size in whole points (the display
    // size when one is given, else the picture's own); empty for no picture.
    static QByteArray wordRTFTagForImage(const QImage& image, QSizeF displaySize = {});
    // The picture of the hexadecimal digits after "\pngblip" within the range; null without.
    static QImage wordRTFImageFromRange(QByteArrayView rtf, PLRange range);
    // The first picture group, nested groups and escaped braces allowed for; the range of
    // "{\pict" alone when it does not close; nothing when there is none.
    static std::optional<PLRange> rangeOfWordRTFImage(QByteArrayView rtf);
    // From "{{\NeXTGraphic <fileName>" through the next "}¬}"; nothing when the start is
    // missing, an empty range at 0 when the end is.
    static std::optional<PLRange> rangeOfRTFImageTag(QByteArrayView rtf, const QString& fileName);

    // The text of Word RTF, its picture groups read as attachments (groups that are no PNG
    // picture are left out); nothing when it is not RTF.
    static std::optional<PLAttributedString> attributedStringFromWordRTFData(const QByteArray& rtf);
    // Word RTF of a range of the text: lists written as their markers only, picture files as
    // picture groups, other files kept as ignorable references.
    static QByteArray wordRTFFromRange(const PLAttributedString& text, PLRange range,
                                       const PLDocumentAttributes& documentAttributes = {});
};
