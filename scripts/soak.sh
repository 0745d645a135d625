#!/usr/bin/env bash
# Long mixed editing sessions against the editor on a virtual X display, played at random from a
# seed it prints (tools/soak/soak.py): opening maps and documents, exports and their cancels,
# Pack and Go, edits and undo, layouts, the media browser and the note editor, windows closed,
# reverted and quit in every order, also while an export's panels and questions are open. Stops
# at a crash (with the stacks read from its core file), a sanitizer's report or a hang with the
# seed, the step, the log and the session's step log, which --replay plays again.
#
#   bash scripts/soak.sh [--build FOLDER] [--display N] [soak.py options]
#     --build    the build folder (default: build, the GCC build with the web preview that
#                scripts/run.sh starts; build-sanitize for the sanitizers' build)
#     --display  the X server's number (default: a free one); the display in $DISPLAY is
#                used when set and no number is given
#     --seed N --sessions N --minutes M --steps N --out FOLDER --replay STEPS.jsonl
#                (see tools/soak/soak.py -h)
#   e.g. bash scripts/soak.sh --minutes 60 --out /tmp/soak1
#        bash scripts/soak.sh --build build-sanitize --minutes 60 --out /tmp/soak2
#        bash scripts/soak.sh --replay /tmp/soak1/steps-1234.jsonl   (plays a failed session again)
# Exits 77 (skipped) without xvfb-run, xdotool or the X library for Python.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$root/build
server=
arguments=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --display) server=$2; shift 2 ;;
    *) arguments+=("$1"); shift ;;
  esac
done
[ -x "$build/src/ideaflux" ] || { echo "soak.sh: no program at $build/src/ideaflux (build the ideaflux target)" >&2; exit 2; }
command -v xdotool > /dev/null || { echo "soak.sh: needs xdotool"; exit 77; }
# The X library is Debian's (python3-xlib): the system's interpreter has it.
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" > /dev/null && "$candidate" -c 'import Xlib' 2> /dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || { echo "soak.sh: needs the X library for Python (python3-xlib)"; exit 77; }

# As the sanitizer stage of scripts/test.sh runs the suite's tests that load the web engine (a
# session's HTML export shows its preview, whose libraries delete with another size than the
# block's); the GCC build reads none of them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:new_delete_type_mismatch=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-14/bin/llvm-symbolizer}"
# The sanitizer build's libraries stay mapped until its leak check (tests/KeepModulesMapped.c).
if [ -z "${LD_PRELOAD:-}" ] && [ -f "$build/lib/libIXKeepModulesMapped.so" ]; then
  export LD_PRELOAD="$build/lib/libIXKeepModulesMapped.so"
fi

driver=("$python" "$root/tools/soak/soak.py" --build "$build" --source "$root" "${arguments[@]}")
if [ -n "${DISPLAY:-}" ] && [ -z "$server" ]; then
  exec "${driver[@]}"
fi
command -v xvfb-run > /dev/null || { echo "soak.sh: needs xvfb-run"; exit 77; }
# No window manager: the program's own focus handling is what is played against. The server
# stays up between sessions (-noreset), as the next one starts at once.
numbering=(-a)
[ -n "$server" ] && numbering=(-n "$server")
exec xvfb-run "${numbering[@]}" -s "-screen 0 1600x1200x24 -noreset" "${driver[@]}"
