#!/usr/bin/env python3
"""Draws the on-screen steering wheel (assets/textures/steering_wheel.png): a dark rim with a
light edge, three spokes and a hub, on a transparent background. Python standard library only."""
import math, os, struct, zlib

N = 256
OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'assets', 'textures', 'steering_wheel.png')

def pixel(x, y):
    c = (N - 1) / 2
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy) / c
    ang = math.degrees(math.atan2(dy, dx)) % 360
    def cov(edge):  # soft edge for anti-aliasing
        return max(0.0, min(1.0, edge * c))
    rim = cov(min(r - 0.74, 0.98 - r) + 0.5 / c)
    hub = cov(0.24 - r)
    spoke = 0.0
    for a in (90, 210, 330):  # down and the two sides (image y points down)
        d = abs((ang - a + 180) % 360 - 180)
        width = math.radians(d) * r
        if r < 0.8:
            spoke = max(spoke, cov(0.09 - width))
    a = max(rim, hub, spoke)
    if a <= 0:
        return (0, 0, 0, 0)
    shade = 40 + int(35 * (1 - r))
    if rim > 0 and 0.93 < r:
        shade = 150
    return (shade, shade, shade + 8, int(235 * a))

rows = b''.join(b'\x00' + bytes(v for x in range(N) for v in pixel(x, y)) for y in range(N))
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)) + \
      chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b'')
open(OUT, 'wb').write(png)
print('wrote', os.path.normpath(OUT))
