#pragma once

#include <QImage>
#include <QString>

#include <functional>

class IXHTMLExport;

// The site map of an export: the map of the export's document drawn without a view in the
// window controller's layout (the mind map for the outline and other layouts), at most
// 32,000 pixels a side and 64 million pixels (a larger map is drawn smaller, its areas
// scaled alike), and an image-map area per exported page over its branch. A large map is
// drawn in parts: goOn is asked between them (after the layout, every tenth of a second while
// the cells are drawn, after each run of areas), and a false answer stops the drawing.
class IXHTMLSiteMap {
public:
    struct Picture {
        QImage image;
        QString areas;
        bool stopped = false;
    };
    using GoOn = std::function<bool()>;
    // A null picture without a controller, a document or cells, or once stopped.
    static Picture draw(const IXHTMLExport& htmlExport, const GoOn& goOn = {});
    // The layout name for a window's view mode.
    static QString layoutName(int documentLayout);
    // Areas written between two questions to go on; time drawn between two.
    static constexpr int AreasPerPart = 5000;
    static constexpr int AskEveryMilliseconds = 100;
};
