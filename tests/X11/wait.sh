# Sourced by the scripts that drive the program on an X display: each step waits for the state
# it needs (a window, its name, the keyboard on it, a file, the program's end), never for a
# time. A wait polls until its state holds and gives up after wait_seconds: five minutes, the
# C++ tests' patience (tests/TestSupport/TestPatience.h), as the sanitizer build on a busy
# machine needs minutes where a quiet one needs a moment; it costs nothing when things go well.
#
#   source wait.sh
#   wait_until file_holds "$map" "<title>Typed</title>" || fail "the map was not saved"
wait_seconds=300

# Runs the command until it succeeds, a few times a second; status 1 once the limit has passed,
# or at once when the program the script watches (its process id in app) has ended: nothing
# changes after that.
wait_until() {
  local end=$((SECONDS + wait_seconds))
  until "$@"; do
    if [ -n "${app:-}" ] && ! kill -0 "$app" 2> /dev/null; then
      "$@"
      return
    fi
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# The window is shown (mapped), or no longer shown. Asked of the window itself: a search of
# the whole tree fails now and then while other windows come and go (a question opening), and
# would call a shown window gone.
window_shown() { xwininfo -id "$1" 2> /dev/null | grep -q 'Map State: IsViewable'; }
window_gone() { ! window_shown "$1"; }

# The window's name (WM_NAME) matches the pattern: the map's name is "trip*" while it has
# unsaved changes and "trip" once they are saved.
window_name_matches() { [[ "$(xdotool getwindowname "$1" 2> /dev/null)" =~ $2 ]]; }

# The X server gives the keyboard to the window. Only watches: for where the program itself
# puts the keyboard.
has_keyboard() { [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ]; }
# Asks the server to give the window the keyboard, again on each turn until it is there: with
# no window manager nobody else hands it on, and keys pressed before it is there are lost.
given_keyboard() {
  has_keyboard "$1" && return 0
  xdotool windowfocus "$1" 2> /dev/null || true
  return 1
}

# The zip archive's member holds the text (a saved map's contents.xml by default).
file_holds() { [[ "$(unzip -p "$1" "${3:-contents.xml}" 2> /dev/null)" == *"$2"* ]]; }
