#pragma once

#include <QObject>

#include <functional>

class QWindow;

// Runs a task once a window's surface is first exposed, which is when the window system has
// placed and sized it and its first frame is drawn (the exposure paints the window as it is
// delivered). The watch is owned by the surface: a window destroyed before it was exposed takes
// the task with it, and deleting the watch cancels it. Main thread only.
class UTFirstExposure : public QObject {
public:
    // Just before the first frame is drawn, at the size it is drawn at.
    static UTFirstExposure* beforeFirstFrame(QWindow* surface, std::function<void()> task);
    // After the first frame and what its painting queued have run.
    static UTFirstExposure* afterFirstFrame(QWindow* surface, std::function<void()> task);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UTFirstExposure(QWindow* surface, std::function<void()> task, bool afterFrame);
    void runTask();

    std::function<void()> m_task;
    bool m_afterFrame;
};
