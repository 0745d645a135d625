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
sleep 1.5

# Whole, not through head: a pipe closed early fails xprop with SIGPIPE under pipefail.
icon=$(xprop -id "$map" _NET_WM_ICON 2> /dev/null || true)
icon=${icon:0:200}
[[ "$icon" == "_NET_WM_ICON(CARDINAL) = "* ]] || fail "the window has no icon: $icon"

# The window's pixels, as a checksum.
picture() { xwd -silent -id "$map" | md5sum; }
xdotool windowfocus --sync "$map" 2> /dev/null || true
before=$(picture)
sleep 0.5
[ "$(picture)" = "$before" ] || fail "the window keeps changing on its own"
press_in "$map" ctrl+equal
sleep 0.5
[ "$(picture)" != "$before" ] || fail "Ctrl+= did not zoom in"

copy=$work/copy.ixd
press_in "$map" ctrl+shift+s
panel=$(other_window "$map") || fail "Ctrl+Shift+S showed no save panel"
save_in_panel "$panel" "$copy"
for _ in $(seq 1 100); do
  [ -s "$copy" ] && break
  sleep 0.1
done
[[ "$(unzip -p "$copy" contents.xml 2> /dev/null)" == *"<title>Main</title>"* ]] \
  || fail "Save As did not write the map to $copy"

# The print layout and back, then quit: no debugging lines on the way.
map=$(window_named '^copy')
press_in "$map" ctrl+6
sleep 1
press_in "$map" ctrl+1
press_in "$map" ctrl+q
expect_clean_exit "after Ctrl+Q"
[ ! -s "$work/app.err" ] || fail "the program wrote on standard error: $(cat "$work/app.err")"
echo "the desktop's keys zoomed and saved as; the window has its icon"
