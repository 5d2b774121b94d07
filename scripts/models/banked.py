"""The banked loop of the stunt levels: a road 9 m wide curving left through 300 degrees about
its centre, its outer edge raised (20 degrees of bank at most, easing in and out at both ends so
it is entered and left at ground level), with a guard rail along the outer edge.

The model (banked_ring) and the template props/banked_ring.json, whose collider is the same
surface, come from the same points. The centre of the ring is the origin; the road starts at
(+x, 0) heading +z and leaves at 300 degrees, heading 60 degrees.
"""
import math

from geometry import Mesh
from gltf_writer import Node
from props import M as PROPS

INNER, OUTER = 22.0, 31.0  # metres from the centre
BANK = 20.0                # degrees at most
ARC = 300.0                # degrees of road
EASE = 50.0                # degrees over which the bank comes in and goes out
STEP = 5.0                 # degrees per piece
RAIL = 0.7                 # guard rail height, metres

# The level pieces' own materials (props.py), so the loop reads as their road and kerbs do.
M = {name: PROPS[name] for name in ("Asphalt", "Concrete", "Red", "White", "Yellow")}


def bank(a):
    """Degrees of bank at `a` degrees along the arc, smoothly in and out at the ends."""
    t = min(1.0, a / EASE, (ARC - a) / EASE)
    t = max(0.0, t)
    return BANK * t * t * (3 - 2 * t)


def stations():
    """(angle, inner point, outer point) every STEP degrees: the inner edge on the ground."""
    out = []
    n = int(round(ARC / STEP))
    for i in range(n + 1):
        a = ARC * i / n
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        rise = (OUTER - INNER) * math.tan(math.radians(bank(a)))
        out.append((a, (INNER * c, 0.0, INNER * s), (OUTER * c, rise, OUTER * s)))
    return out


def point(st, t, up=0.0):
    """The point a share `t` of the way from the inner to the outer edge, `up` above it."""
    _, p, q = st
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t + up, p[2] + (q[2] - p[2]) * t)


def banked_ring():
    m = Mesh("Ring")
    st = stations()
    for i in range(len(st) - 1):
        a, b = st[i], st[i + 1]
        m.facing("Asphalt", [point(a, 0), point(b, 0), point(b, 1), point(a, 1)], (0, 1, 0))
        # A dashed centre line, and the outer wall down to the ground under the raised edge.
        if i % 2 == 0:
            m.facing("Yellow", [point(a, 0.49, 0.02), point(b, 0.49, 0.02), point(b, 0.51, 0.02), point(a, 0.51, 0.02)],
                     (0, 1, 0))
        qa, qb = a[2], b[2]
        if qa[1] > 0.01 or qb[1] > 0.01:
            m.facing("Concrete", [(qa[0], 0, qa[2]), (qb[0], 0, qb[2]), qb, qa], (qa[0], 0, qa[2]))
        # The guard rail: red and white blocks along the outer edge.
        rail = "Red" if i % 2 == 0 else "White"
        lo_a, lo_b = point(a, 0.985), point(b, 0.985)
        hi_a, hi_b = point(a, 0.985, RAIL), point(b, 0.985, RAIL)
        m.facing(rail, [lo_a, lo_b, hi_b, hi_a], (-qa[0], 0, -qa[2]))
        m.facing(rail, [point(a, 1.0, RAIL), point(b, 1.0, RAIL), hi_b, hi_a], (0, 1, 0))
    return [Node("Ring", m)], M


def collider():
    """The road and the rail's face as one triangle mesh: vertices and indices."""
    verts, idx = [], []
    for st in stations():
        for v in (point(st, 0), point(st, 1), point(st, 0.985, RAIL)):
            verts.append([round(c, 3) for c in v])
    for i in range(len(stations()) - 1):
        a, b = 3 * i, 3 * (i + 1)
        idx += [a, b, a + 1, a + 1, b, b + 1]          # road
        idx += [a + 1, b + 1, a + 2, a + 2, b + 1, b + 2]  # rail face
    return verts, idx


def template():
    verts, idx = collider()
    return {
        "name": "BankedRing",
        "prop": {"parameters": [{"name": "size", "default": 1}], "scale": ["size", "size", "size"]},
        "components": [{"type": "MeshCollider", "vertices": verts, "indices": idx}],
        "children": [{"name": "Model", "model": "models/banked_ring.gltf"}],
    }


CATALOGUE = {"banked_ring": banked_ring}
