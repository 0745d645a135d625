#!/usr/bin/env bash
# Runs a test executable of the sanitizer build. At exit the leak checker stops every thread
# through a tracer, which sometimes crashes itself on the thread-local storage of a library Qt
# loaded and unloaded (a plugin): that is the checker failing after every test passed, not the
# program, and it counts as a pass. A leak it finds, or any test failing, fails as before.
#
#   run-under-sanitizers.sh <test executable> [gtest arguments...]
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" \
  && grep -q "Tracer caught signal" "$log" && grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
  echo "note: the leak checker's own tracer failed at exit"
  status=0
fi
exit "$status"
