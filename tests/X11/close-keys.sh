#!/usr/bin/env bash
# On an X server without a window manager, closing a map's window with Ctrl+W leaves the keyboard
# with a map still open: the next key works without a click. Three maps are open; the third,
# given the keyboard as a user has it, gets a new branch and is closed with Ctrl+W and Don't
# Save in its question; then the map that took the keyboard is closed by Ctrl+W typed to it
# without a click, and the last one shows its export window for Ctrl+E. From the first close
# on, keys go to whatever holds the keyboard (a box is given it as a click into it would), and
# the pointer stays off every window.
#
#   close-keys.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

start_editor "$(copy_map first.ixd)" "$(copy_map second.ixd)" "$(copy_map third.ixd)"
first=$(window_named '^first')
second=$(window_named '^second')
third=$(window_named '^third')
xdotool mousemove 1599 1199

# The keyboard is on one of the maps.
on_a_map() { has_keyboard "$first" || has_keyboard "$second"; }
holder() { xdotool getwindowfocus 2> /dev/null || true; }

press_in "$third" Tab
type_in "$third" "Sub"
press_in "$third" Return
wait_until window_name_matches "$third" '^third\*' || fail "the new branch did not mark the third map edited"
press_in "$third" ctrl+w
question=$(window_named 'Do you want to save the changes')
# Save is the question's default button; Don't Save is next.
press_in "$question" Tab space
wait_until window_gone "$third" || fail "Don't Save left the third map open"
wait_until on_a_map || fail "after Don't Save the keyboard is on window $(holder), not on a map's ($first, $second)"

kept=$first
has_keyboard "$first" && kept=$second
xdotool key --clearmodifiers ctrl+w
wait_until window_gone "$([ "$kept" = "$first" ] && echo "$second" || echo "$first")" \
  || fail "Ctrl+W typed after the first close closed nothing"
wait_until has_keyboard "$kept" || fail "after Ctrl+W the keyboard is on window $(holder), not the last map's ($kept)"
xdotool key --clearmodifiers ctrl+e
sheet=$(other_window "$kept") || fail "Ctrl+E after the closes showed no export window"
press_in "$sheet" Escape
wait_until window_gone "$sheet" || fail "Escape left the export window open"
press_in "$kept" ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "after each close (Don't Save in a question, then Ctrl+W) a map still open took the keyboard and its keys worked at once"
