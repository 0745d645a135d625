#pragma once

#include "Platform/Core/PLError.h"

#include <QString>

#include <functional>

// How every exporter and importer, and the layers beneath them, report progress: a label of
// the step and the fraction done (0 to 1) in, whether to go on out. An empty label goes on
// with the step shown (the zip layer knows no steps). A callback that answers false ends the
// work, which then fails with cancelledError(). An empty callback is never called.
using UTProgress = std::function<bool(const QString& label, double fraction)>;

class UTProgressReport {
public:
    // Calls the callback when there is one; false when it asks to stop.
    static bool report(const UTProgress& progress, const QString& label, double fraction);
    // The span from..to of the whole handed to a part of the work: the part's fractions are
    // scaled into it and its empty labels become the label given. Empty without a callback.
    static UTProgress part(const UTProgress& progress, double from, double to, const QString& label = QString());
    // The error of work the user stopped: "Cancelled by user".
    static PLError cancelledError();
};
