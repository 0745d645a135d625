#pragma once

#include "Utilities/UTProgressReport.h"

#include <QString>

// A folder an export built beside its target (a site), put in the target's place only once
// it is whole. The caller owns it and either swaps it in or discards it.
class IXBuiltFolder {
public:
    virtual ~IXBuiltFolder();
    // Puts the built folder in the target's place, then removes the old one; false with the
    // reason (the old folder kept, the built one removed).
    virtual bool swapIn(const UTProgress& progress, QString* failure) = 0;
    // Removes the built folder (an export given up after it was built).
    virtual void discard(const UTProgress& progress) = 0;
    // What the desktop opens once the folder is in place (a site's first page).
    virtual QString openingPath() const = 0;
};
