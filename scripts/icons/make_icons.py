#!/usr/bin/env python3
"""Draws the UI icons into assets/textures/ui/ (128x128 RGBA PNG each).

Python 3 standard library only. Every icon is a few layers of shapes given as signed
distance functions (negative inside) on a 128-unit square, y down. Edges are anti-aliased
by 4x4 supersampling where a pixel straddles an edge; a soft drop shadow is baked under the
shapes so an icon reads on light and dark panels alike. Most icons are white so the UI can
tint them; the coin keeps its gold.

    python3 scripts/icons/make_icons.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SUB = 4  # supersamples per axis on edge pixels

# ------------------------------------------------------------------ shapes (signed distance)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r_in, r_out):
    mid, half = (r_in + r_out) / 2, (r_out - r_in) / 2
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - mid) - half


def box(x0, y0, x1, y1, r=0.0):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hw, abs(y - cy) - hh
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, ex, ey = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
        return math.hypot(px - ex * h, py - ey * h) - width / 2
    return d


def polyline(points, width):
    return union(*[segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def polygon(points, r=0.0):
    """A polygon; r > 0 rounds it (the points are its outline before rounding)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        sign = 1.0
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * h, wy - ey * h))
            c1, c2, c3 = y >= ay, y < by, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
        return sign * best - r
    return d


def inset(points, k):
    """The polygon's points pulled towards its centre by k (for rounding by k)."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    for x, y in points:
        dx, dy = cx - x, cy - y
        length = math.hypot(dx, dy)
        out.append((x + dx / length * k * 1.6, y + dy / length * k * 1.6))
    return out


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, *holes):
    return lambda x, y: max(a(x, y), *(-h(x, y) for h in holes))


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def arc(cx, cy, r_in, r_out, a0, a1):
    """A ring between angles a0..a1 (degrees, 0 to the right, clockwise on screen)."""
    base = ring(cx, cy, r_in, r_out)
    mid = math.radians((a0 + a1) / 2)
    half = math.radians((a1 - a0) / 2)

    def d(x, y):
        a = math.atan2(y - cy, x - cx) - mid
        a = (a + math.pi) % (2 * math.pi) - math.pi
        return base(x, y) if abs(a) <= half else float("inf")
    return d


def rotated(shape, cx, cy, degrees):
    c, s = math.cos(math.radians(-degrees)), math.sin(math.radians(-degrees))
    return lambda x, y: shape(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)


# ------------------------------------------------------------------ icons

WHITE = (255, 255, 255)


def star_points(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def speaker():
    return union(box(20, 46, 46, 82, 4), polygon(inset([(40, 48), (72, 22), (72, 106), (40, 80)], 3), 3))


def arrow(direction):
    if direction > 0:
        return union(segment(24, 64, 84, 64, 20), polygon(inset([(66, 26), (108, 64), (66, 102)], 4), 4))
    return union(segment(44, 64, 104, 64, 20), polygon(inset([(62, 26), (20, 64), (62, 102)], 4), 4))


def gear():
    teeth = [rotated(box(56, 10, 72, 34, 3), 64, 64, k * 45) for k in range(8)]
    return subtract(union(circle(64, 64, 38), *teeth), circle(64, 64, 15))


def wheel_spokes():
    return [rotated(box(60, 34, 68, 58, 3), 64, 64, k * 72) for k in range(5)]


ICONS = {
    "wheel": [
        (circle(64, 64, 56), (43, 47, 58)),
        (ring(64, 64, 50, 53), (70, 76, 90)),
        (circle(64, 64, 34), (206, 214, 226)),
        (circle(64, 64, 27), (150, 160, 176)),
        (union(circle(64, 64, 11), *wheel_spokes()), (232, 238, 246)),
        (circle(64, 64, 5), (120, 128, 142)),
    ],
    "coin": [
        (circle(64, 64, 54), (214, 137, 16)),
        (circle(64, 62, 48), (255, 200, 40)),
        (ring(64, 62, 35, 40), (236, 160, 20)),
        (polygon(inset(star_points(64, 62, 26, 11), 1.5), 1.5), (255, 236, 150)),
        (intersect(arc(64, 62, 43, 46, 200, 260), circle(64, 62, 47)), (255, 242, 190)),
    ],
    "lock": [
        (subtract(union(box(26, 56, 102, 112, 12),
               subtract(union(ring(64, 52, 18, 30), box(34, 52, 46, 62), box(82, 52, 94, 62)),
                        box(0, 52, 128, 128)),
               box(34, 50, 46, 60), box(82, 50, 94, 60)), circle(64, 78, 9), box(59, 78, 69, 98, 3)), WHITE),
    ],
    "tick": [(polyline([(24, 66), (52, 94), (106, 36)], 20), WHITE)],
    "sound_on": [(union(speaker(), arc(72, 64, 16, 26, -50, 50), arc(72, 64, 34, 44, -50, 50)), WHITE)],
    "sound_off": [(union(speaker(), segment(84, 48, 112, 80, 13), segment(84, 80, 112, 48, 13)), WHITE)],
    "pause": [(union(box(32, 26, 56, 102, 7), box(72, 26, 96, 102, 7)), WHITE)],
    "back": [(arrow(-1), WHITE)],
    "next": [(arrow(1), WHITE)],
    "home": [(subtract(union(polygon(inset([(64, 14), (116, 62), (12, 62)], 4), 4), box(28, 54, 100, 110, 6)),
                       box(54, 78, 74, 120, 4)), WHITE)],
    "retry": [(union(arc(64, 68, 28, 44, -30, 265),
                     polygon(inset([(60, 6), (96, 32), (60, 58)], 3), 3)), WHITE)],
    "play": [(polygon(inset([(36, 20), (108, 64), (36, 108)], 8), 8), WHITE)],
    "settings": [(gear(), WHITE)],
    "close": [(union(segment(32, 32, 96, 96, 20), segment(32, 96, 96, 32, 20)), WHITE)],
    "star": [(polygon(inset(star_points(64, 68, 58, 26), 4), 4), WHITE)],
    "video": [(subtract(box(14, 28, 114, 100, 14), polygon(inset([(52, 44), (86, 64), (52, 84)], 3), 3)), WHITE)],
}

# ------------------------------------------------------------------ rendering


def coverage(shape, px, py):
    """0..1 of pixel (px, py) inside the shape."""
    d = shape(px + 0.5, py + 0.5)
    if d > 1.0:
        return 0.0
    if d < -1.0:
        return 1.0
    hits = 0
    for j in range(SUB):
        for i in range(SUB):
            if shape(px + (i + 0.5) / SUB, py + (j + 0.5) / SUB) <= 0:
                hits += 1
    return hits / (SUB * SUB)


def blur(alpha, radius):
    """Two box-blur passes each way: close enough to a gaussian for a shadow."""
    for _ in range(2):
        for horizontal in (True, False):
            out = [0.0] * (SIZE * SIZE)
            for a in range(SIZE):
                acc = 0.0
                window = []
                for b in range(-radius, SIZE + radius):
                    idx = (a * SIZE + b) if horizontal else (b * SIZE + a)
                    v = alpha[idx] if 0 <= b < SIZE else 0.0
                    window.append(v)
                    acc += v
                    if len(window) > 2 * radius + 1:
                        acc -= window.pop(0)
                    c = b - radius
                    if 0 <= c < SIZE:
                        out[(a * SIZE + c) if horizontal else (c * SIZE + a)] = acc / (2 * radius + 1)
            alpha = out
    return alpha


def render(layers):
    rgba = [[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE * SIZE)]
    silhouette = [0.0] * (SIZE * SIZE)
    for shape, colour in layers:
        for py in range(SIZE):
            for px in range(SIZE):
                a = coverage(shape, px, py)
                if a <= 0:
                    continue
                i = py * SIZE + px
                silhouette[i] = max(silhouette[i], a)
                dst = rgba[i]
                out_a = a + dst[3] * (1 - a)
                for k in range(3):
                    dst[k] = (colour[k] / 255 * a + dst[k] * dst[3] * (1 - a)) / out_a
                dst[3] = out_a
    # The shadow: the silhouette blurred, moved down, dark and faint, under everything.
    shadow = blur(silhouette, 3)
    offset = 4
    pixels = bytearray()
    for py in range(SIZE):
        for px in range(SIZE):
            r, g, b, a = rgba[py * SIZE + px]
            sy = py - offset
            sa = shadow[sy * SIZE + px] * 0.45 if 0 <= sy < SIZE else 0.0
            out_a = a + sa * (1 - a)
            if out_a > 0:
                r, g, b = (r * a) / out_a, (g * a) / out_a, (b * a) / out_a
            pixels += bytes(int(round(min(max(v, 0.0), 1.0) * 255)) for v in (r, g, b, out_a))
    return pixels


def write_png(path, pixels):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes(pixels[y * SIZE * 4:(y + 1) * SIZE * 4]) for y in range(SIZE))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "textures", "ui")
    os.makedirs(out, exist_ok=True)
    for name, layers in ICONS.items():
        write_png(os.path.join(out, name + ".png"), render(layers))
        print("wrote", os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
