#!/usr/bin/env bash
# A user chooses the HTML type in the export sheet (Ctrl+E, Alt+H) of a map last exported
# with the "Harbor" template, so the pane opens on its preview, as root (as scripts/run.sh ran
# it under sudo): the web engine's sandbox refuses root and used to end the whole program. The
# program is started as a user starts it, without the variables the other tests give the
# engine; where this runs as another user, a user namespace makes it root. The program stays
# alive and the preview shows the page (the template's sea-blue bar), not a message.
#
#   html-preview.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"
source "$(dirname "$0")/preview-page.sh"
command -v xwd > /dev/null || { echo "needs xwd"; exit 77; }
command -v zip > /dev/null || { echo "needs zip"; exit 77; }
[ -f "$build/src/ideaflux-webpreview.so" ] || { echo "built without the web preview"; exit 77; }
unset QTWEBENGINE_DISABLE_SANDBOX QTWEBENGINE_CHROMIUM_FLAGS

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  unshare --map-root-user true 2> /dev/null || fail "cannot become root here, not even in a user namespace"
  as_root=(unshare --map-root-user)
fi

map=$(copy_map_for_preview harbor.ixd)

"${as_root[@]}" "$build/src/ideaflux" "$map" > "$work/app.out" 2> "$work/app.err" &
app=$!
window=$(window_named '^harbor')
press_in "$window" ctrl+e
sheet=$(other_window "$window") || fail "Ctrl+E showed no export sheet"
press_in "$sheet" alt+h

if ! wait_until page_shown; then
  running || fail "the program ended after the HTML type was chosen"
  fail "the preview does not show the page ($shown pixels of its bar)"
fi
if [ -n "${IX_SAVE_RENDERS:-}" ]; then
  mkdir -p "$IX_SAVE_RENDERS"
  cp "$work/sheet.xwd" "$IX_SAVE_RENDERS/html-preview-as-root.xwd"
fi
grep -q "without --no-sandbox" "$work/app.err" && fail "the engine refused to run as root"

# The program still answers with the preview up: the sheet closes, and Ctrl+Q ends it cleanly.
press_in "$sheet" Escape
wait_until window_gone "$sheet" || fail "Escape left the export sheet open (or the program ended with the preview up)"
press_in "$window" ctrl+q
expect_clean_exit "after the preview"
echo "as root the HTML type shows its preview ($shown pixels of the page's bar) and the program lives"
