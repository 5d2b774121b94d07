#!/usr/bin/env python3
"""Regenerates every model and picture under assets/models and assets/textures made here.

    python3 scripts/models/make_models.py [--only NAME ...]

Python 3's standard library only. The output is committed, so playing needs none of this.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import banked  # noqa: E402
import flags  # noqa: E402
import geometry  # noqa: E402
import templates  # noqa: E402
import vehicles  # noqa: E402
import wheels  # noqa: E402
from gltf_writer import write_model  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")
TEXTURES = os.path.join(ROOT, "assets", "textures")
TEMPLATES = os.path.join(ROOT, "assets", "templates")


def catalogue():
    items = {}
    for name in vehicles.PICKUPS:
        items[name] = lambda name=name: vehicles.build_pickup(name)
    for i in range(len(wheels.STYLES)):
        items["wheel_%d" % i] = lambda i=i: wheels.build_wheel(i)
    items["car_sedan"] = vehicles.build_sedan
    items.update(banked.CATALOGUE)
    try:
        import props  # noqa: F401
        items.update(props.CATALOGUE)
    except ImportError:
        pass
    try:
        import figures  # noqa: F401
        items.update(figures.CATALOGUE)
    except ImportError:
        pass
    return items


# Models that also carry a far version of each mesh (see geometry.coarse).
WITH_FAR = {"wheel_%d" % i for i in range(len(wheels.STYLES))}


def meshes_by_node(roots):
    out, todo = {}, list(roots)
    while todo:
        nd = todo.pop()
        if nd.mesh is not None and nd.mesh.triangle_count():
            out[nd.name] = nd.mesh
        todo.extend(nd.children or ())
    return out


def write_text(path, text):
    with open(path, "w") as f:
        f.write(text + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--only", nargs="*", help="model names to write (default: all)")
    args = ap.parse_args()
    os.makedirs(MODELS, exist_ok=True)
    os.makedirs(TEXTURES, exist_ok=True)
    flags.write_strip(os.path.join(TEXTURES, "flags_strip.png"))
    for name in vehicles.PICKUPS:
        write_text(os.path.join(MODELS, name + "_flag.material.json"), templates.dumps(templates.flag_material(name)))
        write_text(os.path.join(TEMPLATES, name + ".json"), templates.dumps(templates.template(name)))
    write_text(os.path.join(TEMPLATES, "props", "banked_ring.json"),
               "// Made by scripts/models/banked.py: the stunt levels' banked loop (see there).\n" +
               templates.dumps(banked.template()))
    for name, build in catalogue().items():
        if args.only and name not in args.only:
            continue
        built = build()
        roots, mats = built[0], built[1]
        anims = built[2] if len(built) > 2 else ()
        far = []
        if name in WITH_FAR:
            with geometry.coarse():
                coarser = meshes_by_node(build()[0])
            far = [(m, coarser[n]) for n, m in meshes_by_node(roots).items()]
        write_model(os.path.join(MODELS, name + ".gltf"), roots, mats, anims, far)
        print("wrote", name)


if __name__ == "__main__":
    main()
