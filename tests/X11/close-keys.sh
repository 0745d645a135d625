#!/usr/bin/env bash
# On an X server without a window manager, closing a map's window with Ctrl+W leaves the keyboard
# with the map still open: the next key works without a click (Ctrl+E shows its export window).
# Two maps are open; the second is given the keyboard as a user has it and closed with Ctrl+W.
# From then on keys go to whatever holds the keyboard, and the pointer stays off every window.
#
#   close-keys.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

start_editor "$(copy_map first.ixd)" "$(copy_map second.ixd)"
first=$(window_named '^first')
second=$(window_named '^second')
xdotool mousemove 1599 1199

press_in "$second" ctrl+w
wait_until window_gone "$second" || fail "Ctrl+W left the second map open"
wait_until has_keyboard "$first" \
  || fail "after Ctrl+W the keyboard is on window $(xdotool getwindowfocus 2> /dev/null), not the first map's ($first)"
xdotool key --clearmodifiers ctrl+e
sheet=$(other_window "$first") || fail "Ctrl+E after the close showed no export window"
press_in "$sheet" Escape
wait_until window_gone "$sheet" || fail "Escape left the export window open"
press_in "$first" ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "after Ctrl+W closed a map the other map took the keyboard and Ctrl+E worked at once"
