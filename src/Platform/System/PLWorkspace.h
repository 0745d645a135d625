#pragma once

#include <QStringList>

#include <functional>

class QUrl;

// Opens addresses and files with the desktop's program for them, through the desktop's opener
// ("xdg-open"). The opener runs on its own and is left running when the application quits (in
// a desktop without its own launcher it waits for the browser it started). Whether it could
// open the address is known only when it ends, so the caller learns of a failure later.
//
// Main thread only.
class PLWorkspace {
public:
    // Starts the opener for the URL. `failed` runs on a later turn of the event loop when the
    // opener cannot be started, crashes or ends with a failure (no program for the address);
    // nothing runs when it succeeds or is still running.
    static void openURL(const QUrl& url, std::function<void()> failed);
    // The opener's command; the URL is its last argument. An empty list restores "xdg-open".
    static QStringList opener();
    static void setOpener(const QStringList& command);
    // How many openers started here are still running.
    static int openersRunning();
};
