#!/usr/bin/env python3
"""Long mixed editing sessions against the editor on an X display, chosen at random from a seed.

Each session starts the editor on a map and plays steps a user could take with the keyboard
and the mouse through the X server (XTEST, as xdotool sends them): opening maps, projects and
Word and PowerPoint documents (a broken one among them) from one another, exports to every
format and their cancels (an HTML site of a large map cancelled midway), Pack and Go, edits,
undo and redo, layout switches, the media browser and the note editor, saving, reverting, and
windows closed with Ctrl+W in every order, also straight after they opened while their workers
still run, and, while a window's export or Pack and Go waits in its save panel, progress panel
or closing question, another window closed, reverted or quit in (the program refuses to quit
while the box waits, and goes on). It ends with the last window or Ctrl+Q.

The keys go where the program put the keyboard, as a user's do: only a click (a step of its
own, or a user's click on a window or panel whose keys they want) gives a window the X
keyboard, as a window manager's click does. The driver reads which window has the keyboard
(XGetInputFocus) to know what its keys do, and logs each time it is not where the step meant.
Menu items are chosen by their titles in the program's menu definition (IXMainMenu.cpp).

Every step waits for states, never for time: the program has handled what was sent once it
answers two X pings (_NET_WM_PING, answered from its event loop) sent after it, and a window
that should come or go is waited for. A state not reached within the limit (which grows with
the build's pace, the machine's load and the work) is a hang; the program ending, a sanitizer's
report or a hang stops the run with the seed, the step, the log and, on a crash, the stacks
read from its core file.

A crash's stacks come from its core file: the program runs in the work folder's cores/ with
its soft core limit raised to the hard one, and when /proc/sys/kernel/core_pattern writes cores
as files (a relative name lands in that folder), the core is moved to the failure's folder and
read with gdb -batch (stacks.txt). Where the kernel pipes cores to systemd-coredump, coredumpctl
hands it over; where it pipes them to another handler, the driver says that it has no core.

Each session writes the steps it played, one JSON line each (its action and every choice made
in it), to steps-<seed>.jsonl in the output folder; the file is kept when the session fails.
--replay plays a session again from such a file step by step, making the same choices even
where the program shows its windows at another pace: a box the log names (a save panel, a
question) is waited for, as any state is, before the replay plays on.

    soak.py --build BUILD --source SOURCE [--seed N] [--sessions N | --minutes M]
            [--steps N] [--out FOLDER] [--replay STEPS.jsonl]

Runs on the display in $DISPLAY without a window manager (scripts/soak.sh starts one).
"""
import argparse
import faulthandler
import glob
import json
import os
import plistlib
import random
import re
import resource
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
# The export sheet's types in its order, by their titles (the progress panel's and the closing
# question's).
EXPORT_TYPES = {"word": ("Word",), "powerpoint": ("PowerPoint",), "rtf": ("RTF",), "picture": ("Picture",),
                "html": ("HTML",)}
# The question a document's warnings ask once its window has come.
WARNINGS_QUESTION = "Some warnings occurred"
# The template chooser's title (Ctrl+N): Return makes a map of the template chosen.
CHOOSER_TITLE = "New Ideaflux Document"
# The types the sheet does not offer in a layout (Ctrl+4 the outline, Ctrl+5 the timeline).
NOT_OFFERED = {"ctrl+4": ("picture",), "ctrl+5": ("word", "powerpoint", "rtf")}


def export_letter(kind, layout):
    """The letter Alt chooses the type with in the layout's sheet: the first of its title that
    no type offered before it took (the timeline's Picture is P). A type not offered there: the
    letter it has where all are offered."""
    offered = [k for k in EXPORT_TYPES if k not in NOT_OFFERED.get(layout, ())]
    taken = ""
    for name in offered if kind in offered else list(EXPORT_TYPES):
        letter = next(c for c in EXPORT_TYPES[name][0].lower() if c.isalpha() and c not in taken)
        taken += letter
        if name == kind:
            return letter
    raise KeyError(kind)


EXTENSIONS = {"word": "docx", "powerpoint": "pptx", "rtf": "rtf", "picture": "png", "html": "htm"}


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


class Menus:
    """The menu bar as the program defines it (IXMainMenu.cpp): each menu's Alt letter and its
    entries in order. The keys skip disabled items, so an item is reached from the menu's end,
    past the items below it, which are enabled whenever a document window is open."""

    def __init__(self, source):
        self.menus = {}
        path = os.path.join(source, "src", "DocumentWindow", "Application", "IXMainMenu.cpp")
        with open(path) as stream:
            text = stream.read()
        names = {}
        for line in text.splitlines():
            made = re.search(r'QMenu\* (\w+) = addMenu\(bar, "([^"]+)"\)', line)
            if made:
                title = made.group(2)
                letter = title[title.index("&") + 1].lower()
                names[made.group(1)] = title.replace("&", "")
                self.menus[names[made.group(1)]] = (letter, [])
                continue
            made = re.search(r'QMenu\* (\w+) = addSubmenu\((\w+), "([^"]+)"\)', line)
            if made and made.group(2) in names:
                self.menus[names[made.group(2)]][1].append(made.group(3))
                continue
            item = re.search(r'addItem\((\w+), "([^"]+)"', line)
            if item and item.group(1) in names:
                self.menus[names[item.group(1)]][1].append(item.group(2))

    def keys(self, menu, item):
        """The keys that open the menu and choose the item in it."""
        letter, items = self.menus[menu]
        # The menu opens on its first item; Up from there goes round to the last.
        ups = len(items) - items.index(item)
        return ["alt+" + letter], ["Up"] * ups + ["Return"]


class Screen:
    """The X display: the program's windows, its pings, the keyboard."""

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

    def keyboard(self):
        """The top-level window that has the X keyboard (XGetInputFocus), or None."""
        try:
            focus = self.display.get_input_focus().focus
            if not hasattr(focus, "id"):
                return None  # none, or the pointer's window
            wid = focus.id
            while True:
                parent = self.display.create_resource_object("window", wid).query_tree().parent
                if not parent or parent.id in (0, self.root.id):
                    return wid
                wid = parent.id
        except (xerror.XError, AttributeError):
            return None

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
        """What a window manager does on a click: the window comes to the top and takes the keyboard."""
        window = self.display.create_resource_object("window", wid)
        try:
            window.configure(stack_mode=X.Above)
        except xerror.XError:
            pass
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()


class Session:
    """One run of the editor: its process, its windows and the steps played on them.

    Every choice goes through choose(): drawn from the session's generator and written to the
    step log, or, in a replay, taken from the log's step in the same order per kind of choice
    (drawn only where the log has none left, which is logged)."""

    def __init__(self, driver, seed, replay=None):
        self.driver = driver
        self.screen = driver.screen
        self.rng = random.Random(seed)
        self.seed = seed
        self.step = 0
        self.process = None
        self.opened_paths = set()
        self.map_files = set()  # the titles of windows whose map has a file
        self.exit_expected = False
        self.ending = False
        self.saved = 0
        self.replay = replay  # the steps of a log being replayed
        self.record = {"step": 0, "action": "start", "choices": []}
        self.queued = {}
        self.settles = 0  # the settlings of the step so far
        self.steps_stream = None
        self.export_chosen = None
        self.layouts = {}  # each window's layout key: the last one pressed there or its file's
        self.started = time.time()

    # -- reporting -------------------------------------------------------------------------

    def log(self, text):
        self.driver.log("[seed %d step %d] %s" % (self.seed, self.step, text))

    def note(self, what, text):
        """A finding counted for the run's summary, and logged."""
        counts = getattr(self.driver, "findings", None)
        if counts is not None:
            counts[what] = counts.get(what, 0) + 1
        self.log("%s: %s" % (what.upper(), text))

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
            self.fail("the program ended with %s" % describe_status(status))

    # -- the step log ----------------------------------------------------------------------

    def begin_step(self, action):
        self.record = {"step": self.step, "action": action, "choices": []}
        self.queued = {}
        self.settles = 0
        self.export_chosen = None
        if self.replay is not None:
            logged = self.replay.get(self.step, {})
            for name, value in logged.get("choices", []):
                self.queued.setdefault(name, []).append(value)

    def end_step(self, failed=None):
        if failed:
            self.record["failed"] = failed
        if self.steps_stream:
            self.steps_stream.write(json.dumps(self.record) + "\n")
            self.steps_stream.flush()

    def choose(self, name, draw, valid=lambda value: True):
        queue = self.queued.get(name)
        while queue:
            value = queue.pop(0)
            if valid(value):
                break
            self.log("replay: the logged %s %r does not fit now" % (name, value))
        else:
            value = draw()
            if self.replay is not None:
                self.log("replay: no %s logged for this step; drawn: %r" % (name, value))
        self.record["choices"].append([name, value])
        return value

    def pick(self, name, options):
        options = list(options)
        return self.choose(name, lambda: self.rng.choice(options), lambda value: value in options)

    def chance(self, name, probability):
        return self.choose(name, lambda: self.rng.random() < probability, lambda value: isinstance(value, bool))

    def number(self, name, low, high):
        return self.choose(name, lambda: round(self.rng.uniform(low, high), 4),
                           lambda value: isinstance(value, (int, float)))

    def count(self, name, low, high):
        return self.choose(name, lambda: self.rng.randrange(low, high), lambda value: isinstance(value, int))

    def pick_window(self, name, windows):
        """One of the windows, logged by its title."""
        titles = [w.title for w in windows]
        title = self.choose(name, lambda: self.rng.choice(titles), lambda value: value in titles)
        return windows[titles.index(title)]

    # -- waiting for states -----------------------------------------------------------------

    def limit(self, work=1.0):
        """Seconds a state may take: the base limit for the build's pace, stretched by the
        machine's load and by the work (the large map's)."""
        build = getattr(self.driver, "build_factor", 1.0)
        load = os.getloadavg()[0] / (os.cpu_count() or 1)
        return self.driver.limit * build * max(1.0, load) * work

    def work(self):
        """The work factor of the windows open: the large map's exports and opens take longer."""
        factor = getattr(self.driver, "large_factor", 1.0)
        return factor if any(w.title.startswith("large") for w in self.windows()) else 1.0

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

    def boxes(self):
        """The modal windows, bottom to top; when there is none, an export sheet shown without
        its modality (the document window under it should not take keys meanwhile) and the
        template chooser of Ctrl+N, which a user answers before going on."""
        windows = self.windows()
        modals = [w for w in windows if w.kind == "modal"]
        return modals or [w for w in windows if w.kind == "dialog" and w.title in ("Export", CHOOSER_TITLE)]

    def front_modal(self):
        """The front box (boxes()), or None."""
        boxes = self.boxes()
        return boxes[-1] if boxes else None

    def wait_until(self, what, predicate, work=1.0):
        """Waits until the predicate holds (its value is returned); a hang otherwise."""
        limit = self.limit(work)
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

    def wait_until_or_not(self, predicate, seconds):
        """Waits a moment for the predicate (no verdict either way)."""
        deadline = time.monotonic() + seconds
        while not predicate() and time.monotonic() < deadline:
            self.check()
            self.screen.drain()
            self.screen.wait_for_events(0.25)

    def sync(self):
        """Waits until the program has read everything sent before: two pings answered. The
        toolkit answers a ping as it reads it and runs the keys read with it afterwards, so on
        a slow build or a busy machine both may come back before the keys have run: where a
        step goes on from what a key brought, it waits for that state (sheet_outcome).

        A ping to a window the program lets go before it reads the ping is never answered
        (the toolkit answers for the windows it still has), even when the window was still on
        the screen a moment before: so when no answer comes within two seconds, the program's
        windows are pinged again in turn, from the top, and an answer to any ping of the round
        counts. A program that is really busy answers none of them until the limit."""
        for _ in range(2):
            limit = self.limit()
            deadline = time.monotonic() + limit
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
                    self.fail("hang: the program answered no ping for %d s" % limit)

    # -- input -------------------------------------------------------------------------------

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + list(arguments), check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def keyboard(self):
        """The program's window that has the X keyboard, or None."""
        wid = self.screen.keyboard()
        for window in self.windows():
            if window.id == wid:
                return window
        return None

    def keys(self, window, *keys):
        """Presses the keys where the program put the keyboard; logs when that is not the
        window the step means them for (they go there all the same, as a user's would)."""
        self.give_keyboard(window)
        self.sync()
        owner = self.check_keyboard(window, "+".join(keys))
        self.xdotool("key", "--clearmodifiers", *keys)
        return owner

    def give_keyboard(self, window):
        """With --give-keyboard, the window takes the X keyboard before each key (the driver's
        way before the keys went where the program put them: plays the sessions of old seeds)."""
        if window is not None and getattr(self.driver, "give_keyboard", False):
            self.screen.focus(window.id)

    def logged_keyboard(self, name):
        """The window with the keyboard, written to the step log. A replay first waits a
        while for the window the log has (a box that came later this time)."""
        owner = self.keyboard()
        queue = self.queued.get(name)
        if self.replay is not None and queue:
            logged = queue.pop(0)
            if logged is not None and (owner is None or owner.title != logged):
                deadline = time.monotonic() + self.limit(0.03)
                while time.monotonic() < deadline and (owner is None or owner.title != logged):
                    self.check()
                    self.screen.drain()
                    self.screen.wait_for_events(0.25)
                    owner = self.keyboard()
                if owner is None or owner.title != logged:
                    self.log("replay: the keyboard is on %r, the log has it on '%s'" % (owner, logged))
        self.record["choices"].append([name, owner.title if owner else None])
        return owner

    def check_keyboard(self, window, what):
        """The window with the keyboard, logged when it is not the one meant."""
        owner = self.logged_keyboard("keyboard")
        if window is None or (owner is not None and owner.id == window.id):
            return owner
        if window.id not in [w.id for w in self.windows()]:
            self.log("%s meant for %r, gone meanwhile, go to %r" % (what, window, owner))
        elif owner is not None and owner.kind == "modal":
            # A box came meanwhile (a document's warnings after its first frame, the end of an
            # export) and took the keyboard.
            self.log("%s meant for %r go to the box %r" % (what, window, owner))
        else:
            self.note("keyboard elsewhere", "%s meant for %r go to %r" % (what, window, owner))
        return owner

    def type_text(self, window, text):
        self.give_keyboard(window)
        self.sync()
        self.check_keyboard(window, repr(text))
        self.xdotool("type", "--delay", "4", text)

    def click(self, window, fx, fy, double=False):
        """A click on the window: it comes to the top and takes the keyboard, as a window
        manager gives them on a click."""
        x = window.x + max(2, int(window.width * fx))
        y = window.y + max(2, int(window.height * fy))
        self.sync()
        self.screen.focus(window.id)
        self.xdotool("mousemove", str(x), str(y), "click", "--repeat", "2" if double else "1", "1")

    def click_margin(self, window):
        """A click on a panel's edge, where nothing reacts: the panel takes the keyboard."""
        self.sync()
        self.screen.focus(window.id)
        self.xdotool("mousemove", str(window.x + 3), str(window.y + 3), "click", "1")

    def expect_keyboard(self, window, fresh=True):
        """A user who sees the keyboard elsewhere than on the window they want to type in
        clicks it first. A window that has just come should have it (a finding when not)."""
        self.sync()
        owner = self.keyboard()
        if owner is not None and owner.id == window.id:
            return
        if window.id not in [w.id for w in self.windows()]:
            return  # gone meanwhile (a progress panel whose work ended)
        if fresh and owner is not None and owner.title.startswith(WARNINGS_QUESTION):
            # A document's warnings come a moment after its window and rightly take the keys.
            self.log("%r came, its warnings %r took the keyboard: clicked" % (window, owner))
        elif fresh:
            self.note("keyboard elsewhere", "%r came without the keyboard (on %r): clicked" % (window, owner))
        else:
            self.log("the keyboard is on %r: clicks %r" % (owner, window))
        self.click_margin(window)

    def target(self):
        """The document window a step's keys are for: the one with the keyboard, or another
        one the user clicks first (chosen), or any when the keyboard is on none."""
        mains = self.mains()
        if not mains:
            return None
        owner = self.logged_keyboard("owner")
        switch = self.chance("switch", 0.25)
        if owner is not None and owner.kind == "tool" and not switch:
            # Typing on in a tool window (the note editor) now and then.
            switch = not self.chance("stay in tool", 0.3)
            if not switch:
                return owner
        if owner is not None and owner.kind == "main" and not switch:
            return owner
        if owner is None:
            self.note("keyboard nowhere", "the keyboard is on no window of the program")
        window = self.pick_window("window", mains)
        fx, fy = self.number("click x", 0.55, 0.95), self.number("click y", 0.5, 0.9)
        self.log("clicks %r at %.2f,%.2f" % (window, fx, fy))
        self.click(window, fx, fy)
        return window

    def menu_item(self, window, menu, item):
        """Chooses the item in the menu of the window with the keyboard."""
        opening, choosing = self.driver.menus.keys(menu, item)
        self.log("%s > %s (%s, %s)" % (menu, item, "+".join(opening), " ".join(choosing)))
        self.keys(window, *opening)
        if not self.menu_shown():
            return False
        self.xdotool("key", *choosing)
        return True

    def menu_gave(self, item, modal):
        """A box other than the item's: a mismatch, unless it is a document's warnings, which
        come a moment after its window and took the keys."""
        if modal.title.startswith(WARNINGS_QUESTION):
            self.log("%s: the warnings %r came first" % (item, modal))
        else:
            self.note("menu mismatch", "%s gave %r" % (item, modal))

    def menu_shown(self):
        self.sync()
        if [w for w in self.windows() if w.kind == "menu"]:
            return True
        self.log("no menu came")
        return False

    # -- dialogs -----------------------------------------------------------------------------

    def type_path(self, panel, path, fresh=True):
        """Types a path into a file panel's name field (Alt+N, "File name:") and takes it (a
        second Return when the first went to the name's completion list); true when the panel
        took it."""
        self.expect_keyboard(panel, fresh)
        if path.endswith(".ixd"):
            self.map_files.add(os.path.splitext(os.path.basename(path))[0])
        self.keys(panel, "alt+n", "ctrl+a")
        self.type_text(panel, path)
        self.keys(panel, "Return")
        self.sync()
        # A panel that took the path goes a moment later; one that stays gave the first Return
        # to the name's completion list.
        self.wait_until_or_not(lambda: getattr(self.front_modal(), "id", None) != panel.id, 2)
        front = self.front_modal()
        if front and front.id == panel.id:
            self.keys(panel, "Return")
            self.sync()
            front = self.front_modal()
            if front and front.id == panel.id:
                self.log("the panel %r did not take the path" % panel)
                return False
        return True

    def note_export(self, modal):
        """Checks that the export which runs is of the type chosen in the sheet."""
        if not self.export_chosen:
            return
        ran = None
        if self.is_progress(modal) and modal.title != "Pack and Go":
            ran = modal.title
        elif modal.title.endswith(" Export has completed successfully"):
            ran = modal.title[: -len(" Export has completed successfully")]
        if ran is None:
            return
        chosen = EXPORT_TYPES[self.export_chosen][0]
        runs = getattr(self.driver, "exports", None)
        if runs is not None:
            runs.setdefault(chosen, [0, 0])[0] += 1
        if ran == chosen:
            if runs is not None:
                runs[chosen][1] += 1
        else:
            self.note("export mismatch", "%s chosen, %s ran" % (chosen, ran))
        self.export_chosen = None

    def answer(self, modal):
        """Answers a modal window the way a user might, chosen at random."""
        title = modal.title
        self.expect_keyboard(modal, fresh=False)
        if "Do you want to save the changes" in title:
            # At a session's end every question is answered Don't Save.
            choice = "dont" if self.ending else self.pick("save question", ["save", "cancel", "dont", "dont", "dont"])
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
            if self.chance("cancel progress", 0.5):
                self.keys(modal, "Escape")
        elif title in ("Export", "Pack and Go", "") or title.startswith("Save") or title.startswith("Open"):
            # A panel left over (the export sheet, a file panel): the path of a new file or away.
            if title != "Export" and self.chance("take panel", 0.5):
                self.type_path(modal, self.driver.output_path("saved%d.ixd" % self.next_saved()), fresh=False)
            else:
                self.keys(modal, "Escape")
        elif title == CHOOSER_TITLE:
            self.keys(modal, self.pick("chooser", ["Return", "Return", "Escape"]))
        elif "completed successfully" in title or "revert" in title:
            key = self.pick("question", ["Return", "Escape"])
            if "revert" in title and key == "Return":
                # The map comes back in the layout its file stores.
                self.layouts.pop(modal.transient, None)
            self.keys(modal, key)
        else:
            self.keys(modal, "Return")

    def next_saved(self):
        self.saved += 1
        return self.saved

    def settle(self):
        """Answers modal windows and closes menus until none is left. Each box answered is
        logged with the number of the step's settling; a replay waits for the boxes its log
        has answered in this settling before it ends (they may come later this time)."""
        self.settles += 1
        settling = self.settles
        expected = [entry[1] for entry in self.logged_boxes("answered") if entry[0] == settling]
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
                if expected:
                    self.wait_for_logged_box(expected.pop(0))
                    continue
                return
            if last != modal.id:
                same = 0
                since = time.monotonic()
            else:
                same += 1
            last = modal.id
            if same > 6 and time.monotonic() - since > self.limit(0.1):
                self.fail("hang: the dialog %r stays whatever is pressed" % modal)
            if same > 3:
                # Escape and Return in turn, each given a moment to take the box away (a box
                # coming over it may hold the keys meanwhile).
                self.keys(modal, "Escape" if same % 2 else "Return")
                self.sync()
                self.wait_until_or_not(lambda: getattr(self.front_modal(), "id", None) != modal.id, 2)
                continue
            self.log("answers %r" % modal)
            self.note_export(modal)
            if self.is_progress(modal) and same > 0:
                # Still running: wait until it ends. An export ends in a question or an alert
                # (a Pack and Go in silence or an alert), shown once the file is written.
                work = self.work()
                self.wait_until("%r ends" % modal, lambda: getattr(self.front_modal(), "id", None) != modal.id, work)
                if modal.title != "Pack and Go":
                    self.wait_until("the end of the export of %r" % modal, lambda: self.front_modal(), work)
                continue
            if not self.is_progress(modal):
                # A progress panel comes and goes at the work's pace: only lasting boxes are logged.
                self.record["choices"].append(["answered", [settling, modal.title]])
                if modal.title in expected:
                    expected.remove(modal.title)
            self.answer(modal)

    def new_modal(self, before):
        """The front dialog once the program has handled what was sent, unless it is the
        given one; None when there is no other. Logged by its title (a progress panel, which
        may come and go at the work's pace, as none); a replay first waits for the box its
        log names."""
        self.sync()
        queue = self.logged_boxes("box")
        if queue:
            self.wait_for_logged_box(queue.pop(0))
        modal = self.front_modal()
        found = modal if modal and (before is None or modal.id != before.id) else None
        self.record["choices"].append(["box", found.title if found and not self.is_progress(found) else None])
        return found

    def logged_boxes(self, name):
        """The boxes the replayed step's log names under the name and that have not been
        met yet, in order (empty when not replaying)."""
        return self.queued.setdefault(name, []) if self.replay is not None else []

    def wait_for_logged_box(self, title, besides=None):
        """A replay waits for a box its log names (which came at another pace when the log was
        written) before it plays on, as long as any state may take; a box of the same title it
        is given (the export sheet, whose save panel has its title) does not count."""
        if title is None:
            return

        def there():
            return self.process.poll() is not None or any(
                w.title == title and (besides is None or w.id != besides.id) for w in self.boxes())
        if not there():
            self.log("replay: waits for the box '%s' the log names" % title)
            self.wait_until("the box '%s' that the step log names" % title, there, self.work())

    # -- steps -------------------------------------------------------------------------------

    def start(self):
        names = [os.path.basename(path) for path in self.driver.fixtures["ixd"]]
        first = self.driver.fixture(self.pick("first", names))
        self.log("starts the editor on %s" % first)
        self.driver.reset_home()
        self.process = self.driver.launch(first)
        self.opened_paths.add(first)
        self.map_files.add(os.path.splitext(os.path.basename(first))[0])
        self.wait_until("the first window", lambda: self.mains())
        self.settle()

    def act_open(self, close_at_once=False):
        window = self.target()
        kind = self.pick("kind", self.driver.open_kinds)
        path = self.driver.fixture(self.pick("file", [os.path.basename(p) for p in self.driver.fixtures[kind]]))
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
            work = getattr(self.driver, "large_factor", 1.0) if kind == "large" else 1.0
            result = self.wait_until("a window or an alert for %s" % path, outcome, work)
            if result == "window" and close_at_once:
                fresh = [w for w in self.mains() if w.id not in before][-1]
                # The new window should have the keyboard; a user who sees it elsewhere clicks.
                self.expect_keyboard(fresh)
                self.xdotool("key", "--clearmodifiers", "ctrl+w")
        if path.endswith(".ixd"):
            self.opened_paths.add(path)
            self.map_files.add(name)
        self.settle()

    def open_export_sheet(self, window, kind):
        """Ctrl+E and the type's Alt+letter and Return in the sheet: the save panel, or None."""
        self.keys(window, "ctrl+e")
        sheet = self.new_modal(None)
        if not sheet:
            self.note("no export sheet", "Ctrl+E in %r showed nothing (keyboard on %r)" % (window, self.keyboard()))
            return None
        if sheet.title != "Export":
            self.log("Ctrl+E gave %r" % sheet)
            return None
        if sheet.kind != "modal":
            self.note("sheet not modal", "the export sheet %r came without its modality" % sheet)
        self.expect_keyboard(sheet)
        layout = self.layout_of(window)
        self.keys(sheet, "alt+" + export_letter(kind, layout), "Return")
        # A type the window's layout does not offer is not chosen: the sheet's own runs.
        offered = kind not in NOT_OFFERED.get(layout, ())
        self.export_chosen = kind if offered else None
        if not offered:
            self.log("%s is not offered in this layout" % EXPORT_TYPES[kind][0])
        self.sync()
        panel = self.sheet_outcome(sheet)
        self.record["choices"].append(["sheet gave", panel.title if panel else None])
        if not panel:
            self.log("the sheet gave %r" % self.front_modal())
        return panel

    def sheet_outcome(self, sheet):
        """What the sheet's Return brought: the box over it or in its place, or None when the
        sheet stays alone. The program answers pings before it runs the keys that came with
        them, when it is slow enough: the sheet may still be there, or be gone with nothing in
        its place yet. A replay waits for the box its log has; otherwise a screen without a box
        is waited out (the sheet's Return always leaves one: the sheet, an alert or a panel)."""
        queue = self.logged_boxes("sheet gave")
        logged = queue.pop(0) if queue else None
        if logged is not None:
            self.wait_for_logged_box(logged, besides=sheet)
        else:
            self.wait_until("a box after the export sheet's Return", self.front_modal)
        front = self.front_modal()
        return front if front and front.id != sheet.id else None

    def layout_of(self, window):
        """The layout key of the window: the last one pressed there, else the one its map file
        stores (a map saved in the timeline opens in it), else None (the mind map's)."""
        if window.id not in self.layouts:
            self.layouts[window.id] = self.driver.stored_layout(window.title.rstrip("*"))
        return self.layouts[window.id]

    def act_export(self):
        window = self.target()
        kind = self.pick("type", list(EXPORT_TYPES))
        if self.chance("html", 0.3):
            kind = "html"
        cancel = self.pick("cancel", ["none", "none", "none", "sheet", "panel", "progress", "progress"])
        self.log("export %s from %r, cancel: %s" % (kind, window, cancel))
        if cancel == "sheet":
            self.keys(window, "ctrl+e")
            return self.settle()
        panel = self.open_export_sheet(window, kind)
        if not panel:
            return self.settle()
        if cancel == "panel":
            self.keys(panel, "Escape")
            return self.settle()
        self.type_path(panel, self.driver.output_path("export%d.%s" % (self.next_saved(), EXTENSIONS[kind])))
        if cancel == "progress":
            progress = self.new_modal(panel)
            if progress and self.is_progress(progress):
                self.note_export(progress)
                # Midway: after a few of its reports have been handled.
                for _ in range(self.count("reports", 0, 4)):
                    self.sync()
                self.log("cancels %r" % progress)
                self.expect_keyboard(progress)
                self.keys(progress, "Escape")
        self.settle()

    def open_pack_and_go(self, window):
        """File > Pack and Go...: its save panel, or None."""
        if not self.menu_item(window, "File", "Pack and Go..."):
            return None
        panel = self.new_modal(None)
        if not panel:
            self.note("menu mismatch", "Pack and Go... showed nothing")
            return None
        if panel.title != "Pack and Go":
            self.menu_gave("Pack and Go...", panel)
            return None
        return panel

    def act_pack_and_go(self):
        window = self.target()
        cancel = self.chance("cancel", 0.4)
        self.log("Pack and Go from %r%s" % (window, ", cancelled" if cancel else ""))
        panel = self.open_pack_and_go(window)
        if not panel:
            return self.settle()
        self.type_path(panel, self.driver.output_path("pack%d.zip" % self.next_saved()))
        if cancel:
            progress = self.new_modal(panel)
            if progress and self.is_progress(progress):
                self.log("cancels %r" % progress)
                self.expect_keyboard(progress)
                self.keys(progress, "Escape")
            else:
                self.log("no progress panel to cancel (%r)" % progress)
        self.settle()

    def act_toggle_panel(self):
        window = self.target()
        which = self.pick("panel", ["note", "note", "media"])
        self.log("toggles the %s panel from %r" % (which, window))
        if which == "note":
            self.keys(window, "ctrl+alt+n")
            self.sync()
            notes = [w for w in self.windows() if w.title == "Text Note Editor"]
            if notes and self.chance("type note", 0.5):
                self.click(notes[-1], 0.5, 0.6)
                self.type_text(notes[-1], "note %d " % self.step)
        else:
            # The item hides the browser when it has the keyboard, else shows it and gives it
            # the keyboard.
            owner = self.keyboard()
            active = owner is not None and owner.title == "Media Browser"
            if self.menu_item(window, "View", "Media Browser"):
                self.sync()
                modal = self.front_modal()
                now = bool([w for w in self.windows() if w.title == "Media Browser"])
                if modal:
                    self.menu_gave("Media Browser", modal)
                elif now == active:
                    self.note("menu mismatch", "Media Browser did not %s it" % ("hide" if active else "show"))
        self.settle()

    def act_edit(self):
        window = self.target()
        choice = self.pick("edit", ["branch", "sub", "title", "remove", "move", "copy", "undo", "undo", "redo",
                                    "type"])
        self.log("edits %r: %s" % (window, choice))
        if choice == "branch":
            self.keys(window, "Return")
            self.type_text(window, "Soak %d" % self.step)
            self.keys(window, self.pick("end", ["Return", "Escape", "Tab"]))
        elif choice == "sub":
            self.keys(window, "Tab")
            self.type_text(window, "Sub %d" % self.step)
            self.keys(window, "Return")
        elif choice == "title":
            self.keys(window, "F2")
            self.type_text(window, " edited")
            self.keys(window, self.pick("end", ["Return", "Escape"]))
        elif choice == "remove":
            self.keys(window, self.pick("key", ["Delete", "BackSpace", "ctrl+x"]))
        elif choice == "move":
            moves = self.count("moves", 1, 5)
            self.keys(window, *[self.pick("move", ["Up", "Down", "Left", "Right"]) for _ in range(moves)])
        elif choice == "copy":
            self.keys(window, self.pick("key", ["ctrl+a", "ctrl+c"]), "ctrl+v")
        elif choice == "undo":
            self.keys(window, *(["ctrl+z"] * self.count("times", 1, 6)))
        elif choice == "redo":
            key = self.pick("key", ["ctrl+shift+z", "ctrl+y"])
            self.keys(window, *([key] * self.count("times", 1, 4)))
        else:
            self.type_text(window, "typed %d" % self.step)
            self.keys(window, "Return")
        self.settle()

    def act_view(self):
        window = self.target()
        key = self.pick("key", ["ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4", "ctrl+5", "ctrl+6", "ctrl+equal", "ctrl+minus",
                                "ctrl+0", "ctrl+9"])
        self.log("view %s in %r" % (key, window))
        self.keys(window, key)
        owner = self.keyboard()
        if owner is not None and owner.kind == "main" and key in ("ctrl+1", "ctrl+2", "ctrl+3", "ctrl+4", "ctrl+5"):
            self.layouts[owner.id] = key
        self.settle()

    def act_click(self):
        mains = self.mains()
        if not mains:
            return
        window = self.pick_window("window", mains)
        fx, fy = self.number("x", 0.05, 0.95), self.number("y", 0.3, 0.95)
        double = self.chance("double", 0.3)
        self.log("%s at %.2f,%.2f in %r" % ("double-click" if double else "click", fx, fy, window))
        self.click(window, fx, fy, double)
        if double:
            self.type_text(None, "clicked %d" % self.step)
            self.keys(None, "Return")
        self.settle()

    def act_save(self):
        window = self.target()
        key = self.pick("key", ["ctrl+s", "ctrl+shift+s"])
        self.log("%s in %r" % (key, window))
        self.keys(window, key)
        self.sync()
        panel = self.front_modal()
        if panel and not self.is_progress(panel):
            if "save the changes" not in panel.title and "?" not in panel.title:
                self.type_path(panel, self.driver.output_path("saved%d.ixd" % self.next_saved()))
        self.settle()

    def act_new(self):
        window = self.target()
        self.log("New in %r" % window)
        self.keys(window, "ctrl+n")
        self.settle()

    def act_revert(self):
        window = self.target()
        self.log("File > Revert to Saved in %r" % window)
        self.revert(window)
        self.settle()

    def revert(self, window):
        # Enabled for a map with a file and changes only (its title ends in *): a user who sees
        # it disabled closes the menu.
        if not window.title.endswith("*") or window.title.rstrip("*") not in self.map_files:
            self.keys(window, "alt+f")
            if self.menu_shown():
                self.log("Revert to Saved is disabled here: the menu is closed")
                self.xdotool("key", "Escape")
            return
        if self.menu_item(window, "File", "Revert to Saved"):
            modal = self.new_modal(None)
            if modal and "revert" not in modal.title:
                self.menu_gave("Revert to Saved", modal)
            elif modal:
                self.log("Revert to Saved asks: %r" % modal)

    def act_close(self):
        mains = self.mains()
        how = self.pick("how", ["keys", "click"])
        if how == "click":
            window = self.pick_window("window", mains)
            self.click(window, self.number("x", 0.1, 0.9), self.number("y", 0.4, 0.9))
        else:
            window = self.target()
        self.log("Ctrl+W (%s) on %r of %d" % (how, window, len(mains)))
        if len(mains) == 1:
            self.exit_expected = True
        self.keys(window, "ctrl+w")
        self.settle_closing()
        if self.process.poll() is None:
            self.exit_expected = False

    def act_close_during(self):
        """Closes a window, reverts it or quits in it while another window's export or Pack
        and Go waits in its save panel, its progress panel or its closing question. The
        waiting window itself takes no keys (the toolkit hands them to its box): the deed is
        played where a user can, in another map's window."""
        window = self.target()
        operation = self.pick("operation", ["export", "export", "pack"])
        moments = ["save panel", "progress", "question"] if operation == "export" else ["save panel", "progress"]
        moment = self.pick("moment", moments)
        deed = self.pick("deed", ["close sibling", "close sibling", "quit", "quit", "revert sibling",
                                  "revert sibling"])
        self.log("%s from %r, %s while its %s is open" % (operation, window, deed, moment))
        others = [w for w in self.mains() if w.id != window.id]
        if not others:
            self.log("a sibling first: Ctrl+N and Return in the template chooser")
            self.keys(window, "ctrl+n")
            chooser = self.new_modal(None)
            if chooser and chooser.title == CHOOSER_TITLE:
                self.expect_keyboard(chooser)
                self.keys(chooser, "Return")
            self.settle()
            others = [w for w in self.mains() if w.id != window.id]
            if not others or window.id not in [w.id for w in self.mains()]:
                return
            self.click(window, 0.7, 0.7)
        # Up to the moment.
        if operation == "export":
            kind = self.pick("type", list(EXPORT_TYPES))
            panel = self.open_export_sheet(window, kind)
            extension = EXTENSIONS[kind]
        else:
            panel = self.open_pack_and_go(window)
            extension = "zip"
        if not panel:
            return self.settle()
        reached = "save panel"
        if moment != "save panel":
            self.type_path(panel, self.driver.output_path("during%d.%s" % (self.next_saved(), extension)))
            work = self.work()
            front = self.new_modal(panel)
            if not front and operation == "export":
                # An export ends in a question or an alert: its progress panel may have come
                # and gone meanwhile (no verdict here: the settling after the deed has one).
                self.wait_until_or_not(lambda: self.front_modal(), self.limit(0.1))
                front = self.front_modal()
            if front and self.is_progress(front):
                self.note_export(front)
                reached = "progress"
                if moment == "question":
                    self.wait_until("the end of %r" % front, lambda: getattr(self.front_modal(), "id", None) != front.id,
                                    work)
                    front = self.front_modal()
            if front and not self.is_progress(front):
                reached = front.title
            elif not front:
                reached = "nothing"
        self.log("reached: %s" % reached)
        other = self.pick_window("sibling", others)
        self.log("%s: clicks %r" % (deed, other))
        self.click(other, self.number("x", 0.55, 0.95), self.number("y", 0.5, 0.9))
        if deed == "close sibling":
            self.exit_expected = len(self.mains()) == 1
            self.keys(other, "ctrl+w")
        elif deed == "quit":
            self.quit_beside(other)
        else:
            self.revert(other)
        self.settle_closing()
        if self.process.poll() is None:
            self.exit_expected = False

    def quit_beside(self, window):
        """Ctrl+Q in the window while a box waits over another one (a save panel, a question,
        an alert: not an application-modal progress panel, which takes every window's keys):
        the program refuses, bringing the box to the front with the keyboard, and goes on.
        Anything else (the program ends, the box goes, a question comes) is a fault. Without
        such a box Ctrl+Q quits as ever."""
        self.sync()
        before = self.boxes()
        waiting = before[-1] if before else None
        if waiting is not None and (waiting.kind != "modal" or self.is_progress(waiting)):
            waiting = None
        self.exit_expected = True
        owner = self.keys(window, "ctrl+q")
        if waiting is None or owner is None or owner.id != window.id:
            return
        self.sync()
        if self.process.poll() is not None:
            self.fail("Ctrl+Q in %r ended the program while %r waited" % (window, waiting))
        self.exit_expected = False
        boxes = self.boxes()
        if waiting.id not in [w.id for w in boxes]:
            self.fail("Ctrl+Q in %r took away %r, which waited" % (window, waiting))
        asked = [w for w in boxes if w.id not in [b.id for b in before]]
        if asked:
            self.fail("Ctrl+Q in %r asked %r while %r waited" % (window, asked[-1], waiting))
        owner = self.keyboard()
        if owner is None or owner.id != waiting.id:
            self.note("keyboard elsewhere", "Ctrl+Q refused left the keyboard on %r, not on the box %r"
                      % (owner, waiting))
        self.log("Ctrl+Q in %r refused while %r waits" % (window, waiting))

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
        window = self.target()
        self.log("Ctrl+Q in %r" % window)
        self.exit_expected = True
        self.keys(window, "ctrl+q")
        self.settle_closing()
        if self.process.poll() is None:
            # A Cancel in a save question keeps the program: closing stays a step of its own.
            self.exit_expected = False

    def actions(self):
        return {"open": self.act_open, "open and close": lambda: self.act_open(close_at_once=True),
                "export": self.act_export, "pack and go": self.act_pack_and_go, "panel": self.act_toggle_panel,
                "edit": self.act_edit, "view": self.act_view, "click": self.act_click, "save": self.act_save,
                "new": self.act_new, "revert": self.act_revert, "close": self.act_close,
                "close during": self.act_close_during, "quit": self.act_quit}

    def choose_action(self):
        weights = {"open": 14, "export": 12, "pack and go": 4, "panel": 6, "edit": 20, "view": 8, "click": 8,
                   "save": 4, "new": 3, "revert": 2, "close": 9, "close during": 6, "quit": 1}
        count = len(self.mains())
        if count >= 6:
            return "close"
        if self.rng.random() < 0.05:
            return "open and close"
        action = self.rng.choices(list(weights), list(weights.values()))[0]
        # The last window closes now and then only: the session goes on mostly.
        if count == 1 and action in ("close", "quit") and self.rng.random() < 0.85:
            action = "open"
        return action

    def play(self, steps, steps_path=None):
        if steps_path:
            self.steps_stream = open(steps_path, "a")
        actions = self.actions()
        self.begin_step("start")
        self.start()
        self.end_step()
        for self.step in range(1, steps + 1):
            if self.process.poll() is not None:
                break
            if self.replay is not None:
                action = self.replay.get(self.step, {}).get("action", "end")
                if action == "end":
                    break
            else:
                action = self.choose_action()
            self.begin_step(action)
            self.driver.steps += 1
            played = getattr(self.driver, "played", None)
            if played is not None:
                played[action] = played.get(action, 0) + 1
            actions[action]()
            self.end_step()
        if self.process.poll() is None:
            self.step += 1
            self.begin_step("end")
            self.ending = True
            self.log("ends the session: Ctrl+W on every window, Don't Save in every question")
            first = self.step
            while self.process.poll() is None:
                if not self.mains():
                    self.exit_expected = True
                    self.settle_closing()
                    break
                self.exit_expected = len(self.mains()) == 1
                window = self.target()
                self.log("Ctrl+W on %r" % window)
                self.keys(window, "ctrl+w")
                self.settle_closing()
                if self.step - first > 30:
                    self.fail("hang: the windows do not close")
                self.step += 1
            self.end_step()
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
            self.fail("the program ended with %s" % describe_status(status))
        if any(marker in text for marker in REPORTS) and not tracer:
            self.fail("the program reported a fault at its end")


def describe_status(status):
    if status is not None and status < 0:
        try:
            return "signal %s" % signal.Signals(-status).name
        except ValueError:
            return "signal %d" % -status
    return "status %s" % status


class Driver:
    def __init__(self, arguments):
        self.arguments = arguments
        self.build = os.path.abspath(arguments.build)
        self.source = os.path.abspath(arguments.source)
        self.program = os.path.join(self.build, "src", "ideaflux")
        self.limit = arguments.limit
        self.give_keyboard = arguments.give_keyboard
        self.work = tempfile.mkdtemp(prefix="ideaflux-soak-")
        self.out = os.path.abspath(arguments.out) if arguments.out else self.work
        os.makedirs(self.out, exist_ok=True)
        self.log_path = os.path.join(self.out, "soak.log")
        self.stderr_path = os.path.join(self.work, "app.err")
        self.stdout_path = os.path.join(self.work, "app.out")
        self.cores = os.path.join(self.work, "cores")
        os.makedirs(self.cores)
        self.log_stream = open(self.log_path, "a")
        self.screen = Screen()
        self.menus = Menus(self.source)
        self.steps = 0
        self.findings = {}
        self.exports = {}
        self.played = {}
        self.describe_build()
        self.large_factor = max(1.0, arguments.large / 10000)
        self.make_fixtures()
        self.environment = self.make_environment()

    def log(self, text):
        line = "%s %s" % (time.strftime("%H:%M:%S"), text)
        print(line, flush=True)
        self.log_stream.write(line + "\n")
        self.log_stream.flush()

    def describe_build(self):
        """The build's pace: the sanitizers' build runs three times slower or more."""
        cache = {}
        try:
            with open(os.path.join(self.build, "CMakeCache.txt")) as stream:
                for line in stream:
                    made = re.match(r"(IX_SANITIZE|IX_BUILD_FUZZERS|IX_WEB_PREVIEW|CMAKE_CXX_COMPILER):\w+=(.*)", line)
                    if made:
                        cache[made.group(1)] = made.group(2).strip()
        except OSError:
            pass
        # The fuzzers' build is a sanitizer build too (scripts/test.sh's "build-sanitize").
        sanitized = any(cache.get(name, "OFF").upper() in ("ON", "1", "TRUE") for name in ("IX_SANITIZE", "IX_BUILD_FUZZERS"))
        self.build_factor = 3.0 if sanitized else 1.0
        self.log("build %s: %s, %s, %s web preview; waits %d s and more (x%.0f for the build, x the load per core)"
                 % (self.build, os.path.basename(cache.get("CMAKE_CXX_COMPILER", "?")),
                    "sanitizers" if sanitized else "no sanitizers",
                    "with the" if cache.get("IX_WEB_PREVIEW", "OFF").upper() in ("ON", "1", "TRUE") else "without",
                    self.limit * self.build_factor, self.build_factor))
        self.describe_cores()

    def describe_cores(self):
        """Where a crash's core goes: a file in the program's folder (its soft limit is raised),
        or a handler the kernel pipes it to."""
        try:
            with open("/proc/sys/kernel/core_pattern") as stream:
                self.core_pattern = stream.read().strip()
        except OSError:
            self.core_pattern = "core"
        self.core_handler = None
        if self.core_pattern.startswith("|"):
            handler = self.core_pattern[1:].split()[0] if self.core_pattern[1:].split() else ""
            self.core_handler = handler
            if os.path.basename(handler) == "systemd-coredump" and os.path.exists(handler) and shutil.which("coredumpctl"):
                self.log("cores: to systemd-coredump, read with coredumpctl")
            else:
                self.log("cores: piped to %s%s: no core file; a crash gives the kernel's line only"
                         % (handler, "" if os.path.exists(handler) else ", which is not there"))
        else:
            self.log("cores: %s (in %s when relative)" % (self.core_pattern, self.cores))

    def launch(self, first):
        def limits():
            # The core's soft limit as high as the hard one, for the program only.
            hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
            resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))
        with open(self.stderr_path, "w") as stderr, open(self.stdout_path, "w") as stdout:
            return subprocess.Popen([self.program, first], stdout=stdout, stderr=stderr, env=self.environment,
                                    cwd=self.cores, start_new_session=True, preexec_fn=limits)

    def crash_stacks(self, session, folder):
        """The stacks of a crashed program from its core, in stacks.txt; the core kept beside."""
        process = session.process
        if not process or process.returncode is None or process.returncode >= 0:
            return
        core = None
        if self.core_handler and os.path.basename(self.core_handler) == "systemd-coredump" and shutil.which("coredumpctl"):
            core = os.path.join(folder, "core.%d" % process.pid)
            subprocess.run(["coredumpctl", "dump", str(process.pid), "-o", core], check=False,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            core = core if os.path.exists(core) else None
        elif not self.core_handler:
            pattern = self.core_pattern if os.path.isabs(self.core_pattern) else os.path.join(self.cores, self.core_pattern)
            pattern = re.sub(r"%.", "*", pattern)
            found = [path for path in glob.glob(pattern) + glob.glob(pattern + ".*")
                     if os.path.getmtime(path) >= session.started - 1]
            # The program's own core, not one of the web engine's helper processes.
            named = [path for path in found if str(process.pid) in os.path.basename(path)]
            candidates = named or found
            if candidates:
                core = os.path.join(folder, "core.%d" % process.pid)
                shutil.move(max(candidates, key=os.path.getmtime), core)
        if not core:
            self.log("no core file of the crash (cores: %s)" % self.core_pattern)
            return
        stacks = os.path.join(folder, "stacks.txt")
        if not shutil.which("gdb"):
            self.log("core kept at %s; no gdb to read its stacks" % core)
            return
        with open(stacks, "w") as stream:
            subprocess.run(["gdb", "-batch", "-ex", "bt 40", "-ex", "thread apply all bt 30", self.program, core],
                           stdout=stream, stderr=subprocess.STDOUT, timeout=600, check=False)
        with open(stacks, errors="replace") as stream:
            lines = stream.read().splitlines()
        # The crashing thread's first frames, then its first frames in the program's own code.
        frames = []
        for line in lines[1:]:
            if line.startswith("Thread "):
                break
            if line.startswith("#") and (not frames or line.split()[0] != frames[0].split()[0]):
                frames.append(line)
        own = [line for line in frames[4:] if re.search(r" in (IX|PL|UT)\w*|/src/", line)]
        top = [line for line in lines if line.startswith("Program terminated")][:1] + frames[:4] + own[:12]
        self.log("core at %s, stacks in %s; the crashing thread:\n%s" % (core, stacks, "\n".join(top)))

    def output_path(self, name):
        """A new file in the session's output folder."""
        folder = os.path.join(self.work, "out")
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name)

    def stored_layout(self, name):
        """The layout key a map file of that name (a fixture or a file saved in the session)
        stores, or None."""
        paths = [p for p in self.fixtures.get("ixd", []) + self.fixtures.get("large", [])
                 if os.path.basename(p) == name + ".ixd"] + [self.output_path(name + ".ixd")]
        for path in paths:
            try:
                with zipfile.ZipFile(path) as package:
                    view = plistlib.loads(package.read("ui-state.plist")).get("view")
            except (OSError, KeyError, zipfile.BadZipFile, plistlib.InvalidFileException, ValueError):
                continue
            return "ctrl+%d" % (view + 1) if isinstance(view, int) and 0 <= view <= 4 else None
        return None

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
        """A new user's folders and an empty output folder: a session meets no file of an
        earlier one (its replay would not)."""
        for name in ("home", "config", "data", "cache", "runtime", "out"):
            folder = os.path.join(self.work, name)
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder, mode=0o700)

    def fixture(self, name):
        """A fixture's path by its file name (step logs name them so)."""
        for paths in self.fixtures.values():
            for path in paths:
                if os.path.basename(path) == name:
                    return path
        raise Failure("no fixture named %s" % name)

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

    def hang_stacks(self, pid, folder):
        if not shutil.which("gdb"):
            return
        with open(os.path.join(folder, "stacks.txt"), "w") as stream:
            subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"], stdout=stream,
                           stderr=subprocess.STDOUT, timeout=300, check=False)

    def summary(self):
        if self.played:
            self.log("steps played: %s" % ", ".join("%s %d" % item for item in sorted(self.played.items())))
        if self.exports:
            self.log("exports chosen/run as chosen: %s" % ", ".join("%s %d/%d" % (kind, runs[0], runs[1])
                                                                    for kind, runs in sorted(self.exports.items())))
        if self.findings:
            self.log("findings: %s" % ", ".join("%s %d" % item for item in sorted(self.findings.items())))

    def play_session(self, session, steps, number):
        """Plays one session. When it fails, its step log, the program's output and a crash's
        core and stacks are kept in failed-<seed>/. True when it passed."""
        steps_path = os.path.join(self.out, "steps-%d%s.jsonl" % (session.seed, "-replay" if session.replay else ""))
        if os.path.exists(steps_path):
            os.remove(steps_path)
        with open(steps_path, "w") as stream:
            stream.write(json.dumps({"seed": session.seed, "session": number, "steps": steps,
                                     "large": self.arguments.large, "build": self.build}) + "\n")
        try:
            session.play(steps, steps_path)
        except Failure as failure:
            session.end_step(str(failure))
            if session.steps_stream:
                session.steps_stream.close()
                session.steps_stream = None
            folder = os.path.join(self.out, "failed-%d%s" % (session.seed, "-replay" if session.replay else ""))
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            kept = shutil.move(steps_path, folder)
            self.log("SOAK FAILURE: %s" % failure)
            self.log("seed %d, session %d, step %d; program output, steps and stacks in %s, log in %s "
                     "(replay: --replay %s)" % (session.seed, number, session.step, folder, self.log_path, kept))
            if session.process and session.process.poll() is None:
                self.hang_stacks(session.process.pid, folder)
                os.killpg(session.process.pid, signal.SIGKILL)
                session.process.wait()
            else:
                self.crash_stacks(session, folder)
            for name in ("app.err", "app.out"):
                shutil.copyfile(os.path.join(self.work, name), os.path.join(folder, name))
            with open(os.path.join(self.work, "app.err"), errors="replace") as stream:
                sys.stdout.write("--- program's standard error (end)\n" + stream.read()[-20000:])
            return False
        except BaseException:
            if session.process and session.process.poll() is None:
                os.killpg(session.process.pid, signal.SIGKILL)
            raise
        finally:
            if session.steps_stream:
                session.steps_stream.close()
        if not session.replay and not self.arguments.keep_steps:
            os.remove(steps_path)
        return True

    def replay(self, path):
        with open(path) as stream:
            lines = [json.loads(line) for line in stream if line.strip()]
        header = lines[0]
        steps = {line["step"]: line for line in lines[1:]}
        if header.get("large", self.arguments.large) != self.arguments.large:
            self.log("replay: the log's large map has %s branches, this one %d (give --large)"
                     % (header.get("large"), self.arguments.large))
        count = max([number for number, line in steps.items() if line["action"] != "end"] or [0])
        self.log("replays %s: seed %d, %d steps" % (path, header["seed"], count))
        session = Session(self, header["seed"], replay=steps)
        passed = self.play_session(session, count, 1)
        self.summary()
        if passed:
            self.log("replay: no fault")
        return 0 if passed else 1

    def run(self):
        arguments = self.arguments
        if arguments.replay:
            return self.replay(arguments.replay)
        seed = arguments.seed if arguments.seed is not None else random.SystemRandom().randrange(1 << 31)
        self.log("soak: seed %d (a failing session's steps are kept: --replay <its steps file>)" % seed)
        started = time.monotonic()
        session_count = 0
        failed = 0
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
            if not self.play_session(session, steps, session_count):
                failed += 1
                if not arguments.keep_going:
                    self.summary()
                    return 1
        self.summary()
        self.log("soak: %d sessions, %d steps, %.1f minutes, %s (seed %d)"
                 % (session_count, self.steps, (time.monotonic() - started) / 60,
                    "%d failed" % failed if failed else "no fault", seed))
        shutil.rmtree(self.work, ignore_errors=True)
        return 1 if failed else 0


def main():
    # kill -USR1 shows where the driver itself waits.
    faulthandler.register(signal.SIGUSR1)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build folder (its src/ideaflux is run)")
    parser.add_argument("--source", required=True, help="the source folder (fixtures, the menus)")
    parser.add_argument("--seed", type=int, help="the first session's seed (default: a random one, printed)")
    parser.add_argument("--sessions", type=int, default=0, help="how many sessions (default: until --minutes)")
    parser.add_argument("--minutes", type=float, default=0, help="no new session after this many minutes")
    parser.add_argument("--steps", type=int, default=0, help="steps per session (default: 40 to 160 at random)")
    parser.add_argument("--large", type=int, default=40000, help="branches of the large map")
    parser.add_argument("--limit", type=int, default=300,
                        help="seconds a state may take in the GCC build on an idle machine (longer under the "
                             "sanitizers, with the load and for the large map)")
    parser.add_argument("--out", help="where the log, step logs and the program's output go (default: the work folder)")
    parser.add_argument("--replay", help="plays the session of a step log (steps-<seed>.jsonl) again")
    parser.add_argument("--give-keyboard", action="store_true",
                        help="gives the window the X keyboard before each key (as the driver did before)")
    parser.add_argument("--keep-going", action="store_true",
                        help="after a failed session, goes on with the next seed (each failure in failed-<seed>/)")
    parser.add_argument("--keep-steps", action="store_true", help="keeps the step logs of sessions that pass too")
    arguments = parser.parse_args()
    if not arguments.sessions and not arguments.minutes:
        arguments.sessions = 1
    return Driver(arguments).run()


if __name__ == "__main__":
    sys.exit(main())
