#!/usr/bin/python3
"""A stand-in for ffmpeg that the live-wall benchmark puts first on PATH under the name "ffmpeg".

"ffmpeg -version" ends with status 0; any other run plays a live camera: it writes 640x360 RGB24
pictures to standard output at 10 per second on a fixed schedule (as "-r 10" makes FFmpeg do),
each one different from the last, until the reader goes away. The cameras' own decoding is not
what the benchmark measures, so the stand-in costs the machine as little as it can.
"""
import os
import sys
import time

PICTURE_BYTES = 640 * 360 * 3
INTERVAL = 0.1


def main():
    if "-version" in sys.argv[1:]:
        return 0
    pictures = [bytes([value]) * PICTURE_BYTES for value in (40, 80, 120, 160)]
    out = sys.stdout.buffer
    # Cameras are not in step with each other: each starts at its own point of the interval.
    start = time.monotonic() + (os.getpid() % 10) * INTERVAL / 10
    n = 0
    try:
        while True:
            delay = start + n * INTERVAL - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            out.write(pictures[n % len(pictures)])
            out.flush()
            n += 1
    except (BrokenPipeError, KeyboardInterrupt):
        return 0


if __name__ == "__main__":
    sys.exit(main())
