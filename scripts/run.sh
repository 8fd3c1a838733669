#!/usr/bin/env bash
# Builds the program and runs its headless acceptance run into a fresh folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/setup.sh
# The same optimisation as the release tree of scripts/test.sh, so either script reuses the other's build.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build/release --target korvane -j "$(nproc)"
OUT="$(mktemp -d "${TMPDIR:-/tmp}/korvane-acceptance-XXXXXX")"
./build/release/products/korvane/korvane --acceptance-smoke --output-dir "$OUT"
ls -l "$OUT"
