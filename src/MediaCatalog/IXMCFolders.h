#pragma once

#include <QString>
#include <QStringList>

// Where the catalog lives on disk. The user's folder holds the user's items, Recent,
// Favorites, renames and the user's packages; the application folders and the shipped folder
// hold read-only packages ("<Name>.ixmc"), merged shipped first, then the application folders
// from the last listed to the first (the first listed wins), then the user's.
struct IXMCFolders {
    QString user;
    QStringList application;
    QString shipped;
    // The root list used when the user's folder holds none.
    QString shippedRoot;
    QString cache;
    QString fileTypes;  // "RefFileTypes.plist"

    // The desktop's places: the editor's application data folder + "/mmc"; "ideaflux/mmc" in each
    // $XDG_DATA_DIRS folder but the one holding the program's resources; resources/mmc; the
    // cache folder.
    static IXMCFolders standard();
};
