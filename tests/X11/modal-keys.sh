#!/usr/bin/env bash
# On an X server without a window manager nobody but the program gives the keyboard back when a
# box closes. After Cancel in the template window, Cancel in the export window, No in an
# export's question and OK in an alert, the map's keys work at once: the map's window holds the
# X keyboard and Ctrl+E opens the export window (Ctrl+Q ends the program at the close). The
# keys are typed to whatever holds the keyboard, never given to the map's window first, and the
# pointer stays off every window, so only the keyboard decides where they go. A box itself is
# given the keyboard as a click into it would. Each box is checked on its own: after one that
# failed, the map's window is clicked into and the script goes on to the next.
#
#   modal-keys.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

failures=()

# Keys to whatever holds the X keyboard.
press() { xdotool key --clearmodifiers "$@"; }

# Gives a box the keyboard as a click into it would.
click_into() { wait_until given_keyboard "$1" || fail "the box $1 did not take the keyboard"; }

# A visible window of the program besides the map's and the given one; status 1 without one.
new_window() { other_window "$map" "${1:-$map}"; }

# After the box named, the map's window holds the keyboard and Ctrl+E shows the export window
# (kept in sheet). When not, the failure is kept, the map's window is clicked into and Ctrl+E asked
# again, so that the next box is still checked.
map_keys_work_after() {
  if wait_until has_keyboard "$map"; then
    press ctrl+e
    sheet=$(new_window) && return 0
    failures+=("after $1 Ctrl+E showed no export window")
  else
    failures+=("after $1 the keyboard is on window $(xdotool getwindowfocus 2> /dev/null), not the map's ($map)")
  fi
  echo "FAIL: ${failures[-1]}" >&2
  click_into "$map"
  press ctrl+e
  sheet=$(new_window) || fail "Ctrl+E showed no export window after a click into the map's window"
}

# The file's name typed into a file panel's name field and confirmed.
choose_in_panel() {
  click_into "$1"
  press ctrl+a
  xdotool type --delay 20 "$2"
  press Return
}

mapfile=$(copy_map trip.ixd)
touch -d '2000-01-01' "$mapfile"
start_editor "$mapfile"
map=$(window_named '^trip')
wait_until has_keyboard "$map" || fail "the map's window did not take the keyboard at the start"
xdotool mousemove 1599 1199

echo "the template window, left by Cancel"
press ctrl+shift+n
chooser=$(window_named '^New Ideaflux Document$')
click_into "$chooser"
press Escape
map_keys_work_after "Cancel in the template window"
echo "the export window, left by Cancel"
click_into "$sheet"
press Escape
map_keys_work_after "Cancel in the export window"

echo "an export's question answered No"
click_into "$sheet"
press alt+p Return
panel=$(new_window "$sheet") || fail "Next showed no save panel"
deck=$work/deck.pptx
choose_in_panel "$panel" "$deck"
question=$(window_named 'completed successfully')
[ -s "$deck" ] || fail "no PowerPoint file was written at $deck"
click_into "$question"
# No is the question's cancel button.
press Escape
map_keys_work_after "No in the export's question"
click_into "$sheet"
press Escape
# (Checked above; the map's window is given the keyboard here so the next box counts alone.)
click_into "$map"

echo "an alert's OK"
printf 'not a map' > "$work/broken.ixd"
press ctrl+o
panel=$(new_window) || fail "Ctrl+O showed no open panel"
choose_in_panel "$panel" "$work/broken.ixd"
alert=$(window_named 'could not be opened')
click_into "$alert"
press Return
map_keys_work_after "OK in an alert"
click_into "$sheet"
press Escape
wait_until has_keyboard "$map" || fail "Cancel in the export window left the keyboard off the map's window"

# The export remembered its type in the map: saved with Ctrl+S, the map lets Ctrl+Q end the
# program without a question.
saved=$(stat -c %Y.%s "$mapfile")
rewritten() { [ "$(stat -c %Y.%s "$mapfile")" != "$saved" ]; }
press ctrl+s
wait_until rewritten || fail "Ctrl+S did not save the map"
press ctrl+q
expect_clean_exit "after Ctrl+Q"
[ "${#failures[@]}" -eq 0 ] || fail "$(printf '%s; ' "${failures[@]}")"
echo "after each box the map's keys worked at once, and Ctrl+Q ended the program"
