#!/usr/bin/env bash
# A Word document given on the command line opens as an untitled map on the X display (the
# map's own export, made with MapConvert); the window's picture is kept in the build folder
# (Testing/open-word.png) for a look.
#
#   open-word.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

"$build/bin/MapConvert" "$(copy_map tree.ixd)" "$work/tree.docx" 2> "$work/convert.err" \
  || fail "MapConvert could not write the Word document: $(cat "$work/convert.err")"
shot=$build/Testing/open-word.png
mkdir -p "$build/Testing"
rm -f "$shot"
IX_SCREENSHOT=$shot IX_SCREENSHOT_DELAY=1500 start_editor "$work/tree.docx"
expect_clean_exit "after showing the Word document"
[ -s "$shot" ] || fail "no picture of the window"
# An import is untitled: the program names no file for it.
[ "$(cat "$work/app.out")" = "" ] || fail "the window shows '$(cat "$work/app.out")', not an untitled map"
echo "the Word document opened as an untitled map"
