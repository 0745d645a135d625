#include "DocumentWindow/Application/IXShellErrors.h"

#include "Utilities/UTErrors.h"

PLError IXShellErrors::error(const QString& reason, const QString& underlying)
{
    const PLError base = UTErrors::errorWithFailureReason(reason);
    if (underlying.isEmpty()) return base;
    QVariantMap userInfo = base.userInfo();
    userInfo.insert(PLError::UnderlyingErrorKey, underlying);
    return PLError(base.domain(), base.code(), userInfo);
}

PLError IXShellErrors::error(const QString& reason, const PLError& underlying)
{
    if (underlying.isNull()) return error(reason);
    // The lower error's own reason too: "failed to open Word zip arhcive" alone tells nothing
    // the user can act on. What the user can read (the text beneath it) comes first, the
    // lower layer's own words after it.
    const QString description = underlying.localizedDescription();
    const QString why = underlying.userInfo().value(PLError::UnderlyingErrorKey).toString();
    if (why.isEmpty() || why == description) return error(reason, description);
    return error(reason, why + QLatin1Char('\n') + description);
}
