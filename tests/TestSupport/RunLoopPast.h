#pragma once

#include "Platform/Core/PLRunLoop.h"
#include "TestSupport/WaitUntil.h"

#include <chrono>

// Runs the event loop until a marker asked of the run loop now, due after the delay, has run
// (false if it never did within the tests' patience). The run loop runs its work in due order,
// so by then the deferred work due no later than the marker has run as well, whatever the
// machine's pace: what has not run was cancelled or held back. The marker is allowed in every
// mode; the delay should be at least that of the work the test looks past.
inline bool runLoopPast(std::chrono::milliseconds delay = {})
{
    static const char owner = 0;
    bool passed = false;
    PLRunLoop::perform(
        &owner, "past", [&passed] { passed = true; }, delay, PLRunLoop::commonModes());
    if (!waitUntil([&passed] { return passed; })) PLRunLoop::cancel(&owner);
    return passed;
}
