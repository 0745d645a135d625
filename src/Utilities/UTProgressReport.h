#pragma once

#include "Platform/Core/PLError.h"

#include <QString>

#include <functional>

// How every exporter and importer reports its progress: a label of the step and the fraction
// done (0 to 1) in, whether to go on out. A callback that answers false ends the work, which
// then fails with cancelledError(). An empty callback is never called.
using UTProgress = std::function<bool(const QString& label, double fraction)>;

class UTProgressReport {
public:
    // Calls the callback when there is one; false when it asks to stop.
    static bool report(const UTProgress& progress, const QString& label, double fraction);
    // The error of work the user stopped: "Cancelled by user".
    static PLError cancelledError();
};
