#pragma once

#include "Office/IXOfficeExportSupport.h"

class IXMapPreview;

// Installs the exports this library writes in IXExporters: Word, PowerPoint, RTF (a file or
// an RTFD folder, by the run's "RTFExport_OutputFormat") and the map's picture (TIFF, JPEG,
// PNG, PDF). Done once at start-up; later calls install them again.
class IXOfficeExporters {
public:
    static void install();
    // The root branch's picture from the preview at a maximum size; none without a preview.
    static IXOfficeExportSupport::MapPicture mapPicture(const IXMapPreview* preview);
};
