#!/usr/bin/env python3
"""Builds the one page file: ui/page/index.html with its stylesheet and its
script modules written inline. The modules are CommonJS files (Node tests
load them as they are); here each becomes a function behind a small require,
all inside one function scope, so nothing of the page lands on window.

usage: build_page.py <page folder> <out.html>"""
import json
import os
import re
import sys

page_dir, out_path = sys.argv[1:3]
MODULE_DIRS = ("lib", "app")
ENTRY = "app/main"


def read(name):
    with open(os.path.join(page_dir, name), encoding="utf-8") as f:
        return f.read()


def fail(message):
    sys.exit("build_page.py: " + message)


modules = {}
for folder in MODULE_DIRS:
    for name in sorted(os.listdir(os.path.join(page_dir, folder))):
        if name.endswith(".js"):
            modules[folder + "/" + name[:-3]] = read(os.path.join(folder, name))

for name, source in modules.items():
    for wanted in re.findall(r'require\("([^"]+)"\)', source):
        target = os.path.normpath(os.path.join(os.path.dirname(name), wanted)).replace(os.sep, "/")
        if target not in modules:
            fail("%s requires %s, which is not a page module" % (name, wanted))

parts = ["(function () {", '"use strict";', "var defined = {}, loaded = {};",
         "function resolve(from, name) {",
         "  var path = from.split('/').slice(0, -1);",
         "  name.split('/').forEach(function (p) { if (p === '..') path.pop(); else if (p !== '.') path.push(p); });",
         "  return path.join('/');",
         "}",
         "function load(name) {",
         "  if (loaded[name]) return loaded[name].exports;",
         "  var module = loaded[name] = {exports: {}};",
         "  defined[name](module, module.exports, function (wanted) { return load(resolve(name, wanted)); });",
         "  return module.exports;",
         "}"]
for name, source in modules.items():
    parts.append("defined[%s] = function (module, exports, require) {\n%s\n};" % (json.dumps(name), source))
parts.append("load(%s);" % json.dumps(ENTRY))
parts.append("})();")
script = "\n".join(parts)
style = read("style.css")

for what, text, closing in (("the scripts", script, "</script"), ("the stylesheet", style, "</style")):
    if closing in text.lower():
        fail("%s hold %s>, which would end their element early" % (what, closing))
    if "<head>" in text:
        fail("%s hold <head>, which must stand once in the page, before any script" % what)

html = read("index.html")
for marker, text in (("/*@inline style.css*/", style), ("/*@inline scripts*/", script)):
    if html.count(marker) != 1:
        fail("index.html must hold %s once" % marker)
    html = html.replace(marker, text)
if html.count("<head>") != 1 or html.index("<head>") > html.index("<script"):
    fail("the page must hold <head> once, before any script")

tmp = out_path + ".part"
with open(tmp, "w", encoding="utf-8") as f:
    f.write(html)
os.replace(tmp, out_path)
