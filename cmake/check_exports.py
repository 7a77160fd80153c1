#!/usr/bin/env python3
"""Checks that a library's dynamic symbol table holds only its public face.

usage: check_exports.py <folder> <library file> <face header>...

Every project symbol the library exports (a name in sf9::<folder>:: or a plain
C entry sf9_<folder>_..., with the typeinfo, vtables and thunks of its classes)
must be named in one of the face headers: the C++ name's first part after the
namespace, or the C entry's whole name, appears there as a word. Anything
else is an inside of the library that its tests, tools or other libraries
reach through the symbol table instead of linking the objects. Instances of
the standard library's templates that the compiler exports beside the
library's own symbols are not the library's to choose and are not looked at.
"""
import re
import subprocess
import sys

PREFIXES = ("typeinfo for ", "typeinfo name for ", "vtable for ", "VTT for ", "construction vtable for ",
            "guard variable for ", "non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to ")


VAGUE = ("typeinfo for ", "typeinfo name for ", "vtable for ", "VTT for ")


def exported_names(library):
    out = subprocess.run(["nm", "-D", "--defined-only", "-C", library], check=True, capture_output=True,
                         text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            yield parts[2]


def strip_prefixes(name):
    changed = True
    while changed:
        changed = False
        for p in PREFIXES:
            if name.startswith(p):
                name, changed = name[len(p):], True
    return name


def face_word(folder, name):
    """The word of a face header that must name this symbol; None when the
    symbol is not the project's (or not this library's namespace at all,
    which is an error of its own)."""
    vague = name.startswith(VAGUE)
    name = strip_prefixes(name)
    if name.startswith("sf9_"):
        return name
    if not name.startswith("sf9::"):
        return None
    namespace = "sf9::" + folder + "::"
    if not name.startswith(namespace):
        # Another library's class without a key function has its type
        # information emitted wherever it is used; anything else of another
        # namespace is never this library's face.
        return None if vague else ""
    m = re.match(r"[A-Za-z_][A-Za-z0-9_]*", name[len(namespace):])
    return m.group(0) if m else ""


def strays(folder, names, face_text):
    code = re.sub(r"//[^\n]*|/\*.*?\*/", " ", face_text, flags=re.S)  # a word in a comment offers nothing
    words = set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", code))
    out = []
    for name in names:
        word = face_word(folder, name)
        if word is None:
            continue
        if word.startswith("sf9_") and not word.startswith("sf9_" + folder + "_") and word != "sf9_" + folder:
            out.append(name)
        elif word not in words:
            out.append(name)
    return sorted(set(out))


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder, library, headers = argv[1], argv[2], argv[3:]
    face_text = ""
    for h in headers:
        with open(h, encoding="utf-8") as f:
            face_text += f.read() + "\n"
    bad = strays(folder, exported_names(library), face_text)
    if bad:
        print(f"{library} exports {len(bad)} symbol(s) that its face ({', '.join(headers)}) does not offer:")
        for name in bad:
            print("  " + name)
        return 1
    print(f"{library}: exports only its face")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
