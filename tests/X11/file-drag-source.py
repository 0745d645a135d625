#!/usr/bin/python3
"""Files dragged out of another program, as a GTK file manager drags them.

    file-drag-source.py --at X,Y [--actions copy,move,link,ask] FILE...

Shows a small window at X,Y (root coordinates; the test displays run no window manager, which
would place it elsewhere). A press on it and a move past GTK's threshold start a drag of the
files as a URL list ("text/uri-list"), with their paths as text beside it, offering the actions
given (by default those of a file manager; the proposed one is the first GTK prefers: copy,
then move, then link). What the test waits for is written to standard output, a line each:
  ready X Y W H       the window is shown; the rectangle of its drag area, in root coordinates
  dragging            the drag began
  action NAME         the action the program under the pointer answered changed (none: refused)
  failed RESULT       the drag ended without a drop taken
  dropped NAME        the drop was taken, with that action
Then it exits.
"""
import argparse
import os
import sys

os.environ.setdefault("NO_AT_BRIDGE", "1")
import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

ACTIONS = {
    "copy": Gdk.DragAction.COPY,
    "move": Gdk.DragAction.MOVE,
    "link": Gdk.DragAction.LINK,
    "ask": Gdk.DragAction.ASK,
}


def action_name(action):
    names = [name for name, flag in ACTIONS.items() if action & flag]
    return ",".join(names) if names else "none"


def say(line):
    print(line, flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--at", required=True)
    parser.add_argument("--actions", default="copy,move,link,ask")
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    x, y = (int(value) for value in arguments.at.split(","))
    offered = Gdk.DragAction(0)
    for name in arguments.actions.split(","):
        offered |= ACTIONS[name]
    uris = [GLib.filename_to_uri(os.path.abspath(path), None) for path in arguments.files]

    window = Gtk.Window(title="Files")
    window.set_default_size(160, 100)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="\n".join(os.path.basename(path) for path in arguments.files)))
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], offered)
    area.drag_source_add_uri_targets()
    area.drag_source_add_text_targets()

    def on_data(_widget, _context, data, info, _time):
        if data.get_target().name() == "text/uri-list":
            data.set_uris(uris)
        else:
            data.set_text("\n".join(os.path.abspath(path) for path in arguments.files), -1)

    def on_begin(_widget, context):
        say("dragging")
        context.connect("action-changed", lambda _context, action: say("action " + action_name(action)))

    outcome = {}

    def on_failed(_widget, _context, result):
        outcome["failed"] = result.value_nick
        # No animation back to the window: the test waits for the end, not for a picture.
        return True

    def on_end(_widget, context):
        if "failed" in outcome or not Gdk.drag_drop_succeeded(context):
            say("failed " + outcome.get("failed", "refused"))
        else:
            say("dropped " + action_name(context.get_selected_action()))
        GLib.idle_add(Gtk.main_quit)

    area.connect("drag-data-get", on_data)
    area.connect("drag-begin", on_begin)
    area.connect("drag-failed", on_failed)
    area.connect("drag-end", on_end)

    def on_shown(*_):
        def report():
            origin = area.get_window().get_origin()
            allocation = area.get_allocation()
            say("ready %d %d %d %d" % (origin.x, origin.y, allocation.width, allocation.height))
            return False

        # Once the server has mapped the window and the area has its place.
        GLib.idle_add(report)
        return False

    window.connect("map-event", on_shown)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
