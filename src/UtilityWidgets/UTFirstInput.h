#pragma once

#include <QObject>

#include <functional>

// Runs a task just before the application handles the user's next input, in any of its windows:
// a key, a shortcut, typed text, a press of a mouse button, a touch or a drop. What the input
// acts on can so be made ready late, yet be in place for the first key typed. While it waits,
// the watch sees every event of the application (it looks only at their types); it is owned
// by the given object, and deleting it cancels the task. Main thread only.
class UTFirstInput : public QObject {
public:
    static UTFirstInput* beforeNextInput(QObject* owner, std::function<void()> task);
    ~UTFirstInput() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UTFirstInput(QObject* owner, std::function<void()> task);

    std::function<void()> m_task;
};
