#!/usr/bin/env bash
# Runs a command (a window test) in an X display and a D-Bus session bus of its own:
#   own_display.sh <command> [arguments...]
# Window tests started this way can run side by side: each has its own screen, pointer, keyboard
# focus, clipboard and session bus, and so its own accessibility bus, which the session bus
# starts on the first request.
#
# Xvfb picks a free display number itself and reports it once it accepts clients (-displayfd):
# tests that start at the same moment cannot race for one number, as with `xvfb-run -a`.
set -euo pipefail

server_log="$(mktemp)"
exec {reported}< <(exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1600x1000x24 2>"$server_log")
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$server_log"' EXIT
if ! read -r -u "$reported" display; then
  echo "own_display.sh: Xvfb did not start:" >&2
  cat "$server_log" >&2
  exit 1
fi
exec {reported}<&-

# An accessibility bus named in the environment would be one that other tests share.
unset AT_SPI_BUS_ADDRESS
status=0
DISPLAY=":$display" dbus-run-session -- "$@" || status=$?
exit "$status"
