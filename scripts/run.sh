#!/usr/bin/env bash
# Builds the program and runs its headless acceptance run into a fresh folder.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target korvane -j "$(nproc)"
OUT="$(mktemp -d "${TMPDIR:-/tmp}/korvane-acceptance-XXXXXX")"
./build/release/products/korvane/korvane --acceptance-smoke --output-dir "$OUT"
ls -l "$OUT"
