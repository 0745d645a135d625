#pragma once

#include "PictureSupport/PictureSupport.h"

#include <QList>
#include <QSize>
#include <QString>

struct CatalogIcon {
    QString name;
    QSize points;
    Drawing draw;
};

// The catalog's folder icons and media previews, by their names in resources/Images.
QList<CatalogIcon> catalogIcons();
