#pragma once

#include "TestSupport/TestPatience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

// Runs the event loop until the condition holds or the tests' patience runs out; whether it
// holds. For tests that link no Qt Test (QTest::qWaitFor does the same).
template <typename Condition> bool waitUntil(Condition condition)
{
    const QDeadlineTimer patience(TestPatience::Milliseconds);
    while (!condition()) {
        if (patience.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}
