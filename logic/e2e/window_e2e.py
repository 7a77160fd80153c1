#!/usr/bin/env python3
"""End-to-end test of the window: starts the real launcher (under Xvfb) on a
copy of the build folder whose page is the fixture page, and does what a
teacher does: waits for the splash and the page, asks the window to close,
answers the exit question, and checks what the application left behind.

usage: window_e2e.py --out <build/out> --build <build> --xwin <sf9-xwin> --tool <sf9-tool>"""
import argparse
import json
import os
import subprocess
import sys
import time

from e2e_checks import (Colours, check, exit_code, finish_run, is_splash_blue, lay_out_app, press_until_gone,
                        read_settings, read_text, wait_until)

TITLE = "Parvela Automated SF9 1.0.6"
QUESTION = "Exit Application"
HERE = os.path.dirname(os.path.abspath(__file__))


class Session:
    def __init__(self, args):
        self.args = args
        self.root, self.env, self.app = lay_out_app(args.out, os.path.join(HERE, "fixture_page.html"), "sf9-window-e2e-")
        paths = json.loads(self.run_tool(["paths"]))
        self.config_path = paths["config_path"]
        self.log_path = paths["log_path"]

    def run_tool(self, arguments, stdin=None):
        return subprocess.run([self.args.tool] + arguments, env=self.env, input=stdin, capture_output=True,
                              text=True, check=True).stdout

    def xwin(self, *arguments):
        return subprocess.run([self.args.xwin] + list(arguments), env=self.env, capture_output=True, text=True)

    def write_settings(self, settings):
        with open(self.config_path, "w", encoding="utf-8") as f:
            json.dump({"recent_files": [], "last_opened": None, "settings": settings}, f)

    def settings(self):
        return read_settings(self.config_path)

    def log(self):
        return read_text(self.log_path) or ""

    def start(self, *arguments):
        self.stdout = open(os.path.join(self.root, "stdout.txt"), "a+")
        self.stderr = open(os.path.join(self.root, "stderr.txt"), "a+")
        return subprocess.Popen([os.path.join(self.app, "parvela-sf9")] + list(arguments), env=self.env,
                                stdout=self.stdout, stderr=self.stderr)

    def watch_centre(self):
        return Colours(self.args.xwin, self.env, 600, 450)  # inside the 1200 x 900 window at the screen's corner

    def titles(self):
        return self.xwin("titles").stdout.splitlines()


def is_light_page(rgb):
    return rgb is not None and min(rgb) > 230


def is_page_green(rgb):
    return rgb is not None and rgb[1] > 150 and rgb[0] < 60 and rgb[2] < 60


def answer(s, title, key, proc=None):
    return press_until_gone(lambda *arguments: s.xwin(*arguments).returncode, title, key, proc)


def request_close(s):
    """Clicks the window's close button until the exit question shows. On a
    loaded machine a click can land while the window manager or the page is
    still busy; a teacher would click again, and so does the test."""
    for _ in range(8):
        s.xwin("close", TITLE)
        if s.xwin("wait", QUESTION, "5000").returncode == 0:
            return True
    return False


def close_with_the_question(s, proc, document):
    lock = document + ".lock"
    check(os.path.exists(lock), "the command-line document is locked while the window is open")

    check(request_close(s), "a close request asks the exit question")
    s.xwin("close", TITLE)
    # Nothing to wait for: the check is that no second question comes, so it
    # is given the time one would take.
    time.sleep(1.0)
    check(s.titles().count(QUESTION) == 1, "a second close request while asking asks nothing more")

    check(answer(s, QUESTION, "Escape"), "answering no closes the question")
    # Nothing to wait for: the check is that the window stays, so it is given
    # the time an exit would take.
    time.sleep(0.5)
    check(proc.poll() is None and TITLE in s.titles(), "after no the window stays open")

    # The question's thread clears its flag a moment after "no"; a close
    # request that comes sooner is refused without a question, as it should
    # be, so the test clicks again as a teacher would.
    check(request_close(s), "the next close request asks again")
    answer(s, QUESTION, "Return", proc)
    try:
        code = proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        print("open windows:", s.titles(), flush=True)
        proc.kill()
        code = None
    check(code == 0, "yes ends the process with exit code 0 (got %r)" % code)
    check(not os.path.exists(lock), "the document's lock is gone after the exit")
    check("INFO doc_lock: release_all(): all locks released" in s.log(), "the log has the release line")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--tool", required=True)
    args = parser.parse_args()
    s = Session(args)
    print("working in", s.root, flush=True)

    # The first run: a document on the command line, the splash, the page,
    # the bridge, the exit question.
    given = {"e2e_mode": "report", "note": "</script><b>not markup</b>", "name": "Se\u00f1ora Jos\u00e9"}
    s.write_settings(given)
    text_file = os.path.join(s.root, "section.json")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write('{"section": "Rizal"}')
    document = os.path.join(s.root, "Grade 7.PSF9")
    s.run_tool(["doc", "write", text_file, document])

    # Before the web view paints, the point shows the bare screen, then the
    # window's empty background; the first of the splash and the page that
    # comes must be the splash.
    centre = s.watch_centre()
    proc = s.start(document)
    try:
        check(s.xwin("wait", TITLE, "120000").returncode == 0, "a window titled %r opens" % TITLE)
        first = centre.first(lambda c: is_splash_blue(c) or is_page_green(c))
        if not check(first is not None and is_splash_blue(first[1]), "the splash shows first"):
            print("colours at the window's centre:", centre.seen, flush=True)
        report = wait_until(lambda: s.settings().get("e2e_report"), 120)
        check(report is not None, "the page ran and called the bridge")
        report = report or {}
        check(report.get("settings") == given, "window.__SF9_SETTINGS__ holds the settings unchanged")
        check(report.get("version") == "1.0.6", "a bridge round trip answers the version")
        check("takes 2 arguments" in (report.get("rejected") or ""), "a bad call rejects with an Error and its text")
        check("no_such_operation" in (report.get("unknown") or ""), "an unknown operation rejects")
        check(centre.first(is_page_green, after=first[0] if first else 0) is not None, "the page replaced the splash")
        still = wait_until(lambda: s.settings().get("e2e_still_here"), 60)
        check(still == "file:///parvela-sf9/app.html", "the web view never navigates away (%r)" % still)
        check(s.titles().count(TITLE) == 1, "no second window opened")
        s.stdout.flush()
        close_with_the_question(s, proc, document)
        s.stdout.seek(0)
        check("Opening file from arguments: " + document in s.stdout.read(), "the document was opened at start")
    finally:
        centre.stop()
        if proc.poll() is None:
            proc.kill()

    # The second run: a document another window holds, then the page ends
    # the application itself.
    lines_before = s.log().count("release_all(): all locks released")
    s.write_settings({"e2e_mode": "force_close"})
    held = os.path.join(s.root, "held.psf9")
    s.run_tool(["doc", "write", text_file, held])
    foreign_lock = '{"pid": %d}' % os.getppid()  # alive, and not the application
    with open(held + ".lock", "w") as f:
        f.write(foreign_lock)
    proc = s.start(held)
    check(s.xwin("wait", "File In Use", "120000").returncode == 0, "a held document shows the File In Use box")
    answer(s, "File In Use", "Return")
    code = exit_code(proc, 60)
    check(code == 0, "force_close ends the process with exit code 0 (got %r)" % code)
    check(s.log().count("release_all(): all locks released") == lines_before + 1, "force_close released the locks")
    check(open(held + ".lock").read() == foreign_lock, "the other window's lock is left as it was")

    # A build folder without its page does not start.
    os.remove(os.path.join(s.app, "ui2.production.html"))
    proc = s.start()
    code = proc.wait(timeout=60)
    s.stderr.seek(0)
    err = s.stderr.read()
    check(code != 0 and "the application core failed to load" in err and "ui2.production.html" in err,
          "a missing page fails the load with a message on standard error")

    # The installed tree: the page is the sealed ui2.enc under the build's key.
    installed = os.path.join(s.root, "installed")
    subprocess.run(["cmake", "--install", args.build, "--prefix", installed], check=True, capture_output=True)
    app = os.path.join(installed, "lib", "parvela-sf9")
    check(os.path.exists(os.path.join(app, "ui2.enc"))
          and not os.path.exists(os.path.join(app, "ui2.production.html")), "the installed tree holds ui2.enc only")
    # The window's empty background is light too: the page is the light
    # colour that comes after the splash.
    centre = s.watch_centre()
    proc = subprocess.Popen([os.path.join(installed, "bin", "parvela-sf9")], env=s.env, stdout=s.stdout, stderr=s.stderr)
    try:
        check(s.xwin("wait", TITLE, "120000").returncode == 0, "the installed application opens its window")
        splash = centre.first(is_splash_blue)
        check(splash is not None and centre.first(is_light_page, after=splash[0]) is not None,
              "the installed application shows its sealed page")
        check(request_close(s), "the installed application asks before closing")
        answer(s, QUESTION, "Return", proc)
        code = exit_code(proc)
        check(code == 0, "the installed application exits with code 0 (got %r)" % code)
    finally:
        centre.stop()
        if proc.poll() is None:
            proc.kill()
    return finish_run(s.root, logs=())


if __name__ == "__main__":
    sys.exit(main())
