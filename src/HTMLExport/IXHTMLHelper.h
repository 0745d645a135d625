#pragma once

#include "HTMLExport/IXTemplateFont.h"

#include "Platform/Drawing/PLColor.h"
#include "Platform/Text/PLAttributedString.h"

#include <QSizeF>
#include <QString>

#include <optional>

// Small helpers the renderers and the export share: colours in their HTML form, a CSS rule for
// text attributes, a title shortened with an ellipsis to fit a width, file-name and line-end
// cleaning, a transparency test, and rich text as an HTML fragment.
class IXHTMLHelper {
public:
    // "#rrggbb", each channel the component x 255 truncated, in lower-case hexadecimal; alpha
    // is left out.
    static QString getHTMLRepresentationForColor(const PLColor& color);
    // "#RRGGBB" or "#AARRGGBB" (alpha ff when absent); nothing for any other text.
    static std::optional<PLColor> getColorForHTMLRepresentation(const QString& text);
    // The lines "color: ...;", "text-decoration: ...;", "font-style: ...;" and
    // "font-weight: ...;", each ended by a line feed.
    static QString getCSSRepresentationForTextAttributes(const PLColor& color, const IXTemplateFont& font,
                                                         bool underline);
    // The text with its line endings turned into spaces when it fits the width in the font;
    // else cut where the width less 10 points falls (at least 8 characters, never past the
    // text, on a boundary between characters as a reader sees them) and ended by "…".
    static QString getTextEllipsesForText(const QString& text, const IXTemplateFont& font, double maxWidth);
    // The size of the lines the text takes in the font, laid out alone.
    static QSizeF usedSizeOfText(const QString& text, const IXTemplateFont& font);

    // Every character that is not a letter, a digit or one of "!@#$^*()-+=_{}[];." becomes "_".
    static QString stringByReplacingInvalidCharacters(const QString& text);
    // " \r\n", "\r\n", " \n" and "\n", in this order, each become one space.
    static QString stringByReplacingLineEndingsBySpace(const QString& text);
    // & < > " written as entities: any text from a map inside markup or an attribute.
    static QString escaped(const QString& text);
    // A local file name or path as an address: percent-encoded UTF-8, "/" kept.
    static QString localAddress(const QString& path);
    // An id fit for markup and scripts: itself when made of [A-Za-z0-9_-] only, else a
    // stable stand-in ("x" and a hash of it).
    static QString safeIdentifier(const QString& id);
    // A font family for CSS: letters, digits, blanks, "-" and "_" only (a template is untrusted).
    static QString cssFontFamily(const QString& family);
    // Alpha below 0.01.
    static bool isTransparent(const PLColor& color);

    // The rich text as the body of an HTML page (see PLHTMLWriter); with strict rules without
    // deprecated elements, with XHTML closing empty ones. Notes and comments are written with
    // strict rules and without XHTML.
    static QString htmlString(const PLAttributedString& text, bool useXHTML, bool useStrictRules);

private:
    // getTextEllipsesForText without the kept cuts.
    static QString cutTitle(const QString& text, const IXTemplateFont& font, double maxWidth);
};
