#!/usr/bin/env python3
"""Writes the C++ source that holds the splash template and the mark as Base64.
usage: embed_splash.py <splash.html> <mark.png> <out.cpp>"""
import base64
import sys

template_path, mark_path, out_path = sys.argv[1:4]
template = open(template_path, encoding="utf-8").read()
mark = base64.b64encode(open(mark_path, "rb").read()).decode("ascii")
delimiter = "sf9splash"
if ")" + delimiter + '"' in template:
    sys.exit("embed_splash.py: the template holds the raw-string delimiter")
source = (
    "// Generated from ui/splash.html and ui/mark.png by ui/embed_splash.py.\n"
    '#include "logic/splash_assets.h"\n'
    "namespace sf9::logic {\n"
    f'const char* const SPLASH_TEMPLATE = R"{delimiter}({template}){delimiter}";\n'
    f'const char* const SKELETON_MARK = "{mark}";\n'
    "}  // namespace sf9::logic\n"
)
with open(out_path, "w", encoding="utf-8") as out:
    out.write(source)
