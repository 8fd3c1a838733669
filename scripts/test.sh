#!/usr/bin/env bash
# Builds and runs the whole test suite:
#   1. the release build with every test (live tests start real peers on 127.0.0.1),
#   2. the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. every fuzz target for a bounded number of runs over its seed corpus (clang, libFuzzer).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
cd "$ROOT"

bash scripts/setup.sh

echo "== release build and tests ($(date -u +%H:%M:%S))"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BENCH=ON >/dev/null
cmake --build build/release -j "$JOBS"
ctest --test-dir build/release -j "$JOBS" --output-on-failure

echo "== sanitizer build and unit tests ($(date -u +%H:%M:%S))"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build/asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$JOBS" -LE live --output-on-failure

echo "== fuzz targets ($(date -u +%H:%M:%S))"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$JOBS"
ctest --test-dir build/fuzz -j "$JOBS" -L fuzz --output-on-failure
