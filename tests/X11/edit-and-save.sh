#!/usr/bin/env bash
# A person's first minutes on a real X display: the editor opens a map, Return adds a branch
# and opens its title editor, the title is typed, Return ends it, Ctrl+S saves, and the saved
# file holds the new branch beside the old ones. Keys go through the X server (xdotool), so
# the keyboard path is the one users have. Run under a virtual X server (xvfb-run); exits 77
# (skipped) when no display or xdotool is there.
#
#   edit-and-save.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2
[ -n "${DISPLAY:-}" ] || { echo "no X display"; exit 77; }
command -v xdotool > /dev/null || { echo "needs xdotool"; exit 77; }
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2> /dev/null; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- program output" >&2
  cat "$work/app.log" >&2 || true
  exit 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
map=$work/trip.ixd
cp "$source/tests/DocumentWindow/data/tree.ixd" "$map"
title="Typed on X $$"

"$build/src/ideaflux" "$map" > "$work/app.log" 2>&1 &
app=$!

# The map's window, named after the file.
window=
for _ in $(seq 1 300); do
  window=$(xdotool search --onlyvisible --name '^trip' 2> /dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2> /dev/null || fail "the program ended before showing the map"
  sleep 0.1
done
[ -n "$window" ] || fail "no window for the map within 30 s"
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
for _ in $(seq 1 200); do
  kill -0 "$app" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$app" 2> /dev/null; then fail "the program did not quit after Ctrl+Q"; fi
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "the branch typed on the X display was saved"
