#!/usr/bin/env bash
# The template chooser over an open map, left by Cancel (Escape) or by choosing a template
# (Return), then the program ended with Ctrl+Q or by closing every window with Ctrl+W: it ends
# cleanly each way. Keys go through the X server (xdotool) under a virtual X server.
#
#   template-quit.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

for leave in Escape Return; do
  for quit in ctrl+q ctrl+w; do
    echo "chooser left with $leave, program ended with $quit"
    start_editor "$(copy_map trip.ixd)"
    map=$(window_named '^trip')
    sleep 1.5
    press_in "$map" ctrl+shift+n
    chooser=$(window_named '^New Ideaflux Document$')
    press_in "$chooser" "$leave"
    windows=("$map")
    if [ "$leave" = Return ]; then
      # The chosen template opens as a new untitled map beside the one from the file.
      for _ in $(seq 1 100); do
        mapfile -t windows < <(xdotool search --all --onlyvisible --pid "$app" --name . 2> /dev/null || true)
        [ "${#windows[@]}" -ge 2 ] && break
        sleep 0.1
      done
      [ "${#windows[@]}" -ge 2 ] || fail "choosing a template opened no new window"
    fi
    if [ "$quit" = ctrl+q ]; then
      press_in "$map" ctrl+q
    else
      for window in "${windows[@]}"; do
        kill -0 "$app" 2> /dev/null || break
        press_in "$window" ctrl+w
      done
    fi
    expect_clean_exit "after the template chooser ($leave, $quit)"
  done
done
echo "the program ended cleanly after the template chooser"
