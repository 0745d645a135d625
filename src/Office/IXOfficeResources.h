#pragma once

#include <QString>

// Where the Office exporters find what ships beside the program: the hand-written files in
// the resources' "Office" folder, and the templates zipped from their parts at build time
// (installed there too; in a build tree they stand in the build folder's "Office").
class IXOfficeResources {
public:
    // The resources' "Office" folder (empty without resources).
    static QString folder();
    // The path of a shipped file by plain name, or empty when there is none.
    static QString pathFor(const QString& fileName);
};
