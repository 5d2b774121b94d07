"""Level pieces: checkpoint gate, parking bay, finish marker, arrow, ramp, barriers, cone,
trees, rocks and buildings. Each model is one node named after what it is, standing on
the ground at y = 0, facing +z."""
import math
import random

from geometry import (Mesh, cbox, chex, cylinder_y, extrude_x, frustum, hull, lathe_y, rot_z, sphere)
from gltf_writer import Material, Node

M = {
    "White": Material("White", (0.95, 0.95, 0.95), roughness=0.6),
    "Red": Material("Red", (0.9, 0.18, 0.15), roughness=0.5),
    "Orange": Material("Orange", (1.0, 0.5, 0.08), roughness=0.5),
    "Yellow": Material("Yellow", (1.0, 0.82, 0.1), roughness=0.5),
    "Black": Material("Black", (0.08, 0.08, 0.09), roughness=0.7),
    "Green": Material("Green", (0.25, 0.78, 0.3), roughness=0.5, emissive=(0.05, 0.25, 0.05)),
    "Asphalt": Material("Asphalt", (0.24, 0.25, 0.27), roughness=0.95),
    "Concrete": Material("Concrete", (0.72, 0.72, 0.7), roughness=0.9),
    "Steel": Material("Steel", (0.6, 0.62, 0.66), metallic=0.7, roughness=0.35),
    "Wood": Material("Wood", (0.5, 0.32, 0.18), roughness=0.9),
    "Leaf": Material("Leaf", (0.3, 0.66, 0.25), roughness=0.8),
    "LeafDark": Material("LeafDark", (0.16, 0.48, 0.22), roughness=0.8),
    "Rock": Material("Rock", (0.55, 0.55, 0.57), roughness=0.95),
    "RockDark": Material("RockDark", (0.43, 0.43, 0.46), roughness=0.95),
    "Wall": Material("Wall", (0.96, 0.9, 0.78), roughness=0.85),
    "WallBlue": Material("WallBlue", (0.45, 0.65, 0.85), roughness=0.85),
    "WallMint": Material("WallMint", (0.6, 0.86, 0.74), roughness=0.85),
    "Roof": Material("Roof", (0.78, 0.28, 0.2), roughness=0.8),
    "RoofGrey": Material("RoofGrey", (0.35, 0.37, 0.42), roughness=0.8),
    "Glass": Material("Glass", (0.35, 0.55, 0.75), metallic=0.2, roughness=0.15),
    "Frame": Material("Frame", (0.98, 0.98, 0.98), roughness=0.5),
    "Door": Material("Door", (0.55, 0.3, 0.18), roughness=0.8),
    "Lamp": Material("Lamp", (0.95, 0.35, 0.1), roughness=0.4, emissive=(0.45, 0.12, 0.02)),
}


def one(name, mesh):
    return [Node(name, mesh)], M


def striped_post(m, x, z, h, r=0.22, bands=6, a="Red", b="White"):
    cbox(m, "Black", (x - r * 1.4, 0, z - r * 1.4), (x + r * 1.4, 0.25, z + r * 1.4), 0.05)
    for i in range(bands):
        y0, y1 = 0.25 + (h - 0.25) * i / bands, 0.25 + (h - 0.25) * (i + 1) / bands
        cylinder_y(m, a if i % 2 == 0 else b, r, y0, y1, 10, (x, z))


def checkpoint_gate():
    """8 m between the posts, banner 4.6 m up."""
    m = Mesh("Gate")
    for x in (-4.2, 4.2):
        striped_post(m, x, 0, 4.6)
        sphere(m, "Yellow", (x, 4.75, 0), 0.3, 4, 10)
    cbox(m, "Orange", (-4.0, 3.7, -0.18), (4.0, 4.5, 0.18), 0.08)
    for i in range(12):  # chevrons along the banner, pointing the way through
        x = -3.6 + i * 0.65
        for sz in (-1, 1):
            z = sz * 0.185
            mesh_pts = [(x, 3.85, z), (x + 0.25, 4.1, z), (x, 4.35, z), (x + 0.12, 4.35, z), (x + 0.37, 4.1, z),
                        (x + 0.12, 3.85, z)]
            for (a, b, c) in ((0, 1, 5), (5, 1, 4), (1, 2, 3), (1, 3, 4)):
                m.facing("White", [mesh_pts[a], mesh_pts[b], mesh_pts[c]], (0, 0, sz))
    return one("Gate", m)


def parking_bay():
    """A 3.4 x 6.4 m bay on an asphalt pad; the open end faces -z (drive in going +z)."""
    m = Mesh("Bay")
    cbox(m, "Asphalt", (-2.3, 0.0, -3.6), (2.3, 0.03, 3.6), 0.01)
    y0, y1 = 0.03, 0.045
    for x in (-1.7, 1.7):
        cbox(m, "White", (x - 0.08, y0, -3.2), (x + 0.08, y1, 3.2), 0.0)
    cbox(m, "White", (-1.78, y0, 3.05), (1.78, y1, 3.2 + 0.01), 0.0)
    # A yellow "P" on the floor near the end line, read from the entrance.
    for lo, hi in (((-0.45, -0.3), (-0.25, 1.5)), ((-0.45, 1.3), (0.35, 1.5)), ((-0.45, 0.55), (0.35, 0.75)),
                   ((0.2, 0.55), (0.4, 1.5))):
        cbox(m, "Yellow", (lo[0], y0, lo[1]), (hi[0], y1, hi[1]), 0.0)
    for x in (-2.2, 2.2):  # corner bollards
        for z in (3.4,):
            cylinder_y(m, "Yellow", 0.09, 0.0, 0.9, 8, (x, z))
            cylinder_y(m, "Black", 0.095, 0.55, 0.7, 8, (x, z))
    return one("Bay", m)


def checker_panel(m, x0, x1, y0, y1, z, cols, rows, out):
    for i in range(cols):
        for j in range(rows):
            xa, xb = x0 + (x1 - x0) * i / cols, x0 + (x1 - x0) * (i + 1) / cols
            ya, yb = y0 + (y1 - y0) * j / rows, y0 + (y1 - y0) * (j + 1) / rows
            mat = "White" if (i + j) % 2 == 0 else "Black"
            m.facing(mat, [(xa, ya, z), (xb, ya, z), (xb, yb, z), (xa, yb, z)], out)


def finish_marker():
    """A chequered arch over an 8 m wide chequered line."""
    m = Mesh("Finish")
    for x in (-4.2, 4.2):
        striped_post(m, x, 0, 4.4, bands=4, a="Black", b="White")
    cbox(m, "Black", (-4.05, 3.6, -0.2), (4.05, 4.5, 0.2), 0.05)
    for sz in (-1, 1):
        checker_panel(m, -3.95, 3.95, 3.68, 4.42, sz * 0.205, 16, 2, (0, 0, sz))
    for i in range(16):
        for j in range(2):
            mat = "White" if (i + j) % 2 == 0 else "Black"
            x0 = -4.0 + i * 0.5
            z0 = -0.5 + j * 0.5
            m.facing(mat, [(x0, 0.03, z0), (x0 + 0.5, 0.03, z0), (x0 + 0.5, 0.03, z0 + 0.5), (x0, 0.03, z0 + 0.5)],
                     (0, 1, 0))
    return one("Finish", m)


def arrow():
    """A chunky arrow 1.6 m long pointing +z, lying flat, its centre at the origin."""
    prof = [(-0.8, -0.22), (0.1, -0.22), (0.1, -0.5), (0.8, 0.0), (0.1, 0.5), (0.1, 0.22), (-0.8, 0.22)]
    flat = extrude_x(Mesh("a"), "Green", prof, -0.12, 0.12, 0.04)
    # The profile was drawn in (z, y); lay it down so its width runs along x.
    return one("Arrow", flat.transformed(lambda p: rot_z(p, 90)))


def ramp():
    """A 4 m wide ramp rising 1.2 m over 6 m towards +z, with kerbs."""
    m = Mesh("Ramp")
    hull(m, "Concrete", [(-2, 0, -3), (2, 0, -3), (-2, 0, 3), (2, 0, 3), (-2, 1.2, 3), (2, 1.2, 3)])
    for x in (-2.1, 1.9):
        hull(m, "Yellow", [(x, 0, -3), (x + 0.2, 0, -3), (x, 0, 3), (x + 0.2, 0, 3), (x, 1.4, 3), (x + 0.2, 1.4, 3),
                           (x, 0.2, -3), (x + 0.2, 0.2, -3)])
    for i in range(8):  # black and yellow chevron strip along the top edge
        x0 = -2 + i * 0.5
        m.facing("Black" if i % 2 else "Yellow", [(x0, 1.21, 2.7), (x0 + 0.5, 1.21, 2.7), (x0 + 0.5, 1.21, 3.0),
                                                  (x0, 1.21, 3.0)], (0, 1, 0))
    return one("Ramp", m)


def barrier_concrete():
    """A 3 m concrete road barrier with a red and white band."""
    prof = [(-0.32, 0.0), (0.32, 0.0), (0.32, 0.08), (0.14, 0.3), (0.1, 0.8), (-0.1, 0.8), (-0.14, 0.3), (-0.32, 0.08)]
    body = extrude_x(Mesh("b"), "Concrete", prof, -1.5, 1.5, 0.03)
    m = Mesh("Barrier").merge(body)
    for i in range(6):
        x0 = -1.5 + i * 0.5
        for sz in (-1, 1):
            z = sz * 0.128
            m.facing("Red" if i % 2 == 0 else "White", [(x0, 0.45, z), (x0 + 0.5, 0.45, z), (x0 + 0.5, 0.62, z),
                                                       (x0, 0.62, z)], (0, 0, sz))
    return one("Barrier", m)


def barrier_road():
    """A 2.4 m striped plank on two legs."""
    m = Mesh("RoadBarrier")
    for x in (-1.0, 1.0):
        cbox(m, "Steel", (x - 0.05, 0.0, -0.05), (x + 0.05, 1.0, 0.05), 0.015)
        cbox(m, "Black", (x - 0.12, 0.0, -0.35), (x + 0.12, 0.06, 0.35), 0.02)
    for i in range(8):
        x0 = -1.2 + i * 0.3
        cbox(m, "Red" if i % 2 == 0 else "White", (x0, 0.75, -0.04), (x0 + 0.3, 1.0, 0.04), 0.0)
    return one("RoadBarrier", m)


def cone():
    m = Mesh("Cone")
    cbox(m, "Black", (-0.24, 0, -0.24), (0.24, 0.05, 0.24), 0.02)
    lathe_y(m, "Orange", [(0.0, 0.05), (0.19, 0.05), (0.13, 0.35)], 10)
    lathe_y(m, "White", [(0.13, 0.35), (0.1, 0.48)], 10)
    lathe_y(m, "Orange", [(0.1, 0.48), (0.03, 0.72), (0.0, 0.72)], 10)
    return one("Cone", m)


def tree_pine():
    m = Mesh("Pine")
    cylinder_y(m, "Wood", 0.18, 0.0, 1.2, 7)
    for i, (r, y0, y1) in enumerate(((1.5, 1.0, 3.0), (1.15, 2.3, 4.1), (0.8, 3.4, 5.2))):
        lathe_y(m, "LeafDark" if i % 2 == 0 else "Leaf", [(0.0, y0), (r, y0), (0.0, y1)], 8, phase=0.5 * i)
    return one("Pine", m)


def tree_round():
    rng = random.Random(7)
    m = Mesh("Tree")
    cylinder_y(m, "Wood", 0.2, 0.0, 1.8, 7)
    for (c, r) in (((0, 3.0, 0), 1.6), ((0.7, 2.5, 0.4), 1.1), ((-0.6, 2.6, -0.3), 1.0)):
        pts = []
        for _ in range(22):
            a, b = rng.uniform(0, 2 * math.pi), math.acos(rng.uniform(-1, 1))
            k = r * rng.uniform(0.85, 1.05)
            pts.append((c[0] + k * math.sin(b) * math.cos(a), c[1] + k * math.cos(b) * 0.85, c[2] + k * math.sin(b) * math.sin(a)))
        hull(m, "Leaf", pts, lambda n: "Leaf" if n[1] > -0.2 else "LeafDark")
    return one("Tree", m)


def rock(seed, size):
    rng = random.Random(seed)
    m = Mesh("Rock")
    pts = []
    for _ in range(16):
        a, b = rng.uniform(0, 2 * math.pi), math.acos(rng.uniform(-0.2, 1))
        k = rng.uniform(0.8, 1.1)
        pts.append((size[0] * k * math.sin(b) * math.cos(a), size[1] * k * math.cos(b), size[2] * k * math.sin(b) * math.sin(a)))
    pts += [(size[0] * 0.9 * math.cos(a), 0.0, size[2] * 0.9 * math.sin(a)) for a in (0.3, 1.9, 3.4, 4.8)]
    hull(m, "Rock", pts, lambda n: "Rock" if n[1] > 0.3 else "RockDark")
    return one("Rock", m)


def window(m, x0, x1, y0, y1, z, out):
    """A framed window on a wall facing +z (out=1) or -z."""
    d = 0.04 * out
    m.facing("Frame", [(x0 - 0.08, y0 - 0.08, z + d), (x1 + 0.08, y0 - 0.08, z + d), (x1 + 0.08, y1 + 0.08, z + d),
                       (x0 - 0.08, y1 + 0.08, z + d)], (0, 0, out))
    m.facing("Glass", [(x0, y0, z + 2 * d), (x1, y0, z + 2 * d), (x1, y1, z + 2 * d), (x0, y1, z + 2 * d)], (0, 0, out))


def side_window(m, z0, z1, y0, y1, x, out):
    d = 0.04 * out
    m.facing("Frame", [(x + d, y0 - 0.08, z0 - 0.08), (x + d, y0 - 0.08, z1 + 0.08), (x + d, y1 + 0.08, z1 + 0.08),
                       (x + d, y1 + 0.08, z0 - 0.08)], (out, 0, 0))
    m.facing("Glass", [(x + 2 * d, y0, z0), (x + 2 * d, y0, z1), (x + 2 * d, y1, z1), (x + 2 * d, y1, z0)], (out, 0, 0))


def building_house():
    """8 x 7 m house, ridge 6.4 m high, door on the +z side."""
    m = Mesh("House")
    cbox(m, "Wall", (-4, 0, -3.5), (4, 3.6, 3.5), 0.08)
    hull(m, "Roof", [(-4.4, 3.5, -4.0), (4.4, 3.5, -4.0), (-4.4, 3.5, 4.0), (4.4, 3.5, 4.0), (-4.4, 6.4, 0), (4.4, 6.4, 0)])
    hull(m, "Wall", [(-3.95, 3.5, -3.45), (-3.95, 3.5, 3.45), (-3.95, 6.2, 0), (3.95, 3.5, -3.45), (3.95, 3.5, 3.45),
                     (3.95, 6.2, 0)])
    cbox(m, "Roof", (1.8, 5.0, -1.6), (2.5, 7.0, -0.9), 0.04)
    cbox(m, "Door", (-0.55, 0, 3.5), (0.55, 2.2, 3.58), 0.03)
    cbox(m, "Frame", (-0.8, 2.2, 3.5), (0.8, 2.35, 3.9), 0.03)
    for x in (-2.6, 2.6):
        window(m, x - 0.7, x + 0.7, 1.1, 2.5, 3.5, 1)
        window(m, x - 0.7, x + 0.7, 1.1, 2.5, -3.5, -1)
    for sx in (-1, 1):
        side_window(m, -1.2, 1.2, 1.1, 2.5, sx * 4, sx)
    return one("House", m)


def building_shop():
    """10 x 8 m shop with big front windows, a striped awning and a sign."""
    m = Mesh("Shop")
    cbox(m, "WallMint", (-5, 0, -4), (5, 4.2, 4), 0.08)
    cbox(m, "RoofGrey", (-5.15, 4.2, -4.15), (5.15, 4.6, 4.15), 0.05)
    for x0 in (-4.2, -1.2, 1.9):
        window(m, x0, x0 + 2.3, 0.5, 2.6, 4, 1)
    cbox(m, "Yellow", (-3.5, 3.3, 4.0), (3.5, 4.1, 4.25), 0.06)
    for i in range(10):
        x0 = -5 + i
        hull(m, "Red" if i % 2 == 0 else "White", [(x0, 3.0, 4.0), (x0 + 1, 3.0, 4.0), (x0, 3.0, 4.05), (x0 + 1, 3.0, 4.05),
                                                  (x0, 2.55, 5.3), (x0 + 1, 2.55, 5.3), (x0, 2.6, 5.3), (x0 + 1, 2.6, 5.3)])
    return one("Shop", m)


def building_garage():
    """12 x 9 m workshop with a ribbed roll-up door."""
    m = Mesh("Garage")
    cbox(m, "WallBlue", (-6, 0, -4.5), (6, 5, 4.5), 0.1)
    chex(m, "RoofGrey", frustum((-6.3, 5, -4.8), (6.3, 6.0, 4.8), (-6.3, -3.0), (6.3, 3.0)), 0.05)
    cbox(m, "Frame", (-2.8, 0, 4.5), (2.8, 4.0, 4.6), 0.03)
    for i in range(12):
        y0 = 0.05 + i * 0.32
        cbox(m, "Steel", (-2.6, y0, 4.55), (2.6, y0 + 0.28, 4.68), 0.03)
    for x in (-4.6, 4.6):
        window(m, x - 0.6, x + 0.6, 2.4, 3.6, 4.5, 1)
    return one("Garage", m)


def lift():
    """A lift platform 4.6 x 8 m and 0.3 m thick, striped along its sides, with a lamp post at
    each front corner. Its third material is the lamps', which the level swaps to say whether
    the lift is moving or at the top."""
    m = Mesh("Lift")
    cbox(m, "Steel", (-2.3, 0.0, -4.0), (2.3, 0.3, 4.0), 0.03)
    for x0, x1 in ((-2.3, -1.95), (1.95, 2.3)):
        for i in range(0, 8, 2):
            cbox(m, "Yellow", (x0, 0.3, -4.0 + i), (x1, 0.32, -3.0 + i), 0.0)
    for x in (-2.2, 2.2):  # the lamps first of the rest: their material is the third
        sphere(m, "Lamp", (x, 1.6, 3.8), 0.16, 4, 10)
    for x in (-2.2, 2.2):
        cylinder_y(m, "Black", 0.06, 0.3, 1.45, 8, (x, 3.8))
    return one("Lift", m)


CATALOGUE = {
    "checkpoint_gate": checkpoint_gate, "parking_bay": parking_bay, "finish_marker": finish_marker,
    "arrow": arrow, "ramp": ramp, "barrier_concrete": barrier_concrete, "barrier_road": barrier_road,
    "cone": cone, "tree_pine": tree_pine, "tree_round": tree_round,
    "rock_1": lambda: rock(3, (1.2, 0.9, 1.0)), "rock_2": lambda: rock(11, (2.2, 1.4, 1.6)),
    "building_house": building_house, "building_shop": building_shop, "building_garage": building_garage,
    "lift": lift,
}
