#!/bin/bash
# Probes a 1080p H.264 camera (GStreamer on 127.0.0.1, noise encoded at 4 Mbit/s) for 10 s over TCP and,
# in the same run, copies the same stream for 10 s with FFmpeg; prints both CPU times.
# Usage: bench/probe_cpu/run.sh BUILD_DIR   (a build configured with -DKORVANE_BENCH=ON)
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
ninja -C "$build" bench_probe_cpu >/dev/null
work=$(mktemp -d)
trap 'kill "$camera" 2>/dev/null || true; cat "$work/camera.err" >&2; rm -rf "$work"' EXIT

/usr/bin/python3 "$root/tools/testing/gst_rtsp_server.py" \
  --size 1920x1080 --fps 25 --bitrate 4000 --gop 50 --pattern snow --shared --lifetime 90 \
  < /dev/null > "$work/camera.out" 2> "$work/camera.err" &
camera=$!
for _ in $(seq 100); do grep -q '^PORT ' "$work/camera.out" && break; sleep 0.1; done
port=$(sed -n 's/^PORT //p' "$work/camera.out")
url="rtsp://127.0.0.1:$port/h264"

/usr/bin/time -f "%U %S" -o "$work/probe.time" "$build/bench/probe_cpu/bench_probe_cpu" "$url" 10 \
  > "$work/probe.out" &
probe=$!
# The shared media is prepared for the first client; the second joins it.
sleep 0.5
/usr/bin/time -f "%U %S" -o "$work/ffmpeg.time" \
  ffmpeg -nostdin -loglevel error -rtsp_transport tcp -i "$url" -t 10 -c copy -f null - &
ffmpeg=$!
wait "$probe" "$ffmpeg"

cat "$work/probe.out"
read -r pu ps < "$work/probe.time"
read -r fu fs < "$work/ffmpeg.time"
echo "probe  CPU: $(echo "$pu + $ps" | bc) s (user $pu, system $ps)"
echo "ffmpeg CPU: $(echo "$fu + $fs" | bc) s (user $fu, system $fs)"
