#include "Utilities/UTProgressReport.h"

bool UTProgressReport::report(const UTProgress& progress, const QString& label, double fraction)
{
    return !progress || progress(label, fraction);
}

PLError UTProgressReport::cancelledError()
{
    return PLError(QStringLiteral("Ideaflux"), 2, {{PLError::FailureReasonKey, QStringLiteral("Cancelled by user")}});
}
