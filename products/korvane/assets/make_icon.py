#!/usr/bin/env python3
"""Draws the window icon (korvane-icon.png, 256 x 256 RGBA): a dark rounded tile with a sky-blue
lens ring, a bright pupil and a red record dot. Pure Python (zlib only), 4 x 4 supersampling."""
import math
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4


def rounded_square(x, y, inset, radius):
    # Signed distance to a rounded square inset from the image edge.
    half = SIZE / 2 - inset
    qx = abs(x - SIZE / 2) - (half - radius)
    qy = abs(y - SIZE / 2) - (half - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(x, y):
    """Straight RGBA (floats 0..1) of one sample point."""
    if rounded_square(x, y, 8, 56) > 0:
        return (0.0, 0.0, 0.0, 0.0)
    top, bottom = (0x1A / 255, 0x2A / 255, 0x3A / 255), (0x0D / 255, 0x10 / 255, 0x15 / 255)
    colour = mix(top, bottom, y / SIZE)
    centre_x, centre_y = 124.0, 132.0
    distance = math.hypot(x - centre_x, y - centre_y)
    if abs(distance - 66) <= 13:
        colour = (0x0E / 255, 0xA5 / 255, 0xE9 / 255)
    elif distance <= 30:
        colour = (0x38 / 255, 0xBD / 255, 0xF8 / 255)
    elif distance <= 40:
        colour = (0xEE / 255, 0xF2 / 255, 0xF8 / 255)
    if math.hypot(x - 196, y - 60) <= 18:
        colour = (0xF8 / 255, 0x71 / 255, 0x71 / 255)
    return (*colour, 1.0)


def render():
    rows = bytearray()
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        rows.append(0)  # filter: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [acc[i] / acc[3] for i in range(3)]
            else:
                rgb = [0.0, 0.0, 0.0]
            rows.extend(int(round(c * 255)) for c in rgb)
            rows.append(int(round(alpha * 255)))
    return bytes(rows)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "korvane-icon.png"
    with open(out, "wb") as f:
        f.write(png(render()))
