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
    // How the input goes on after the task. AsSent: to what it was sent to. Afresh: as if it
    // had come after the task, for a task that moves the keyboard or starts what takes the
    // input (an editor, a tool): a key to the widget that holds the keyboard now, an event of a
    // window through the application's whole path again.
    enum class Delivery { AsSent, Afresh };

    static UTFirstInput* beforeNextInput(QObject* owner, std::function<void()> task,
                                         Delivery delivery = Delivery::AsSent);
    ~UTFirstInput() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UTFirstInput(QObject* owner, std::function<void()> task, Delivery delivery);

    std::function<void()> m_task;
    Delivery m_delivery;
};
