#!/usr/bin/env bash
# The X display goes away under a running editor, as when a remote display drops or the display
# server stops, and Qt ends the program from inside its event loop. The program ends with a
# plain status, not a signal, leaves no core file and keeps the recovery copy of a map edited
# but not saved. Each run has an X server of its own, started here so that it can be ended:
# the editor idle on a map, after an edit whose recovery copy was written (autosave every
# minute, the shortest the preferences offer), and after the HTML pane's preview was shown.
#
#   display-lost.sh <build folder> <source folder>
set -euo pipefail
command -v Xvfb > /dev/null || { echo "needs Xvfb"; exit 77; }
# The session's helpers want a display named; each run below starts its own and names it.
export DISPLAY=${DISPLAY:-unset}
source "$(dirname "$0")/editor-session.sh" "$@"
source "$(dirname "$0")/preview-page.sh"
# Each run goes into a folder of its own.
build=$(realpath "$build")
source=$(realpath "$source")
xserver=
trap '[ -n "$app" ] && kill "$app" 2> /dev/null; [ -n "$xserver" ] && kill "$xserver" 2> /dev/null; rm -rf "$work"' EXIT
# A crash would leave its core file in the folder the program runs in.
ulimit -c unlimited 2> /dev/null || true
cores_here=false
[[ "$(cat /proc/sys/kernel/core_pattern)" == "|"* ]] || [ "$(ulimit -c)" = 0 ] || cores_here=true
build_number=$(sed -n 's/.*IX_BUNDLE_VERSION "\([0-9]*\)".*/\1/p' "$build/src/generated/IXBundleVersion.h")

display_named() {
  [ -s "$run/display" ] && return
  kill -0 "$xserver" 2> /dev/null || fail "Xvfb did not start: $(cat "$run/xvfb.log")"
  false
}

display_answers() {
  kill -0 "$xserver" 2> /dev/null || fail "Xvfb ended: $(cat "$run/xvfb.log")"
  xdotool getdisplaygeometry > /dev/null 2>&1
}

# A home, settings and an X server of the run's own; the program runs in the run's folder.
begin_run() {
  echo "$1"
  run=$work/run-$2
  mkdir -p "$run/home" "$run/runtime" "$run/config/Ideaflux"
  chmod 700 "$run/runtime"
  export HOME=$run/home XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_CACHE_HOME=$run/cache
  export XDG_RUNTIME_DIR=$run/runtime
  # The build number of this program, so that its first start keeps the setting.
  printf '[General]\nIXBuildNumber=%s\nIXDocumentAutosavingDelayMinutes=1\n' "$build_number" \
    > "$run/config/Ideaflux/Ideaflux.ini"
  app=
  # -noreset: without it the server resets when the client that asked whether it answers
  # leaves, and drops a program that connects in that moment ("could not connect to display").
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3> "$run/display" > "$run/xvfb.log" 2>&1 &
  xserver=$!
  wait_until display_named || fail "Xvfb named no display"
  export DISPLAY=:$(head -n 1 "$run/display")
  # The program starts once the server answers a client: on a busy machine a program started as
  # soon as the display was named once could not connect to it.
  wait_until display_answers || fail "Xvfb on $DISPLAY answered no client: $(cat "$run/xvfb.log")"
  cd "$run"
}

# Ends the X server under the program, which must then end by itself with a status of its own.
end_display_expect_plain_exit() {
  kill "$xserver"
  wait "$xserver" || true
  xserver=
  wait_until ended || fail "the program did not end when its display went ($1)"
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -lt 128 ] || fail "the program was ended by signal $((status - 128)) when its display went ($1)"
  [ "$status" -ne 0 ] || fail "the program ended with status 0 when its display went ($1)"
  if $cores_here && compgen -G "$run/core*" > /dev/null; then fail "the program left a core file ($1)"; fi
  if grep -E "^==[0-9]+==ERROR|runtime error:" "$work/app.err"; then fail "a sanitizer reported an error ($1)"; fi
  echo "ended with status $status"
}

begin_run "idle on a map" idle
start_editor "$(copy_map idle.ixd)"
window_named '^idle$' > /dev/null
end_display_expect_plain_exit "idle"

begin_run "after an edit whose recovery copy was written" edited
title="Unsaved $$"
start_editor "$(copy_map edited.ixd)"
window=$(window_named '^edited$')
press_in "$window" Return
wait_until window_name_matches "$window" '^edited\*$' || fail "Return added no branch"
type_in "$window" "$title"
press_in "$window" Return
copies=$XDG_DATA_HOME/Ideaflux/Ideaflux/Autosave
# The recovery copy of the map holds the typed title, and its description is there.
copy_holds_title() {
  local copy
  for copy in "$copies"/*.ixd; do
    file_holds "$copy" "<title>$title</title>" && [ -s "${copy%.ixd}.plist" ] && return 0
  done
  return 1
}
wait_until copy_holds_title || fail "no recovery copy holds the branch '$title'"
end_display_expect_plain_exit "after an edit"
copy_holds_title || fail "the recovery copy of the edit did not survive the display's end"

if [ -f "$build/src/ideaflux-webpreview.so" ] && command -v xwd > /dev/null && command -v zip > /dev/null; then
  begin_run "after the HTML preview was shown" preview
  # As users start it, without the variables other tests give the web engine.
  unset QTWEBENGINE_DISABLE_SANDBOX QTWEBENGINE_CHROMIUM_FLAGS
  map=$(copy_map_for_preview harbor.ixd)
  start_editor "$map"
  window=$(window_named '^harbor$')
  press_in "$window" ctrl+e
  sheet=$(other_window "$window") || fail "Ctrl+E showed no export sheet"
  press_in "$sheet" alt+h
  wait_until page_shown || fail "the preview did not show the page"
  end_display_expect_plain_exit "after the preview"
else
  echo "(no run with the HTML preview: built without it, or xwd or zip missing)"
fi
echo "the program ended plainly each time its display went"
