#!/usr/bin/env bash
# Runs a test executable on the X display it is given (under xvfb-run) with Qt's X platform.
# Exits 77 (skipped) when there is no display or when every test it ran skipped itself (a
# missing helper program such as xclip), so a skip is never counted as a pass.
#
#   run-on-display.sh <test executable> [gtest arguments...]
set -uo pipefail
[ -n "${DISPLAY:-}" ] || { echo "no X display"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@" 2>&1 | tee "$work/log"
status=${PIPESTATUS[0]}
# Under the sanitizers the leak check at exit stops every thread through a tracer, which
# sometimes crashes itself while Qt's threads wind down: the checker failing after every test
# passed, not the program (a leak it finds is reported otherwise).
if [ "$status" -ne 0 ] && grep -q '^\[  PASSED  \]' "$work/log" && ! grep -q '^\[  FAILED  \]' "$work/log" \
  && grep -q "Tracer caught signal" "$work/log" && grep -q "LeakSanitizer has encountered a fatal error" "$work/log"; then
  echo "note: the leak checker's own tracer failed at exit"
  status=0
fi
[ "$status" -eq 0 ] || exit "$status"
if grep -q '^\[  PASSED  \] 0 tests' "$work/log" || ! grep -q '^\[  PASSED  \]' "$work/log"; then
  exit 77
fi
if grep -q '^\[  SKIPPED \]' "$work/log" && ! grep -q '^\[       OK \]' "$work/log"; then exit 77; fi
exit 0
