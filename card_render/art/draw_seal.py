#!/usr/bin/python3
"""Draws deped-seal.webp, the renderer's built-in seal.

The seal is the project's own neutral emblem (a ring of dots around an open
book under a star), not a copy of any official emblem; a school may replace
the file with its own image. It needs only Python and the system's libwebp
(Debian's libwebp7), through ctypes:

    /usr/bin/python3 card_render/art/draw_seal.py card_render/art/deped-seal.webp
"""
import ctypes
import ctypes.util
import math
import sys

SIZE = 256
SAMPLES = 4  # per axis, for smooth edges

NAVY = (31, 58, 104)
GOLD = (212, 160, 23)
WHITE = (255, 255, 255)


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star(cx, cy, outer, inner, points, turn=0.0):
    out = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = turn + math.pi / 2 + k * math.pi / points
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


CENTRE_STAR = star(0.0, 0.22, 0.26, 0.11, 8)
RING_DOTS = [(0.89 * math.cos(a), 0.89 * math.sin(a)) for a in (2 * math.pi * (k + 0.5) / 24 for k in range(24))]
LEFT_PAGE = [(-0.50, -0.02), (-0.02, -0.10), (-0.02, -0.50), (-0.50, -0.40)]
RIGHT_PAGE = [(-x, y) for x, y in LEFT_PAGE]


def colour_at(x, y):
    """Colour of one sample, or None outside the seal (y grows upwards)."""
    r = math.hypot(x, y)
    if r > 0.98:
        return None
    if r > 0.79:
        for dx, dy in RING_DOTS:
            if math.hypot(x - dx, y - dy) < 0.032:
                return GOLD
        return NAVY
    if 0.72 < r < 0.75:
        return NAVY
    if inside_polygon(x, y, CENTRE_STAR):
        return GOLD
    for page in (LEFT_PAGE, RIGHT_PAGE):
        if inside_polygon(x, y, page):
            # Three ruled lines on each page, parallel to its top edge.
            ax = abs(x)
            top = -0.10 + (ax - 0.02) * (0.08 / 0.48)
            ruled = 0.08 < ax < 0.44 and any(abs(y - (top - 0.09 * k)) < 0.012 for k in (1, 2, 3))
            return WHITE if ruled else NAVY
    return WHITE


def draw():
    pixels = bytearray(SIZE * SIZE * 4)
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        for px in range(SIZE):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) * step) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) * step) / SIZE) * 2
                    c = colour_at(x, y)
                    if c is None:
                        continue
                    hits += 1
                    for k in range(3):
                        acc[k] += c[k]
            o = (py * SIZE + px) * 4
            if hits:
                pixels[o:o + 3] = bytes(round(a / hits) for a in acc)
                pixels[o + 3] = round(255 * hits / (SAMPLES * SAMPLES))
    return bytes(pixels)


def encode_webp(rgba):
    lib = ctypes.CDLL(ctypes.util.find_library("webp") or "libwebp.so.7")
    lib.WebPEncodeLosslessRGBA.restype = ctypes.c_size_t
    lib.WebPEncodeLosslessRGBA.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.POINTER(ctypes.c_uint8))]
    out = ctypes.POINTER(ctypes.c_uint8)()
    size = lib.WebPEncodeLosslessRGBA(rgba, SIZE, SIZE, SIZE * 4, ctypes.byref(out))
    if not size:
        raise SystemExit("libwebp could not encode the seal")
    data = ctypes.string_at(out, size)
    lib.WebPFree(out)
    return data


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: draw_seal.py OUTPUT.webp")
    with open(sys.argv[1], "wb") as f:
        f.write(encode_webp(draw()))


if __name__ == "__main__":
    main()
