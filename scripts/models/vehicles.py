"""The three pickups and the towed sedan.

Each pickup is built round its numbers in the vehicle data file (assets/vehicles/pickups.json:
wheel positions, radius, suspension, collider boxes, the drawn shape), the same numbers the
vehicle kit builds its body from, so that what is drawn is where the physics is. Node names are
the contract with scene data: Body, HeadlightL/R, TailLightL/R, TowHitch, Flag (FlagPole,
FlagCloth), WheelFL/FR/RL/RR (empty: wheel centres at rest).
"""
import json
import math
import os

from geometry import Mesh, arc, cbox, chex, cylinder_x, cylinder_y, cylinder_z, extrude_x, frustum, lerp3, sphere
from gltf_writer import Material, Node

# Metres the springs settle under the truck's weight (the kit's springs: 40 per unit of mass,
# a quarter of the weight on each): g / 4 / 40.
SAG = 9.81 / 160

# Flag strip: every flag is one cell of FLAG_CELL of the strip's width (see flags.py).
FLAG_CELL = 0.045

# The garage's pickups, from the vehicle data file (a base and each pickup's differences), as
# one flat description each: the physics the kit builds and the shape that is drawn round it.
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "vehicles", "pickups.json")


def strip_comments(text):
    """The data file without its // comments (a // inside a text stays)."""
    out, in_text, i = [], False, 0
    while i < len(text):
        c = text[i]
        if in_text:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_text = False
        elif c == '"':
            in_text = True
            out.append(c)
        elif text.startswith("//", i):
            i = text.find("\n", i)
            if i < 0:
                break
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def merged(base, over):
    out = dict(base)
    for k, v in over.items():
        out[k] = merged(base[k], v) if isinstance(v, dict) and isinstance(base.get(k), dict) else v
    return out


def load_pickups(path=DATA):
    with open(path, encoding="utf-8") as f:
        doc = json.loads(strip_comments(f.read()))
    pickups = {}
    for entry in doc["pickups"]:
        v = merged(doc["base"], entry)
        p, m = v["physics"], v["model"]
        s = {k: tuple(x) if isinstance(x, list) else x for k, x in m.items()}
        s.update(mass=p["mass"], angular_drag=p["angular_drag"], com=tuple(p["center_of_mass"]),
                 chassis=tuple(p["chassis"]["size"]), chassis_center=tuple(p["chassis"]["center"]),
                 cabin=tuple(p["cabin"]["size"]), cabin_center=tuple(p["cabin"]["center"]),
                 wheel_r=p["wheel_radius"], half_track=p["half_track"], front_axle=p["front_axle"],
                 rear_axle=p["rear_axle"], mount=p["mount_height"], susp=p["suspension_distance"])
        pickups[entry["name"]] = s
    return pickups


PICKUPS = load_pickups()


def wheel_centre_y(s):
    return s["mount"] - s["susp"] + SAG


def materials(paint):
    return {
        "Paint": Material("Paint", paint, metallic=0.2, roughness=0.45),
        "Trim": Material("Trim", (0.16, 0.17, 0.19), roughness=0.8),
        "Glass": Material("Glass", (0.1, 0.15, 0.22), metallic=0.1, roughness=0.12),
        "Chrome": Material("Chrome", (0.78, 0.8, 0.84), metallic=0.9, roughness=0.25),
        "Liner": Material("Liner", (0.22, 0.22, 0.24), roughness=0.95),
        "Grille": Material("Grille", (0.07, 0.07, 0.08), roughness=0.7),
        "Headlight": Material("Headlight", (1.0, 0.98, 0.88), roughness=0.2, emissive=(0.9, 0.88, 0.75)),
        "TailLight": Material("TailLight", (0.9, 0.08, 0.06), roughness=0.3, emissive=(0.6, 0.02, 0.02)),
        "Amber": Material("Amber", (1.0, 0.6, 0.1), roughness=0.3, emissive=(0.5, 0.25, 0.0)),
        "Pole": Material("Pole", (0.85, 0.85, 0.88), metallic=0.8, roughness=0.3),
        "Flag": Material("Flag", (1, 1, 1), roughness=0.9, texture="../textures/flags_strip.png"),
    }


def glass_pane(mesh, corners, inset_u, inset_v, out, lift=0.012):
    """A window on a cab face: `corners` (bottom-left, bottom-right, top-right, top-left on
    the face), shrunk by the insets (fractions) and lifted off the face along `out`."""
    bl, br, tr, tl = corners
    def at(u, v):
        bottom = lerp3(bl, br, u)
        top = lerp3(tl, tr, u)
        p = lerp3(bottom, top, v)
        return (p[0] + out[0] * lift, p[1] + out[1] * lift, p[2] + out[2] * lift)
    u0, u1 = inset_u
    v0, v1 = inset_v
    mesh.facing("Glass", [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)], out)


def face_normal(a, b, c):
    from geometry import cross, norm, sub
    return norm(cross(sub(b, a), sub(c, a)))


def build_cab(mesh, s, w):
    """The cab: a chamfered block narrowing to the roof, with its windows."""
    zb, zf = s["cab"]
    belt, roof = s["belt"], s["roof"]
    half_bottom, half_top = w / 2 - 0.03, s["cab_top"]
    z_top_back, z_top_front = zb + 0.06, zb + (zf - zb) * s["windshield"]
    corners = frustum((-half_bottom, belt - 0.02, zb), (half_bottom, roof, zf),
                      (-half_top, z_top_back), (half_top, z_top_front))
    chex(mesh, "Paint", corners, s["bevel"])
    # Face corners, bottom-left to top-left as seen from outside.
    c = corners
    front = (c[4], c[5], c[7], c[6])
    back = (c[1], c[0], c[2], c[3])
    right = (c[5], c[1], c[3], c[7])
    left = (c[0], c[4], c[6], c[2])
    b = s["bevel"]
    glass_pane(mesh, front, (0.09 + b / 2, 0.91 - b / 2), (0.12, 0.86), face_normal(*front[:3]))
    glass_pane(mesh, back, (0.12 + b / 2, 0.88 - b / 2), (0.3, 0.85), face_normal(*back[:3]))
    for side in (right, left):
        n = face_normal(*side[:3])
        # Two panes either side of the pillar between the doors.
        glass_pane(mesh, side, (0.06 + b / 3, 0.42), (0.14, 0.84), n)
        glass_pane(mesh, side, (0.47, 0.93 - b / 4), (0.14, 0.84), n)
    # Mirrors.
    for sx in (-1, 1):
        x0 = sx * (half_bottom - 0.02)
        x1 = sx * (half_bottom + 0.16)
        cbox(mesh, "Trim", (min(x0, x1), belt + 0.06, zf - 0.32), (max(x0, x1), belt + 0.2, zf - 0.2), 0.02)


def side_profile(s):
    """The lower body seen from the side: (z, y) points, counter-clockwise, with wheel arches."""
    L = s["chassis"][2]
    zr, zf = -L / 2, L / 2
    r = s["wheel_r"]
    wc = wheel_centre_y(s)
    yb = wc + 0.1 * r / 0.42
    R = r + 0.09
    belt = s["belt"]
    hood_front = belt - s["hood_drop"]
    zb, zcf = s["cab"]
    floor = s["floor"]
    th = math.degrees(math.asin(max(-1.0, min(1.0, (yb - wc) / R))))
    pts = [(zr + 0.06, yb)]
    arches = []
    for axle in (s["rear_axle"], s["front_axle"]):
        a = arc(axle, wc, R, 180 - th, th, 8)
        arches.append((len(pts), len(pts) + len(a) - 1))
        pts += a
    nose = 0.16 if s["bumper"] == "round" else 0.1
    pts += [(zf - nose, yb), (zf, yb + nose), (zf, hood_front - nose * 0.8), (zf - nose * 1.2, hood_front),
            (zcf + 0.05, belt), (zb - 0.02, belt), (zb - 0.02, floor), (zr, floor), (zr, yb + 0.06)]
    return pts, arches


def build_bed(mesh, s, w):
    L = s["chassis"][2]
    zr, zb = -L / 2, s["cab"][0]
    belt, floor = s["belt"], s["floor"]
    t = 0.08
    for sx in (-1, 1):
        x0, x1 = sorted((sx * w / 2, sx * (w / 2 - t)))
        cbox(mesh, "Paint", (x0, floor - 0.02, zr), (x1, belt, zb), 0.025)
        cbox(mesh, "Trim", (x0 - 0.005, belt - 0.005, zr + 0.02), (x1 + 0.005, belt + 0.03, zb - 0.02), 0.012)
    cbox(mesh, "Paint", (-w / 2 + t, floor - 0.02, zb - t - 0.04), (w / 2 - t, belt + 0.02, zb - 0.02), 0.025)
    cbox(mesh, "Paint", (-w / 2 + t, floor - 0.02, zr), (w / 2 - t, belt - 0.02, zr + t), 0.025)
    cbox(mesh, "Liner", (-w / 2 + t, floor - 0.01, zr + t), (w / 2 - t, floor + 0.02, zb - t - 0.04), 0.0)
    # Tailgate handle.
    cbox(mesh, "Trim", (-0.16, belt - 0.16, zr - 0.015), (0.16, belt - 0.1, zr + 0.01), 0.01)


def build_front(mesh, s, w):
    L = s["chassis"][2]
    zf = L / 2
    wc = wheel_centre_y(s)
    yb = wc + 0.1 * s["wheel_r"] / 0.42
    hood_front = s["belt"] - s["hood_drop"]
    kind = s["bumper"]
    # Grille with two chrome bars.
    gy0, gy1 = yb + 0.2, hood_front - 0.12
    cbox(mesh, "Grille", (-0.28 * w, gy0, zf - 0.05), (0.28 * w, gy1, zf + 0.025), 0.02)
    for f in (0.35, 0.68):
        y = gy0 + (gy1 - gy0) * f
        cbox(mesh, "Chrome", (-0.28 * w, y - 0.015, zf), (0.28 * w, y + 0.015, zf + 0.035), 0.008)
    if kind == "round":
        cbox(mesh, "Trim", (-w / 2 + 0.04, yb - 0.06, zf - 0.25), (w / 2 - 0.04, yb + 0.16, zf + 0.07), 0.07)
    elif kind == "step":
        cbox(mesh, "Chrome", (-w / 2 - 0.01, yb - 0.06, zf - 0.2), (w / 2 + 0.01, yb + 0.16, zf + 0.1), 0.04)
    else:
        cbox(mesh, "Trim", (-w / 2 - 0.05, yb - 0.1, zf - 0.2), (w / 2 + 0.05, yb + 0.22, zf + 0.18), 0.04)
        # A push bar in front of the grille.
        for sx in (-0.3, 0.3):
            cbox(mesh, "Trim", (sx * w - 0.05, yb + 0.2, zf + 0.08), (sx * w + 0.05, hood_front + 0.05, zf + 0.16), 0.02)
        cbox(mesh, "Trim", (-0.34 * w, hood_front - 0.03, zf + 0.08), (0.34 * w, hood_front + 0.05, zf + 0.16), 0.02)
        for sx in (-1, 1):  # tow hooks
            cbox(mesh, "Amber", (sx * 0.36 * w - 0.04, yb - 0.05, zf + 0.16), (sx * 0.36 * w + 0.04, yb + 0.05, zf + 0.24), 0.01)


def build_rear(mesh, s, w):
    L = s["chassis"][2]
    zr = -L / 2
    wc = wheel_centre_y(s)
    yb = wc + 0.1 * s["wheel_r"] / 0.42
    if s["bumper"] == "round":
        cbox(mesh, "Trim", (-w / 2 + 0.04, yb - 0.04, zr - 0.08), (w / 2 - 0.04, yb + 0.14, zr + 0.2), 0.06)
    else:
        cbox(mesh, "Chrome", (-w / 2, yb - 0.06, zr - 0.14), (w / 2, yb + 0.15, zr + 0.15), 0.035)
        cbox(mesh, "Trim", (-0.25 * w, yb + 0.02, zr - 0.2), (0.25 * w, yb + 0.08, zr - 0.1), 0.01)  # step


def build_extras(mesh, s, w):
    wc = wheel_centre_y(s)
    r = s["wheel_r"]
    yb = wc + 0.1 * r / 0.42
    zb, zf = s["cab"]
    # Door handles and a dark sill between the arches.
    for sx in (-1, 1):
        x0, x1 = sorted((sx * (w / 2 - 0.01), sx * (w / 2 + 0.02)))
        cbox(mesh, "Trim", (x0, s["belt"] - 0.12, zf - 0.5), (x1, s["belt"] - 0.08, zf - 0.36), 0.008)
        a0, a1 = s["rear_axle"] + r + 0.12, s["front_axle"] - r - 0.12
        cbox(mesh, "Trim", (x0 - 0.02, yb - 0.04, a0), (x1, yb + 0.06, a1), 0.02)
    if s.get("dual_rear"):
        # Wide rear fenders over the doubled wheels.
        for sx in (-1, 1):
            x0, x1 = sorted((sx * (w / 2 - 0.05), sx * (w / 2 + 0.17)))
            za, zb2 = s["rear_axle"] - r - 0.1, s["rear_axle"] + r + 0.1
            chex(mesh, "Paint", frustum((x0, wc + r * 0.35, za), (x1, wc + r + 0.14, zb2),
                                          (x0 if sx < 0 else x0, za + 0.12), (x1 if sx > 0 else x1, zb2 - 0.12)), 0.04)
        # Marker lights on the roof's front edge.
        for x in (-0.3, 0, 0.3):
            cbox(mesh, "Amber", (x - 0.06, s["roof"] - 0.01, zb + (zf - zb) * s["windshield"] - 0.14),
                 (x + 0.06, s["roof"] + 0.04, zb + (zf - zb) * s["windshield"] - 0.06), 0.01)


def light_mesh(name, mat, size):
    m = Mesh(name)
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    cbox(m, mat, (-hx, -hy, -hz), (hx, hy, hz), min(hx, hy) * 0.5)
    return m


def flag_nodes(s, w):
    """The flag on its pole at the rear left corner of the bed. The cloth's u runs over one
    cell of the strip (0 at the pole), so the material's texture offset picks the flag."""
    pole = Mesh("FlagPole")
    h = 1.35
    cylinder_y(pole, "Pole", 0.022, 0.0, h, 6)
    sphere(pole, "Chrome", (0, h + 0.03, 0), 0.045, 3, 6)
    cloth = Mesh("FlagCloth")
    segs, fw, fh = 4, 0.62, 0.4
    top = h - 0.03
    pts = []
    for i in range(segs + 1):
        f = i / segs
        x = 0.035 * math.sin(f * math.pi * 1.6) * f
        pts.append(((x, top, -0.03 - f * fw), (x, top - fh, -0.03 - f * fw), f * FLAG_CELL))
    for i in range(segs):
        (a_t, a_b, ua), (b_t, b_b, ub) = pts[i], pts[i + 1]
        quad = [a_b, b_b, b_t, a_t]
        uvs = [(ua, 1), (ub, 1), (ub, 0), (ua, 0)]
        cloth.poly("Flag", quad, uvs)  # one side
        cloth.poly("Flag", quad[::-1], uvs[::-1])  # and the other
    L = s["chassis"][2]
    return Node("Flag", t=(-(w / 2 - 0.045), s["belt"] + 0.03, -L / 2 + 0.12),
                children=[Node("FlagPole", pole), Node("FlagCloth", cloth)])


def hitch_node(s):
    L = s["chassis"][2]
    wc = wheel_centre_y(s)
    yb = wc + 0.1 * s["wheel_r"] / 0.42
    m = Mesh("TowHitch")
    cbox(m, "Trim", (-0.045, -0.11, 0.0), (0.045, -0.03, 0.3), 0.01)
    cbox(m, "Chrome", (-0.06, -0.08, -0.02), (0.06, -0.05, 0.08), 0.01)
    cylinder_y(m, "Chrome", 0.018, -0.05, 0.0, 6)
    sphere(m, "Chrome", (0, 0.02, 0), 0.045, 3, 8)
    # The node's origin is the ball: where a towed vehicle's TowPoint attaches.
    return Node("TowHitch", m, t=(0, yb + 0.05, -L / 2 - 0.32))


def build_pickup(name):
    s = PICKUPS[name]
    w = s["chassis"][0]
    body = Mesh("Body")
    profile, arches = side_profile(s)
    in_arch = set()
    for a, b in arches:
        in_arch.update(range(a, b))
    extrude_x(body, "Paint", profile, -w / 2, w / 2, 0.045, band_mat=lambda i: "Trim" if i in in_arch else "Paint")
    build_cab(body, s, w)
    build_bed(body, s, w)
    build_front(body, s, w)
    build_rear(body, s, w)
    build_extras(body, s, w)
    L = s["chassis"][2]
    hood_front = s["belt"] - s["hood_drop"]
    wc = wheel_centre_y(s)
    nodes = [Node("Body", body)]
    head = light_mesh("Headlight", "Headlight", (0.3 * w / 1.9, 0.14, 0.06))
    for side, sx in (("L", -1), ("R", 1)):
        nodes.append(Node("Headlight" + side, head, t=(sx * 0.38 * w, hood_front - 0.2, L / 2 + 0.005)))
    tail = light_mesh("TailLight", "TailLight", (0.09, 0.22, 0.05))
    for side, sx in (("L", -1), ("R", 1)):
        nodes.append(Node("TailLight" + side, tail, t=(sx * (w / 2 - 0.045), s["belt"] - 0.16, -L / 2 - 0.01)))
    nodes.append(hitch_node(s))
    nodes.append(flag_nodes(s, w))
    for slot, sx, z in (("WheelFL", -1, s["front_axle"]), ("WheelFR", 1, s["front_axle"]),
                        ("WheelRL", -1, s["rear_axle"]), ("WheelRR", 1, s["rear_axle"])):
        nodes.append(Node(slot, t=(sx * s["half_track"], round(wc, 4), z)))
    return nodes, materials(s["paint"])


# --- the towed car -----------------------------------------------------------------------

SEDAN = dict(length=4.4, width=1.75, wheel_r=0.33, half_track=0.74, front_axle=1.35, rear_axle=-1.3)


def build_sedan():
    s = SEDAN
    L, w, r = s["length"], s["width"], s["wheel_r"]
    zr, zf = -L / 2, L / 2
    wc = r  # the car stands on the ground at y = 0
    yb = wc + 0.02
    R = r + 0.07
    th = math.degrees(math.asin((yb - wc) / R))
    pts = [(zr + 0.12, yb)]
    arch_edges = set()
    for axle in (s["rear_axle"], s["front_axle"]):
        a = arc(axle, wc, R, 180 - th, th, 8)
        arch_edges.update(range(len(pts), len(pts) + len(a) - 1))
        pts += a
    pts += [(zf - 0.15, yb), (zf, yb + 0.15), (zf, 0.68), (zf - 0.25, 0.8), (0.9, 0.86), (-1.2, 0.88),
            (zr + 0.12, 0.82), (zr, 0.62), (zr, yb + 0.1)]
    body = Mesh("Body")
    extrude_x(body, "Paint", pts, -w / 2, w / 2, 0.06, band_mat=lambda i: "Trim" if i in arch_edges else "Paint")
    cab = frustum((-w / 2 + 0.05, 0.84, -1.15), (w / 2 - 0.05, 1.38, 0.85), (-0.66, -0.75), (0.66, 0.2))
    chex(body, "Paint", cab, 0.07)
    c = cab
    glass_pane(body, (c[4], c[5], c[7], c[6]), (0.1, 0.9), (0.1, 0.88), face_normal(c[4], c[5], c[7]))
    glass_pane(body, (c[1], c[0], c[2], c[3]), (0.1, 0.9), (0.12, 0.86), face_normal(c[1], c[0], c[2]))
    for side in ((c[5], c[1], c[3], c[7]), (c[0], c[4], c[6], c[2])):
        n = face_normal(*side[:3])
        glass_pane(body, side, (0.1, 0.47), (0.12, 0.85), n)
        glass_pane(body, side, (0.52, 0.88), (0.12, 0.85), n)
    cbox(body, "Trim", (-w / 2 + 0.02, yb - 0.04, zf - 0.2), (w / 2 - 0.02, yb + 0.16, zf + 0.06), 0.06)
    cbox(body, "Trim", (-w / 2 + 0.02, yb - 0.04, zr - 0.06), (w / 2 - 0.02, yb + 0.16, zr + 0.2), 0.06)
    cbox(body, "Grille", (-0.42, 0.38, zf - 0.04), (0.42, 0.56, zf + 0.02), 0.02)
    nodes = [Node("Body", body)]
    head = light_mesh("Headlight", "Headlight", (0.32, 0.1, 0.05))
    tail = light_mesh("TailLight", "TailLight", (0.3, 0.1, 0.05))
    for side, sx in (("L", -1), ("R", 1)):
        nodes.append(Node("Headlight" + side, head, t=(sx * 0.58, 0.6, zf)))
        nodes.append(Node("TailLight" + side, tail, t=(sx * 0.6, 0.66, zr)))
    # Where a tow strap or hitch takes hold of the car: under the front bumper.
    tow = Mesh("TowPoint")
    cbox(tow, "Chrome", (-0.04, -0.04, -0.1), (0.04, 0.04, 0.04), 0.01)
    nodes.append(Node("TowPoint", tow, t=(0, yb + 0.02, zf + 0.08)))
    wheel = Mesh("SedanWheel")
    tyre = [(-0.11, 0.2), (-0.11, r - 0.04), (-0.08, r), (0.08, r), (0.11, r - 0.04), (0.11, 0.2)]
    from geometry import lathe_x
    lathe_x(wheel, "Tyre", tyre, 14)
    lathe_x(wheel, "Rim", [(0.09, 0.0), (0.09, 0.2), (-0.09, 0.2)], 14)
    lathe_x(wheel, "Rim", [(-0.09, 0.2), (-0.09, 0.0)], 14)
    for slot, sx, z in (("WheelFL", -1, s["front_axle"]), ("WheelFR", 1, s["front_axle"]),
                        ("WheelRL", -1, s["rear_axle"]), ("WheelRR", 1, s["rear_axle"])):
        nodes.append(Node(slot, wheel, t=(sx * s["half_track"], wc, z)))
    mats = materials((0.35, 0.75, 0.4))
    mats["Tyre"] = Material("Tyre", (0.1, 0.1, 0.11), roughness=0.95)
    mats["Rim"] = Material("Rim", (0.75, 0.77, 0.8), metallic=0.8, roughness=0.3)
    return nodes, mats


__all__ = ["PICKUPS", "build_pickup", "build_sedan", "wheel_centre_y", "FLAG_CELL", "cylinder_x", "cylinder_z"]
