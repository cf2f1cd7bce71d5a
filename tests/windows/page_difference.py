#!/usr/bin/env python3
"""Compares two gray page images (binary PGM of pdftoppm -gray): the same size, and ink in
the same places. Both builds embed the same fonts but rasterise glyphs with different font
engines, so a page may differ by anti-aliasing at glyph edges; a text moved, missing or in
another font differs by far more."""
import re
import sys


def read_pgm(name):
    with open(name, "rb") as f:
        data = f.read()
    header = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not header:
        sys.exit(f"{name}: not a binary PGM")
    width, height = int(header.group(1)), int(header.group(2))
    return width, height, data[header.end(): header.end() + width * height]


wa, ha, a = read_pgm(sys.argv[1])
wb, hb, b = read_pgm(sys.argv[2])
if (wa, ha) != (wb, hb):
    sys.exit(f"page size {wa}x{ha} against {wb}x{hb}")
# Ink: darker than mid-gray. Pixels inked on one page only, as a share of all inked pixels.
ink_a = [p < 128 for p in a]
ink_b = [p < 128 for p in b]
either = sum(1 for x, y in zip(ink_a, ink_b) if x or y)
apart = sum(1 for x, y in zip(ink_a, ink_b) if x != y)
share = apart / either if either else 0.0
limit = float(sys.argv[3]) if len(sys.argv) > 3 else 0.02
print(f"{sys.argv[1]}: {apart} of {either} inked pixels apart ({share:.4f})")
sys.exit(0 if share <= limit else 1)
