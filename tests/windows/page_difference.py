#!/usr/bin/env python3
"""Compares two gray page images (binary PGM of pdftoppm -gray): the same size, and ink in
the same places. Both builds embed the same fonts but rasterise glyphs with different font
engines, so a page may differ by anti-aliasing at glyph edges; a text moved, missing or in
another font differs by far more (boxes in place of glyphs: a third of the ink and more)."""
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
# Ink: darker than mid-gray, one bit a pixel, a row an integer. A pixel inked on one page
# counts as apart only when the other page has no ink within one pixel of it: the two font
# engines place a glyph's strokes up to a pixel apart, a moved or missing text is far more.
def rows(width, height, data):
    out = []
    for y in range(height):
        bits = 0
        for x, p in enumerate(data[y * width:(y + 1) * width]):
            if p < 128:
                bits |= 1 << x
        out.append(bits)
    return out


def widened(rows_):
    mask = [r | (r << 1) | (r >> 1) for r in rows_]
    return [mask[y] | (mask[y - 1] if y else 0) | (mask[y + 1] if y + 1 < len(mask) else 0) for y in range(len(mask))]


ra, rb = rows(wa, ha, a), rows(wb, hb, b)
wide_a, wide_b = widened(ra), widened(rb)
either = sum(bin(x | y).count("1") for x, y in zip(ra, rb))
apart = sum(bin(x & ~wy).count("1") + bin(y & ~wx).count("1") for x, y, wx, wy in zip(ra, rb, wide_a, wide_b))
share = apart / either if either else 0.0
limit = float(sys.argv[3]) if len(sys.argv) > 3 else 0.03
print(f"{sys.argv[1]}: {apart} of {either} inked pixels apart ({share:.4f})")
sys.exit(0 if share <= limit else 1)
