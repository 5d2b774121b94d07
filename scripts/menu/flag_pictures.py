"""Pictures of the five flags for the garage's flag buttons, drawn from the same designs as the
flag strip the trucks fly (scripts/models/flags.py), so a button shows the flag it puts on.

    python3 scripts/menu/flag_pictures.py   # writes assets/textures/menu/flag_1.png .. flag_5.png
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "models"))

import flags  # noqa: E402
from gltf_writer import write_png  # noqa: E402

W, H, HEM = 96, 64, 3


def picture(design):
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            if x < HEM or y < HEM or x >= W - HEM or y >= H - HEM:
                row += bytes(flags.HEM) + b"\xff"
            else:
                row += bytes(design((x + 0.5) / W, (y + 0.5) / H)) + b"\xff"
        rows.append(row)
    return rows


if __name__ == "__main__":
    out = os.path.join(ROOT, "assets", "textures", "menu")
    os.makedirs(out, exist_ok=True)
    for n, design in enumerate(flags.DESIGNS, start=1):
        write_png(os.path.join(out, "flag_%d.png" % n), W, H, picture(design))
