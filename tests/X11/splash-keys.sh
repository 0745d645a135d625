#!/usr/bin/env bash
# The first seconds after launch on a bare X server (no window manager gives the keyboard to
# anybody): the map's window opens while the splash is still up, the person clicks the splash,
# types a title, and types on after the splash has closed. Every key reaches the map: the
# saved file holds the whole title. Keys and the click go through the X server (xdotool).
#
#   splash-keys.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"
map=$(copy_map trip.ixd)

# A first start fills the caches of a fresh home (fonts), so that the second opens its map
# while the splash is still up, as it does on a person's machine; it quits once the map is drawn.
IX_STARTUP_TRACE=1 "$build/src/ideaflux" "$map" > /dev/null 2>&1 || true
start_editor "$map"
# The map's window and the splash (the program's other visible window) are up together for
# about a second: one search per turn, so as not to miss it.
root=$(($(xwininfo -root | awk '/Window id/{print $4}')))
window=
splash=
end=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$end" ]; do
  visible=$(xdotool search --onlyvisible --name '' 2> /dev/null || true)
  window=$(xdotool search --all --onlyvisible --pid "$app" --name '^trip$' 2> /dev/null | head -n 1 || true)
  # The splash carries neither a process id nor a name that xdotool finds: on this private
  # display it is the visible window that is neither the root nor the map's.
  splash=$(grep -vxF -e "$root" -e "${window:-$root}" <<< "$visible" | head -n 1 || true)
  [ -n "$window" ] && break
  running || fail "the program ended before showing its window"
done
[ -n "$window" ] || fail "no map window within the time"
if [ -z "$splash" ]; then
  echo "the splash closed before the map's window opened: nothing to try here"
  exit 77
fi
eval "$(xdotool getwindowgeometry --shell "$splash" | sed 's/^/splash_/')"
# Its right edge, which the map's window (at the screen's corner) does not cover.
xdotool mousemove "$((splash_X + splash_WIDTH - 10))" "$((splash_Y + splash_HEIGHT / 2))" click 1
eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/map_/')"
[ "$((splash_X + splash_WIDTH - 10))" -ge "$((map_X + map_WIDTH))" ] || fail "the click went to the map's window"
# Nobody hands the keyboard on here: the program keeps it on the map, or the keys are lost.
keyboard_on_map() {
  wait_until has_keyboard "$window" \
    || fail "the keyboard is not on the map's window $1 but on '$(xdotool getwindowfocus getwindowname 2> /dev/null)'"
}
keyboard_on_map "after the click on the splash"
xdotool key Return
# The new branch marks the map as edited ("trip*"); the keys that follow edit its title.
wait_until window_name_matches "$window" '^trip\*$' || fail "Return reached no map"
keyboard_on_map "before the first keys"
xdotool type --delay 40 "Early"
window_shown "$splash" || echo "note: the splash closed while the first keys were typed"

wait_until window_gone "$splash" || fail "the splash stays up"
keyboard_on_map "after the splash closed"
xdotool type --delay 40 "Late"
xdotool key Return
xdotool key ctrl+s

wait_until file_holds "$map" "<title>EarlyLate</title>" \
  || fail "the keys typed around the splash did not all reach the map (saved titles:" \
    "$(unzip -p "$map" contents.xml 2> /dev/null | grep -o '<title>[^<]*</title>' | tr '\n' ' '))"
wait_until window_name_matches "$window" '^trip$' || fail "after the save the window is '$(xdotool getwindowname "$window")'"
xdotool key ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "the keys typed during and after the splash reached the map"
