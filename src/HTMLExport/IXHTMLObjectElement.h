#pragma once

#include <QString>

class IXContentAreaDef;
class IXHTMLExport;
class IXNode;
class PLHTMLFragment;

// The HTML of one object of a branch's page: a comment or note as rich text, a picture, a file
// attachment (copied into the site), a movie or sound embed, a connection to a page, or a web
// link. Every text is escaped and the fragment read back through libxml2's HTML parser: its
// pictures are scaled into the cell, comment pictures stored in the site, and local targets
// that lead outside the site and script targets dropped.
class IXHTMLObjectElement {
public:
    // The fragment as an element (a "div"; "<p></p>" for no object) and, through height, the
    // tallest picture once every picture fits the width.
    static QString html(IXHTMLExport& htmlExport, IXContentAreaDef& area, IXNode* object, int pixelWidth, int* height);
    // The button of a title in the area's style, each state keyed on its own; empty without one.
    static QString makeButtonWithText(IXHTMLExport& htmlExport, IXContentAreaDef& area, const QString& title);

private:
    static QString referenceText(IXHTMLExport& htmlExport, IXContentAreaDef& area, IXNode& object);
    static void fitPictures(PLHTMLFragment& fragment, int pixelWidth, int* height);
    static void dropOutsideTargets(PLHTMLFragment& fragment);
};
