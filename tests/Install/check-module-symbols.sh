#!/usr/bin/env bash
# The web preview module takes a few symbols of ours from the program that loads it (the program
# exports only those, by name). Fails when the module wants one of ours that the program does not
# export, which would otherwise show only when a user first opens a preview.
#
#   check-module-symbols.sh <program> <module>
set -euo pipefail
program=$1
module=$2
command -v nm > /dev/null || { echo "needs nm"; exit 77; }
# Our classes' mangled names: a length, then IX or PL and a capital.
wanted=$(nm -D --undefined-only "$module" | awk '{print $NF}' | grep -E '^_Z.*[0-9](IX|PL)[A-Z]' | sort -u)
[ -n "$wanted" ] || { echo "FAIL: the module wants nothing of ours; the check looks at the wrong file" >&2; exit 1; }
given=$(nm -D --defined-only "$program" | awk '{print $NF}' | sort -u)
missing=$(comm -23 <(echo "$wanted") <(echo "$given"))
if [ -n "$missing" ]; then
  echo "FAIL: the module needs symbols the program does not export:" >&2
  echo "$missing" >&2
  exit 1
fi
echo "the program exports the $(echo "$wanted" | wc -l) symbols the module takes from it"
