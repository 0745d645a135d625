/*
 * Converts pictures between two forms of RTF: hexadecimal picture groups on Word's side, and file
 * references with separate PNG data on the other. Reading replaces the picture groups one by one,
 * collects the images in an RTFD archive and lets that build the text. Writing goes the opposite
 * way: the writer produces references and files, and each reference is then exchanged for a group.
 * Both directions search again after each replacement, because a replacement moves the offsets
 * behind it.
 */
#include "Office/IXWordRTFConverter.h"

#include "Office/UTOfficeUtility.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/Text/PLRTFDArchive.h"
#include "Platform/Text/PLRTFReader.h"
#include "Platform/Text/PLRTFWriter.h"

#include <QBuffer>

#include <cmath>

namespace {
constexpr char PictStart[] = "{\\pict";

// The next search position may lie past the end of the text, which counts as not found.
qsizetype indexOf(QByteArrayView text, QByteArrayView what, qsizetype from)
{
    return from > text.size() ? -1 : text.indexOf(what, from);
}

// The size of the picture in points: its pixels at its resolution (72 dpi when it has none).
QSizeF pointSize(const QImage& image)
{
    // An inch is 0.0254 metres, so this turns dots per metre into dots per inch. The axes are
    // converted apart, as their resolutions may differ.
    const double dpi = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 72.0;
    const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 72.0;
    // A resolution stored in whole dots per metre is a hair off: whole points stay whole.
    return QSizeF(std::floor(image.width() * 72.0 / dpi + 0.01), std::floor(image.height() * 72.0 / dpiY + 0.01));
}

QByteArray png(const QImage& image)
{
    return UTOfficeUtility::pngData(image);
}
}  // namespace

std::optional<QByteArray> IXWordRTFConverter::dataWithHexString(QByteArrayView text)
{
    QByteArray digits;
    digits.reserve(text.size());
    for (char c : text) {
        // The cast matters for bytes from 0x80 up: as a negative char they would be outside what
        // tolower accepts.
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if ((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f')) digits += lower;
    }
    // Two digits make a byte, so an odd count means that one is missing. Text without digits is
    // not a failure and gives empty data.
    if (digits.size() % 2 != 0) return std::nullopt;
    return QByteArray::fromHex(digits);
}

QByteArray IXWordRTFConverter::hexStringWithData(const QByteArray& data)
{
    return data.toHex();
}

QByteArray IXWordRTFConverter::wordRTFTagForImage(const QImage& image, QSizeF displaySize)
{
    if (image.isNull()) return QByteArray();
    // A size counts as empty when either side is zero or less, and the default argument is such a
    // size.
    const QSizeF points = displaySize.isEmpty() ? pointSize(image) : displaySize;
    const int width = int(points.width());
    const int height = int(points.height());
    // The goal sizes are in twips, 20 to a point: a width of 100.7 points is cut to 100 and gives
    // a goal of 2000. The line break after "\pngblip" ends the control word, so that the first
    // digits are not read as its number.
    return "{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\picw"
        + QByteArray::number(width) + "\\pich" + QByteArray::number(height) + "\\picwgoal"
        + QByteArray::number(width * 20) + "\\pichgoal" + QByteArray::number(height * 20) + "\\pngblip\n"
        + hexStringWithData(png(image)) + "}";
}

QImage IXWordRTFConverter::wordRTFImageFromRange(QByteArrayView rtf, PLRange range)
{
    // The range must lie within the bytes, as sliced does not clip it.
    const QByteArrayView within = rtf.sliced(range.location, range.length);
    const qsizetype blip = within.indexOf("\\pngblip");
    if (blip < 0) return QImage();
    // "\pngblip" is 8 bytes long. The closing brace of the group is still in the slice and falls
    // away as no hexadecimal digit.
    const std::optional<QByteArray> bytes = dataWithHexString(within.sliced(blip + 8));
    return bytes ? PLImage::decodedImage(*bytes) : QImage();
}

std::optional<PLRange> IXWordRTFConverter::rangeOfWordRTFImage(QByteArrayView rtf)
{
    // Escaped braces become two other bytes, so that positions stay.
    QByteArray text(rtf.data(), rtf.size());
    // An escaped backslash is skipped as a pair and left as it is; otherwise its second half would
    // seem to escape a brace that really opens or closes a group.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && (text[i + 1] == '}' || text[i + 1] == '{' || text[i + 1] == '\\')) {
            if (text[i + 1] != '\\') text[i] = text[i + 1] = 'x';
            ++i;
        }
    }
    const qsizetype start = text.indexOf(PictStart);
    if (start < 0) return std::nullopt;
    // The array's size includes its terminating zero, hence the - 1.
    const PLRange alone(int(start), int(sizeof PictStart - 1));
    qsizetype closeFrom = start;
    qsizetype openFrom = start + 1;
    // Each opening brace found before the next closing one is a nested group and uses up that
    // closing one. In "{\pict{\a}b}" the brace at 6 pairs with the one at 9; the next round finds
    // the end at 11 and no further opening, so the range is 0 with length 12.
    for (;;) {
        const qsizetype close = indexOf(text, "}", closeFrom);
        if (close < 0) return alone;
        const qsizetype open = indexOf(text, "{", openFrom);
        if (open < 0 || open > close) return PLRange(int(start), int(close - start + 1));
        openFrom = open + 1;
        closeFrom = close + 1;
        if (openFrom >= text.size() || closeFrom >= text.size()) return alone;
    }
}

std::optional<PLRange> IXWordRTFConverter::rangeOfRTFImageTag(QByteArrayView rtf, const QString& fileName)
{
    const QByteArray head = "{{\\NeXTGraphic " + fileName.toLatin1();
    const qsizetype start = rtf.indexOf(head);
    if (start < 0) return std::nullopt;
    // The end mark is three bytes, where 0xAC is the "¬" of code page 1252; the length below
    // includes them.
    const qsizetype end = rtf.indexOf("}\xAC}", start + head.size());
    if (end < 0) return PLRange(0, 0);
    return PLRange(int(start), int(end + 3 - start));
}

std::optional<PLAttributedString> IXWordRTFConverter::attributedStringFromWordRTFData(const QByteArray& rtf)
{
    QByteArray text = rtf;
    PLRTFDArchive folder;
    int count = 0;
    // Each round rewrites the first group left, so the loop ends after as many rounds as the
    // text has "{\pict" (a group that does not close is rewritten alone).
    while (const std::optional<PLRange> range = rangeOfWordRTFImage(text)) {
        const QImage image = wordRTFImageFromRange(text, *range);
        QByteArray replacement;
        if (!image.isNull()) {
            // The number advances only for pictures that decode, so a count of 0 after the loop
            // means that no archive is needed. The reference and the archive must use the same
            // name.
            const QString name = QStringLiteral("Picture%1.png").arg(count++);
            const QSizeF points = pointSize(image);
            replacement = "{{\\NeXTGraphic " + name.toLatin1() + " \\width"
                + QByteArray::number(int(points.width()) * 20) + " \\height"
                + QByteArray::number(int(points.height()) * 20) + "\n}\xAC}";
            folder.setFile(name, png(image));
        }
        // A group without a readable picture has an empty replacement and disappears.
        text.replace(range->location, range->length, replacement);
    }
    if (count == 0) return PLRTFReader::read(text);
    // Stored only now, when all groups have become references.
    folder.setFile(PLRTFDArchive::TextFileName, text);
    return folder.attributedString();
}

QByteArray IXWordRTFConverter::wordRTFFromRange(const PLAttributedString& text, PLRange range,
                                                const PLDocumentAttributes& documentAttributes)
{
    PLAttributedString copy = text.substring(range);
    // List markers already stand in the text; the list definitions are not written.
    for (int at = 0; at < copy.length();) {
        PLRange effective;
        PLTextAttributes attributes = copy.attributesAt(at, &effective);
        if (attributes.paragraphStyle && !attributes.paragraphStyle->textLists.isEmpty()) {
            attributes.paragraphStyle->textLists.clear();
            copy.setAttributes(attributes, effective);
        }
        // Goes on after the range just handled, and by at least one character, so that the loop
        // ends even if the range is empty.
        at = std::max(at + 1, effective.location + effective.length);
    }
    QList<PLRTFWriter::File> files;
    QByteArray rtf = PLRTFWriter::writeWithReferences(copy, documentAttributes, &files);
    for (const PLRTFWriter::File& file : files) {
        const std::optional<PLRange> tag = rangeOfRTFImageTag(rtf, file.name);
        // Missing start and missing end are both passed over, and the reference stays as written.
        if (!tag || tag->length == 0) continue;
        const QImage image = PLImage::decodedImage(file.contents);
        QByteArray replacement;
        if (!image.isNull()) {
            replacement = wordRTFTagForImage(image, file.displaySize);
        } else {
            // No picture: the reference stays, as a group readers skip.
            replacement = rtf.mid(tag->location, tag->length);
            // The outer brace pair becomes a single one: "{{\NeXTGraphic a.pdf" turns into
            // "{\*\NeXTGraphic a.pdf", and "\*" tells a reader to skip a group it does not know.
            // The new start also no longer matches the search, so a later file of the same name
            // finds the next reference.
            replacement.replace(0, 2, "{\\*");
            // Takes off the three bytes of the end mark; one closing brace is put back below.
            replacement.chop(3);
            if (replacement.endsWith('\n')) replacement.chop(1);
            replacement += '}';
        }
        rtf.replace(tag->location, tag->length, replacement);
    }
    return rtf;
}
