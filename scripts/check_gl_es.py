#!/usr/bin/env python3
"""Refuses an OpenGL call or constant that OpenGL ES 3.0 does not have.

    scripts/check_gl_es.py GLES3_HEADER ROOT

The renderer runs on OpenGL 3.3 core and on OpenGL ES 3.0 through the same calls, so every
gl* function and GL_* constant the sources under ROOT/engine/gl and ROOT/engine/sdl name
(outside comments and string literals) must be one that GLES3/gl3.h declares. A driver may
accept a desktop-only call on an ES context (Mesa does), so drawing alone does not show one.
Prints one line per name that is not there and exits 1 when there is one.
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
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    allowed = es_names(sys.argv[1])
    root = sys.argv[2]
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
                        if used not in allowed:
                            print(f"{os.path.relpath(path, root)}:{number}: {used} is not in OpenGL ES 3.0")
                            bad += 1
    if bad:
        print(f"{bad} name{'s' if bad > 1 else ''} outside OpenGL ES 3.0")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
