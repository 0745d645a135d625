/*
 * Keeps the one installed service as an unowned pointer.
 */
#include "DocumentWindow/Application/IXMediaBrowsing.h"

namespace {
IXMediaBrowsing* installedBrowsing = nullptr;
}  // namespace

IXMediaBrowsing::~IXMediaBrowsing()
{
    // Destroying an instance that was already replaced leaves its successor installed.
    if (installedBrowsing == this) installedBrowsing = nullptr;
}

IXMediaBrowsing* IXMediaBrowsing::shared()
{
    return installedBrowsing;
}

void IXMediaBrowsing::install(IXMediaBrowsing* browsing)
{
    installedBrowsing = browsing;
}
