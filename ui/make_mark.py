#!/usr/bin/env python3
"""Draws the application's mark (ui/mark.png, 128 x 128 RGBA): a report card on
a dark navy rounded square, with a teal heading band, grey text lines, dark
value marks and an orange award rosette at the lower right. Run it again only
to change the mark; the build embeds the PNG it wrote.

usage: make_mark.py [<size> <out.png>]: the same drawing at another size (the
desktop icons of the package)."""
import math
import struct
import sys
import zlib

SIZE, SS = 128, 4  # 4 x 4 samples per pixel for smooth edges

NAVY = (20, 33, 61)
WHITE = (250, 251, 253)
TEAL = (20, 160, 150)
GREY = (196, 203, 214)
DARK = (40, 52, 78)
ORANGE = (245, 140, 30)
ORANGE_DEEP = (214, 104, 18)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def colour_at(x, y):
    """The colour of one sample point, or None outside the mark."""
    if not rounded_rect(x, y, 0, 0, 128, 128, 26):
        return None
    # Rosette: ribbon tails, then the disc with a lighter inner ring.
    rx, ry = 90, 92
    for dx in (-7, 7):
        tail_x = rx + dx + (y - ry) * (0.35 if dx > 0 else -0.35)
        if ry <= y <= ry + 26 and abs(x - tail_x) <= 4.5:
            if not (y > ry + 20 and abs(x - tail_x) < (y - ry - 20)):
                return ORANGE_DEEP
    d = math.hypot(x - rx, y - ry)
    petals = 16 + 1.6 * math.cos(8 * math.atan2(y - ry, x - rx))
    if d <= petals:
        return ORANGE if d <= 11 or d > 12.5 else ORANGE_DEEP
    # The sheet.
    if rounded_rect(x, y, 26, 16, 94, 112, 5):
        if y <= 34:
            return TEAL
        for top in (44, 56, 68, 80, 92):
            if top <= y <= top + 4:
                if 33 <= x <= 64:
                    return GREY
                if 70 <= x <= 84 and top < 80:
                    return DARK
        return WHITE
    return NAVY


def draw(size, out_path):
    scale = SIZE / size  # the drawing is laid out on a 128-unit square
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at((px + (sx + 0.5) / SS) * scale, (py + (sy + 0.5) / SS) * scale)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = acc[3] // 255
            if n == 0:
                row += bytes(4)
            else:
                row += bytes([acc[0] // n, acc[1] // n, acc[2] // n, acc[3] // (SS * SS)])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out_path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    if len(sys.argv) == 3:
        draw(int(sys.argv[1]), sys.argv[2])
    elif len(sys.argv) == 1:
        draw(SIZE, __file__.rsplit("/", 1)[0] + "/mark.png")
    else:
        sys.exit("usage: make_mark.py [<size> <out.png>]")
