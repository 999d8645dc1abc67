#!/usr/bin/env python3
"""Writes the scale probes of the GUI tests into the folder given as argv[1] (this folder):
scale_probe.bmp and scale_probe_125.bmp, _150.bmp, _200.bmp.

Each is a 32-bit bitmap with straight alpha in the format of the program's error sign
(BITMAPV5HEADER, BI_BITFIELDS with an alpha mask, bottom-up). At 100 % it is 8 x 4 px; at
another scale each of its lengths is scaled as the forms scale a length. The pixels left of
column 3 and above row 1 (those lengths scaled too) are transparent and hold white, which no
loader may let show; the rest is opaque in one colour per scale, so a test sees which scale a
picture came from:
  100 % (200, 40, 40)   125 % (40, 160, 40)   150 % (40, 40, 200)   200 % (200, 160, 0)
Re-run by hand when the probes must change; the output is the same on every run.
"""
import os
import struct
import sys

COLOURS = {100: (200, 40, 40), 125: (40, 160, 40), 150: (40, 40, 200), 200: (200, 160, 0)}
WHITE_UNSEEN = (255, 255, 255, 0)


def scaled(length, scale):
    product = length * (96 * scale // 100)
    return (product + 48) // 96


def bitmap_v5(width, height, rows):
    """rows: top-down lists of (r, g, b, a)."""
    pixels = b"".join(bytes(b for r, g, b_, a in row for b in (b_, g, r, a))
                      for row in reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 124, width, height, 1, 32, 3, len(pixels),
                         3780, 3780, 0, 0)
    header += struct.pack("<IIIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x73524742)
    header += b"\0" * 48 + struct.pack("<IIII", 4, 0, 0, 0)
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + header + pixels


def main():
    out = sys.argv[1]
    for scale, colour in COLOURS.items():
        width, height = scaled(8, scale), scaled(4, scale)
        left, top = scaled(3, scale), scaled(1, scale)
        rows = [[WHITE_UNSEEN if x < left or y < top else colour + (255,) for x in range(width)]
                for y in range(height)]
        name = "scale_probe.bmp" if scale == 100 else "scale_probe_%d.bmp" % scale
        with open(os.path.join(out, name), "wb") as file:
            file.write(bitmap_v5(width, height, rows))


if __name__ == "__main__":
    main()
