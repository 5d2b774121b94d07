"""The walking character and the passenger figures: blocky people about 1.8 m tall, feet at
y = 0, facing +z, jointed at hips and shoulders, with a one-second looping "walk" and a "wave"
(the right arm up, waving twice and down again in 1.6 seconds; it starts from the rest pose).

Nodes: Hips (the body's root, bobbing) > Torso > Head, ArmL, ArmR; Hips > LegL, LegR.
Limbs hang from their joint, so a rotation about x swings them.
"""
from geometry import Mesh, cbox, sphere
from gltf_writer import Animation, Material, Node, quat_axis

HIP_Y = 0.92


def figure(colours, hair="short"):
    mats = {k: Material(k, v, roughness=0.8) for k, v in colours.items()}
    hips = Mesh("Hips")
    cbox(hips, "Trousers", (-0.19, -0.1, -0.11), (0.19, 0.08, 0.11), 0.04)
    torso = Mesh("Torso")
    cbox(torso, "Shirt", (-0.22, 0.0, -0.13), (0.22, 0.55, 0.13), 0.06)
    cbox(torso, "Skin", (-0.06, 0.55, -0.05), (0.06, 0.62, 0.05), 0.01)
    head = Mesh("Head")
    cbox(head, "Skin", (-0.13, 0.0, -0.13), (0.13, 0.27, 0.13), 0.05)
    for sx in (-1, 1):  # eyes
        cbox(head, "Eyes", (sx * 0.06 - 0.02, 0.14, 0.125), (sx * 0.06 + 0.02, 0.18, 0.14), 0.0)
    if hair == "cap":
        cbox(head, "Hat", (-0.145, 0.2, -0.145), (0.145, 0.31, 0.145), 0.04)
        cbox(head, "Hat", (-0.12, 0.2, 0.1), (0.12, 0.23, 0.26), 0.01)
    elif hair == "long":
        cbox(head, "Hair", (-0.145, 0.05, -0.15), (0.145, 0.3, 0.06), 0.05)
        cbox(head, "Hair", (-0.14, 0.22, -0.14), (0.14, 0.31, 0.14), 0.04)
    else:
        cbox(head, "Hair", (-0.14, 0.2, -0.14), (0.14, 0.3, 0.14), 0.04)
    arm = Mesh("Arm")
    cbox(arm, "Shirt", (-0.06, -0.32, -0.06), (0.06, 0.04, 0.06), 0.03)
    cbox(arm, "Skin", (-0.05, -0.52, -0.05), (0.05, -0.32, 0.05), 0.025)
    leg = Mesh("Leg")
    cbox(leg, "Trousers", (-0.085, -0.8, -0.085), (0.085, 0.0, 0.085), 0.03)
    cbox(leg, "Shoes", (-0.09, -HIP_Y, -0.1), (0.09, -0.8, 0.14), 0.03)
    root = Node("Hips", hips, t=(0, HIP_Y, 0), children=[
        Node("Torso", torso, t=(0, 0.05, 0), children=[
            Node("Head", head, t=(0, 0.62, 0)),
            Node("ArmL", arm, t=(-0.29, 0.5, 0)),
            Node("ArmR", arm, t=(0.29, 0.5, 0))]),
        Node("LegL", leg, t=(-0.1, 0.0, 0)),
        Node("LegR", leg, t=(0.1, 0.0, 0))])
    return [root], mats, [walk(), wave()]


def walk():
    a = Animation("walk")
    times = [0.0, 0.25, 0.5, 0.75, 1.0]
    swing = [0, 28, 0, -28, 0]
    for node, sign, scale in (("LegL", 1, 1.0), ("LegR", -1, 1.0), ("ArmL", -1, 0.8), ("ArmR", 1, 0.8)):
        a.add(node, "rotation", times, [quat_axis((1, 0, 0), sign * scale * s) for s in swing])
    a.add("Hips", "translation", times, [(0, HIP_Y + (0.035 if s == 0 else 0.0), 0) for s in swing])
    return a


def wave():
    a = Animation("wave")
    times = [0.0, 0.35, 0.55, 0.75, 0.95, 1.15, 1.6]
    lift = [0, 150, 172, 140, 172, 150, 0]  # degrees out to the side and up
    a.add("ArmR", "rotation", times, [quat_axis((0, 0, 1), d) for d in lift])
    return a


CATALOGUE = {
    "character": lambda: figure({"Shirt": (0.18, 0.45, 0.9), "Trousers": (0.18, 0.2, 0.3), "Skin": (0.96, 0.76, 0.6),
                                 "Hat": (0.92, 0.2, 0.15), "Shoes": (0.95, 0.95, 0.95), "Eyes": (0.1, 0.1, 0.12)}, "cap"),
    "passenger_1": lambda: figure({"Shirt": (0.95, 0.75, 0.15), "Trousers": (0.35, 0.36, 0.4), "Skin": (0.7, 0.5, 0.35),
                                   "Hair": (0.15, 0.1, 0.08), "Shoes": (0.3, 0.2, 0.15), "Eyes": (0.1, 0.1, 0.12)}),
    "passenger_2": lambda: figure({"Shirt": (0.85, 0.3, 0.6), "Trousers": (0.25, 0.3, 0.6), "Skin": (0.98, 0.82, 0.7),
                                   "Hair": (0.55, 0.3, 0.12), "Shoes": (0.1, 0.1, 0.1), "Eyes": (0.1, 0.1, 0.12)}, "long"),
}
