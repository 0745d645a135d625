/*
 * Creates a thread pool at the first accepted task and passes tasks on to it.
 */
#include "Platform/Core/PLWorkerPool.h"

#include "Platform/Core/PLWorkers.h"

#include <QCoreApplication>
#include <QThreadPool>

PLWorkerPool::~PLWorkerPool()
{
    if (m_owned) delete m_pool.data();
}

void PLWorkerPool::start(std::function<void()> task)
{
    if (!PLWorkers::refusingThreads()) pool().start(std::move(task));
}

QThreadPool& PLWorkerPool::pool()
{
    if (!m_pool) {
        QCoreApplication* application = QCoreApplication::instance();
        m_pool = new QThreadPool(application);
        // With an application as parent, the parent deletes the pool and the QPointer turns null.
        m_owned = !application;
    }
    return *m_pool;
}
