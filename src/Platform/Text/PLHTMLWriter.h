#pragma once

#include "Platform/Text/PLAttributedString.h"

#include <QString>

// Writes rich text as the body of an HTML page (the fragment between "<body>" and "</body>"):
// paragraphs with their alignment, lists, tables with their cells' borders, padding and
// background, fonts, colours, underline, strike-through, super- and subscripts as inline
// styles (no "style" element), links, and attachments as "img" elements whose source is
// "file:///" and the attachment's file name, percent-encoded. Texts and attribute values are
// escapes (& < > "); links to "javascript:", "vbscript:" and "data:" addresses are written as
// plain text. With strict rules no deprecated element is written (underline and strike-through
// are styles, not "u" and "s"); XHTML closes empty elements ("<br />").
class PLHTMLWriter {
public:
    struct Options {
        bool xhtml = false;
        bool strictRules = true;
    };

    static QString bodyFragment(const PLAttributedString& text, const Options& options);
    static QString bodyFragment(const PLAttributedString& text) { return bodyFragment(text, Options()); }
    // Whether a link would run a script or carry its own contents ("javascript:", "vbscript:",
    // "data:", in any case, with blanks and control characters before or inside the scheme).
    static bool isUnsafeLink(const QString& link);
};
