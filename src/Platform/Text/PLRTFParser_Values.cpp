/*
 * Turns raw values read from RTF into the forms the parser stores, with free functions that work
 * from their arguments alone, keep no state and can be called in any order. A list label goes
 * through markerFormat, which hands the number style to nfcPlaceholder or the bullet text to
 * bulletPlaceholder. Input that can't be used is answered with a value rather than an error: -1,
 * an empty result, a clamped length or a default placeholder.
 */
#include "Platform/Text/PLRTFParser.h"

#include <QStringList>

#include <cmath>

// Values the control words carry: hexadecimal digits, lengths, list markers, hyperlink fields
// and picture data.
namespace PLRTFParsing {

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 lies outside 0 to 15, so a caller must test for it before combining two digits into a
    // byte.
    return -1;
}

bool isLetter(unsigned char c)
{
    // ASCII ranges only, so the answer doesn't depend on the locale and bytes from 0x80 up are
    // never letters.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}


int lengthParam(int twips)
{
    return std::clamp(twips, -MaximumTwips, MaximumTwips);
}

// Twips (1/20 point) to points.
double points(int twips)
{
    return twips / 20.0;
}

QString nfcPlaceholder(int nfc)
{
    switch (nfc) {
    case 1: return QStringLiteral("{upper-roman}");
    case 2: return QStringLiteral("{lower-roman}");
    case 3: return QStringLiteral("{upper-alpha}");
    case 4: return QStringLiteral("{lower-alpha}");
    case 22: return QStringLiteral("{decimal-leading-zero}");
    // Codes without a case of their own are numbered in decimal. markerFormat deals with 23 and
    // 255 before it gets here.
    default: return QStringLiteral("{decimal}");
    }
}

QString bulletPlaceholder(const QString& bullet)
{
    if (bullet.isEmpty()) return QStringLiteral("{disc}");
    // Only the first character is compared; a bullet that matches no case is returned whole, as
    // literal marker text.
    const char16_t c = bullet.at(0).unicode();
    switch (c) {
    case 0x2022: case 0x00B7: case 0xF0B7: case 0xF095: return QStringLiteral("{disc}");
    case 0x25E6: case 'o': case 0x25CB: return QStringLiteral("{circle}");
    case 0x25AA: case 0x25A0: case 0xF0A7: return QStringLiteral("{square}");
    case '-': case 0x2013: case 0x2043: return QStringLiteral("{hyphen}");
    case 0x2713: case 0x2714: return QStringLiteral("{check}");
    case 0x25C6: case 0x2666: return QStringLiteral("{diamond}");
    default: return bullet;
    }
}

// The marker format of a list level from \levelmarker, or else from \leveltext and \levelnfc.
QString markerFormat(const ListLevel& level, int levelIndex)
{
    if (level.hasMarker) return level.marker;
    QString body;
    // The first character of the text is a count, and what lies beyond that count is dropped.
    if (!level.text.isEmpty()) body = level.text.mid(1, level.text.at(0).unicode());
    if (level.nfc == 255) return {};
    if (level.nfc == 23) {
        QString bullet;
        for (QChar c : body)
            if (c.unicode() >= 9) bullet += c;
        return bulletPlaceholder(bullet);
    }
    QString format;
    bool placed = false;
    for (QChar c : body) {
        // Characters below 9 are number slots, named by level index. With nfc 0 and level index 0,
        // a count of 2 followed by slot 0 and "." gives "{decimal}.". Slots of other levels add
        // nothing.
        if (c.unicode() < 9) {
            if (c.unicode() == levelIndex) {
                format += nfcPlaceholder(level.nfc);
                placed = true;
            }
        } else {
            format += c;
        }
    }
    // Without a slot for this level the literal text is given up, so that the marker still shows a
    // number.
    return placed ? format : nfcPlaceholder(level.nfc);
}

// The target of a HYPERLINK field instruction, or empty for any other field.
QString hyperlinkTarget(const QString& instruction)
{
    const QString text = instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return {};
    QStringList arguments;
    QString anchor;
    // Starts just past the nine letters of HYPERLINK.
    int i = 9;
    bool anchorNext = false;
    bool skipNext = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        QString token;
        bool isSwitch = false;
        if (c == QLatin1Char('"')) {
            ++i;
            while (i < text.size() && text.at(i) != QLatin1Char('"')) {
                // A backslash inside quotes is dropped and the next character taken as it is, so
                // an escaped quote doesn't end the token.
                if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) ++i;
                token += text.at(i++);
            }
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1).isLetter()) {
            isSwitch = true;
            token = text.mid(i + 1, 1);
            i += 2;
        } else {
            while (i < text.size() && !text.at(i).isSpace()) token += text.at(i++);
        }
        if (isSwitch) {
            anchorNext = token == QLatin1String("l");
            // The token after these two switches is their own argument and must not be mistaken
            // for the target.
            skipNext = token == QLatin1String("o") || token == QLatin1String("t");
            continue;
        }
        if (anchorNext)
            anchor = token;
        else if (!skipNext)
            arguments << token;
        anchorNext = skipNext = false;
    }
    QString target = arguments.isEmpty() ? QString() : arguments.first();
    // `HYPERLINK "a.htm" \l "top"` gives a.htm#top; with the anchor alone the result is #top.
    if (!anchor.isEmpty()) target += QLatin1Char('#') + anchor;
    return target;
}

// A device-independent bitmap as a BMP file, or empty when its header is not sound.
QByteArray bmpFromDib(const QByteArray& dib)
{
    if (dib.size() < 40) return {};
    const auto u32 = [&](int at) {
        const auto* b = reinterpret_cast<const unsigned char*>(dib.constData() + at);
        return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    };
    const quint32 headerSize = u32(0);
    if (headerSize < 40 || headerSize > 124) return {};
    const int bitCount = static_cast<unsigned char>(dib[14]) | static_cast<unsigned char>(dib[15]) << 8;
    const quint32 compression = u32(16);
    // 64 bits, because a colour count from the data times 4 can exceed 32 bits and would wrap past
    // the check on the offset below.
    quint64 colours = u32(32);
    if (colours == 0 && bitCount <= 8) colours = quint64(1) << bitCount;
    // Pixels follow the 14-byte file header, the DIB header and the palette: 8 bits per pixel with
    // a count of 0 means 256 colours, so 14 + 40 + 1024 = 1078.
    quint64 offset = 14 + quint64(headerSize) + colours * 4;
    // Three 4-byte colour masks follow a 40-byte header here; longer headers hold them inside.
    if (headerSize == 40 && compression == 3) offset += 12;
    if (offset > quint64(dib.size()) + 14) return {};
    QByteArray bmp;
    const quint32 fileSize = quint32(dib.size() + 14);
    bmp.append("BM", 2);
    for (quint32 v : {fileSize, quint32(0), quint32(offset)})
        for (int shift = 0; shift < 32; shift += 8) bmp.append(char((v >> shift) & 0xFF));
    bmp.append(dib);
    return bmp;
}

// The file extension of picture bytes judged from their first bytes, or empty.
QByteArray sniffExtension(const QByteArray& data)
{
    if (data.startsWith("\x89PNG")) return "png";
    if (data.startsWith("\xFF\xD8\xFF")) return "jpg";
    if (data.startsWith("GIF8")) return "gif";
    if (data.startsWith("II*\0") || data.startsWith("MM\0*")) return "tiff";
    // The result of bmpFromDib begins with these two bytes, so it is recognised here as well.
    if (data.startsWith("BM")) return "bmp";
    return {};
}

} // namespace PLRTFParsing
