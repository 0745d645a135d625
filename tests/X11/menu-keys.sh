#!/usr/bin/env bash
# The keys of the File and View menus that Linux desktops use, pressed through the X server on a
# map's window: Ctrl+= zooms in as Ctrl++ does (the window's pixels change), Ctrl+Shift+S
# saves under a new name through the save panel. The window carries the program's icon
# (_NET_WM_ICON), and a session that opens the print layout writes nothing on standard error.
#
#   menu-keys.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"
command -v xwd > /dev/null || { echo "needs xwd"; exit 77; }
command -v xprop > /dev/null || { echo "needs xprop"; exit 77; }

start_editor "$(copy_map trip.ixd)"
map=$(window_named '^trip')

# Whole, not through head: a pipe closed early fails xprop with SIGPIPE under pipefail.
icon=$(xprop -id "$map" _NET_WM_ICON 2> /dev/null || true)
icon=${icon:0:200}
[[ "$icon" == "_NET_WM_ICON(CARDINAL) = "* ]] || fail "the window has no icon: $icon"

# The window's pixels, as a checksum; "settled" once two pictures in a row agree (its paints
# are done), "changed" once it differs from the settled one.
picture() { xwd -silent -id "$map" | md5sum; }
before=
settled() {
  local now
  now=$(picture)
  [ "$now" = "$before" ] && return 0
  before=$now
  return 1
}
changed() { [ "$(picture)" != "$before" ]; }
wait_until settled || fail "the window keeps changing on its own"
press_in "$map" ctrl+equal
wait_until changed || fail "Ctrl+= did not zoom in"

copy=$work/copy.ixd
press_in "$map" ctrl+shift+s
panel=$(other_window "$map") || fail "Ctrl+Shift+S showed no save panel"
save_in_panel "$panel" "$copy"
wait_until file_holds "$copy" "<title>Main</title>" || fail "Save As did not write the map to $copy"

# The print layout and back, then quit: no debugging lines on the way.
map=$(window_named '^copy')
wait_until settled || fail "the window keeps changing on its own"
press_in "$map" ctrl+6
wait_until changed || fail "Ctrl+6 did not show the print layout"
wait_until settled || fail "the print layout keeps changing on its own"
press_in "$map" ctrl+1
wait_until changed || fail "Ctrl+1 did not go back to the map"
press_in "$map" ctrl+q
expect_clean_exit "after Ctrl+Q"
[ ! -s "$work/app.err" ] || fail "the program wrote on standard error: $(cat "$work/app.err")"
echo "the desktop's keys zoomed and saved as; the window has its icon"
