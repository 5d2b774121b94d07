#!/usr/bin/env python3
"""Makes the world's textures: tileable ground layers (grass, dirt, rock, sand), the road's
asphalt with shoulders, edge lines and centre dashes, a water normal map and the weather
sprites. Python 3 standard library only (PNG through zlib and struct), deterministic, so
running it again gives the same files.

    python3 scripts/textures/make_textures.py [output folder]   (default assets/textures)
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: flat list of (r, g, b, a) tuples, 0..255, top row first."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for r, g, b, a in pixels[y * width:(y + 1) * width]:
            rows += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def lattice(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF)


def noise(x, y, period, seed):
    """Value noise that repeats every `period` lattice cells, so textures tile."""
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    tx, ty = x - x0, y - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def at(i, j):
        return lattice(i % period, j % period, seed)

    a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx
    b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx
    return a + (b - a) * ty


def fbm(u, v, base, seed, octaves=4):
    """u, v in [0, 1); `base` lattice cells across at the first octave."""
    total, amp, norm, f = 0.0, 0.5, 0.0, base
    for o in range(octaves):
        total += noise(u * f, v * f, f, seed + o * 31) * amp
        norm += amp
        amp *= 0.5
        f *= 2
    return total / norm


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def to_px(c, alpha=1.0):
    return tuple(int(round(clamp(x) * 255)) for x in c) + (int(round(clamp(alpha) * 255)),)


def ground(size, base, dark, light, seed, detail):
    px = []
    for y in range(size):
        for x in range(size):
            u, v = x / size, y / size
            n = fbm(u, v, 4, seed)
            d = fbm(u, v, detail, seed + 7, 2)
            c = mix(dark, light, clamp(n * 1.3 - 0.15))
            c = mix(c, base, 0.45)
            c = tuple(ch * (0.88 + 0.24 * d) for ch in c)
            px.append(to_px(c))
    return px


def grass(size):
    px = ground(size, (0.42, 0.68, 0.26), (0.30, 0.54, 0.18), (0.55, 0.78, 0.32), 11, 32)
    # Light blade flecks
    for i in range(size * size // 40):
        x = int(lattice(i, 1, 5) * size)
        y = int(lattice(i, 2, 5) * size)
        r, g, b, a = px[y * size + x]
        px[y * size + x] = (min(255, r + 25), min(255, g + 30), min(255, b + 12), a)
    return px


def dirt(size):
    px = ground(size, (0.60, 0.46, 0.31), (0.47, 0.35, 0.23), (0.70, 0.56, 0.39), 23, 24)
    for i in range(size * size // 90):  # pebbles
        cx, cy = lattice(i, 3, 9) * size, lattice(i, 4, 9) * size
        rad = 0.8 + lattice(i, 5, 9) * 1.6
        shade = 0.75 + 0.45 * lattice(i, 6, 9)
        for yy in range(int(cy - rad) - 1, int(cy + rad) + 2):
            for xx in range(int(cx - rad) - 1, int(cx + rad) + 2):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= rad * rad:
                    k = (yy % size) * size + (xx % size)
                    r, g, b, a = px[k]
                    px[k] = (min(255, int(r * shade)), min(255, int(g * shade)), min(255, int(b * shade)), a)
    return px


def rock(size):
    px = []
    for y in range(size):
        for x in range(size):
            u, v = x / size, y / size
            n = fbm(u, v, 4, 41)
            ridge = 1 - abs(fbm(u, v, 6, 43, 3) * 2 - 1)
            crack = clamp((ridge - 0.9) * 7)
            c = mix((0.50, 0.50, 0.52), (0.70, 0.69, 0.68), n)
            c = mix(c, (0.40, 0.40, 0.42), crack)
            px.append(to_px(c))
    return px


def sand(size):
    px = []
    for y in range(size):
        for x in range(size):
            u, v = x / size, y / size
            n = fbm(u, v, 4, 61)
            ripple = 0.5 + 0.5 * math.sin((v * 10 + n * 1.5) * 2 * math.pi)
            grain = lattice(x, y, 63)
            c = mix((0.85, 0.76, 0.53), (0.95, 0.88, 0.66), n * 0.7 + ripple * 0.3)
            c = tuple(ch * (0.94 + 0.1 * grain) for ch in c)
            px.append(to_px(c))
    return px


def asphalt(width, height):
    """u across the whole ribbon: [0, 1/8) and (7/8, 1] are gravel shoulders, edge lines just
    inside the carriageway, a dashed centre line; one repeat along v holds one dash."""
    px = []
    for y in range(height):
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) / height
            grain = lattice(x, y, 71)
            n = fbm(u * 4 % 1.0, v, 4, 73, 3)
            if u < 0.125 or u > 0.875:
                c = mix((0.52, 0.48, 0.42), (0.66, 0.62, 0.55), n)
                c = tuple(ch * (0.85 + 0.3 * grain) for ch in c)
            else:
                c = mix((0.25, 0.26, 0.28), (0.33, 0.34, 0.36), n)
                c = tuple(ch * (0.9 + 0.2 * grain) for ch in c)
                line = 0.9 - 0.1 * grain
                if 0.14 <= u <= 0.165 or 0.835 <= u <= 0.86:
                    c = (line, line, line * 0.98)
                if abs(u - 0.5) <= 0.0125 and v < 0.45:
                    c = (line, line * 0.97, line * 0.9)
            px.append(to_px(c))
    return px


def water_normal(size):
    """Tileable ripples as a normal map (x right, y down the image, z out of it)."""
    def height(u, v):
        h = 0.0
        for k, (fx, fy, amp) in enumerate(((3, 1, 0.5), (-2, 3, 0.35), (5, -4, 0.2), (1, 7, 0.12))):
            h += amp * math.sin(2 * math.pi * (fx * u + fy * v) + k * 1.7)
        return h + 0.25 * fbm(u, v, 8, 91, 3)

    px = []
    e = 1.0 / size
    for y in range(size):
        for x in range(size):
            u, v = x / size, y / size
            dx = (height(u + e, v) - height(u - e, v)) / (2 * e) * 0.012
            dy = (height(u, v + e) - height(u, v - e)) / (2 * e) * 0.012
            n = (-dx, -dy, 1.0)
            ln = math.sqrt(sum(c * c for c in n))
            px.append(to_px(tuple(c / ln * 0.5 + 0.5 for c in n)))
    return px


def flake(size):
    """A soft round flake with faint arms, white with alpha."""
    px = []
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            dx, dy = (x - c) / c, (y - c) / c
            r = math.hypot(dx, dy)
            ang = math.atan2(dy, dx)
            arms = abs(math.cos(3 * ang))
            star = clamp(1 - r / (0.35 + 0.65 * arms ** 4)) ** 0.8 * 0.6
            a = max(star, clamp(1 - r * 1.6) ** 1.5)
            px.append(to_px((1, 1, 1), a))
    return px


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "textures")
    os.makedirs(out, exist_ok=True)
    jobs = [
        ("grass.png", 256, 256, lambda: grass(256)),
        ("dirt.png", 256, 256, lambda: dirt(256)),
        ("rock.png", 256, 256, lambda: rock(256)),
        ("sand.png", 256, 256, lambda: sand(256)),
        ("asphalt.png", 256, 256, lambda: asphalt(256, 256)),
        ("water_normal.png", 128, 128, lambda: water_normal(128)),
        ("snowflake.png", 32, 32, lambda: flake(32)),
    ]
    for name, w, h, make in jobs:
        write_png(os.path.join(out, name), w, h, make())
        print("wrote", name)


if __name__ == "__main__":
    main()
