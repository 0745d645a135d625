/*
 * Gives the refusal text for a password-protected document, passing the English sentence through
 * PLLocalizedStrings on each call.
 */
#include "Office/UTOfficePasswordProtection.h"

#include "Platform/System/PLLocalizedStrings.h"

QString UTOfficePasswordProtection::reason()
{
    return PLLocalizedStrings::string(
        QStringLiteral("The document is protected by a password and cannot be opened. Save a copy without the "
                       "password in the program that made it, and open that copy."));
}
