#!/usr/bin/env bash
# Times the editor's start: from launch to the splash painted, and from launch with a generated
# map of N branches on the command line to the map's first painted frame, with the phases in
# between (the program's IX_STARTUP_TRACE milestones) and the process's peak memory (GNU time's
# maximum resident size, the process quitting after that frame) and CPU time (user and system, all
# threads: on a loaded machine the figure that holds). The map is read on a worker from
# "read-ahead-start" on while the main thread starts; "opening" waits for what is left of it.
#   bash bench/startup.sh [build-dir] [runs] [branches] [panels] [kind]
# branches defaults to 100000; panels "open" starts as a user who left the floating inspectors and
# note editor open at the last quit; kind "ixp" opens a generated Windows project file instead of a
# map (WindowsImportBench's, imported as an untitled map). Offscreen unless QT_QPA_PLATFORM is set.
# "open" is mostly the wait for the rest of the read: the read less the start-up it overlaps, a
# constant, so it grows faster than the map; the read from its start to the document adopted is
# the figure that scales with the map.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-1}"
branches="${3:-100000}"
panels="${4:-closed}"
kind="${5:-ixd}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
if [[ "$kind" == ixp ]]; then
  "$build/bench/WindowsImportBench" --write-ixp "$work/large.ixp" "$branches" >/dev/null
else
  python3 "$root/bench/make_large_map.py" "$work/large.ixd" "$branches" >/dev/null
fi
timer=()
[[ -x /usr/bin/time ]] && timer=(/usr/bin/time -f 'peak-kb %M cpu %U %S' -o "$work/time.txt")

# Prints each milestone as ms since launch with the heap and resident size there, then the
# phases between milestones and the peak.
run() {
  local start
  rm -f "$work/time.txt"
  start=$(date +%s%3N)
  IX_STARTUP_TRACE=1 timeout 300 "${timer[@]}" "$build/src/ideaflux" "$@" 2>/dev/null | awk -v start="$start" '
    {
      at[$1] = $2 - start; order[++n] = $1
      printf "  %-16s %6d ms  heap %5d MB  resident %5d MB\n", $1, $2 - start, $3 / 1024, $4 / 1024
    }
    function phase(label, from, to) {
      if ((from in at) && (to in at)) printf "  %-38s %6d ms\n", label, at[to] - at[from]
    }
    END {
      if (!("map-painted" in at)) exit
      print "  phases:"
      printf "  %-38s %6d ms\n", "launch to main", at["main"]
      phase("start-up before opening", "main", "opening")
      phase("package read ahead on a worker", "read-ahead-start", "read-ahead-done")
      phase("open (the rest of the read, adopted)", "opening", "document-read")
      phase("  of it adopting the finished read", "read-ahead-done", "document-read")
      phase("read and open, from the read starting", "read-ahead-start", "document-read")
      phase("window and view set-up", "document-read", "view-attaching")
      phase("first layout", "view-attaching", "view-laid-out")
      phase("canvas and scale to fit", "view-laid-out", "view-attached")
      phase("until the first paint starts", "view-attached", "map-paint-start")
      phase("first paint", "map-paint-start", "map-painted")
      printf "  %-38s %6d ms\n", "launch to first frame", at["map-painted"]
    }'
  if [[ -s "$work/time.txt" ]]; then
    awk '/^peak-kb/ {
      printf "  %-38s %6.0f MB\n", "peak memory (maximum resident)", $2 / 1024
      printf "  %-38s %6.0f ms (user %.0f, system %.0f)\n", "CPU time, launch to quit", ($4 + $5) * 1000, $4 * 1000, $5 * 1000
    }' "$work/time.txt"
  fi
}
echo "-- empty start (launch to splash; the first document follows the splash's own timing)"
run | grep splash || true
if [[ "$panels" == open ]]; then
    # What a quit leaves behind with the panels shown: floating inspector panels (shown with a
    # window by default) and the floating note editor. The side pane of the all-in-one layout
    # is shown in every other run. Written into the settings of the empty start above, which
    # hold this build's number: settings of another build would be reset at launch.
    settings="$XDG_CONFIG_HOME/Ideaflux/Ideaflux.ini"
    sed -i -e 's/^IXApplicationLayoutMode=.*/IXApplicationLayoutMode=1/' \
        -e 's/^IXTextNoteEditorVisible=.*/IXTextNoteEditorVisible=true/' "$settings"
    grep -q '^IXApplicationLayoutMode=1$' "$settings" && grep -q '^IXTextNoteEditorVisible=true$' "$settings" || {
        echo "startup.sh: the settings of the empty start do not name the panels" >&2
        exit 1
    }
fi
# Each run starts from these settings, not from what the run before left at its quit.
cp "$XDG_CONFIG_HOME/Ideaflux/Ideaflux.ini" "$work/settings.ini"
for ((i = 1; i <= runs; i++)); do
  cp "$work/settings.ini" "$XDG_CONFIG_HOME/Ideaflux/Ideaflux.ini"
  echo "-- $branches branches from the command line (.$kind, panels $panels)"
  run "$work/large.$kind"
done
