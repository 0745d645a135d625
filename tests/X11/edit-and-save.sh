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

# Return adds a branch, which marks the window's name as edited ("trip*"), and the keys that
# follow edit its title.
press_in "$window" Return
wait_until window_name_matches "$window" '^trip\*$' || fail "Return added no branch (the window is '$(xdotool getwindowname "$window")')"
type_in "$window" "$title"
press_in "$window" Return
press_in "$window" ctrl+s

wait_until file_holds "$map" "<title>$title</title>" || fail "the saved map has no branch titled '$title'"
# The file holds every change: the window no longer says there are unsaved ones.
wait_until window_name_matches "$window" '^trip$' || fail "after the save the window is '$(xdotool getwindowname "$window")'"
saved=$(unzip -p "$map" contents.xml)
for old in Main Sub Second; do
  [[ "$saved" == *"<title>$old</title>"* ]] || fail "the saved map lost the branch '$old'"
done
# The new title is a branch's own, not some other element's.
grep -q "<branch [^>]*><title>$title</title>" <<< "$saved" || fail "'$title' is not a branch's title"

# Quitting after the save asks nothing and ends the program cleanly.
press_in "$window" ctrl+q
expect_clean_exit "after Ctrl+Q"
echo "the branch typed on the X display was saved"
