#!/usr/bin/env bash
# Builds the program and opens its window (any arguments are passed on: an rtsp:// URL, a
# capture or a .kvsession file). Without a display it says so and runs the headless
# acceptance run into a fresh folder instead.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target korvane -j "$(nproc)"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/release/products/korvane/korvane "$@"
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): the window cannot open here, so this runs the acceptance run instead."
OUT="$(mktemp -d "${TMPDIR:-/tmp}/korvane-acceptance-XXXXXX")"
./build/release/products/korvane/korvane --acceptance-smoke --output-dir "$OUT"
ls -l "$OUT"
