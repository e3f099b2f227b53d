#!/usr/bin/env python3
"""Draws the interface's icon sprites into assets/sprites/ as 8-bit RGBA PNGs.

Each icon is a white disc (the image's colour tints it) carrying a dark picture, drawn from
distance functions and smoothed by 4 x 4 supersampling. Run from anywhere:
    python3 scripts/make_sprites.py
"""

import math
import pathlib
import struct
import zlib

SIZE = 128
SAMPLES = 4
WHITE = (1.0, 1.0, 1.0)
INK = (0.12, 0.14, 0.2)
SLASH = (0.86, 0.24, 0.2)


def rounded_box(px, py, cx, cy, hx, hy, r):
    qx = abs(px - cx) - hx + r
    qy = abs(py - cy) - hy + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arc(px, py, cx, cy, radius, facing, span, width):
    """Distance-like value of an arc stroke around (cx, cy) opening towards `facing` (+1 right, -1 left)."""
    dx, dy = (px - cx) * facing, py - cy
    if dx <= 0.0 or abs(math.atan2(dy, dx)) > span:
        return 1.0
    return abs(math.hypot(dx, dy) - radius) - width * 0.5


def phone(px, py):
    """Colour of the phone picture at (px, py), or None where it leaves the disc white."""
    body = rounded_box(px, py, 0.5, 0.5, 0.13, 0.23, 0.045)
    screen = rounded_box(px, py, 0.5, 0.47, 0.085, 0.15, 0.015)
    button = math.hypot(px - 0.5, py - 0.67) - 0.022
    if body <= 0.0 and (screen > 0.0 and button > 0.0):
        return INK
    return None


def waves(px, py):
    for radius in (0.25, 0.33):
        for facing in (1.0, -1.0):
            if arc(px, py, 0.5, 0.5, radius, facing, math.radians(28), 0.032) <= 0.0:
                return INK
    return None


def haptic_on(px, py):
    return phone(px, py) or waves(px, py)


def haptic_off(px, py):
    # The slash is drawn over the phone with a white rim, so it reads as crossing it out.
    d = segment(px, py, 0.27, 0.22, 0.73, 0.78)
    if d <= 0.03:
        return SLASH
    if d <= 0.055:
        return WHITE
    return phone(px, py)


def render(picture):
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = (x + (sx + 0.5) / SAMPLES) / SIZE
                    py = (y + (sy + 0.5) / SAMPLES) / SIZE
                    if math.hypot(px - 0.5, py - 0.5) > 0.5:
                        continue
                    colour = picture(px, py) or WHITE
                    r += colour[0]
                    g += colour[1]
                    b += colour[2]
                    a += 1.0
            if a > 0.0:
                row += bytes((round(255 * r / a), round(255 * g / a), round(255 * b / a),
                              round(255 * a / SAMPLES ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]) // 4, len(rows), 8, 6, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sprites"
    folder.mkdir(parents=True, exist_ok=True)
    for name, picture in (("haptic_on", haptic_on), ("haptic_off", haptic_off)):
        write_png(folder / (name + ".png"), render(picture))
        print(folder / (name + ".png"))


if __name__ == "__main__":
    main()
