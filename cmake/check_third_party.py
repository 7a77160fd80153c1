#!/usr/bin/env python3
"""Checks that a library names, among the libraries it needs, exactly the
third-party libraries it is declared to use.

usage: check_third_party.py <library file> [<name>...]

A name is a library's file stem without "lib" and its version ("pcre2-8" for
libpcre2-8.so.0). The C and C++ runtimes are everyone's and the project's own
libraries (libsf9_*) are not third-party: neither is looked at. A library that
needs one more, or one fewer, than it declares fails, so a room of the ground
floor cannot start loading OpenSSL or PCRE2 into users that never call them.
"""
import re
import subprocess
import sys

RUNTIME = {"c", "m", "dl", "pthread", "rt", "stdc++", "gcc_s"}


def needed(library):
    out = subprocess.run(["readelf", "-d", "-W", library], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def stem(soname):
    m = re.match(r"lib(.+?)\.so(\.[0-9.]+)?$", soname)
    return m.group(1) if m else soname


def main():
    library, declared = sys.argv[1], set(sys.argv[2:])
    found = set()
    for soname in needed(library):
        name = stem(soname)
        if name in RUNTIME or name.startswith("sf9_") or soname.startswith("ld-linux"):
            continue
        found.add(name)
    extra, missing = sorted(found - declared), sorted(declared - found)
    for name in extra:
        print(f"{library} needs lib{name}, which it does not declare")
    for name in missing:
        print(f"{library} declares lib{name} but does not need it")
    return 1 if extra or missing else 0


if __name__ == "__main__":
    sys.exit(main())
