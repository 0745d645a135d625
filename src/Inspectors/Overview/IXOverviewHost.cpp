/*
 * Gives the host interface's virtual destructor its one out-of-line definition.
 */
#include "Inspectors/Overview/IXOverviewHost.h"

IXOverviewHost::~IXOverviewHost() = default;
