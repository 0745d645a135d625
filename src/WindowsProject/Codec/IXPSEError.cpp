/*
 * Builds the codec's errors in one place, so that domain, code and reason key stay the same
 * wherever a step fails.
 */
#include "WindowsProject/Codec/IXPSEError.h"

#include "Platform/Core/PLAssert.h"

const QString IXPSEError::Domain = QStringLiteral("IXPSEConverter");

PLError IXPSEError::make(const QString& reason)
{
    if (reason.isEmpty()) PLAssertionFailed("[reason length] > 0");
    return PLError(Domain, -1, {{PLError::FailureReasonKey, reason}});
}

bool IXPSEError::fail(PLError* out, const QString& reason)
{
    PLSetError(out, make(reason));
    return false;
}
