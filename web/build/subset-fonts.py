#!/usr/bin/env python3
"""Cuts the game's fonts down to the characters it can write, for the web page:
    subset-fonts.py OUT_FOLDER FONT... -- SOURCE...
Kept: Basic Latin, Latin-1, Latin Extended-A, general punctuation, currency signs, arrows and
geometric shapes, and every other character that appears in the game's sources and content (the
settings button's gear, a dash in a caption), so a new text brings its glyphs along. The glyphs
kept are the fonts' own, with their hinting and kerning, so text looks the same.
"""

import pathlib
import re
import sys

from fontTools import subset

BLOCKS = [(0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2190, 0x21FF), (0x25A0, 0x25FF),
          (0xFFFD, 0xFFFD)]
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters(sources):
    found = set()
    for source in sources:
        text = pathlib.Path(source).read_text(encoding="utf-8", errors="replace")
        found.update(ord(c) for c in text if ord(c) > 0x7E)
        for short, long in ESCAPE.findall(text):
            found.add(int(short or long, 16))
    # Control characters draw nothing.
    return {c for c in found if c >= 0xA0 and not 0xD800 <= c <= 0xDFFF}


def main():
    args = sys.argv[1:]
    if "--" not in args or args.index("--") < 2:
        sys.exit("usage: subset-fonts.py OUT_FOLDER FONT... -- SOURCE...")
    split = args.index("--")
    out = pathlib.Path(args[0])
    fonts, sources = args[1:split], args[split + 1:]
    wanted = characters(sources)
    for low, high in BLOCKS:
        wanted.update(range(low, high + 1))
    out.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.glyph_names = True
    options.drop_tables = ["FFTM"]
    for font_file in fonts:
        font = subset.load_font(font_file, options)
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=sorted(wanted))
        cutter.subset(font)
        subset.save_font(font, str(out / pathlib.Path(font_file).name), options)


if __name__ == "__main__":
    main()
