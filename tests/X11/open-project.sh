#!/usr/bin/env bash
# A Windows project file given on the command line opens as an untitled map on the X display,
# with its embedded document written beside it; the window's picture is kept in the build
# folder (Testing/open-project.png) for a look.
#
#   open-project.sh <build folder> <source folder>
set -euo pipefail
source "$(dirname "$0")/editor-session.sh" "$@"

cp "$source/tests/WindowsProject/data/fixture.ixp" "$work/fixture.ixp"
shot=$build/Testing/open-project.png
mkdir -p "$build/Testing"
rm -f "$shot"
IX_SCREENSHOT=$shot IX_SCREENSHOT_DELAY=1500 start_editor "$work/fixture.ixp"
expect_clean_exit "after showing the project"
[ -s "$shot" ] || fail "no picture of the window"
# An import is untitled: the program names no file for it.
[ "$(cat "$work/app.out")" = "" ] || fail "the window shows '$(cat "$work/app.out")', not an untitled map"
[ "$(cat "$work/report.txt" 2> /dev/null)" = "report" ] || fail "the embedded document was not written beside the project"
echo "the project opened as an untitled map"
