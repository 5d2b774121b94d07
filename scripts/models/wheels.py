"""Five wheel styles, all the kit's wheel size (radius 0.42 m, 0.3 m wide) with the axle
along x and the outer face towards +x; scene data turns them round for the left side and
scales them for other trucks."""
import math

from geometry import Mesh, annulus_x, cbox, cylinder_x, hull, lathe_x, rot_x
from gltf_writer import Material, Node

RADIUS = 0.42
HALF_WIDTH = 0.15


def tyre(mesh, rim_r, outer=RADIUS, hw=HALF_WIDTH, segments=18, shoulder=0.05, mat="Tyre"):
    prof = [(-hw, rim_r), (-hw, outer - shoulder), (-hw + shoulder * 0.8, outer), (hw - shoulder * 0.8, outer),
            (hw, outer - shoulder), (hw, rim_r), (-hw, rim_r)]
    lathe_x(mesh, mat, prof, segments)
    # The inboard side, seen from under the truck: a dark plate behind the rim.
    return annulus_x(mesh, "RimDark", -hw + 0.03, 0.0, rim_r, segments, facing=-1)


def barrel(mesh, rim_r, face_x, mat="RimDark", segments=18):
    """The rim's well seen through the spokes: a dark disk set back from the face."""
    annulus_x(mesh, mat, face_x, 0.0, rim_r, segments)
    lathe_x(mesh, mat, [(HALF_WIDTH - 0.02, rim_r - 0.01), (face_x, rim_r - 0.01)], segments)


def spun(part, mesh, count, phase=0.0):
    for i in range(count):
        a = 360.0 * i / count + phase
        mesh.merge(part, lambda p, a=a: rot_x(p, a))


def spoke(mat, r0, r1, w0, w1, front=(0.06, 0.12), back=(0.05, 0.1)):
    """One spoke from radius r0 to r1 (half widths w0 at the hub, w1 at the rim); `front`
    and `back` are its x extents at the hub and at the rim."""
    pts = []
    for (r, w, (xa, xb)) in ((r0, w0, front), (r1, w1, back)):
        pts += [(xa, r, -w), (xa, r, w), (xb, r, -w * 0.85), (xb, r, w * 0.85)]
    return hull(Mesh("spoke"), mat, pts)


def lug_nuts(mesh, count, r, x, size=0.018, mat="Chrome"):
    nut = Mesh("nut")
    cylinder_x(nut, mat, size, x - 0.005, x + 0.02, 6, centre=(r, 0))
    spun(nut, mesh, count, 90.0 / count)


def wheel_0():
    """Classic: five silver spokes on a dark well, street tyre."""
    m = Mesh("wheel_0")
    rim = 0.27
    tyre(m, rim)
    barrel(m, rim, 0.03)
    lathe_x(m, "Rim", [(0.06, rim - 0.035), (0.12, rim - 0.02), (0.135, rim), (0.1, rim + 0.005)], 18)
    spun(spoke("Rim", 0.06, rim - 0.03, 0.045, 0.03), m, 5)
    cylinder_x(m, "Rim", 0.08, 0.05, 0.125, 10)
    cylinder_x(m, "Chrome", 0.035, 0.12, 0.14, 8)
    lug_nuts(m, 5, 0.055, 0.12)
    return m


def wheel_1():
    """Dish: a domed chrome disc with round vents and a white sidewall stripe."""
    m = Mesh("wheel_1")
    rim = 0.28
    tyre(m, rim)
    lathe_x(m, "Chrome", [(0.07, rim + 0.005), (0.11, rim - 0.02), (0.125, 0.2), (0.135, 0.1), (0.14, 0.0)], 20)
    annulus_x(m, "Whitewall", HALF_WIDTH + 0.002, rim + 0.035, rim + 0.075, 20)
    vent = Mesh("vent")
    cylinder_x(vent, "RimDark", 0.028, 0.118, 0.131, 8, centre=(0.165, 0))
    spun(vent, m, 8)
    cylinder_x(m, "Rim", 0.05, 0.135, 0.15, 10)
    lug_nuts(m, 6, 0.07, 0.135, 0.012)
    return m


def wheel_2():
    """Off-road: tall tyre with chunky lugs, black steel rim with holes and a bead-lock ring."""
    m = Mesh("wheel_2")
    rim = 0.24
    tyre(m, rim, outer=RADIUS - 0.035, shoulder=0.04, segments=16)
    lug = Mesh("lug")
    n = 12
    for side in (-1, 1):
        part = Mesh("l")
        x0, x1 = (0.005, 0.15) if side > 0 else (-0.15, -0.005)
        hw = math.radians(360 / n) * 0.32 * RADIUS
        hull(part, "Tyre", [(x0, RADIUS - 0.05, -hw), (x1, RADIUS - 0.05, -hw), (x0, RADIUS - 0.05, hw),
                            (x1, RADIUS - 0.05, hw), (x0 + 0.01, RADIUS, -hw * 0.85), (x1 - 0.01, RADIUS, -hw * 0.85),
                            (x0 + 0.01, RADIUS, hw * 0.85), (x1 - 0.01, RADIUS, hw * 0.85)])
        spun(part, lug, n, 0 if side > 0 else 180.0 / n)
    m.merge(lug)
    # Side lugs on the outer shoulder.
    shoulder = Mesh("s")
    cbox(shoulder, "Tyre", (HALF_WIDTH - 0.02, RADIUS - 0.12, -0.04), (HALF_WIDTH + 0.012, RADIUS - 0.05, 0.04), 0.01)
    spun(shoulder, m, n, 90.0 / n)
    annulus_x(m, "RimDark", 0.09, 0.0, rim, 16)
    lathe_x(m, "RimDark", [(HALF_WIDTH - 0.02, rim - 0.01), (0.09, rim - 0.01)], 16)
    lathe_x(m, "Steel", [(0.09, rim), (0.13, rim), (0.13, rim - 0.05), (0.1, rim - 0.06)], 16)
    hole = Mesh("hole")
    cylinder_x(hole, "Grey", 0.03, 0.09, 0.1, 8, centre=(0.14, 0))
    spun(hole, m, 8)
    lathe_x(m, "Steel", [(0.1, 0.1), (0.12, 0.09), (0.125, 0.0)], 12)
    bolt = Mesh("bolt")
    cbox(bolt, "Chrome", (0.125, rim - 0.03, -0.01), (0.14, rim - 0.01, 0.01), 0.003)
    spun(bolt, m, 16)
    lug_nuts(m, 6, 0.065, 0.12)
    return m


def wheel_3():
    """Sport: big rim with ten thin gold spokes and a low-profile tyre."""
    m = Mesh("wheel_3")
    rim = 0.32
    tyre(m, rim, shoulder=0.03)
    barrel(m, rim, 0.02)
    lathe_x(m, "Gold", [(0.07, rim - 0.025), (0.13, rim - 0.015), (0.14, rim), (0.11, rim + 0.004)], 20)
    spun(spoke("Gold", 0.05, rim - 0.02, 0.02, 0.012, (0.07, 0.125), (0.05, 0.11)), m, 10)
    cylinder_x(m, "Gold", 0.07, 0.06, 0.13, 10)
    cylinder_x(m, "RimDark", 0.03, 0.13, 0.145, 8)
    lug_nuts(m, 5, 0.05, 0.125, 0.012)
    return m


def wheel_4():
    """Star: six wide white spokes on a bright rim, all-terrain tyre with chevron tread."""
    m = Mesh("wheel_4")
    rim = 0.28
    tyre(m, rim, outer=RADIUS - 0.02)
    chevron = Mesh("c")
    n = 18
    hw = math.radians(360 / n) * 0.3 * RADIUS
    for side in (-1, 1):
        x0, x1 = (0.01, 0.13) if side > 0 else (-0.13, -0.01)
        z_in, z_out = (0.0, hw * 1.6) if side > 0 else (hw * 1.6, 0.0)
        z0 = z_in if side > 0 else z_out
        hull(chevron, "Tyre", [(x0, RADIUS - 0.04, z0 - hw), (x0, RADIUS - 0.04, z0 + hw), (x1, RADIUS - 0.04, z_out - hw if side > 0 else z_in - hw),
                               (x1, RADIUS - 0.04, z_out + hw if side > 0 else z_in + hw),
                               (x0, RADIUS, z0 - hw * 0.8), (x0, RADIUS, z0 + hw * 0.8),
                               (x1, RADIUS, (z_out if side > 0 else z_in) - hw * 0.8), (x1, RADIUS, (z_out if side > 0 else z_in) + hw * 0.8)])
    spun(chevron, m, n)
    barrel(m, rim, 0.03, mat="Accent")
    lathe_x(m, "White", [(0.06, rim - 0.03), (0.12, rim - 0.02), (0.135, rim), (0.1, rim + 0.005)], 18)
    spun(spoke("White", 0.06, rim - 0.03, 0.06, 0.085, (0.06, 0.125), (0.05, 0.105)), m, 6)
    cylinder_x(m, "Accent", 0.075, 0.05, 0.13, 12)
    cylinder_x(m, "White", 0.035, 0.125, 0.145, 8)
    lug_nuts(m, 6, 0.055, 0.125)
    return m


STYLES = [wheel_0, wheel_1, wheel_2, wheel_3, wheel_4]


def materials():
    return {
        "Tyre": Material("Tyre", (0.1, 0.1, 0.11), roughness=0.95),
        "Rim": Material("Rim", (0.8, 0.82, 0.86), metallic=0.85, roughness=0.3),
        "RimDark": Material("RimDark", (0.12, 0.12, 0.13), roughness=0.7),
        "Chrome": Material("Chrome", (0.88, 0.89, 0.92), metallic=0.95, roughness=0.15),
        "Whitewall": Material("Whitewall", (0.95, 0.95, 0.93), roughness=0.8),
        "Steel": Material("Steel", (0.2, 0.21, 0.23), metallic=0.6, roughness=0.5),
        "Grey": Material("Grey", (0.06, 0.06, 0.07), roughness=0.8),
        "Gold": Material("Gold", (0.95, 0.72, 0.2), metallic=0.9, roughness=0.3),
        "White": Material("White", (0.96, 0.96, 0.96), roughness=0.4),
        "Accent": Material("Accent", (0.95, 0.25, 0.2), roughness=0.5),
    }


def build_wheel(i):
    return [Node("Wheel", STYLES[i]())], materials()
