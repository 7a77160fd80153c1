#!/usr/bin/env python3
"""Checks of the release: the Debian package and SHA256SUMS.txt that
packaging/make_release.sh makes, built here with keys made for the test.

usage: release_checks.py --source <project> --work <folder> --version <v> --font-packages <p,...> <check> [options]
  refusals --build <test build> --keys-given <bool>   no release without its own keys
  build --jobs <n>        the release build and its package (the fixture of the others), with
                          $SF9_JOBS compile jobs where that is set, else <n>
  contents                lintian, control fields, layout, checksum file
  desktop                 desktop entry and document type in a scratch XDG home
  run --xwin <sf9-xwin>   the unpacked tree under Xvfb with a document on its command line
  print --xwin <sf9-xwin> --node <node>
                          the unpacked tree under Xvfb with only the fonts the package depends on:
                          a section prints through the print window, two sheets a learner, no
                          face of another kind
--font-packages names the packages of the fonts the card is drawn in (comma separated)."""
import argparse
import base64
import hashlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "logic", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "ui", "e2e"))
from e2e_checks import (Colours, check, failures, is_splash_blue, pdf_pages, screen_picture,  # noqa: E402
                        screen_settles, steady_caret, wait_until)
from window import bare_fonts  # noqa: E402

KEY_SETTINGS = ("SF9_DOCUMENT_KEY", "SF9_DOCUMENT_KEY_FILE", "SF9_PAGE_KEY", "SF9_PAGE_KEY_FILE")


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def said(result):
    """What a command wrote, on one line (CMake wraps its messages)."""
    return " ".join((result.stdout + result.stderr).split())


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in KEY_SETTINGS}
    env.update(extra)
    return env


class Release:
    def __init__(self, args):
        self.args = args
        self.work = args.work
        self.tree = os.path.join(args.work, "tree")
        self.keys = os.path.join(args.work, "keys")
        self.release = os.path.join(self.tree, "release")
        self.deb_name = "parvela-sf9_%s_amd64.deb" % args.version
        self.deb = os.path.join(self.release, self.deb_name)

    def unpacked(self):
        """A fresh scratch folder with the package's tree unpacked in it."""
        root = tempfile.mkdtemp(prefix="sf9-package-", dir=self.work)
        tree = os.path.join(root, "tree")
        result = run(["dpkg-deb", "-x", self.deb, tree])
        if result.returncode != 0:
            sys.exit("cannot unpack %s: %s" % (self.deb, result.stderr))
        return root, tree


def make_key(path):
    if not os.path.exists(path):
        with open(path, "w") as f:
            f.write(base64.urlsafe_b64encode(os.urandom(32)).decode())


def refusals(r, args):
    scratch = tempfile.mkdtemp(prefix="sf9-refusals-")
    try:
        key = os.path.join(scratch, "given.key")
        make_key(key)
        for given, missing in (([], "document"), (["-DSF9_DOCUMENT_KEY_FILE=" + key], "page"),
                               (["-DSF9_PAGE_KEY_FILE=" + key], "document")):
            tree = os.path.join(scratch, "tree-" + missing + str(len(given)))
            result = run(["cmake", "-S", args.source, "-B", tree, "-DSF9_RELEASE=ON", "-DSF9_BUILD_TESTS=OFF"]
                         + given, env=clean_env())
            check(result.returncode != 0 and ("A release build needs its own %s key" % missing) in said(result),
                  "a release build given %s stops at configure for want of the %s key"
                  % ([g.split("=")[0] for g in given] or "no key", missing))
            check(not os.path.exists(os.path.join(tree, "keys")), "and makes no key of its own")
        made_for_tree = os.path.join(args.build, "keys", "document.key")
        if os.path.exists(made_for_tree):
            result = run(["cmake", "-S", args.source, "-B", os.path.join(scratch, "tree-made"), "-DSF9_RELEASE=ON",
                          "-DSF9_BUILD_TESTS=OFF", "-DSF9_DOCUMENT_KEY_FILE=" + made_for_tree,
                          "-DSF9_PAGE_KEY_FILE=" + key], env=clean_env())
            check(result.returncode != 0 and "is the document key made for the build tree" in said(result),
                  "a release build refuses the key another build tree made")
        if args.keys_given.upper() in ("TRUE", "ON", "1", "YES"):
            print("skip  the test build was given its keys: it may be packed")
        else:
            result = run(["cpack", "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                          "-B", os.path.join(scratch, "out")], cwd=scratch)
            check(result.returncode != 0 and "made its own document or page key" in said(result),
                  "CPack refuses a tree whose keys were made for it")
            made = [n for _, _, names in os.walk(scratch) for n in names if n.endswith(".deb")]
            check(not made, "and leaves no package behind")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def build(r, args):
    os.makedirs(r.keys, exist_ok=True)
    document_key = os.path.join(r.keys, "document.key")
    page_key = os.path.join(r.keys, "page.key")
    make_key(document_key)
    make_key(page_key)
    # The suite reserves <n> of its slots for the build; once the short tests
    # beside it are done, the jobs ./dev test gives (SF9_JOBS) use the rest.
    jobs = os.environ.get("SF9_JOBS") or str(args.jobs)
    env = clean_env(SF9_JOBS=jobs, SF9_DOCUMENT_KEY_FILE=document_key, SF9_PAGE_KEY_FILE=page_key)
    result = subprocess.run([os.path.join(args.source, "packaging", "make_release.sh"), r.tree,
                             "-DAPP_VERSION=" + args.version,
                             # never the real release service from a test
                             "-DSF9_RELEASE_API=https://127.0.0.1:9/repos/"], env=env, stdout=subprocess.PIPE, text=True)
    lines = result.stdout.splitlines()
    if result.returncode != 0:
        print("\n".join(lines[-40:]))
    check(result.returncode == 0, "make_release.sh succeeds")
    check(lines[-2:] == [r.deb, os.path.join(r.release, "SHA256SUMS.txt")],
          "it names %s and SHA256SUMS.txt (%r)" % (r.deb_name, lines[-2:]))
    check(sorted(os.listdir(r.release)) == sorted([r.deb_name, "SHA256SUMS.txt"]) if os.path.isdir(r.release)
          else False, "the release folder holds the package and the checksum file only")


def read_sums(text):
    """The checksum file as the updater reads it: name (base name, lower case) -> digest."""
    table = {}
    for line in text.splitlines():
        fields = line.split()
        if len(fields) < 2 or len(fields[0]) != 64:
            continue
        name = fields[-1].lstrip("*").rsplit("/", 1)[-1].lower()
        table[name] = fields[0].lower()
    return table


def expected_layout(source):
    layout = {}
    with open(os.path.join(HERE, "expected_layout.txt")) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            path, _, target = line.partition(" -> ")
            layout[path] = target or None
    if not os.path.exists(os.path.join(source, "ui", "help.html")):
        for path in [p for p in layout if p.startswith("/usr/lib/parvela-sf9/help")]:
            del layout[path]
    return layout


def listed_layout(deb):
    """Files and links of the package: path -> link target (None for a file), and path -> mode."""
    layout, modes = {}, {}
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        fields = line.split(None, 5)
        mode, rest = fields[0], fields[5]
        if mode.startswith("d"):
            continue
        path, _, target = rest.partition(" -> ")
        path = path[1:] if path.startswith("./") else path
        layout[path] = target or None
        modes[path] = mode
    return layout, modes


def contents(r, args):
    with open(r.deb, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    sums_text = open(os.path.join(r.release, "SHA256SUMS.txt"), encoding="utf-8").read()
    check(read_sums(sums_text) == {r.deb_name: digest}, "SHA256SUMS.txt lists the package's digest under its name")
    check(sums_text == "%s  %s\n" % (digest, r.deb_name), "in sha256sum's line form")
    check(run(["sha256sum", "-c", "SHA256SUMS.txt"], cwd=r.release).returncode == 0, "sha256sum -c agrees")

    lintian = run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", r.deb])
    print(lintian.stdout + lintian.stderr, flush=True)
    check(lintian.returncode == 0, "lintian reports no error")

    fields = {}
    for name in ("Package", "Version", "Architecture", "Depends", "Section", "Maintainer"):
        fields[name] = run(["dpkg-deb", "-f", r.deb, name]).stdout.strip()
    check(fields["Package"] == "parvela-sf9" and fields["Version"] == args.version
          and fields["Architecture"] == "amd64", "package, version and architecture (%r)" % fields)
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    for needed in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libssl3", "xdg-utils", "ca-certificates"):
        check(needed in depends, "it depends on %s" % needed)
    for needed in args.font_packages.split(","):
        check(needed in depends, "it depends on %s, the fonts the card is drawn in" % needed)

    got, modes = listed_layout(r.deb)
    want = expected_layout(args.source)
    check(got == want, "the files are the expected layout")
    for path in sorted(set(got) | set(want)):
        if got.get(path, "absent") != want.get(path, "absent"):
            print("      %s: packaged %r, expected %r" % (path, got.get(path, "absent"), want.get(path, "absent")))
    check(not any(p.endswith("ui2.production.html") for p in got), "the page travels sealed only")
    check(modes.get("/usr/lib/parvela-sf9/parvela-sf9", "").startswith("-rwxr-xr-x"), "the launcher is executable")

    root, tree = r.unpacked()
    try:
        app = os.path.join(tree, "usr", "lib", "parvela-sf9")
        unstripped = [n for n in os.listdir(app) if (n.endswith(".so") or n == "parvela-sf9")
                      and ".debug_info" in run(["objdump", "-h", os.path.join(app, n)]).stdout]
        check(not unstripped, "binaries are stripped (%r)" % unstripped)
        sealed = open(os.path.join(app, "ui2.enc"), "rb").read()
        check(sealed.startswith(b"gAAAAA") and b"<html" not in sealed.lower(), "ui2.enc is a token, not the page")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def xdg_env(home):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "KDE_", "GNOME_")) and k not in ("DESKTOP_SESSION",)}
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_DIRS="/usr/share")
    return env


def desktop(r, args):
    root, tree = r.unpacked()
    try:
        share = os.path.join(tree, "usr", "share")
        entry = os.path.join(share, "applications", "parvela-sf9.desktop")
        result = run(["desktop-file-validate", entry])
        check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate accepts the entry %s"
              % result.stdout)
        home = os.path.join(root, "home")
        os.makedirs(home)
        document = os.path.join(root, "Grade 7 Rizal.psf9")
        with open(document, "wb") as f:
            f.write(b"\x00not read by the desktop\x01")
        before = run(["xdg-mime", "query", "filetype", document], env=xdg_env(home)).stdout.strip()
        check(before != "application/x-parvela-sf9", "before the install the type is unknown (%s)" % before)
        env, _ = install_desktop_files(tree, home)
        for name in (document, os.path.join(root, "OLD.PSF9")):
            if name != document:
                shutil.copy(document, name)
            got = run(["xdg-mime", "query", "filetype", name], env=env).stdout.strip()
            check(got == "application/x-parvela-sf9", "xdg-mime query filetype %s: %s"
                  % (os.path.basename(name), got))
        got = run(["xdg-mime", "query", "default", "application/x-parvela-sf9"], env=env).stdout.strip()
        check(got == "parvela-sf9.desktop", "the application opens the type (%s)" % got)
        exec_line = [l for l in open(entry) if l.startswith("Exec=")]
        check(exec_line == ["Exec=parvela-sf9 %f\n"], "a double-click passes the document's path (%r)" % exec_line)
        for size in (16, 48, 256):
            png = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", "parvela-sf9.png")
            head = open(png, "rb").read(24)
            check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[16:24] == size.to_bytes(4, "big") * 2,
                  "the %d px icon is %d x %d" % (size, size, size))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def install_desktop_files(tree, home):
    """The package's document type and desktop entry installed for the user
    of a scratch home, as the desktop tools do: (environment, entry path)."""
    share = os.path.join(tree, "usr", "share")
    entry = os.path.join(share, "applications", "parvela-sf9.desktop")
    env = xdg_env(home)
    result = run(["xdg-mime", "install", "--mode", "user", os.path.join(share, "mime", "packages", "parvela-sf9.xml")],
                 env=env)
    check(result.returncode == 0, "xdg-mime installs the document type %s" % result.stderr)
    result = run(["xdg-desktop-menu", "install", "--mode", "user", "--novendor", entry], env=env)
    check(result.returncode == 0, "xdg-desktop-menu installs the entry %s" % result.stderr)
    return env, entry


def run_packaged(r, args):
    title = "Parvela Automated SF9 %s" % args.version
    root, tree = r.unpacked()
    env = dict(xdg_env(root), LOCALAPPDATA=root, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    # The document is written under the release's document key by the
    # release tree's own tool.
    text = os.path.join(root, "section.json")
    with open(text, "w", encoding="utf-8") as f:
        f.write('{"section": "Rizal", "parvela_sf9": 1}')
    document = os.path.join(root, "Grade 7 Rizal.psf9")
    result = run([os.path.join(r.tree, "out", "sf9-tool"), "doc", "write", text, document], env=env)
    check(result.returncode == 0, "a document under the release's key %s" % result.stderr)

    def xwin(*arguments):
        return run([args.xwin] + list(arguments), env=env)

    def opens(command, road):
        """Starts the application by `command` and checks that its sealed page
        shows and the document opened; ends it afterwards."""
        out = open(os.path.join(root, "stdout-%s.txt" % road), "w+")
        # Inside the 1200 x 900 window at the screen's corner. Before the web
        # view paints, the point shows the bare screen and the window's empty
        # background (light, as the page is): the splash comes first, the page
        # after it, however long each paint takes.
        centre = Colours(args.xwin, env, 600, 450)
        proc = subprocess.Popen(command, env=env, stdout=out, stderr=out, start_new_session=True)
        try:
            check(xwin("wait", title, "120000").returncode == 0, "%s: the unpacked application opens its window" % road)
            splash = centre.first(is_splash_blue)
            check(splash is not None, "%s: the splash shows first" % road)
            page = centre.first(lambda c: not is_splash_blue(c), after=splash[0]) if splash else None
            check(page is not None, "%s: the sealed page replaces the splash" % road)
            try:
                owner = json.load(open(document + ".lock")).get("pid")
                started_here = os.getpgid(owner) == proc.pid
            except (OSError, ValueError, TypeError):
                owner, started_here = None, False
            check(started_here, "%s: the document is locked by the application (%r)" % (road, owner))
            out.flush()
            out.seek(0)
            printed = out.read()
            check("Opening file from arguments: " + document in printed and "Error loading file from args" not in printed,
                  "%s: the document opened: %r" % (road, printed))
        finally:
            centre.stop()
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGTERM)
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
            xwin("gone", title, "10000")

    try:
        opens([os.path.join(tree, "usr", "bin", "parvela-sf9"), document], "command line")
        check(os.path.exists(os.path.join(root, "ParvelaSF9", "updater.log")),
              "the packaged run writes its log in the per-user folder")
        # A double-click: the desktop finds the application by the document's
        # type and starts the entry's command with the document.
        env, _ = install_desktop_files(tree, root)
        env.update(LOCALAPPDATA=root, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
                   PATH=os.path.join(tree, "usr", "bin") + os.pathsep + os.environ.get("PATH", ""))
        opens(["xdg-open", document], "double-click")
    finally:
        if failures:
            print("files kept in", root)
        else:
            shutil.rmtree(root, ignore_errors=True)


def package_rules(tree):
    """The fontconfig rules the package links into /etc/fonts/conf.d, as
    files of the unpacked tree."""
    conf_d = os.path.join(tree, "etc", "fonts", "conf.d")
    rules = []
    for name in sorted(os.listdir(conf_d)) if os.path.isdir(conf_d) else []:
        target = os.readlink(os.path.join(conf_d, name))
        rules.append(os.path.join(tree, target.lstrip("/")))
    return rules


def fc_family(env, pattern):
    return run(["fc-match", "--format", "%{family[0]}", pattern], env=env).stdout.strip()


def print_card(r, args):
    """The package where only the fonts it depends on exist (the unpacked tree
    with a fontconfig file of the test's own: those fonts, the system's rules
    and the package's): a section whose learning areas ask for a family the
    machine lacks ("Georgia, serif") prints on Letter through the print window,
    two sheets a learner, and the card's serif text falls to a serif face,
    never to a sans-serif or monospace one."""
    root, tree = r.unpacked()
    rules = package_rules(tree)
    check(rules and all(os.path.isfile(p) for p in rules),
          "the package links its fontconfig rules into /etc/fonts/conf.d (%r)" % rules)
    fonts_conf, fonts = bare_fonts(root, args.font_packages.split(","), [p for p in rules if os.path.isfile(p)])
    env = dict(xdg_env(root), LOCALAPPDATA=root, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
               FONTCONFIG_FILE=fonts_conf)
    for family, face in (("serif", "Liberation Serif"), ("sans-serif", "Liberation Sans"),
                         ("monospace", "Liberation Mono"), ("Times New Roman", "Liberation Serif"),
                         ("Arial", "Liberation Sans"), ("Courier New", "Liberation Mono")):
        got = fc_family(env, family)
        check(got == face, "with only %s, %s is %s (%s)" % (args.font_packages, family, face, got))

    doc_json, names_json = os.path.join(root, "k10.doc.json"), os.path.join(root, "k10.names.json")
    made = run([args.node, os.path.join(args.source, "ui", "e2e", "print_section.js"),
                os.path.join(args.source, "card_render", "testdata", "k10.json"), doc_json, names_json])
    check(made.returncode == 0, "a section of four learners %s" % made.stderr)
    names = json.load(open(names_json, encoding="utf-8"))
    document = os.path.join(root, "Print k10.psf9")
    result = run([os.path.join(r.tree, "out", "sf9-tool"), "doc", "write", doc_json, document], env=env)
    check(result.returncode == 0, "the section under the release's key %s" % result.stderr)
    config = json.loads(run([os.path.join(r.tree, "out", "sf9-tool"), "paths"], env=env).stdout)["config_path"]
    os.makedirs(os.path.dirname(config), exist_ok=True)
    with open(config, "w", encoding="utf-8") as f:
        json.dump({"recent_files": [], "settings": {"welcomed": True, "paper": "letter"}}, f)
    steady_caret(env["XDG_CONFIG_HOME"])

    def xwin(*arguments):
        return run([args.xwin] + [str(a) for a in arguments], env=env)

    def titles():
        return xwin("titles").stdout.splitlines()

    out = open(os.path.join(root, "stdout-print.txt"), "w")
    # GTK's "Print to File" writes output.pdf in the working folder.
    proc = subprocess.Popen([os.path.join(tree, "usr", "bin", "parvela-sf9"), document], env=env, cwd=root,
                            stdout=out, stderr=out, start_new_session=True)
    pdf = os.path.join(root, "output.pdf")
    try:
        opened = wait_until(lambda: any(t.startswith(os.path.basename(document)) for t in titles()), 120, 0.3)
        if check(opened, "the packaged application opens the section"):
            app = "~Parvela Automated SF9"

            def picture():
                return screen_picture(args.xwin, env, os.path.join(root, "settle.png"))

            def press(title, key):
                """The key, then a wait until the screen has answered it and stands still."""
                before = picture()
                xwin("keys", title, key)
                return screen_settles(picture, before)
            check(press(app, "ctrl+p") is not None, "Print shows the page's question")
            xwin("keys", app, "Return")
            dialog = wait_until(lambda: "Print" in titles() or None, 60, 0.3)
            if check(dialog, "the print window opens (%r)" % titles()):
                check(screen_settles(picture) is not None, "the print window is drawn")
                # The first printer of the list: on a machine without printers, Print to File.
                press("Print", "Down")
                xwin("keys", "Print", "Return")

                def whole():
                    if not os.path.exists(pdf) or os.path.getsize(pdf) == 0:
                        return None
                    with open(pdf, "rb") as f:
                        f.seek(max(0, os.path.getsize(pdf) - 64))
                        return pdf_pages(pdf) if b"%%EOF" in f.read() else None
                pages = wait_until(whole, 150, 0.5)
                check(pages == 2 * len(names), "Letter: two sheets a learner (%r for %d)" % (pages, len(names)))
                listed = run(["pdffonts", pdf]).stdout.splitlines()[2:]
                printed = {line.split()[0].split("+", 1)[-1] for line in listed if line.split()}
                # The card's own blackletter face travels inside the card.
                others = sorted(f for f in printed if f not in fonts and not f.startswith("PirataOne"))
                check(printed and not others,
                      "every face printed is of %s (others: %s)" % (args.font_packages, others))
                # Every family of this card is a serif one, its areas' "Georgia" too.
                unlike = sorted(f for f in printed if not f.startswith(("LiberationSerif", "PirataOne")))
                check(not unlike, "the card's serif text prints in Liberation Serif, none in another kind of "
                      "face (%s)" % unlike)
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        xwin("gone", "~Parvela Automated SF9", "10000")
        out.close()
        if failures:
            print("files kept in", root)
            print(open(os.path.join(root, "stdout-print.txt")).read())
        else:
            shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--font-packages", required=True)
    sub = parser.add_subparsers(dest="check", required=True)
    p = sub.add_parser("refusals")
    p.add_argument("--build", required=True)
    p.add_argument("--keys-given", required=True)
    p = sub.add_parser("build")
    p.add_argument("--jobs", type=int, default=4)
    sub.add_parser("contents")
    sub.add_parser("desktop")
    p = sub.add_parser("run")
    p.add_argument("--xwin", required=True)
    p = sub.add_parser("print")
    p.add_argument("--xwin", required=True)
    p.add_argument("--node", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    r = Release(args)
    if args.check != "build" and args.check != "refusals" and not os.path.exists(r.deb):
        print("no package at %s: the release build failed" % r.deb)
        return 1
    {"refusals": refusals, "build": build, "contents": contents, "desktop": desktop, "run": run_packaged,
     "print": print_card}[
        args.check](r, args)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
