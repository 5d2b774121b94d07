#!/usr/bin/env python3
"""Refuses an OpenGL call or constant that OpenGL ES 3.0 does not have.

    scripts/check_gl_es.py GLES3_HEADER GLEW_HEADER ROOT

The renderer runs on OpenGL 3.3 core and on OpenGL ES 3.0 through the same calls, so every
gl* function and GL_* constant the sources under ROOT/engine/gl and ROOT/engine/sdl name
(outside comments and string literals) must be one that GLES3/gl3.h declares. A driver may
accept a desktop-only call on an ES context (Mesa does), so drawing alone does not show one.
And every function GLEW reaches through a pointer (past OpenGL 1.1) must be in the list
engine/gl/gl_loader.cpp completes where GLEW leaves one out.
Prints one line per name that fails and exits 1 when there is one.
"""
import os
import re
import sys

DIRS = ("engine/gl", "engine/sdl")
NAME = re.compile(r"(?<![A-Za-z0-9_])(gl[A-Z][A-Za-z0-9_]*|GL_[A-Z0-9_]+)")
# Comments and literals go, lines stay: a string or character literal, a line comment, a block comment.
NOISE = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)


def es_names(header):
    with open(header, encoding="utf-8") as f:
        text = f.read()
    return set(re.findall(r"\b(gl[A-Z]\w*)\s*\(", text)) | set(re.findall(r"#define\s+(GL_\w+)", text))


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    allowed = es_names(sys.argv[1])
    with open(sys.argv[2], encoding="utf-8") as f:
        pointers = set(re.findall(r"#define\s+(gl[A-Z]\w*)\s+GLEW_GET_FUN", f.read()))
    root = sys.argv[3]
    loader = os.path.join(root, "engine/gl/gl_loader.cpp")
    loaded = set()
    if os.path.exists(loader):
        with open(loader, encoding="utf-8") as f:
            loaded = set(re.findall(r"PICKUP_GL_LOAD\((gl\w+)\)", f.read()))
    bad = 0
    for d in DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, d)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    code = NOISE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), f.read())
                for number, line in enumerate(code.split("\n"), 1):
                    for used in NAME.findall(line):
                        where = f"{os.path.relpath(path, root)}:{number}"
                        if used not in allowed:
                            print(f"{where}: {used} is not in OpenGL ES 3.0")
                            bad += 1
                        elif used in pointers and used not in loaded:
                            print(f"{where}: {used} is not loaded by engine/gl/gl_loader.cpp")
                            bad += 1
    if bad:
        print(f"{bad} name{'s' if bad > 1 else ''} outside OpenGL ES 3.0 or the loader")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
