# Sourced by the X11 scripts that run the editor as a person would: a home of its own, Qt on
# the X display, and helpers to start the program, find its windows, press keys through the X
# server and see how it ends. Exits 77 (skipped) without a display or xdotool.
#
#   source editor-session.sh <build folder> <source folder>
build=$1
source=$2
[ -n "${DISPLAY:-}" ] || { echo "no X display"; exit 77; }
command -v xdotool > /dev/null && command -v xwininfo > /dev/null || { echo "needs xdotool and xwininfo"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2> /dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- program output" >&2
  cat "$work/app.out" "$work/app.err" >&2 2> /dev/null || true
  exit 1
}

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A copy of the test map under the given name in the work folder; prints its path.
copy_map() {
  cp "$source/tests/DocumentWindow/data/tree.ixd" "$work/$1"
  echo "$work/$1"
}

# Starts the editor with the arguments; standard output and error are kept apart.
start_editor() {
  "$build/src/ideaflux" "$@" > "$work/app.out" 2> "$work/app.err" &
  app=$!
}

# The program is running, or has ended.
running() { kill -0 "$app" 2> /dev/null; }
ended() { ! running; }

# A visible window of the program whose name matches; prints its id. Fails when the program
# ends first.
shown_named() {
  found=$(xdotool search --all --onlyvisible --pid "$app" --name "$1" 2> /dev/null | head -n 1 || true)
  [ -n "$found" ] || { running || fail "the program ended before showing a window named '$1'"; false; }
}
window_named() {
  found=
  wait_until shown_named "$1" || fail "no window named '$1' within $wait_seconds s"
  echo "$found"
}

# A visible window of the program other than the one or two given (the newest when there are
# more); fails (status 1) without one.
shown_besides() {
  found=$(xdotool search --all --onlyvisible --pid "$app" --name . 2> /dev/null | grep -vxF -e "$1" -e "${2:-$1}" \
    | tail -n 1 || true)
  [ -n "$found" ] || { running || fail "the program ended before showing another window"; false; }
}
other_window() {
  found=
  wait_until shown_besides "$@" || return 1
  echo "$found"
}

# Types the path into the save panel's name field and saves.
save_in_panel() {
  press_in "$1" ctrl+a
  type_in "$1" "$2"
  press_in "$1" Return
}

# Gives the window the keyboard (no window manager does it here) and, once it has it, presses
# the keys.
press_in() {
  local window=$1
  shift
  wait_until given_keyboard "$window" || fail "the window '$(xdotool getwindowname "$window" 2> /dev/null)' never held the keyboard for $*"
  xdotool key --clearmodifiers "$@"
}

# Types the text once the window holds the keyboard.
type_in() {
  wait_until given_keyboard "$1" || fail "the window '$(xdotool getwindowname "$1" 2> /dev/null)' never held the keyboard to type '$2'"
  xdotool type --delay 20 "$2"
}

# Waits for the program to end; fails unless it ended with status 0.
expect_clean_exit() {
  wait_until ended || fail "the program did not end $1 (within $wait_seconds s)"
  local status=0
  wait "$app" || status=$?
  app=
  # Under the sanitizers the leak check at exit stops every thread through a tracer, which
  # sometimes crashes itself while Qt's threads wind down; that is the checker failing after
  # the program ended its work, not the program (a leak it finds is reported otherwise).
  if [ "$status" -ne 0 ] && grep -q "Tracer caught signal" "$work/app.err" \
    && grep -q "LeakSanitizer has encountered a fatal error" "$work/app.err"; then
    echo "note: the leak checker's own tracer failed at exit $1"
    status=0
  fi
  [ "$status" -eq 0 ] || fail "the program ended with status $status $1"
}
