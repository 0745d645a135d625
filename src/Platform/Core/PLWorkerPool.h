#pragma once

#include <QPointer>

#include <functional>

class QThreadPool;

// Threads kept for repeated work of one kind (each keeps what it caches per thread, such as
// fonts, between runs), never Qt's global pool: there a task would queue behind unrelated work,
// which may wait for the main thread while the main thread waits for the task. The pool belongs
// to the application, so that its threads end while Qt's thread storage still exists; without
// an application it lives as long as the process. A task no thread takes waits in the pool's
// queue: its owner must be able to do the work itself (take it back) rather than wait on it;
// one refused (PLWorkers::RefusingThreads) is dropped.
class PLWorkerPool {
public:
    PLWorkerPool() = default;
    ~PLWorkerPool();
    PLWorkerPool(const PLWorkerPool&) = delete;
    PLWorkerPool& operator=(const PLWorkerPool&) = delete;

    void start(std::function<void()> task);

private:
    QThreadPool& pool();

    QPointer<QThreadPool> m_pool;
    bool m_owned = false;
};
