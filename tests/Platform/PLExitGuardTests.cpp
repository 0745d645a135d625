// An exit() while the guard is armed ends the process with its status before any exit handler
// registered earlier runs; handlers registered after it run first until it is armed again, and
// once disarmed every handler runs as usual.
#include "Platform/Core/PLExitGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace {

// An exit handler that, when it runs, changes the status the process ends with.
void handlerRan()
{
    _exit(9);
}

enum class Step { Arm, Rearm, Disarm, Handler };

struct Case {
    const char* name;
    std::initializer_list<Step> steps;
    int status;  // 3 when the guard ended the process, 9 when the handler ran
};

void play(std::initializer_list<Step> steps)
{
    for (const Step step : steps) {
        switch (step) {
        case Step::Arm:
            PLExitGuard::arm();
            break;
        case Step::Rearm:
            PLExitGuard::rearm();
            break;
        case Step::Disarm:
            PLExitGuard::disarm();
            break;
        case Step::Handler:
            std::atexit(handlerRan);
            break;
        }
    }
    std::exit(3);
}

TEST(PLExitGuard, SkipsTheHandlersRegisteredBeforeItWasLastArmed)
{
    const Case cases[] = {
        {"no guard", {Step::Handler}, 9},
        {"armed after the handler", {Step::Handler, Step::Arm}, 3},
        {"handler after the guard", {Step::Arm, Step::Handler}, 9},
        {"armed again after the handler", {Step::Arm, Step::Handler, Step::Rearm}, 3},
        {"rearm without arm does nothing", {Step::Handler, Step::Rearm}, 9},
        {"disarmed", {Step::Handler, Step::Arm, Step::Disarm}, 9},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(play(c.steps), testing::ExitedWithCode(c.status), "");
    }
}

}  // namespace
