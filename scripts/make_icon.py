#!/usr/bin/env python3
"""Draws the game's application icon: a big wheel and a small one on a road under the sky.

Writes one 8-bit RGBA PNG per size, drawn like the sprites, into the folder given:
    python3 scripts/make_icon.py OUT_FOLDER 64 256     # OUT_FOLDER/64/velomire.png, ...
"""

import math
import pathlib
import sys

from make_sprites import mix, render, rounded_box, write_png

SKY_TOP = (0.36, 0.66, 0.95)
SKY_LOW = (0.82, 0.91, 0.98)
ROAD = (0.35, 0.55, 0.27)
ROAD_EDGE = (0.24, 0.40, 0.19)
TIRE = (0.13, 0.14, 0.18)
PLAYER_RIM = (0.98, 0.62, 0.16)
OPPONENT_RIM = (0.85, 0.25, 0.30)
HUB = (0.93, 0.94, 0.96)


def wheel(px, py, cx, cy, radius, rim):
    """Colour of a wheel centred at (cx, cy) at (px, py), or None outside it."""
    d = math.hypot(px - cx, py - cy)
    if d > radius:
        return None
    if d > radius * 0.72:
        return TIRE
    if d < radius * 0.2:
        return HUB
    # Five spokes in the tire colour turn the rim into a wheel at a glance.
    angle = math.atan2(py - cy, px - cx)
    spoke = abs(math.sin(2.5 * (angle + 0.3)))
    if spoke < 0.12 and d < radius * 0.72:
        return TIRE
    return rim


def colour_at(px, py):
    """Colour at (px, py), y running down, or None outside the rounded tile."""
    if rounded_box(px, py, 0.5, 0.5, 0.47, 0.47, 0.16) > 0.0:
        return None
    colour = wheel(px, py, 0.40, 0.50, 0.25, PLAYER_RIM) or wheel(px, py, 0.78, 0.665, 0.085, OPPONENT_RIM)
    if colour:
        return colour
    if py > 0.75:
        return ROAD_EDGE if py < 0.78 else ROAD
    return mix(SKY_TOP, SKY_LOW, py / 0.75)


def picture(px, py):
    colour = colour_at(px, py)
    return None if colour is None else tuple(colour) + (1.0,)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_icon.py OUT_FOLDER SIZE [SIZE...]")
    out = pathlib.Path(sys.argv[1])
    for text in sys.argv[2:]:
        if not text.isdigit() or not 16 <= int(text) <= 1024:
            sys.exit(f"make_icon.py: size '{text}' must be a whole number of pixels from 16 to 1024")
        size = int(text)
        folder = out / str(size)
        folder.mkdir(parents=True, exist_ok=True)
        write_png(folder / "velomire.png", render(picture, size, size))


if __name__ == "__main__":
    main()
