#pragma once

#include "Platform/Drawing/PLRect.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLNodeFactory.h"

#include <QSize>
#include <QString>

#include <optional>

class UTOfficePackagePart;

// The shapes the PowerPoint export places on a slide, built from the Office fragments
// ("PPTPictureShape.xml", "PPTButton.xml", ...) into the slide document of the factory, and
// the position of a shape ("p:spPr/a:xfrm", whole EMU). Shape ids count on from 100 and
// button ids from 50 for the life of the process (ids need only be unique on one slide).
// Texts put into fragments are escaped and cleaned of what XML forbids; numbers are kept
// finite and within the schema's coordinate range. A fragment that is missing or does not
// parse gives a null element.
class IXPowerPointShapes {
public:
    // The schema's bound of a coordinate and of a size (ST_Coordinate, ST_PositiveCoordinate).
    static constexpr double MaximumCoordinate = 27273042316900.0;

    static int nextShapeId();
    static int nextButtonId();

    // A shape's rectangle in EMU (x, y, width, height as stored; a missing value reads 0).
    static PLRect shapeRect(const PLXMLElement& shape);
    // Writes the rectangle as whole EMU, making "a:xfrm", "a:off", "a:ext" where missing; a
    // shape without "p:spPr" is left as it is.
    static void setShapeRect(PLXMLElement shape, const PLRect& rect);
    // Gives a text shape "a:normAutofit" with the font scale (thousandths of a percent), at
    // which its text fits its box (IXPowerPointTextFit).
    static void setFontScale(PLXMLElement shape, int fontScale);
    // The footer item at a column and row: 7.06 cm wide items, rows 0.71 cm apart from
    // footerY (EMU), 1.8 cm high, at the dpi. The shipped layouts' "Footer" spans two rows (six
    // items) on the slide; a note too long for the room below its box moves where the slide
    // has room (IXPowerPointNoteRoom), or else keeps its place and shrinks to stay on it.
    static PLRect footerShapeRect(int column, int row, double footerY, float dpi);
    // A picture of pixelSize fitted into the area at its top-left corner, proportions kept
    // (the area itself when either is empty).
    static PLRect fittedRect(QSize pixelSize, const PLRect& area);
    // The number written for an EMU value: finite, whole, within the bound (a size: not negative).
    static QString emu(double value, bool size = false);

    static PLXMLElement imageShape(PLXMLNodeFactory& nodes, const QString& relationshipId, QSize pixelSize,
                                   const QString& name, const QString& description, const PLRect& area);
    static PLXMLElement videoShape(PLXMLNodeFactory& nodes, const QString& videoRelationshipId,
                                   const QString& previewRelationshipId, QSize posterSize, const QString& name,
                                   const QString& description, const PLRect& area);
    // A button "_IX_Button<id>" with an external hyperlink relationship of the slide part.
    static PLXMLElement buttonShape(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, const QString& target,
                                    const QString& text);
    // "_IX_LinkTextBox_" directly below the body area.
    static PLXMLElement hyperlinkTextBox(PLXMLNodeFactory& nodes, const PLRect& bodyArea);
    // A link paragraph: external (type 1 or 2 also opens as a file) or a jump to a slide file.
    static PLXMLElement hyperlinkParagraph(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide, const QString& target,
                                           const QString& text, int hyperlinkType);
    static PLXMLElement internalHyperlinkParagraph(PLXMLNodeFactory& nodes, UTOfficePackagePart& slide,
                                                   const QString& slideFileName, const QString& text);
    // A placeholder text shape of the type and index (none for a title) holding the text's paragraphs
    // (a body's without the master's bullet); as a free text box (textBox) it has no
    // placeholder and "txBox" set. Links become relationships of the slide part when one is given.
    static PLXMLElement textShape(PLXMLNodeFactory& nodes, const PLAttributedString& text, bool plain,
                                  const QString& name, const QString& type, int index, bool textBox,
                                  UTOfficePackagePart* slide);
};
