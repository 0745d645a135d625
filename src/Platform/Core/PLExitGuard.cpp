#include "Platform/Core/PLExitGuard.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

std::atomic<bool> armed = false;

// on_exit (not atexit) hands over the status exit() was called with.
void endAtOnce(int status, void*)
{
    if (!armed.load()) return;
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace

void PLExitGuard::arm()
{
    armed = true;
    on_exit(endAtOnce, nullptr);
}

void PLExitGuard::rearm()
{
    if (armed.load()) on_exit(endAtOnce, nullptr);
}

void PLExitGuard::disarm()
{
    armed = false;
}
