/*
 * Holds one unowned pointer to the installed service; shared() falls back to a widget service
 * built on first use.
 */
#include "DocumentWindow/Dialogs/IXDialogs.h"

#include "DocumentWindow/Dialogs/IXWidgetDialogs.h"

namespace {

IXDialogs* installed = nullptr;

} // namespace

IXDialogs::~IXDialogs()
{
    // Destroying a replaced service leaves its successor installed.
    if (installed == this) installed = nullptr;
}

IXDialogs& IXDialogs::shared()
{
    if (installed) return *installed;
    static IXWidgetDialogs widgets;
    return widgets;
}

void IXDialogs::install(IXDialogs* dialogs)
{
    installed = dialogs;
}

bool IXDialogs::runPrintPanel(QPrinter&, QWidget*)
{
    return false;
}
