#pragma once

#include "Platform/Drawing/PLColor.h"
#include "Platform/XML/PLXMLElement.h"

#include <QString>

#include <optional>

// Readers of one WordprocessingML paragraph (or run) that look no further than the element
// and its following siblings: its styles, its field instructions (hyperlink tip, connection
// target), its comments, the image paragraph that belongs to a heading, and the attribute
// values Word writes as colours and switches. The Word import reads the exported tags with
// them; each gives nothing rather than guessing when the element does not say.
class IXWordParagraph {
public:
    // "w:val" of the last "w:pPr/w:pStyle[@w:val]"; nothing without one.
    static std::optional<QString> styleName(const PLXMLElement& paragraph);
    // "w:val" of the last "w:r/w:rPr/w:rStyle[@w:val]"; nothing without one.
    static std::optional<QString> specialStyleName(const PLXMLElement& paragraph);
    // The "\o" argument of the first "w:r/w:instrText" when it holds "HYPERLINK": a quoted
    // argument up to its closing quote with backslash escapes read (as the export writes
    // them), else trimmed of white space and then of quotes; nothing without it or when
    // nothing follows "\o".
    static std::optional<QString> hyperlinkTip(const PLXMLElement& paragraph);
    // From the first "w:r/w:instrText" holding "REF" and "brt": the text from "brt" up to the
    // first space after it.
    static std::optional<QString> connectionTargetUid(const PLXMLElement& paragraph);
    // Whether a run refers to a comment.
    static bool hasComments(const PLXMLElement& paragraph);
    // The first following sibling whose last "w:bookmarkStart" is named "img_br...", looking
    // no further than the next "Title" or "Heading..." paragraph; null when there is none.
    static PLXMLElement branchImageParagraph(const PLXMLElement& paragraph);

    // Word's colour text read by the C rule for hexadecimal numbers (leading digits only, so
    // "auto" reads as 0x0A): red bits 16-23, green 8-15, blue 0-7.
    static PLColor colorFromHexString(const QString& text);
    // Whether the element's "w:val" is "0", "off" or "false" in any letter case (a switch
    // without a value is on).
    static bool isFalse(const PLXMLElement& element);
};
