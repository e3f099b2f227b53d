#!/usr/bin/env python3
"""Draws the page's icons from the game's application icon (scripts/make_icon.py) into a folder:
    python3 web/build/make_page_icons.py OUT_FOLDER
- icon-192.png, icon-512.png: the rounded tile, for the home screen and the install prompt;
- icon-maskable-512.png: the sky and road to every edge, with the wheels shrunk into the middle
  so that every mask a launcher cuts (at least the circle of 80 % of the width) keeps them whole;
- apple-touch-icon.png (180 px): the same full-bleed picture, which that home screen rounds itself.
"""

import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))

from make_icon import OPPONENT_RIM, PLAYER_RIM, ROAD, ROAD_EDGE, SKY_LOW, SKY_TOP, picture, wheel  # noqa: E402
from make_sprites import mix, render, write_png  # noqa: E402

# The wheels' drawing, scaled about the centre: the small wheel's far edge then lies 0.33 of the
# width from the centre, inside the safe circle's 0.40.
ART_SCALE = 0.8
SAFE_RADIUS = 0.4


def full_bleed(px, py):
    """The icon without its rounded corners, the wheels kept inside the safe circle."""
    ax = 0.5 + (px - 0.5) / ART_SCALE
    ay = 0.5 + (py - 0.5) / ART_SCALE
    colour = wheel(ax, ay, 0.40, 0.50, 0.25, PLAYER_RIM) or wheel(ax, ay, 0.78, 0.665, 0.085, OPPONENT_RIM)
    if colour is None:
        # The road's edge follows the wheels, which stand on it.
        if ay > 0.75:
            colour = ROAD_EDGE if ay < 0.78 else ROAD
        else:
            colour = mix(SKY_TOP, SKY_LOW, min(max(ay / 0.75, 0.0), 1.0))
    return tuple(colour) + (1.0,)


def farthest_art_point():
    """How far from the centre the scaled wheels reach, as a share of the width."""
    reach = 0.0
    for cx, cy, r in ((0.40, 0.50, 0.25), (0.78, 0.665, 0.085)):
        reach = max(reach, (math.hypot(cx - 0.5, cy - 0.5) + r) * ART_SCALE)
    return reach


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_page_icons.py OUT_FOLDER")
    if farthest_art_point() > SAFE_RADIUS:
        sys.exit("make_page_icons.py: the wheels reach outside the maskable icon's safe circle")
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        write_png(out / f"icon-{size}.png", render(picture, size, size))
    write_png(out / "icon-maskable-512.png", render(full_bleed, 512, 512))
    write_png(out / "apple-touch-icon.png", render(full_bleed, 180, 180))


if __name__ == "__main__":
    main()
