#!/usr/bin/env bash
# Builds and runs the whole test suite, in three build trees:
#   1. release   the program and the benchmarks, built with optimisation (benchmarks are built
#                so they keep compiling; speed is measured apart, on a quiet machine),
#   2. sanitize  every test (unit, live and gui) under AddressSanitizer and
#                UndefinedBehaviorSanitizer, inside a virtual X display and a D-Bus session bus;
#                unit tests run in parallel, live and gui tests one at a time,
#   3. fuzz      every libFuzzer target (clang): all committed seeds, then a fixed time of fuzzing.
# A failing test stage does not hide the next ones: every stage runs, and the script ends with
# the list of failed stages and status 1. Each stage prints its start time and duration.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
cd "$ROOT"

failed=()
timings=()
stage_started=0
current_stage=""

begin_stage() {
  current_stage="$1"
  stage_started=$SECONDS
  echo "== $current_stage ($(date -u +%H:%M:%S))"
}

end_stage() {
  local seconds=$((SECONDS - stage_started))
  timings+=("$(printf '%-26s %4d s' "$current_stage" "$seconds")")
  echo "== $current_stage took ${seconds} s"
}

# Runs a test command; a failure is recorded and the script goes on.
run_tests() {
  if ! "$@"; then failed+=("$current_stage"); fi
}

begin_stage "setup"
bash scripts/setup.sh
end_stage

begin_stage "release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON >/dev/null
cmake --build build/release -j "$JOBS"
end_stage

# Line tables (-g1) are enough for the sanitizers' stack traces and keep compiling and linking
# much cheaper than full debug information.
begin_stage "sanitize build"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build build/asan -j "$JOBS"
end_stage

begin_stage "sanitize tests"
# Leaks inside third-party libraries (Qt, Mesa, fontconfig, GLib, D-Bus) are theirs; ours are not
# suppressed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tools/testing/lsan_suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_tests xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
  ctest --test-dir build/asan -j "$JOBS" --output-on-failure
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
end_stage

begin_stage "fuzz build"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$JOBS"
end_stage

begin_stage "fuzz runs"
run_tests ctest --test-dir build/fuzz -j "$JOBS" -L fuzz --output-on-failure
end_stage

echo "== stage times"
printf '   %s\n' "${timings[@]}"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "== FAILED: ${failed[*]}"
  exit 1
fi
echo "== all stages passed"
