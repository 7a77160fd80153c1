#!/usr/bin/env python3
"""Writes a C++ source that holds files as character arrays, for the build.

usage: embed.py <out.cpp> <header> <namespace> NAME=(text|base64):<file>...

"text" holds the file's bytes as they are; "base64" holds their standard
Base64 text (RFC 4648 alphabet, "=" padding, no line breaks). Each NAME is
defined as `const char NAME[]`, as the header declares it."""
import base64
import os
import sys


def literal_lines(data: bytes, width: int = 96) -> str:
    # Octal escapes of three digits never run into the next character.
    out, line = [], ""
    for b in data:
        c = chr(b)
        if c == "\\" or c == '"':
            piece = "\\" + c
        elif c == "\n":
            piece = "\\n"
        elif 0x20 <= b < 0x7F:
            piece = c
        else:
            piece = "\\%03o" % b
        line += piece
        if len(line) >= width or c == "\n":
            out.append(line)
            line = ""
    if line or not out:
        out.append(line)
    return "\n".join('    "%s"' % part for part in out)


def main(argv):
    if len(argv) < 5:
        sys.exit(__doc__)
    out_path, header, namespace = argv[1:4]
    parts = [
        "// Generated at build time by cmake/embed.py. Not for the repository.",
        '#include "%s"' % header,
        "",
        "namespace %s {" % namespace,
    ]
    for item in argv[4:]:
        name, _, rest = item.partition("=")
        kind, _, path = rest.partition(":")
        if not name or kind not in ("text", "base64") or not path:
            sys.exit("embed.py: cannot read %r (NAME=text:FILE or NAME=base64:FILE)" % item)
        with open(path, "rb") as f:
            data = f.read()
        size = len(data)
        if kind == "base64":
            data = base64.b64encode(data)
        parts += ["", "// %s of %s (%d bytes)." % (kind, os.path.basename(path), size),
                  "const char %s[] =\n%s;" % (name, literal_lines(data))]
    parts += ["", "}  // namespace %s" % namespace, ""]
    source = "\n".join(parts)
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with open(out_path + ".tmp", "w", encoding="ascii", newline="\n") as f:
        f.write(source)
    os.replace(out_path + ".tmp", out_path)


if __name__ == "__main__":
    main(sys.argv)
