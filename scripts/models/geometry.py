"""Low-poly mesh building: flat-shaded faces grouped by material, and the shapes the models
are made of (chamfered boxes and hexahedra, convex hulls, profile extrusions, lathed rings).

Coordinates are the game's: +x right, +y up, +z forward, metres. Faces are given counter-
clockwise seen from outside (the cross product of the first two edges points outwards);
the glTF writer converts to glTF's axes on the way out.
"""
import contextlib
import math

# How finely round parts are cut and whether boxes are chamfered; coarse() lowers both while a
# model's far version is built.
_detail = {"round": 1.0, "chamfer": True}


@contextlib.contextmanager
def coarse(round_share=0.67):
    """Builds inside the block with round parts cut into `round_share` of their sides (at
    least four) and boxes without chamfers: the far version of a model, whose small facets
    would be a pixel or two but cost a software renderer per triangle."""
    saved = dict(_detail)
    _detail.update({"round": round_share, "chamfer": False})
    try:
        yield
    finally:
        _detail.update(saved)


def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))


def norm(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


class Mesh:
    """Triangles per material; every face has its own corners so shading stays flat."""

    def __init__(self, name):
        self.name = name
        self.parts = {}  # material name -> [(positions, normals, uvs)] per triangle

    def tri(self, mat, a, b, c, uvs=None, normal=None):
        n = normal or norm(cross(sub(b, a), sub(c, a)))
        if n == (0.0, 0.0, 0.0):
            return
        self.parts.setdefault(mat, []).append(((a, b, c), (n, n, n), uvs or ((0, 0), (0, 0), (0, 0))))

    def poly(self, mat, pts, uvs=None):
        """A convex polygon, fanned from its first corner."""
        for i in range(1, len(pts) - 1):
            self.tri(mat, pts[0], pts[i], pts[i + 1], (uvs[0], uvs[i], uvs[i + 1]) if uvs else None)

    def quad(self, mat, a, b, c, d, uvs=None):
        self.poly(mat, [a, b, c, d], uvs)

    def facing(self, mat, pts, out, uvs=None):
        """A convex polygon turned so that it faces along `out`."""
        n = (0.0, 0.0, 0.0)
        for i in range(len(pts)):
            n = add(n, cross(pts[i], pts[(i + 1) % len(pts)]))
        if dot(n, out) < 0:
            pts = pts[::-1]
            uvs = uvs[::-1] if uvs else None
        self.poly(mat, pts, uvs)

    def merge(self, other, transform=None):
        for mat, tris in other.parts.items():
            for (ps, ns, uv) in tris:
                if transform:
                    ps = tuple(transform(p) for p in ps)
                    n = norm(cross(sub(ps[1], ps[0]), sub(ps[2], ps[0])))
                    ns = (n, n, n)
                self.parts.setdefault(mat, []).append((ps, ns, uv))
        return self

    def transformed(self, transform):
        return Mesh(self.name).merge(self, transform)

    def triangle_count(self):
        return sum(len(t) for t in self.parts.values())


def moved(offset):
    return lambda p: add(p, offset)


# --- convex shapes -----------------------------------------------------------------------

def hull(mesh, mat, points, mats_by_normal=None):
    """The convex hull of the points as flat faces (coplanar triangles merged into one
    polygon). `mats_by_normal(normal)` may pick a material per face."""
    pts = list(dict.fromkeys((round(p[0], 6), round(p[1], 6), round(p[2], 6)) for p in points))
    n = len(pts)
    centre = mul(pts[0], 0)
    for p in pts:
        centre = add(centre, mul(p, 1.0 / n))
    planes = []
    eps = 1e-5
    for i in range(n):
        for j in range(i + 1, n):
            for k in range(j + 1, n):
                nrm = cross(sub(pts[j], pts[i]), sub(pts[k], pts[i]))
                if length(nrm) < 1e-9:
                    continue
                nrm = norm(nrm)
                d = dot(nrm, pts[i])
                if dot(nrm, centre) > d:
                    nrm, d = mul(nrm, -1), -d
                if any(dot(nrm, q) > d + eps for q in pts):
                    continue
                if any(dot(nrm, pn) > 1 - 1e-6 and abs(d - pd) < 1e-5 for pn, pd in planes):
                    continue
                planes.append((nrm, d))
    for nrm, d in planes:
        on = [q for q in pts if abs(dot(nrm, q) - d) < 1e-5]
        c = mul(on[0], 0)
        for q in on:
            c = add(c, mul(q, 1.0 / len(on)))
        u = norm(sub(on[0], c))
        v = cross(nrm, u)
        on.sort(key=lambda q: math.atan2(dot(sub(q, c), v), dot(sub(q, c), u)))
        mesh.poly(mats_by_normal(nrm) if mats_by_normal else mat, on)
    return mesh


def chamfer_points(corners, b):
    """Corner clusters of a hexahedron whose edges are chamfered by about `b` metres.
    `corners` are 8 points indexed by bits (x: 1, y: 2, z: 4), e.g. corners[0] is -x-y-z."""
    out = []
    for i in range(8):
        c = corners[i]
        nb = [corners[i ^ 1], corners[i ^ 2], corners[i ^ 4]]
        e = [norm(sub(q, c)) for q in nb]
        out += [add(c, mul(add(e[1], e[2]), b)), add(c, mul(add(e[0], e[2]), b)), add(c, mul(add(e[0], e[1]), b))]
    return out


def box_corners(lo, hi):
    return [(hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2]) for i in range(8)]


def cbox(mesh, mat, lo, hi, b=0.03, mats_by_normal=None):
    """A box from corner `lo` to `hi` with chamfered edges."""
    b = min(b, *(0.45 * (hi[k] - lo[k]) for k in range(3)))
    if b <= 1e-4 or not _detail["chamfer"]:
        return hull(mesh, mat, box_corners(lo, hi), mats_by_normal)
    return hull(mesh, mat, chamfer_points(box_corners(lo, hi), b), mats_by_normal)


def chex(mesh, mat, corners, b=0.03, mats_by_normal=None):
    """A convex hexahedron (8 corners as box_corners orders them) with chamfered edges."""
    return hull(mesh, mat, chamfer_points(corners, b) if b > 0 else corners, mats_by_normal)


def frustum(lo, hi, top_lo, top_hi):
    """Corners of a block whose top face (at hi.y) spans top_lo..top_hi in x and z."""
    c = box_corners(lo, hi)
    for i in range(8):
        if i & 2:
            c[i] = (top_hi[0] if i & 1 else top_lo[0], hi[1], top_hi[1] if i & 4 else top_lo[1])
    return c


# --- profiles ----------------------------------------------------------------------------

def area2(poly):
    return sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
               for i in range(len(poly)))


def ear_clip(poly):
    """Triangles (index triples) of a simple polygon given counter-clockwise."""
    idx = list(range(len(poly)))
    tris = []

    def inside(p, a, b, c):
        def s(p1, p2, p3): return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
        d1, d2, d3 = s(p, a, b), s(p, b, c), s(p, c, a)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        for k in range(len(idx)):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = poly[i0], poly[i1], poly[i2]
            if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) <= 1e-12:
                continue
            if any(inside(poly[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            tris.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            break
    if len(idx) == 3:
        tris.append(tuple(idx))
    return tris


def inset(poly, d):
    """Moves each edge of a counter-clockwise polygon inwards by d (mitred corners)."""
    n = len(poly)
    out = []
    for i in range(n):
        p0, p1, p2 = poly[i - 1], poly[i], poly[(i + 1) % n]
        e1 = (p1[0] - p0[0], p1[1] - p0[1])
        e2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*e1), math.hypot(*e2)
        n1 = (-e1[1] / l1, e1[0] / l1)
        n2 = (-e2[1] / l2, e2[0] / l2)
        m = (n1[0] + n2[0], n1[1] + n2[1])
        ml = math.hypot(*m)
        if ml < 1e-9:
            out.append((p1[0] + n1[0] * d, p1[1] + n1[1] * d))
            continue
        m = (m[0] / ml, m[1] / ml)
        cosh = max(0.35, m[0] * n1[0] + m[1] * n1[1])
        out.append((p1[0] + m[0] * d / cosh, p1[1] + m[1] * d / cosh))
    return out


def extrude_x(mesh, mat, profile, x0, x1, bevel=0.03, band_mat=None):
    """A side profile (points (z, y), counter-clockwise seen from +x) extruded from x0 to x1,
    its side edges chamfered. `band_mat(i)` may pick the material of the band along edge i."""
    if area2(profile) < 0:
        profile = profile[::-1]
    small = inset(profile, bevel) if bevel > 0 else profile
    rings = [(x0, small), (x0 + bevel, profile), (x1 - bevel, profile), (x1, small)] if bevel > 0 else \
        [(x0, profile), (x1, profile)]
    P = lambda x, q: (x, q[1], q[0])
    cap = rings[-1][1]
    for (a, b, c) in ear_clip(cap):
        mesh.facing(mat, [P(x1, cap[a]), P(x1, cap[b]), P(x1, cap[c])], (1, 0, 0))
        mesh.facing(mat, [P(x0, cap[a]), P(x0, cap[b]), P(x0, cap[c])], (-1, 0, 0))
    n = len(profile)
    for r in range(len(rings) - 1):
        (xa, pa), (xb, pb) = rings[r], rings[r + 1]
        side = -1 if r == 0 else (1 if r == len(rings) - 2 and len(rings) > 2 else 0)
        for i in range(n):
            j = (i + 1) % n
            ez, ey = profile[j][0] - profile[i][0], profile[j][1] - profile[i][1]
            out = (side * 0.7, -ez, ey)  # the edge's outward normal in (z, y) is (ey, -ez)
            m = band_mat(i) if band_mat else mat
            mesh.facing(m, [P(xa, pa[i]), P(xb, pb[i]), P(xb, pb[j]), P(xa, pa[j])], out)
    return mesh


def arc(cz, cy, r, a0, a1, steps):
    """Points (z, y) on a circle around (cz, cy), angles in degrees from +z towards +y."""
    return [(cz + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# --- round things ------------------------------------------------------------------------

def lathe_x(mesh, mat, profile, segments, mats=None, phase=0.0):
    """Revolves a profile of (x, r) points about the x axis. Walk the profile with the solid
    on the right in an (x right, r up) drawing, e.g. (x0, 0), (x0, r), (x1, r), (x1, 0) for a
    closed cylinder; `mats(i)` may pick the material of the band from point i to i + 1."""
    if _detail["round"] != 1.0:
        segments = max(4, int(round(segments * _detail["round"])))
    for s in range(segments):
        a0 = 2 * math.pi * (s + phase) / segments
        a1 = 2 * math.pi * (s + 1 + phase) / segments
        for i in range(len(profile) - 1):
            (xa, ra), (xb, rb) = profile[i], profile[i + 1]
            p = lambda x, r, a: (x, r * math.cos(a), r * math.sin(a))
            mesh.poly(mats(i) if mats else mat, [p(xa, ra, a0), p(xa, ra, a1), p(xb, rb, a1), p(xb, rb, a0)])
    return mesh


def lathe_y(mesh, mat, profile, segments, phase=0.0):
    """Revolves (r, y) points about the y axis, from the bottom up along the outside."""
    rotated = Mesh("tmp")
    lathe_x(rotated, mat, [(y, r) for (r, y) in profile], segments, phase=phase)
    # x (axis) -> y, keeping the turn: (x, y, z) -> (y, x, -z) mirrors, so swap winding via z.
    for m, tris in rotated.parts.items():
        for (ps, ns, uv) in tris:
            q = [(p[1], p[0], p[2]) for p in ps]
            mesh.tri(m, q[0], q[2], q[1])
    return mesh


def cylinder_y(mesh, mat, r, y0, y1, segments=8, centre=(0, 0)):
    part = lathe_y(Mesh("tmp"), mat, [(0, y0), (r, y0), (r, y1), (0, y1)], segments)
    return mesh.merge(part, moved((centre[0], 0, centre[1])))


def cylinder_x(mesh, mat, r, x0, x1, segments=8, centre=(0, 0)):
    part = lathe_x(Mesh("tmp"), mat, [(x0, 0), (x0, r), (x1, r), (x1, 0)], segments)
    return mesh.merge(part, moved((0, centre[0], centre[1])))


def cylinder_z(mesh, mat, r, z0, z1, segments=8, centre=(0, 0)):
    part = lathe_x(Mesh("tmp"), mat, [(z0, 0), (z0, r), (z1, r), (z1, 0)], segments)
    # x axis -> z axis: (x, y, z) -> (z', y, -x') keeps handedness as a rotation about y.
    return mesh.merge(part, lambda p: add(rot_y(p, -90), (centre[0], centre[1], 0)))


def sphere(mesh, mat, c, r, rings=4, segments=8, squash=(1, 1, 1)):
    prof = [(r * math.sin(math.pi * i / rings), -r * math.cos(math.pi * i / rings)) for i in range(rings + 1)]
    part = lathe_y(Mesh("tmp"), mat, prof, segments, phase=0.5)
    return mesh.merge(part, lambda p: add((p[0] * squash[0], p[1] * squash[1], p[2] * squash[2]), c))


def lerp3(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def annulus_x(mesh, mat, x, r0, r1, segments, facing=1):
    """A flat ring at x between radii r0 < r1, facing +x (facing=1) or -x."""
    prof = [(x, r1), (x, r0)] if facing > 0 else [(x, r0), (x, r1)]
    return lathe_x(mesh, mat, prof, segments)
