#!/bin/bash
# Starts the window under Xvfb (Mesa) with a session bus, as the GUI tests run, and prints the
# start-up time to the first presented frame, the font atlas's size and the idle CPU.
# Usage: bench/ui_runner/run.sh BUILD_DIR [idle-seconds]   (a build configured with -DKORVANE_BENCH=ON)
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [idle-seconds]}
ninja -C "$build" bench_ui_runner >/dev/null
xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
  "$build/bench/ui_runner/bench_ui_runner" "${2:-10}" 2> >(grep -v -e 'fd limit' -e XDG_RUNTIME_DIR >&2)
