#pragma once

#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLElement.h"

#include <QString>
#include <QStringView>

class UTOfficePackagePart;

// DrawingML text bodies ("p:txBody" with "a:p" paragraphs of "a:r" runs) against rich and
// plain text. Links are created as external hyperlink relationships of the given slide part
// when writing and resolved against it when reading; without a part they are left out. No
// state: the part is the run's, passed in.
class IXPowerPointText {
public:
    // Appends one "a:p" per paragraph of the text (paragraphs end at "\n", "\r", "\r\n" or
    // U+2029); runs of equal attributes become "a:r" with "a:rPr".
    static void textToDrawingML(const PLAttributedString& text, PLXMLElement body, UTOfficePackagePart* part);
    // A plain text: one run per paragraph, without run properties.
    static void stringToDrawingML(const QString& text, PLXMLElement body);
    // The body's paragraphs as rich text (runs, fields and line breaks): each ends with "\n"; a
    // bulleted one begins with its marker between two tabs.
    static PLAttributedString drawingMLToText(PLXMLElement body, UTOfficePackagePart* part);
    // The paragraph strings of the body's "a:p" children joined by "\n".
    static QString drawingMLToString(PLXMLElement body);
    // The string values of a paragraph's children, a line break ("a:br") as "\n".
    static QString paragraphString(PLXMLElement paragraph);

    // The "u" value written for an underline style, and the style read back for one.
    static QString underlineKind(int style);
    static int underlineStyle(QStringView kind);

    // Sizes read back are kept within these points (sz is hundredths of a point).
    static constexpr double MinimumFontSize = 6;
    static constexpr double MaximumFontSize = 4000;
    static constexpr int MaximumSuperscript = 64;
};
