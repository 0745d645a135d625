/*
 * Passes progress on to an optional callback and nests a part's progress in the whole.
 */
#include "Utilities/UTProgressReport.h"

bool UTProgressReport::report(const UTProgress& progress, const QString& label, double fraction)
{
    return !progress || progress(label, fraction);
}

UTProgress UTProgressReport::part(const UTProgress& progress, double from, double to, const QString& label)
{
    if (!progress) return {};
    // A part from 0.2 to 0.6 that tells 0.5 reports 0.4. Captured by copy, so the function may
    // outlive the arguments.
    return [progress, from, to, label](const QString& told, double fraction) {
        return progress(told.isEmpty() ? label : told, from + (to - from) * fraction);
    };
}

PLError UTProgressReport::cancelledError()
{
    return PLError(QStringLiteral("Ideaflux"), 2, {{PLError::FailureReasonKey, QStringLiteral("Cancelled by user")}});
}
