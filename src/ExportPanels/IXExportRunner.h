#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class IXBranchNode;
class IXWindowController;

// Runs one confirmed export of the panel: the type's exporter under an application-modal
// progress panel whose Cancel is answered between steps, the file written atomically (a
// failure or a cancel leaves the old file as it was), one alert per failure with its cause,
// and on success the question whether to open the result, which Yes hands to the desktop's
// opener (the containing folder when that fails).
class IXExportRunner {
public:
    // Whether the export succeeded.
    static bool run(IXWindowController& controller, int type, const std::shared_ptr<IXBranchNode>& branch,
                    const QString& path, const QVariantMap& options);
};
