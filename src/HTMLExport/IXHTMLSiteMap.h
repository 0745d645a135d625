#pragma once

#include <QImage>
#include <QString>

class IXHTMLExport;

// The site map of an export: the map of the export's document drawn without a view in the
// window controller's layout (the mind map for the outline and other layouts), at most
// 32,000 pixels a side and 64 million pixels (a larger map is drawn smaller, its areas
// scaled alike), and an image-map area per exported page over its branch.
class IXHTMLSiteMap {
public:
    struct Picture {
        QImage image;
        QString areas;
    };
    // A null picture without a controller, a document or cells.
    static Picture draw(const IXHTMLExport& htmlExport);
    // The layout name for a window's view mode.
    static QString layoutName(int documentLayout);
};
