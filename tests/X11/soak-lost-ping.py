#!/usr/bin/env python3
"""The soak driver's wait for the program (tools/soak/soak.py) on a display without a window
manager: a ping that the program never answers because it let the pinged window go first must
not count as a hang while the program answers through its other windows.

A stand-in program (this file with --program) shows two windows as the editor shows a document
and a panel over it, answers pings as Qt does, but drops those to the panel, as Qt drops a ping
to a window it has already closed. The driver's wait must end (exit 0) instead of failing after
its limit (exit 1).

    soak-lost-ping.py SOURCE     (on the display in $DISPLAY; exits 77 without one or python3-xlib)
"""
import os
import sys

try:
    from Xlib import X, Xatom, display
    from Xlib.protocol import event as xevent
except ImportError:
    print("needs the X library for Python (python3-xlib)")
    sys.exit(77)


def program():
    """Two windows; every ping answered to the root window except the panel's."""
    screen = display.Display()
    root = screen.screen().root
    pid_atom = screen.intern_atom("_NET_WM_PID")
    protocols = screen.intern_atom("WM_PROTOCOLS")
    ping = screen.intern_atom("_NET_WM_PING")
    windows = {}
    for name, y in (("Document", 0), ("Panel", 100)):
        window = root.create_window(0, y, 300, 200, 0, X.CopyFromParent)
        window.set_wm_name(name)
        window.change_property(pid_atom, Xatom.CARDINAL, 32, [os.getpid()])
        window.change_property(protocols, Xatom.ATOM, 32, [ping])
        window.map()
        windows[window.id] = name
    screen.flush()
    while True:
        event = screen.next_event()
        if event.type != X.ClientMessage or event.client_type != protocols or event.data[1][0] != ping:
            continue
        if windows.get(event.data[1][2]) == "Panel":
            continue
        reply = xevent.ClientMessage(window=root, client_type=protocols, data=event.data)
        root.send_event(reply, event_mask=X.SubstructureNotifyMask | X.SubstructureRedirectMask)
        screen.flush()


class StandIn:
    """What the driver's session needs of its driver."""

    def __init__(self, work):
        self.limit = 30
        self.stderr_path = os.path.join(work, "program.err")
        open(self.stderr_path, "w").close()

    def log(self, text):
        print(text, flush=True)


def main():
    if sys.argv[1:] == ["--program"]:
        program()
        return 0
    if not os.environ.get("DISPLAY"):
        print("no X display")
        return 77
    import subprocess
    import tempfile

    sys.path.insert(0, os.path.join(sys.argv[1], "tools", "soak"))
    import soak

    with tempfile.TemporaryDirectory() as work:
        driver = StandIn(work)
        driver.screen = soak.Screen()
        session = soak.Session(driver, 1)
        session.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--program"])
        try:
            shown = session.wait_until("both windows", lambda: len(session.windows()) == 2)
            if not shown or session.windows()[-1].title != "Panel":
                print("the panel is not the top window: %r" % session.windows())
                return 1
            session.sync()
        except soak.Failure as failure:
            print("FAIL: %s" % failure)
            return 1
        finally:
            session.process.kill()
            session.process.wait()
    print("the wait ended through the window that answers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
