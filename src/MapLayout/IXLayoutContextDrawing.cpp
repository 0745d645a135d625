/*
 * Paints the page colour behind the map: drawRect (if the mask asks) and display call it before
 * any cell.
 */
#include "MapLayout/IXLayoutContext.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXStyleNode.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Drawing/PLGraphicsContext.h"

void IXLayoutContext::drawBackgroundInRect(PLGraphicsContext& graphics, const PLRect& rect)
{
    PL_ASSERT_PARAM(m_layoutNode, "_layoutNode");
    // Saved so that the fill colour does not carry over into the cells drawn next.
    graphics.saveGraphicsState();
    graphics.setColor(styleForReading(m_documentNode.get())->value(IXStyle::DocumentPageColor));
    graphics.fillRect(rect);
    graphics.restoreGraphicsState();
}
