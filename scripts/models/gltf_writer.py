"""Writes models as glTF 2.0: a .gltf (JSON) beside a .bin buffer, and PNG pictures.

Models are built in the game's axes (+x right, +y up, +z forward). glTF's +x is a model's
left, so x is mirrored here and every triangle's corners swapped to keep it facing out;
the game's reader undoes both, so a model reads back as it was built.
"""
import json
import math
import os
import struct
import zlib


def write_png(path, width, height, rgba_rows):
    """rgba_rows: `height` rows of width * 4 bytes, top row first."""
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Material:
    def __init__(self, name, color, metallic=0.0, roughness=0.8, emissive=None, texture=None):
        self.name, self.color, self.metallic, self.roughness = name, color, metallic, roughness
        self.emissive, self.texture = emissive, texture


class Node:
    def __init__(self, name, mesh=None, t=(0, 0, 0), r=None, s=None, children=None):
        self.name, self.mesh, self.t = name, mesh, t
        self.r = r          # quaternion (x, y, z, w) in the game's axes
        self.s = s
        self.children = children or []


def quat_axis(axis, deg):
    h = math.radians(deg) / 2
    n = math.sqrt(sum(a * a for a in axis))
    return tuple(a / n * math.sin(h) for a in axis) + (math.cos(h),)


class Animation:
    """Channels: (node name, 'rotation' | 'translation', times, values in the game's axes)."""

    def __init__(self, name):
        self.name = name
        self.channels = []

    def add(self, node, path, times, values):
        self.channels.append((node, path, times, values))


def _mirror(p):
    return (-p[0], p[1], p[2])


def _mirror_q(q):
    return (q[0], -q[1], -q[2], q[3])


def write_model(path, roots, materials, animations=(), far=(), generator="scripts/models/make_models.py"):
    """Writes `path` (.gltf) and its .bin. `roots`: top nodes; `materials`: name -> Material;
    `far`: (mesh, coarser mesh) pairs, each written as a mesh of no node named after the first
    with ".far", its parts in the first's material order so a scene can draw either with the
    same material slots."""
    base = os.path.splitext(os.path.basename(path))[0]
    blob = bytearray()
    views, accessors, meshes, nodes = [], [], [], []
    mat_index = {}
    mat_list = []

    def add_view(data, target=None):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
        if target:
            views[-1]["target"] = target
        blob.extend(data)
        return len(views) - 1

    def add_accessor(values, kind, comps, ctype=5126, minmax=False, target=None):
        fmt = {5126: "f", 5125: "I", 5123: "H"}[ctype]
        flat = [v for item in values for v in (item if comps > 1 else (item,))]
        view = add_view(struct.pack("<%d%s" % (len(flat), fmt), *flat), target)
        acc = {"bufferView": view, "componentType": ctype, "count": len(values), "type": kind}
        if minmax:
            acc["min"] = [min(v[k] for v in values) for k in range(comps)] if comps > 1 else [min(values)]
            acc["max"] = [max(v[k] for v in values) for k in range(comps)] if comps > 1 else [max(values)]
        accessors.append(acc)
        return len(accessors) - 1

    def material(name):
        if name not in mat_index:
            m = materials[name]
            pbr = {"baseColorFactor": list(m.color) + ([1.0] if len(m.color) == 3 else []),
                   "metallicFactor": m.metallic, "roughnessFactor": m.roughness}
            entry = {"name": name, "pbrMetallicRoughness": pbr}
            if m.texture:
                pbr["baseColorTexture"] = {"index": len([x for x in mat_list if "tex" in x])}
            if m.emissive:
                entry["emissiveFactor"] = list(m.emissive)
            mat_index[name] = len(mat_list)
            mat_list.append({"entry": entry, "tex": m.texture} if m.texture else {"entry": entry})
        return mat_index[name]

    mesh_index = {}

    def mesh(m):
        if id(m) in mesh_index:
            return mesh_index[id(m)]
        prims = []
        for mat, tris in m.parts.items():
            pos, nor, uv, index, seen = [], [], [], [], {}
            for (ps, ns, uvs) in tris:
                # Mirrored and re-turned: corners 0, 2, 1.
                for k in (0, 2, 1):
                    key = (tuple(round(v, 5) for v in _mirror(ps[k])), tuple(round(v, 4) for v in _mirror(ns[k])),
                           tuple(round(v, 5) for v in uvs[k]))
                    if key not in seen:
                        seen[key] = len(pos)
                        pos.append(key[0])
                        nor.append(key[1])
                        uv.append(key[2])
                    index.append(seen[key])
            n = len(pos)
            attrs = {"POSITION": add_accessor(pos, "VEC3", 3, minmax=True, target=34962),
                     "NORMAL": add_accessor(nor, "VEC3", 3, target=34962),
                     "TEXCOORD_0": add_accessor(uv, "VEC2", 2, target=34962)}
            idx = add_accessor(index, "SCALAR", 1, 5123 if n < 65536 else 5125, target=34963)
            prims.append({"attributes": attrs, "indices": idx, "material": material(mat)})
        meshes.append({"name": m.name, "primitives": prims})
        mesh_index[id(m)] = len(meshes) - 1
        return mesh_index[id(m)]

    node_index = {}

    def node(nd):
        entry = {"name": nd.name}
        nodes.append(entry)
        i = len(nodes) - 1
        node_index[nd.name] = i
        if any(abs(v) > 1e-9 for v in nd.t):
            entry["translation"] = [round(v, 5) for v in _mirror(nd.t)]
        if nd.r:
            entry["rotation"] = [round(v, 6) for v in _mirror_q(nd.r)]
        if nd.s:
            entry["scale"] = list(nd.s)
        if nd.mesh is not None and nd.mesh.triangle_count():
            entry["mesh"] = mesh(nd.mesh)
        if nd.children:
            entry["children"] = [node(c) for c in nd.children]
        return i

    scene_nodes = [node(r) for r in roots]
    for near, coarser in far:
        if list(coarser.parts) != list(near.parts):
            if set(coarser.parts) != set(near.parts):
                raise ValueError("%s.far has other materials than %s" % (near.name, near.name))
            coarser.parts = {k: coarser.parts[k] for k in near.parts}
        coarser.name = near.name + ".far"
        mesh(coarser)
    anims = []
    for a in animations:
        samplers, channels = [], []
        for (name, kind, times, values) in a.channels:
            vals = [_mirror_q(v) if kind == "rotation" else _mirror(v) for v in values]
            inp = add_accessor(times, "SCALAR", 1, minmax=True)
            out = add_accessor(vals, "VEC4" if kind == "rotation" else "VEC3", 4 if kind == "rotation" else 3)
            samplers.append({"input": inp, "output": out, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": node_index[name], "path": kind}})
        anims.append({"name": a.name, "samplers": samplers, "channels": channels})

    textures, images = [], []
    for m in mat_list:
        if "tex" in m:
            images.append({"uri": m["tex"]})
            textures.append({"source": len(images) - 1, "sampler": 0})
    doc = {"asset": {"version": "2.0", "generator": generator},
           "scene": 0, "scenes": [{"name": base, "nodes": scene_nodes}],
           "nodes": nodes, "meshes": meshes, "materials": [m["entry"] for m in mat_list],
           "buffers": [{"uri": base + ".bin", "byteLength": len(blob)}],
           "bufferViews": views, "accessors": accessors}
    if textures:
        doc["textures"], doc["images"] = textures, images
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9985, "wrapS": 10497, "wrapT": 10497}]
    if anims:
        doc["animations"] = anims
    with open(os.path.splitext(path)[0] + ".bin", "wb") as f:
        f.write(bytes(blob))
    with open(path, "w") as f:
        json.dump(doc, f, indent=1, separators=(",", ": "))
        f.write("\n")
    return doc
