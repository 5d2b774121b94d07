"""The flag strip: one picture holding the flags a truck can fly, side by side.

A flag cloth's u runs over FLAG_CELL of the strip's width, so a texture x offset o shows the
strip from o to o + FLAG_CELL. The flags the game offers sit at the offsets it uses (the
closest two are 0.048 apart, hence cells of 0.045 with a little slack between); offset 0,
a material never moved, shows a plain chequered flag. Each flag has a dark hem all round,
so a window that shows one whole flag has the hem at both ends.
"""
import math

from gltf_writer import write_png
from vehicles import FLAG_CELL

WIDTH, HEIGHT = 2048, 64
HEM = (34, 36, 46)
# Offset of each flag in the strip, in the game's order (flag 1 .. 5), then the default.
OFFSETS = [0.665, 0.332, 0.38, 0.0475, 0.522]
DEFAULT_OFFSET = 0.0


def sun(u, v):  # orange with a yellow sun
    d = math.hypot((u - 0.42) * 1.45, v - 0.5)
    if d < 0.2:
        return (255, 221, 51)
    if d < 0.3 and int(math.degrees(math.atan2(v - 0.5, (u - 0.42) * 1.45)) // 30) % 2 == 0:
        return (255, 190, 60)
    return (244, 120, 30)


def _inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x0, y0), (x1, y1) = poly[i - 1], poly[i]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


STAR = [((0.36 if i % 2 == 0 else 0.15) * math.sin(i * math.pi / 5),
         -(0.36 if i % 2 == 0 else 0.15) * math.cos(i * math.pi / 5)) for i in range(10)]


def star(u, v):  # blue with a golden five-pointed star
    return (255, 206, 48) if _inside(STAR, (u - 0.5) * 1.44, v - 0.52) else (33, 92, 214)


def stripes(u, v):  # teal and white bands with a red disc near the pole
    if math.hypot((u - 0.26) * 1.44, v - 0.3) < 0.17:
        return (226, 52, 48)
    return (24, 160, 170) if int(v * 5) % 2 == 0 else (250, 250, 250)


def band(u, v):  # green with a yellow diagonal band
    return (255, 214, 40) if abs((u * 1.45) - v * 1.0 - 0.2) < 0.16 else (40, 168, 80)


def chevron(u, v):  # purple with a white triangle at the pole and a pink stripe
    if u < 0.5 - abs(v - 0.5):
        return (250, 250, 250)
    if abs(v - 0.5) < 0.1:
        return (255, 120, 190)
    return (120, 50, 170)


def chequer(u, v):
    return (250, 250, 250) if (int(u * 6) + int(v * 4)) % 2 == 0 else (25, 25, 30)


DESIGNS = [sun, star, stripes, band, chevron]


def cells():
    """(start, design) for every flag cell in the strip, the default first."""
    return [(DEFAULT_OFFSET, chequer)] + list(zip(OFFSETS, DESIGNS))


def write_strip(path):
    px = [[HEM] * WIDTH for _ in range(HEIGHT)]
    hem = 2
    for start, design in cells():
        x0, x1 = start * WIDTH, (start + FLAG_CELL) * WIDTH
        for x in range(int(math.floor(x0)), int(math.ceil(x1))):
            u = (x + 0.5 - x0) / (x1 - x0)
            for y in range(HEIGHT):
                inner = hem <= (x - x0) < (x1 - x0) - hem and hem <= y < HEIGHT - hem
                px[y][x] = design(u, (y + 0.5) / HEIGHT) if inner else HEM
    write_png(path, WIDTH, HEIGHT, [bytes(c for p in row for c in p + (255,)) for row in px])
