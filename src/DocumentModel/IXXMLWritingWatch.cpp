/*
 * Links the watches of a thread into a stack through m_outer; the innermost one spaces out its
 * callback and remembers a refusal.
 */
#include "DocumentModel/IXXMLWritingWatch.h"

namespace {
thread_local IXXMLWritingWatch* t_innermostWritingWatch = nullptr;
}  // namespace

IXXMLWritingWatch::IXXMLWritingWatch(std::function<bool()> goOn)
    : m_goOn(std::move(goOn))
    , m_outer(t_innermostWritingWatch)
{
    t_innermostWritingWatch = this;
}

IXXMLWritingWatch::~IXXMLWritingWatch()
{
    t_innermostWritingWatch = m_outer;
}

bool IXXMLWritingWatch::goesOn()
{
    IXXMLWritingWatch* watch = t_innermostWritingWatch;
    if (!watch) return true;
    if (watch->m_stopped) return false;
    // Counting down from 256, the 256th call is the first to ask goOn.
    if (--watch->m_untilAsked > 0) return true;
    watch->m_untilAsked = AskEvery;
    watch->m_stopped = watch->m_goOn && !watch->m_goOn();
    return !watch->m_stopped;
}
