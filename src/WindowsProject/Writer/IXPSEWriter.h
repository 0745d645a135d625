#pragma once

#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

class IXLayoutContext;

// Writes the document of a window as a Windows project file (a bare object stream): a copy of
// a template (IXPSETemplates) filled from the map laid out as the Windows edition lays it out.
// Branch by branch, each element is made from its template, written (IXPSEStreamWriter) and
// dropped before the next, so the whole map never exists as XML; the lists that later
// elements fill (sub-branches, references, floating objects, connection ends) are known up
// front from the model. Shows nothing: a failure comes back as the codec's error.
//
// Without folders information files are embedded in the project file (the file of a "file:"
// reference or of a catalog item, a package picture as PNG). With it (pack-and-go) each
// file is registered in the folders information instead, package pictures with their PNG bytes
// under a folder named after their branch, and the handle names the file inside those folders.
// A picture attachment's related link travels as the attachment's link object.
class IXPSEWriter {
public:
    // The context is the calling window's (required); its controller lays the map out anew.
    // With folders information the template for files in folders is used, and the files the
    // project names are added to it. The progress callback hears the label once the map is
    // laid out and then at least every ReportInterval milliseconds of writing, with the
    // fraction of branches written; answering false ends the write with cancelledError().
    static std::optional<QByteArray> pseData(IXLayoutContext* layoutContext, QVariantMap* foldersInfo, PLError* error,
                                             const UTProgress& progress = {}, const QString& label = QString());

    static constexpr int ReportInterval = 100;
};
