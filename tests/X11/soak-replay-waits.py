#!/usr/bin/env python3
"""The soak driver's replay (tools/soak/soak.py --replay) waits for each box its step log names
before it plays on: a box that comes later than when the log was written (a slower build, a
busy machine) is met, not passed by. A box the log does not name is not waited for, and one
that never comes is a hang. The export sheet's Return, which a slow program runs after it has
answered the pings sent with it, gives the box it brings, not the sheet or an empty screen.

The program is a stand-in with no display: its windows are a list, a box comes after the
driver has looked at them a number of times, and Escape or Return takes the front box away.

    soak-replay-waits.py SOURCE     (exits 77 without python3-xlib, which the driver imports)
"""
import os
import sys
import tempfile

try:
    import Xlib  # noqa: F401  (the driver's import)
except ImportError:
    print("needs the X library for Python (python3-xlib)")
    sys.exit(77)

# More looks than the driver takes to see what is there after a key (its pings' round).
LATE = 40


class Program:
    """The stand-in program: a map's window, and a box shown from the given look on."""

    pid = 4242

    def __init__(self, soak, box, comes_after):
        self.soak = soak
        self.box = box
        self.comes_after = comes_after
        self.looks = 0
        self.boxes = []
        self.keys = []

    def poll(self):
        return None

    def windows(self):
        self.looks += 1
        if self.box and self.looks == self.comes_after:
            self.boxes.append(self.box)
        return [self.make("Brainstorming", "main", 1)] + [self.make(title, "modal", 2 + n)
                                                         for n, title in enumerate(self.boxes)]

    def make(self, title, kind, wid):
        return self.soak.Window(wid, title, kind, (0, 0, 600, 400), 1 if kind == "modal" else None)

    def press(self, *arguments):
        if arguments and arguments[0] == "key":
            self.keys += [key for key in arguments[1:] if not key.startswith("--")]
            if any(key in ("Escape", "Return") for key in arguments[1:]) and self.boxes:
                self.boxes.pop()


class SheetProgram(Program):
    """The export sheet as a slow program shows it: Ctrl+E brings the sheet; after its Return
    the sheet stays for a number of looks (the keys not yet run), then there is no box for a
    number of looks (the sheet gone, the save panel not yet mapped), then the save panel of
    the same title comes. Without a panel, the sheet stays (its Return refused)."""

    def __init__(self, soak, stay, gap, panel):
        super().__init__(soak, None, 0)
        self.stay, self.gap, self.panel = stay, gap, panel
        self.returned = None  # the look at which Return was pressed in the sheet

    def windows(self):
        self.looks += 1
        shown = []
        if self.returned is None or not self.panel or self.looks < self.returned + self.stay:
            shown = [self.make("Export", "modal", 2)] if "ctrl+e" in self.keys else []
        elif self.looks >= self.returned + self.stay + self.gap:
            shown = [self.make("Export", "modal", 3)]
        return [self.make("Brainstorming", "main", 1)] + shown

    def press(self, *arguments):
        if arguments and arguments[0] == "key":
            self.keys += [key for key in arguments[1:] if not key.startswith("--")]
            if "Return" in arguments and "ctrl+e" in self.keys and self.returned is None:
                self.returned = self.looks


class Screen:
    """The X server as the session sees it: every ping answered at once."""

    def __init__(self, program):
        self.program = program

    def windows(self, pid):
        return self.program.windows()

    def send_ping(self, wid):
        return 1

    def drain(self, tokens=()):
        return True

    def wait_for_events(self, seconds):
        pass

    def keyboard(self):
        return None

    def focus(self, wid):
        pass


class Driver:
    """What the session needs of its driver."""

    def __init__(self, work, program):
        self.limit = 2
        self.stderr_path = os.path.join(work, "program.err")
        open(self.stderr_path, "w").close()
        self.screen = Screen(program)
        self.lines = []

    def log(self, text):
        self.lines.append(text)

    def stored_layout(self, name):
        return None

    def output_path(self, name):
        return os.path.join(os.path.dirname(self.stderr_path), name)


def session_for(soak, work, program, choices):
    """A replay's session at its first step, whose log has the choices."""
    driver = Driver(work, program)
    session = soak.Session(driver, 1, replay={1: {"step": 1, "action": "edit", "choices": choices}})
    session.process = program
    session.xdotool = program.press
    session.step = 1
    session.begin_step("edit")
    return session, driver


def main():
    sys.path.insert(0, os.path.join(sys.argv[1], "tools", "soak"))
    import soak

    failures = []
    # (what, the step's logged choices, the box the program shows and after how many looks,
    #  what the session does, what it should find or end with)
    cases = [
        ("the save panel the log names comes late", [["box", "Save"]], ("Save", LATE), "new_modal", "Save"),
        ("a question the log names comes late", [["box", "Do you want to revert?"]],
         ("Do you want to revert?", LATE), "new_modal", "Do you want to revert?"),
        ("the log names no box: none is waited for", [["box", None]], ("Save", LATE), "new_modal", None),
        ("the box the log names never comes", [["box", "Save"]], (None, 0), "new_modal", "hang"),
        ("the box the log has answered comes late", [["answered", [1, "Save"]], ["take panel", False]],
         ("Save", LATE), "settle", "answered"),
        ("a box answered in the step's second settling is not waited for in its first",
         [["answered", [2, "Save"]]], ("Save", LATE), "settle", "nothing answered"),
    ]
    for what, choices, (box, comes_after), deed, expected in cases:
        with tempfile.TemporaryDirectory() as work:
            program = Program(soak, box, comes_after)
            session, driver = session_for(soak, work, program, choices)
            try:
                if deed == "new_modal":
                    found = session.new_modal(None)
                    outcome = found.title if found else None
                else:
                    session.settle()
                    outcome = "answered" if "Escape" in program.keys else "nothing answered"
            except soak.Failure as failure:
                outcome = "hang" if "step log" in str(failure) else "failure: %s" % failure
            if outcome != expected:
                failures.append("%s: %r, expected %r (log: %s)" % (what, outcome, expected, driver.lines))
            elif deed == "settle" and expected == "answered" and program.boxes:
                failures.append("%s: the box stays: %r" % (what, program.boxes))
    # The export sheet's Return, which a slow program runs after answering the pings sent
    # with it: (what, the step's logged choices, looks the sheet stays, looks with no box,
    # whether the save panel comes, what the sheet should give).
    sheet_cases = [
        ("the keys run late: the panel the log has is waited for", [["sheet gave", "Export"]], LATE, LATE, True,
         "the panel"),
        ("the sheet goes before its panel comes: the empty screen is waited out", [], 0, LATE, True, "the panel"),
        ("the sheet stays, its Return refused: it gives none at once", [["sheet gave", None]], 0, 0, False, None),
        ("the panel the log has never comes", [["sheet gave", "Export"]], 0, 0, False, "hang"),
    ]
    for what, choices, stay, gap, panel, expected in sheet_cases:
        with tempfile.TemporaryDirectory() as work:
            program = SheetProgram(soak, stay, gap, panel)
            session, driver = session_for(soak, work, program, choices)
            try:
                found = session.open_export_sheet(program.make("Brainstorming", "main", 1), "rtf")
                outcome = None if found is None else "the panel" if found.id == 3 else found
            except soak.Failure as failure:
                outcome = "hang" if "step log" in str(failure) else "failure: %s" % failure
            if outcome != expected:
                failures.append("%s: %r, expected %r (log: %s)" % (what, outcome, expected, driver.lines))
            elif expected != "hang" and session.record["choices"][-1:] != [["sheet gave", "Export" if expected == "the panel" else None]]:
                failures.append("%s: the step log has %r" % (what, session.record["choices"]))
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("a replay waits for the boxes its log names, and only for them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
