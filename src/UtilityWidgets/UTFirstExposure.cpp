/*
 * Filters a window's events until an expose event finds it exposed, then stops filtering and runs
 * the task once, either at once or two timer turns later. The watch then deletes itself, so a
 * pointer to it must not be kept past the task.
 */
#include "UtilityWidgets/UTFirstExposure.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QTimer>
#include <QWindow>

#include <utility>

UTFirstExposure::UTFirstExposure(QWindow* surface, std::function<void()> task, bool afterFrame)
    : QObject(surface)
    , m_task(std::move(task))
    , m_afterFrame(afterFrame)
{
    surface->installEventFilter(this);
}

UTFirstExposure* UTFirstExposure::beforeFirstFrame(QWindow* surface, std::function<void()> task)
{
    return new UTFirstExposure(surface, std::move(task), false);
}

UTFirstExposure* UTFirstExposure::afterFirstFrame(QWindow* surface, std::function<void()> task)
{
    return new UTFirstExposure(surface, std::move(task), true);
}

bool UTFirstExposure::eventFilter(QObject* watched, QEvent* event)
try {
    // Qt marks the surface exposed before the event reaches its filters.
    if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed()) return false;
    // Later exposures can no longer start the task a second time.
    watched->removeEventFilter(this);
    if (!m_afterFrame) {
        runTask();
        return false;
    }
    // The frame is drawn as the exposure is delivered; what its painting posted runs first.
    QTimer::singleShot(0, this, PLExceptionBoundary::guard([this] {
        QTimer::singleShot(0, this, PLExceptionBoundary::guard([this] { runTask(); }));
    }));
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}

void UTFirstExposure::runTask()
{
    // The task is moved to the stack because it may destroy the surface and this watch with it; no
    // member is touched once it runs. Deletion is scheduled first, so the watch also goes when the
    // task throws.
    const std::function<void()> task = std::move(m_task);
    deleteLater();
    if (task) task();
}
