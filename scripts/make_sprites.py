#!/usr/bin/env python3
"""Draws the interface's sprites into assets/sprites/ as 8-bit RGBA PNGs.

The icons are white discs (the image's colour tints them) carrying a dark picture; the button
plates carry their own colour, so an image tint over them (the pressed grey) darkens them without
changing their hue; the finger is the start screen's swipe hint. Everything is drawn from distance
functions and smoothed by supersampling. Run from anywhere:
    python3 scripts/make_sprites.py
"""

import math
import pathlib
import struct
import zlib

ICON_SIZE = 128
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


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(colour, factor):
    return tuple(min(1.0, c * factor) for c in colour)


# --- icons: a white disc with a dark picture ------------------------------------------------


def phone(px, py):
    body = rounded_box(px, py, 0.5, 0.5, 0.13, 0.23, 0.045)
    screen = rounded_box(px, py, 0.5, 0.47, 0.085, 0.15, 0.015)
    button = math.hypot(px - 0.5, py - 0.67) - 0.022
    if body <= 0.0 and (screen > 0.0 and button > 0.0):
        return INK
    return None


def waves(px, py, cx=0.5, facings=(1.0, -1.0), radii=(0.25, 0.33)):
    for radius in radii:
        for facing in facings:
            if arc(px, py, cx, 0.5, radius, facing, math.radians(28), 0.032) <= 0.0:
                return INK
    return None


def slashed(picture):
    # The slash is drawn over the picture with a white rim, so it reads as crossing it out.
    def crossed(px, py):
        d = segment(px, py, 0.27, 0.22, 0.73, 0.78)
        if d <= 0.03:
            return SLASH
        if d <= 0.055:
            return WHITE
        return picture(px, py)

    return crossed


def haptic_on(px, py):
    return phone(px, py) or waves(px, py)


def speaker(px, py):
    # A box and a cone opening to the right, left of the centre so the sound waves fit beside it.
    box = rounded_box(px, py, 0.29, 0.5, 0.05, 0.075, 0.015)
    t = (px - 0.32) / 0.16
    cone = 0.0 <= t <= 1.0 and abs(py - 0.5) <= 0.07 + 0.11 * t
    return INK if box <= 0.0 or cone else None


def sound_on(px, py):
    return speaker(px, py) or waves(px, py, cx=0.46, facings=(1.0,), radii=(0.13, 0.21))


def icon(picture):
    def draw(px, py):
        if math.hypot(px - 0.5, py - 0.5) > 0.5:
            return None
        return (picture(px, py) or WHITE) + (1.0,)

    return draw


# --- button plates: their own colour, a lighter face over a darker lip, a white rim -----------


def plate(colour, aspect):
    """A rounded plate filling a sprite `aspect` times as wide as high, in units of its height."""
    lip = shade(colour, 0.72)
    light = shade(colour, 1.16)
    radius = 0.32

    def draw(px, py):
        x = px * aspect
        outline = rounded_box(x, py, aspect / 2, 0.5, aspect / 2 - 0.01, 0.49, radius)
        if outline > 0.0:
            return None
        if outline > -0.045:
            return WHITE + (1.0,)
        face = rounded_box(x, py, aspect / 2, 0.45, aspect / 2 - 0.055, 0.39, radius - 0.05)
        if face > 0.0:
            return lip + (1.0,)
        body = mix(light, colour, max(0.0, min(1.0, (py - 0.1) / 0.7)))
        # A soft gloss along the top of the face.
        gloss = rounded_box(x, py, aspect / 2, 0.2, aspect / 2 - 0.16, 0.06, 0.06)
        if gloss <= 0.0:
            body = mix(body, WHITE, 0.28)
        return body + (1.0,)

    return draw


# --- the finger hint: a white pointing hand with a dark outline -------------------------------


def hand_distance(px, py):
    # Index finger up, the other fingers curled into the palm, the thumb along its side.
    index = segment(px, py, 0.46, 0.13, 0.46, 0.55) - 0.09
    palm = rounded_box(px, py, 0.55, 0.68, 0.2, 0.17, 0.1)
    curled = min(math.hypot(px - x, py - 0.5) - 0.075 for x in (0.6, 0.72))
    thumb = segment(px, py, 0.3, 0.58, 0.38, 0.72) - 0.07
    wrist = rounded_box(px, py, 0.57, 0.9, 0.14, 0.08, 0.03)
    return min(index, palm, curled, thumb, wrist)


def finger(px, py):
    d = hand_distance(px, py)
    if d > 0.0:
        return None
    if d > -0.035:
        return INK + (1.0,)
    # The lines between the curled fingers.
    for x in (0.66,):
        if abs(px - x) < 0.014 and 0.44 < py < 0.58:
            return INK + (1.0,)
    return WHITE + (1.0,)


# --- writing -----------------------------------------------------------------------------------


def render(picture, width, height):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = (x + (sx + 0.5) / SAMPLES) / width
                    py = (y + (sy + 0.5) / SAMPLES) / height
                    colour = picture(px, py)
                    if colour is None:
                        continue
                    r += colour[0]
                    g += colour[1]
                    b += colour[2]
                    a += colour[3]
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


# The plates' colours; the button images are white, so these are the colours seen.
GO = (0.13, 0.62, 0.33)
RETRY = (0.9, 0.42, 0.08)
PLATE_ASPECT = 480 / 170

SPRITES = (
    ("haptic_on", icon(haptic_on), ICON_SIZE, ICON_SIZE),
    ("haptic_off", icon(slashed(phone)), ICON_SIZE, ICON_SIZE),
    ("sound_on", icon(sound_on), ICON_SIZE, ICON_SIZE),
    ("sound_off", icon(slashed(speaker)), ICON_SIZE, ICON_SIZE),
    ("button_go", plate(GO, PLATE_ASPECT), 480, 170),
    ("button_retry", plate(RETRY, PLATE_ASPECT), 480, 170),
    ("finger", finger, 160, 160),
)


def main():
    folder = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sprites"
    folder.mkdir(parents=True, exist_ok=True)
    for name, picture, width, height in SPRITES:
        path = folder / (name + ".png")
        write_png(path, render(picture, width, height))
        print(path)


if __name__ == "__main__":
    main()
