#!/usr/bin/env bash
# A person's first minutes on a real X display: the editor opens a map, Return adds a branch
# and opens its title editor, the title is typed, Return ends it, Ctrl+S saves, and the saved
# file holds the new branch beside the old ones. Keys go through the X server (xdotool), so
# the keyboard path is the one users have. Run under a virtual X server (xvfb-run); exits 77
# (skipped) when no display or xdotool is there.
#
#   edit-and-save.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"
map=$(copy_map trip.ixd)
title="Typed on X $$"

start_editor "$map"
# The map's window, named after the file.
window=$(window_named '^trip')
# The splash and the first paint settle before the person starts typing.
sleep 1.5
xdotool windowfocus --sync "$window" 2> /dev/null || true

xdotool key --clearmodifiers Return
sleep 1.5
xdotool type --delay 40 "$title"
sleep 0.5
xdotool key --clearmodifiers Return
sleep 0.5
xdotool key --clearmodifiers ctrl+s

saved=
for _ in $(seq 1 200); do
  contents=$(unzip -p "$map" contents.xml 2> /dev/null || true)
  if [[ "$contents" == *"<title>$title</title>"* ]]; then
    saved=$contents
    break
  fi
  sleep 0.1
done
[ -n "$saved" ] || fail "the saved map has no branch titled '$title'"
for old in Main Sub Second; do
  [[ "$saved" == *"<title>$old</title>"* ]] || fail "the saved map lost the branch '$old'"
done
# The new title is a branch's own, not some other element's.
grep -q "<branch [^>]*><title>$title</title>" <<< "$saved" || fail "'$title' is not a branch's title"

# Quitting after the save asks nothing and ends the program cleanly.
xdotool key --clearmodifiers ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "the branch typed on the X display was saved"
