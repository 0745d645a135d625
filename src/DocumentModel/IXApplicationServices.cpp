/*
 * Holds the one pointer through which the document model reaches the application's services, and
 * builds the alert for files or addresses that nothing opens.
 */
#include "DocumentModel/IXApplicationServices.h"

#include "Platform/System/PLLocalizedStrings.h"

namespace {
IXApplicationServices* installedServices = nullptr;
}

IXApplicationServices::~IXApplicationServices()
{
    // Only the installed instance clears the pointer; destroying one that was replaced leaves its
    // successor installed.
    if (installedServices == this) installedServices = nullptr;
}

IXApplicationServices* IXApplicationServices::shared()
{
    return installedServices;
}

void IXApplicationServices::install(IXApplicationServices* services)
{
    installedServices = services;
}

void IXApplicationServices::alertNothingOpens(const QString& what)
{
    runAlert(PLLocalizedStrings::string(QStringLiteral("ApplicationNotFoundTitle")),
             PLLocalizedStrings::string(QStringLiteral("NothingOpensMsg")).replace(QStringLiteral("%@"), what),
             PLLocalizedStrings::string(QStringLiteral("OK")));
}
