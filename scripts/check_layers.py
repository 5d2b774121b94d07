#!/usr/bin/env python3
"""Refuses an include from a lower layer to a higher one.

    scripts/check_layers.py [ROOT]

The layers, lowest first: engine/, kits/, the system's services (ads/, promo/, services/,
ui/), the game (game/), the program (app/). A source file may include headers of its own
layer and of the layers below; tests, benchmarks and fuzz targets may include anything.
Prints one line per upward include and exits 1 when there is one.
"""
import os
import re
import sys

LAYERS = [("engine",), ("kits",), ("ads", "promo", "services", "ui"), ("game",), ("app",)]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    top = path.split("/", 1)[0]
    for i, names in enumerate(LAYERS):
        if top in names:
            return i
    return None


def upward_includes(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        own = layer_of(rel_dir) if rel_dir != "." else None
        if own is None:
            if rel_dir != ".":
                dirnames[:] = []  # tests/, bench/, fuzz/, scripts/, assets/
            continue
        for name in sorted(filenames):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = layer_of(m.group(1))
                if target is not None and target > own:
                    line = text.count("\n", 0, m.start()) + 1
                    yield f"{rel_dir}/{name}:{line}: includes {m.group(1)}, a layer above it"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = list(upward_includes(root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) from a lower layer to a higher one")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
