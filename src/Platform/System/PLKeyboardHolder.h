#pragma once

class QWindow;

// Which window the windowing system gives the keyboard to, asked of the system itself. Qt
// learns it only from the changes the system reports: a window handed the keyboard while a
// modal box blocked it (Qt passes it on to the box, which another program may undo) holds it
// without Qt knowing, and no change comes once the box goes.
class PLKeyboardHolder {
public:
    // The window's native window holds the keyboard. Asked on X11 only; false elsewhere.
    static bool holds(const QWindow* window);
};
