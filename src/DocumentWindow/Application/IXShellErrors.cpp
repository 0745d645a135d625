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
    // the user can act on.
    QString text = underlying.localizedDescription();
    const QString why = underlying.userInfo().value(PLError::UnderlyingErrorKey).toString();
    if (!why.isEmpty() && why != text) text += QLatin1Char('\n') + why;
    return error(reason, text);
}
