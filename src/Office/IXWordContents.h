#pragma once

#include "Platform/XML/PLXMLNodeFactory.h"

#include <QList>

#include <functional>

// The table of contents of an exported Word body. The field "TOC \o "1-N" \h \z" stays marked
// dirty so that Word builds it anew on opening; its result is written already filled for the
// programs that show a field's result as it stands: one entry per heading paragraph of levels 1
// to N, in order, in the paragraph style "TOC<level>", each a link to the heading's "brt"
// bookmark (no bookmark of its own, which would come before "brt" and cost the heading its
// connections on import). The whole result lies inside a "txt_noimp" bookmark, so that no
// import takes it as a note. Numbered headings show their number "1.2.3" in front.
class IXWordContents {
public:
    // Whether headings of a level are numbered in the document.
    using Numbered = std::function<bool(int level)>;

    // The paragraphs of the table for the body's headings, made by the body's factory, in the
    // order they stand; the last one ends the field. Takes a bookmark id.
    static QList<PLXMLElement> paragraphs(PLXMLNodeFactory& nodes, const PLXMLElement& body, int maxLevel,
                                          const Numbered& numbered);
};
