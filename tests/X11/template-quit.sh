#!/usr/bin/env bash
# The template chooser over an open map, left by Cancel (Escape) or by choosing a template
# (Return), then the program ended with Ctrl+Q or by closing every window with Ctrl+W: it ends
# cleanly each way. So does closing the map of the file the program was started with while the
# splash is still up. Ctrl+Q with three maps open, the last one edited, asks about that one
# before any window closes: Cancel (Escape) leaves all three open, Don't Save ends the program.
# Keys go through the X server (xdotool) under a virtual X server.
#
#   template-quit.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

# Every visible window of the program, one id a line.
program_windows() { xdotool search --all --onlyvisible --pid "$app" --name . 2> /dev/null || true; }
# The chosen template opens as a new untitled map beside the one from the file.
two_windows() {
  mapfile -t windows < <(program_windows)
  [ "${#windows[@]}" -ge 2 ]
}

echo "the map closed during the splash"
start_editor "$(copy_map trip.ixd)"
map=$(window_named '^trip')
press_in "$map" ctrl+w
wait_until window_gone "$map" || fail "Ctrl+W left the map open"
expect_clean_exit "after its only map closed during the splash"

echo "Ctrl+Q, then Cancel and Don't Save in the question about the one edited map of three"
start_editor "$(copy_map first.ixd)" "$(copy_map second.ixd)" "$(copy_map third.ixd)"
first=$(window_named '^first')
second=$(window_named '^second')
third=$(window_named '^third')
press_in "$third" Tab
type_in "$third" "Sub"
press_in "$third" Return
wait_until window_name_matches "$third" '^third\*' || fail "the new branch did not mark the third map edited"
press_in "$third" ctrl+q
question=$(window_named 'Do you want to save the changes')
press_in "$question" Escape
wait_until window_gone "$question" || fail "Escape left the question open"
# The same question again shows that the Cancel has been carried out.
press_in "$third" ctrl+q
question=$(window_named 'Do you want to save the changes')
for window in "$first" "$second" "$third"; do
  window_shown "$window" || fail "Cancel in the quit's question closed the map '$window'"
done
# Save is the question's default button; Don't Save is next.
press_in "$question" Tab space
expect_clean_exit "after Don't Save in the quit's question"

for leave in Escape Return; do
  for quit in ctrl+q ctrl+w; do
    echo "chooser left with $leave, program ended with $quit"
    start_editor "$(copy_map trip.ixd)"
    map=$(window_named '^trip')
    press_in "$map" ctrl+shift+n
    chooser=$(window_named '^New Ideaflux Document$')
    press_in "$chooser" "$leave"
    wait_until window_gone "$chooser" || fail "$leave left the template chooser open"
    windows=("$map")
    if [ "$leave" = Return ]; then
      wait_until two_windows || fail "choosing a template opened no new window"
    fi
    if [ "$quit" = ctrl+q ]; then
      press_in "$map" ctrl+q
    else
      for window in "${windows[@]}"; do
        running || break
        press_in "$window" ctrl+w
        wait_until window_gone "$window" || fail "Ctrl+W left '$(xdotool getwindowname "$window")' open"
      done
    fi
    expect_clean_exit "after the template chooser ($leave, $quit)"
  done
done
echo "the program ended cleanly after the template chooser"
