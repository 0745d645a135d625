#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class IXBranchNode;
class IXWindowController;

// Runs one confirmed export of the panel: the type's exporter under an application-modal
// progress panel whose Cancel is answered between steps, the file, RTFD folder or site
// written atomically (a failure or a cancel leaves the old one as it was), one alert per
// failure with its cause, and on success the question whether to open the result, which Yes
// hands to the desktop's opener (the containing folder when that fails). A site (IXSiteExport)
// goes to the chosen path without its extension, replaces an existing folder only once the
// user confirmed that folder by name, and opens at its "index.htm".
class IXExportRunner {
public:
    // Whether the export succeeded. The RTF exporter reads the document's "export.rtf": the
    // caller stores the run's options there first.
    static bool run(IXWindowController& controller, int type, const std::shared_ptr<IXBranchNode>& branch,
                    const QString& path, const QVariantMap& options);
};
