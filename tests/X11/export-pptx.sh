#!/usr/bin/env bash
# A user exports a map to PowerPoint through the X server: Ctrl+E opens the export sheet,
# Alt+P chooses PowerPoint, Return goes on to the save panel, a typed path and Return save,
# and Return answers Yes to the open question. A stand-in xdg-open, first on PATH, records
# what the desktop was asked to open: the .pptx just written.
#
#   export-pptx.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"
command -v unzip > /dev/null || { echo "needs unzip"; exit 77; }

mkdir -p "$work/bin"
opened=$work/opened.txt
cat > "$work/bin/xdg-open" << STANDIN
#!/bin/sh
printf '%s\n' "\$@" >> "$opened"
STANDIN
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

start_editor "$(copy_map tree.ixd)"
map=$(window_named '^tree')

press_in "$map" ctrl+e
sheet=$(other_window "$map") || fail "Ctrl+E showed no export sheet"
press_in "$sheet" alt+p
press_in "$sheet" Return
panel=$(other_window "$map" "$sheet") || fail "Next showed no save panel"
deck=$work/deck.pptx
save_in_panel "$panel" "$deck"

# The export runs, then asks whether to open the result: Yes is the default answer.
wait_until test -s "$deck" || fail "no PowerPoint file was written at $deck"
question=$(window_named 'completed successfully')
press_in "$question" Return
wait_until test -s "$opened" || fail "Yes opened nothing"
unzip -tq "$deck" > /dev/null || fail "$deck is not a sound package"
# Qt hands xdg-open the file's URL.
asked=$(cat "$opened" 2> /dev/null || true)
[ "$asked" = "file://$deck" ] || [ "$asked" = "$deck" ] \
  || fail "the desktop was asked to open '$asked', not $deck"
echo "Ctrl+E, PowerPoint, save and Yes handed $deck to xdg-open"
