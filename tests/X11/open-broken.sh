#!/usr/bin/env bash
# A presentation cut short, given on the command line as a user would: the alert names the file
# and says why it did not open (copied with Ctrl+C), the splash is gone by the time it shows,
# and after OK the start goes on with a map from the default template and the welcome panel.
#
#   open-broken.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"
command -v xclip > /dev/null || { echo "needs xclip"; exit 77; }

"$build/bin/MapConvert" "$(copy_map tree.ixd)" "$work/tree.pptx" 2> "$work/convert.err" \
  || fail "MapConvert could not write the presentation: $(cat "$work/convert.err")"
# Cut inside the second slide's entry: the archive still reads, that slide is not in it.
at=$(grep -obUaF 'ppt/slides/slide2.xml' "$work/tree.pptx" | head -n 1 | cut -d: -f1)
[ -n "$at" ] || fail "the presentation has no second slide"
head -c "$((at + 40))" "$work/tree.pptx" > "$work/cut.pptx"

start_editor "$work/cut.pptx"
alert=$(window_named 'could not be opened')
# By class: the splash has no name of its own (WM_NAME) to be found by.
shown=$(xdotool search --all --onlyvisible --pid "$app" --class . 2> /dev/null || true)
[ "$shown" = "$alert" ] || fail "besides the alert the program shows: $(for w in $shown; do
  [ "$w" = "$alert" ] || printf "'%s' " "$(xdotool getwindowname "$w")"; done)"

press_in "$alert" ctrl+c
text=
copied() {
  text=$(xclip -o -selection clipboard 2> /dev/null || true)
  [ -n "$text" ]
}
wait_until copied || fail "Ctrl+C copied nothing from the alert"
expected_title='The document “cut.pptx” could not be opened.'
[ "$(head -n 1 <<< "$text")" = "$expected_title" ] || fail "the alert says '$text'"
reason=$(grep -F 'The file is damaged or incomplete' <<< "$text" || true)
[ -n "$reason" ] || fail "the alert gives no reader's reason: '$text'"
[ -n "$(tr -d ' ' <<< "${reason#*cannot be read:}")" ] || fail "the reason stops at its colon: '$reason'"

press_in "$alert" Return
wait_until window_gone "$alert" || fail "OK left the alert open"
welcome=$(window_named '^Welcome to ')
map=$(other_window "$welcome") || fail "no map window after the alert"
press_in "$welcome" Escape
wait_until window_gone "$welcome" || fail "Escape left the welcome panel open"
press_in "$map" ctrl+q
expect_clean_exit "after the map that followed the alert"
echo "the alert gave the reason, and the start went on with a map"
