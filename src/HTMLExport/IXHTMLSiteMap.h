#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class IXDocumentNode;
class IXHTMLExport;
class IXLayoutNode;

// The site map of an export: the map of the export's document drawn without a view or a
// window controller in the layout the window shows (the mind map for the outline and the
// layouts that are not maps of boxes: the timeline, the print layout), at most
// 32,000 pixels a side and 64 million pixels (a larger map is drawn smaller, its areas
// scaled alike), and an image-map area per exported page over its branch. A large map is
// drawn in parts: goOn is asked between them (after the layout, every tenth of a second while
// the cells are drawn, after each run of areas) with the share of the drawing done, and a
// false answer stops the drawing.
class IXHTMLSiteMap {
public:
    struct Picture {
        QImage image;
        QString areas;
        bool stopped = false;
    };
    using GoOn = std::function<bool(double done)>;
    // A null picture without a document or cells, or once stopped.
    static Picture draw(const IXHTMLExport& htmlExport, const GoOn& goOn = {});
    // The layout the site map is drawn in for the layout shown (which may be none).
    static std::shared_ptr<IXLayoutNode> layout(IXDocumentNode& document, const std::shared_ptr<IXLayoutNode>& shown);
    // Areas written between two questions to go on; time drawn between two.
    static constexpr int AreasPerPart = 5000;
    static constexpr int AskEveryMilliseconds = 100;
};
