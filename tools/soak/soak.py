#!/usr/bin/env python3
"""Long mixed editing sessions against the editor on an X display, chosen at random from a seed.

Each session starts the editor on a map and plays steps a user could take with the keyboard
and the mouse through the X server (XTEST, as xdotool sends them): opening maps, projects and
Word and PowerPoint documents (a broken one among them) from one another, exports to every
format and their cancels (an HTML site of a large map cancelled midway), Pack and Go, edits,
undo and redo, layout switches, the media browser and the note editor, saving, and windows
closed with Ctrl+W in every order, also straight after they opened while their workers still
run. It ends with the last window or Ctrl+Q.

Every step waits for states, never for time: the program has handled what was sent once it
answers two X pings (_NET_WM_PING, answered from its event loop) sent after it, and a window
that should come or go is waited for. A state not reached within the limit is a hang; the
program ending, a sanitizer's report or a hang stops the run with the seed, the step and the
log. The same seed plays the same steps: a session's seed (printed) with --sessions 1 replays
it alone.

    soak.py --build BUILD --source SOURCE [--seed N] [--sessions N | --minutes M]
            [--steps N] [--out FOLDER]

Runs on the display in $DISPLAY without a window manager (scripts/soak.sh starts one).
"""
import argparse
import faulthandler
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

from Xlib import X, Xatom, display
from Xlib import error as xerror
from Xlib.protocol import event as xevent

# What a sanitizer or the C++ runtime writes when the program has a fault.
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer",
           "AddressSanitizer:DEADLYSIGNAL", "terminate called", "Segmentation fault")
# The windows of the program that are neither documents nor dialogs.
TOOL_TITLES = ("Text Note Editor", "Media Browser", "Overview", "Spelling", "Find", "Fonts", "Quick View",
               "Document Warnings", "Preferences", "Additional Folders", "Colors")
# The titles of the progress panels (Pack and Go's is its save panel's too).
PROGRESS_TITLES = ("Word", "PowerPoint", "RTF", "Picture", "HTML", "Pack and Go")
# The export sheet's types: Alt and the letter chooses one.
EXPORT_TYPES = {"word": "w", "powerpoint": "p", "rtf": "r", "picture": "i", "html": "h"}


class Failure(Exception):
    """The program crashed, reported a fault or did not reach a state in time."""


class Window:
    def __init__(self, wid, title, kind, geometry, transient=None):
        self.id = wid
        self.transient = transient  # the window it belongs to
        self.title = title
        self.kind = kind  # main, modal, tool, dialog or menu (any pop-up)
        self.x, self.y, self.width, self.height = geometry


    def __repr__(self):
        return "%s 0x%x '%s'" % (self.kind, self.id, self.title)


class Screen:
    """The X display: the program's windows, its pings, focus."""

    def __init__(self):
        self.display = display.Display()
        self.display.set_error_handler(lambda *args: None)
        self.root = self.display.screen().root
        # Pings come back to the root window, to the clients that redirect its windows' map
        # and configure requests (the X server sends them nowhere else): the driver takes
        # them and carries each out unchanged, as the server does when no window manager
        # runs (no frames, no placement, no focus). The program's windows come and go there.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.SubstructureRedirectMask)
        self.display.sync()
        self.atoms = {}
        self.token = 0

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.display.intern_atom(name)
        return self.atoms[name]

    def property(self, window, name, kind):
        reply = window.get_full_property(self.atom(name), kind)
        return reply.value if reply else None

    def windows(self, pid):
        """The program's mapped top-level windows, bottom to top."""
        found = []
        try:
            children = self.root.query_tree().children
        except xerror.XError:
            return found
        for window in children:
            try:
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable:
                    continue
                owner = self.property(window, "_NET_WM_PID", Xatom.CARDINAL)
                if owner is None or owner[0] != pid:
                    continue
                name = self.property(window, "_NET_WM_NAME", self.atom("UTF8_STRING"))
                title = name.decode("utf-8", "replace") if isinstance(name, bytes) else (window.get_wm_name() or "")
                states = self.property(window, "_NET_WM_STATE", Xatom.ATOM) or []
                types = self.property(window, "_NET_WM_WINDOW_TYPE", Xatom.ATOM) or []
                transient = self.property(window, "WM_TRANSIENT_FOR", Xatom.WINDOW)
                geometry = window.get_geometry()
            except (xerror.XError, AttributeError):
                continue
            if attributes.override_redirect:
                # A menu, a list of completions or a tool tip (their type comes after them).
                kind = "menu"
            elif self.atom("_NET_WM_STATE_MODAL") in states:
                kind = "modal"
            elif title.rstrip("*") in TOOL_TITLES or self.atom("_NET_WM_WINDOW_TYPE_UTILITY") in types:
                kind = "tool"
            elif transient or self.atom("_NET_WM_WINDOW_TYPE_DIALOG") in types:
                kind = "dialog"
            else:
                kind = "main"
            found.append(Window(window.id, title, kind, (geometry.x, geometry.y, geometry.width, geometry.height),
                                transient[0] if transient else None))
        return found

    def send_ping(self, wid):
        self.token += 1
        window = self.display.create_resource_object("window", wid)
        message = xevent.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                       data=(32, [self.atom("_NET_WM_PING"), self.token, wid, 0, 0]))
        window.send_event(message, event_mask=0)
        self.display.flush()
        return self.token

    def drain(self, tokens=()):
        """Reads the events queued; true when the ping of one of the tokens came back among them."""
        answered = False
        while self.display.pending_events():
            event = self.display.next_event()
            self.pass_through(event)
            if tokens and event.type == X.ClientMessage and event.client_type == self.atom("WM_PROTOCOLS"):
                data = event.data[1]
                if data[0] == self.atom("_NET_WM_PING") and data[1] in tokens:
                    answered = True
        return answered

    def pass_through(self, event):
        """Carries out a window's own map or configure request as asked."""
        try:
            if event.type == X.MapRequest:
                event.window.map()
            elif event.type == X.ConfigureRequest:
                fields = {}
                for bit, name in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"), (X.CWHeight, "height"),
                                  (X.CWBorderWidth, "border_width"), (X.CWSibling, "sibling"),
                                  (X.CWStackMode, "stack_mode")):
                    if event.value_mask & bit:
                        fields[name] = getattr(event, name)
                event.window.configure(**fields)
            elif event.type == X.CirculateRequest:
                event.window.circulate(event.place)
            else:
                return
            self.display.flush()
        except xerror.XError:
            pass

    def wait_for_events(self, seconds):
        """Waits until the X server sends something (a window came or went, a ping came back)."""
        if self.display.pending_events():
            return
        select.select([self.display.fileno()], [], [], seconds)

    def focus(self, wid):
        window = self.display.create_resource_object("window", wid)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()


class Session:
    """One run of the editor: its process, its windows and the steps played on them."""

    def __init__(self, driver, seed):
        self.driver = driver
        self.screen = driver.screen
        self.rng = random.Random(seed)
        self.seed = seed
        self.step = 0
        self.process = None
        self.opened_paths = set()
        self.exit_expected = False
        self.saved = 0

    # -- reporting -------------------------------------------------------------------------

    def log(self, text):
        self.driver.log("[seed %d step %d] %s" % (self.seed, self.step, text))

    def fail(self, what):
        raise Failure(what)

    def check(self):
        """Fails when the program ended unasked or wrote a fault report."""
        with open(self.driver.stderr_path, "r", errors="replace") as stream:
            text = stream.read()
        for marker in REPORTS:
            if marker in text:
                self.fail("the program reported a fault (%s)" % marker)
        status = self.process.poll()
        if status is not None and not self.exit_expected:
            self.fail("the program ended with status %s" % status)

    # -- waiting for states -----------------------------------------------------------------

    def windows(self):
        return self.screen.windows(self.process.pid)

    def mains(self):
        return [w for w in self.windows() if w.kind == "main"]

    def is_progress(self, modal):
        """A progress panel: small and of a main window. A file panel of the same title is
        large; its question whether to replace a file is small but belongs to the panel."""
        if modal.kind != "modal" or modal.title not in PROGRESS_TITLES or modal.height >= 250:
            return False
        return modal.transient not in [w.id for w in self.windows() if w.kind == "modal"]

    def front_modal(self):
        modals = [w for w in self.windows() if w.kind == "modal"]
        return modals[-1] if modals else None

    def wait_until(self, what, predicate, limit=None):
        """Waits until the predicate holds (its value is returned); a hang otherwise."""
        limit = limit or self.driver.limit
        deadline = time.monotonic() + limit
        while True:
            self.check()
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                self.fail("hang: not reached within %d s: %s" % (limit, what))
            self.screen.drain()
            # Woken by any window coming or going; files and titles are looked at again after
            # a quarter second at most.
            self.screen.wait_for_events(0.25)

    def sync(self):
        """Waits until the program has handled everything sent before: two pings answered
        (the first one may come back before the key events queued with it have run).

        A ping to a window the program lets go before it reads the ping is never answered
        (the toolkit answers for the windows it still has), even when the window was still on
        the screen a moment before: so when no answer comes within two seconds, the program's
        windows are pinged again in turn, from the top, and an answer to any ping of the round
        counts. A program that is really busy answers none of them until the limit."""
        for _ in range(2):
            deadline = time.monotonic() + self.driver.limit
            tokens = set()
            pinged = []
            while True:
                self.check()
                windows = [w for w in self.windows() if w.kind != "menu"]
                if not windows:
                    return
                pinged.append(windows[-1 - len(pinged) % len(windows)])
                tokens.add(self.screen.send_ping(pinged[-1].id))
                retry = time.monotonic() + 2
                answered = False
                while time.monotonic() < retry:
                    if self.screen.drain(tokens):
                        answered = True
                        break
                    self.check()
                    self.screen.wait_for_events(0.25)
                if answered:
                    if len(pinged) > 1:
                        self.log("answered after %d pings (%s)" % (len(pinged), ", ".join(repr(w) for w in pinged)))
                    break
                if time.monotonic() > deadline:
                    self.fail("hang: the program answered no ping for %d s" % self.driver.limit)

    # -- input -------------------------------------------------------------------------------

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + list(arguments), check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def keys(self, window, *keys):
        """Gives the window the keyboard (no window manager does) and presses the keys."""
        self.screen.focus(window.id)
        self.sync()
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, window, text):
        self.screen.focus(window.id)
        self.sync()
        self.xdotool("type", "--delay", "4", text)

    def click(self, window, fx, fy, double=False):
        x = window.x + max(2, int(window.width * fx))
        y = window.y + max(2, int(window.height * fy))
        self.screen.focus(window.id)
        self.sync()
        self.xdotool("mousemove", str(x), str(y), "click", "--repeat", "2" if double else "1", "1")

    # -- dialogs -----------------------------------------------------------------------------

    def type_path(self, panel, path):
        """Types a path into a file panel's name field (Alt+N, "File name:") and takes it (a
        second Return when the first went to the name's completion list); true when the panel
        took it."""
        self.keys(panel, "alt+n", "ctrl+a")
        self.type_text(panel, path)
        self.keys(panel, "Return")
        self.sync()
        front = self.front_modal()
        if front and front.id == panel.id:
            self.keys(panel, "Return")
            self.sync()
            front = self.front_modal()
            if front and front.id == panel.id:
                self.log("the panel %r did not take the path" % panel)
                return False
        return True

    def answer(self, modal):
        """Answers a modal window the way a user might, chosen at random."""
        title = modal.title
        rng = self.rng
        if "Do you want to save the changes" in title:
            choice = rng.choice(["save", "cancel", "dont", "dont", "dont"])
            self.log("save question: %s" % choice)
            if choice == "save":
                self.keys(modal, "Return")
            elif choice == "cancel":
                self.keys(modal, "Escape")
            else:
                # Save is the default; Don't Save is next in the box's order.
                self.keys(modal, "Tab", "space")
        elif self.is_progress(modal):
            # Cancelled or waited for.
            if rng.random() < 0.5:
                self.keys(modal, "Escape")
        elif title in ("Export", "Pack and Go", "") or title.startswith("Save") or title.startswith("Open"):
            # A panel left over (the export sheet, a file panel): the path of a new file or away.
            if title != "Export" and rng.random() < 0.5:
                self.type_path(modal, self.driver.output_path("saved%d.ixd" % self.next_saved()))
            else:
                self.keys(modal, "Escape")
        elif "completed successfully" in title:
            self.keys(modal, rng.choice(["Return", "Escape"]))
        else:
            self.keys(modal, "Return")

    def next_saved(self):
        self.saved += 1
        return self.saved

    def settle(self):
        """Answers modal windows and closes menus until none is left."""
        same = 0
        last = None
        escapes = 0
        while True:
            self.sync()
            menus = [w for w in self.windows() if w.kind == "menu"]
            modal = self.front_modal()
            if not modal:
                if menus and escapes < 3:
                    # A menu left open by a stray click: Escape closes it.
                    escapes += 1
                    self.xdotool("key", "Escape")
                    continue
                return
            same = same + 1 if last == modal.id else 0
            last = modal.id
            if same > 6:
                self.fail("hang: the dialog %r stays whatever is pressed" % modal)
            if same > 3:
                self.keys(modal, "Escape" if same % 2 else "Return")
                continue
            self.log("answers %r" % modal)
            if self.is_progress(modal) and same > 0:
                # Still running: wait until it ends. An export ends in a question or an alert
                # (a Pack and Go in silence or an alert), shown once the file is written.
                self.wait_until("%r ends" % modal, lambda: getattr(self.front_modal(), "id", None) != modal.id)
                if modal.title != "Pack and Go":
                    self.wait_until("the end of the export of %r" % modal, lambda: self.front_modal())
                continue
            self.answer(modal)

    def new_modal(self, before):
        """The front dialog once the program has handled what was sent, unless it is the
        given one; None when there is no other."""
        self.sync()
        modal = self.front_modal()
        return modal if modal and (before is None or modal.id != before.id) else None

    # -- steps -------------------------------------------------------------------------------

    def pick_main(self):
        mains = self.mains()
        if not mains:
            return None
        return mains[self.rng.randrange(len(mains))]

    def start(self):
        first = self.rng.choice(self.driver.fixtures["ixd"])
        self.log("starts the editor on %s" % first)
        self.driver.reset_home()
        with open(self.driver.stderr_path, "w") as stderr, open(self.driver.stdout_path, "w") as stdout:
            self.process = subprocess.Popen([self.driver.program, first], stdout=stdout, stderr=stderr,
                                            env=self.driver.environment, start_new_session=True)
        self.opened_paths.add(first)
        self.wait_until("the first window", lambda: self.mains())
        self.settle()

    def act_open(self, kind=None, close_at_once=False):
        window = self.pick_main()
        kind = kind or self.rng.choice(self.driver.open_kinds)
        path = self.rng.choice(self.driver.fixtures[kind])
        self.log("File > Open %s in %r%s" % (path, window, " and Ctrl+W at once" if close_at_once else ""))
        before = {w.id for w in self.mains()}
        self.keys(window, "ctrl+o")
        panel = self.new_modal(None)
        if not panel:
            return
        if panel.title != "Open":
            # A question of an earlier step came first (a document's warnings come after its
            # first frame): it is answered, and the step ends.
            self.log("the shortcut gave %r" % panel)
            return self.settle()
        if not self.type_path(panel, path):
            return self.settle()
        # A map already open comes to the front; anything else makes a window or an alert.
        name = os.path.splitext(os.path.basename(path))[0]
        native = path.endswith(".ixd") and (path in self.opened_paths
                                            or any(w.title.rstrip("*") == name for w in self.mains()))
        if not native:
            def outcome():
                modal = self.front_modal()
                if modal and modal.id != panel.id:
                    return "alert"
                if {w.id for w in self.mains()} - before:
                    return "window"
                return None
            result = self.wait_until("a window or an alert for %s" % path, outcome)
            if result == "window" and close_at_once:
                fresh = [w for w in self.mains() if w.id not in before]
                self.screen.focus(fresh[-1].id)
                self.xdotool("key", "--clearmodifiers", "ctrl+w")
        if path.endswith(".ixd"):
            self.opened_paths.add(path)
        self.settle()

    def act_export(self):
        window = self.pick_main()
        kind = self.rng.choice(list(EXPORT_TYPES))
        if self.rng.random() < 0.3:
            kind = "html"
        cancel = self.rng.choice(["none", "none", "none", "sheet", "panel", "progress", "progress"])
        self.log("export %s from %r, cancel: %s" % (kind, window, cancel))
        self.keys(window, "ctrl+e")
        sheet = self.new_modal(None)
        if not sheet:
            return
        if sheet.title != "Export" or cancel == "sheet":
            return self.settle()
        self.keys(sheet, "alt+" + EXPORT_TYPES[kind])
        self.keys(sheet, "Return")
        self.sync()
        panel = self.front_modal()
        if not panel or panel.id == sheet.id:
            return self.settle()
        if cancel == "panel":
            self.keys(panel, "Escape")
            return self.settle()
        extension = {"word": "docx", "powerpoint": "pptx", "rtf": "rtf", "picture": "png", "html": "htm"}[kind]
        self.type_path(panel, self.driver.output_path("export%d.%s" % (self.next_saved(), extension)))
        if cancel == "progress":
            progress = self.new_modal(panel)
            if progress and self.is_progress(progress):
                # Midway: after a few of its reports have been handled.
                for _ in range(self.rng.randrange(4)):
                    self.sync()
                self.log("cancels %r" % progress)
                self.keys(progress, "Escape")
        self.settle()

    def act_pack_and_go(self):
        window = self.pick_main()
        cancel = self.rng.random() < 0.4
        self.log("Pack and Go from %r%s" % (window, ", cancelled" if cancel else ""))
        # File menu from its end: Quit, Preferences, Print..., Pack and Go...
        self.keys(window, "alt+f")
        if not self.menu_shown():
            return self.settle()
        self.xdotool("key", "Up", "Up", "Up", "Up", "Return")
        panel = self.new_modal(None)
        if not panel:
            return
        if panel.title != "Pack and Go":
            self.log("the menu gave %r" % panel)
            return self.settle()
        self.type_path(panel, self.driver.output_path("pack%d.zip" % self.next_saved()))
        if cancel:
            progress = self.new_modal(panel)
            if progress and self.is_progress(progress):
                self.keys(progress, "Escape")
        self.settle()

    def menu_shown(self):
        self.sync()
        if [w for w in self.windows() if w.kind == "menu"]:
            return True
        self.log("no menu came")
        return False

    def act_toggle_panel(self):
        window = self.pick_main()
        which = self.rng.choice(["note", "note", "media"])
        self.log("toggles the %s panel from %r" % (which, window))
        if which == "note":
            self.keys(window, "ctrl+alt+n")
            self.sync()
            notes = [w for w in self.windows() if w.title == "Text Note Editor"]
            if notes and self.rng.random() < 0.5:
                self.click(notes[-1], 0.5, 0.6)
                self.type_text(notes[-1], "note %d " % self.step)
        else:
            # View menu from its end: Show Document Warnings (when there are), Customize
            # Toolbar..., Hide Toolbar, Full Screen Mode On, Reset Media Browser..., Media Browser.
            self.keys(window, "alt+v")
            if not self.menu_shown():
                return self.settle()
            self.xdotool("key", "Up", "Up", "Up", "Up", "Up", "Return")
        self.settle()

    def act_edit(self):
        window = self.pick_main()
        rng = self.rng
        choice = rng.choice(["branch", "sub", "title", "remove", "move", "copy", "undo", "undo", "redo", "type"])
        self.log("edits %r: %s" % (window, choice))
        if choice == "branch":
            self.keys(window, "Return")
            self.type_text(window, "Soak %d" % self.step)
            self.keys(window, rng.choice(["Return", "Escape", "Tab"]))
        elif choice == "sub":
            self.keys(window, "Tab")
            self.type_text(window, "Sub %d" % self.step)
            self.keys(window, "Return")
        elif choice == "title":
            self.keys(window, "F2")
            self.type_text(window, " edited")
            self.keys(window, rng.choice(["Return", "Escape"]))
        elif choice == "remove":
            self.keys(window, rng.choice(["Delete", "BackSpace", "ctrl+x"]))
        elif choice == "move":
            self.keys(window, *[rng.choice(["Up", "Down", "Left", "Right"]) for _ in range(rng.randrange(1, 5))])
        elif choice == "copy":
            self.keys(window, rng.choice(["ctrl+a", "ctrl+c"]), "ctrl+v")
        elif choice == "undo":
            self.keys(window, *(["ctrl+z"] * rng.randrange(1, 6)))
        elif choice == "redo":
            self.keys(window, *([rng.choice(["ctrl+shift+z", "ctrl+y"])] * rng.randrange(1, 4)))
        else:
            self.type_text(window, "typed %d" % self.step)
            self.keys(window, "Return")
        self.settle()

    def act_view(self):
        window = self.pick_main()
        key = self.rng.choice(["ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4", "ctrl+5", "ctrl+6", "ctrl+equal", "ctrl+minus",
                               "ctrl+0", "ctrl+9"])
        self.log("view %s in %r" % (key, window))
        self.keys(window, key)
        self.settle()

    def act_click(self):
        window = self.pick_main()
        fx, fy = self.rng.uniform(0.05, 0.95), self.rng.uniform(0.3, 0.95)
        double = self.rng.random() < 0.3
        self.log("%s at %.2f,%.2f in %r" % ("double-click" if double else "click", fx, fy, window))
        self.click(window, fx, fy, double)
        if double:
            self.type_text(window, "clicked %d" % self.step)
            self.keys(window, "Return")
        self.settle()

    def act_save(self):
        window = self.pick_main()
        key = self.rng.choice(["ctrl+s", "ctrl+shift+s"])
        self.log("%s in %r" % (key, window))
        self.keys(window, key)
        self.sync()
        panel = self.front_modal()
        if panel and not self.is_progress(panel):
            if "save the changes" not in panel.title and "?" not in panel.title:
                self.type_path(panel, self.driver.output_path("saved%d.ixd" % self.next_saved()))
        self.settle()

    def act_new(self):
        window = self.pick_main()
        self.log("New in %r" % window)
        self.keys(window, "ctrl+n")
        self.settle()

    def act_close(self):
        mains = self.mains()
        window = self.pick_main()
        how = self.rng.choice(["keys", "click"])
        self.log("Ctrl+W (%s) on %r of %d" % (how, window, len(mains)))
        if how == "click":
            self.click(window, self.rng.uniform(0.1, 0.9), self.rng.uniform(0.4, 0.9))
        if len(mains) == 1:
            self.exit_expected = True
        self.keys(window, "ctrl+w")
        self.settle_closing()
        if self.process.poll() is None:
            self.exit_expected = False

    def settle_closing(self):
        """Settles after a close, which may end the program with its last window."""
        while True:
            if self.process.poll() is not None:
                return
            try:
                self.settle()
            except Failure:
                if self.process.poll() is not None and self.exit_expected:
                    return
                raise
            if self.process.poll() is not None or self.mains():
                return
            # No window left: the program is ending.
            self.wait_until("the program ends with its last window", lambda: self.process.poll() is not None)
            return

    def act_quit(self):
        window = self.pick_main()
        self.log("Ctrl+Q in %r" % window)
        self.exit_expected = True
        self.keys(window, "ctrl+q")
        self.settle_closing()
        if self.process.poll() is None:
            # A Cancel in a save question keeps the program: closing stays a step of its own.
            self.exit_expected = False

    def play(self, steps):
        actions = [(self.act_open, 14), (self.act_export, 12), (self.act_pack_and_go, 4), (self.act_toggle_panel, 6),
                   (self.act_edit, 20), (self.act_view, 8), (self.act_click, 8), (self.act_save, 4),
                   (self.act_new, 3), (self.act_close, 9), (self.act_quit, 1)]
        functions = [a for a, _ in actions]
        weights = [w for _, w in actions]
        self.start()
        for self.step in range(1, steps + 1):
            if self.process.poll() is not None:
                break
            count = len(self.mains())
            if count >= 6:
                action = self.act_close
            elif self.rng.random() < 0.05:
                action = lambda: self.act_open(close_at_once=True)
            else:
                action = self.rng.choices(functions, weights)[0]
                # The last window closes now and then only: the session goes on mostly.
                if count == 1 and action in (self.act_close, self.act_quit) and self.rng.random() < 0.85:
                    action = self.act_open
            self.driver.steps += 1
            action()
        if self.process.poll() is None:
            self.step += 1
            self.log("ends the session: Ctrl+W on every window")
            while self.process.poll() is None:
                if not self.mains():
                    self.exit_expected = True
                    self.settle_closing()
                    break
                self.exit_expected = len(self.mains()) == 1
                window = self.pick_main()
                self.log("Ctrl+W on %r" % window)
                self.keys(window, "ctrl+w")
                # Every save question answered Don't Save from here on.
                self.rng = random.Random(0)
                self.settle_closing()
                self.step += 1
                if self.step > steps + 30:
                    self.fail("hang: the windows do not close")
        self.finish()

    def finish(self):
        self.wait_until("the program ends", lambda: self.process.poll() is not None)
        status = self.process.returncode
        with open(self.driver.stderr_path, "r", errors="replace") as stream:
            text = stream.read()
        # The leak checker's tracer sometimes fails itself while Qt's threads wind down (after
        # the program's work): not the program's fault.
        tracer = "Tracer caught signal" in text and "LeakSanitizer has encountered a fatal error" in text
        if status != 0 and not tracer:
            self.fail("the program ended with status %s" % status)
        if any(marker in text for marker in REPORTS) and not tracer:
            self.fail("the program reported a fault at its end")


class Driver:
    def __init__(self, arguments):
        self.arguments = arguments
        self.build = os.path.abspath(arguments.build)
        self.source = os.path.abspath(arguments.source)
        self.program = os.path.join(self.build, "src", "ideaflux")
        self.limit = arguments.limit
        self.work = tempfile.mkdtemp(prefix="ideaflux-soak-")
        self.out = os.path.abspath(arguments.out) if arguments.out else self.work
        os.makedirs(self.out, exist_ok=True)
        self.log_path = os.path.join(self.out, "soak.log")
        self.stderr_path = os.path.join(self.work, "app.err")
        self.stdout_path = os.path.join(self.work, "app.out")
        self.log_stream = open(self.log_path, "a")
        self.screen = Screen()
        self.steps = 0
        self.outputs = 0
        self.make_fixtures()
        self.environment = self.make_environment()

    def log(self, text):
        line = "%s %s" % (time.strftime("%H:%M:%S"), text)
        print(line, flush=True)
        self.log_stream.write(line + "\n")
        self.log_stream.flush()

    def output_path(self, name):
        """A new file in the output folder (emptied now and then, so that it stays small)."""
        self.outputs += 1
        folder = os.path.join(self.work, "out")
        if self.outputs % 40 == 0:
            shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name)

    def make_environment(self):
        home = os.path.join(self.work, "home")
        environment = dict(os.environ)
        environment.update(HOME=home, XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                           XDG_DATA_HOME=os.path.join(self.work, "data"), XDG_CACHE_HOME=os.path.join(self.work, "cache"),
                           XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"), QT_QPA_PLATFORM="xcb",
                           PATH=os.path.join(self.work, "bin") + os.pathsep + os.environ.get("PATH", ""))
        # The desktop's opener stands in: a Yes to "open the exported project?" opens nothing.
        os.makedirs(os.path.join(self.work, "bin"), exist_ok=True)
        opener = os.path.join(self.work, "bin", "xdg-open")
        with open(opener, "w") as stream:
            stream.write("#!/bin/sh\nexit 0\n")
        os.chmod(opener, 0o755)
        return environment

    def reset_home(self):
        for name in ("home", "config", "data", "cache", "runtime"):
            folder = os.path.join(self.work, name)
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder, mode=0o700)

    def make_fixtures(self):
        """Copies of the maps, projects and documents of the tests, a large map, a slide show
        and documents cut short, in the work folder."""
        folder = os.path.join(self.work, "fixtures")
        os.makedirs(folder)
        src = self.source
        fixtures = {"ixd": [], "ixp": [], "docx": [], "doc": [], "pptx": [], "broken": []}

        def copy(kind, path, name=None):
            target = os.path.join(folder, name or os.path.basename(path))
            shutil.copyfile(os.path.join(src, path), target)
            fixtures[kind].append(target)
            return target

        for name in ("Brainstorming", "Project Plan", "Meeting Notes", "Study Notes"):
            copy("ixd", "resources/Templates.pack/%s.ixd" % name)
        copy("ixd", "tests/DocumentWindow/data/tree.ixd")
        large = os.path.join(folder, "large.ixd")
        subprocess.run([sys.executable, os.path.join(src, "bench/make_large_map.py"), large,
                        str(self.arguments.large), "50"], check=True)
        fixtures["large"] = [large]
        copy("ixp", "tests/WindowsProject/data/fixture.ixp")
        copy("ixp", "fuzz/corpus/windowsproject/map.ixp")
        for name in ("word-text.docx", "other-program.docx", "no-headings.docx"):
            copy("docx", "tests/Office/data/" + name)
        for name in ("first-line.doc", "letter-8bit.doc", "tab.doc", "western-8bit.doc"):
            copy("doc", "tests/Office/data/" + name)
        deck = copy("pptx", "tests/Office/data/deck.pptx")
        copy("pptx", "fuzz/corpus/powerpointimport/libreoffice-slides.pptx")
        # The same deck as a slide show: only its main part's type differs.
        show = os.path.join(folder, "deck.ppsx")
        with zipfile.ZipFile(deck) as source, zipfile.ZipFile(show, "w", zipfile.ZIP_DEFLATED) as target:
            for item in source.infolist():
                data = source.read(item.filename)
                if item.filename == "[Content_Types].xml":
                    data = data.replace(b"presentation.main+xml", b"slideshow.main+xml")
                target.writestr(item, data)
        fixtures["pptx"].append(show)
        # Refused: a Word file cut short, a presentation cut short, a Word file of HTML.
        with open(os.path.join(src, "tests/Office/data/first-line.doc"), "rb") as stream:
            data = stream.read()
        for name, content in (("broken.doc", data[:3000]), ("empty.doc", b"")):
            with open(os.path.join(folder, name), "wb") as stream:
                stream.write(content)
            fixtures["broken"].append(os.path.join(folder, name))
        with open(deck, "rb") as stream:
            data = stream.read()
        with open(os.path.join(folder, "cut.pptx"), "wb") as stream:
            stream.write(data[: len(data) // 2])
        fixtures["broken"].append(os.path.join(folder, "cut.pptx"))
        copy("broken", "tests/Office/data/saved-as-html.doc")
        self.fixtures = fixtures
        # Word binary files need wv's converter.
        self.open_kinds = ["ixd", "ixd", "large", "ixp", "docx", "pptx", "broken"]
        if shutil.which("wvWare"):
            self.open_kinds += ["doc", "doc"]

    def hang_stacks(self, pid):
        if not shutil.which("gdb"):
            return
        with open(os.path.join(self.out, "stacks.txt"), "w") as stream:
            subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"], stdout=stream,
                           stderr=subprocess.STDOUT, timeout=300, check=False)

    def run(self):
        arguments = self.arguments
        seed = arguments.seed if arguments.seed is not None else random.SystemRandom().randrange(1 << 31)
        self.log("soak: seed %d (replay a session: --seed <its seed> --sessions 1)" % seed)
        started = time.monotonic()
        session_count = 0
        while True:
            if arguments.sessions and session_count >= arguments.sessions:
                break
            if arguments.minutes and time.monotonic() - started > arguments.minutes * 60:
                break
            session_seed = seed + session_count
            session_count += 1
            rng = random.Random(session_seed)
            steps = arguments.steps or rng.randrange(40, 160)
            self.log("session %d: seed %d, %d steps" % (session_count, session_seed, steps))
            session = Session(self, session_seed)
            # The steps' own choices start from a generator of their own.
            session.rng = random.Random(rng.randrange(1 << 62))
            try:
                session.play(steps)
            except Failure as failure:
                self.log("SOAK FAILURE: %s" % failure)
                self.log("seed %d, session %d, step %d; program output in %s, log in %s"
                         % (session_seed, session_count, session.step, self.out, self.log_path))
                if shutil.which("import"):
                    # What the screen showed.
                    subprocess.run(["import", "-window", "root", os.path.join(self.out, "screen.png")], check=False,
                                   stderr=subprocess.DEVNULL)
                if session.process and session.process.poll() is None:
                    self.hang_stacks(session.process.pid)
                    os.killpg(session.process.pid, signal.SIGKILL)
                    session.process.wait()
                for name in ("app.err", "app.out"):
                    shutil.copyfile(os.path.join(self.work, name), os.path.join(self.out, name))
                with open(os.path.join(self.work, "app.err"), errors="replace") as stream:
                    sys.stdout.write("--- program's standard error (end)\n" + stream.read()[-20000:])
                return 1
            except BaseException:
                if session.process and session.process.poll() is None:
                    os.killpg(session.process.pid, signal.SIGKILL)
                raise
        self.log("soak: %d sessions, %d steps, %.1f minutes, no fault (seed %d)"
                 % (session_count, self.steps, (time.monotonic() - started) / 60, seed))
        shutil.rmtree(self.work, ignore_errors=True)
        return 0


def main():
    # kill -USR1 shows where the driver itself waits.
    faulthandler.register(signal.SIGUSR1)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build folder (its src/ideaflux is run)")
    parser.add_argument("--source", required=True, help="the source folder (fixtures)")
    parser.add_argument("--seed", type=int, help="the first session's seed (default: a random one, printed)")
    parser.add_argument("--sessions", type=int, default=0, help="how many sessions (default: until --minutes)")
    parser.add_argument("--minutes", type=float, default=0, help="no new session after this many minutes")
    parser.add_argument("--steps", type=int, default=0, help="steps per session (default: 40 to 160 at random)")
    parser.add_argument("--large", type=int, default=40000, help="branches of the large map")
    parser.add_argument("--limit", type=int, default=300, help="seconds a state may take before it is a hang")
    parser.add_argument("--out", help="where the log and the program's output go (default: the work folder)")
    arguments = parser.parse_args()
    if not arguments.sessions and not arguments.minutes:
        arguments.sessions = 1
    return Driver(arguments).run()


if __name__ == "__main__":
    sys.exit(main())
