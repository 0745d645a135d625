#pragma once

#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLElement.h"

// PLXMLDocument::fromElement without the copy, for a caller done with the element where it
// stands: the element itself taken out of its document into a new one, its names and texts
// made its own, so that the new document may be written out and freed on another thread
// while the old one is still edited.
class PLXMLTakenElement {
public:
    // The new document, or a null one, the element left where it was, when fromElement would
    // give none (the caller then parses the element's bytes).
    static PLXMLDocument document(PLXMLElement element);
};
