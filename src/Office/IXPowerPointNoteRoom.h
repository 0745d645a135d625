#pragma once

#include "Office/IXPowerPointPackage.h"
#include "Platform/Drawing/PLRect.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/XML/PLXMLElement.h"

#include <QList>

#include <optional>

// Where a text note too long for its footer box goes on its slide: into the part of the slide
// that the slide's other shapes leave free (their text as far as it reaches, pictures and
// buttons whole), in the box where its letters show largest, shrunk only as far as it must.
// Rectangles in EMU, y down from the slide's top. Stateless; any thread.
class IXPowerPointNoteRoom {
public:
    struct Placement {
        PLRect box;
        // "fontScale" of "a:normAutofit"; none when the text fits at full size.
        std::optional<int> fontScale;
    };

    // The rectangle a shape of a slide shows something in: a picture, a filled shape or the
    // title its whole frame, another text shape its frame down to where its text ends (within
    // the frame when it shrinks to fit); placeholders without a frame of their own take the
    // layout's. None for a shape that shows nothing or has no place.
    static std::optional<PLRect> takenRect(const PLXMLElement& shape, const IXPowerPointPackage::LayoutAreas& areas);
    // Rectangles within area that meet none of the taken ones, each at least minimum wide and
    // high; every largest free rectangle is among them. Quadratic in the taken rectangles for
    // each band between them: for the few shapes of one slide.
    static QList<PLRect> freeRectangles(const PLRect& area, const QList<PLRect>& taken, double minimum);
    // The free rectangle where the text shows at the largest scale (the larger of two that fit
    // it whole); none when there is none or the text is empty.
    static std::optional<Placement> bestPlacement(const PLAttributedString& text, const QList<PLRect>& free);
};
