#!/usr/bin/env bash
# Installs the dependencies, builds and runs all tests as CI does:
#   gcc       the GCC build (build/), warnings as errors, and the whole test suite;
#   sanitize  the clang build (build-sanitize/) with AddressSanitizer and
#             UndefinedBehaviorSanitizer, warnings as errors, and the whole test suite under
#             them (any report fails its test);
#   fuzz      every fuzzer of the clang build for $IX_FUZZ_SECONDS (30) seconds on its seeds.
#   bash scripts/test.sh [gcc] [sanitize] [fuzz]     (no stage named: all three)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stages=("$@")
[ "${#stages[@]}" -gt 0 ] || stages=(gcc sanitize fuzz)
for stage in "${stages[@]}"; do
  case "$stage" in gcc | sanitize | fuzz) ;; *) echo "test.sh: unknown stage '$stage'" >&2; exit 2 ;; esac
done
wants() { [[ " ${stages[*]} " == *" $1 "* ]]; }

bash "$root/scripts/install-deps.sh"
jobs="$(nproc)"
# Many tests spend their time waiting (a converter's start, a virtual X display, an event
# loop's timer), so the suite runs more tests than there are cores.
test_jobs="${IX_TEST_JOBS:-$((jobs * 2))}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# What makes both builds quick on a small machine: sources compiled in batches (unity build),
# line tables only as debug information (enough for the sanitizers' stacks and a debugger's
# backtrace), the test programs' own sources at -O1 (the libraries they test stay at -O2), and
# lld as the linker when installed. The warnings are those of every build.
fast=(-DIX_UNITY_BUILD=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  -DIX_TEST_COMPILE_OPTIONS=-O1)
if command -v ld.lld >/dev/null 2>&1; then
  fast+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
fi
times=()
results=()
started=$SECONDS

stage_time() { times+=("$1 took $((SECONDS - $2)) s"); }
report() {
  echo "== times (all stages: $((SECONDS - started)) s)"
  printf '%s\n' "${times[@]}"
  echo "== results"
  printf '%s\n' "${results[@]}"
}

# Runs the suite of a build folder; its closing line is kept for the summary.
run_suite() {
  local name="$1" build="$2" log
  log="$build/ctest.log"
  local status=0
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$test_jobs") 2>&1 | tee "$log" || status=$?
  results+=("-- $name" "$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)")
  [ "$status" -eq 0 ] || { report; exit "$status"; }
}

if wants gcc; then
  t=$SECONDS
  build="${IX_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${fast[@]}" \
    -DIX_WARNINGS_AS_ERRORS=ON
  cmake --build "$build" --parallel "$jobs"
  stage_time "gcc build" "$t"
  t=$SECONDS
  run_suite "gcc" "$build"
  stage_time "gcc tests" "$t"
  # On a CI machine the disk is shared and small: the objects of a passed stage go before the
  # sanitizer tree is built (the log and the programs stay).
  if [ -n "${IX_CI:-}" ]; then find "$build" -name '*.o' -delete; fi
fi

sanitize_build="${IX_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
if wants sanitize || wants fuzz; then
  t=$SECONDS
  # The fuzzers are built in the same tree: their instrumentation is in every library anyway.
  cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${fast[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DIX_WARNINGS_AS_ERRORS=ON -DIX_BUILD_FUZZERS=ON
  cmake --build "$sanitize_build" --parallel "$jobs"
  stage_time "clang sanitizer build" "$t"
fi
# The sanitizers' options (leak suppressions, any report fatal, readable stacks) come from the
# build itself: CTest gives them to every test of build-sanitize/, and fuzz.sh reads them from it.
if wants fuzz; then
  t=$SECONDS
  status=0
  bash "$root/scripts/fuzz.sh" "$sanitize_build" "${IX_FUZZ_SECONDS:-30}" | tee "$sanitize_build/fuzz.log" || status=$?
  results+=("-- fuzzers" "$(tail -n 1 "$sanitize_build/fuzz.log")")
  stage_time "fuzzing" "$t"
  [ "$status" -eq 0 ] || { report; exit "$status"; }
fi
if wants sanitize; then
  t=$SECONDS
  run_suite "sanitize" "$sanitize_build"
  stage_time "sanitizer tests" "$t"
fi

report
