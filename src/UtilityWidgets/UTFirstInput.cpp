#include "UtilityWidgets/UTFirstInput.h"

#include "Platform/Core/PLExceptionBoundary.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>

#include <utility>

namespace {

bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::InputMethod: {
        // Qt also sends one with nothing in it when a focus change resets the input method.
        const auto& text = static_cast<const QInputMethodEvent&>(event);
        return !text.commitString().isEmpty() || !text.preeditString().isEmpty();
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

UTFirstInput::UTFirstInput(QObject* owner, std::function<void()> task)
    : QObject(owner)
    , m_task(std::move(task))
{
    QCoreApplication::instance()->installEventFilter(this);
}

UTFirstInput::~UTFirstInput()
{
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

UTFirstInput* UTFirstInput::beforeNextInput(QObject* owner, std::function<void()> task)
{
    return new UTFirstInput(owner, std::move(task));
}

bool UTFirstInput::eventFilter(QObject*, QEvent* event)
try {
    if (!m_task || !isUserInput(*event)) return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // The task may end the owner; this watch goes on a later turn, and is not touched after it.
    const std::function<void()> task = std::move(m_task);
    m_task = nullptr;
    deleteLater();
    task();
    return false;
} catch (...) {
    PLExceptionBoundary::caught();
    return false;
}
