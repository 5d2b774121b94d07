#!/usr/bin/env python3
"""Refuses a numeric scene field whose declaration says neither its unit nor its range.

    scripts/check_field_units.py [ROOT]

A scene field is a member a `reflect` names (`.field("radius", &WheelCollider::radius)`); a
scene file sets it by that name, so the reader of a scene needs to know what 0.4 means. Its
declaration in a header must carry a comment, on its line or in the lines just above it, that
gives a unit ("metres", "seconds", "degrees", "per second", "canvas units", ...) or a range
("0..1", "at least 1", an index or a count). Colours, flags, names and references need none.
Prints one line per field that says neither and exits 1 when there is one.
"""
import os
import re
import sys

SOURCES = ("engine", "kits", "ads", "promo", "services", "ui", "game")
FIELD = re.compile(r'\.field\(\s*"[^"]+"\s*,\s*&(?:\w+::)*?(\w+)::(\w+)\s*[,)]')
CLASS = re.compile(r'^\s*(?:class|struct)\s+(\w+)\b[^;]*$')
NUMERIC = re.compile(
    r'^\s*(?:std::vector<\s*)?(?:float|double|int|unsigned|long|short|std::u?int\d+_t|u?int\d+_t|'
    r'std::size_t|size_t|Vec2|Vec3|Vec4|engine::Vec2|engine::Vec3|engine::Vec4)\b')
# A unit, a "per" rate, or a range: the words a reader looks for to know the scale of a number.
SAYS = re.compile(
    r"(\bmetres?\b|\bmeters?\b|(?<!')\bm\b|\bcm\b|\bkm/h\b|\bm/s\b|\bseconds?\b|(?<!')\bs\b|\bms\b|\bminutes?\b|"
    r"\bdegrees?\b|\bdeg\b|°|\bradians?\b|\brad\b|\bkg\b|\bnewtons?\b|\bN\b|\bNm\b|\bHz\b|"
    r"\bper\b|/s\b|\bframes?\b|\bpixels?\b|\bpx\b|\bunits?\b|\btimes\b|\bfraction\b|\bfactor\b|"
    r"\bmultiplier\b|\bratio\b|\bpercent\b|%|\bcount\b|\bnumber of\b|\bindex\b|\bindexes\b|"
    r"\d\s*\.\.\s*-?\d|\.\.|\bat least\b|\bat most\b|\bup to\b|\bbetween\b|[<>]=?\s*-?\d|"
    r"\bcoins\b|\bentries\b|\bsteps\b|\bcells\b|\bpoints\b|\bseed\b|\bsamples\b|\brepeats\b|"
    r"\bkilograms?\b|\bbits\b|\bone of\b|\border\b|\band up\b|\babove\b|\bbelow\b|"
    r"-?\d+(?:\.\d+)?\s*(?:\([^)]*\))?\s*to\s*-?\d)", re.I)


def reflected_members(root):
    """(class, member) for every member a reflect names."""
    found = set()
    for top in SOURCES:
        for dirpath, _, filenames in os.walk(os.path.join(root, top)):
            for name in filenames:
                if name.endswith((".h", ".cpp")):
                    with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                        found.update(FIELD.findall(f.read()))
    return found


def declarations(path):
    """(class, member, line number, comment text) for each member declared in a header."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    stack = []  # (class or None, depth at which it opened)
    depth = 0
    pending = None
    for i, line in enumerate(lines):
        code = line.split("//", 1)[0]
        m = CLASS.match(code)
        if m:
            pending = m.group(1)
        for ch in code:
            if ch == "{":
                stack.append((pending, depth))
                pending = None
                depth += 1
            elif ch == "}":
                depth -= 1
                if stack:
                    stack.pop()
        if not stack or stack[-1][0] is None or depth != stack[-1][1] + 1:
            continue
        if "(" in code or not code.rstrip().endswith(";") or not NUMERIC.match(code):
            continue
        comment = line.split("//", 1)[1] if "//" in line else ""
        # The comment block that heads its group: declarations without a blank line between
        # share the comment above the first of them.
        j = i - 1
        while j >= 0 and lines[j].strip() and not lines[j].strip().startswith("//") and NUMERIC.match(lines[j]):
            j -= 1
        while j >= 0 and lines[j].strip().startswith("//"):
            comment = lines[j] + " " + comment
            j -= 1
        body = re.sub(r"^\s*[\w:<>\s]+?\s(?=\w+\s*(=|;|,|\{))", "", code, count=1)
        for member in re.findall(r"(?:^|,)\s*(\w+)\s*(?:=[^,;]*|\{[^}]*\})?(?=\s*[,;])", body):
            yield stack[-1][0], member, i + 1, comment


def silent_fields(root):
    wanted = reflected_members(root)
    for top in SOURCES:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(".h"):
                    continue
                path = os.path.join(dirpath, name)
                for cls, member, line, comment in declarations(path):
                    if (cls, member) in wanted and not SAYS.search(comment):
                        yield os.path.relpath(path, root).replace(os.sep, "/"), line, cls, member


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    silent = list(silent_fields(root))
    for path, line, cls, member in silent:
        print(f"{path}:{line}: {cls}::{member} gives no unit or range")
    if silent:
        print(f"{len(silent)} field{'s' if len(silent) != 1 else ''}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
