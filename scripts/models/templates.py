"""Vehicle templates (assets/templates/pickup_N.json): a pickup model on the vehicle kit's
body, colliders and wheels, written from the same numbers the models are built from, so the
physics wheels turn where the wheel slots are drawn.

A template copy gets its name ("PIckUp1" ...) from the scene that instantiates it. The
template's parameter `steering_wheel` tells a template built on it (the player's truck) where
the cab's steering wheel sits.
"""
import json

from vehicles import PICKUPS, wheel_centre_y
from wheels import RADIUS, STYLES

WHEELS = (("FL", -1, "front_axle"), ("FR", 1, "front_axle"), ("RL", -1, "rear_axle"), ("RR", 1, "rear_axle"))


def r(v, n=4):
    return round(v + 0.0, n)


def vec(*v):
    return [r(x) for x in v]


def flag_material(name):
    return {"name": name + "_flag", "texture": "textures/flags_strip.png"}


def wheel_styles(s, corner, side):
    """The five wheel styles on one corner, style 0 shown; left wheels turned to face out."""
    scale = s["wheel_r"] / RADIUS
    out = []
    dual = s.get("dual_rear") and corner[0] == "R"
    for i in range(len(STYLES)):
        w = {"name": "Wheel%d" % i}
        if i:
            w["active"] = False
        look = {"model": "models/wheel_%d.gltf" % i}
        if side < 0:
            look["rotation"] = [0, 180, 0]
        if scale != 1:
            look["scale"] = vec(scale, scale, scale)
        if dual:
            # Two tyres side by side round the physics wheel.
            gap = 0.175 * scale / 1.143
            w["children"] = [dict({"name": "Inner", "position": vec(-side * gap, 0, 0)}, **look),
                             dict({"name": "Outer", "position": vec(side * gap, 0, 0)}, **look)]
        else:
            w.update(look)
        out.append(w)
    return out


def template(name):
    s = PICKUPS[name]
    # The springs hang the wheel `susp` below the mount and settle by the weight; the mount is
    # where the wheel collider sits.
    rest = wheel_centre_y(s)
    mount = s["mount"]
    t = {
        "name": "PIckUp" + name[-1],
        "tag": "Player",
        "params": {"steering_wheel": vec(*s["steering_wheel"])},
        "components": [
            {"type": "Rigidbody", "mass": s["mass"], "center_of_mass": vec(*s["com"]), "angular_drag": s["angular_drag"]},
            {"type": "BoxCollider", "size": vec(*s["chassis"]), "center": vec(*s["chassis_center"])},
            {"type": "VehicleController", "wheel_models": ["WheelModel" + c for c, _, _ in WHEELS]},
        ],
        "children": [
            {"name": "Model", "model": "models/%s.gltf" % name,
             "set": {"Flag/FlagCloth#MeshRenderer.materials": ["models/%s_flag.material.json" % name]}},
            {"name": "Cabin", "position": vec(*s["cabin_center"]),
             "components": [{"type": "BoxCollider", "size": vec(*s["cabin"])}]},
        ],
    }
    for corner, side, axle in WHEELS:
        t["children"].append({
            "name": "Wheel" + corner, "position": vec(side * s["half_track"], mount, s[axle]),
            "components": [{"type": "WheelCollider", "radius": s["wheel_r"], "suspension_distance": s["susp"]}]})
    for corner, side, axle in WHEELS:
        t["children"].append({"name": "WheelModel" + corner, "position": vec(side * s["half_track"], rest, s[axle]),
                              "children": wheel_styles(s, corner, side)})
    return t


def dumps(value, indent=0):
    """JSON the way our scene files read: short lists and records on one line."""
    flat = json.dumps(value)
    if len(flat) + indent <= 100 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dumps(v, indent + 1) for v in value) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()) + \
        "\n" + " " * indent + "}"
