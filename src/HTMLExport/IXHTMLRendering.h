#pragma once

#include <QString>

class IXHTMLExport;

// What every renderer of a template item does: its HTML for the page being written, then the
// CSS rules that HTML relies on (valid after the HTML, which most renderers build them with).
// Every text from the map is escaped and every local address percent-encoded by the renderer
// that writes it.
class IXHTMLRendering {
public:
    virtual ~IXHTMLRendering() = default;
    virtual QString getHTMLAsString(IXHTMLExport& htmlExport) = 0;
    virtual QString getStyleBlocksAsString() = 0;
};
