#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"

#include <QString>

class IXDocumentNode;
class IXLayoutContext;

// Pack-and-go: one zip archive holding the map (".ixd"), the same map as a Windows project file
// ("<name> (for Windows).ixp") and the document's additional folders with their files.
//
// Everything is gathered in a temporary folder of a new unique name beside the target and
// zipped by the system's zip tool into an archive in a private folder of its own there (where
// the tool keeps its temporary file too), which replaces the target only when the tool
// succeeded; the temporary folder, the tool's log and its folder are removed whatever the
// outcome. Each step is reported to the progress callback, which can stop the work
// ("Cancelled by user"); a stop while zipping asks the tool to end and waits for it. The
// document is left as it was: its folders and save options. Folder keys and names from the
// document must stay inside the temporary folder; a selected folder's links that lead outside
// it or loop are refused.
class IXPackAndGoConverter {
public:
    // The window's context lays the map out for the project file. False with the step's
    // message as the error's failure reason (and the lower layer's text beneath).
    static bool savePackAndGoFile(IXDocumentNode& document, const QString& targetPath, IXLayoutContext* context,
                                  const UTProgress& progress, PLError* error);

    // The program run as `<zip> -r -m <archive> .` in the temporary folder; "/usr/bin/zip"
    // unless a test put another in its place (an empty path restores it).
    static void setZipProgram(const QString& path);
    static QString zipProgram();
};
