#pragma once

#include <memory>

// Frees what is handed to it on one thread of its own, in the order handed over, so that a
// caller done with a large structure need not wait for its frees. The thread starts on first
// use; what is still pending when the process exits is freed then, and the thread joined.
// What is handed over must be referred to by nothing else (else it is freed where its last
// reference goes) and must be safe to free on another thread.
class PLBackgroundRelease {
public:
    static void release(std::shared_ptr<void> owned);
    // Returns once everything handed over so far has been freed: a caller about to allocate
    // much lets the allocator reuse that memory instead of taking more.
    static void waitUntilIdle();
};
