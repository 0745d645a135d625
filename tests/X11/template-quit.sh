#!/usr/bin/env bash
# The template chooser over an open map, left by Cancel (Escape) or by choosing a template
# (Return), then the program ended with Ctrl+Q or by closing every window with Ctrl+W: it ends
# cleanly each way. So does closing the map of the file the program was started with while the
# splash is still up. Keys go through the X server (xdotool) under a virtual X server.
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
