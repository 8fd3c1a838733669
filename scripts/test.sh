#!/usr/bin/env bash
# Builds and runs the whole test suite, in two build trees:
#   1. release   the program and the benchmarks, optimised as the program ships (benchmarks are
#                built so they keep compiling; speed is measured apart, on a quiet machine),
#   2. sanitize  clang with AddressSanitizer and UndefinedBehaviorSanitizer: every test (unit,
#                live and gui), run inside a virtual X display and a D-Bus session bus (unit tests
#                in parallel, each executable in as many processes as there are jobs; window
#                tests each in a display and a session bus of its own; window and live tests one
#                at a time, alone, each in its own process), and every libFuzzer
#                target, which links the same instrumented libraries: all committed seeds, then a
#                fixed time of fuzzing.
# A failing test stage does not hide the next ones: every stage runs, and the script ends with
# the list of failed stages and status 1. Each stage prints its start time and duration.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
# One compile more than there are cores keeps them busy while another compile waits on the disk.
BUILD_JOBS=$((JOBS + 1))
cd "$ROOT"

failed=()
timings=()
stage_started=0
stage_cpu_started=0
current_stage=""
times_file="$(mktemp)"
trap 'rm -f "$times_file"' EXIT

# Sets cpu_so_far to the CPU seconds used by every finished child of this script. `times` has to
# run in this shell itself (in a subshell it would count only the subshell's children).
cpu_so_far=0
note_cpu_so_far() {
  times >"$times_file"
  cpu_so_far=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' \
    "$times_file")
}

begin_stage() {
  current_stage="$1"
  stage_started=$SECONDS
  note_cpu_so_far
  stage_cpu_started=$cpu_so_far
  echo "== $current_stage ($(date -u +%H:%M:%S))"
}

# Wall time, and CPU time, which does not depend on what else loads the machine.
end_stage() {
  local seconds=$((SECONDS - stage_started))
  note_cpu_so_far
  local cpu=$((cpu_so_far - stage_cpu_started))
  timings+=("$(printf '%-16s %5d s wall %6d s CPU' "$current_stage" "$seconds" "$cpu")")
  echo "== $current_stage took ${seconds} s (${cpu} s CPU)"
}

# Runs a test command; a failure is recorded and the script goes on.
run_tests() {
  if ! "$@"; then failed+=("$current_stage"); fi
}

begin_stage "setup"
bash scripts/setup.sh
end_stage

# lld links in about half the CPU time of the default linker; libraries compiled in batches
# of sources cost a fraction of the CPU time of one compile per source.
BUILD_OPTIONS=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DKORVANE_UNITY_BUILD=ON)

begin_stage "release build"
cmake -S . -B build/release "${BUILD_OPTIONS[@]}" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON >/dev/null
cmake --build build/release -j "$BUILD_JOBS"
end_stage

# Line tables are enough for the sanitizers' stack traces and keep compiling and linking much
# cheaper than full debug information.
begin_stage "sanitize build"
# A sanitizer process costs a good part of a second before its first test: unit tests run in
# shards of their executable rather than one process per test.
CC=clang CXX=clang++ cmake -S . -B build/sanitize "${BUILD_OPTIONS[@]}" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_FUZZ=ON -DKORVANE_TEST_PCH=ON \
  -DKORVANE_UNIT_TEST_SHARDS="$JOBS" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" >/dev/null
cmake --build build/sanitize -j "$BUILD_JOBS"
end_stage

begin_stage "sanitize tests"
# Leaks inside third-party libraries (Qt, Mesa, fontconfig, GLib, D-Bus) are theirs; ours are not
# suppressed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tools/testing/lsan_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Two tests per core run at once, the longest first (a unit test shard, which keeps its core busy,
# counts as two); window and live tests run alone.
run_tests xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
  ctest --test-dir build/sanitize -j "$((2 * JOBS))" -LE fuzz --output-on-failure
end_stage

begin_stage "fuzz runs"
run_tests ctest --test-dir build/sanitize -j "$JOBS" -L fuzz --output-on-failure
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
end_stage

echo "== stage times (total $SECONDS s)"
printf '   %s\n' "${timings[@]}"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
echo "== all stages passed"
