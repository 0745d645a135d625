#pragma once

// Installs the exports this library writes in IXExporters: the map as a Windows project file
// (".ixp", the files it names embedded) and pack-and-go (a ".zip" archive the exporter writes
// in place). Both lay the map out from the run's layout context and have no option set; the
// export panel offers neither. Done once at start-up.
class IXWindowsProjectExporters {
public:
    static void install();
};
