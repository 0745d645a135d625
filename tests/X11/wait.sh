# Sourced by the scripts that drive programs on an X display or start processes: waits for a
# state (a window shown, a window's name, the keyboard on a window, a file, a process's end),
# never for a time. Each wait polls until its state holds and gives up after $wait_limit
# seconds (IX_WAIT_SECONDS, 300 by default): the sanitizer build on a busy machine needs
# minutes where a quiet one needs a moment, and the limit costs nothing when things go well.
# A wait that gives up prints nothing and returns 1; one whose process ended first returns 2.
#
#   source wait.sh
#   window=$(wait_for_window '^trip' "$app") || fail "no map window"
#   press_keys "$window" ctrl+s
#   wait_for_exit "$app" || fail "the program did not end"
wait_limit=${IX_WAIT_SECONDS:-300}

# Runs the command again and again (10 times a second) until it succeeds; 1 after the limit.
wait_until() {
  local end=$((SECONDS + wait_limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# A visible window whose name matches the pattern (of the process, when given); prints its id
# (the first one the server lists when there are several). Returns 2 as soon as the process has ended.
wait_for_window() {
  local pattern=$1 pid=${2:-} found end=$((SECONDS + wait_limit))
  local by=()
  [ -n "$pid" ] && by=(--pid "$pid")
  while :; do
    found=$(xdotool search --all --onlyvisible "${by[@]}" --name "$pattern" 2> /dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ -z "$pid" ] || kill -0 "$pid" 2> /dev/null || return 2
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# A visible window of the process other than the ones given (the newest when there are
# several); prints its id.
wait_for_other_window() {
  local pid=$1 found end=$((SECONDS + wait_limit))
  shift
  local known=()
  for window in "$@"; do known+=(-e "$window"); done
  while :; do
    found=$(xdotool search --all --onlyvisible --pid "$pid" --name . 2> /dev/null | grep -vxF "${known[@]}" -e '' \
      | tail -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2> /dev/null || return 2
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# The window's name (WM_NAME) matches the pattern: a title that follows the document's state.
window_name_matches() { [[ "$(xdotool getwindowname "$1" 2> /dev/null)" =~ $2 ]]; }
wait_for_window_name() { wait_until window_name_matches "$1" "$2"; }

window_visible() { xdotool search --onlyvisible --name '' 2> /dev/null | grep -qxF "$1"; }
# The window is no longer shown (closed or hidden).
window_hidden() { ! window_visible "$1"; }
wait_for_window_gone() { wait_until window_hidden "$1"; }

# The X server gives the keyboard to the window: asked again on each turn (without a window
# manager nobody else hands it on), until the server reports it there. Keys typed before that
# are lost on a busy machine. (`wait_until window_focused WINDOW` only watches, for a test of
# where the program itself puts the keyboard.)
window_focused() { [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ]; }
window_has_focus() {
  window_focused "$1" && return 0
  xdotool windowfocus "$1" 2> /dev/null || true
  return 1
}
wait_for_focus() { wait_until window_has_focus "$1"; }

# Presses the keys (xdotool key names) once the window holds the keyboard.
press_keys() {
  local window=$1
  shift
  wait_for_focus "$window" || return 1
  xdotool key --clearmodifiers "$@"
}

# Types the text once the window holds the keyboard.
type_text() {
  wait_for_focus "$1" || return 1
  xdotool type --delay 20 "$2"
}

# The file exists and is not empty.
wait_for_file() { wait_until test -s "$1"; }

# The process has ended, within the limit given in seconds or the usual one (a child of the
# shell: its status is left for `wait`).
process_ended() { ! kill -0 "$1" 2> /dev/null; }
wait_for_exit() { wait_limit=${2:-$wait_limit} wait_until process_ended "$1"; }
