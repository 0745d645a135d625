#pragma once

// Keeps an exit() from inside the running program (Qt's X platform calls exit(1) from its event
// loop when the display goes away) from running the exit handlers: they would destroy the
// singletons, the documents they own and their windows, and the libraries' statics, under an
// application object that still lives, while other threads still run. Once armed, such an exit
// flushes standard output and error and ends the process at once with the status it was given;
// recovery copies and their lock files stay as after any crash. main disarms it before its own
// return, after which the handlers run as usual.
//
// Exit handlers run newest first, so the guard skips those registered before it was last
// armed: whoever loads a library whose statics must be skipped too arms it again. Any thread.
class PLExitGuard {
public:
    static void arm();
    // Arms again when armed (after a library has loaded); nothing otherwise.
    static void rearm();
    static void disarm();
};
